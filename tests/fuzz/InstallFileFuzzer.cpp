// libFuzzer target: devcon's installation files. devcon runs as root and the file may lie in a
// folder the user can write, so whatever the file says, an accepted one may name only the units
// devcon knows, and the daemon arguments it expands may hold only the known options with ids,
// user names or the expanded values, never a path.
#include "InstallFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Plain(const std::string& word)
{
    if (word.empty() || word.size() > 32 || word[0] == '-' || word[0] == '.')
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    devcon::InstallFile inf;
    std::string error;
    if (!inf.Parse(text, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (inf.hardwareId.empty() || inf.daemons.empty() || inf.waitSeconds < 1 || inf.waitSeconds > 120
        || inf.waitVendor > 0xFFFF || inf.waitProduct > 0xFFFF)
        std::abort();
    for (const devcon::DaemonSpec& daemon : inf.daemons) {
        if (!Plain(daemon.name))
            std::abort();
        if (!daemon.unit.empty() && daemon.unit != "kbcompanion-vhidev.service"
            && daemon.unit != "kbcompanion-vhidflt.service")
            std::abort();
        const std::vector<std::string> words = devcon::ExpandArguments(daemon.args, "1209", "0001", "1000");
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "--verbose")
                continue;
            if ((w != "--vid" && w != "--pid" && w != "--user") || i + 1 >= words.size() || !Plain(words[i + 1]))
                std::abort();
            ++i;
        }
    }
    return 0;
}
