#include "settings/MacroGroup.h"

#include <utility>

MacroItem* MacroGroup::Item(int index)
{
    if (static_cast<unsigned>(index) >= items_.size())
        return nullptr;
    return &items_[static_cast<unsigned>(index)];
}

const MacroItem* MacroGroup::Item(int index) const
{
    return const_cast<MacroGroup*>(this)->Item(index);
}

void MacroGroup::AppendItem(std::uint32_t code, std::uint32_t state, std::uint32_t delay, const std::string& name)
{
    items_.push_back(MacroItem{code, state, delay, name});
}

void MacroGroup::DeleteItem(int index)
{
    if (static_cast<unsigned>(index) < items_.size())
        items_.erase(items_.begin() + index);
}

bool MacroGroup::MoveItemUp(int index)
{
    if (index < 1 || static_cast<size_t>(index) >= items_.size())
        return false;
    std::swap(items_[static_cast<size_t>(index)], items_[static_cast<size_t>(index) - 1]);
    return true;
}

bool MacroGroup::MoveItemDown(int index)
{
    if (index < 0 || static_cast<size_t>(index) + 1 >= items_.size())
        return false;
    std::swap(items_[static_cast<size_t>(index)], items_[static_cast<size_t>(index) + 1]);
    return true;
}

void MacroGroup::InsertItem(int index, const MacroItem& item)
{
    if (index < 0 || index > ItemCount())
        index = ItemCount();
    items_.insert(items_.begin() + index, item);
}
