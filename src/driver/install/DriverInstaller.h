#pragma once

#include <string>

class VHidev;

namespace hid {
class HidBackend;
}

// Makes sure the virtual HID device exists at start-up, installing it with the device console
// tool of the driver folder when it is missing. Folders are plain paths; an empty folder means
// DefaultDriverFolder().

inline constexpr const char* kDeviceConsoleName = "devcon";
inline constexpr const char* kFilterInstallFile = "vhidflt.inf";
inline constexpr const char* kDeviceInstallFile = "vhidev.inf";
inline constexpr const char* kVirtualDeviceHardwareId = "root\\vhidev";

// True when the virtual device, searched on BACKEND, is open in DEVICE afterwards.
bool EnsureVirtualDevice(const std::string& folder, hid::HidBackend& backend, VHidev& device);
// The same with DEFAULTFOLDER standing for DefaultDriverFolder().
bool EnsureVirtualDevice(const std::string& folder, hid::HidBackend& backend, VHidev& device,
                         const std::string& defaultFolder);

// Only the search of EnsureVirtualDevice: for a start without the rights to install anything.
bool LookForVirtualDevice(hid::HidBackend& backend, VHidev& device);

// driver/<arch> beside the executable: x64, x86, arm64, ... after the system's architecture.
// An installed program (no driver/ beside it) uses ../libexec/kbcompanion when devcon is there.
std::string DefaultDriverFolder();
// The same for an executable in APPLICATION_FOLDER on MACHINE (as uname reports it).
std::string DriverFolderFor(const std::string& applicationFolder, const std::string& machine);
// The architecture folder name for a machine name as uname reports it ("x86_64" gives "x64").
std::string DriverArchName(const std::string& machine);

// True when the remove command was run.
bool RemoveVirtualDevice(const std::string& folder);

// Runs PROGRAM with COMMANDLINE (split into arguments) and waits for it; true when it was started
// and has ended. Its exit code is not looked at.
bool RunAndWait(const std::string& program, const std::string& commandLine);
