#pragma once

// Creates the child controls of a layout element inside a parent control.
//
// Besides control tags it understands:
//   <include src="LAYOUT:name"/>   the children of that layout's root element, created here
//   <stretch weight="1"/>          free space in a box layout (weight defaults to 1)
//   <space size="12"/>             a fixed gap in a box layout
// Children of a parent with a box layout are added to the box in document order.

#include <pugixml.hpp>

class SWindow;

class SLayoutBuilder {
public:
    // Includes nest at most this deep (a file including itself stops here).
    static constexpr int kMaxIncludeDepth = 8;

    static bool CreateChildren(SWindow* parent, pugi::xml_node node);
    // One control from an element; null for an unknown tag or a layout-only element.
    static SWindow* CreateChild(SWindow* parent, pugi::xml_node node);

private:
    static bool Include(SWindow* parent, pugi::xml_node node);
};
