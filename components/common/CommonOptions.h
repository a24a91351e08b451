#pragma once

#include <string>

namespace components {

// The options every component takes: --pid-file PATH, --foreground (the only way they run;
// systemd and devcon do the detaching), --verbose, --help.
class CommonOptions {
public:
    enum class Result { NotCommon, Taken, Help };

    // Looks at argv[i]; on Taken, I is left on the last word used.
    Result Take(int argc, char** argv, int& i);

    std::string pidFile;
};

} // namespace components
