// Small evdev probe for the real-kernel scenarios.
//   kt-evdev read [--grab] NODE...  prints "ready" once every node is open (and grabbed), then
//                                   "key NODE CODE VALUE scan=0xUSAGE" per press (1) and
//                                   release (0) until SIGTERM; the scan is the MSC_SCAN that
//                                   came before the key. Autorepeats are left out.
//   kt-evdev held NODE...           prints "held NODE CODE" for every key that is down;
//                                   exit 0 when none is, 1 when some key is held.
//   kt-evdev grab NODE              tries EVIOCGRAB: exit 0 (and releases it) or 3 on EBUSY.
#include <linux/input.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

struct Node {
    std::string path;
    int fd = -1;
    unsigned scan = 0;
};

bool OpenAll(const std::vector<std::string>& paths, std::vector<Node>& nodes) {
    for (const auto& p : paths) {
        int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            std::fprintf(stderr, "open %s: %s\n", p.c_str(), std::strerror(errno));
            return false;
        }
        nodes.push_back(Node{p, fd, 0});
    }
    return true;
}

int Read(const std::vector<std::string>& paths, bool grab) {
    std::vector<Node> nodes;
    if (!OpenAll(paths, nodes)) return 1;
    for (auto& n : nodes) {
        if (grab && ioctl(n.fd, EVIOCGRAB, 1) != 0) {
            std::fprintf(stderr, "grab %s: %s\n", n.path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("ready\n");
    std::vector<pollfd> fds;
    for (auto& n : nodes) fds.push_back(pollfd{n.fd, POLLIN, 0});
    while (!stopRequested) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                std::printf("gone %s\n", nodes[i].path.c_str());
                fds[i].fd = -1;
                continue;
            }
            if (!(fds[i].revents & POLLIN)) continue;
            input_event ev[64];
            ssize_t got = read(nodes[i].fd, ev, sizeof ev);
            if (got < 0 && errno == ENODEV) {
                std::printf("gone %s\n", nodes[i].path.c_str());
                fds[i].fd = -1;
                continue;
            }
            for (ssize_t k = 0; got > 0 && k < got / static_cast<ssize_t>(sizeof(input_event)); ++k) {
                if (ev[k].type == EV_MSC && ev[k].code == MSC_SCAN) {
                    nodes[i].scan = static_cast<unsigned>(ev[k].value);
                } else if (ev[k].type == EV_KEY && ev[k].value != 2) {
                    std::printf("key %s %u %d scan=0x%x\n", nodes[i].path.c_str(), ev[k].code, ev[k].value,
                                nodes[i].scan);
                    nodes[i].scan = 0;
                }
            }
        }
    }
    return 0;
}

int Held(const std::vector<std::string>& paths) {
    std::vector<Node> nodes;
    if (!OpenAll(paths, nodes)) return 2;
    int held = 0;
    for (auto& n : nodes) {
        unsigned char bits[KEY_MAX / 8 + 1] = {};
        if (ioctl(n.fd, EVIOCGKEY(sizeof bits), bits) < 0) {
            std::fprintf(stderr, "EVIOCGKEY %s: %s\n", n.path.c_str(), std::strerror(errno));
            return 2;
        }
        for (unsigned code = 0; code <= KEY_MAX; ++code) {
            if (bits[code / 8] & (1u << (code % 8))) {
                std::printf("held %s %u\n", n.path.c_str(), code);
                ++held;
            }
        }
    }
    return held == 0 ? 0 : 1;
}

int Grab(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "open %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    if (ioctl(fd, EVIOCGRAB, 1) != 0) {
        int e = errno;
        std::printf("grab %s: %s\n", path.c_str(), std::strerror(e));
        return e == EBUSY ? 3 : 1;
    }
    ioctl(fd, EVIOCGRAB, 0);
    std::printf("grabbed %s\n", path.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kt-evdev read [--grab] NODE... | held NODE... | grab NODE\n");
        return 2;
    }
    std::string mode = argv[1];
    bool grab = false;
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--grab") == 0) grab = true;
        else paths.emplace_back(argv[i]);
    }
    if (mode == "read") return Read(paths, grab);
    if (mode == "held") return Held(paths);
    if (mode == "grab" && paths.size() == 1) return Grab(paths[0]);
    std::fprintf(stderr, "kt-evdev: unknown mode %s\n", mode.c_str());
    return 2;
}
