// Injects keys through the program's own virtual device writer, as the program does.
//   kt-inject find CMD...           open the virtual device found by FindVirtualDevice
//   kt-inject ensure FOLDER CMD...  EnsureVirtualDevice with FOLDER as the driver folder
// CMD: +PAGE:USAGE presses, -PAGE:USAGE releases (hexadecimal, e.g. +7:4), "release-all".
// Prints "found" (or "not found", exit 3), then "sent CMD RESULT" per command.
#include "driver/install/DriverInstaller.h"
#include "driver/inject/VHidev.h"
#include "hid/HidDiscovery.h"
#include "hid/SysfsHidBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kt-inject find|ensure FOLDER CMD...\n");
        return 2;
    }
    hid::SysfsHidBackend backend("/sys", "/dev");
    VHidev device;
    int first = 2;
    bool found = false;
    if (std::strcmp(argv[1], "ensure") == 0 && argc >= 3) {
        found = EnsureVirtualDevice(argv[2], backend, device, argv[2]);
        first = 3;
    } else if (std::strcmp(argv[1], "find") == 0) {
        hid::HidHandle handle;
        found = hid::FindVirtualDevice(backend, &handle);
        if (found) device.SetHandle(handle);
    } else {
        std::fprintf(stderr, "kt-inject: unknown mode %s\n", argv[1]);
        return 2;
    }
    if (!found || !device.Handle().IsOpen()) {
        std::printf("not found\n");
        return 3;
    }
    std::printf("found\n");
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "release-all") {
            device.ReleaseAll();
            std::printf("sent %s\n", command.c_str());
            continue;
        }
        unsigned page = 0, usage = 0;
        if (command.size() < 4 || (command[0] != '+' && command[0] != '-') ||
            std::sscanf(command.c_str() + 1, "%x:%x", &page, &usage) != 2) {
            std::fprintf(stderr, "kt-inject: bad command %s\n", command.c_str());
            return 2;
        }
        const int result = device.PressUsage(static_cast<uint16_t>(page), static_cast<uint16_t>(usage), command[0] == '+');
        std::printf("sent %s %d\n", command.c_str(), result);
        if (result != 1) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
