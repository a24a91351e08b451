#pragma once

#include "SeatSource.h"

#include <sys/types.h>

namespace components {

// Who may talk to the daemon: root, and the user who sits at the keyboard, that is the user of
// the seat's active session, from a process that has no login session of its own (the user's
// service manager starts desktop programs) or whose session is that active one. A process of
// that user in another session (an SSH login, another VT) is refused. Where no login manager
// keeps seats, an explicitly named user (--user) stands in for the seat's user.
class PeerPolicy {
public:
    // Root only.
    PeerPolicy() = default;
    // Root and INSTALLEDUSER, whatever the seats say.
    explicit PeerPolicy(uid_t installedUser)
        : installedUser_(installedUser)
        , hasUser_(true)
    {
    }
    // Root and the seat's active user; SEAT outlives the policy.
    explicit PeerPolicy(ISeatSource* seat)
        : seat_(seat)
    {
    }

    bool IsAllowed(uid_t uid, pid_t pid) const;

    // The seat's change descriptor (-1 when there is nothing to follow) and its acknowledgement.
    int SeatDescriptor() const { return seat_ ? seat_->Descriptor() : -1; }
    void AcknowledgeSeat() const
    {
        if (seat_)
            seat_->Acknowledge();
    }
    bool FollowsSeat() const { return seat_ != nullptr; }

private:
    uid_t installedUser_ = 0;
    bool hasUser_ = false;
    ISeatSource* seat_ = nullptr;
};

// The uid and pid of a connected Unix socket's peer, from the kernel (SO_PEERCRED).
bool PeerCredentials(int fd, uid_t& uid, pid_t& pid);

// A user given by name or number; false when there is no such user.
bool ResolveUser(const char* text, uid_t& uid);

} // namespace components
