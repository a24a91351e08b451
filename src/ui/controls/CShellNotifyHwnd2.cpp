#include "ui/controls/CShellNotifyHwnd2.h"

#include "ui/controls/SShellNotifyIcon.h"
#include "ui/framework/SHostWnd.h"

#include <QPointer>

CShellNotifyHwnd2::CShellNotifyHwnd2(SHostWnd* host, SShellNotifyIcon* owner)
    : host_(host), owner_(owner)
{
    tray_.OnLeftClick([this] { OnCallback(kLButtonUp, QPoint()); });
    tray_.OnRightClick([this](const QPoint& at) { OnCallback(kRButtonUp, at); });
}

void CShellNotifyHwnd2::OnCallback(LPARAM mouseMessage, const QPoint& cursor)
{
    // A host whose message handling takes the click keeps the control out of it, whatever it
    // returns (handlers commonly answer 0).
    bool handled = false;
    if (host_)
        host_->SendMessage(kCallbackMessage, kIconId, mouseMessage, &handled);
    if (handled)
        return;
    if (mouseMessage == kLButtonUp)
        owner_->ToggleHost();
    else if (mouseMessage == kRButtonUp)
        owner_->ShowContextMenu(cursor);
}
