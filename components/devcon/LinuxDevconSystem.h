#pragma once

#include "DevconSystem.h"

namespace devcon {

// The tool's system services on Linux: systemctl, detached daemons with pid files under the
// run folder, and udev for the virtual device's hidraw node.
class LinuxDevconSystem final : public IDevconSystem {
public:
    LinuxDevconSystem(std::string driverFolder, std::string runFolder);

    bool IsRoot() override;
    bool SystemdRunning() override;
    bool UnitInstalled(const std::string& unit) override;
    bool StartUnit(const std::string& unit, std::string& error) override;
    bool StopUnit(const std::string& unit, std::string& error) override;
    int RunningPid(const std::string& name) override;
    bool SpawnDetached(const std::string& name, const std::vector<std::string>& args, std::string& error) override;
    bool StopDetached(const std::string& name, int pid, std::string& error) override;
    bool WaitForHidraw(unsigned vendor, unsigned product, int seconds, std::string& node) override;
    std::string InvokingUser() override;

private:
    std::string PidPath(const std::string& name) const;

    std::string driverFolder_;
    std::string runFolder_;
};

// The hidraw node of a device with VENDOR:PRODUCT under SYSFS (class/hidraw), or empty.
std::string FindHidraw(const std::string& sysfs, unsigned vendor, unsigned product);

} // namespace devcon
