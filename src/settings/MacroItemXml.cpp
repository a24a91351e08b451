#include "settings/MacroItemXml.h"

#include "settings/XmlFile.h"

namespace settings {

namespace {

// A whole unsigned decimal number of at most 32 bits, nothing else.
bool ReadNumber(const pugi::xml_node& element, const char* name, std::uint32_t& value)
{
    const pugi::xml_attribute attribute = element.attribute(name);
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

// A number with a minus sign: a delay or code that cannot be.
bool IsNegative(const pugi::xml_node& element, const char* name)
{
    const char* text = element.attribute(name).value();
    return text[0] == '-' && text[1] >= '0' && text[1] <= '9';
}

} // namespace

void AppendMacroItem(pugi::xml_node& parent, const MacroItem& item, CodeBase base)
{
    pugi::xml_node node = parent.append_child("item");
    if (base == CodeBase::Hex)
        AppendHex(node, "code", item.code);
    else
        AppendUnsigned(node, "code", item.code);
    AppendUnsigned(node, "state", item.state);
    AppendUnsigned(node, "delay", item.delay);
    AppendText(node, "name", item.name);
}

MacroItem ReadMacroItem(const pugi::xml_node& element, CodeBase base)
{
    return MacroItem{AttributeUnsigned(element, "code", static_cast<int>(base)),
                     AttributeUnsigned(element, "state", 10), AttributeUnsigned(element, "delay", 10),
                     AttributeText(element, "name")};
}

MacroItemFault ReadMacroItemStrictly(const pugi::xml_node& element, MacroItem& item)
{
    if (!ReadNumber(element, "code", item.code))
        return MacroItemFault::Code;
    if (!ReadNumber(element, "state", item.state) || item.state > 1)
        return MacroItemFault::State;
    if (!ReadNumber(element, "delay", item.delay))
        return IsNegative(element, "delay") ? MacroItemFault::NegativeDelay : MacroItemFault::Delay;
    item.name = AttributeText(element, "name");
    return MacroItemFault::None;
}

} // namespace settings
