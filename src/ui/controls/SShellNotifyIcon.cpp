#include "ui/controls/SShellNotifyIcon.h"

#include "ui/controls/CShellNotifyHwnd2.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SMenu.h"

#include <pugixml.hpp>

SShellNotifyIcon::SShellNotifyIcon(QWidget* parent)
    : SWindow(parent)
{
    // Placed in the layout like any control, but never seen or clicked there.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

SShellNotifyIcon::~SShellNotifyIcon()
{
    Remove();
}

void SShellNotifyIcon::LoadIcons(const QString& names)
{
    icons_.clear();
    SApplication* app = SApplication::Instance();
    if (!app)
        return;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) {
        QIcon icon = app->LoadIcon(name.trimmed());
        if (!icon.isNull())
            icons_.push_back(icon);
    }
}

void SShellNotifyIcon::LoadMenuName(const QString& key)
{
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, key))
        return;
    const char* root = doc.document_element().name();
    if (qstrcmp(root, "menu") == 0)
        menuKind_ = kPlainMenu;
    else if (qstrcmp(root, "menuRoot") == 0 || qstrcmp(root, "menuItem") == 0)
        menuKind_ = kExtendedMenu;
    else
        menuKind_ = kNoMenu;
    if (menuKind_ != kNoMenu)
        menuName_ = key;
}

bool SShellNotifyIcon::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"ico") {
        LoadIcons(value);
        return true;
    }
    if (name == u"tip") {
        if (value.isEmpty())
            return true;
        if (loading) {
            SApplication* app = SApplication::Instance();
            tip_ = Tr(app ? app->ResolveString(value) : value);
        } else {
            tip_ = value;
            if (hiddenWindow_)
                hiddenWindow_->Tray().SetTip(tip_);
        }
        return true;
    }
    if (name == u"menu") {
        LoadMenuName(value);
        return true;
    }
    if (name == u"deficoidx")
        return sattr::ParseInt(value, defaultIcon_);
    if (name == u"startframe")
        return sattr::ParseInt(value, startFrame_);
    if (name == u"duration")
        return sattr::ParseInt(value, duration_);
    return SWindow::OnAttribute(name, value, loading);
}

bool SShellNotifyIcon::CreateChildren(pugi::xml_node)
{
    hiddenWindow_ = std::make_unique<CShellNotifyHwnd2>(GetHostWnd(), this);
    if (defaultIcon_ >= GetIconCount() || defaultIcon_ < 0)
        defaultIcon_ = 0;
    if (!icons_.empty()) {
        shownIcon_ = icons_[std::size_t(defaultIcon_)];
    } else if (SApplication* app = SApplication::Instance()) {
        shownIcon_ = app->LoadIcon(QStringLiteral("ICON_LOGO"), 16);
    }
    STrayIcon& tray = hiddenWindow_->Tray();
    tray.SetIcon(shownIcon_);
    tray.SetTip(tip_);
    // Shown even while no tray host runs: the icon appears when one starts. Until then the
    // control still works; there is simply nothing to see.
    if (!shownIcon_.isNull())
        tray.Show();
    return true;
}

void SShellNotifyIcon::OnDestroy()
{
    Remove();
    SWindow::OnDestroy();
}

void SShellNotifyIcon::Remove()
{
    if (!hiddenWindow_)
        return;
    hiddenWindow_->Tray().Hide();
    icons_.clear();
    shownIcon_ = QIcon();
    hiddenWindow_.reset();
}

void SShellNotifyIcon::ToggleHost()
{
    SHostWnd* host = GetHostWnd();
    if (!host)
        return;
    if (host->IsWindowVisible()) {
        host->ShowWindow(SW_HIDE);
    } else {
        host->ShowWindow(SW_SHOW);
        host->SetForegroundWindow();
    }
}

void SShellNotifyIcon::ShowContextMenu(const QPoint& cursor)
{
    std::unique_ptr<SMenuBase> menu;
    if (menuKind_ == kPlainMenu)
        menu = std::make_unique<SMenu>();
    else if (menuKind_ == kExtendedMenu)
        menu = std::make_unique<SMenuEx>();
    if (!menu || !menu->LoadMenu(menuName_))
        return;
    SHostWnd* host = GetHostWnd();
    if (host)
        host->SetForegroundWindow();
    menu->TrackPopupMenu(0, cursor.x(), cursor.y(), host, 100);
}
