#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QDBusServiceWatcher;
class QScreen;

// Whether the desktop has a tray that shows our icon, followed without a timer: the
// StatusNotifierWatcher's name on the session bus, and on X11 the tray selection's owner
// window (as Qt's own tray icon tracks it).
class STrayPresence : public QObject {
    Q_OBJECT
public:
    // CHANGED is called (on this thread) whenever the answer of IsAvailable may have changed.
    explicit STrayPresence(std::function<void()> changed);
    ~STrayPresence() override;

    // Where a StatusNotifierWatcher runs, answered without QSystemTrayIcon::isSystemTrayAvailable():
    // there it makes and deletes a second item, whose deletion takes the shown icon's object
    // off the bus.
    static bool IsAvailable();

private slots:
    void OnTrayWindowChanged(QScreen* screen);

private:
    std::function<void()> changed_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
};
