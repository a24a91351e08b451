#pragma once

#include "ui/framework/SListView.h"

class SHeaderCtrl;
class SMcAdapterBase;

// Multi-column list ("mclistview"): a header (child <header>) above the rows. The
// row template's children named after the columns (SMcAdapterBase::GetColumnName:
// col1, col2, ...) are placed under their header columns. A header click asks the
// adapter's OnSort and shows the sort marks it returns.
class SMCListView : public SListView {
    Q_OBJECT
    S_CLASS_NAME(SMCListView, SListView, "mclistview")
public:
    explicit SMCListView(QWidget* parent = nullptr);

    SHeaderCtrl* GetHeaderCtrl() const { return header_; }
    SMcAdapterBase* GetMcAdapter() const;
    // What a header click does (tests call it directly).
    void OnHeaderClick(int column);

protected:
    bool CreateChildren(pugi::xml_node node) override;
    void UpdateChildrenPosition() override;
    QRect GetBodyRect() const override;
    void ArrangeItem(SItemPanel* panel) override;

private:
    SHeaderCtrl* header_ = nullptr;
    int headerHeight_ = 30;
};
