#pragma once

#include "shared/FilterWireProtocol.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small capture daemon for tests: speaks the real wire format over a real Unix socket,
// answers every request at once except the event request, which stays pending until the test
// sends an event.
class FakeFilterDaemon {
public:
    struct Received {
        int connection = 0;   // 1, 2, 3 ... in order of connection
        uint32_t access = 0;  // the connection's access word
        filterwire::Header header;
        std::vector<uint8_t> payload;
    };

    explicit FakeFilterDaemon(std::string socketPath);
    ~FakeFilterDaemon();
    FakeFilterDaemon(const FakeFilterDaemon&) = delete;
    FakeFilterDaemon& operator=(const FakeFilterDaemon&) = delete;

    // Completes the oldest pending event request with EVENT, or queues it.
    void SendEvent(filterwire::KeyEvent event);
    // Closes every client connection, as a daemon that went away would.
    void DropConnections();
    // Misbehaviours the client must survive.
    void SetCompleteCancelledRequests(bool on); // answer a Cancel with a late Ok event instead
    void SetRefuseHello(bool on);
    // Answer every request Busy, as when another program holds the session.
    void SetBusy(bool on);

    // Requests received (not Hellos or Cancels), in order.
    std::vector<Received> Requests() const;
    std::vector<uint32_t> Codes() const;
    std::vector<uint32_t> CancelledSeqs() const;
    std::vector<uint32_t> HelloAccessWords() const;
    size_t PendingEventRequests() const;
    int OpenConnections() const;
    void ClearLog();

    // Waits (up to MS) until PRED holds, testing it after every change the daemon sees.
    bool WaitUntil(const std::function<bool()>& pred, int ms = 5000) const;

private:
    struct Connection {
        int id = 0;
        int fd = -1;
        uint32_t access = 0;
        bool helloDone = false;
        filterwire::StreamDecoder decoder{filterwire::StreamDecoder::Side::Daemon};
    };
    struct PendingEvent {
        int connection;
        filterwire::Header request;
    };

    void Main();
    void HandleMessage(Connection& c, const filterwire::Header& h, const std::vector<uint8_t>& payload);
    void SendTo(int connection, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> EventReply(const filterwire::Header& request, const filterwire::KeyEvent& event);
    void CloseConnection(int id);
    void Wake();

    std::string path_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    bool stop_ = false;
    bool completeCancelled_ = false;
    bool refuseHello_ = false;
    bool busy_ = false;
    int nextId_ = 1;
    std::map<int, Connection> connections_;
    std::deque<PendingEvent> pending_;
    std::deque<filterwire::KeyEvent> queued_;
    std::vector<Received> log_;
    std::vector<uint32_t> cancelled_;
    std::vector<uint32_t> hellos_;
    uint64_t generation_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread thread_;
};
