// kbctl: the scripting and diagnosis face of kbcompanion.
#include "kbctl/KbctlCommand.h"

#include "settings/SettingsLocation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kbctl {

namespace {

std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "usage: kbctl [--dir DIR] [--sysfs ROOT] [--dev ROOT] [--simulate] [--json] COMMAND [ARGS]\n"
                 "commands:\n");
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands)
        std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
}

} // namespace

Registration::Registration(const Command& command)
{
    Registry().push_back(command);
}

const std::vector<Command>& Commands()
{
    return Registry();
}

} // namespace kbctl

std::string kbctl::SettingsFolder(const Options& options)
{
    return options.dirGiven ? options.dir : options.location.UsableFolder();
}

int main(int argc, char** argv)
{
    kbctl::Options options;
    std::vector<std::string> positional;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto needValue = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kbctl: %s needs a value\n", arg.c_str());
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--dir") {
            if (!needValue(options.dir))
                return 2;
            options.dirGiven = true;
        } else if (arg == "--sysfs") {
            if (!needValue(options.sysfsRoot))
                return 2;
        } else if (arg == "--dev") {
            if (!needValue(options.devRoot))
                return 2;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            kbctl::PrintUsage(stdout);
            return 0;
        } else if (arg == "--") {
            positional.insert(positional.end(), argv + i + 1, argv + argc);
            break;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "kbctl: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.empty()) {
        kbctl::PrintUsage(stderr);
        return 2;
    }
    if (!options.dirGiven) {
        // The same folder the program would use, prepared the same way; doctor only looks, and
        // creates nothing (run by root with a user's HOME it once made root-owned folders there).
        const bool onlyLooks = positional.front() == "doctor";
        options.location = onlyLooks ? settings::DecideLocation(settings::ProcessLocationInputs())
                                     : settings::PrepareLocation(settings::ProcessLocationInputs());
        options.dir = options.location.folder;
        if (!options.location.message.empty())
            std::fprintf(stderr, "kbctl: %s\n", options.location.message.c_str());
    }
    for (const auto& command : kbctl::Commands()) {
        if (positional.front() == command.name) {
            positional.erase(positional.begin());
            return command.run(options, positional);
        }
    }
    std::fprintf(stderr, "kbctl: unknown command %s\n", positional.front().c_str());
    return 2;
}
