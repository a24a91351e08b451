// vhidev: the virtual HID device through which the program injects keys, mouse buttons and
// media and system keys. Runs as root, in the foreground (systemd or devcon detaches it).
#include "CommonOptions.h"
#include "DaemonLog.h"
#include "PidFile.h"
#include "SignalFd.h"
#include "UhidDeviceFile.h"
#include "VirtualDeviceService.h"
#include "WriterWatch.h"
#include "shared/VirtualDeviceSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: vhidev [--uhid PATH] [--name NAME] [--user USER] [--socket PATH] [--pid-file PATH]\n"
                 "              [--foreground] [--verbose] [--check]\n"
                 "  --uhid PATH      the uhid device (default /dev/uhid)\n"
                 "  --name NAME      the device name shown by the system\n"
                 "  --user USER      the desktop user (name or uid) whose program may hold a writer lease\n"
                 "  --socket PATH    where writer leases are taken (default %s, or $%s)\n"
                 "  --pid-file PATH  write the pid here once the device exists\n"
                 "  --foreground     run in the foreground (always the case; for symmetry with tools)\n"
                 "  --verbose        log every dropped packet (never packet contents)\n"
                 "  --check          check these options and exit (status 0 when they are usable)\n",
                 vdevlease::kDefaultSocketPath, vdevlease::kSocketPathVariable);
}

} // namespace

int main(int argc, char** argv)
{
    components::SetLogName("vhidev");
    std::string uhidPath = "/dev/uhid";
    std::string name = "kbcompanion virtual device";
    std::string socketPath = vdevlease::kDefaultSocketPath;
    if (const char* env = std::getenv(vdevlease::kSocketPathVariable); env && *env)
        socketPath = env;
    components::PeerPolicy policy;
    bool badUser = false;
    components::CommonOptions common;
    const int parsed = common.Parse(argc, argv, "vhidev", PrintUsage, [&](const std::string& arg, const char* value) {
        if (arg == "--uhid" && value)
            uhidPath = value;
        else if (arg == "--name" && value)
            name = value;
        else if (arg == "--socket" && value)
            socketPath = value;
        else if (arg == "--user" && value) {
            uid_t user = 0;
            if (components::ResolveUser(value, user))
                policy = components::PeerPolicy(user);
            else
                badUser = true;
        } else
            return 0;
        return 2;
    });
    if (parsed >= 0)
        return parsed;
    if (badUser) {
        std::fprintf(stderr, "vhidev: no such user\n");
        return 2;
    }
    if (common.checkOnly)
        return 0;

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

    // Without the lease socket the device still works; keys then stay down when the
    // program dies, until it starts again.
    vhidev::WriterWatch writers(policy);
    std::string error;
    if (!writers.Listen(socketPath, error))
        components::Log("no writer leases: %s", error.c_str());

    int status = 0;
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign({{uhid.Descriptor(), POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}});
        writers.FillPoll(fds);
        if (::poll(fds.data(), fds.size(), -1) < 0) {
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
        bool writerGone = false;
        for (std::size_t i = 2; i < fds.size(); ++i)
            writerGone = writers.Handle(fds[i]) || writerGone;
        if (writerGone) {
            service.ReleaseAll();
            components::Log("a writer went away; every key released");
        }
    }
    service.ReleaseAndDestroy();
    components::Log("device destroyed; %llu packets injected, %llu invalid dropped",
                    static_cast<unsigned long long>(service.Injected()),
                    static_cast<unsigned long long>(service.Dropped()));
    return status;
}
