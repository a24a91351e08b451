#include "settings/XmlFile.h"

#include "settings/AtomicFileWriter.h"
#include "settings/NumberText.h"
#include "settings/SaveFailures.h"

#include "platform/XmlDepth.h"

namespace settings {

namespace {

class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

} // namespace

pugi::xml_parse_result LoadXmlFile(pugi::xml_document& doc, const std::string& path,
                                   pugi::xml_encoding encoding, ReadStatus* status, std::string* reason)
{
    std::string contents;
    const ReadStatus read = ReadSettingsFile(path, contents, kMaxSettingsFileSize, reason);
    if (status)
        *status = read;
    if (read != ReadStatus::Read) {
        doc.reset();
        pugi::xml_parse_result failed;
        failed.status = read == ReadStatus::Missing ? pugi::status_file_not_found : pugi::status_io_error;
        return failed;
    }
    pugi::xml_parse_result result = doc.load_buffer(contents.data(), contents.size(), pugi::parse_default, encoding);
    // Nested deeper than any settings file: not one of ours, and it is treated as broken.
    if (result && !platform::XmlDepthWithin(doc)) {
        doc.reset();
        result.status = pugi::status_bad_pcdata;
        result.offset = 0;
        if (reason)
            *reason = "it is nested deeper than " + std::to_string(platform::kMaxXmlDepth) + " levels";
    } else if (!result && reason) {
        *reason = std::string("it is not well-formed XML (") + result.description() + " at byte "
            + std::to_string(result.offset) + ")";
    }
    return result;
}

bool SaveXmlFile(const pugi::xml_document& doc, const std::string& path, std::string* reason, int newFileMode)
{
    StringWriter writer;
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    std::string why;
    if (writer.text.size() > kMaxSettingsFileSize)
        why = "it would be larger than " + std::to_string(kMaxSettingsFileSize / (1024 * 1024))
            + " MiB, which the program cannot read back; the change is kept until the program ends";
    else if (AtomicFileWriter().Write(path, writer.text, &why, newFileMode))
        return true;
    // An empty path names no file (settings not loaded from anywhere): nothing on disk is
    // lost, so there is nothing to report.
    if (!path.empty())
        SaveFailures::Record(path, why);
    if (reason)
        *reason = why;
    return false;
}

std::string AttributeText(const pugi::xml_node& node, const char* name)
{
    return node.attribute(name).value();
}

std::uint32_t AttributeUnsigned(const pugi::xml_node& node, const char* name, int base,
                                std::uint32_t missing)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? ParseUnsigned32(a.value(), base) : missing;
}

std::int32_t AttributeSigned(const pugi::xml_node& node, const char* name, int base,
                             std::int32_t missing)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? ParseSigned32(a.value(), base) : missing;
}

void AppendSigned(pugi::xml_node& node, const char* name, std::int32_t value)
{
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void AppendUnsigned(pugi::xml_node& node, const char* name, std::uint32_t value)
{
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

void AppendHex(pugi::xml_node& node, const char* name, std::uint32_t value)
{
    node.append_attribute(name).set_value(FormatHex(value).c_str());
}

void AppendText(pugi::xml_node& node, const char* name, const std::string& value)
{
    node.append_attribute(name).set_value(value.c_str());
}

} // namespace settings
