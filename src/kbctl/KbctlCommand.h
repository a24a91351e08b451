#pragma once

#include "settings/SettingsLocation.h"

#include <string>
#include <vector>

namespace kbctl {

// Global options, accepted anywhere on the command line.
struct Options {
    std::string dir;              // folder of the settings files (--dir), default as the program decides
    bool dirGiven = false;        // dir came from --dir
    settings::Location location;  // the program's own choice (when dir was not given)
    std::string sysfsRoot = "/sys"; // --sysfs
    std::string devRoot = "/dev";   // --dev
    bool simulate = false;        // --simulate: the in-process simulated keyboard
    bool json = false;            // --json: structured output
};

// A command returns the process exit status: 0 success, 1 failure, 2 usage error.
using Handler = int (*)(const Options& options, const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;   // arguments after the name, for the help text
    const char* summary; // one line
    Handler run;
};

// Each command file registers itself with a static object of this type.
class Registration {
public:
    explicit Registration(const Command& command);
};

const std::vector<Command>& Commands();

// OPTIONS' settings folder, to hand to the settings objects; without --dir and without a
// usable folder (no home), empty: the settings are then neither read nor written anywhere.
std::string SettingsFolder(const Options& options);

} // namespace kbctl
