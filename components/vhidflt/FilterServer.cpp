#include "FilterServer.h"

#include "DaemonLog.h"
#include "UnixListener.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vhidflt {

using filterwire::Header;
using filterwire::Kind;
using filterwire::Status;

struct FilterServer::Connection {
    int fd = -1;
    std::uint64_t id = 0;
    uid_t uid = 0;
    pid_t pid = 0;
    FilterServer::Clock::time_point accepted;
    bool greeted = false;
    bool active = false; // has sent a request: a program at work, not a look from kbctl doctor
    std::uint32_t access = 0;
    filterwire::StreamDecoder decoder{filterwire::StreamDecoder::Side::Daemon};
    std::vector<std::uint8_t> output;
    struct Wait {
        Header request;
        std::uint64_t ticket;
    };
    std::vector<Wait> waits; // pending wait-event requests, oldest first
    bool reportAll = false;   // asked for every key, not only captured ones
    bool dead = false;
};

FilterServer::FilterServer(CaptureSet& captures, IFilterControl& control, PeerPolicy policy)
    : captures_(captures)
    , control_(control)
    , policy_(policy)
{
}

FilterServer::~FilterServer()
{
    Close();
}

bool FilterServer::Listen(const std::string& path, uid_t owner, bool chownToOwner, std::string& error, mode_t mode)
{
    Close();
    // The mode from the start: no window in which others connect, and no chmod by name.
    if (!listener_.Listen(path, mode, error))
        return false;
    if (chownToOwner && ::lchown(path.c_str(), owner, static_cast<gid_t>(-1)) != 0) {
        error = std::string("chown ") + path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

void FilterServer::Close()
{
    // No notifications here: the daemon is going away with us.
    for (const auto& c : connections_)
        ::close(c->fd);
    connections_.clear();
    queue_.clear();
    listener_.Close();
}

void FilterServer::FillPoll(std::vector<pollfd>& fds) const
{
    if (listener_.Fd() >= 0)
        fds.push_back(pollfd{listener_.Fd(), POLLIN, 0});
    for (const auto& c : connections_) {
        short events = POLLIN;
        if (!c->output.empty())
            events |= POLLOUT;
        fds.push_back(pollfd{c->fd, events, 0});
    }
}

void FilterServer::Handle(const pollfd& ready)
{
    if (ready.revents == 0)
        return;
    if (ready.fd == listener_.Fd()) {
        Accept();
        return;
    }
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const auto& c) { return c->fd == ready.fd; });
    if (it == connections_.end())
        return;
    Connection& c = **it;
    if (ready.revents & POLLOUT)
        Flush(c);
    if (!c.dead && (ready.revents & (POLLIN | POLLHUP | POLLERR)))
        Read(c);
    DropDeadConnections();
}

void FilterServer::Accept()
{
    const int fd = ::accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    uid_t uid = 0;
    pid_t pid = 0;
    if (!PeerCredentials(fd, uid, pid) || !policy_.IsAllowed(uid, pid)) {
        // Told, then closed: the reply stays readable after the close.
        const auto refused = filterwire::HelloReplyMessage(Status::Refused);
        [[maybe_unused]] auto n = ::send(fd, refused.data(), refused.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        LogOutsider("refused a connection from uid %u (pid %d)", unsigned(uid), int(pid));
        return;
    }
    if (connections_.size() >= kMaxConnections && !MakeRoom()) {
        ::close(fd);
        LogOutsider("refused a connection from uid %u (pid %d): too many connections", unsigned(uid), int(pid));
        return;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->id = nextConnection_++;
    c->uid = uid;
    c->pid = pid;
    c->accepted = Clock::now();
    LogOutsider("client %llu connected (uid %u, pid %d)", static_cast<unsigned long long>(c->id), unsigned(uid),
                int(pid));
    connections_.push_back(std::move(c));
}

// Frees one slot by closing the oldest connection outside the session (one still in its
// handshake first). False when every connection belongs to the session.
bool FilterServer::MakeRoom()
{
    Connection* victim = nullptr;
    for (const auto& c : connections_) {
        if (c->active)
            continue;
        if (victim == nullptr || (!c->greeted && victim->greeted))
            victim = c.get();
    }
    if (victim == nullptr)
        return false;
    LogOutsider("client %llu (pid %d) made room for a new connection", static_cast<unsigned long long>(victim->id),
                int(victim->pid));
    const int fd = victim->fd;
    Drop(fd, nullptr);
    return true;
}

int FilterServer::PollTimeoutMs(Clock::time_point now) const
{
    long long earliest = -1;
    for (const auto& c : connections_) {
        if (c->greeted || c->dead)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->accepted + handshakeLimit_ - now);
        const long long ms = std::max<long long>(0, left.count() + 1);
        if (earliest < 0 || ms < earliest)
            earliest = ms;
    }
    return static_cast<int>(earliest);
}

void FilterServer::ExpireHandshakes(Clock::time_point now)
{
    for (const auto& c : connections_) {
        if (!c->greeted && !c->dead && now - c->accepted >= handshakeLimit_) {
            LogOutsider("client %llu (pid %d) sent no greeting in time; dropped",
                        static_cast<unsigned long long>(c->id), int(c->pid));
            c->dead = true;
        }
    }
    DropDeadConnections();
}

namespace {

// One line through THROTTLE; the first admitted after a burst says how many were left out.
void LogThrottled(components::LogThrottle& throttle, const char* format, va_list args)
{
    std::uint64_t suppressed = 0;
    if (!throttle.Admit(std::chrono::steady_clock::now(), suppressed))
        return;
    char line[400];
    std::vsnprintf(line, sizeof line, format, args);
    if (suppressed > 0)
        components::Log("%s (%llu similar lines left out)", line, static_cast<unsigned long long>(suppressed));
    else
        components::Log("%s", line);
}

} // namespace

void FilterServer::LogOutsider(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogThrottled(outsiderLog_, format, args);
    va_end(args);
}

void FilterServer::LogSession(uid_t peer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogThrottled(sessionLogs_[peer], format, args);
    va_end(args);
}

bool FilterServer::SessionStartAllowed()
{
    const auto now = Clock::now();
    while (!sessionStarts_.empty() && now - sessionStarts_.front() >= kSessionStartWindow)
        sessionStarts_.pop_front();
    if (sessionStarts_.size() >= kMaxSessionStarts) {
        LogOutsider("more than %zu sessions started within %lld s; a new one is answered busy",
                    kMaxSessionStarts, static_cast<long long>(kSessionStartWindow.count()));
        return false;
    }
    sessionStarts_.push_back(now);
    return true;
}

void FilterServer::Read(Connection& c)
{
    std::uint8_t buffer[kReadChunk];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) {
        c.dead = true;
        return;
    }
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            c.dead = true;
        return;
    }
    c.decoder.Feed(buffer, static_cast<std::size_t>(n));
    Header h;
    std::vector<std::uint8_t> payload;
    for (;;) {
        const auto r = c.decoder.Next(h, payload);
        if (r == filterwire::StreamDecoder::Result::NeedMore)
            break;
        if (r == filterwire::StreamDecoder::Result::Error || !Dispatch(c, h, payload)) {
            LogOutsider("client %llu broke the protocol; dropped", static_cast<unsigned long long>(c.id));
            c.dead = true;
            return;
        }
        if (c.dead)
            return;
    }
}

bool FilterServer::Dispatch(Connection& c, const Header& h, const std::vector<std::uint8_t>& payload)
{
    using namespace filterwire;
    if (h.kind == Kind::Hello) {
        if (c.greeted || (h.code & ~kAccessReadWrite) != 0)
            return false;
        c.greeted = true;
        c.access = h.code;
        Send(c, HelloReplyMessage(Status::Ok));
        return true;
    }
    if (!c.greeted)
        return false;
    if (h.kind == Kind::Cancel) {
        auto it = std::find_if(c.waits.begin(), c.waits.end(), [&](const auto& w) { return w.request.seq == h.seq; });
        if (it != c.waits.end()) {
            const Header request = it->request;
            c.waits.erase(it);
            Answer(c, request, Status::Cancelled);
        }
        return true;
    }

    const std::uint32_t needed = RequiredAccess(h.code);
    const bool known = h.code == kCodeSetCaptureList || h.code == kCodeResetEvents || h.code == kCodeBeginMonitor ||
                       h.code == kCodeZeroWord || h.code == kCodeWaitEvent || h.code == kCodeReportAllKeys;
    if (!known) {
        Answer(c, h, Status::Invalid);
        return true;
    }
    if ((c.access & needed) != needed) {
        Answer(c, h, Status::AccessDenied);
        return true;
    }
    // The seat may have changed before its notice reached us: a session whose user left the
    // seat does not keep the new user's program out.
    if (sessionPid_ != 0 && c.pid != sessionPid_ && policy_.FollowsSeat()) {
        if (!policy_.IsAllowed(c.uid, c.pid)) {
            c.dead = true; // its own user left too; dropped with the others
            return true;
        }
        RecheckPeers();
    }
    // Another process holds the session: nothing of it may change, nor may its key
    // events go elsewhere.
    if (sessionPid_ != 0 && c.pid != sessionPid_) {
        Answer(c, h, Status::Busy);
        return true;
    }

    // A granted request: from now on this client is served, and the keyboard captured for it.
    if (!c.active) {
        if (sessionPid_ == 0 && !SessionStartAllowed()) {
            Answer(c, h, Status::Busy);
            return true;
        }
        c.active = true;
        if (sessionPid_ == 0) {
            sessionPid_ = c.pid;
            LogSession(c.uid, "process %d holds the session (client %llu)", int(c.pid),
                       static_cast<unsigned long long>(c.id));
        }
        control_.ClientsChanged(ActiveCount());
    }
    switch (h.code) {
    case kCodeSetCaptureList: {
        std::vector<std::uint32_t> codes;
        if (!DecodeCaptureList(payload.data(), payload.size(), codes)) {
            Answer(c, h, Status::Invalid);
            return true;
        }
        captures_.Assign(codes);
        components::Log("client %llu set a capture list of %zu keys", static_cast<unsigned long long>(c.id),
                        captures_.Count());
        control_.CaptureListChanged();
        Answer(c, h, Status::Ok);
        return true;
    }
    case kCodeResetEvents:
        if (!payload.empty()) {
            Answer(c, h, Status::Invalid);
            return true;
        }
        queue_.clear();
        Answer(c, h, Status::Ok);
        return true;
    case kCodeBeginMonitor:
        Answer(c, h, payload.empty() ? Status::Ok : Status::Invalid);
        return true;
    case kCodeZeroWord:
        if (payload.size() != 4) {
            Answer(c, h, Status::Invalid);
            return true;
        }
        control_.ForgetCaptured();
        Answer(c, h, Status::Ok);
        return true;
    case kCodeReportAllKeys:
        if (payload.size() != 4 || GetU32(payload.data()) > 1) {
            Answer(c, h, Status::Invalid);
            return true;
        }
        c.reportAll = GetU32(payload.data()) == 1;
        UpdateReportAll();
        Answer(c, h, Status::Ok);
        return true;
    case kCodeWaitEvent:
        if (!payload.empty() || h.outputLength < kKeyEventBytes) {
            Answer(c, h, Status::Invalid);
            return true;
        }
        if (c.waits.size() >= kMaxPendingRequests) {
            Answer(c, h, Status::Busy);
            return true;
        }
        c.waits.push_back(Connection::Wait{h, nextTicket_++});
        DeliverQueued();
        return true;
    default:
        Answer(c, h, Status::Invalid);
        return true;
    }
}

void FilterServer::Answer(Connection& c, const Header& request, Status status, const void* output, std::uint32_t length)
{
    Send(c, filterwire::ReplyMessage(request, status, output, length));
}

void FilterServer::Send(Connection& c, const std::vector<std::uint8_t>& bytes)
{
    if (c.dead)
        return;
    if (c.output.size() + bytes.size() > kMaxBufferedOutput) {
        LogOutsider("client %llu does not read its replies; dropped", static_cast<unsigned long long>(c.id));
        c.dead = true;
        return;
    }
    c.output.insert(c.output.end(), bytes.begin(), bytes.end());
    Flush(c);
}

void FilterServer::Flush(Connection& c)
{
    while (!c.output.empty() && !c.dead) {
        const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.output.erase(c.output.begin(), c.output.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        c.dead = true;
    }
}

void FilterServer::Drop(int fd, const char* why)
{
    auto it = std::find_if(connections_.begin(), connections_.end(), [&](const auto& c) { return c->fd == fd; });
    if (it == connections_.end())
        return;
    // Only the session's comings and goings are always worth a line; anyone may connect and
    // go as often as they like.
    if (why)
        LogOutsider("client %llu: %s", static_cast<unsigned long long>((*it)->id), why);
    else if ((*it)->active)
        LogSession((*it)->uid, "client %llu disconnected", static_cast<unsigned long long>((*it)->id));
    else
        components::LogDebug("client %llu disconnected", static_cast<unsigned long long>((*it)->id));
    ::close(fd);
    const bool wasActive = (*it)->active;
    const uid_t sessionUid = (*it)->uid;
    connections_.erase(it);
    // Every key is reported only while the program that asked is there to read it.
    UpdateReportAll();
    if (!wasActive)
        return;
    const std::size_t active = ActiveCount();
    if (active == 0) {
        // Captured keys are for a program that is listening, never for whoever comes next.
        queue_.clear();
        if (sessionPid_ != 0)
            LogSession(sessionUid, "process %d ended its session", int(sessionPid_));
        sessionPid_ = 0;
    }
    control_.ClientsChanged(active);
}

void FilterServer::UpdateReportAll()
{
    bool any = false;
    for (const auto& c : connections_)
        any = any || (c->reportAll && !c->dead);
    if (any != captures_.ReportAll())
        components::Log(any ? "reporting every key" : "reporting captured keys only");
    captures_.SetReportAll(any);
}

std::size_t FilterServer::ActiveCount() const
{
    std::size_t n = 0;
    for (const auto& c : connections_)
        n += c->active;
    return n;
}

bool FilterServer::DeliverQueued()
{
    bool delivered = false;
    while (!queue_.empty()) {
        Connection* target = nullptr;
        for (auto& c : connections_) {
            if (c->dead || c->waits.empty())
                continue;
            if (target == nullptr || c->waits.front().ticket < target->waits.front().ticket)
                target = c.get();
        }
        if (target == nullptr)
            break;
        const Header request = target->waits.front().request;
        target->waits.erase(target->waits.begin());
        std::uint8_t bytes[filterwire::kTimedKeyEventBytes];
        std::uint32_t length = filterwire::kKeyEventBytes;
        if (request.outputLength >= filterwire::kTimedKeyEventBytes) {
            filterwire::EncodeTimedKeyEvent(queue_.front(), bytes);
            length = filterwire::kTimedKeyEventBytes;
        } else {
            filterwire::EncodeKeyEvent(queue_.front(), bytes);
        }
        queue_.pop_front();
        Answer(*target, request, Status::Ok, bytes, length);
        delivered = true;
    }
    return delivered;
}

std::size_t FilterServer::RecheckPeers()
{
    std::size_t ended = 0;
    bool sessionEnded = false;
    for (const auto& c : connections_) {
        if (c->dead || policy_.IsAllowed(c->uid, c->pid))
            continue;
        components::Log("client %llu (uid %u, pid %d): no longer the seat's user; its connection ends",
                        static_cast<unsigned long long>(c->id), unsigned(c->uid), int(c->pid));
        sessionEnded = sessionEnded || c->active;
        c->dead = true;
        ++ended;
    }
    DropDeadConnections();
    // What the old user's program asked for is not kept for whoever sits down next.
    if (sessionEnded && ActiveCount() == 0) {
        captures_.Clear();
        control_.CaptureListChanged();
    }
    return ended;
}

void FilterServer::DropDeadConnections()
{
    for (std::size_t i = 0; i < connections_.size();) {
        if (connections_[i]->dead)
            Drop(connections_[i]->fd, nullptr);
        else
            ++i;
    }
}

void FilterServer::OnKeyEvent(const filterwire::KeyEvent& event)
{
    if (ActiveCount() == 0)
        return;
    queue_.push_back(event);
    while (queue_.size() > filterwire::kMaxQueuedEvents)
        queue_.pop_front();
    // Connections that died while being answered are dropped later by the daemon's loop
    // (DropDeadConnections): dropping one may release a device whose router is calling us.
    DeliverQueued();
}

} // namespace vhidflt
