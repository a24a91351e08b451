#pragma once

#include "ui/framework/SWindow.h"

#include <QIcon>
#include <memory>
#include <vector>

class CShellNotifyHwnd2;

// The application's icon in the desktop's notification area while the host window exists. It
// draws nothing in the layout. A click on the icon shows or hides the host window; a right
// click opens the menu named by `menu` at the cursor.
// Attributes: ico (icon names separated by ";"), tip, menu, deficoidx, startframe, duration.
class SShellNotifyIcon : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SShellNotifyIcon, SWindow, "shellnotifyicon")

public:
    enum MenuKind { kPlainMenu = 0, kExtendedMenu = 1, kNoMenu = 2 };

    explicit SShellNotifyIcon(QWidget* parent = nullptr);
    ~SShellNotifyIcon() override;

    int GetIconCount() const { return int(icons_.size()); }
    int GetDefaultIcon() const { return defaultIcon_; }
    QString GetTip() const { return tip_; }
    QString GetMenuName() const { return menuName_; }
    int GetMenuKind() const { return menuKind_; }
    int GetStartFrame() const { return startFrame_; }
    int GetDuration() const { return duration_; }
    // The icon in the tray; null icon before creation or after removal.
    QIcon GetShownIcon() const { return shownIcon_; }
    // Null until the layout has created the control.
    CShellNotifyHwnd2* GetNotifyWindow() const { return hiddenWindow_.get(); }

    // Left click: hides a visible host, else shows it and brings it to the front.
    void ToggleHost();
    // Right click: the menu of `menu` at the cursor, owned by the host.
    void ShowContextMenu(const QPoint& cursor);

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    // The icon is added where other controls create their children.
    bool CreateChildren(pugi::xml_node node) override;
    void OnDestroy() override;
    void OnPaint(QPainter&) override {}

private:
    void LoadIcons(const QString& names);
    void LoadMenuName(const QString& key);
    void Remove();

    std::vector<QIcon> icons_;
    QString tip_;
    QString menuName_;
    int menuKind_ = kNoMenu;
    std::unique_ptr<CShellNotifyHwnd2> hiddenWindow_;
    int defaultIcon_ = 0;
    int startFrame_ = 1;
    int duration_ = 200;
    QIcon shownIcon_;
};
