#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QSystemTrayIcon;

// An icon in the desktop's notification area (QSystemTrayIcon: a StatusNotifierItem,
// or XEmbed where no watcher runs). Qt adds the icon again when the tray host is
// re-created. Left clicks and right clicks are reported to the callbacks.
class STrayIcon {
public:
    static constexpr int kMaxTipLength = 127;

    STrayIcon();
    ~STrayIcon();
    STrayIcon(const STrayIcon&) = delete;
    STrayIcon& operator=(const STrayIcon&) = delete;

    static bool IsAvailable();

    void SetIcon(const QIcon& icon);
    // Longer tooltips are cut to kMaxTipLength characters.
    void SetTip(const QString& tip);
    QString GetTip() const { return tip_; }
    void Show();
    void Hide();
    bool IsVisible() const;

    void OnLeftClick(std::function<void()> handler) { leftClick_ = std::move(handler); }
    // Gets the cursor position (screen coordinates).
    void OnRightClick(std::function<void(const QPoint&)> handler) { rightClick_ = std::move(handler); }

    // What a click on the icon does (tests use it where no tray host exists).
    void SimulateLeftClick();
    void SimulateRightClick(const QPoint& at);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    QString tip_;
    std::function<void()> leftClick_;
    std::function<void(const QPoint&)> rightClick_;
};
