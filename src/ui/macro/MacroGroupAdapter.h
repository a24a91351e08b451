#pragma once

#include "ui/framework/SAdapterBase.h"

class IOnMacroGroupClickedListener;
class MacroConfig;
class MacroGroup;
struct SEventArgs;

// Rows of the macro group list: one per group of the library, its name in the row's
// `group_name` edit. Typing there renames the group and saves at once; clicking a row tells
// the listener.
class MacroGroupAdapter : public SAdapterBase {
public:
    explicit MacroGroupAdapter(MacroConfig& library) : library_(library) {}

    void SetListener(IOnMacroGroupClickedListener* listener) { listener_ = listener; }
    int ClickedIndex() const { return clickedIndex_; }

    int getCount() override;
    void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) override;

    // A negative index means the library's selected group; null when there is none.
    MacroGroup* Group(int index);
    // Both save (through the library) and refresh the rows.
    bool AddGroup();
    bool DeleteGroup(int index);

private:
    bool OnRename(SEventArgs& e);
    bool OnClick(SEventArgs& e);

    MacroConfig& library_;
    int clickedIndex_ = -1;
    IOnMacroGroupClickedListener* listener_ = nullptr;
};
