#include "platform/LoginMonitor.h"

#include <systemd/sd-login.h>

namespace platform {

LoginMonitor::LoginMonitor()
{
    if (sd_login_monitor_new(nullptr, &monitor_) < 0)
        monitor_ = nullptr;
}

LoginMonitor::~LoginMonitor()
{
    if (monitor_)
        sd_login_monitor_unref(monitor_);
}

int LoginMonitor::Descriptor() const
{
    return monitor_ ? sd_login_monitor_get_fd(monitor_) : -1;
}

void LoginMonitor::Acknowledge()
{
    if (monitor_)
        sd_login_monitor_flush(monitor_);
}

} // namespace platform
