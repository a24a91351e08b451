#include "ui/framework/STrayIcon.h"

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
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void STrayIcon::SetIcon(const QIcon& icon)
{
    icon_->setIcon(icon);
}

void STrayIcon::SetTip(const QString& tip)
{
    tip_ = tip.left(kMaxTipLength);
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
