#pragma once

struct sd_login_monitor;

namespace platform {

// systemd-logind's change notices through sd-login: a descriptor that becomes readable when
// seats, sessions or users change (inotify on logind's files below /run/systemd).
class LoginMonitor {
public:
    LoginMonitor();
    ~LoginMonitor();
    LoginMonitor(const LoginMonitor&) = delete;
    LoginMonitor& operator=(const LoginMonitor&) = delete;

    // -1 when logind's files cannot be followed.
    int Descriptor() const;
    // Takes the waiting notices, after Descriptor() was readable.
    void Acknowledge();

private:
    ::sd_login_monitor* monitor_ = nullptr;
};

} // namespace platform
