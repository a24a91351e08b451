// Follows HID arrivals and removals through the program's own notification code and prints
// each change with whether it is the configured keyboard collection.
//   kt-device-watch VID PID INTERFACE COLLECTION   (hexadecimal, as in config.xml)
// Prints "ready" once watching, then "arrival PATH keyboard|other" or "removal PATH ...".
#include "hid/KeyboardNotifications.h"
#include "hid/SysfsHidBackend.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace {
volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }
} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kt-device-watch VID PID INTERFACE COLLECTION\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    hid::KeyboardIdentity keyboard;
    keyboard.vendorId = static_cast<int32_t>(std::strtol(argv[1], nullptr, 16));
    keyboard.productId = static_cast<int32_t>(std::strtol(argv[2], nullptr, 16));
    keyboard.interfaceNumber = static_cast<int32_t>(std::strtol(argv[3], nullptr, 16));
    keyboard.collectionNumber = static_cast<int32_t>(std::strtol(argv[4], nullptr, 16));

    hid::SysfsHidBackend backend("/sys", "/dev");
    auto source = hid::RegisterKeyboardNotifications(backend);
    if (!source) {
        std::printf("cannot watch device changes\n");
        return 1;
    }
    std::printf("ready\n");
    while (!stopRequested) {
        pollfd p{source->Descriptor(), POLLIN, 0};
        if (poll(&p, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        for (const auto& change : source->ReadChanges()) {
            const char* kind = change.kind == hid::DeviceChangeKind::Arrived ? "arrival" : "removal";
            std::printf("%s %s %s\n", kind, change.path.c_str(),
                        hid::IsConfiguredKeyboard(change.path, keyboard) ? "keyboard" : "other");
        }
    }
    return 0;
}
