#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace components {

// The command line of a component: the options every one takes (--pid-file PATH, --foreground,
// the only way they run since systemd and devcon do the detaching, --verbose, --help, --check)
// and its own. --check makes the component judge its command line and stop there: what an
// installed unit or installation file passes can be tried without running the daemon.
class CommonOptions {
public:
    // One of the component's own options: ARG, with VALUE the next word (null at the end).
    // Returns the words used (1 or 2), 0 when ARG is none of its options, -1 when the value
    // is bad (the handler has said why).
    using OwnOption = std::function<int(const std::string& arg, const char* value)>;

    // Returns -1 to go on, or the exit status: 0 after --help, 2 after a usage error.
    int Parse(int argc, char** argv, const char* program, void (*usage)(std::FILE*), const OwnOption& own);

    std::string pidFile;
    bool checkOnly = false;
};

} // namespace components
