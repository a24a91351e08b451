#include "driver/install/DriverInstaller.h"

#include "driver/inject/VHidev.h"
#include "hid/HidBackend.h"
#include "hid/HidDiscovery.h"
#include "platform/AppFolder.h"
#include "platform/ProcessSpawn.h"

#include <sys/stat.h>
#include <sys/utsname.h>

namespace {

std::string Tool(const std::string& folder) { return platform::JoinPath(folder, kDeviceConsoleName); }

bool RunRemove(const std::string& folder) {
    return RunAndWait(Tool(folder), std::string(" remove ") + kVirtualDeviceHardwareId);
}

bool FindInto(hid::HidBackend& backend, VHidev& device) {
    hid::HidHandle handle;
    bool found = hid::FindVirtualDevice(backend, &handle);
    device.SetHandle(found ? handle : hid::HidHandle::Failed());
    return found;
}

} // namespace

std::string DriverArchName(const std::string& machine) {
    if (machine == "x86_64" || machine == "amd64") return "x64";
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "x86";
    if (machine == "aarch64" || machine == "arm64") return "arm64";
    return machine;
}

std::string DefaultDriverFolder() {
    // The system's architecture, not this build's: the components must match the system.
    utsname name{};
    std::string machine = uname(&name) == 0 ? name.machine : "x86_64";
    return DriverFolderFor(platform::ApplicationFolder(), machine);
}

std::string DriverFolderFor(const std::string& applicationFolder, const std::string& machine) {
    const std::string beside =
        platform::JoinPath(platform::JoinPath(applicationFolder, "driver"), DriverArchName(machine));
    struct stat info {};
    if (stat(beside.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return beside;
    const std::string installed = platform::JoinPath(platform::FolderOf(applicationFolder), "libexec/kbcompanion");
    const std::string tool = Tool(installed);
    if (stat(tool.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return installed;
    return beside;
}

bool RunAndWait(const std::string& program, const std::string& commandLine) {
    if (program.empty()) return false;
    return platform::SpawnAndWait(program, platform::SplitCommandLine(commandLine));
}

bool RemoveVirtualDevice(const std::string& folder) { return RunRemove(folder.empty() ? DefaultDriverFolder() : folder); }

bool LookForVirtualDevice(hid::HidBackend& backend, VHidev& device) {
    device.CloseHandle();
    return FindInto(backend, device);
}

bool EnsureVirtualDevice(const std::string& folder, hid::HidBackend& backend, VHidev& device) {
    return EnsureVirtualDevice(folder, backend, device, DefaultDriverFolder());
}

bool EnsureVirtualDevice(const std::string& folder, hid::HidBackend& backend, VHidev& device,
                         const std::string& defaultFolder) {
    device.CloseHandle();
    if (FindInto(backend, device)) return true;

    RunRemove(defaultFolder); // always the default folder, whatever was given

    std::string driverFolder = folder.empty() ? defaultFolder : folder;
    std::string tool = Tool(driverFolder);
    std::string installFile = platform::JoinPath(driverFolder, kFilterInstallFile);
    struct stat info {};
    if (stat(installFile.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        installFile = platform::JoinPath(driverFolder, kDeviceInstallFile); // not tested for existence

    std::string commandLine = std::string(" install \"") + installFile + "\" " + kVirtualDeviceHardwareId;
    if (!RunAndWait(tool, commandLine)) return false;

    device.CloseHandle();
    return FindInto(backend, device);
}
