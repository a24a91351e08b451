#include "ui/macro/MacroGroupFile.h"

#include "settings/MacroGroup.h"
#include "settings/XmlFile.h"
#include "platform/SafeFileReader.h"

#include <QByteArray>
#include <QFile>
#include <pugixml.hpp>

namespace {

// A number with a minus sign: a delay or code that cannot be.
bool IsNegative(const pugi::xml_node& item, const char* name)
{
    const char* text = item.attribute(name).value();
    return text[0] == '-' && text[1] >= '0' && text[1] <= '9';
}

// A whole unsigned decimal number of at most 32 bits, nothing else.
bool ReadNumber(const pugi::xml_node& item, const char* name, std::uint32_t& value)
{
    const pugi::xml_attribute attribute = item.attribute(name);
    if (!attribute)
        return false;
    const char* text = attribute.value();
    if (*text == 0)
        return false;
    std::uint64_t v = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        v = v * 10 + std::uint64_t(*text - '0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    value = std::uint32_t(v);
    return true;
}

} // namespace

bool MacroGroupFile::Write(const MacroGroup& group, const QString& path, QString& error, QString* detail)
{
    pugi::xml_document doc;
    pugi::xml_node groupNode = doc.append_child("macro").append_child("group");
    settings::AppendText(groupNode, "name", group.Name());
    for (const MacroItem& item : group.Items()) {
        pugi::xml_node itemNode = groupNode.append_child("item");
        settings::AppendUnsigned(itemNode, "code", item.code);
        settings::AppendUnsigned(itemNode, "state", item.state);
        settings::AppendUnsigned(itemNode, "delay", item.delay);
        settings::AppendText(itemNode, "name", item.name);
    }
    std::string reason;
    if (settings::SaveXmlFile(doc, QFile::encodeName(path).toStdString(), &reason))
        return true;
    error = QStringLiteral("The macro could not be written to this file.");
    if (detail)
        *detail = QString::fromStdString(reason);
    return false;
}

bool MacroGroupFile::Read(const QString& path, std::vector<MacroGroup>& groups, QString& error)
{
    groups.clear();
    // The shared safe reader: a name swapped for a FIFO after the file dialog looked at it
    // cannot freeze the window, and no more than the limit is read.
    std::string contents;
    switch (platform::ReadFileSafely(QFile::encodeName(path).toStdString(), contents, std::size_t(kMaxFileBytes))) {
    case platform::ReadStatus::Read:
        break;
    case platform::ReadStatus::TooLarge:
        error = QStringLiteral("This file is too large for a macro.");
        return false;
    default:
        error = QStringLiteral("This file cannot be read.");
        return false;
    }
    return Parse(QByteArray(contents.data(), qsizetype(contents.size())), groups, error);
}

bool MacroGroupFile::Parse(const QByteArray& contents, std::vector<MacroGroup>& groups, QString& error)
{
    groups.clear();
    const QString notMacro = QStringLiteral("This file does not hold a macro.");
    if (contents.size() > kMaxFileBytes) {
        error = QStringLiteral("This file is too large for a macro.");
        return false;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(contents.constData(), size_t(contents.size()), pugi::parse_default, pugi::encoding_utf8)) {
        error = notMacro;
        return false;
    }
    // The group file's one element, or the macro element beside the choices of macro.xml.
    const pugi::xml_node root = doc.child("macro");
    if (!root) {
        error = notMacro;
        return false;
    }
    std::vector<MacroGroup> read;
    for (const pugi::xml_node groupNode : root.children()) {
        if (groupNode.type() != pugi::node_element)
            continue;
        if (std::string_view(groupNode.name()) != "group") {
            error = notMacro;
            return false;
        }
        if (read.size() >= size_t(kMaxGroups)) {
            error = QStringLiteral("This macro file has more than 256 groups; import at most 256 at a time.");
            return false;
        }
        MacroGroup group(groupNode.attribute("name").value());
        for (const pugi::xml_node itemNode : groupNode.children()) {
            if (itemNode.type() != pugi::node_element)
                continue;
            MacroItem item;
            if (group.ItemCount() >= kMaxItems) {
                error = QStringLiteral("This macro file has more steps than a macro may have.");
                return false;
            }
            if (std::string_view(itemNode.name()) != "item") {
                error = notMacro;
                return false;
            }
            if (!ReadNumber(itemNode, "code", item.code)) {
                error = QStringLiteral("This macro file has a step without a valid key code.");
                return false;
            }
            if (!ReadNumber(itemNode, "state", item.state) || item.state > 1) {
                error = QStringLiteral("This macro file has a step that is not a key press or release.");
                return false;
            }
            if (!ReadNumber(itemNode, "delay", item.delay)) {
                error = IsNegative(itemNode, "delay")
                            ? QStringLiteral("This macro file has a step with a negative delay.")
                            : QStringLiteral("This macro file has a step whose delay is not a number of milliseconds.");
                return false;
            }
            item.name = itemNode.attribute("name").value();
            group.AppendItem(item);
        }
        read.push_back(std::move(group));
    }
    if (read.empty()) {
        error = notMacro;
        return false;
    }
    groups = std::move(read);
    return true;
}
