#pragma once

#include "shared/FilterWireProtocol.h"

#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A filter channel client for tests: blocking socket, replies read with a guard time so a
// broken daemon fails the test instead of hanging it.
class TestClient {
public:
    struct Message {
        filterwire::Header header;
        std::vector<std::uint8_t> payload;
    };

    explicit TestClient(const std::string& path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Takes over FD, a socket already connected to the daemon (-1: not connected).
    explicit TestClient(int fd)
        : fd_(fd)
        , connected_(fd >= 0)
    {
    }
    ~TestClient() { Close(); }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool Connected() const { return connected_; }
    int Descriptor() const { return fd_; }

    bool SendRaw(const std::vector<std::uint8_t>& bytes)
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The next message, or nothing when the connection closed or nothing came in time.
    std::optional<Message> Next(int timeoutMs = 5000)
    {
        for (;;) {
            Message m;
            const auto r = decoder_.Next(m.header, m.payload);
            if (r == filterwire::StreamDecoder::Result::Message)
                return m;
            if (r == filterwire::StreamDecoder::Result::Error)
                return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return std::nullopt;
            std::uint8_t buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            decoder_.Feed(buffer, static_cast<std::size_t>(n));
        }
    }

    // True when the daemon closed the connection (reading everything still on the way).
    bool ClosedByPeer(int timeoutMs = 5000)
    {
        while (!closed_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                return false;
            std::uint8_t buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                closed_ = true;
        }
        return true;
    }

    bool Hello(std::uint32_t access = filterwire::kAccessReadWrite)
    {
        if (!SendRaw(filterwire::HelloMessage(access)))
            return false;
        auto m = Next();
        return m && m->header.kind == filterwire::Kind::HelloReply && m->header.status == filterwire::Status::Ok;
    }

    std::uint32_t Request(std::uint32_t code, const std::vector<std::uint8_t>& input = {}, std::uint32_t outputLength = 0)
    {
        const std::uint32_t seq = nextSeq_++;
        SendRaw(filterwire::RequestMessage(seq, code, input.empty() ? nullptr : input.data(),
                                           static_cast<std::uint32_t>(input.size()), outputLength));
        return seq;
    }

    // Sends a request and waits for its reply's status.
    std::optional<filterwire::Status> Call(std::uint32_t code, const std::vector<std::uint8_t>& input = {})
    {
        const std::uint32_t seq = Request(code, input);
        auto m = Next();
        if (!m || m->header.seq != seq)
            return std::nullopt;
        return m->header.status;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::uint32_t nextSeq_ = 1;
    filterwire::StreamDecoder decoder_{filterwire::StreamDecoder::Side::Client};
};

inline std::vector<std::uint8_t> CaptureListBytes(const std::vector<std::uint32_t>& codes)
{
    std::vector<std::uint8_t> list(filterwire::kCaptureListBytes, 0);
    for (std::size_t i = 0; i < codes.size(); ++i)
        filterwire::EncodeCaptureEntry(codes[i], list.data() + 4 * i);
    return list;
}
