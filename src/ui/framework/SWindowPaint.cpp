// SWindow: the look (skin, colours, text) and the mouse input behind hover, push and click.

#include "ui/framework/SWindow.h"

#include "ui/framework/SHostWnd.h"
#include "ui/framework/SSkinObj.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

void SWindow::SetSkin(SSkinObj* skin)
{
    skin_ = skin;
    update();
}

QColor SWindow::GetTextColor(int skinState) const
{
    if (skinState > 0 && skinState < 4 && colorText_[skinState].isValid())
        return colorText_[skinState];
    if (colorText_[0].isValid()) {
        if (skinState == 3 && !colorText_[3].isValid()) {
            QColor c = colorText_[0];
            c.setAlphaF(c.alphaF() * 0.45f);
            return c;
        }
        return colorText_[0];
    }
    return palette().color(skinState == 3 ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}

void SWindow::OnPaint(QPainter& painter)
{
    DrawBackground(painter);
    if (!text_.isEmpty())
        DrawText(painter, text_, GetTextRect());
    if (hasFocus())
        DrawFocus(painter);
}

void SWindow::DrawBackground(QPainter& painter)
{
    if (colorBkgnd_.isValid() || (colorBorder_.isValid() && borderWidth_ > 0)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, radius_ > 0);
        QRectF r = QRectF(rect()).adjusted(borderWidth_ / 2.0, borderWidth_ / 2.0, -borderWidth_ / 2.0, -borderWidth_ / 2.0);
        painter.setPen(colorBorder_.isValid() && borderWidth_ > 0 ? QPen(colorBorder_, borderWidth_) : QPen(Qt::NoPen));
        painter.setBrush(colorBkgnd_.isValid() ? QBrush(colorBkgnd_) : QBrush(Qt::NoBrush));
        if (radius_ > 0)
            painter.drawRoundedRect(r, radius_, radius_);
        else
            painter.drawRect(r);
        painter.restore();
    }
    if (skin_)
        skin_->Draw(painter, rect(), GetSkinState());
}

void SWindow::DrawText(QPainter& painter, const QString& text, const QRect& rect)
{
    painter.save();
    painter.setFont(font());
    painter.setPen(GetTextColor(GetSkinState()));
    int flags = textAlign_ | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    QString shown = wordWrap_ ? text : fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags, shown);
    painter.restore();
}

void SWindow::DrawFocus(QPainter& painter)
{
    if (focusPolicy() == Qt::NoFocus)
        return;
    painter.save();
    QPen pen(QColor(120, 170, 255, 160));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.restore();
}

QRect SWindow::GetTextRect() const
{
    return rect().marginsRemoved(padding_);
}

void SWindow::OnLButtonDown(QMouseEvent* event)
{
    // Dragging a frameless host by its plain background.
    SHostWnd* host = GetHostWnd();
    if (host && host->IsFrameless() && event->button() == Qt::LeftButton && qstrcmp(GetObjectClass(), "window") == 0
        && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void SWindow::OnLButtonUp(QMouseEvent*) {}

void SWindow::OnMouseMove(QMouseEvent*) {}

void SWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnPaint(painter);
}

void SWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateChildrenPosition();
}

void SWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_ = true;
    update();
    OnMouseHover();
}

void SWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_ = false;
    update();
    OnMouseLeave();
}

void SWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pushed_ = true;
        hover_ = rect().contains(event->position().toPoint());
        update();
        OnLButtonDown(event);
    }
    event->accept();
}

void SWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        bool wasPushed = pushed_;
        pushed_ = false;
        bool inside = rect().contains(event->position().toPoint());
        update();
        OnLButtonUp(event);
        if (wasPushed && inside && isEnabled())
            OnClick();
    }
    event->accept();
}

void SWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (pushed_) {
        bool inside = rect().contains(event->position().toPoint());
        if (inside != hover_) {
            hover_ = inside;
            update();
        }
    }
    OnMouseMove(event);
}

void SWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}
