#pragma once

#include "DevconArguments.h"
#include "DevconSystem.h"
#include "InstallFile.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace devcon {

// Exit codes of the tool.
enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

// The device console tool: installs the virtual device by starting the daemons an installation
// file names (through systemd where their units are installed, otherwise detached with pid
// files) and waiting for the device, and removes it by stopping them. An install that fails
// stops again what it started.
class Devcon {
public:
    // VID and PID: the keyboard's ids from config.xml as 4-digit hex, empty when unknown.
    Devcon(IDevconSystem& system, std::string vid, std::string pid, std::FILE* messages);

    int Run(const DevconArguments& arguments);
    int Install(const std::string& file, const std::string& hardwareId);
    int Remove(const std::string& hardwareId);

private:
    enum class Started { Failed, Unit, Detached, AlreadyRunning };

    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Started Start(const DaemonSpec& daemon, bool systemd);
    // Stops, newest first, what this run started.
    void RollBack(const std::vector<std::pair<const DaemonSpec*, Started>>& started);

    IDevconSystem& system_;
    std::string vid_;
    std::string pid_;
    std::FILE* messages_;
};

} // namespace devcon
