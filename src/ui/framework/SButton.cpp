#include "ui/framework/SButton.h"

#include <QKeyEvent>

SButton::SButton(QWidget* parent)
    : SWindow(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    SetAttribute(QStringLiteral("align"), QStringLiteral("center"));
}

void SButton::OnClick()
{
    FireCommand();
}

void SButton::OnLButtonDown(QMouseEvent*)
{
    // A button never drags its window.
}

void SButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}

SImageButton::SImageButton(QWidget* parent)
    : SButton(parent)
{
}
