#include "UinputClone.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

namespace vhidflt {

UinputClone::~UinputClone()
{
    // Destroying the device makes the kernel release whatever is still down in it; the
    // daemon has already released its keys, this is the second line.
    if (device_)
        libevdev_uinput_destroy(device_);
    if (fd_ >= 0)
        ::close(fd_);
}

bool UinputClone::Create(const libevdev* original, const std::string& uinputPath)
{
    fd_ = ::open(uinputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (libevdev_uinput_create_from_device(original, fd_, &device_) != 0) {
        device_ = nullptr;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool UinputClone::Emit(const std::vector<InputEvent>& frame)
{
    if (!device_)
        return false;
    bool ok = true;
    for (const auto& e : frame)
        ok = libevdev_uinput_write_event(device_, e.type, e.code, e.value) == 0 && ok;
    return libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0) == 0 && ok;
}

void UinputClone::TakeFeedback(std::vector<InputEvent>& events)
{
    input_event buffer[16];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof(input_event); ++i)
            if (buffer[i].type == EV_LED)
                events.push_back(InputEvent{buffer[i].type, buffer[i].code, buffer[i].value});
    }
}

} // namespace vhidflt
