// vhidev: the virtual HID device through which the program injects keys, mouse buttons and
// media and system keys. Runs as root, in the foreground (systemd or devcon detaches it).
#include "CommonOptions.h"
#include "DaemonLog.h"
#include "PidFile.h"
#include "SeatChoice.h"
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
#include <memory>
#include <string>
#include <vector>

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: vhidev [--uhid PATH] [--name NAME] [--seat SEAT] [--user USER] [--socket PATH]\n"
                 "              [--pid-file PATH] [--foreground] [--verbose] [--check]\n"
                 "  --uhid PATH      the uhid device (default /dev/uhid)\n"
                 "  --name NAME      the device name shown by the system\n"
                 "  --seat SEAT      the user of this seat's active session may hold the writer lease (default seat0)\n"
                 "  --user USER      where no login manager keeps seats: the user (name or uid) who may\n"
                 "                   hold it\n"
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
    std::string seatName = "seat0";
    uid_t user = 0;
    bool haveUser = false;
    bool badUser = false;
    components::CommonOptions common;
    const int parsed = common.Parse(argc, argv, "vhidev", PrintUsage, [&](const std::string& arg, const char* value) {
        if (arg == "--uhid" && value)
            uhidPath = value;
        else if (arg == "--name" && value)
            name = value;
        else if (arg == "--socket" && value)
            socketPath = value;
        else if (arg == "--seat" && value)
            seatName = value;
        else if (arg == "--user" && value) {
            haveUser = components::ResolveUser(value, user);
            badUser = !haveUser;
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

    // Users write only through the lease; without its socket only root's tools (through the
    // device's own node) can.
    std::unique_ptr<components::LogindSeat> seat;
    vhidev::WriterWatch writers(components::ChoosePeerPolicy(seat, seatName, haveUser, user),
                                [&](const std::uint8_t* packet, std::size_t size) {
                                    const auto dropped = service.Dropped();
                                    service.InjectPacket(packet, size);
                                    if (service.Dropped() != dropped)
                                        components::LogDebug("dropped an invalid packet (%llu so far)",
                                                             static_cast<unsigned long long>(service.Dropped()));
                                });
    std::string error;
    if (!writers.Listen(socketPath, error))
        components::Log("no writer leases: %s", error.c_str());

    int status = 0;
    std::vector<pollfd> fds;
    for (;;) {
        const int seatFd = writers.Policy().SeatDescriptor();
        fds.assign({{uhid.Descriptor(), POLLIN, 0},
                    {signals.Descriptor(), POLLIN, 0},
                    {seatFd, static_cast<short>(seatFd >= 0 ? POLLIN : 0), 0}});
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
        for (std::size_t i = 3; i < fds.size(); ++i)
            writerGone = writers.Handle(fds[i]) || writerGone;
        if (fds[2].revents) {
            // The seat's user changed: a lease of the old user ends as its program's death would.
            writers.Policy().AcknowledgeSeat();
            writerGone = writers.RecheckPeers() || writerGone;
        }
        if (writerGone) {
            service.ReleaseAll();
            components::Log("the lease's writer went away; every key it sent released");
        }
    }
    service.ReleaseAndDestroy();
    components::Log("device destroyed; %llu packets injected, %llu invalid dropped",
                    static_cast<unsigned long long>(service.Injected()),
                    static_cast<unsigned long long>(service.Dropped()));
    return status;
}
