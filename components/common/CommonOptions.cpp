#include "CommonOptions.h"

#include "DaemonLog.h"

#include <cstring>

namespace components {

CommonOptions::Result CommonOptions::Take(int argc, char** argv, int& i)
{
    const char* arg = argv[i];
    if (std::strcmp(arg, "--pid-file") == 0 && i + 1 < argc) {
        pidFile = argv[++i];
        return Result::Taken;
    }
    if (std::strcmp(arg, "--foreground") == 0)
        return Result::Taken;
    if (std::strcmp(arg, "--verbose") == 0) {
        SetLogVerbose(true);
        return Result::Taken;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        return Result::Help;
    return Result::NotCommon;
}

} // namespace components
