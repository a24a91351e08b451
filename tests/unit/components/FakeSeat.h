#pragma once

#include "SeatSource.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A seat whose active user the test switches; readable through an eventfd when it does, as
// sd-login's monitor is. Processes are in no session unless the test puts them in one.
class FakeSeat final : public components::ISeatSource {
public:
    explicit FakeSeat(int activeUid) : active_(activeUid) {}
    ~FakeSeat() override { ::close(fd_); }

    bool ActiveUser(uid_t& uid) override
    {
        const int active = active_;
        if (active < 0)
            return false;
        uid = static_cast<uid_t>(active);
        return true;
    }
    components::PeerSession SessionOf(pid_t pid) override
    {
        std::lock_guard<std::mutex> g(lock_);
        const auto it = sessions_.find(pid);
        return it == sessions_.end() ? components::PeerSession::None : it->second;
    }
    int Descriptor() const override { return fd_; }
    void Acknowledge() override
    {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
    }

    // Another user (or nobody: -1) sits down.
    void Switch(int uid)
    {
        active_ = uid;
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
    }
    // The same before the notice arrives: the daemon learns of it only from its own checks.
    void SwitchQuietly(int uid) { active_ = uid; }
    void Place(pid_t pid, components::PeerSession session)
    {
        std::lock_guard<std::mutex> g(lock_);
        sessions_[pid] = session;
    }

private:
    std::atomic<int> active_;
    std::mutex lock_;
    std::map<pid_t, components::PeerSession> sessions_;
    int fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
};

// One byte and room for one descriptor, as SCM_RIGHTS carries it.
struct FdMessage {
    char space[CMSG_SPACE(sizeof(int))] = {};
    char byte = 1;
    iovec io{&byte, 1};
    msghdr m{};
    FdMessage()
    {
        m.msg_iov = &io;
        m.msg_iovlen = 1;
        m.msg_control = space;
        m.msg_controllen = sizeof space;
    }
    FdMessage(const FdMessage&) = delete;
    FdMessage& operator=(const FdMessage&) = delete;
};

// A connection to PATH whose peer, as the kernel records it, is a process of UID placed in
// SESSION on SEAT: a child becomes UID, connects and hands the socket over. -1 when that failed.
// Only system calls in the child: the caller may have other threads.
inline int ConnectAs(const std::string& path, uid_t uid, FakeSeat& seat,
                     components::PeerSession session = components::PeerSession::None)
{
    int pair[2];
    int go[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return -1;
    if (::pipe2(go, O_CLOEXEC) != 0)
        return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    const pid_t child = ::fork();
    if (child == 0) {
        char byte;
        if (::read(go[0], &byte, 1) != 1 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(1);
        FdMessage out;
        cmsghdr* c = CMSG_FIRSTHDR(&out.m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
        ::_exit(::sendmsg(pair[1], &out.m, 0) == 1 ? 0 : 1);
    }
    ::close(pair[1]);
    ::close(go[0]);
    seat.Place(child, session); // before the child connects
    [[maybe_unused]] auto w = ::write(go[1], "g", 1);
    ::close(go[1]);
    FdMessage in;
    int fd = -1;
    if (::recvmsg(pair[0], &in.m, MSG_CMSG_CLOEXEC) == 1) {
        cmsghdr* c = CMSG_FIRSTHDR(&in.m);
        if (c && c->cmsg_type == SCM_RIGHTS)
            std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    }
    ::close(pair[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return fd;
}
