#pragma once

#include "ui/framework/SAdapterBase.h"

#include <functional>
#include <string>

class IOnMacroGroupClickedListener;
class MacroConfig;
class MacroGroup;
class SEdit;
struct SEventArgs;

// Rows of the macro group list: one per group of the library, its name in the row's
// `group_name` edit. Typing there renames the group; an empty name or another group's name
// is refused (the group keeps its name, shown again when the field is left). Clicking a row
// tells the listener.
class MacroGroupAdapter : public SAdapterBase {
public:
    explicit MacroGroupAdapter(MacroConfig& library) : library_(library) {}

    void SetListener(IOnMacroGroupClickedListener* listener) { listener_ = listener; }
    int ClickedIndex() const { return clickedIndex_; }
    // Told of each refused name: the group's index, and whether the name was empty.
    using RenameRefused = std::function<void(int index, bool empty)>;
    void SetRenameRefused(RenameRefused refused) { refused_ = std::move(refused); }
    // Whether NAME would be refused for the group at INDEX.
    bool IsNameTaken(int index, const std::string& name) const;

    int getCount() override;
    void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) override;

    // A negative index means the library's selected group; null when there is none.
    MacroGroup* Group(int index);
    // Both go through the library (which saves unless held) and refresh the rows.
    bool AddGroup();
    bool DeleteGroup(int index);

private:
    bool OnRename(SEventArgs& e);
    bool OnClick(SEventArgs& e);

    MacroConfig& library_;
    int clickedIndex_ = -1;
    IOnMacroGroupClickedListener* listener_ = nullptr;
    RenameRefused refused_;
};
