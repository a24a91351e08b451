#pragma once

#include <sys/types.h>

namespace components {

// Who may talk to the daemon: root, and the desktop user it was installed for.
class PeerPolicy {
public:
    PeerPolicy() = default;
    explicit PeerPolicy(uid_t installedUser)
        : installedUser_(installedUser)
        , hasUser_(true)
    {
    }

    bool IsAllowed(uid_t uid) const { return uid == 0 || (hasUser_ && uid == installedUser_); }

private:
    uid_t installedUser_ = 0;
    bool hasUser_ = false;
};

// The uid and pid of a connected Unix socket's peer, from the kernel (SO_PEERCRED).
bool PeerCredentials(int fd, uid_t& uid, pid_t& pid);

// A user given by name or number; false when there is no such user.
bool ResolveUser(const char* text, uid_t& uid);

} // namespace components
