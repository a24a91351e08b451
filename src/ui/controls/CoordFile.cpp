#include "ui/controls/CoordFile.h"

#include "platform/SafeFileReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Without(std::string_view text, std::string_view dropped)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (dropped.find(c) == std::string_view::npos)
            out.push_back(c);
    }
    return out;
}

int ClampToInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::vector<CoordButton> ButtonsOf(const pugi::xml_document& doc, std::uint32_t defaultColor)
{
    std::vector<CoordButton> buttons;
    for (pugi::xml_node child : doc.child("positions").children()) {
        if (child.type() != pugi::node_element)
            continue;
        CoordButton button;
        if (pugi::xml_attribute a = child.attribute("id"))
            button.id = CoordFile::ParseInt(a.value());
        if (pugi::xml_attribute a = child.attribute("va"))
            button.va = CoordFile::ParseInt(a.value());
        button.name = QString::fromUtf8(child.attribute("name").value());
        button.color = defaultColor;
        if (pugi::xml_attribute a = child.attribute("color"))
            button.color = CoordFile::ParseColor(a.value(), defaultColor);
        if (pugi::xml_attribute a = child.attribute("rect"))
            button.rect = CoordFile::ParseRect(a.value());
        buttons.push_back(std::move(button));
    }
    return buttons;
}

} // namespace

std::string CoordFile::ResolvePath(const std::string& applicationFolder, const std::string& coordFile)
{
    std::string relative = coordFile;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::string path = applicationFolder;
    if (relative.empty() || relative.front() != '/')
        path += '/';
    return path + relative;
}

std::vector<CoordButton> CoordFile::Load(const std::string& path, std::uint32_t defaultColor)
{
    std::string contents;
    if (platform::ReadFileSafely(path, contents) != platform::ReadStatus::Read)
        return {};
    return Parse(contents, defaultColor);
}

std::vector<CoordButton> CoordFile::Parse(std::string_view xml, std::uint32_t defaultColor)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size()))
        return {};
    return ButtonsOf(doc, defaultColor);
}

std::uint32_t CoordFile::ParseColor(std::string_view text, std::uint32_t fallback)
{
    const std::string digits = Without(text, " #");
    const char* begin = digits.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin)
        return fallback;
    // Longer numbers keep their low 32 bits, as a 32-bit read would.
    return std::uint32_t(value);
}

CoordRect CoordFile::ParseRect(std::string_view text)
{
    const std::string compact = Without(text, " ");
    long long x = 0, y = 0, w = 0, h = 0;
    std::sscanf(compact.c_str(), "%lld,%lld,%lld,%lld", &x, &y, &w, &h);
    CoordRect rect;
    rect.left = ClampToInt(x);
    rect.top = ClampToInt(y);
    // Computed wide and clamped, so a huge width cannot wrap the right edge round to the left.
    rect.right = ClampToInt((long long)rect.left + ClampToInt(w));
    rect.bottom = ClampToInt((long long)rect.top + ClampToInt(h));
    return rect;
}

int CoordFile::ParseInt(std::string_view text)
{
    const std::string value(text);
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str())
        return 0;
    return ClampToInt(parsed);
}
