#include "ui/framework/STrayIcon.h"

#include "ui/framework/STrayPresence.h"

#include <QCursor>
#include <QSystemTrayIcon>

STrayIcon::STrayIcon()
    : icon_(std::make_unique<QSystemTrayIcon>())
{
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(), [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            SimulateLeftClick();
        else if (reason == QSystemTrayIcon::Context)
            SimulateRightClick(QCursor::pos());
    });
}

STrayIcon::~STrayIcon()
{
    icon_->hide();
}

bool STrayIcon::IsAvailable()
{
    return STrayPresence::IsAvailable();
}

void STrayIcon::SetIcon(const QIcon& icon)
{
    icon_->setIcon(icon);
}

void STrayIcon::SetTip(const QString& tip)
{
    // Count characters, not UTF-16 units, so a cut never splits a surrogate pair.
    qsizetype end = 0;
    for (int chars = 0; end < tip.size() && chars < kMaxTipLength; ++chars)
        end += (tip.at(end).isHighSurrogate() && end + 1 < tip.size() && tip.at(end + 1).isLowSurrogate()) ? 2 : 1;
    tip_ = tip.left(end);
    icon_->setToolTip(tip_);
}

void STrayIcon::Show()
{
    icon_->show();
}

void STrayIcon::Hide()
{
    icon_->hide();
}

bool STrayIcon::IsVisible() const
{
    return icon_->isVisible();
}

void STrayIcon::SimulateLeftClick()
{
    if (leftClick_)
        leftClick_();
}

void STrayIcon::SimulateRightClick(const QPoint& at)
{
    if (rightClick_)
        rightClick_(at);
}
