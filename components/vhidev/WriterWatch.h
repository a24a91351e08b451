#pragma once

#include "PeerPolicy.h"
#include "UnixListener.h"

#include <cstddef>
#include <string>
#include <vector>

#include <poll.h>

namespace vhidev {

// How vhidev learns that the program writing to the virtual device is gone. The program
// holds a connection to this socket while it may have keys down (the lease); nothing is
// ever sent on it. When a lease ends (the program closed it, or died and the kernel closed
// it), every key is released at once, instead of staying down, autorepeating, until the
// program starts again. Root and the seat's user only (see PeerPolicy), asked again when the
// seat changes; at most kMaxLeases at a time (a further connection is refused: the program
// then simply runs without a lease).
class WriterWatch {
public:
    static constexpr std::size_t kMaxLeases = 8;

    explicit WriterWatch(components::PeerPolicy policy);
    ~WriterWatch();
    WriterWatch(const WriterWatch&) = delete;
    WriterWatch& operator=(const WriterWatch&) = delete;

    // Listens at PATH (mode 0666: the peer check decides). False with a message in ERROR.
    bool Listen(const std::string& path, std::string& error);
    void Close();

    // Poll set: the listening socket and every lease.
    void FillPoll(std::vector<pollfd>& fds) const;
    // Handles one ready descriptor of the poll set; true when a lease ended with it.
    bool Handle(const pollfd& ready);

    // Asks the policy again about every lease (the seat's active user changed); true when one
    // ended, which releases every key as its program's death would.
    bool RecheckPeers();
    const components::PeerPolicy& Policy() const { return policy_; }

    std::size_t LeaseCount() const { return leases_.size(); }

private:
    struct Lease {
        int fd;
        uid_t uid;
        pid_t pid;
    };

    void Accept();

    components::PeerPolicy policy_;
    components::UnixListener listener_;
    std::vector<Lease> leases_;
};

} // namespace vhidev
