#include "settings/MacroGroupFile.h"

#include "platform/SafeFileReader.h"
#include "settings/MacroGroup.h"
#include "settings/MacroItemXml.h"
#include "settings/XmlFile.h"

#include <pugixml.hpp>

using Refusal = MacroGroupFile::Refusal;

bool MacroGroupFile::Write(const MacroGroup& group, const std::string& path, std::string* reason)
{
    pugi::xml_document doc;
    pugi::xml_node groupNode = doc.append_child("macro").append_child("group");
    settings::AppendText(groupNode, "name", group.Name());
    for (const MacroItem& item : group.Items())
        settings::AppendMacroItem(groupNode, item, settings::CodeBase::Decimal);
    return settings::SaveXmlFile(doc, path, reason);
}

Refusal MacroGroupFile::Read(const std::string& path, std::vector<MacroGroup>& groups)
{
    groups.clear();
    // The shared safe reader: a name swapped for a FIFO after the file dialog looked at it
    // cannot freeze the window, and no more than the limit is read.
    std::string contents;
    switch (platform::ReadFileSafely(path, contents, kMaxFileBytes)) {
    case platform::ReadStatus::Read:
        return Parse(contents, groups);
    case platform::ReadStatus::TooLarge:
        return Refusal::TooLarge;
    default:
        return Refusal::Unreadable;
    }
}

Refusal MacroGroupFile::Parse(std::string_view contents, std::vector<MacroGroup>& groups)
{
    groups.clear();
    if (contents.size() > kMaxFileBytes)
        return Refusal::TooLarge;
    pugi::xml_document doc;
    if (!doc.load_buffer(contents.data(), contents.size(), pugi::parse_default, pugi::encoding_utf8))
        return Refusal::NotMacro;
    // The group file's one element, or the macro element beside the choices of macro.xml.
    const pugi::xml_node root = doc.child("macro");
    if (!root)
        return Refusal::NotMacro;
    std::vector<MacroGroup> read;
    for (const pugi::xml_node groupNode : root.children()) {
        if (groupNode.type() != pugi::node_element)
            continue;
        if (std::string_view(groupNode.name()) != "group")
            return Refusal::NotMacro;
        if (read.size() >= std::size_t(kMaxGroups))
            return Refusal::TooManyGroups;
        MacroGroup group(groupNode.attribute("name").value());
        for (const pugi::xml_node itemNode : groupNode.children()) {
            if (itemNode.type() != pugi::node_element)
                continue;
            if (group.ItemCount() >= kMaxItems)
                return Refusal::TooManySteps;
            if (std::string_view(itemNode.name()) != "item")
                return Refusal::NotMacro;
            MacroItem item;
            switch (settings::ReadMacroItemStrictly(itemNode, item)) {
            case settings::MacroItemFault::None:
                break;
            case settings::MacroItemFault::Code:
                return Refusal::BadCode;
            case settings::MacroItemFault::State:
                return Refusal::BadState;
            case settings::MacroItemFault::NegativeDelay:
                return Refusal::NegativeDelay;
            case settings::MacroItemFault::Delay:
                return Refusal::BadDelay;
            }
            group.AppendItem(item);
        }
        read.push_back(std::move(group));
    }
    if (read.empty())
        return Refusal::NotMacro;
    groups = std::move(read);
    return Refusal::None;
}
