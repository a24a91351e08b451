#include "hid/HidrawConnection.h"

#include "hid/SysfsDevice.h"

#include <cerrno>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace hid {

HidrawConnection::HidrawConnection(int fd, std::string sysfsRoot, std::string node, int collectionIndex)
    : fd_(fd)
    , sysfsRoot_(std::move(sysfsRoot))
    , node_(std::move(node))
    , collectionIndex_(collectionIndex)
{
}

HidrawConnection::~HidrawConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool HidrawConnection::GetAttributes(HidAttributes& attributes)
{
    if (!sysfsRoot_.empty()) {
        if (const auto node = ReadSysfsHidNode(sysfsRoot_, node_)) {
            attributes.vendorId = node->vendorId;
            attributes.productId = node->productId;
            attributes.versionNumber = node->release;
            return true;
        }
    }
    hidraw_devinfo info{};
    if (::ioctl(fd_, HIDIOCGRAWINFO, &info) < 0)
        return false;
    attributes.vendorId = static_cast<uint16_t>(info.vendor);
    attributes.productId = static_cast<uint16_t>(info.product);
    attributes.versionNumber = 0;
    return true;
}

bool HidrawConnection::GetCaps(HidCaps& caps)
{
    std::vector<uint8_t> descriptor;
    bool read = false;
    if (!sysfsRoot_.empty()) {
        if (const auto node = ReadSysfsHidNode(sysfsRoot_, node_); node && node->descriptorRead) {
            descriptor = node->descriptor;
            read = true;
        }
    }
    if (!read) {
        int size = 0;
        if (::ioctl(fd_, HIDIOCGRDESCSIZE, &size) < 0 || size < 0 || size > HID_MAX_DESCRIPTOR_SIZE)
            return false;
        hidraw_report_descriptor raw{};
        raw.size = static_cast<__u32>(size);
        if (::ioctl(fd_, HIDIOCGRDESC, &raw) < 0)
            return false;
        descriptor.assign(raw.value, raw.value + raw.size);
    }
    const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
    const size_t index = collectionIndex_ > 0 ? size_t(collectionIndex_ - 1) : 0;
    if (index >= info.collections.size())
        return false;
    caps = info.collections[index];
    return true;
}

bool HidrawConnection::GetFeature(uint8_t* buffer, size_t length)
{
    if (!buffer || length == 0 || length > 4096)
        return false;
    int result;
    do {
        result = ::ioctl(fd_, HIDIOCGFEATURE(length), buffer);
    } while (result < 0 && errno == EINTR);
    return result >= 0;
}

bool HidrawConnection::SetFeature(const uint8_t* buffer, size_t length)
{
    if (!buffer || length == 0 || length > 4096)
        return false;
    // The ioctl takes a non-const pointer but only reads the report.
    std::vector<uint8_t> copy(buffer, buffer + length);
    int result;
    do {
        result = ::ioctl(fd_, HIDIOCSFEATURE(length), copy.data());
    } while (result < 0 && errno == EINTR);
    return result >= 0;
}

long HidrawConnection::Write(const uint8_t* buffer, size_t length)
{
    ssize_t written;
    do {
        written = ::write(fd_, buffer, length);
    } while (written < 0 && errno == EINTR);
    return static_cast<long>(written);
}

} // namespace hid
