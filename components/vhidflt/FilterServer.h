#pragma once

#include "CaptureSet.h"
#include "InputEvent.h"
#include "LogThrottle.h"
#include "PeerPolicy.h"
#include "UnixListener.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

namespace vhidflt {

using components::PeerCredentials;
using components::PeerPolicy;
using components::ResolveUser;

// What the server asks of the rest of the daemon.
class IFilterControl {
public:
    virtual ~IFilterControl() = default;
    // The number of clients served changed: connections that have sent a request (grab while
    // there is at least one).
    virtual void ClientsChanged(std::size_t count) = 0;
    // The capture set changed.
    virtual void CaptureListChanged() = 0;
    // The program asked the daemon to forget which captured keys are held.
    virtual void ForgetCaptured() = 0;
};

// The filter channel's server on a Unix stream socket: accepts root and the seat's user
// only (see PeerPolicy), asked again whenever the seat changes, answers every request, keeps at most one queue of captured key events and hands each
// to the oldest pending wait-event request. Every byte a client sends is treated as hostile:
// a broken message ends that client's connection and nobody else's.
//
// Client model: one session at a time. The first process whose request is granted holds the
// session; its connections alone are served (and grab the keyboard) until the last of them
// closes. Requests of any other process meanwhile are answered Busy and change nothing. A
// connection must complete its Hello within the handshake time limit; when all connection
// slots are taken, a new connection pushes out the oldest one outside the session, so idle
// or half-open connections cannot lock the program out.
class FilterServer final : public IKeyEventSink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxConnections = 16;
    static constexpr std::chrono::milliseconds kHandshakeTimeLimit{2000};
    static constexpr std::size_t kMaxBufferedOutput = 64 * 1024; // a client that stops reading is dropped
    static constexpr std::size_t kReadChunk = 4096;               // per wake-up, so one client cannot starve others

    FilterServer(CaptureSet& captures, IFilterControl& control, PeerPolicy policy);
    ~FilterServer() override;
    FilterServer(const FilterServer&) = delete;
    FilterServer& operator=(const FilterServer&) = delete;

    // Creates the socket at PATH (replacing a stale one) with MODE, owned by OWNER when
    // CHOWNTOOWNER. False with a message in ERROR when it cannot.
    bool Listen(const std::string& path, uid_t owner, bool chownToOwner, std::string& error, mode_t mode = 0600);
    void Close();

    // Poll set: the listening socket and every connection.
    void FillPoll(std::vector<pollfd>& fds) const;
    // How long the caller's poll may wait before ExpireHandshakes has work: -1 for ever.
    int PollTimeoutMs(Clock::time_point now) const;
    // Drops connections that did not complete their Hello within the time limit.
    void ExpireHandshakes(Clock::time_point now);
    // Test support: a shorter handshake time limit.
    void SetHandshakeTimeLimitForTesting(std::chrono::milliseconds limit) { handshakeLimit_ = limit; }
    // Handles one ready descriptor of the poll set; ignores descriptors that are not ours.
    void Handle(const pollfd& ready);

    // Asks the policy again about every connection (the seat's active user changed): those it
    // no longer allows end as if their program had died, and the capture list they set goes.
    // Returns the number ended.
    std::size_t RecheckPeers();
    const PeerPolicy& Policy() const { return policy_; }

    // Never drops a connection itself (see DropDeadConnections).
    void OnKeyEvent(const filterwire::KeyEvent& event) override;
    // Closes connections found dead while answering them outside Handle.
    void DropDeadConnections();

    std::size_t ClientCount() const { return connections_.size(); }
    // The process holding the session, 0 when none does.
    pid_t SessionProcess() const { return sessionPid_; }
    std::size_t QueuedEvents() const { return queue_.size(); }

private:
    struct Connection;

    void Accept();
    void Read(Connection& c);
    bool Dispatch(Connection& c, const filterwire::Header& h, const std::vector<std::uint8_t>& payload);
    void Answer(Connection& c, const filterwire::Header& request, filterwire::Status status,
                const void* output = nullptr, std::uint32_t length = 0);
    void Send(Connection& c, const std::vector<std::uint8_t>& bytes);
    void Flush(Connection& c);
    void Drop(int fd, const char* why);
    bool DeliverQueued();
    void UpdateReportAll();
    std::size_t ActiveCount() const;
    bool MakeRoom();
    void LogOutsider(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Session comings and goings, throttled per peer user: a client may start and end
    // sessions as fast as it likes, the log must not follow it line for line.
    void LogSession(uid_t peer, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool SessionStartAllowed();

    CaptureSet& captures_;
    IFilterControl& control_;
    PeerPolicy policy_;
    components::UnixListener listener_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::deque<filterwire::KeyEvent> queue_;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t nextConnection_ = 1;
    pid_t sessionPid_ = 0;
    std::chrono::milliseconds handshakeLimit_ = kHandshakeTimeLimit;
    components::LogThrottle outsiderLog_;
    std::map<uid_t, components::LogThrottle> sessionLogs_; // root and the served user at most
    std::deque<std::chrono::steady_clock::time_point> sessionStarts_; // within the last window

public:
    // At most this many sessions start per window; a request that would start another is
    // answered Busy. Each start grabs the keyboard and makes its uinput clones, so a client
    // in a loop of connect, request and close once made and destroyed hundreds of them.
    static constexpr std::size_t kMaxSessionStarts = 10;
    static constexpr std::chrono::seconds kSessionStartWindow{10};
};

} // namespace vhidflt
