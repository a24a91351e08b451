// vhidflt: the capture daemon. Grabs the configured keyboard's input devices while the program
// is connected, passes every key it does not capture on through a uinput clone, and reports the
// captured ones to the program over the filter channel's socket. Runs as root, in the foreground.
#include "CaptureDaemon.h"
#include "CommonOptions.h"
#include "DaemonLog.h"
#include "PidFile.h"
#include "SeatChoice.h"
#include "SignalFd.h"
#include "UdevKeyboardSource.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: vhidflt --vid ID --pid ID [--seat SEAT] [--user USER] [--socket PATH] [--uinput PATH]\n"
                 "               [--pid-file PATH] [--foreground] [--verbose] [--check]\n"
                 "  --vid ID, --pid ID  the keyboard's USB vendor and product id (hexadecimal, as in config.xml)\n"
                 "  --seat SEAT         serve the user of this seat's active session (default seat0)\n"
                 "  --user USER         where no login manager keeps seats: the user (name or uid) served\n"
                 "  --socket PATH       where to listen (default %s, or $%s)\n"
                 "  --uinput PATH       the uinput device (default /dev/uinput)\n"
                 "  --pid-file PATH     write the pid here once listening\n"
                 "  --foreground        run in the foreground (always the case; for symmetry with tools)\n"
                 "  --verbose           more log lines (never which keys were typed)\n"
                 "  --check             check these options and exit (status 0 when they are usable)\n",
                 filterwire::kDefaultSocketPath, filterwire::kSocketPathVariable);
}

bool ParseId(const char* text, unsigned& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 16);
    if (end == text || *end != 0 || v > 0xFFFF)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

// The socket's folder: created when missing, readable by everyone, writable by root only.
void MakeParentFolder(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        components::Log("cannot create %s: %s", folder.c_str(), std::strerror(errno));
}

} // namespace

int main(int argc, char** argv)
{
    components::SetLogName("vhidflt");
    unsigned vendor = 0, product = 0;
    bool haveVendor = false, haveProduct = false;
    std::string socketPath = filterwire::kDefaultSocketPath;
    if (const char* env = std::getenv(filterwire::kSocketPathVariable); env && *env)
        socketPath = env;
    std::string uinputPath = "/dev/uinput";
    components::CommonOptions common;
    std::string seatName = "seat0";
    uid_t user = 0;
    bool haveUser = false;

    const int parsed = common.Parse(argc, argv, "vhidflt", PrintUsage, [&](const std::string& arg, const char* value) {
        if (!value)
            return 0;
        if (arg == "--vid" || arg == "--pid") {
            const bool vid = arg == "--vid";
            if (!ParseId(value, vid ? vendor : product)) {
                std::fprintf(stderr, "vhidflt: bad %s id %s\n", vid ? "vendor" : "product", value);
                return -1;
            }
            (vid ? haveVendor : haveProduct) = true;
        } else if (arg == "--user") {
            if (!vhidflt::ResolveUser(value, user)) {
                std::fprintf(stderr, "vhidflt: no such user %s\n", value);
                return -1;
            }
            haveUser = true;
        } else if (arg == "--seat") {
            seatName = value;
        } else if (arg == "--socket") {
            socketPath = value;
        } else if (arg == "--uinput") {
            uinputPath = value;
        } else {
            return 0;
        }
        return 2;
    });
    if (parsed >= 0)
        return parsed;
    if (!haveVendor || !haveProduct) {
        std::fprintf(stderr, "vhidflt: --vid and --pid are required\n");
        PrintUsage(stderr);
        return 2;
    }
    if (common.checkOnly)
        return 0;

    components::SignalFd signals;
    vhidflt::UdevKeyboardSource source(vendor, product, uinputPath);
    if (!source.Open()) {
        components::Log("cannot reach udev");
        return 1;
    }
    std::unique_ptr<components::LogindSeat> seat;
    const components::PeerPolicy policy = components::ChoosePeerPolicy(seat, seatName, haveUser, user);
    vhidflt::CaptureDaemon daemon(source, policy);
    MakeParentFolder(socketPath);
    std::string error;
    // Following the seat, anyone may connect and the peer check decides; for a --user alone the
    // socket is that user's.
    const bool ownedByUser = !seat && haveUser;
    if (!daemon.Server().Listen(socketPath, user, ownedByUser && ::geteuid() == 0, error, seat ? 0666 : 0600)) {
        components::Log("%s", error.c_str());
        return 1;
    }
    components::Log("listening on %s for keyboard %04x:%04x", socketPath.c_str(), vendor, product);
    daemon.Start();
    components::PidFile pidFile;
    if (!pidFile.Write(common.pidFile))
        components::Log("cannot write pid file %s", common.pidFile.c_str());

    const int status = daemon.Run(signals.Descriptor());
    if (const int signal = signals.Take())
        components::Log("signal %d, releasing the keyboard", signal);
    daemon.Shutdown();
    return status;
}
