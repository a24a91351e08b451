// Not a test by itself: the in-test capture daemon as a process, for the program tests under
// Xvfb. Serves SOCKET; reads commands from standard input, one a line:
//   key PAGE USAGE PRESSED [TIME_US]   report a key event (page and usage in hexadecimal)
// and prints every request it receives: "request CODE PAYLOAD" (hexadecimal).

#include "FakeFilterDaemon.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_capture_daemon SOCKET\n");
        return 2;
    }
    FakeFilterDaemon daemon(argv[1]);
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
