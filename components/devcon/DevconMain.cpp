// devcon: installs and removes the virtual HID device by starting and stopping the daemons
// beside it. Called by the program at start-up when the device is missing, and by people.
#include "Devcon.h"
#include "DevconArguments.h"
#include "LinuxDevconSystem.h"
#include "settings/AppConfig.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ExecutableFolder()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string folder(path, static_cast<std::size_t>(n));
    return folder.substr(0, folder.rfind('/'));
}

std::string Hex4(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto arguments = devcon::ParseArguments(args);

    const std::string folder = ExecutableFolder();
    std::string vid, pid;
    AppConfig config;
    if (config.LoadFile(devcon::ProductConfigPath(folder)) && config.vid > 0) {
        vid = Hex4(config.vid);
        pid = Hex4(config.pid);
    }
    const char* run = std::getenv("KBCOMPANION_RUN_DIR");
    devcon::LinuxDevconSystem system(folder, run && *run ? run : "/run/kbcompanion");
    devcon::Devcon tool(system, vid, pid, stderr);
    return tool.Run(arguments);
}
