#include "settings/RecordConfig.h"

#include "settings/MacroItemXml.h"
#include "settings/SaveFailures.h"
#include "settings/XmlFile.h"

#include <pugixml.hpp>

using settings::AttributeSigned;
using settings::AttributeText;
using settings::AttributeUnsigned;

RecordConfig& RecordConfig::Instance()
{
    static RecordConfig* instance = new RecordConfig();
    return *instance;
}

bool RecordConfig::Load(const char* path)
{
    if (path == nullptr)
        return false;
    path_ = path;

    pugi::xml_document doc;
    std::string reason;
    const pugi::xml_parse_result result = settings::LoadXmlFile(doc, path_, pugi::encoding_utf8, &lastLoad_.read, &reason);
    // An empty list is saved as a file without elements, which must read back as an empty
    // list; the parser reports such a file as having no document element.
    if (!result && result.status != pugi::status_no_document_element) {
        guard_.LoadFailed(path_, lastLoad_.read, reason, lastLoad_);
        return false;
    }
    guard_.Loaded();
    lastLoad_ = settings::FileLoadReport{settings::ReadStatus::Read, true};

    std::vector<KeyRecord> loaded;
    for (const pugi::xml_node node : doc.children()) {
        if (node.type() != pugi::node_element)
            continue;
        KeyRecord record;
        for (const pugi::xml_node item : node.children()) {
            if (item.type() != pugi::node_element)
                continue;
            record.items.push_back(settings::ReadMacroItem(item, settings::CodeBase::Hex));
        }
        // Saved as 32-bit hex, so read as unsigned: a code of 0x80000000 and above (a vendor
        // page) comes back exactly instead of clamped to 0x7fffffff.
        record.code = static_cast<std::int32_t>(AttributeUnsigned(node, "code", 16));
        record.type = static_cast<std::int32_t>(AttributeUnsigned(node, "type", 10));
        record.play = AttributeSigned(node, "play", 10);
        record.repeat = static_cast<std::int32_t>(AttributeUnsigned(node, "repeat", 10));
        record.name = AttributeText(node, "name");
        record.group = AttributeText(node, "group");
        loaded.push_back(std::move(record));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    records_ = std::move(loaded);
    return true;
}

bool RecordConfig::Save() const
{
    if (!guard_.Blocked().empty()) {
        settings::SaveFailures::Record(path_, guard_.Blocked());
        return false;
    }
    pugi::xml_document doc;
    for (const KeyRecord& record : records_) {
        pugi::xml_node node = doc.append_child("record");
        settings::AppendHex(node, "code", static_cast<std::uint32_t>(record.code));
        settings::AppendSigned(node, "play", record.play);
        settings::AppendSigned(node, "type", record.type);
        settings::AppendSigned(node, "repeat", record.repeat);
        settings::AppendText(node, "name", record.name);
        settings::AppendText(node, "group", record.group);
        for (const MacroItem& item : record.items)
            settings::AppendMacroItem(node, item, settings::CodeBase::Hex);
    }
    return settings::SaveXmlFile(doc, path_, nullptr, guard_.NewFileMode());
}

bool RecordConfig::Clear()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.clear();
    }
    return Save();
}

void RecordConfig::Upsert(const KeyRecord& record)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (KeyRecord& existing : records_) {
            if (existing.code == record.code) {
                existing = record;
                return;
            }
        }
        records_.push_back(record);
    }
    Save();
}

std::vector<KeyRecord> RecordConfig::RecordsWithCode(std::int32_t code) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<KeyRecord> matches;
    for (const KeyRecord& r : records_) {
        if (r.code == code)
            matches.push_back(r);
    }
    return matches;
}

bool RecordConfig::Remove(std::int32_t code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if (it->code == code) {
            records_.erase(it);
            return true;
        }
    }
    return false;
}
