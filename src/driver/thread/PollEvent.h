#pragma once

namespace driver {

// An auto-reset event a thread can wait on together with other descriptors (an eventfd).
// Signal sets it; the one waiter that consumes it resets it.
class PollEvent {
public:
    PollEvent();
    ~PollEvent();
    PollEvent(const PollEvent&) = delete;
    PollEvent& operator=(const PollEvent&) = delete;

    void Signal();
    void Reset();
    // Takes the signal if it is set; false when another waiter took it first or none was set.
    bool TryConsume();
    // The descriptor to poll for reading (-1 when the eventfd could not be made).
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

} // namespace driver
