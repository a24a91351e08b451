#pragma once

#include <pugixml.hpp>

namespace platform {

// The deepest nesting of elements the program reads. Its own files nest at most ten levels;
// the code that builds windows from a layout goes one call deeper per level, so a document
// nested thousands deep would exhaust the stack.
inline constexpr int kMaxXmlDepth = 64;

// True when no node below ROOT lies more than MAX_DEPTH levels under it (ROOT's children are
// level 1). Walks the tree without recursion, so any parsed document can be checked.
bool XmlDepthWithin(const pugi::xml_node& root, int maxDepth = kMaxXmlDepth);

} // namespace platform
