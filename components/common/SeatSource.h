#pragma once

#include <sys/types.h>

namespace components {

// Where a peer process stands against the seat's active session.
enum class PeerSession {
    None,   // no login session of its own (the user's service manager, autostart, a terminal in it)
    Active, // its session is the seat's active one
    Other,  // another session: an SSH login, another VT or seat, an inactive session
};

// Who sits at the keyboard: the user of the active session on one seat, as the login manager
// keeps it. The daemons ask it per connection and follow its changes in their poll loops.
class ISeatSource {
public:
    virtual ~ISeatSource() = default;
    // The uid of the active session's user; false when no session is active on the seat.
    virtual bool ActiveUser(uid_t& uid) = 0;
    // The login session PID belongs to, against the seat's active one.
    virtual PeerSession SessionOf(pid_t pid) = 0;
    // Readable when sessions or seats changed; -1 when changes cannot be followed.
    virtual int Descriptor() const = 0;
    // Called after Descriptor() was readable: takes the notification.
    virtual void Acknowledge() = 0;
};

} // namespace components
