// kbctl's device commands: the HID path parser, the list of present collections, the
// program's search, and the keyboard's commands sent as the main window sends them.
#include "kbctl/DeviceSetup.h"
#include "kbctl/TerminalText.h"
#include "kbctl/KbctlCommand.h"

#include "hid/HidBackend.h"
#include "hid/HidDevice.h"
#include "hid/HidDiscovery.h"
#include "hid/HidPath.h"
#include "platform/NamedLock.h"
#include "protocol/KeyboardProtocol.h"
#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/SettingsFolder.h"
#include "settings/SideModelConfig.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kbctl {

namespace {

// Decimal or 0x-prefixed hexadecimal, optionally negative; nothing for anything else.
std::optional<int32_t> ParseNumber(const std::string& text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    int base = 10;
    if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > 0x7FFFFFFF + int64_t(negative))
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// The paths and names printed are ASCII from sysfs or the user; escape what JSON needs.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c < 0x20 ? c : 0xFFFD);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A device's name comes from the device: its control characters (terminal escapes, C1 ones
// included) are shown as \xNN rather than sent to the terminal.
std::string PrintableName(const std::string& name)
{
    if (name.empty())
        return "(no name)";
    return TerminalText(name);
}

int Usage(const char* command, const char* arguments)
{
    std::fprintf(stderr, "usage: kbctl %s %s\n", command, arguments);
    return 2;
}

int ParsePath(const Options& options, const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage("parse-path", "PATH");
    hid::ParsedHidPath parsed;
    if (!hid::ParseHidDevicePath(args[0], parsed))
        return 1;
    if (options.json)
        std::printf("{\"vid\":%d,\"pid\":%d,\"interface\":%d,\"collection\":%d}\n", parsed.vendorId, parsed.productId,
                    parsed.interfaceNumber, parsed.collectionNumber);
    else
        std::printf("vid %d pid %d interface %d collection %d\n", parsed.vendorId, parsed.productId,
                    parsed.interfaceNumber, parsed.collectionNumber);
    return 0;
}

int List(const Options& options, const std::vector<std::string>& args)
{
    if (!args.empty())
        return Usage("list", "");
    DeviceSetup setup(options);
    std::vector<hid::HidCollectionRecord> records;
    if (!setup.Backend().Enumerate(records))
        std::fprintf(stderr, "kbctl: no HID devices (%s/class/hidraw cannot be read)\n", options.sysfsRoot.c_str());

    std::string out = options.json ? "[" : "";
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        hid::ParsedHidPath parsed;
        hid::ParseHidDevicePath(r.path, parsed);
        char line[512];
        if (options.json) {
            std::snprintf(line, sizeof line,
                          "%s{\"path\":%s,\"vendorId\":%u,\"productId\":%u,\"interface\":%d,\"collection\":%d,"
                          "\"usagePage\":%u,\"usage\":%u,\"release\":%u,\"inputReportLength\":%u,"
                          "\"outputReportLength\":%u,\"featureReportLength\":%u}",
                          i ? "," : "", JsonString(r.path).c_str(), r.vendorId, r.productId, parsed.interfaceNumber,
                          parsed.collectionNumber, r.caps.usagePage, r.caps.usage, r.release,
                          r.caps.inputReportByteLength, r.caps.outputReportByteLength, r.caps.featureReportByteLength);
        } else {
            std::snprintf(line, sizeof line,
                          "%s\n    %s: usage %04x:%04x, input %u, output %u, feature %u bytes, release %04x\n",
                          TerminalText(r.path).c_str(), PrintableName(r.name).c_str(), r.caps.usagePage,
                          r.caps.usage, r.caps.inputReportByteLength, r.caps.outputReportByteLength,
                          r.caps.featureReportByteLength, r.release);
        }
        out += line;
    }
    if (options.json)
        out += "]\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int Find(const Options& options, const std::vector<std::string>& args)
{
    const char* usage = "VID PIDS INTERFACE COLLECTION   (PIDS: comma-separated, \"\" for none)";
    if (args.size() != 4)
        return Usage("find", usage);
    const auto vid = ParseNumber(args[0]);
    const auto interfaceNumber = ParseNumber(args[2]);
    const auto collection = ParseNumber(args[3]);
    std::vector<int32_t> pids;
    size_t start = 0;
    while (start < args[1].size()) {
        size_t comma = args[1].find(',', start);
        if (comma == std::string::npos)
            comma = args[1].size();
        const auto pid = ParseNumber(args[1].substr(start, comma - start));
        if (!pid)
            return Usage("find", usage);
        pids.push_back(*pid);
        start = comma + 1;
    }
    if (!vid || !interfaceNumber || !collection)
        return Usage("find", usage);

    DeviceSetup setup(options);
    const hid::HidInterfaceList list = hid::FindHidInterfaces(setup.Backend(), *vid, int32_t(pids.size()), pids.data(),
                                                              *interfaceNumber, *collection);
    std::string out = options.json ? "[" : "";
    for (size_t i = 0; i < list.size(); ++i) {
        if (options.json)
            out += (i ? "," : "") + JsonString(list[i].path);
        else
            out += list[i].path + "\n";
    }
    if (options.json)
        out += "]\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

// The keyboard config.xml in --dir names, opened as the main window opens it at start-up.
class ConfiguredKeyboard {
public:
    explicit ConfiguredKeyboard(const Options& options)
        : setup_(options)
    {
        AppConfig& config = AppConfig::Instance();
        config.folder = kbctl::SettingsFolder(options);
        config.Load();
        platform::NamedLock lock("HidDevice::Open");
        const int32_t pid = config.pid;
        hid::HidInterfaceList list =
            hid::FindHidInterfaces(setup_.Backend(), config.vid, pid != 0 ? 1 : 0, &pid, config.interface, config.subdevice);
        if (!list.empty())
            device_.Open(list.front().path, hid::HidDevice::kReadWriteShared);
        hid::FreeHidInterfaceList(list);
        if (!device_.IsOpen())
            std::printf("Please insert USB device\n");
    }

    bool IsOpen() const { return device_.IsOpen(); }
    hid::HidDevice& Device() { return device_; }

private:
    DeviceSetup setup_;
    hid::HidDevice device_{setup_.SharedBackend()};
};

int Version(const Options& options, const std::vector<std::string>& args)
{
    if (!args.empty())
        return Usage("version", "");
    ConfiguredKeyboard keyboard(options);
    if (!keyboard.IsOpen())
        return 1;
    protocol::KeyboardProtocol protocol(keyboard.Device());
    protocol.QueryFirmwareVersion();
    if (protocol.FirmwareVersion() == -1) {
        std::fprintf(stderr, "kbctl: the keyboard did not answer the version query\n");
        return 1;
    }
    std::printf("%s\n", protocol::FirmwareVersionText(protocol.FirmwareVersion()).c_str());
    return 0;
}

// effect N and side N: the stored entry of N (-1: the stored current one) sent as the
// lighting panel sends it.
int Lighting(const Options& options, const std::vector<std::string>& args, bool side)
{
    const char* name = side ? "side" : "effect";
    const char* usage = side ? "N   (0 to 11, -1 for the stored current mode)" : "N   (0 to 19, -1 for the stored current effect)";
    if (args.size() != 1)
        return Usage(name, usage);
    const auto number = ParseNumber(args[0]);
    if (!number)
        return Usage(name, usage);

    const std::string folder = kbctl::SettingsFolder(options);
    LedEffectConfig& effects = LedEffectConfig::Instance();
    SideModelConfig& sideModes = SideModelConfig::Instance();
    if (side)
        sideModes.Load(settings::FilePath(folder, settings::kSideModelFile));
    else
        effects.Load(settings::FilePath(folder, settings::kLedEffectFile));
    const bool stored = side ? sideModes.Entry(*number) != nullptr : effects.Entry(*number) != nullptr;
    if (!stored) {
        std::fprintf(stderr, "kbctl: %s %d has no stored settings (stored current: %d); nothing sent\n", name, *number,
                     side ? sideModes.Current() : effects.Current());
        return 1;
    }

    ConfiguredKeyboard keyboard(options);
    if (!keyboard.IsOpen())
        return 1;
    protocol::KeyboardProtocol protocol(keyboard.Device());
    const bool sent = side ? protocol.SendSideLightCommand(*number, sideModes.Entry(*number))
                           : protocol.SendEffectCommand(*number, effects.Entry(*number));
    if (!sent) {
        std::fprintf(stderr, "kbctl: the keyboard did not take the report\n");
        return 1;
    }
    return 0;
}

int Effect(const Options& options, const std::vector<std::string>& args)
{
    return Lighting(options, args, false);
}

int Side(const Options& options, const std::vector<std::string>& args)
{
    return Lighting(options, args, true);
}

int FactoryReset(const Options& options, const std::vector<std::string>& args)
{
    if (!args.empty())
        return Usage("factory-reset", "");
    ConfiguredKeyboard keyboard(options);
    if (!keyboard.IsOpen())
        return 1;
    protocol::KeyboardProtocol protocol(keyboard.Device());
    if (!protocol.SendFactoryReset()) {
        std::fprintf(stderr, "kbctl: the keyboard did not take the reset report\n");
        return 1;
    }
    return 0;
}

const Registration parsePath({"parse-path", "PATH [--json]",
                              "parse a HID device path into vendor id, product id, interface and collection", ParsePath});
const Registration list({"list", "[--json] [--sysfs ROOT] [--simulate]", "list every present HID top-level collection", List});
const Registration find({"find", "VID PIDS INTERFACE COLLECTION [--json]",
                         "search HID collections as the program does (PIDS comma-separated, \"\" for none)", Find});
const Registration version({"version", "[--dir DIR] [--simulate]",
                            "read the firmware version of the keyboard config.xml names", Version});
const Registration effect({"effect", "N [--dir DIR] [--simulate]",
                           "send lighting effect N (-1: the stored current one) with its stored settings", Effect});
const Registration side({"side", "N [--dir DIR] [--simulate]",
                         "send side-light mode N (-1: the stored current one) with its stored settings", Side});
const Registration factoryReset({"factory-reset", "[--dir DIR] [--simulate]",
                                 "send the keyboard's factory reset (the settings files are not touched)", FactoryReset});

} // namespace

} // namespace kbctl
