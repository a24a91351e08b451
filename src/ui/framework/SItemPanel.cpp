#include "ui/framework/SItemPanel.h"

#include "ui/framework/SSkinObj.h"

#include <QEvent>
#include <QPainter>

SItemPanel::SItemPanel(QWidget* parent)
    : SWindow(parent)
{
}

void SItemPanel::SetSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void SItemPanel::WatchChildren()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void SItemPanel::UpdateChildrenPosition()
{
    SWindow::UpdateChildrenPosition();
    if (onArrange_)
        onArrange_(this);
}

void SItemPanel::OnPaint(QPainter& painter)
{
    // Row skins use state 0 normal, 1 hover, 2 selected.
    int state = selected_ ? 2 : IsHover() ? 1 : 0;
    if (SSkinObj* skin = GetSkin()) {
        skin->Draw(painter, rect(), state);
        return;
    }
    QColor c = selected_ ? QColor(52, 92, 160) : IsHover() ? QColor(44, 49, 61) : QColor();
    if (c.isValid())
        painter.fillRect(rect(), c);
}

void SItemPanel::OnLButtonDown(QMouseEvent*)
{
    if (onPress_)
        onPress_(this);
}

bool SItemPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && onPress_)
        onPress_(this);
    return SWindow::eventFilter(watched, event);
}
