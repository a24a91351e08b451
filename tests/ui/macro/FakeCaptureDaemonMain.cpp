// Not a test by itself: the in-test capture daemon as a process, for the program tests under
// Xvfb. Serves SOCKET, and listens on DEVICE_SOCKET when given (a stand-in for the virtual
// device's service, whose socket the program looks for before it offers capture); reads commands from standard input, one a line:
//   key PAGE USAGE PRESSED [TIME_US]   report a key event (page and usage in hexadecimal)
// and prints every request it receives: "request CODE PAYLOAD" (hexadecimal).

#include "FakeFilterDaemon.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A listening socket that accepts nobody: only its presence counts.
class PresentSocket {
public:
    explicit PresentSocket(const char* path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::strlen(path) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path, std::strlen(path));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 4) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~PresentSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PresentSocket(const PresentSocket&) = delete;
    PresentSocket& operator=(const PresentSocket&) = delete;
    bool Ok() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fake_capture_daemon SOCKET [DEVICE_SOCKET]\n");
        return 2;
    }
    FakeFilterDaemon daemon(argv[1]);
    std::unique_ptr<PresentSocket> device;
    if (argc == 3) {
        device = std::make_unique<PresentSocket>(argv[2]);
        if (!device->Ok()) {
            std::fprintf(stderr, "fake_capture_daemon: cannot listen on %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::atomic<bool> done{false};
    std::thread printer([&] {
        size_t printed = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto requests = daemon.Requests();
            for (; printed < requests.size(); ++printed) {
                std::string line = "request " + [&] {
                    char code[16];
                    std::snprintf(code, sizeof code, "%08x", requests[printed].header.code);
                    return std::string(code);
                }();
                if (!requests[printed].payload.empty())
                    line += ' ';
                for (size_t i = 0; i < requests[printed].payload.size() && i < 16; ++i) {
                    char byte[4];
                    std::snprintf(byte, sizeof byte, "%02x", requests[printed].payload[i]);
                    line += byte;
                }
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
        }
    });

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word != "key")
            continue;
        unsigned page = 0, usage = 0, pressed = 0;
        unsigned long long timeUs = 0;
        in >> std::hex >> page >> usage >> std::dec >> pressed >> timeUs;
        filterwire::KeyEvent event;
        event.page = std::uint8_t(page);
        event.usage = std::uint16_t(usage);
        event.pressed = pressed != 0;
        event.timeUs = timeUs;
        daemon.SendEvent(event);
    }
    done = true;
    printer.join();
    return 0;
}
