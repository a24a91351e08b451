// Helper of kill-during-saves.sh: saves one settings file over and over (until killed), or
// checks that the file is whole.
//   settings_save_loop prepare DIR macro|ledeffect   writes the starting file (macro: about 4 MB)
//   settings_save_loop save DIR macro|ledeffect      saves it forever, flipping one value each time
//   settings_save_loop check DIR macro|ledeffect     exit 0: whole (one of the two saved states),
//                                                   1: corrupt or lost
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kGroups = 40;
constexpr int kItemsPerGroup = 1250; // about 4 MB in all

std::string FileOf(const std::string& dir, const std::string& kind)
{
    return dir + "/" + kind + ".xml";
}

int Macro(const std::string& command, const std::string& path)
{
    MacroConfig macro;
    const bool loaded = macro.Load(path);
    if (command == "prepare") {
        macro.Reset();
        for (int g = 0; g < kGroups; ++g) {
            macro.AddGroup();
            MacroGroup* group = macro.Group(g);
            for (int i = 0; i < kItemsPerGroup; ++i)
                group->AppendItem(0x70004 + i % 26, i % 2, 10 + i % 90, "Key " + std::to_string(i % 26));
        }
        return macro.Save() ? 0 : 2;
    }
    if (command == "check") {
        int items = 0;
        for (int g = 0; g < macro.GroupCount(); ++g)
            items += macro.Group(g)->ItemCount();
        const bool whole = loaded && macro.GroupCount() == kGroups && items == kGroups * kItemsPerGroup
            && (macro.delay == 10 || macro.delay == 11);
        return whole ? 0 : 1;
    }
    for (;;) {
        macro.delay = macro.delay == 10 ? 11 : 10;
        macro.Save();
    }
}

int Lighting(const std::string& command, const std::string& path)
{
    LedEffectConfig effects;
    const bool loaded = effects.Load(path);
    if (command == "prepare")
        return effects.SetCurrent(1) ? 0 : 2;
    if (command == "check")
        return loaded && (effects.Current() == 1 || effects.Current() == 2) ? 0 : 1;
    for (;;)
        effects.SetCurrent(effects.Current() == 1 ? 2 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "macro") != 0 && std::strcmp(argv[3], "ledeffect") != 0)) {
        std::fprintf(stderr, "usage: settings_save_loop prepare|save|check DIR macro|ledeffect\n");
        return 2;
    }
    const std::string command = argv[1];
    const std::string path = FileOf(argv[2], argv[3]);
    return std::strcmp(argv[3], "macro") == 0 ? Macro(command, path) : Lighting(command, path);
}
