#include "CommonOptions.h"

#include "DaemonLog.h"

namespace components {

int CommonOptions::Parse(int argc, char** argv, const char* program, void (*usage)(std::FILE*), const OwnOption& own)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--pid-file" && value) {
            pidFile = value;
            ++i;
            continue;
        }
        if (arg == "--foreground")
            continue;
        if (arg == "--check") {
            checkOnly = true;
            continue;
        }
        if (arg == "--verbose") {
            SetLogVerbose(true);
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        const int used = own(arg, value);
        if (used < 0)
            return 2;
        if (used == 0) {
            std::fprintf(stderr, "%s: unknown or incomplete option %s\n", program, arg.c_str());
            usage(stderr);
            return 2;
        }
        i += used - 1;
    }
    return -1;
}

} // namespace components
