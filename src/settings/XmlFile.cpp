#include "settings/XmlFile.h"

#include "settings/AtomicFileWriter.h"
#include "settings/NumberText.h"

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
                                   pugi::xml_encoding encoding)
{
    return doc.load_file(path.c_str(), pugi::parse_default, encoding);
}

bool SaveXmlFile(const pugi::xml_document& doc, const std::string& path)
{
    StringWriter writer;
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return AtomicFileWriter::Write(path, writer.text);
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
