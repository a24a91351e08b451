#include "hid/SysfsDevice.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace hid {

namespace {

// sysfs attributes are small; a report descriptor is at most 4096 bytes on Linux.
constexpr size_t kTextLimit = 4096;
constexpr size_t kDescriptorLimit = 65536;

std::optional<std::string> ReadFile(const std::string& path, size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    bool ok = true;
    while (content.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - content.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        content.append(buffer, size_t(n));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return content;
}

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// A number in BASE from trimmed text; nothing when the text is not entirely a number.
std::optional<unsigned long> ParseNumber(const std::string& text, int base)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed.size() > 16)
        return std::nullopt;
    for (char c : trimmed) {
        const bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c));
        if (!digit)
            return std::nullopt;
    }
    return std::strtoul(trimmed.c_str(), nullptr, base);
}

std::optional<unsigned long> ReadNumber(const std::string& path, int base)
{
    const auto text = ReadFile(path, kTextLimit);
    if (!text)
        return std::nullopt;
    return ParseNumber(*text, base);
}

// HID_ID=BBBB:VVVVVVVV:PPPPPPPP
bool ParseHidId(const std::string& value, SysfsHidNode& node)
{
    const size_t first = value.find(':');
    const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    const auto bus = ParseNumber(value.substr(0, first), 16);
    const auto vendor = ParseNumber(value.substr(first + 1, second - first - 1), 16);
    const auto product = ParseNumber(value.substr(second + 1), 16);
    // The kernel keeps 32 bits; a HID id wider than 16 is not a USB id, and cutting it
    // would pass 0x00011209 off as 0x1209.
    if (!bus || !vendor || !product || *bus > 0xFFFF || *vendor > 0xFFFF || *product > 0xFFFF)
        return false;
    node.bus = static_cast<uint16_t>(*bus);
    node.vendorId = static_cast<uint16_t>(*vendor);
    node.productId = static_cast<uint16_t>(*product);
    return true;
}

// "usb-0000:00:14.0-1/input1" -> 1; -1 without such a tail.
int InputNumberOfPhys(const std::string& phys)
{
    const size_t at = phys.rfind("/input");
    if (at == std::string::npos)
        return -1;
    const std::string tail = phys.substr(at + 6);
    const auto number = ParseNumber(tail, 10);
    if (!number || tail.size() > 3 || *number > 255)
        return -1;
    return static_cast<int>(*number);
}

} // namespace

bool IsHidrawNodeName(const std::string& name)
{
    if (name.size() <= 6 || name.size() > 15 || name.compare(0, 6, "hidraw") != 0)
        return false;
    return std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ListHidrawNodes(const std::string& sysfsRoot, std::vector<std::string>& nodes)
{
    nodes.clear();
    DIR* dir = ::opendir((sysfsRoot + "/class/hidraw").c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsHidrawNodeName(name))
            nodes.push_back(name);
    }
    ::closedir(dir);
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return true;
}

std::optional<SysfsHidNode> ReadSysfsHidNode(const std::string& sysfsRoot, const std::string& nodeName)
{
    if (!IsHidrawNodeName(nodeName))
        return std::nullopt;
    // device/ is a link to the HID device; ".." after it is resolved by the kernel to the
    // HID device's parent, the USB interface where there is one.
    const std::string device = sysfsRoot + "/class/hidraw/" + nodeName + "/device";
    const auto uevent = ReadFile(device + "/uevent", kTextLimit);
    if (!uevent)
        return std::nullopt;

    SysfsHidNode node;
    bool haveId = false;
    size_t start = 0;
    while (start < uevent->size()) {
        size_t end = uevent->find('\n', start);
        if (end == std::string::npos)
            end = uevent->size();
        const std::string line = uevent->substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "HID_ID")
            haveId = ParseHidId(value, node);
        else if (key == "HID_NAME")
            node.name = value;
        else if (key == "HID_PHYS")
            node.phys = value;
    }
    if (!haveId)
        return std::nullopt;

    if (auto descriptor = ReadFile(device + "/report_descriptor", kDescriptorLimit)) {
        node.descriptorRead = true;
        node.descriptor.assign(descriptor->begin(), descriptor->end());
    }

    if (const auto interfaceNumber = ReadNumber(device + "/../bInterfaceNumber", 16)) {
        // A USB interface: &mi_ only when the device has more than one interface.
        const auto interfaces = ReadNumber(device + "/../../bNumInterfaces", 10);
        if (interfaces && *interfaces > 1 && *interfaceNumber <= 255)
            node.interfaceNumber = static_cast<int>(*interfaceNumber);
        if (const auto release = ReadNumber(device + "/../../bcdDevice", 16))
            node.release = static_cast<uint16_t>(*release);
    } else {
        node.interfaceNumber = InputNumberOfPhys(node.phys);
    }
    return node;
}

} // namespace hid
