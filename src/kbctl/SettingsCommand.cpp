// kbctl settings DIR [--json]: loads the settings files of a folder exactly as the program
// does at start-up and prints what was loaded.
#include "kbctl/KbctlCommand.h"
#include "kbctl/TerminalText.h"

#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SaveFailures.h"
#include "settings/SettingsFolder.h"
#include "settings/SideModelConfig.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// Appends TEXT as a JSON string. Bytes that are not valid UTF-8 (the files are user data)
// become U+FFFD so the output always stays valid JSON.
void AppendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            unsigned codePoint = 0;
            const size_t length = kbctl::Utf8Sequence(text, i, codePoint);
            if (length != 0) {
                out.append(text, i, length);
                i += length;
            } else {
                out += "\xEF\xBF\xBD";
                ++i;
            }
        }
    }
    out += '"';
}

std::string Json(const std::string& text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

template <typename T>
std::string Num(T value)
{
    return std::to_string(value);
}

std::string ItemsJson(const std::vector<MacroItem>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        const MacroItem& item = items[i];
        out += (i ? "," : "");
        out += "{\"code\":" + Num(item.code) + ",\"state\":" + Num(item.state) + ",\"delay\":" + Num(item.delay)
            + ",\"name\":" + Json(item.name) + "}";
    }
    return out + "]";
}

std::string ConfigJson(const AppConfig& c)
{
    std::string out = "{\"chinese\":" + Num(c.chinese) + ",\"vid\":" + Num(c.vid) + ",\"pid\":" + Num(c.pid)
        + ",\"interface\":" + Num(c.interface) + ",\"subdevice\":" + Num(c.subdevice) + ",\"funkeys\":[";
    for (size_t i = 0; i < c.funkeys.size(); ++i) {
        const FunKey& k = c.funkeys[i];
        out += (i ? "," : "");
        out += "{\"name\":" + Json(k.name) + ",\"code\":" + Num(k.code) + ",\"path\":" + Json(k.path)
            + ",\"argm\":" + Json(k.argm) + "}";
    }
    out += "],\"combkeys\":[";
    for (size_t i = 0; i < c.combkeys.size(); ++i) {
        const CombKey& k = c.combkeys[i];
        out += (i ? "," : "");
        out += "{\"name\":" + Json(k.name) + ",\"codes\":[";
        for (size_t j = 0; j < k.codes.size(); ++j)
            out += (j ? "," : "") + ("[" + Num(k.codes[j].code) + "," + Num(k.codes[j].delay) + "]");
        out += "]}";
    }
    return out + "]}";
}

std::string MacroJson(const MacroConfig& c)
{
    std::string out = "{\"type\":" + Num(c.type) + ",\"repeat\":" + Num(c.repeat) + ",\"delay\":" + Num(c.delay)
        + ",\"mode\":" + Num(c.mode) + ",\"media\":" + Num(c.media) + ",\"function\":" + Num(c.function)
        + ",\"skcode\":" + Num(c.skcode) + ",\"group\":" + Num(c.group) + ",\"play\":" + Num(c.play)
        + ",\"groups\":[";
    for (int i = 0; i < c.GroupCount(); ++i) {
        const MacroGroup& g = *c.Group(i);
        out += (i ? "," : "");
        out += "{\"name\":" + Json(g.Name()) + ",\"items\":" + ItemsJson(g.Items()) + "}";
    }
    return out + "]}";
}

std::string RecordJson(const RecordConfig& c)
{
    std::string out = "[";
    const auto& records = c.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const KeyRecord& r = records[i];
        out += (i ? "," : "");
        out += "{\"code\":" + Num(r.code) + ",\"type\":" + Num(r.type) + ",\"play\":" + Num(r.play)
            + ",\"repeat\":" + Num(r.repeat) + ",\"name\":" + Json(r.name) + ",\"group\":" + Json(r.group)
            + ",\"items\":" + ItemsJson(r.items) + "}";
    }
    return out + "]";
}

std::string LedEffectJson(const LedEffectConfig& c)
{
    std::string out = "{\"current\":" + Num(c.Current()) + ",\"entries\":[";
    for (int i = 0; i < LedEffectConfig::kEntryCount; ++i) {
        const LedEffectEntry& e = *c.Entry(i);
        out += (i ? "," : "");
        out += "[" + Num(int{e.brightness}) + "," + Num(int{e.speed}) + "," + Num(int{e.direction}) + ","
            + Num(int{e.selection}) + "]";
    }
    return out + "]}";
}

std::string SideModelJson(const SideModelConfig& c)
{
    std::string out = "{\"current\":" + Num(c.Current()) + ",\"entries\":[";
    for (int i = 0; i < SideModelConfig::kEntryCount; ++i)
        out += (i ? "," : "") + Num(c.Entry(i)->Brightness());
    return out + "]}";
}

const char* ReadState(bool read)
{
    return read ? "read" : "missing or unreadable, defaults kept";
}

// What became of macro.xml or record.xml: read, missing, kept aside, or not read and left alone.
std::string UserFileState(const settings::FileLoadReport& load)
{
    if (load.parsed)
        return "read";
    switch (load.read) {
    case settings::ReadStatus::Missing:
        return "missing, starts empty";
    case settings::ReadStatus::Read:
    case settings::ReadStatus::TooLarge:
        if (!load.keptAs.empty())
            return std::string(load.read == settings::ReadStatus::Read ? "broken" : "too large") + ", kept as "
                + load.keptAs + ", starts empty";
        return std::string(settings::DescribeReadStatus(load.read)) + ", cannot be kept aside, left as it is";
    default:
        return std::string(settings::DescribeReadStatus(load.read)) + ", left as it is";
    }
}

// What became of a lighting file: read, replaced by the defaults, or left alone.
std::string LightingState(const settings::FileLoadReport& load)
{
    if (load.parsed)
        return "read";
    std::string state;
    switch (load.read) {
    case settings::ReadStatus::Missing:
        state = "missing";
        break;
    case settings::ReadStatus::Read:
        state = "broken";
        break;
    default:
        state = settings::DescribeReadStatus(load.read);
        break;
    }
    if (!load.keptAs.empty())
        state += ", kept as " + load.keptAs;
    if (load.defaultsWritten)
        return state + ", defaults written";
    if (!load.saveError.empty())
        return state + ", defaults NOT written: " + load.saveError;
    return state + ", left as it is, defaults in memory only";
}

std::string Show(const std::string& name)
{
    return kbctl::TerminalText(name);
}

void PrintItems(const std::vector<MacroItem>& items, const char* indent)
{
    for (const MacroItem& item : items)
        std::printf("%s0x%08x %-4s %6u ms  %s\n", indent, item.code, item.state ? "down" : "up", item.delay,
                    Show(item.name).c_str());
}

void PrintText(const std::string& dir, bool configRead)
{
    const AppConfig& config = AppConfig::Instance();
    const MacroConfig& macro = MacroConfig::Instance();
    const RecordConfig& record = RecordConfig::Instance();
    const LedEffectConfig& effects = LedEffectConfig::Instance();
    const SideModelConfig& side = SideModelConfig::Instance();

    std::printf("settings folder %s\n\n", Show(dir).c_str());
    std::printf("config.xml (%s)\n", ReadState(configRead));
    std::printf("  language   %s\n", config.chinese ? "Chinese" : "English");
    std::printf("  keyboard   vid 0x%04x  pid 0x%04x  interface %d  subdevice %d\n", config.vid, config.pid,
                config.interface, config.subdevice);
    std::printf("  media keys (%zu)\n", config.funkeys.size());
    for (size_t i = 0; i < config.funkeys.size(); ++i)
        std::printf("    %2zu  0x%08x  %s\n", i, config.funkeys[i].code, Show(config.funkeys[i].name).c_str());
    std::printf("  key combinations (%zu)\n", config.combkeys.size());
    for (size_t i = 0; i < config.combkeys.size(); ++i) {
        std::string codes;
        for (const auto& p : config.combkeys[i].codes) {
            char pair[48];
            std::snprintf(pair, sizeof(pair), "%s0x%08x:%d", codes.empty() ? "" : " ",
                          static_cast<unsigned>(p.code), p.delay);
            codes += pair;
        }
        std::printf("    %2zu  %-16s %s\n", i, Show(config.combkeys[i].name).c_str(), codes.c_str());
    }

    std::printf("\nmacro.xml (%s)\n", Show(UserFileState(macro.LastLoad())).c_str());
    std::printf("  type %u  repeat %u  delay %u  mode %u  media %u  function %u  skcode 0x%08x  group %d  play %d\n",
                macro.type, macro.repeat, macro.delay, macro.mode, macro.media, macro.function, macro.skcode,
                macro.group, macro.play);
    std::printf("  groups (%d)\n", macro.GroupCount());
    for (int i = 0; i < macro.GroupCount(); ++i) {
        const MacroGroup& g = *macro.Group(i);
        std::printf("    %2d  %s (%d steps)\n", i, Show(g.Name()).c_str(), g.ItemCount());
        PrintItems(g.Items(), "          ");
    }

    std::printf("\nrecord.xml (%s)\n", Show(UserFileState(record.LastLoad())).c_str());
    std::printf("  assigned keys (%zu)\n", record.Records().size());
    for (const KeyRecord& r : record.Records()) {
        std::printf("    0x%08x %-10s -> %s  (type %d, play %d, repeat %d, %zu steps)\n",
                    static_cast<unsigned>(r.code), Show(r.name).c_str(), Show(r.group).c_str(), r.type, r.play, r.repeat,
                    r.items.size());
        PrintItems(r.items, "          ");
    }

    std::printf("\nledeffect.xml (%s)\n", LightingState(effects.LastLoad()).c_str());
    if (effects.Current() == LedEffectConfig::kNoCurrent)
        std::printf("  current effect  none\n");
    else
        std::printf("  current effect  %d\n", effects.Current());
    for (int i = 0; i < LedEffectConfig::kEntryCount; ++i) {
        const LedEffectEntry& e = *effects.Entry(i);
        std::printf("    %2d  brightness %2d  speed %d  direction %d  selection %d\n", i, e.brightness, e.speed,
                    e.direction, e.selection);
    }

    std::printf("\nsidemodel.xml (%s)\n", LightingState(side.LastLoad()).c_str());
    std::printf("  current mode  %d\n", side.Current());
    for (int i = 0; i < SideModelConfig::kEntryCount; ++i)
        std::printf("    %2d  brightness %d\n", i, side.Entry(i)->Brightness());
}

int RunSettings(const kbctl::Options& options, const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "kbctl settings: missing DIR (the folder of the settings files)\n");
        return 2;
    }
    if (args.size() > 1) {
        std::fprintf(stderr, "kbctl settings: unexpected argument %s\n", args[1].c_str());
        return 2;
    }
    const std::string& dir = args[0];
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "kbctl settings: %s is not a folder\n", dir.c_str());
        return 2;
    }

    // The program's own loaders, in its start-up order.
    AppConfig& config = AppConfig::Instance();
    config.folder = dir;
    const bool configRead = config.LoadFile(config.FilePath());
    settings::LoadUserSettings(dir);

    // Defaults that could not be written, or a lighting file left alone because it is no
    // regular file, are a failure: the folder does not hold what was printed. The reasons
    // are already on stderr.
    const auto usable = [](const settings::FileLoadReport& load) { return load.parsed || load.defaultsWritten; };
    const bool complete = settings::SaveFailures::Count() == 0 && usable(LedEffectConfig::Instance().LastLoad())
        && usable(SideModelConfig::Instance().LastLoad());
    const int status = complete ? 0 : 1;
    if (!options.json) {
        PrintText(dir, configRead);
        return status;
    }
    const std::string json = "{\"config\":" + ConfigJson(AppConfig::Instance())
        + ",\"macro\":" + MacroJson(MacroConfig::Instance()) + ",\"record\":" + RecordJson(RecordConfig::Instance())
        + ",\"ledeffect\":" + LedEffectJson(LedEffectConfig::Instance())
        + ",\"sidemodel\":" + SideModelJson(SideModelConfig::Instance()) + "}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    return status;
}

const kbctl::Registration registration({"settings", "DIR [--json]",
                                        "load the settings files of DIR as the program does at start-up and print them",
                                        RunSettings});

} // namespace
