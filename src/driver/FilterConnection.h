#pragma once

#include "shared/FilterWireProtocol.h"
#include "driver/PollEvent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace driver {

// One open handle of the filter control device: a connection to the capture daemon.
// Requests are issued without waiting; a reader thread (started with the first request)
// completes each by its sequence number, so a reply can only ever complete its own request.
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

    // Waits without a time limit for REQUEST to be final or STOP to be signalled (consuming it).
    // A final request wins when both are there.
    static WaitResult Wait(const Request& request, PollEvent& stop);

    uint32_t Access() const { return access_; }
    bool IsLost() const { return lost_.load(); }

private:
    FilterConnection(int fd, uint32_t access, filterwire::StreamDecoder decoder);

    bool Send(const std::vector<uint8_t>& bytes);
    void ReaderMain();
    void LoseEverything();

    const uint32_t access_;
    std::mutex sendMutex_; // guards fd_ against close while sending, and ordered sends
    int fd_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> lost_{false};

    std::mutex pendingMutex_;
    uint32_t nextSeq_ = 1;
    std::map<uint32_t, std::shared_ptr<Request>> pending_;
    filterwire::StreamDecoder decoder_; // used by the opener, then only by the reader

    std::mutex readerMutex_;
    std::thread reader_;
};

} // namespace driver
