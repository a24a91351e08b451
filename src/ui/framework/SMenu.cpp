#include "ui/framework/SMenu.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SHostWnd.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <cstring>

namespace {

void Populate(QMenu* menu, const std::vector<SMenuItemInfo>& items, int iconSize)
{
    SApplication* app = SApplication::Instance();
    for (const SMenuItemInfo& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(item.text);
            Populate(sub, item.children, iconSize);
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.checked || item.checkable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (!item.icon.isEmpty() && app) {
            QImage image = app->LoadImage(item.icon);
            if (!image.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(image.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        }
    }
}

} // namespace

bool SMenuBase::LoadMenu(const QString& key)
{
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, key))
        return false;
    return LoadMenu(doc.document_element());
}

bool SMenuBase::LoadMenu(pugi::xml_node root)
{
    if (!root || !AcceptsRoot(root.name()))
        return false;
    items_.clear();
    ParseItems(root, items_);
    return true;
}

bool SMenuBase::CheckMenuItem(int id, bool checked)
{
    std::function<bool(std::vector<SMenuItemInfo>&)> check = [&](std::vector<SMenuItemInfo>& items) {
        for (SMenuItemInfo& item : items) {
            if (!item.separator && item.id == id && item.children.empty()) {
                item.checkable = true;
                item.checked = checked;
                return true;
            }
            if (check(item.children))
                return true;
        }
        return false;
    };
    return id != 0 && check(items_);
}

void SMenuBase::ParseItems(pugi::xml_node parent, std::vector<SMenuItemInfo>& out)
{
    SApplication* app = SApplication::Instance();
    for (pugi::xml_node node : parent.children()) {
        if (node.type() != pugi::node_element)
            continue;
        std::string_view tag = node.name();
        SMenuItemInfo info;
        if (tag == "sep" || tag == "separator") {
            info.separator = true;
            out.push_back(info);
            continue;
        }
        if (tag != "item" && tag != "menuItem")
            continue;
        info.id = sattr::ToInt(QString::fromUtf8(node.attribute("id").value()), 0);
        QString text = sattr::ItemText(node);
        if (app)
            text = app->Tr(app->ResolveString(text));
        info.text = text;
        info.icon = QString::fromUtf8(node.attribute("icon").value());
        if (node.attribute("disable"))
            info.enabled = !sattr::ToBool(QString::fromUtf8(node.attribute("disable").value()));
        info.checked = sattr::ToBool(QString::fromUtf8(node.attribute("check").value()));
        info.checkable = !node.attribute("check").empty();
        ParseItems(node, info.children);
        out.push_back(std::move(info));
    }
}

int SMenuBase::TrackPopupMenu(UINT flags, int x, int y, SHostWnd* owner, int scale)
{
    int chosen = 0;
    SApplication* app = SApplication::Instance();
    if (IMenuChooser* chooser = app ? app->GetMenuChooser() : nullptr) {
        chosen = chooser->ChooseMenuItem(items_);
    } else {
        QMenu menu(owner);
        menu.setAttribute(Qt::WA_TranslucentBackground, false);
        Populate(&menu, items_, 16 * qMax(50, scale) / 100);
        if (QAction* action = menu.exec(QPoint(x, y)))
            chosen = action->data().toInt();
    }
    if (flags & TPM_RETURNCMD)
        return chosen;
    if (chosen != 0 && owner)
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(unsigned(chosen), 0), 0);
    return chosen != 0 ? 1 : 0;
}

bool SMenu::AcceptsRoot(const char* rootName) const
{
    return std::strcmp(rootName, "menu") == 0;
}

bool SMenuEx::AcceptsRoot(const char* rootName) const
{
    return std::strcmp(rootName, "menuRoot") == 0 || std::strcmp(rootName, "menuItem") == 0;
}
