#include "settings/AppConfig.h"

#include "platform/AppFolder.h"
#include "settings/NumberText.h"
#include "settings/SettingsFolder.h"
#include "settings/XmlFile.h"

#include <cstring>

using settings::AttributeSigned;
using settings::AttributeText;
using settings::AttributeUnsigned;

namespace {

// Splits TEXT at SEPARATOR, dropping empty pieces.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

AppConfig& AppConfig::Instance()
{
    static AppConfig* instance = new AppConfig();
    return *instance;
}

AppConfig::AppConfig()
    : folder(platform::ApplicationFolder())
{
}

void AppConfig::Load()
{
    LoadFile(FilePath());
}

std::string AppConfig::FilePath() const
{
    return settings::FilePath(folder, settings::kConfigFile);
}

std::vector<CombKey::Pair> AppConfig::ParseCombination(const std::string& text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            compact.push_back(c);
    }
    std::vector<CombKey::Pair> pairs;
    for (const std::string& piece : SplitNonEmpty(compact, ',')) {
        const std::vector<std::string> parts = SplitNonEmpty(piece, ':');
        // A piece of colons only carries no number and gives no pair.
        if (parts.empty())
            continue;
        CombKey::Pair pair;
        pair.code = settings::ParseSigned32(parts[0], 10);
        if (parts.size() > 1)
            pair.delay = settings::ParseSigned32(parts[1], 10);
        pairs.push_back(pair);
    }
    return pairs;
}

bool AppConfig::LoadFile(const std::string& path)
{
    if (!settings::LoadXmlFile(document_, path, pugi::encoding_auto))
        return false;

    chinese = std::strcmp(document_.child("local").attribute("language").value(), "cn") == 0 ? 1 : 0;

    const pugi::xml_node usb = document_.child("usb");
    wrapper.clear();
    if (!usb) {
        for (const pugi::xml_node top : document_.children()) {
            if (top.type() == pugi::node_element && top.child("usb")) {
                wrapper = top.name();
                break;
            }
        }
    }
    vid = AttributeSigned(usb, "vid", 16);
    pid = AttributeSigned(usb, "pid", 16);
    interface = AttributeSigned(usb, "interface", 16);
    subdevice = AttributeSigned(usb, "subdevice", 16);
    // A USB id has 16 bits. A wider one names no keyboard that can exist, and cut to 16 bits
    // (as the daemons' arguments are) it would name another one: such a file names none.
    if (vid > 0xFFFF || pid > 0xFFFF) {
        vid = 0;
        pid = 0;
    }
    autostartDefault = AttributeSigned(document_.child("autostart"), "default", 10) == 1 ? 1 : 0;

    for (const pugi::xml_node child : document_.child("funkey").children()) {
        if (child.type() != pugi::node_element)
            continue;
        FunKey key;
        key.name = AttributeText(child, "name");
        if (key.name.empty())
            continue;
        key.path = AttributeText(child, "path");
        key.argm = AttributeText(child, "argm");
        key.code = AttributeUnsigned(child, "code", 16);
        funkeys.push_back(std::move(key));
    }

    for (const pugi::xml_node child : document_.child("combkey").children()) {
        if (child.type() != pugi::node_element)
            continue;
        CombKey key;
        key.name = AttributeText(child, "name");
        const pugi::xml_attribute code = child.attribute("code");
        if (code)
            key.codes = ParseCombination(code.value());
        combkeys.push_back(std::move(key));
    }
    return true;
}
