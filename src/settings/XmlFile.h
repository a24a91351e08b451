#pragma once

#include "settings/SettingsFileReader.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>

namespace settings {

// Reads PATH into DOC with the parser's default options. config.xml lets the parser
// detect the encoding; the other settings files are UTF-8. Only a regular file of at most
// kMaxSettingsFileSize is read (ReadSettingsFile), nested at most platform::kMaxXmlDepth
// deep; STATUS, when given, says how reading went (Read with a failed result: the file is
// not well-formed XML, or nested too deep) and REASON why it failed, for messages.
pugi::xml_parse_result LoadXmlFile(pugi::xml_document& doc, const std::string& path,
                                   pugi::xml_encoding encoding = pugi::encoding_utf8,
                                   ReadStatus* status = nullptr, std::string* reason = nullptr);

// Writes DOC to PATH as UTF-8 with an XML declaration and one tab per level, replacing
// the file whole (AtomicFileWriter). False when the file could not be written; the
// previous file is then untouched, the failure is recorded in SaveFailures and REASON
// (when given) says why.
// A document larger than kMaxSettingsFileSize is not written: the next start could not read
// it back. NEW_FILE_MODE as for AtomicFileWriter::Write.
bool SaveXmlFile(const pugi::xml_document& doc, const std::string& path, std::string* reason = nullptr,
                 int newFileMode = -1);

// Attribute readers of the settings files: MISSING when the attribute is absent,
// otherwise the text converted leniently (NumberText.h).
std::string AttributeText(const pugi::xml_node& node, const char* name);
std::uint32_t AttributeUnsigned(const pugi::xml_node& node, const char* name, int base,
                                std::uint32_t missing = 0);
std::int32_t AttributeSigned(const pugi::xml_node& node, const char* name, int base,
                             std::int32_t missing = 0);

// Attribute writers: signed or unsigned decimal, lower-case hexadecimal.
void AppendSigned(pugi::xml_node& node, const char* name, std::int32_t value);
void AppendUnsigned(pugi::xml_node& node, const char* name, std::uint32_t value);
void AppendHex(pugi::xml_node& node, const char* name, std::uint32_t value);
void AppendText(pugi::xml_node& node, const char* name, const std::string& value);

} // namespace settings
