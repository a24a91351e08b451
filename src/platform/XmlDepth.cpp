#include "platform/XmlDepth.h"

namespace platform {

bool XmlDepthWithin(const pugi::xml_node& root, int maxDepth)
{
    pugi::xml_node node = root.first_child();
    int depth = 1;
    while (node && node != root) {
        if (depth > maxDepth)
            return false;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != root)
            node = node.next_sibling();
    }
    return true;
}

} // namespace platform
