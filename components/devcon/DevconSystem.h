#pragma once

#include <string>
#include <vector>

namespace devcon {

// What the tool needs of the system; the real one is LinuxDevconSystem, tests use a fake.
class IDevconSystem {
public:
    virtual ~IDevconSystem() = default;
    virtual bool IsRoot() = 0;
    virtual bool SystemdRunning() = 0;
    virtual bool UnitInstalled(const std::string& unit) = 0;
    virtual bool StartUnit(const std::string& unit, std::string& error) = 0;
    virtual bool StopUnit(const std::string& unit, std::string& error) = 0;
    // The pid of daemon NAME started detached earlier and still running, or 0.
    virtual int RunningPid(const std::string& name) = 0;
    // Starts daemon NAME detached with ARGS; true once it wrote its pid file.
    virtual bool SpawnDetached(const std::string& name, const std::vector<std::string>& args, std::string& error) = 0;
    // Ends daemon NAME (pid PID): asked first, forced after a while.
    virtual bool StopDetached(const std::string& name, int pid, std::string& error) = 0;
    // Waits at most SECONDS for a hidraw node of the device; NODE names it.
    virtual bool WaitForHidraw(unsigned vendor, unsigned product, int seconds, std::string& node) = 0;
    // The desktop user who asked for root (sudo, pkexec), as a uid; empty when unknown.
    virtual std::string InvokingUser() = 0;
};

} // namespace devcon
