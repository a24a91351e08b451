// Helper of kill-during-saves.sh: saves one settings file over and over (until killed), or
// checks that the file is whole.
//   settings_save_loop prepare DIR KIND   writes the starting file
//   settings_save_loop save DIR KIND      saves it forever, flipping one value each time;
//                                         creates DIR/saving once the file is loaded
//   settings_save_loop check DIR KIND     exit 0: whole (one of the two saved states),
//                                         1: corrupt or lost
// KIND: macro (about 4 MB), macro-small, record (about 1 MB), record-small, ledeffect,
// sidemodel; the file is DIR/NAME.xml with NAME the part before the dash.
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Tells the script that the saves begin (the loading before them takes a while for large files).
void Saving(const std::string& path)
{
    const std::string marker = path.substr(0, path.rfind('/')) + "/saving";
    if (std::FILE* f = std::fopen(marker.c_str(), "w"))
        std::fclose(f);
}

struct Size {
    int lists;
    int itemsPerList;
};

int Macro(const std::string& command, const std::string& path, Size size)
{
    MacroConfig macro;
    const bool loaded = macro.Load(path);
    if (command == "prepare") {
        macro.Reset();
        for (int g = 0; g < size.lists; ++g) {
            macro.AddGroup();
            MacroGroup* group = macro.Group(g);
            for (int i = 0; i < size.itemsPerList; ++i)
                group->AppendItem(0x70004 + i % 26, i % 2, 10 + i % 90, "Key " + std::to_string(i % 26));
        }
        return macro.Save() ? 0 : 2;
    }
    if (command == "check") {
        int items = 0;
        for (int g = 0; g < macro.GroupCount(); ++g)
            items += macro.Group(g)->ItemCount();
        const bool whole = loaded && macro.GroupCount() == size.lists && items == size.lists * size.itemsPerList
            && (macro.delay == 10 || macro.delay == 11);
        return whole ? 0 : 1;
    }
    Saving(path);
    for (;;) {
        macro.delay = macro.delay == 10 ? 11 : 10;
        macro.Save();
    }
}

int Record(const std::string& command, const std::string& path, Size size)
{
    RecordConfig records;
    const bool loaded = records.Load(path);
    if (command == "prepare") {
        records.Clear();
        for (int r = 0; r < size.lists; ++r) {
            KeyRecord record{0x70004 + r, 0, 3, 1, "Key " + std::to_string(r), "Group " + std::to_string(r), {}};
            for (int i = 0; i < size.itemsPerList; ++i)
                record.items.push_back(MacroItem{std::uint32_t(0x70004 + i % 26), std::uint32_t(i % 2),
                                                 std::uint32_t(10 + i % 90), "Key " + std::to_string(i % 26)});
            records.Upsert(record);
        }
        return records.Save() ? 0 : 2;
    }
    if (command == "check") {
        size_t items = 0;
        for (const KeyRecord& r : records.Records())
            items += r.items.size();
        const bool whole = loaded && int(records.Records().size()) == size.lists
            && items == size_t(size.lists) * size_t(size.itemsPerList)
            && (records.Records()[0].repeat == 1 || records.Records()[0].repeat == 2);
        return whole ? 0 : 1;
    }
    KeyRecord first = records.Records().at(0);
    Saving(path);
    for (;;) {
        first.repeat = first.repeat == 1 ? 2 : 1;
        records.Upsert(first);
        records.Save();
    }
}

template <class Config>
int Lighting(const std::string& command, const std::string& path)
{
    Config config;
    const bool loaded = config.Load(path);
    if (command == "prepare")
        return config.SetCurrent(1) ? 0 : 2;
    if (command == "check")
        return loaded && (config.Current() == 1 || config.Current() == 2) ? 0 : 1;
    Saving(path);
    for (;;)
        config.SetCurrent(config.Current() == 1 ? 2 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc == 4 ? argv[3] : "";
    const std::string command = argc == 4 ? argv[1] : "";
    if (command != "prepare" && command != "save" && command != "check") {
        std::fprintf(stderr, "usage: settings_save_loop prepare|save|check DIR "
                             "macro|macro-small|record|record-small|ledeffect|sidemodel\n");
        return 2;
    }
    const std::string path = std::string(argv[2]) + "/" + kind.substr(0, kind.find('-')) + ".xml";
    if (kind == "macro")
        return Macro(command, path, {40, 1250});
    if (kind == "macro-small")
        return Macro(command, path, {2, 10});
    if (kind == "record")
        return Record(command, path, {100, 120});
    if (kind == "record-small")
        return Record(command, path, {3, 4});
    if (kind == "ledeffect")
        return Lighting<LedEffectConfig>(command, path);
    if (kind == "sidemodel")
        return Lighting<SideModelConfig>(command, path);
    std::fprintf(stderr, "settings_save_loop: unknown kind %s\n", kind.c_str());
    return 2;
}
