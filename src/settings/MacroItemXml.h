#pragma once

#include "settings/MacroItem.h"

#include <pugixml.hpp>

// The one XML form of a macro step, shared by macro.xml, record.xml and macro group files:
//   <item code="..." state="..." delay="..." name="..." />
// record.xml writes the code in hexadecimal, the other two in decimal.
namespace settings {

enum class CodeBase { Decimal = 10, Hex = 16 };

// Appends PARENT an item element for ITEM, attributes in the order above.
void AppendMacroItem(pugi::xml_node& parent, const MacroItem& item, CodeBase base);

// Reads an item element of the program's own settings files: leniently, like every settings
// attribute (a missing or malformed number gives 0, see NumberText.h).
MacroItem ReadMacroItem(const pugi::xml_node& element, CodeBase base);

// Reads an item element of a file from elsewhere (a decimal group file): every number whole,
// unsigned and of at most 32 bits, the state 0 or 1. ITEM is complete only when None is returned.
enum class MacroItemFault { None, Code, State, NegativeDelay, Delay };
MacroItemFault ReadMacroItemStrictly(const pugi::xml_node& element, MacroItem& item);

} // namespace settings
