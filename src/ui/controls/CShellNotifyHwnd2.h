#pragma once

#include "ui/framework/SDefs.h"
#include "ui/framework/STrayIcon.h"

class SHostWnd;
class SShellNotifyIcon;

// Receives the tray icon's clicks for a `shellnotifyicon` and hands them first to the host
// window's message handling (as the callback message with the mouse message in lParam), then,
// unless the host handled them, to the control.
class CShellNotifyHwnd2 {
public:
    static constexpr UINT kCallbackMessage = 2135;
    static constexpr WPARAM kIconId = 100;
    static constexpr LPARAM kLButtonUp = 0x0202;
    static constexpr LPARAM kRButtonUp = 0x0205;

    CShellNotifyHwnd2(SHostWnd* host, SShellNotifyIcon* owner);

    STrayIcon& Tray() { return tray_; }
    const STrayIcon& Tray() const { return tray_; }
    SHostWnd* Host() const { return host_; }

    // A mouse message from the tray (what a click on the icon delivers).
    void OnCallback(LPARAM mouseMessage, const QPoint& cursor);

private:
    SHostWnd* host_;
    SShellNotifyIcon* owner_;
    STrayIcon tray_;
};
