#pragma once

#include <string>
#include <vector>

namespace devcon {

// An installation file (vhidflt.inf, vhidev.inf): "key=value" lines, # comments. It names the
// hardware id it installs, the daemons to start in order, and what to wait for:
//
//   hardware-id=root\vhidev
//   daemon=vhidev
//   vhidev.unit=kbcompanion-vhidev.service
//   vhidev.args=
//   wait-for=deed:feed
//   wait-seconds=10
struct DaemonSpec {
    std::string name; // program beside devcon, and the name of its pid file
    std::string unit; // systemd unit, when installed
    std::string args; // arguments; ${vid}, ${pid}, ${user} are replaced
};

struct InstallFile {
    std::string hardwareId;
    std::vector<DaemonSpec> daemons;
    unsigned waitVendor = 0;
    unsigned waitProduct = 0;
    bool waitForDevice = false;
    int waitSeconds = 10;

    // False with a message when the text is not a usable installation file.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);
};

// Arguments of a daemon with the variables replaced. A variable without a value drops its
// word, and the option word before it ("--user ${user}" vanishes without a user).
std::vector<std::string> ExpandArguments(const std::string& args, const std::string& vid, const std::string& pid,
                                         const std::string& user);

} // namespace devcon
