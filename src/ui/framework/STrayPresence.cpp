#include "ui/framework/STrayPresence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

bool IsX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

} // namespace

STrayPresence::STrayPresence(std::function<void()> changed) : changed_(std::move(changed))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        watcher_ = std::make_unique<QDBusServiceWatcher>(kWatcherName, bus,
                                                         QDBusServiceWatcher::WatchForRegistration |
                                                             QDBusServiceWatcher::WatchForUnregistration);
        connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] { changed_(); });
        connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] { changed_(); });
    }
    // The X11 platform's native interface tells when the tray's owner window comes or goes (only
    // it has the signal; elsewhere connecting would warn). Its class is Qt's private one, a
    // QObject first: reached through the meta-object by the signal's name.
    if (IsX11())
        if (auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface()))
            connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(OnTrayWindowChanged(QScreen*)));
}

STrayPresence::~STrayPresence() = default;

void STrayPresence::OnTrayWindowChanged(QScreen*)
{
    changed_();
}

bool STrayPresence::IsAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kWatcherName).value())
        return true;
    // No watcher: Qt's answer is the X11 tray selection's owner, looked up afresh.
    return QSystemTrayIcon::isSystemTrayAvailable();
}
