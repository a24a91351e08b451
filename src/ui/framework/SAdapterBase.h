#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

class SWindow;

// Told by an adapter when its data changed.
class IDataSetObserver {
public:
    virtual ~IDataSetObserver() = default;
    virtual void OnDataSetChanged() = 0;
    // The adapter is going away: forget it.
    virtual void OnAdapterDestroyed() = 0;
};

// List adapter: says how many rows a list view has and fills a row's item window.
// The item window is built from the list's item template (<template> in the layout)
// before getView is called the first time for it; item windows are reused for other
// positions, so getView sets every text it shows.
class SAdapterBase {
public:
    SAdapterBase() = default;
    SAdapterBase(const SAdapterBase&) = delete;
    SAdapterBase& operator=(const SAdapterBase&) = delete;
    virtual ~SAdapterBase();

    virtual int getCount() = 0;
    virtual void getView(int position, SWindow* itemWindow, pugi::xml_node itemTemplate) = 0;

    // The rows changed: every list view showing this adapter asks again for every
    // visible row.
    void notifyDataSetChanged();
    void registerDataSetObserver(IDataSetObserver* observer);
    void unregisterDataSetObserver(IDataSetObserver* observer);

private:
    std::vector<IDataSetObserver*> observers_;
};

// Sort mark of a header column.
enum SHDSORTFLAG : int { ST_NULL = 0, ST_UP = 1, ST_DOWN = 2 };

// Adapter of a multi-column list view.
class SMcAdapterBase : public SAdapterBase {
public:
    // The name of the item-template child that shows `column`: "col1", "col2", ...
    virtual QString GetColumnName(int column) const;
    // A click on header `column`: `flags` holds the sort marks of all `columnCount`
    // columns; return true to show the marks as changed in `flags`.
    virtual bool OnSort(int column, int* flags, int columnCount);
};
