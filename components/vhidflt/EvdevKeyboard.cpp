#include "EvdevKeyboard.h"

#include "UinputClone.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vhidflt {

namespace {

std::int64_t TimeUs(const input_event& ev)
{
    return std::int64_t(ev.input_event_sec) * 1000000 + std::int64_t(ev.input_event_usec);
}

} // namespace

EvdevKeyboard::EvdevKeyboard(std::string node, std::string uinputPath)
    : node_(std::move(node))
    , uinputPath_(std::move(uinputPath))
{
}

EvdevKeyboard::~EvdevKeyboard()
{
    if (device_)
        libevdev_free(device_);
    if (fd_ >= 0)
        ::close(fd_);
}

bool EvdevKeyboard::Open()
{
    // Writable too, so that LED changes made on the clone reach the keyboard.
    fd_ = ::open(node_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        fd_ = ::open(node_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (libevdev_new_from_fd(fd_, &device_) != 0) {
        device_ = nullptr;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    // Event times on the clock the program measures with, so recorded pauses are the typed ones.
    libevdev_set_clock_id(device_, CLOCK_MONOTONIC);
    return true;
}

bool EvdevKeyboard::Read(std::vector<InputEvent>& events)
{
    if (!device_)
        return false;
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event ev{};
        const int rc = libevdev_next_event(device_, flags, &ev);
        if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
            events.push_back(InputEvent{ev.type, ev.code, ev.value, TimeUs(ev)});
        } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
            // Events were lost: libevdev hands out the difference to the state before.
            if (flags == LIBEVDEV_READ_FLAG_NORMAL) {
                flags = LIBEVDEV_READ_FLAG_SYNC;
                continue;
            }
            events.push_back(InputEvent{ev.type, ev.code, ev.value, TimeUs(ev)});
        } else if (rc == -EAGAIN) {
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                flags = LIBEVDEV_READ_FLAG_NORMAL;
                continue;
            }
            return true;
        } else if (rc == -EINTR) {
            continue;
        } else {
            return false; // -ENODEV and every other failure: the device is gone
        }
    }
}

bool EvdevKeyboard::AnyKeyDown() const
{
    // The kernel's own key state: events are not read while the device is not grabbed.
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (fd_ < 0 || ::ioctl(fd_, EVIOCGKEY(sizeof keys), keys) < 0)
        return false;
    for (unsigned char byte : keys)
        if (byte)
            return true;
    return false;
}

bool EvdevKeyboard::Grab()
{
    return device_ && libevdev_grab(device_, LIBEVDEV_GRAB) == 0;
}

void EvdevKeyboard::Ungrab()
{
    if (device_)
        libevdev_grab(device_, LIBEVDEV_UNGRAB);
}

std::unique_ptr<IEventSink> EvdevKeyboard::CreateClone()
{
    if (!device_)
        return nullptr;
    auto clone = std::make_unique<UinputClone>();
    if (!clone->Create(device_, uinputPath_))
        return nullptr;
    return clone;
}

void EvdevKeyboard::WriteFeedback(const std::vector<InputEvent>& events)
{
    if (fd_ < 0)
        return;
    std::vector<input_event> out;
    for (const auto& e : events) {
        if (e.type != EV_LED)
            continue;
        input_event ev{};
        ev.type = e.type;
        ev.code = e.code;
        ev.value = e.value;
        out.push_back(ev);
    }
    if (out.empty())
        return;
    out.push_back(input_event{});
    out.back().type = EV_SYN;
    out.back().code = SYN_REPORT;
    [[maybe_unused]] auto n = ::write(fd_, out.data(), out.size() * sizeof(input_event));
}

} // namespace vhidflt
