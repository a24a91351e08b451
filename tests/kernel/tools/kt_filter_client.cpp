// A filter channel client for the real-kernel scenarios: opens the capture daemon's control
// device, starts the monitor, sends a capture list and prints every key event it is given.
//   kt-filter-client CODE...   CODE: hexadecimal key codes (70004 = A)
// Prints "refused" and exits 3 when the device cannot be opened; otherwise "ready", then
// "event PAGE USAGE PRESSED" per key event, until SIGTERM or SIGINT.
#include "driver/filter/FilterChannel.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class EventPrinter {
public:
    int OnKeyEvent(uint8_t page, uint16_t usage, bool pressed) {
        std::printf("event %02x %04x %d\n", page, usage, pressed ? 1 : 0);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<uint32_t> codes;
    for (int i = 1; i < argc; ++i) codes.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 16)));

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // before any thread starts

    EventPrinter printer;
    HidUsbFilter::FilterChannel channel;
    channel.Subscribe(&printer, &EventPrinter::OnKeyEvent);
    channel.OpenDevice();
    if (!channel.IsIoOpen()) {
        std::printf("refused\n");
        return 3;
    }
    if (!channel.StartMonitor()) {
        std::printf("no monitor thread\n");
        return 1;
    }
    channel.SendCaptureList(codes);
    std::printf("ready\n");
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::printf("stopping\n");
    return 0;
}
