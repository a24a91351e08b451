// vhidev: the virtual HID device through which the program injects keys, mouse buttons and
// media and system keys. Runs as root, in the foreground (systemd or devcon detaches it).
#include "CommonOptions.h"
#include "DaemonLog.h"
#include "PidFile.h"
#include "SignalFd.h"
#include "UhidDeviceFile.h"
#include "VirtualDeviceService.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: vhidev [--uhid PATH] [--name NAME] [--pid-file PATH] [--foreground] [--verbose]\n"
                 "  --uhid PATH      the uhid device (default /dev/uhid)\n"
                 "  --name NAME      the device name shown by the system\n"
                 "  --pid-file PATH  write the pid here once the device exists\n"
                 "  --foreground     run in the foreground (always the case; for symmetry with tools)\n"
                 "  --verbose        log every dropped packet (never packet contents)\n");
}

} // namespace

int main(int argc, char** argv)
{
    components::SetLogName("vhidev");
    std::string uhidPath = "/dev/uhid";
    std::string name = "kbcompanion virtual device";
    components::CommonOptions common;
    const int parsed = common.Parse(argc, argv, "vhidev", PrintUsage, [&](const std::string& arg, const char* value) {
        if (arg == "--uhid" && value)
            uhidPath = value;
        else if (arg == "--name" && value)
            name = value;
        else
            return 0;
        return 2;
    });
    if (parsed >= 0)
        return parsed;

    components::SignalFd signals;
    components::UhidDeviceFile uhid;
    if (!uhid.Open(uhidPath)) {
        components::Log("cannot open %s: %s (is the uhid module loaded, and are we root?)", uhidPath.c_str(),
                        std::strerror(errno));
        return 1;
    }
    vhidev::VirtualDeviceService service(uhid);
    if (!service.Create(name.c_str())) {
        components::Log("cannot create the virtual device: %s", std::strerror(errno));
        return 1;
    }
    components::Log("created virtual device %04x:%04x on %s", 0xDEED, 0xFEED, uhidPath.c_str());
    components::PidFile pidFile;
    if (!pidFile.Write(common.pidFile))
        components::Log("cannot write pid file %s", common.pidFile.c_str());

    int status = 0;
    pollfd fds[2] = {{uhid.Descriptor(), POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            components::Log("poll failed: %s", std::strerror(errno));
            status = 1;
            break;
        }
        if (fds[1].revents & POLLIN) {
            components::Log("signal %d, releasing every report", signals.Take());
            break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            components::Log("the uhid device closed");
            status = 1;
            break;
        }
        if (fds[0].revents & POLLIN) {
            uhid_event event;
            if (!uhid.Read(event)) {
                components::Log("reading uhid failed: %s", std::strerror(errno));
                status = 1;
                break;
            }
            const auto dropped = service.Dropped();
            service.HandleEvent(event);
            if (service.Dropped() != dropped)
                components::LogDebug("dropped an invalid packet (%llu so far)",
                                     static_cast<unsigned long long>(service.Dropped()));
        }
    }
    service.ReleaseAndDestroy();
    components::Log("device destroyed; %llu packets injected, %llu invalid dropped",
                    static_cast<unsigned long long>(service.Injected()),
                    static_cast<unsigned long long>(service.Dropped()));
    return status;
}
