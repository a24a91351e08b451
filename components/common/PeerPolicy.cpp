#include "PeerPolicy.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/socket.h>

namespace components {

bool PeerPolicy::IsAllowed(uid_t uid, pid_t pid) const
{
    if (uid == 0)
        return true;
    if (hasUser_)
        return uid == installedUser_;
    if (seat_ == nullptr)
        return false;
    uid_t active = 0;
    // A background job of the seat's user, with no session of its own, is served too: it could
    // type into that user's session anyway.
    return seat_->ActiveUser(active) && uid == active && seat_->SessionOf(pid) != PeerSession::Other;
}

bool PeerCredentials(int fd, uid_t& uid, pid_t& pid)
{
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return false;
    uid = cred.uid;
    pid = cred.pid;
    return true;
}

bool ResolveUser(const char* text, uid_t& uid)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    if (*end == 0 && end != text) {
        uid = static_cast<uid_t>(number);
        return true;
    }
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwnam_r(text, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr)
        return false;
    uid = found->pw_uid;
    return true;
}

} // namespace components
