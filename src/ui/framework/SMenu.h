#pragma once

#include "ui/framework/SDefs.h"

#include <QString>
#include <functional>
#include <pugixml.hpp>
#include <vector>

class SHostWnd;

// One entry of a popup menu as loaded.
struct SMenuItemInfo {
    int id = 0;              // 0 for separators and submenus
    QString text;            // translated
    QString icon;            // image key, may be empty
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;  // shows a check box even when unchecked
    std::vector<SMenuItemInfo> children;
};

// Chooses from popup menus in place of the person (tests, scripted runs); handed to the
// application with SApplication::SetMenuChooser. Returns the id to pick, 0 for none.
class IMenuChooser {
public:
    virtual ~IMenuChooser() = default;
    virtual int ChooseMenuItem(const std::vector<SMenuItemInfo>& items) = 0;
};

// Popup menus from menu resources. Plain menus (SMENU:) have the root <menu> with
// <item id="1" icon="img:...">Text</item>, <sep/> and nested <item text="..."> for
// submenus; extended menus (SMENUEX:) have the root <menuRoot> (or <menuItem>) with
// <menuItem id="1" text="Text" icon="..."/> and <sep/>. Both accept either item tag.
class SMenuBase {
public:
    virtual ~SMenuBase() = default;

    // Loads a resource by key ("SMENU:menu_tray"). False when missing or of another kind.
    bool LoadMenu(const QString& key);
    bool LoadMenu(pugi::xml_node root);
    const std::vector<SMenuItemInfo>& GetItems() const { return items_; }

    // Makes the item ID a check item, checked or not, after loading. False when no item has ID.
    bool CheckMenuItem(int id, bool checked);

    // Shows the menu with its top-left corner at the screen point (x, y). With
    // TPM_RETURNCMD the chosen id is returned; otherwise the id is posted to `owner`
    // as WM_COMMAND (high word 0) and the result is 1 when an item was chosen.
    // `scale` is the size in percent. The application's menu chooser, when it has one,
    // chooses in place of the person and no menu is shown.
    int TrackPopupMenu(UINT flags, int x, int y, SHostWnd* owner, int scale = 100);

protected:
    virtual bool AcceptsRoot(const char* rootName) const = 0;

private:
    static void ParseItems(pugi::xml_node parent, std::vector<SMenuItemInfo>& out);

    std::vector<SMenuItemInfo> items_;
};

// Plain popup menu (resource type SMENU, root <menu>).
class SMenu : public SMenuBase {
protected:
    bool AcceptsRoot(const char* rootName) const override;
};

// Extended popup menu (resource type SMENUEX, root <menuRoot> or <menuItem>).
class SMenuEx : public SMenuBase {
protected:
    bool AcceptsRoot(const char* rootName) const override;
};
