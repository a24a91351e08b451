#pragma once

#include "shared/FilterWireProtocol.h"
#include "driver/thread/PollEvent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace driver {

// One open handle of the filter control device: a connection to the capture daemon.
// Requests are issued without waiting and completed by their sequence number, so a reply can
// only ever complete its own request. The connection has no thread of its own: a thread waiting
// for a request reads the socket itself, and while it does, it completes the requests of the
// other waiters too. So a reply wakes only the thread that waits for it.
class FilterConnection {
public:
    // One issued request. Final once Done() is signalled.
    class Request {
    public:
        enum class Outcome { Pending, Completed, Cancelled, Lost };

        uint32_t Seq() const { return seq_; }
        // Descriptor that becomes readable when the request is final.
        int DoneDescriptor() const { return done_.Descriptor(); }
        Outcome GetOutcome() const;
        bool IsFinal() const { return GetOutcome() != Outcome::Pending; }
        filterwire::Status GetStatus() const;
        std::vector<uint8_t> Output() const;

    private:
        friend class FilterConnection;
        // True when this call made the request final.
        bool Finish(Outcome outcome, filterwire::Status status, const uint8_t* output, size_t length);

        uint32_t seq_ = 0;
        PollEvent done_;
        mutable std::mutex mutex_;
        Outcome outcome_ = Outcome::Pending;
        filterwire::Status status_ = filterwire::Status::Ok;
        std::vector<uint8_t> output_;
    };

    enum class WaitResult { Completed, Stopped };

    // Connects to the daemon at SOCKETPATH and introduces itself with ACCESS. Null when the
    // daemon is absent, refuses, is not run by root or this user, or does not answer in time.
    static std::shared_ptr<FilterConnection> Open(const std::string& socketPath, uint32_t access,
                                                  int timeoutMs = 2000);
    ~FilterConnection();
    FilterConnection(const FilterConnection&) = delete;
    FilterConnection& operator=(const FilterConnection&) = delete;

    // Sends a request. Null when it could not be sent (closed or lost connection, input too large).
    std::shared_ptr<Request> Issue(uint32_t code, const void* input, uint32_t inputLength, uint32_t outputLength);

    // Ends a pending request at once as Cancelled and tells the daemon; a reply that is
    // already on its way is dropped. Nothing happens to a final request.
    void Cancel(Request& request);
    void CancelAll();

    // Cancels everything and closes the connection; later Issues fail. Idempotent.
    void Close();

    // Waits without a time limit for REQUEST (one of this connection's) to be final or STOP to
    // be signalled (consuming it). A final request wins when both are there.
    WaitResult Wait(const Request& request, PollEvent& stop);

    uint32_t Access() const { return access_; }
    bool IsLost() const { return lost_.load(); }

private:
    FilterConnection(int fd, uint32_t access, filterwire::StreamDecoder decoder);

    bool Send(const std::vector<uint8_t>& bytes);
    // Reads what the socket holds and completes the requests it answers; by the reading waiter.
    void ReadReplies();
    // The daemon is gone or broke the protocol: every pending request ends as Lost.
    void LoseEverything();

    const uint32_t access_;
    const int fd_; // shut down by Close or a loss, closed by the destructor (no waiter is left)
    std::mutex sendMutex_; // keeps messages whole when two threads send
    std::atomic<bool> closed_{false};
    std::atomic<bool> lost_{false};

    std::mutex pendingMutex_;
    uint32_t nextSeq_ = 1;
    std::map<uint32_t, std::shared_ptr<Request>> pending_;

    // One waiter at a time reads the socket (the reader); the others sleep on their request and
    // on readerLeft_, which the reader signals when it stops reading while others wait.
    std::atomic<bool> reading_{false};
    std::atomic<int> followers_{0};
    PollEvent readerLeft_;
    filterwire::StreamDecoder decoder_; // used by the opener, then only by the reader
};

} // namespace driver
