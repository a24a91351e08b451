#pragma once

#include "LogindSeat.h"
#include "PeerPolicy.h"

#include <memory>
#include <string>

namespace components {

// Whom a daemon serves besides root, said once in its log: the user of the active session on
// SEATNAME where logind keeps seats (SEAT then holds the seat source; a --user given is ignored,
// since it would let that user in from any session), else the --user named (HAVEUSER, USER),
// else nobody.
PeerPolicy ChoosePeerPolicy(std::unique_ptr<LogindSeat>& seat, const std::string& seatName, bool haveUser, uid_t user);

} // namespace components
