#include "ui/macro/MacroGroupAdapter.h"

#include "settings/MacroConfig.h"
#include "ui/framework/SDefs.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SWindow.h"
#include "ui/macro/IOnMacroGroupClickedListener.h"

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
    library_.RenameGroup(int(e.sender->GetUserData()), e.sender->GetWindowText().toStdString());
    return true;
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
