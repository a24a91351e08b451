#pragma once

#include "settings/MacroItem.h"

#include <string>
#include <vector>

// A named macro: an ordered list of key steps. No operation saves; the owner of the
// library decides when to write it.
class MacroGroup {
public:
    MacroGroup() = default;
    explicit MacroGroup(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Null when INDEX is not below the count.
    MacroItem* Item(int index);
    const MacroItem* Item(int index) const;
    const std::vector<MacroItem>& Items() const { return items_; }

    void AppendItem(std::uint32_t code, std::uint32_t state, std::uint32_t delay, const std::string& name);
    void AppendItem(const MacroItem& item) { items_.push_back(item); }
    // Before the item at INDEX; at the end for an index past it (or negative).
    void InsertItem(int index, const MacroItem& item);
    // Removes the item when INDEX, taken as unsigned, is below the count.
    void DeleteItem(int index);
    void ClearItems() { items_.clear(); }
    // Swap with the previous item (index 1 to count - 1) or the next one (0 to count - 2);
    // false and no change for any other index.
    bool MoveItemUp(int index);
    bool MoveItemDown(int index);

    bool operator==(const MacroGroup&) const = default;

private:
    std::string name_;
    std::vector<MacroItem> items_;
};
