#include "SeatChoice.h"

#include "DaemonLog.h"

namespace components {

PeerPolicy ChoosePeerPolicy(std::unique_ptr<LogindSeat>& seat, const std::string& seatName, bool haveUser, uid_t user)
{
    if (LogindSeat::Running()) {
        seat = std::make_unique<LogindSeat>(seatName);
        Log("serving root and the user of the active session on %s%s", seatName.c_str(),
            haveUser ? " (--user ignored: logind keeps the seats)" : "");
        if (seat->Descriptor() < 0)
            Log("cannot follow %s's sessions; each connection is still checked when it comes", seatName.c_str());
        return PeerPolicy(seat.get());
    }
    if (haveUser) {
        Log("no login manager keeps seats: serving root and uid %u (--user)", unsigned(user));
        return PeerPolicy(user);
    }
    Log("no login manager keeps seats and no --user given: serving root only");
    return PeerPolicy();
}

} // namespace components
