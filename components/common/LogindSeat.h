#pragma once

#include "SeatSource.h"
#include "platform/LoginMonitor.h"

#include <string>

namespace components {

// The seat's active user from systemd-logind, read through sd-login (its files below
// /run/systemd, no bus connection), with sd-login's monitor descriptor for changes.
class LogindSeat final : public ISeatSource {
public:
    explicit LogindSeat(std::string seat);
    ~LogindSeat() override;
    LogindSeat(const LogindSeat&) = delete;
    LogindSeat& operator=(const LogindSeat&) = delete;

    // Whether logind keeps seats on this system (/run/systemd/seats exists).
    static bool Running();

    bool ActiveUser(uid_t& uid) override;
    PeerSession SessionOf(pid_t pid) override;
    int Descriptor() const override;
    void Acknowledge() override;

    const std::string& Seat() const { return seat_; }

private:
    std::string seat_;
    platform::LoginMonitor monitor_;
};

} // namespace components
