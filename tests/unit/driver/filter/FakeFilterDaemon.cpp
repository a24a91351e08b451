#include "FakeFilterDaemon.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

using namespace filterwire;

FakeFilterDaemon::FakeFilterDaemon(std::string socketPath) : path_(std::move(socketPath)) {
    unlink(path_.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listenFd_, 16);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Main(); });
}

FakeFilterDaemon::~FakeFilterDaemon() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    thread_.join();
    for (auto& [id, c] : connections_) close(c.fd);
    close(listenFd_);
    close(wakeFd_);
    unlink(path_.c_str());
}

void FakeFilterDaemon::Wake() {
    uint64_t one = 1;
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;
}

void FakeFilterDaemon::Main() {
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<int> ids;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            fds.push_back({listenFd_, POLLIN, 0});
            fds.push_back({wakeFd_, POLLIN, 0});
            for (auto& [id, c] : connections_) {
                fds.push_back({c.fd, POLLIN, 0});
                ids.push_back(id);
            }
        }
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        std::unique_lock lock(mutex_);
        if (fds[1].revents) {
            uint64_t value;
            ssize_t n = read(wakeFd_, &value, sizeof value);
            (void)n;
        }
        if (fds[0].revents) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                Connection c;
                c.id = nextId_++;
                c.fd = fd;
                connections_.emplace(c.id, std::move(c));
            }
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            if (!fds[i + 2].revents) continue;
            auto it = connections_.find(ids[i]);
            if (it == connections_.end()) continue;
            Connection& c = it->second;
            uint8_t buffer[2048];
            ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
                CloseConnection(c.id);
                continue;
            }
            c.decoder.Feed(buffer, size_t(n));
            Header h;
            std::vector<uint8_t> payload;
            StreamDecoder::Result r;
            while ((r = c.decoder.Next(h, payload)) == StreamDecoder::Result::Message) HandleMessage(c, h, payload);
            if (r == StreamDecoder::Result::Error) CloseConnection(c.id);
        }
        ++generation_;
        changed_.notify_all();
    }
}

void FakeFilterDaemon::HandleMessage(Connection& c, const Header& h, const std::vector<uint8_t>& payload) {
    switch (h.kind) {
    case Kind::Hello:
        hellos_.push_back(h.code);
        c.access = h.code;
        c.helloDone = true;
        SendTo(c.id, HelloReplyMessage(refuseHello_ ? Status::Refused : Status::Ok));
        return;
    case Kind::Cancel: {
        cancelled_.push_back(h.seq);
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->connection != c.id || it->request.seq != h.seq) continue;
            if (completeCancelled_) {
                uint8_t event[4];
                EncodeKeyEvent({0x00FF, 0x07, true}, event);
                SendTo(c.id, ReplyMessage(it->request, Status::Ok, event, 4));
            } else {
                SendTo(c.id, ReplyMessage(it->request, Status::Cancelled));
            }
            pending_.erase(it);
            break;
        }
        return;
    }
    case Kind::Request:
        break;
    default:
        return;
    }
    log_.push_back({c.id, c.access, h, payload});
    if (busy_) {
        SendTo(c.id, ReplyMessage(h, Status::Busy));
        return;
    }
    if ((RequiredAccess(h.code) & c.access) != RequiredAccess(h.code)) {
        SendTo(c.id, ReplyMessage(h, Status::AccessDenied));
        return;
    }
    if (h.code == kCodeWaitEvent) {
        if (!queued_.empty()) {
            SendTo(c.id, EventReply(h, queued_.front()));
            queued_.pop_front();
        } else {
            pending_.push_back({c.id, h});
        }
        return;
    }
    if (h.code == kCodeResetEvents) queued_.clear();
    SendTo(c.id, ReplyMessage(h, Status::Ok));
}

// A timed event where the request has room for it, else the plain 4 bytes.
std::vector<uint8_t> FakeFilterDaemon::EventReply(const Header& request, const KeyEvent& event) {
    uint8_t bytes[kTimedKeyEventBytes];
    if (event.timeUs != 0 && request.outputLength >= kTimedKeyEventBytes) {
        EncodeTimedKeyEvent(event, bytes);
        return ReplyMessage(request, Status::Ok, bytes, kTimedKeyEventBytes);
    }
    EncodeKeyEvent(event, bytes);
    return ReplyMessage(request, Status::Ok, bytes, kKeyEventBytes);
}

void FakeFilterDaemon::SendTo(int connection, const std::vector<uint8_t>& bytes) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    ssize_t n = send(it->second.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)n;
}

void FakeFilterDaemon::CloseConnection(int id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    close(it->second.fd);
    connections_.erase(it);
    std::erase_if(pending_, [id](const PendingEvent& p) { return p.connection == id; });
}

void FakeFilterDaemon::SendEvent(KeyEvent event) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        queued_.push_back(event);
        return;
    }
    PendingEvent p = pending_.front();
    pending_.pop_front();
    SendTo(p.connection, EventReply(p.request, event));
    ++generation_;
    changed_.notify_all();
}

void FakeFilterDaemon::DropConnections() {
    {
        std::lock_guard lock(mutex_);
        std::vector<int> ids;
        for (auto& [id, c] : connections_) ids.push_back(id);
        for (int id : ids) CloseConnection(id);
    }
    Wake();
}

void FakeFilterDaemon::SetCompleteCancelledRequests(bool on) {
    std::lock_guard lock(mutex_);
    completeCancelled_ = on;
}

void FakeFilterDaemon::SetBusy(bool on) {
    std::lock_guard lock(mutex_);
    busy_ = on;
}

void FakeFilterDaemon::SetRefuseHello(bool on) {
    std::lock_guard lock(mutex_);
    refuseHello_ = on;
}

std::vector<FakeFilterDaemon::Received> FakeFilterDaemon::Requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<uint32_t> FakeFilterDaemon::Codes() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> codes;
    for (auto& r : log_) codes.push_back(r.header.code);
    return codes;
}

std::vector<uint32_t> FakeFilterDaemon::CancelledSeqs() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::vector<uint32_t> FakeFilterDaemon::HelloAccessWords() const {
    std::lock_guard lock(mutex_);
    return hellos_;
}

size_t FakeFilterDaemon::PendingEventRequests() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

int FakeFilterDaemon::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return int(connections_.size());
}

void FakeFilterDaemon::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
    cancelled_.clear();
    hellos_.clear();
}

bool FakeFilterDaemon::WaitUntil(const std::function<bool()>& pred, int ms) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(mutex_);
            seen = generation_;
        }
        if (pred()) return true;
        bool changed;
        {
            std::unique_lock lock(mutex_);
            changed = changed_.wait_until(lock, deadline, [&] { return generation_ != seen; });
        }
        // PRED may ask the daemon: never under its lock.
        if (!changed) return pred();
    }
}
