// kbdemu: the emulated keyboard on a real kernel through uhid. Prints every command report it
// receives on standard output as kbctl --simulate does, and takes typing commands on standard
// input (press/release/tap PAGE:USAGE in hex, unplug, plug, quit).
#include "CommonOptions.h"
#include "DaemonLog.h"
#include "EmulatorCommand.h"
#include "EmulatorDevice.h"
#include "PidFile.h"
#include "SignalFd.h"
#include "UhidDeviceFile.h"

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: kbdemu [--uhid PATH] [--firmware HHLL] [--phys PREFIX] [--pid-file PATH] [--verbose]\n"
                 "  --uhid PATH      the uhid device (default /dev/uhid)\n"
                 "  --firmware HHLL  the firmware version the keyboard reports, hexadecimal (default 0102)\n"
                 "  --phys PREFIX    physical path prefix; the interfaces are PREFIX/input0 and PREFIX/input1\n"
                 "  --pid-file PATH  write the pid here once the keyboard is plugged in\n"
                 "commands on standard input:\n"
                 "  press PAGE:USAGE, release PAGE:USAGE, tap PAGE:USAGE (hex, e.g. 7:4, c:e9), unplug, plug, quit\n");
}

} // namespace

int main(int argc, char** argv)
{
    components::SetLogName("kbdemu");
    std::string uhidPath = "/dev/uhid";
    std::string phys = "kbdemu";
    components::CommonOptions common;
    emu::EmulatedKeyboard model;
    const int parsed = common.Parse(argc, argv, "kbdemu", PrintUsage, [&](const std::string& arg, const char* value) {
        if (!value)
            return 0;
        if (arg == "--uhid") {
            uhidPath = value;
        } else if (arg == "--firmware") {
            char* end = nullptr;
            const unsigned long v = std::strtoul(value, &end, 16);
            if (*end != 0 || end == value || v > 0xFFFF) {
                std::fprintf(stderr, "kbdemu: bad firmware version %s\n", value);
                return -1;
            }
            model.SetFirmwareVersion(static_cast<std::uint16_t>(v));
        } else if (arg == "--phys") {
            phys = value;
        } else {
            return 0;
        }
        return 2;
    });
    if (parsed >= 0)
        return parsed;

    model.SetReportLog([](const std::string& line) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    });

    components::SignalFd signals;
    components::UhidDeviceFile boot, command;
    if (!boot.Open(uhidPath) || !command.Open(uhidPath)) {
        components::Log("cannot open %s: %s (is the uhid module loaded, and are we root?)", uhidPath.c_str(),
                        std::strerror(errno));
        return 1;
    }
    kbdemu::EmulatorDevice device(model, boot, command, phys);
    if (!device.Plug()) {
        components::Log("cannot create the keyboard: %s", std::strerror(errno));
        return 1;
    }
    components::Log("keyboard %04x:%04x plugged in", emu::EmulatedKeyboard::kVendorId,
                    emu::EmulatedKeyboard::kProductId);
    components::PidFile pidFile;
    if (!pidFile.Write(common.pidFile))
        components::Log("cannot write pid file %s", common.pidFile.c_str());

    bool stdinOpen = true;
    std::string pending; // a partial command line
    bool replug = false;
    Clock::time_point replugAt;
    int status = 0;

    auto runLine = [&](const std::string& line) -> bool {
        const auto c = kbdemu::ParseCommand(line);
        using Kind = kbdemu::EmulatorCommand::Kind;
        switch (c.kind) {
        case Kind::Empty:
            return true;
        case Kind::Invalid:
            components::Log("not a command: %s", line.c_str());
            return true;
        case Kind::Press:
            device.Press(c.page, c.usage);
            return true;
        case Kind::Release:
            device.Release(c.page, c.usage);
            return true;
        case Kind::Tap:
            device.Press(c.page, c.usage);
            device.Release(c.page, c.usage);
            return true;
        case Kind::Unplug:
            replug = false;
            device.Unplug();
            components::Log("unplugged");
            return true;
        case Kind::Plug:
            replug = false;
            if (device.Plug())
                components::Log("plugged in");
            return true;
        case Kind::Quit:
            return false;
        }
        return true;
    };

    for (bool running = true; running;) {
        pollfd fds[4] = {{signals.Descriptor(), POLLIN, 0},
                         {boot.Descriptor(), POLLIN, 0},
                         {command.Descriptor(), POLLIN, 0},
                         {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        int timeout = -1;
        if (replug) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(replugAt - Clock::now()).count();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        const int ready = ::poll(fds, 4, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            components::Log("poll failed: %s", std::strerror(errno));
            status = 1;
            break;
        }
        if (replug && Clock::now() >= replugAt) {
            replug = false;
            if (device.Plug())
                components::Log("plugged in again after the factory reset");
        }
        if (fds[0].revents & POLLIN) {
            components::Log("signal %d", signals.Take());
            break;
        }
        for (int i = 1; i <= 2; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            uhid_event event;
            auto& file = i == 1 ? boot : command;
            if (!file.Read(event))
                continue;
            const auto interface = i == 1 ? kbdemu::EmulatorDevice::Interface::Boot
                                          : kbdemu::EmulatorDevice::Interface::Command;
            if (device.HandleEvent(interface, event)) {
                device.Unplug();
                components::Log("factory reset: unplugged, back in %d ms", emu::EmulatedKeyboard::kResetReconnectMs);
                replug = true;
                replugAt = Clock::now() + std::chrono::milliseconds(emu::EmulatedKeyboard::kResetReconnectMs);
            }
        }
        if (fds[3].revents & (POLLIN | POLLHUP)) {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                stdinOpen = false; // keep serving the kernel; quit with a signal
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t newline;
            while (running && (newline = pending.find('\n')) != std::string::npos) {
                running = runLine(pending.substr(0, newline));
                pending.erase(0, newline + 1);
            }
            if (pending.size() > 256)
                pending.clear(); // no command is that long
        }
    }
    device.Unplug();
    components::Log("keyboard removed");
    return status;
}
