#include "hid/HidPath.h"

#include <cstdio>
#include <cstdlib>
// GCC 12 reports a false "may be used uninitialized" inside <regex> when building with the
// sanitizers; the warning is about the library's code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace hid {

namespace {

// Hexadecimal conversion of a group of hex digits; an empty group is absent (-1).
int32_t ConvertGroup(const std::ssub_match& group)
{
    if (!group.matched || group.length() == 0)
        return -1;
    const std::string text = group.str();
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 16));
}

} // namespace

bool ParseHidDevicePath(const std::string& path, int32_t* vendorId, int32_t* productId,
                        int32_t* interfaceNumber, int32_t* collectionNumber)
{
    // The interface and collection groups capture both of their digits: reading only the last
    // one made mi_10 interface 0, so a keyboard configured for interface 16 opened interface 0
    // of the same device. Numbers 0 to 15 read as before. Only hex digits are accepted:
    // "vid_ZZZZ" is no vendor id, not vendor 0. Compiled once: building the automaton
    // costs far more than a search.
    static const std::regex expression(
        R"(hid#vid_([\da-fA-F]{4})&pid_([\da-fA-F]{4})(&rev_([\da-fA-F]){4})?(&mi_([\da-fA-F]{2}))?(&col([\da-fA-F]{2}))?)",
        std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    std::smatch match;
    if (!std::regex_search(path, match, expression))
        return false;
    if (vendorId)
        *vendorId = ConvertGroup(match[1]);
    if (productId)
        *productId = ConvertGroup(match[2]);
    if (interfaceNumber)
        *interfaceNumber = ConvertGroup(match[6]);
    if (collectionNumber)
        *collectionNumber = ConvertGroup(match[8]);
    return true;
}

bool ParseHidDevicePath(const std::string& path, ParsedHidPath& parsed)
{
    return ParseHidDevicePath(path, &parsed.vendorId, &parsed.productId, &parsed.interfaceNumber,
                              &parsed.collectionNumber);
}

std::string MakeHidDevicePath(uint16_t vendorId, uint16_t productId, int interfaceNumber,
                              int collectionNumber, const std::string& node)
{
    char ids[64];
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", vendorId, productId);
    std::string path = std::string("\\\\?\\hid#") + ids;
    if (interfaceNumber >= 0) {
        std::snprintf(ids, sizeof ids, "&mi_%02x", static_cast<unsigned>(interfaceNumber));
        path += ids;
    }
    if (collectionNumber > 0) {
        std::snprintf(ids, sizeof ids, "&col%02x", static_cast<unsigned>(collectionNumber));
        path += ids;
    }
    path += '#';
    path += node;
    path += "#{";
    path += kHidInterfaceClassGuid;
    path += '}';
    return path;
}

std::string DeviceNodeOfPath(const std::string& path)
{
    // \\?\hid#<ids>#<node>#{guid}: the node is the third '#'-separated field.
    const size_t first = path.find('#');
    if (first == std::string::npos)
        return {};
    const size_t second = path.find('#', first + 1);
    if (second == std::string::npos)
        return {};
    const size_t third = path.find('#', second + 1);
    if (third == std::string::npos)
        return {};
    std::string node = path.substr(second + 1, third - second - 1);
    if (node.empty() || node == "." || node == ".." || node.find('/') != std::string::npos
        || node.find('\0') != std::string::npos)
        return {};
    return node;
}

int CollectionIndexOfPath(const std::string& path)
{
    const size_t first = path.find('#');
    if (first == std::string::npos)
        return 0;
    const size_t second = path.find('#', first + 1);
    const std::string ids = path.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    const size_t col = ids.find("&col");
    if (col == std::string::npos)
        return 0;
    int value = 0;
    for (size_t i = col + 4; i < ids.size() && i < col + 8; ++i) {
        const char c = ids[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace hid

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
