#include "ui/framework/SToggleBox.h"

#include "ui/framework/SSkinObj.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kBoxGap = 6;
}

SToggleBox::SToggleBox(QWidget* parent)
    : SWindow(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

int SToggleBox::GetCheckStateIndex() const
{
    int base = IsChecked() ? 4 : 0;
    if (!isEnabled())
        return base + 3;
    if (IsPushed())
        return base + 2;
    if (IsHover())
        return base + 1;
    return base;
}

void SToggleBox::OnLButtonDown(QMouseEvent*) {}

void SToggleBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        OnClick();
        return;
    }
    SWindow::keyPressEvent(event);
}

QRect SToggleBox::GetBoxRect() const
{
    QSize box = GetSkin() ? GetSkin()->GetSkinSize() : QSize(16, 16);
    return QRect(QPoint(GetPadding().left(), (height() - box.height()) / 2), box);
}

QRect SToggleBox::GetTextRect() const
{
    QRect r = rect().marginsRemoved(GetPadding());
    r.setLeft(GetBoxRect().right() + 1 + kBoxGap);
    return r;
}

QSize SToggleBox::GetDesiredSize() const
{
    QRect box = GetBoxRect();
    QSize text = fontMetrics().size(0, GetWindowText());
    return QSize(box.width() + kBoxGap + text.width() + 2, qMax(box.height(), text.height()));
}

void SToggleBox::OnPaint(QPainter& painter)
{
    // The box, not the whole control, carries the skin.
    if (SSkinObj* skin = GetSkin())
        skin->Draw(painter, GetBoxRect(), GetCheckStateIndex());
    if (!GetWindowText().isEmpty())
        DrawText(painter, GetWindowText(), GetTextRect());
    if (hasFocus())
        DrawFocus(painter);
}
