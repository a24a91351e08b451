#include "ui/macro/MacroGroupAdapter.h"

#include "settings/MacroConfig.h"
#include "ui/framework/SDefs.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SWindow.h"
#include "ui/macro/IOnMacroGroupClickedListener.h"

#include <QLineEdit>

int MacroGroupAdapter::getCount()
{
    return library_.GroupCount();
}

void MacroGroupAdapter::getView(int position, SWindow* itemWindow, pugi::xml_node)
{
    itemWindow->SetUserData(position);
    if (auto* name = itemWindow->FindChildByName2<SEdit>(QStringLiteral("group_name"))) {
        name->SubscribeEvent(EVT_RE_NOTIFY, [this](SEventArgs& e) { return OnRename(e); }, this);
        name->SetUserData(position);
        const MacroGroup* group = position >= 0 ? library_.Group(position) : nullptr;
        const QString text = group ? QString::fromStdString(group->Name()) : QString();
        // Reused rows keep the caret where it was when the text is already right.
        if (name->GetWindowText() != text)
            name->SetWindowText(text);
        // A refused name stays on screen while it is typed; leaving the field shows the name
        // the group kept.
        QLineEdit* editor = name->GetEditor();
        if (editor && !editor->property("kbShowsKeptName").toBool()) {
            editor->setProperty("kbShowsKeptName", true);
            QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, name] {
                const MacroGroup* group = library_.Group(int(name->GetUserData()));
                if (group && name->GetWindowText().toStdString() != group->Name())
                    name->SetWindowText(QString::fromStdString(group->Name()));
            });
        }
    }
    itemWindow->SubscribeEvent(EVT_CMD, [this](SEventArgs& e) { return OnClick(e); }, this);
}

MacroGroup* MacroGroupAdapter::Group(int index)
{
    return library_.Group(index);
}

bool MacroGroupAdapter::AddGroup()
{
    const bool saved = library_.AddGroup();
    notifyDataSetChanged();
    return saved;
}

bool MacroGroupAdapter::DeleteGroup(int index)
{
    const bool deleted = library_.DeleteGroup(index);
    notifyDataSetChanged();
    return deleted;
}

bool MacroGroupAdapter::OnRename(SEventArgs& e)
{
    auto* notify = e.As<EventRENotify>();
    if (!notify || notify->iNotify != EN_CHANGE || !e.sender || !e.sender->IsClass(SEdit::GetClassName()))
        return false;
    const int index = int(e.sender->GetUserData());
    const std::string name = e.sender->GetWindowText().toStdString();
    const MacroGroup* group = library_.Group(index);
    if (!group || index < 0 || group->Name() == name)
        return true;
    // Keys name their macro by its text, so a group's name must be its own.
    if (name.empty() || IsNameTaken(index, name)) {
        if (refused_)
            refused_(index, name.empty());
        return true;
    }
    library_.RenameGroup(index, name);
    return true;
}

bool MacroGroupAdapter::IsNameTaken(int index, const std::string& name) const
{
    if (name.empty())
        return true;
    for (int i = 0; i < library_.GroupCount(); ++i)
        if (i != index && library_.Group(i)->Name() == name)
            return true;
    return false;
}

bool MacroGroupAdapter::OnClick(SEventArgs& e)
{
    if (!e.sender)
        return false;
    const int index = int(e.sender->GetUserData());
    clickedIndex_ = index;
    const MacroGroup* group = library_.Group(index);
    if (group && listener_)
        listener_->OnMacroGroupClicked(index, QString::fromStdString(group->Name()));
    return true;
}
