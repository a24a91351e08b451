#pragma once

#include <string>
#include <vector>

namespace devcon {

// The tool's command line: "remove HWID" or "install FILE HWID". The program may hand the
// whole line over as one argument (" remove root\vhidev", with the file in double quotes);
// it is then split as that platform's tools split a command line.
struct DevconArguments {
    enum class Verb { Invalid, Help, Install, Remove };
    Verb verb = Verb::Invalid;
    std::string file;
    std::string hardwareId;
};

DevconArguments ParseArguments(const std::vector<std::string>& argv);

// Splits a command line into words: blanks separate, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const std::string& line);

// Hardware ids compare without regard to case, as on the platform they come from.
bool SameHardwareId(const std::string& a, const std::string& b);

inline constexpr char kVirtualDeviceId[] = "root\\vhidev";

// The program's config.xml, which names the keyboard, for devcon in DEVCON_FOLDER: in a build
// two folders up, beside the program (bin/driver/<arch>/); installed (PREFIX/libexec/kbcompanion)
// in the data folder PREFIX/share/kbcompanion, where the package puts it.
std::string ProductConfigPath(const std::string& devconFolder);

} // namespace devcon
