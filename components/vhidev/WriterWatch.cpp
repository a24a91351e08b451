#include "WriterWatch.h"

#include "DaemonLog.h"
#include "UnixListener.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace vhidev {

WriterWatch::WriterWatch(components::PeerPolicy policy)
    : policy_(policy)
{
}

WriterWatch::~WriterWatch()
{
    Close();
}

bool WriterWatch::Listen(const std::string& path, std::string& error)
{
    Close();
    return listener_.Listen(path, 0666, error);
}

void WriterWatch::Close()
{
    for (const Lease& lease : leases_)
        ::close(lease.fd);
    leases_.clear();
    listener_.Close();
}

void WriterWatch::FillPoll(std::vector<pollfd>& fds) const
{
    if (listener_.Fd() >= 0)
        fds.push_back(pollfd{listener_.Fd(), POLLIN, 0});
    for (const Lease& lease : leases_)
        fds.push_back(pollfd{lease.fd, POLLIN, 0});
}

bool WriterWatch::Handle(const pollfd& ready)
{
    if (ready.revents == 0)
        return false;
    if (ready.fd == listener_.Fd()) {
        Accept();
        return false;
    }
    const auto it = std::find_if(leases_.begin(), leases_.end(), [&](const Lease& l) { return l.fd == ready.fd; });
    if (it == leases_.end())
        return false;
    // Nothing is ever sent on a lease: whatever comes is dropped; only its end counts.
    char buffer[256];
    const ssize_t n = ::recv(ready.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return false;
    ::close(ready.fd);
    leases_.erase(it);
    return true;
}

void WriterWatch::Accept()
{
    const int fd = ::accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    uid_t uid = 0;
    pid_t pid = 0;
    if (!components::PeerCredentials(fd, uid, pid) || !policy_.IsAllowed(uid, pid) || leases_.size() >= kMaxLeases) {
        ::close(fd);
        return;
    }
    components::LogDebug("writer lease from pid %d", int(pid));
    leases_.push_back(Lease{fd, uid, pid});
}

bool WriterWatch::RecheckPeers()
{
    bool ended = false;
    for (auto it = leases_.begin(); it != leases_.end();) {
        if (policy_.IsAllowed(it->uid, it->pid)) {
            ++it;
            continue;
        }
        components::Log("writer lease of uid %u (pid %d): no longer the seat's user; ended", unsigned(it->uid),
                        int(it->pid));
        ::close(it->fd);
        it = leases_.erase(it);
        ended = true;
    }
    return ended;
}

} // namespace vhidev
