#include "Devcon.h"

#include <cstdarg>

namespace devcon {

namespace {

// What remove stops, in this order, when no installation file is at hand.
const DaemonSpec kKnownDaemons[] = {
    {"vhidflt", "kbcompanion-vhidflt.service", {}},
    {"vhidev", "kbcompanion-vhidev.service", {}},
};

} // namespace

Devcon::Devcon(IDevconSystem& system, std::string vid, std::string pid, std::FILE* messages)
    : system_(system)
    , vid_(std::move(vid))
    , pid_(std::move(pid))
    , messages_(messages)
{
}

void Devcon::Say(const char* format, ...)
{
    std::fputs("devcon: ", messages_);
    va_list args;
    va_start(args, format);
    std::vfprintf(messages_, format, args);
    va_end(args);
    std::fputc('\n', messages_);
    std::fflush(messages_);
}

int Devcon::Run(const DevconArguments& arguments)
{
    switch (arguments.verb) {
    case DevconArguments::Verb::Install:
        return Install(arguments.file, arguments.hardwareId);
    case DevconArguments::Verb::Remove:
        return Remove(arguments.hardwareId);
    case DevconArguments::Verb::Help:
        std::fprintf(messages_, "usage: devcon install FILE %s\n       devcon remove %s\n", kVirtualDeviceId,
                     kVirtualDeviceId);
        return kSuccess;
    default:
        Say("usage: devcon install FILE %s | devcon remove %s", kVirtualDeviceId, kVirtualDeviceId);
        return kUsage;
    }
}

Devcon::Started Devcon::Start(const DaemonSpec& daemon, bool systemd)
{
    std::string error;
    if (systemd && !daemon.unit.empty() && system_.UnitInstalled(daemon.unit)) {
        if (!system_.StartUnit(daemon.unit, error)) {
            Say("cannot start %s: %s", daemon.unit.c_str(), error.c_str());
            return Started::Failed;
        }
        Say("started %s", daemon.unit.c_str());
        return Started::Unit;
    }
    if (const int pid = system_.RunningPid(daemon.name)) {
        Say("%s already runs (pid %d)", daemon.name.c_str(), pid);
        return Started::AlreadyRunning;
    }
    const bool needsKeyboard = daemon.args.find("${vid}") != std::string::npos ||
                               daemon.args.find("${pid}") != std::string::npos;
    if (needsKeyboard && (vid_.empty() || pid_.empty())) {
        Say("not starting %s: config.xml names no keyboard", daemon.name.c_str());
        return Started::Failed;
    }
    const auto args = ExpandArguments(daemon.args, vid_, pid_, system_.InvokingUser());
    if (!system_.SpawnDetached(daemon.name, args, error)) {
        Say("cannot start %s: %s", daemon.name.c_str(), error.c_str());
        return Started::Failed;
    }
    Say("started %s", daemon.name.c_str());
    return Started::Detached;
}

void Devcon::RollBack(const std::vector<std::pair<const DaemonSpec*, Started>>& started)
{
    for (auto it = started.rbegin(); it != started.rend(); ++it) {
        std::string error;
        if (it->second == Started::Unit) {
            system_.StopUnit(it->first->unit, error);
        } else if (it->second == Started::Detached) {
            if (const int pid = system_.RunningPid(it->first->name))
                system_.StopDetached(it->first->name, pid, error);
        }
    }
}

int Devcon::Install(const std::string& file, const std::string& hardwareId)
{
    if (!SameHardwareId(hardwareId, kVirtualDeviceId)) {
        Say("unknown hardware id %s", hardwareId.c_str());
        return kUsage;
    }
    if (!system_.IsRoot()) {
        Say("installing the virtual device needs root; run scripts/install-system once with sudo instead");
        return kFailure;
    }
    InstallFile inf;
    std::string error;
    if (!inf.Load(file, error)) {
        Say("%s", error.c_str());
        return kFailure;
    }
    if (!SameHardwareId(inf.hardwareId, hardwareId)) {
        Say("%s installs %s, not %s", file.c_str(), inf.hardwareId.c_str(), hardwareId.c_str());
        return kFailure;
    }
    // All or nothing: a failed install leaves no daemon of its own running.
    const bool systemd = system_.SystemdRunning();
    std::vector<std::pair<const DaemonSpec*, Started>> started;
    for (const auto& daemon : inf.daemons) {
        const Started how = Start(daemon, systemd);
        if (how == Started::Failed) {
            RollBack(started);
            return kFailure;
        }
        started.emplace_back(&daemon, how);
    }
    if (inf.waitForDevice) {
        std::string node;
        if (!system_.WaitForHidraw(inf.waitVendor, inf.waitProduct, inf.waitSeconds, node)) {
            Say("the virtual device %04x:%04x did not appear within %d s", inf.waitVendor, inf.waitProduct,
                inf.waitSeconds);
            RollBack(started);
            return kFailure;
        }
        Say("the virtual device is %s", node.c_str());
    }
    return kSuccess;
}

int Devcon::Remove(const std::string& hardwareId)
{
    if (!SameHardwareId(hardwareId, kVirtualDeviceId)) {
        Say("unknown hardware id %s", hardwareId.c_str());
        return kUsage;
    }
    if (!system_.IsRoot()) {
        Say("removing the virtual device needs root; run scripts/uninstall-system with sudo instead");
        return kFailure;
    }
    const bool systemd = system_.SystemdRunning();
    bool ok = true;
    for (const auto& daemon : kKnownDaemons) {
        std::string error;
        if (systemd && system_.UnitInstalled(daemon.unit)) {
            if (!system_.StopUnit(daemon.unit, error)) {
                Say("cannot stop %s: %s", daemon.unit.c_str(), error.c_str());
                ok = false;
            }
        }
        if (const int pid = system_.RunningPid(daemon.name)) {
            if (system_.StopDetached(daemon.name, pid, error)) {
                Say("stopped %s (pid %d)", daemon.name.c_str(), pid);
            } else {
                Say("cannot stop %s (pid %d): %s", daemon.name.c_str(), pid, error.c_str());
                ok = false;
            }
        }
    }
    return ok ? kSuccess : kFailure;
}

} // namespace devcon
