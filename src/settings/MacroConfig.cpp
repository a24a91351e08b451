#include "settings/MacroConfig.h"

#include "settings/MacroItemXml.h"
#include "settings/SaveFailures.h"
#include "settings/XmlFile.h"

#include <pugixml.hpp>

using settings::AttributeText;
using settings::AttributeUnsigned;

namespace {

// The saved choices in the order the config element carries them.
struct ConfigField {
    const char* attribute;
    std::uint32_t MacroConfig::*unsignedField;
    std::int32_t MacroConfig::*signedField;
};

constexpr ConfigField kConfigFields[] = {
    {"type", &MacroConfig::type, nullptr},
    {"repeat", &MacroConfig::repeat, nullptr},
    {"mode", &MacroConfig::mode, nullptr},
    {"delay", &MacroConfig::delay, nullptr},
    {"media", &MacroConfig::media, nullptr},
    {"function", &MacroConfig::function, nullptr},
    {"group", nullptr, &MacroConfig::group},
    {"skcode", &MacroConfig::skcode, nullptr},
    {"play", nullptr, &MacroConfig::play},
};

} // namespace

MacroConfig& MacroConfig::Instance()
{
    static MacroConfig* instance = new MacroConfig();
    return *instance;
}

void MacroConfig::Reset()
{
    type = 0;
    repeat = 1;
    delay = 10;
    mode = 0;
    media = 0;
    function = 0;
    skcode = 0;
    group = 0;
    playValue = 0;
    play = 0;
    recording = 0;
    groups_.clear();
}

bool MacroConfig::Load(const char* path)
{
    if (path == nullptr)
        return false;
    path_ = path;

    pugi::xml_document doc;
    std::string reason;
    if (!settings::LoadXmlFile(doc, path_, pugi::encoding_utf8, &lastLoad_.read, &reason)) {
        guard_.LoadFailed(path_, lastLoad_.read, reason, lastLoad_);
        return false;
    }
    guard_.Loaded();
    lastLoad_ = settings::FileLoadReport{settings::ReadStatus::Read, true};

    groups_.clear();
    for (const pugi::xml_node groupNode : doc.child("macro").children()) {
        if (groupNode.type() != pugi::node_element)
            continue;
        MacroGroup loaded;
        for (const pugi::xml_node item : groupNode.children()) {
            if (item.type() != pugi::node_element)
                continue;
            loaded.AppendItem(settings::ReadMacroItem(item, settings::CodeBase::Decimal));
        }
        loaded.SetName(AttributeText(groupNode, "name"));
        groups_.push_back(std::move(loaded));
    }

    // Written signed, read unsigned: a saved -1 comes back as the same 32 bits.
    if (const pugi::xml_node config = doc.child("config")) {
        for (const ConfigField& f : kConfigFields) {
            const std::uint32_t value = AttributeUnsigned(config, f.attribute, 10);
            if (f.unsignedField)
                this->*f.unsignedField = value;
            else
                this->*f.signedField = static_cast<std::int32_t>(value);
        }
    }
    return true;
}

MacroConfig::State MacroConfig::Snapshot() const
{
    return State{type, repeat, delay, mode, media, function, skcode, group, playValue, play, groups_};
}

void MacroConfig::Restore(State state)
{
    type = state.type;
    repeat = state.repeat;
    delay = state.delay;
    mode = state.mode;
    media = state.media;
    function = state.function;
    skcode = state.skcode;
    group = state.group;
    playValue = state.playValue;
    play = state.play;
    groups_ = std::move(state.groups);
}

bool MacroConfig::Save() const
{
    if (holds_ > 0)
        return true;
    if (!guard_.Blocked().empty()) {
        settings::SaveFailures::Record(path_, guard_.Blocked());
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_node config = doc.append_child("config");
    for (const ConfigField& f : kConfigFields) {
        const std::int32_t value = f.unsignedField ? static_cast<std::int32_t>(this->*f.unsignedField)
                                                   : this->*f.signedField;
        settings::AppendSigned(config, f.attribute, value);
    }
    pugi::xml_node macro = doc.append_child("macro");
    for (const MacroGroup& g : groups_) {
        pugi::xml_node groupNode = macro.append_child("group");
        settings::AppendText(groupNode, "name", g.Name());
        for (const MacroItem& item : g.Items())
            settings::AppendMacroItem(groupNode, item, settings::CodeBase::Decimal);
    }
    return settings::SaveXmlFile(doc, path_, nullptr, guard_.NewFileMode());
}

MacroGroup* MacroConfig::Group(int index)
{
    if (index < 0)
        index = group;
    if (static_cast<unsigned>(index) >= groups_.size())
        return nullptr;
    return &groups_[static_cast<unsigned>(index)];
}

const MacroGroup* MacroConfig::Group(int index) const
{
    return const_cast<MacroConfig*>(this)->Group(index);
}

bool MacroConfig::AddGroup()
{
    for (int n = GroupCount();; ++n) {
        const std::string name = "Group " + std::to_string(n);
        bool taken = false;
        for (const MacroGroup& g : groups_)
            taken = taken || g.Name() == name;
        if (!taken) {
            groups_.emplace_back(name);
            return Save();
        }
    }
}

bool MacroConfig::DeleteGroup(int index)
{
    if (static_cast<unsigned>(index) >= groups_.size())
        return false;
    groups_.erase(groups_.begin() + index);
    Save();
    return true;
}

bool MacroConfig::RenameGroup(int index, const std::string& name)
{
    if (static_cast<unsigned>(index) >= groups_.size())
        return false;
    MacroGroup& g = groups_[static_cast<unsigned>(index)];
    if (g.Name() == name)
        return false;
    g.SetName(name);
    Save();
    return true;
}
