#include "ui/controls/MouseKeyState.h"

#include <QMouseEvent>

unsigned MouseKeyState(const QMouseEvent& event)
{
    unsigned flags = 0;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        flags |= 0x1;
    if (buttons & Qt::RightButton)
        flags |= 0x2;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x4;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x8;
    if (buttons & Qt::MiddleButton)
        flags |= 0x10;
    if (buttons & Qt::XButton1)
        flags |= 0x20;
    if (buttons & Qt::XButton2)
        flags |= 0x40;
    return flags;
}
