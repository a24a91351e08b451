#pragma once

namespace components {

// Blocks SIGINT, SIGTERM and SIGHUP for the process and delivers them through a descriptor
// that a poll loop waits on, so a daemon finishes its clean-up on the thread that owns it.
class SignalFd {
public:
    SignalFd();
    ~SignalFd();
    SignalFd(const SignalFd&) = delete;
    SignalFd& operator=(const SignalFd&) = delete;

    int Descriptor() const { return fd_; }
    // Reads the pending signal; 0 when none could be read.
    int Take();

private:
    int fd_ = -1;
};

} // namespace components
