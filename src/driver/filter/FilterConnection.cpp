#include "driver/filter/FilterConnection.h"

#include "platform/Clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace driver {

using namespace filterwire;

FilterConnection::Request::Outcome FilterConnection::Request::GetOutcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

Status FilterConnection::Request::GetStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::vector<uint8_t> FilterConnection::Request::Output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

bool FilterConnection::Request::Finish(Outcome outcome, Status status, const uint8_t* output, size_t length) {
    {
        std::lock_guard lock(mutex_);
        if (outcome_ != Outcome::Pending) return false;
        outcome_ = outcome;
        status_ = status;
        if (output && length) output_.assign(output, output + length);
    }
    done_.Signal();
    return true;
}

namespace {

// The daemon must run as root or as this user: anyone else could be collecting our capture
// list or feeding us key events.
bool PeerIsTrusted(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == 0 || cred.uid == getuid();
}

bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

std::shared_ptr<FilterConnection> FilterConnection::Open(const std::string& socketPath, uint32_t access,
                                                         int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    // Non-blocking for the connect, so a daemon with a full backlog fails the open instead of
    // holding the caller.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    auto fail = [fd] {
        close(fd);
        return std::shared_ptr<FilterConnection>();
    };
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail();
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail();
    // A daemon that stops reading must not hold a sender forever.
    timeval sendLimit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    if (!PeerIsTrusted(fd)) return fail();
    auto hello = HelloMessage(access);
    if (!SendAll(fd, hello.data(), hello.size())) return fail();

    // The daemon answers the Hello before anything else.
    StreamDecoder decoder(StreamDecoder::Side::Client);
    uint64_t deadline = platform::TickCount() + uint64_t(timeoutMs);
    for (;;) {
        Header header;
        std::vector<uint8_t> payload;
        auto result = decoder.Next(header, payload);
        if (result == StreamDecoder::Result::Error) return fail();
        if (result == StreamDecoder::Result::Message) {
            if (header.kind != Kind::HelloReply || header.status != Status::Ok || header.code != kProtocolVersion)
                return fail();
            break;
        }
        uint64_t now = platform::TickCount();
        if (now >= deadline) return fail();
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, int(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return fail();
        uint8_t buffer[256];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail();
        decoder.Feed(buffer, size_t(n));
    }
    return std::shared_ptr<FilterConnection>(new FilterConnection(fd, access, std::move(decoder)));
}

FilterConnection::FilterConnection(int fd, uint32_t access, StreamDecoder decoder)
    : access_(access), fd_(fd), decoder_(std::move(decoder)) {}

FilterConnection::~FilterConnection() {
    Close();
    close(fd_);
}

bool FilterConnection::Send(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(sendMutex_);
    if (closed_.load() || lost_.load()) return false;
    if (SendAll(fd_, bytes.data(), bytes.size())) return true;
    // Part of a message may have gone out: the stream cannot be trusted any more.
    lost_.store(true);
    shutdown(fd_, SHUT_RDWR);
    return false;
}

std::shared_ptr<FilterConnection::Request> FilterConnection::Issue(uint32_t code, const void* input,
                                                                   uint32_t inputLength, uint32_t outputLength) {
    if (!input) inputLength = 0;
    if (inputLength > kMaxInputLength || outputLength > kMaxOutputLength) return nullptr;
    if (closed_.load() || lost_.load()) return nullptr;
    auto request = std::make_shared<Request>();
    {
        std::lock_guard lock(pendingMutex_);
        request->seq_ = nextSeq_++;
        if (nextSeq_ == 0) nextSeq_ = 1;
        pending_[request->seq_] = request;
    }
    if (!Send(RequestMessage(request->seq_, code, input, inputLength, outputLength))) {
        std::lock_guard lock(pendingMutex_);
        pending_.erase(request->seq_);
        return nullptr;
    }
    return request;
}

void FilterConnection::Cancel(Request& request) {
    {
        std::lock_guard lock(pendingMutex_);
        if (pending_.erase(request.seq_) == 0) return;
    }
    request.Finish(Request::Outcome::Cancelled, Status::Cancelled, nullptr, 0);
    Send(CancelMessage(request.seq_));
}

void FilterConnection::CancelAll() {
    std::map<uint32_t, std::shared_ptr<Request>> cancelled;
    {
        std::lock_guard lock(pendingMutex_);
        cancelled.swap(pending_);
    }
    for (auto& [seq, request] : cancelled) {
        request->Finish(Request::Outcome::Cancelled, Status::Cancelled, nullptr, 0);
        Send(CancelMessage(seq));
    }
}

void FilterConnection::Close() {
    CancelAll();
    std::lock_guard lock(sendMutex_);
    if (closed_.exchange(true)) return;
    // A request issued meanwhile ends as Lost: its waiter reads the end of the stream.
    shutdown(fd_, SHUT_RDWR);
}

void FilterConnection::LoseEverything() {
    {
        std::lock_guard lock(sendMutex_);
        lost_.store(true);
        // Every later read sees the end too, so a request that slipped in finishes as well.
        shutdown(fd_, SHUT_RDWR);
    }
    std::map<uint32_t, std::shared_ptr<Request>> lost;
    {
        std::lock_guard lock(pendingMutex_);
        lost.swap(pending_);
    }
    for (auto& [seq, request] : lost) request->Finish(Request::Outcome::Lost, Status::Cancelled, nullptr, 0);
}

void FilterConnection::ReadReplies() {
    uint8_t buffer[512];
    ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) return LoseEverything();
    decoder_.Feed(buffer, size_t(n));
    Header header;
    std::vector<uint8_t> payload;
    StreamDecoder::Result result;
    while ((result = decoder_.Next(header, payload)) == StreamDecoder::Result::Message) {
        if (header.kind != Kind::Reply) continue;
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(pendingMutex_);
            auto it = pending_.find(header.seq);
            if (it == pending_.end()) continue; // cancelled or abandoned: not ours any more
            request = std::move(it->second);
            pending_.erase(it);
        }
        request->Finish(Request::Outcome::Completed, header.status, payload.data(), payload.size());
    }
    if (result == StreamDecoder::Result::Error) LoseEverything(); // a daemon that breaks the protocol is gone
}

FilterConnection::WaitResult FilterConnection::Wait(const Request& request, PollEvent& stop) {
    for (;;) {
        if (request.IsFinal()) return WaitResult::Completed;
        // Announced before trying, so a reader that leaves after this try sees a follower.
        followers_.fetch_add(1);
        bool idle = false;
        if (reading_.compare_exchange_strong(idle, true)) {
            followers_.fetch_sub(1);
            pollfd fds[3] = {{fd_, POLLIN, 0}, {request.DoneDescriptor(), POLLIN, 0}, {stop.Descriptor(), POLLIN, 0}};
            int ready = poll(fds, 3, -1);
            bool failed = ready < 0 && errno != EINTR;
            if (ready > 0 && fds[0].revents) ReadReplies();
            bool stopped = ready > 0 && fds[2].revents && !request.IsFinal() && stop.TryConsume();
            reading_.store(false);
            if (followers_.load() > 0) readerLeft_.Signal();
            if (request.IsFinal()) return WaitResult::Completed;
            if (stopped || failed) return WaitResult::Stopped; // failed: cannot wait at all, give up as a stop would
            continue;
        }
        // Another waiter reads: it completes this request, or hands the reading on when it leaves.
        pollfd fds[3] = {{request.DoneDescriptor(), POLLIN, 0}, {stop.Descriptor(), POLLIN, 0},
                         {readerLeft_.Descriptor(), POLLIN, 0}};
        int ready = poll(fds, 3, -1);
        followers_.fetch_sub(1);
        if (ready < 0 && errno != EINTR) return request.IsFinal() ? WaitResult::Completed : WaitResult::Stopped;
        if (ready <= 0) continue;
        if (fds[0].revents) return WaitResult::Completed;
        if (fds[1].revents && stop.TryConsume()) return WaitResult::Stopped;
        if (fds[2].revents) readerLeft_.TryConsume();
    }
}

} // namespace driver
