#include "driver/thread/PollEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace driver {

PollEvent::PollEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PollEvent::~PollEvent() {
    if (fd_ >= 0) close(fd_);
}

void PollEvent::Signal() {
    uint64_t one = 1;
    if (fd_ < 0) return;
    // Fails only when the counter is full, and then the event is set anyway.
    ssize_t written = write(fd_, &one, sizeof one);
    (void)written;
}

void PollEvent::Reset() { TryConsume(); }

bool PollEvent::TryConsume() {
    uint64_t value = 0;
    return fd_ >= 0 && read(fd_, &value, sizeof value) == sizeof value;
}

} // namespace driver
