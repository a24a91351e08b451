#include "SignalFd.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace components {

SignalFd::SignalFd()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    // A writer that vanished must not kill a daemon through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

SignalFd::~SignalFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int SignalFd::Take()
{
    signalfd_siginfo info;
    if (fd_ < 0 || ::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return 0;
    return static_cast<int>(info.ssi_signo);
}

} // namespace components
