// The key-path benchmark's keyboard and meter: presents a USB keyboard through /dev/uhid, types
// on it and reads what comes out of an output device's evdev node, with the kernel's own
// CLOCK_MONOTONIC time stamps on both ends.
//
//   kb-bench [--vid HEX] [--pid HEX] [--name NAME] [--console-off]
//
// Prints "ready NODE" once the keyboard's evdev node exists, then takes one command per line on
// stdin and answers each with one line starting with "done" (or "error"):
//
//   latency SEL COUNT USAGE KEYCODE SPACING_MS OUT
//       COUNT taps of USAGE; for each press the time from just before the write to /dev/uhid to
//       the kernel's stamp of KEYCODE's press on SEL's node, in microseconds, one line in OUT.
//   throughput SEL RATE SECONDS USAGE:KEYCODE,... OUT
//       presses and releases of the keys in turn, RATE events a second; counts the events that
//       came out, the lost and the reordered ones.
//   macro SEL USAGE COUNT KEYCODE OUT
//       taps USAGE (the trigger of a macro) and writes the gaps between the next COUNT key
//       events on SEL's node, in microseconds.
//   sleeps COUNT MS OUT
//       the guest's own timer: how long COUNT sleeps of MS on CLOCK_MONOTONIC took, in
//       microseconds, for comparison with the macro gaps.
//   quit
//
// SEL names the output node: "hid:VID:PID" (a HID device's node), "virt:VID:PID" (a uinput
// device's node), "name:TEXT" (a node by device name, '+' for a space); of several, the one that has the
// expected key code.
#include <linux/input.h>
#include <linux/kd.h>
#include <linux/uhid.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// A boot keyboard: modifiers, a reserved byte, six key slots; no report id.
const unsigned char kDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x19, 0x00, 0x29, 0x65,
    0x15, 0x00, 0x25, 0x65, 0x75, 0x08, 0x95, 0x06, 0x81, 0x00, 0xC0,
};

int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepUntilUs(int64_t us) {
    timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

std::string ReadLine(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return {};
    char buf[256] = {};
    if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
    std::fclose(f);
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class Keyboard {
public:
    bool Create(unsigned vid, unsigned pid, const std::string& name) {
        fd_ = open("/dev/uhid", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return false;
        uhid_event ev{};
        ev.type = UHID_CREATE2;
        std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof ev.u.create2.name, "%s", name.c_str());
        std::snprintf(reinterpret_cast<char*>(ev.u.create2.phys), sizeof ev.u.create2.phys, "kb-bench/input0");
        ev.u.create2.rd_size = sizeof kDescriptor;
        ev.u.create2.bus = BUS_USB;
        ev.u.create2.vendor = vid;
        ev.u.create2.product = pid;
        std::memcpy(ev.u.create2.rd_data, kDescriptor, sizeof kDescriptor);
        if (write(fd_, &ev, sizeof ev) != ssize_t(sizeof ev)) return false;
        // Answers nothing but keeps the kernel's queue of requests empty.
        drain_ = std::thread([this] {
            uhid_event in{};
            while (!quit_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 200) > 0) (void)!read(fd_, &in, sizeof in);
            }
        });
        return true;
    }
    ~Keyboard() {
        quit_ = true;
        if (drain_.joinable()) drain_.join();
        if (fd_ >= 0) {
            uhid_event ev{};
            ev.type = UHID_DESTROY;
            (void)!write(fd_, &ev, sizeof ev);
            close(fd_);
        }
    }
    // Sends the report with USAGE down (0: all up); the time just before the write.
    int64_t Send(uint8_t usage) {
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        ev.u.input2.size = 8;
        ev.u.input2.data[2] = usage;
        const int64_t t = NowUs();
        (void)!write(fd_, &ev, sizeof ev);
        return t;
    }

private:
    int fd_ = -1;
    std::atomic<bool> quit_{false};
    std::thread drain_;
};

struct Node {
    std::string path;
    std::string sysfs;
};

bool HasKey(const std::string& dev, int code) {
    int fd = open(dev.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned long bits[KEY_MAX / (8 * sizeof(unsigned long)) + 1] = {};
    const bool ok = ioctl(fd, EVIOCGBIT(EV_KEY, sizeof bits), bits) >= 0;
    close(fd);
    const size_t per = 8 * sizeof(unsigned long);
    return ok && (bits[code / per] >> (code % per)) & 1;
}

// The event node SEL names that reports KEYCODE (any node when KEYCODE is negative).
std::string FindNode(const std::string& sel, int keycode) {
    std::string kind = sel.substr(0, sel.find(':'));
    std::string rest = sel.substr(sel.find(':') + 1);
    DIR* d = opendir("/sys/class/input");
    if (!d) return {};
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "event", 5) == 0) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string dev = "/sys/class/input/" + n + "/device";
        char real[PATH_MAX] = {}; // realpath writes up to PATH_MAX (fortified builds check it)
        if (!realpath(dev.c_str(), real)) continue;
        const bool isVirtual = std::strstr(real, "/devices/virtual/input/") != nullptr;
        bool match = false;
        if (kind == "name") {
            std::string wanted = rest;
            std::replace(wanted.begin(), wanted.end(), '+', ' ');
            match = ReadLine(dev + "/name") == wanted;
        } else {
            unsigned vid = 0, pid = 0;
            std::sscanf(rest.c_str(), "%x:%x", &vid, &pid);
            const unsigned v = unsigned(std::strtoul(ReadLine(dev + "/id/vendor").c_str(), nullptr, 16));
            const unsigned p = unsigned(std::strtoul(ReadLine(dev + "/id/product").c_str(), nullptr, 16));
            match = v == vid && p == pid && (kind == "virt") == isVirtual;
        }
        if (match && (keycode < 0 || HasKey("/dev/input/" + n, keycode))) return "/dev/input/" + n;
    }
    return {};
}

std::string WaitNode(const std::string& sel, int keycode, int ms) {
    for (int waited = 0; waited <= ms; waited += 50) {
        std::string n = FindNode(sel, keycode);
        if (!n.empty()) return n;
        usleep(50000);
    }
    return {};
}

class Reader {
public:
    bool Open(const std::string& node) {
        fd_ = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        int clock = CLOCK_MONOTONIC;
        return ioctl(fd_, EVIOCSCLOCKID, &clock) == 0;
    }
    ~Reader() {
        if (fd_ >= 0) close(fd_);
    }
    // The next key press or release (autorepeat skipped) within MS; false on time-out.
    bool Next(input_event* out, int ms) {
        const int64_t until = NowUs() + int64_t(ms) * 1000;
        for (;;) {
            input_event ev{};
            const ssize_t n = read(fd_, &ev, sizeof ev);
            if (n == ssize_t(sizeof ev)) {
                if (ev.type == EV_KEY && ev.value != 2) {
                    *out = ev;
                    return true;
                }
                continue;
            }
            const int64_t left = until - NowUs();
            if (left <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            poll(&p, 1, int(left / 1000) + 1);
        }
    }
    void Drain() {
        input_event ev{};
        while (Next(&ev, 30)) {
        }
    }
    // Drops what is already queued, without waiting: a late event of an earlier key must not
    // count for the next one.
    void DropQueued() {
        input_event ev{};
        while (read(fd_, &ev, sizeof ev) == ssize_t(sizeof ev)) {
        }
    }

private:
    int fd_ = -1;
};

int64_t StampUs(const input_event& ev) { return int64_t(ev.input_event_sec) * 1000000 + ev.input_event_usec; }

std::string Latency(Keyboard& kbd, std::istringstream& in) {
    std::string sel, out;
    int count = 0, usage = 0, keycode = 0, spacing = 0;
    in >> sel >> count >> usage >> keycode >> spacing >> out;
    const std::string node = WaitNode(sel, keycode, 20000);
    Reader reader;
    if (node.empty() || !reader.Open(node)) return "error no output node for " + sel;
    reader.Drain();
    FILE* f = std::fopen(out.c_str(), "we");
    FILE* times = std::fopen((out + ".times").c_str(), "we"); // write time and stamp, for breakdowns
    if (!f || !times) return "error cannot write " + out;
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        reader.DropQueued();
        const int64_t t0 = kbd.Send(uint8_t(usage));
        input_event ev{};
        bool seen = false;
        while (reader.Next(&ev, 1000))
            if (ev.code == keycode && ev.value == 1) {
                seen = true;
                break;
            }
        if (seen) {
            std::fprintf(f, "%lld\n", static_cast<long long>(StampUs(ev) - t0));
            std::fprintf(times, "%lld %lld\n", static_cast<long long>(t0), static_cast<long long>(StampUs(ev)));
        } else {
            ++lost;
        }
        kbd.Send(0);
        while (reader.Next(&ev, 1000))
            if (ev.code == keycode && ev.value == 0) break;
        SleepUntilUs(NowUs() + int64_t(spacing) * 1000);
    }
    std::fclose(f);
    std::fclose(times);
    return "done latency " + node + " count=" + std::to_string(count) + " lost=" + std::to_string(lost);
}

std::string Throughput(Keyboard& kbd, std::istringstream& in) {
    std::string sel, keys, out;
    int rate = 0, seconds = 0;
    in >> sel >> rate >> seconds >> keys >> out;
    std::vector<std::pair<int, int>> pairs; // usage, key code
    std::istringstream ks(keys);
    for (std::string item; std::getline(ks, item, ',');) {
        int u = 0, k = 0;
        if (std::sscanf(item.c_str(), "%i:%i", &u, &k) == 2) pairs.push_back({u, k});
    }
    if (pairs.empty() || rate <= 0) return "error bad throughput arguments";
    const std::string node = WaitNode(sel, pairs.front().second, 20000);
    Reader reader;
    if (node.empty() || !reader.Open(node)) return "error no output node for " + sel;
    reader.Drain();

    const int total = rate * seconds;
    std::vector<std::pair<int, int>> expected; // key code, value
    std::vector<input_event> got;
    got.reserve(size_t(total));
    std::atomic<bool> sending{true};
    std::thread collector([&] {
        // The meter must not lose what the path delivered: it reads ahead of everything else.
        sched_param prio{};
        prio.sched_priority = 50;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &prio);
        input_event ev{};
        int64_t quietSince = 0;
        for (;;) {
            if (reader.Next(&ev, 100)) {
                got.push_back(ev);
                continue;
            }
            if (sending) continue;
            if (!quietSince) quietSince = NowUs();
            if (NowUs() - quietSince > 1000000) break;
        }
    });
    const int64_t start = NowUs() + 1000;
    for (int i = 0; i < total; ++i) {
        SleepUntilUs(start + int64_t(i) * 1000000 / rate);
        const auto& [usage, code] = pairs[size_t(i / 2) % pairs.size()];
        const bool press = i % 2 == 0;
        kbd.Send(press ? uint8_t(usage) : 0);
        expected.push_back({code, press ? 1 : 0});
    }
    sending = false;
    collector.join();

    // Each event that came out matched to the next expected one like it; one that matches only
    // an earlier expected place came out of order.
    size_t at = 0;
    int reordered = 0, matched = 0, foreign = 0;
    for (const input_event& ev : got) {
        size_t j = at;
        while (j < expected.size() && !(expected[j].first == ev.code && expected[j].second == ev.value)) ++j;
        if (j < expected.size()) {
            at = j + 1;
            ++matched;
        } else if (std::any_of(expected.begin(), expected.begin() + long(at),
                               [&](auto& e) { return e.first == ev.code && e.second == ev.value; })) {
            ++reordered;
        } else {
            ++foreign;
        }
    }
    FILE* f = std::fopen(out.c_str(), "we");
    if (f) {
        std::fprintf(f, "sent %d\nreceived %zu\nlost %d\nreordered %d\nforeign %d\n", total, got.size(),
                     total - matched - reordered, reordered, foreign);
        std::fclose(f);
    }
    return "done throughput " + node + " sent=" + std::to_string(total) + " received=" + std::to_string(got.size()) +
           " lost=" + std::to_string(total - matched - reordered) + " reordered=" + std::to_string(reordered);
}

std::string Macro(Keyboard& kbd, std::istringstream& in) {
    std::string sel, out;
    int usage = 0, count = 0, keycode = -1;
    in >> sel >> usage >> count >> keycode >> out;
    const std::string node = WaitNode(sel, keycode, 20000);
    Reader reader;
    if (node.empty() || !reader.Open(node)) return "error no output node for " + sel;
    reader.Drain();
    kbd.Send(uint8_t(usage));
    kbd.Send(0);
    std::vector<int64_t> stamps;
    input_event ev{};
    while (int(stamps.size()) < count && reader.Next(&ev, 5000)) stamps.push_back(StampUs(ev));
    FILE* f = std::fopen(out.c_str(), "we");
    if (!f) return "error cannot write " + out;
    for (size_t i = 1; i < stamps.size(); ++i) std::fprintf(f, "%lld\n", static_cast<long long>(stamps[i] - stamps[i - 1]));
    std::fclose(f);
    return "done macro events=" + std::to_string(stamps.size());
}

std::string Sleeps(std::istringstream& in) {
    std::string out;
    int count = 0, ms = 0;
    in >> count >> ms >> out;
    FILE* f = std::fopen(out.c_str(), "we");
    if (!f) return "error cannot write " + out;
    for (int i = 0; i < count; ++i) {
        const int64_t t0 = NowUs();
        SleepUntilUs(t0 + int64_t(ms) * 1000);
        std::fprintf(f, "%lld\n", static_cast<long long>(NowUs() - t0));
    }
    std::fclose(f);
    return "done sleeps";
}

// The console's own keyboard handling off, as a desktop session sets it: otherwise every key
// also runs through the console before the event is stamped.
void ConsoleKeyboardOff() {
    for (const char* tty : {"/dev/tty0", "/dev/tty1", "/dev/console"}) {
        int fd = open(tty, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool ok = ioctl(fd, KDSKBMODE, K_OFF) == 0;
        close(fd);
        std::printf("console keyboard off on %s: %s\n", tty, ok ? "yes" : std::strerror(errno));
        if (ok) return;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    unsigned vid = 0x1209, pid = 0x0002;
    std::string name = "kb-bench keyboard";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--vid" && i + 1 < argc) vid = unsigned(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--pid" && i + 1 < argc) pid = unsigned(std::strtoul(argv[++i], nullptr, 16));
        else if (a == "--name" && i + 1 < argc) name = argv[++i];
        else if (a == "--console-off") ConsoleKeyboardOff();
        else {
            std::fprintf(stderr, "usage: kb-bench [--vid HEX] [--pid HEX] [--name NAME] [--console-off]\n");
            return 2;
        }
    }
    Keyboard kbd;
    if (!kbd.Create(vid, pid, name)) {
        std::perror("uhid");
        return 1;
    }
    char sel[32];
    std::snprintf(sel, sizeof sel, "hid:%04x:%04x", vid, pid);
    const std::string own = WaitNode(sel, KEY_A, 20000);
    if (own.empty()) {
        std::printf("error the keyboard's node did not appear\n");
        return 1;
    }
    std::printf("ready %s\n", own.c_str());
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "quit") break;
        if (cmd == "latency") std::printf("%s\n", Latency(kbd, in).c_str());
        else if (cmd == "throughput") std::printf("%s\n", Throughput(kbd, in).c_str());
        else if (cmd == "macro") std::printf("%s\n", Macro(kbd, in).c_str());
        else if (cmd == "sleeps") std::printf("%s\n", Sleeps(in).c_str());
        else if (!cmd.empty()) std::printf("error unknown command %s\n", cmd.c_str());
    }
    return 0;
}
