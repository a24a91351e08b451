#include "ui/framework/SSliderBar.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SSkinObj.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTrackThickness = 4;
}

SSliderBar::SSliderBar(QWidget* parent)
    : SWindow(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    AddEvent(EVT_SLIDER_POS, QStringLiteral("on_slider_pos"));
}

void SSliderBar::SetValue(int value)
{
    value_ = qBound(min_, value, max_);
    update();
}

void SSliderBar::SetRange(int min, int max)
{
    min_ = qMin(min, max);
    max_ = qMax(min, max);
    SetValue(value_);
}

bool SSliderBar::OnAttribute(const QString& name, const QString& value, bool loading)
{
    SApplication* app = SApplication::Instance();
    if (name == u"min" || name == u"max") {
        int v = 0;
        if (!sattr::ParseInt(value, v))
            return false;
        // During loading the range may arrive in any order: no clamping of one bound.
        (name == u"min" ? min_ : max_) = v;
        if (max_ < min_)
            std::swap(min_, max_);
        value_ = qBound(min_, value_, max_);
        update();
        return true;
    }
    if (name == u"value") {
        int v = 0;
        if (!sattr::ParseInt(value, v))
            return false;
        SetValue(v);
        return true;
    }
    if (name == u"vertical") {
        vertical_ = sattr::ToBool(value);
        return true;
    }
    SSkinObj** slot = name == u"skinBkgnd" ? &skinBkgnd_ : name == u"skinPos" ? &skinPos_ : name == u"skinThumb" ? &skinThumb_ : nullptr;
    if (slot) {
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin)
            return false;
        *slot = skin;
        update();
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

QSize SSliderBar::ThumbSize() const
{
    if (skinThumb_ && !skinThumb_->GetSkinSize().isEmpty())
        return skinThumb_->GetSkinSize();
    return QSize(14, 14);
}

QRect SSliderBar::TrackRect() const
{
    QSize thumb = ThumbSize();
    int thickness = kTrackThickness;
    if (skinBkgnd_ && !skinBkgnd_->GetSkinSize().isEmpty())
        thickness = vertical_ ? skinBkgnd_->GetSkinSize().width() : skinBkgnd_->GetSkinSize().height();
    if (vertical_)
        return QRect((width() - thickness) / 2, thumb.height() / 2, thickness, qMax(0, height() - thumb.height()));
    return QRect(thumb.width() / 2, (height() - thickness) / 2, qMax(0, width() - thumb.width()), thickness);
}

QRect SSliderBar::GetThumbRect() const
{
    QSize thumb = ThumbSize();
    QRect track = TrackRect();
    double f = max_ > min_ ? double(qint64(value_) - min_) / Span() : 0.0;
    if (vertical_) {
        int cy = track.bottom() + 1 - int(f * track.height() + 0.5);
        return QRect((width() - thumb.width()) / 2, cy - thumb.height() / 2, thumb.width(), thumb.height());
    }
    int cx = track.left() + int(f * track.width() + 0.5);
    return QRect(cx - thumb.width() / 2, (height() - thumb.height()) / 2, thumb.width(), thumb.height());
}

int SSliderBar::ValueFromPoint(const QPoint& point) const
{
    QRect track = TrackRect();
    double f = 0;
    if (vertical_)
        f = track.height() > 0 ? double(track.bottom() + 1 - point.y()) / track.height() : 0;
    else
        f = track.width() > 0 ? double(point.x() - track.left()) / track.width() : 0;
    f = qBound(0.0, f, 1.0);
    return int(min_ + qint64(f * Span() + 0.5));
}

QSize SSliderBar::GetDesiredSize() const
{
    QSize thumb = ThumbSize();
    return vertical_ ? QSize(thumb.width(), 120) : QSize(120, thumb.height());
}

void SSliderBar::OnPaint(QPainter& painter)
{
    QRect track = TrackRect();
    QRect thumb = GetThumbRect();
    QRect filled = track;
    if (vertical_)
        filled.setTop(thumb.center().y());
    else
        filled.setRight(thumb.center().x());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (skinBkgnd_)
        skinBkgnd_->Draw(painter, track, isEnabled() ? 0 : qMin(1, skinBkgnd_->GetStates() - 1));
    else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(60, 64, 76));
        painter.drawRoundedRect(track, 2, 2);
    }
    if (skinPos_)
        skinPos_->Draw(painter, filled, isEnabled() ? 0 : qMin(1, skinPos_->GetStates() - 1));
    else {
        painter.setBrush(QColor(64, 140, 255));
        painter.drawRoundedRect(filled, 2, 2);
    }
    int state = !isEnabled() ? 3 : dragging_ ? 2 : IsHover() ? 1 : 0;
    if (skinThumb_)
        skinThumb_->Draw(painter, thumb, state);
    else {
        painter.setBrush(state == 0 ? QColor(230, 233, 240) : QColor(255, 255, 255));
        painter.drawEllipse(thumb);
    }
    painter.restore();
    if (hasFocus())
        DrawFocus(painter);
}

void SSliderBar::MoveTo(qint64 value, bool always)
{
    const int clamped = int(qBound(qint64(min_), value, qint64(max_)));
    if (clamped == value_ && !always)
        return;
    value_ = clamped;
    update();
    EventSliderPos e(value_);
    FireEvent(e);
}

void SSliderBar::OnLButtonDown(QMouseEvent* event)
{
    dragging_ = true;
    MoveTo(ValueFromPoint(event->position().toPoint()), true);
}

void SSliderBar::OnLButtonUp(QMouseEvent*)
{
    dragging_ = false;
    update();
}

void SSliderBar::OnMouseMove(QMouseEvent* event)
{
    if (dragging_)
        MoveTo(ValueFromPoint(event->position().toPoint()), false);
}

void SSliderBar::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        step = 1;
        break;
    default:
        SWindow::keyPressEvent(event);
        return;
    }
    MoveTo(qint64(value_) + step, false);
}
