#include "UhidDeviceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace components {

uhid_event MakeCreateEvent(const char* name, const char* phys, unsigned short bus, unsigned vendor,
                           unsigned product, const unsigned char* descriptor, std::size_t descriptorSize)
{
    uhid_event event;
    std::memset(&event, 0, sizeof event);
    event.type = UHID_CREATE2;
    auto& c = event.u.create2;
    std::strncpy(reinterpret_cast<char*>(c.name), name, sizeof c.name - 1);
    std::strncpy(reinterpret_cast<char*>(c.phys), phys, sizeof c.phys - 1);
    if (descriptorSize > sizeof c.rd_data)
        descriptorSize = sizeof c.rd_data;
    c.rd_size = static_cast<__u16>(descriptorSize);
    c.bus = bus;
    c.vendor = vendor;
    c.product = product;
    c.version = 0;
    c.country = 0;
    std::memcpy(c.rd_data, descriptor, descriptorSize);
    return event;
}

UhidDeviceFile::~UhidDeviceFile()
{
    Close();
}

bool UhidDeviceFile::Open(const std::string& path)
{
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd_ >= 0;
}

void UhidDeviceFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool UhidDeviceFile::Write(const uhid_event& event)
{
    if (fd_ < 0)
        return false;
    for (;;) {
        const ssize_t n = ::write(fd_, &event, sizeof event);
        if (n == static_cast<ssize_t>(sizeof event))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool UhidDeviceFile::Read(uhid_event& event)
{
    if (fd_ < 0)
        return false;
    std::memset(&event, 0, sizeof event);
    for (;;) {
        const ssize_t n = ::read(fd_, &event, sizeof event);
        if (n > 0)
            return n >= static_cast<ssize_t>(sizeof event.type);
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace components
