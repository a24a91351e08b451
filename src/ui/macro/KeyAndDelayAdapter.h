#pragma once

#include "ui/framework/SAdapterBase.h"

#include <QString>
#include <cstdint>
#include <functional>

class MacroConfig;
class MacroGroup;
struct MacroItem;
struct SEventArgs;

// Rows of the key step list: one per step of the bound group (code, name, state, and the
// delay in an edit that changes the step as it is typed). The binding is the group's index
// in the library, which adding groups never changes; the dialog rebinds after a deletion.
class KeyAndDelayAdapter : public SMcAdapterBase {
public:
    explicit KeyAndDelayAdapter(MacroConfig& library) : library_(library) {}

    // The outcome of reading a delay the way "%d" scans it.
    enum class Scan { Number, Empty, NoNumber };
    static Scan ScanDelay(const QString& text, std::int64_t& value);

    int getCount() override;
    void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) override;
    bool OnSort(int column, int* flags, int columnCount) override;

    // INDEX of a group of the library, or -1 for none. Refreshes the rows.
    void Bind(int index);
    int BoundIndex() const { return index_; }
    // The bound group; null when none is bound or it no longer exists.
    MacroGroup* Group() const;
    MacroItem* Item(int index) const;

    // Each refreshes the rows; none does anything without a bound group.
    bool MoveItemUp(int index);
    bool MoveItemDown(int index);
    void DeleteItem(int index);
    void ClearItems();

    // Told when a typed delay is stored other than it reads (beyond the longest pause, or
    // negative); the field shows the stored delay once it is left.
    using DelayNote = std::function<void(const QString& note)>;
    void SetDelayNote(DelayNote note) { note_ = std::move(note); }

private:
    bool OnDelayChanged(SEventArgs& e);

    MacroConfig& library_;
    int index_ = -1;
    DelayNote note_;
};
