#include "LogindSeat.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <systemd/sd-login.h>

namespace components {

namespace {

// Frees what sd-login hands out.
struct Text {
    char* value = nullptr;
    ~Text() { std::free(value); }
};

} // namespace

LogindSeat::LogindSeat(std::string seat)
    : seat_(std::move(seat))
{
}

LogindSeat::~LogindSeat() = default;

bool LogindSeat::Running()
{
    struct stat st {};
    return ::stat("/run/systemd/seats", &st) == 0 && S_ISDIR(st.st_mode);
}

bool LogindSeat::ActiveUser(uid_t& uid)
{
    Text session;
    return sd_seat_get_active(seat_.c_str(), &session.value, &uid) >= 0 && session.value != nullptr;
}

PeerSession LogindSeat::SessionOf(pid_t pid)
{
    // pid 0 would ask about this daemon itself; a peer the kernel could not name is nobody's.
    if (pid <= 0)
        return PeerSession::Other;
    Text own;
    const int found = sd_pid_get_session(pid, &own.value);
    // Only "in no session" counts as none; a process that cannot be looked at (gone, hidden)
    // is refused rather than taken for a desktop program.
    if (found == -ENXIO || found == -ENODATA)
        return PeerSession::None;
    if (found < 0 || own.value == nullptr)
        return PeerSession::Other;
    Text active;
    if (sd_seat_get_active(seat_.c_str(), &active.value, nullptr) < 0 || active.value == nullptr)
        return PeerSession::Other;
    return std::strcmp(own.value, active.value) == 0 ? PeerSession::Active : PeerSession::Other;
}

int LogindSeat::Descriptor() const
{
    return monitor_.Descriptor();
}

void LogindSeat::Acknowledge()
{
    monitor_.Acknowledge();
}

} // namespace components
