#include "ui/controls/SEditEx.h"

#include <QKeyEvent>
#include <QLineEdit>

SEditEx::SEditEx(QWidget* parent)
    : SEdit(parent)
{
    AddEvent(EVT_KEY_ENTER, QStringLiteral("on_key_enter"));
}

bool SEditEx::OnEditKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EventKeyEnter e;
        FireEvent(e);
        return true;
    }
    return SEdit::OnEditKeyPress(event);
}

bool SEditEx::EnableOnClick()
{
    // Only the control's own flag counts: inside a disabled parent a click does nothing.
    if (!IsDisabled(false))
        return false;
    EnableWindow(true, false);
    // Qt gives click focus before the click is delivered, while the edit was still disabled.
    GetEditor()->setFocus(Qt::MouseFocusReason);
    return true;
}

bool SEditEx::OnEditMousePress(QMouseEvent* event)
{
    EnableOnClick();
    // The click goes on to the editor, which places the caret: the edit stays usable with the
    // mouse after being enabled this way.
    return SEdit::OnEditMousePress(event);
}

bool SEditEx::OnEditMouseRelease(QMouseEvent* event)
{
    EnableOnClick();
    return SEdit::OnEditMouseRelease(event);
}

bool SEditEx::event(QEvent* event)
{
    // Clicks on the frame around the editor: a disabled widget never sees them in its
    // mouse handlers, so they are caught here first.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) && EnableOnClick())
        return true;
    return SEdit::event(event);
}
