#include "WriterWatch.h"

#include "DaemonLog.h"
#include "shared/VirtualDevicePacket.h"
#include "shared/VirtualDeviceSocket.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace vhidev {

WriterWatch::WriterWatch(components::PeerPolicy policy, PacketHandler onPacket)
    : policy_(policy)
    , onPacket_(std::move(onPacket))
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
    if (holder_.fd >= 0)
        ::close(holder_.fd);
    holder_ = Holder{};
    pending_.clear();
    listener_.Close();
}

void WriterWatch::FillPoll(std::vector<pollfd>& fds) const
{
    if (listener_.Fd() >= 0)
        fds.push_back(pollfd{listener_.Fd(), POLLIN, 0});
    if (holder_.fd >= 0)
        fds.push_back(pollfd{holder_.fd, POLLIN, 0});
}

bool WriterWatch::Handle(const pollfd& ready)
{
    if (ready.revents == 0)
        return false;
    if (ready.fd == listener_.Fd())
        return Accept();
    if (ready.fd != holder_.fd || holder_.fd < 0)
        return false;
    return ReadHolder();
}

bool WriterWatch::ReadHolder()
{
    std::uint8_t buffer[kReadChunk];
    const ssize_t n = ::recv(holder_.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return false;
    if (n <= 0)
        return EndLease("ended");
    // Packets have one fixed size; the stream may cut them anywhere.
    std::size_t used = 0;
    const std::size_t size = static_cast<std::size_t>(n);
    while (used < size) {
        const std::size_t take = std::min(vdevpacket::kPacketSize - pending_.size(), size - used);
        pending_.insert(pending_.end(), buffer + used, buffer + used + take);
        used += take;
        if (pending_.size() == vdevpacket::kPacketSize) {
            ++packets_;
            holder_.sent = true;
            if (onPacket_)
                onPacket_(pending_.data(), pending_.size());
            pending_.clear();
        }
    }
    return false;
}

bool WriterWatch::EndLease(const char* why)
{
    const bool sent = holder_.sent;
    if (sent)
        components::Log("the writer lease of pid %d %s", int(holder_.pid), why);
    else
        components::LogDebug("the writer lease of pid %d %s", int(holder_.pid), why);
    ::close(holder_.fd);
    holder_ = Holder{};
    pending_.clear();
    return sent;
}

bool WriterWatch::Accept()
{
    const int fd = ::accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return false;
    uid_t uid = 0;
    pid_t pid = 0;
    char answer = vdevlease::kAccepted;
    bool ended = false;
    if (!components::PeerCredentials(fd, uid, pid) || !policy_.IsAllowed(uid, pid))
        answer = vdevlease::kRefused;
    else if (holder_.fd >= 0) {
        // A holder that has just let go (a program taking its lease again, or its next run)
        // and whose end this loop has not read yet: its last packets, then its end.
        pollfd hung{holder_.fd, POLLIN, 0};
        while (holder_.fd >= 0 && ::poll(&hung, 1, 0) > 0 && (hung.revents & (POLLHUP | POLLERR)))
            ended = ReadHolder() || ended;
        // The seat may have changed before its notice reached us: a holder who is no longer
        // the seat's user does not keep the new one out.
        ended = RecheckPeers() || ended;
        if (holder_.fd >= 0)
            answer = vdevlease::kBusy;
    }
    // One byte into an empty socket buffer: it never blocks.
    [[maybe_unused]] auto sent = ::send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (answer != vdevlease::kAccepted) {
        components::LogDebug("writer lease of uid %u (pid %d) %s", unsigned(uid), int(pid),
                             answer == vdevlease::kBusy ? "refused: held by another" : "refused");
        ::close(fd);
        return ended;
    }
    components::LogDebug("writer lease taken by pid %d", int(pid));
    holder_ = Holder{fd, uid, pid, false};
    pending_.clear();
    return ended;
}

bool WriterWatch::RecheckPeers()
{
    if (holder_.fd < 0 || policy_.IsAllowed(holder_.uid, holder_.pid))
        return false;
    return EndLease("ended: its user is no longer the seat's");
}

} // namespace vhidev
