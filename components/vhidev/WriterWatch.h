#pragma once

#include "PeerPolicy.h"
#include "UnixListener.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>

namespace vhidev {

// The writer lease: the one connection whose packets become the virtual device's input. A new
// connection is answered at once (see shared/VirtualDeviceSocket.h): accepted when its peer is
// root or the seat's user (see PeerPolicy) and no one holds the lease, busy when someone does,
// refused otherwise; only an accepted one stays open. The holder sends the program's 64-byte
// packets on it; each complete packet goes to the packet handler. When the lease ends (the
// program closed it, died, or its user is no longer at the seat), the caller releases every key
// the holder sent; a connection that never held the lease, or a holder that sent nothing,
// releases nothing.
class WriterWatch {
public:
    using PacketHandler = std::function<void(const std::uint8_t* packet, std::size_t size)>;
    static constexpr std::size_t kReadChunk = 4096; // per wake-up

    WriterWatch(components::PeerPolicy policy, PacketHandler onPacket);
    ~WriterWatch();
    WriterWatch(const WriterWatch&) = delete;
    WriterWatch& operator=(const WriterWatch&) = delete;

    // Listens at PATH (mode 0666: the peer check decides). False with a message in ERROR.
    bool Listen(const std::string& path, std::string& error);
    void Close();

    // Poll set: the listening socket and the lease.
    void FillPoll(std::vector<pollfd>& fds) const;
    // Handles one ready descriptor of the poll set; true when the lease ended with it and its
    // holder had sent packets (their keys must go up).
    bool Handle(const pollfd& ready);

    // Asks the policy again about the holder (the seat's active user changed); true as for Handle.
    bool RecheckPeers();
    const components::PeerPolicy& Policy() const { return policy_; }

    bool Held() const { return holder_.fd >= 0; }
    // Packets that came from the holder, complete or not valid.
    std::uint64_t Packets() const { return packets_; }

private:
    struct Holder {
        int fd = -1;
        uid_t uid = 0;
        pid_t pid = 0;
        bool sent = false;
    };

    // True when taking the new connection ended a holder that had sent packets.
    bool Accept();
    bool EndLease(const char* why);
    // Reads what the holder sent; true as for Handle when it has closed its end.
    bool ReadHolder();

    components::PeerPolicy policy_;
    PacketHandler onPacket_;
    components::UnixListener listener_;
    Holder holder_;
    std::vector<std::uint8_t> pending_; // a packet's bytes not complete yet
    std::uint64_t packets_ = 0;
};

} // namespace vhidev
