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
    // A non-zero result is the host's way of saying it took the click.
    if (host_ && host_->SendMessage(kCallbackMessage, kIconId, mouseMessage) != 0)
        return;
    if (mouseMessage == kLButtonUp)
        owner_->ToggleHost();
    else if (mouseMessage == kRButtonUp)
        owner_->ShowContextMenu(cursor);
}
