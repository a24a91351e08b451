#pragma once

#include "ui/framework/SAdapterBase.h"
#include "ui/framework/SWindow.h"

#include <map>
#include <memory>

class QScrollBar;
class SItemPanel;

// Adapter-driven list ("listview"). The layout gives the row template:
//   <listview name="..." itemHeight="32" skinItem="..."><template> ...controls... </template></listview>
// Only the visible rows have item windows; scrolling and notifyDataSetChanged ask
// the adapter for each visible row again. A press on a row selects it (firing
// EVT_LV_SELCHANGED when the selection changes) and fires EVT_CMD from the row's
// item window.
class SListView : public SWindow, public IDataSetObserver {
    Q_OBJECT
    S_CLASS_NAME(SListView, SWindow, "listview")
public:
    explicit SListView(QWidget* parent = nullptr);
    ~SListView() override;

    // The adapter is not owned; it must outlive its use here or detach itself
    // (an adapter that is destroyed detaches automatically).
    void SetAdapter(SAdapterBase* adapter);
    SAdapterBase* GetAdapter() const { return adapter_; }
    int GetCount() const;
    // -1: none.
    int GetSel() const { return sel_; }
    // With notify = true, EVT_LV_SELCHANGED fires when the selection changes.
    void SetSel(int position, bool notify = false);
    int GetScrollPos() const;
    void SetScrollPos(int pos);
    void EnsureVisible(int position);
    int GetItemHeight() const { return itemHeight_; }
    // The item window showing `position`, null when that row is not visible.
    SItemPanel* GetItemPanel(int position) const;
    pugi::xml_node GetTemplate() const { return templateDoc_.first_child(); }

    void OnDataSetChanged() override;
    void OnAdapterDestroyed() override;

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    void UpdateChildrenPosition() override;
    void OnLanguageChanged() override;
    // The rows live outside the control tree: they are ended here.
    void OnDestroy() override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Where the rows go (the whole control; a multi-column list leaves the header out).
    virtual QRect GetBodyRect() const { return rect(); }
    // Whenever a row is laid out: subclasses place the row's controls (columns).
    virtual void ArrangeItem(SItemPanel* panel);
    // Rebuilds the visible rows from the adapter.
    void RefreshRows();

private:
    void OnRowPressed(SItemPanel* panel);
    SItemPanel* TakePanel();

    SAdapterBase* adapter_ = nullptr;
    pugi::xml_document templateDoc_;
    QWidget* viewport_;
    QScrollBar* vbar_;
    int itemHeight_ = 32;
    bool itemHeightSet_ = false;
    int sel_ = -1;
    class SSkinObj* itemSkin_ = nullptr;
    std::map<int, SItemPanel*> visible_;
    std::vector<SItemPanel*> pool_;
    bool refreshing_ = false;
    bool refreshAgain_ = false;
};
