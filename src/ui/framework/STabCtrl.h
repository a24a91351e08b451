#pragma once

#include "ui/framework/SWindow.h"

class SSkinObj;
class STabPage;

// Tab control ("tabctrl"): a header of tab items and the pages (child `page`
// elements), of which the current one is shown.
// Attributes: curSel, tabAlign (top|left), tabWidth, tabHeight (0: from the text),
// tabPos (offset of the first item), tabInterSize (gap), tabSkin (states 0 normal,
// 1 hover, 2 current), iconSkin, iconPos ("x,y" inside the item), textPos ("x,y";
// default centred), colorText / colorTextHover / colorTextPush (current item).
// Events: EVT_TAB_SELCHANGED (old, new), EVT_TAB_ITEMHOVER and EVT_TAB_ITEMLEAVE
// (the item index) as the mouse moves over the header.
class STabCtrl : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(STabCtrl, SWindow, "tabctrl")
public:
    explicit STabCtrl(QWidget* parent = nullptr);

    int GetCurSel() const { return curSel_; }
    // Shows page `index`; fires EVT_TAB_SELCHANGED when the page changes.
    // False for an index out of range.
    bool SetCurSel(int index);
    int GetItemCount() const { return int(pages_.size()); }
    STabPage* GetItem(int index) const;
    int GetPageIndex(const QString& pageName) const;
    // Adds a page (the tab control takes it as a child); returns its index.
    int InsertItem(STabPage* page, int index = -1);
    bool RemoveItem(int index);
    // The header item under a point, -1 when none.
    int HitTest(const QPoint& point) const;
    int GetHoverItem() const { return hoverItem_; }
    QRect GetItemRect(int index) const;
    QRect GetTitleRect() const;
    SSkinObj* GetTabSkin() const { return tabSkin_; }
    SSkinObj* GetIconSkin() const { return iconSkin_; }
    QPoint GetIconPos() const { return iconPos_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    bool CreateChildren(pugi::xml_node node) override;
    void OnInitFinished() override;
    void OnPaint(QPainter& painter) override;
    // The header: DrawItem for each tab (state 2 current, 1 hovered, 0 other).
    virtual void DrawHeader(QPainter& painter);
    // One tab item; subclasses replace how items look.
    virtual void DrawItem(QPainter& painter, const QRect& rect, int index, int state);
    QRect GetChildrenLayoutRect() const override;
    void UpdateChildrenPosition() override;
    void OnLButtonDown(QMouseEvent* event) override;
    void OnMouseMove(QMouseEvent* event) override;
    void OnMouseLeave() override;
    void OnLanguageChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize ItemSize(int index) const;
    void SetHoverItem(int item);

    std::vector<STabPage*> pages_;
    int curSel_ = -1;
    int pendingSel_ = 0;
    int hoverItem_ = -1;
    bool vertical_ = false;
    int tabWidth_ = 0;
    int tabHeight_ = 32;
    QPoint tabPos_;
    int tabInterSize_ = 0;
    QPoint iconPos_;
    QPoint textPos_;
    bool textPosSet_ = false;
    SSkinObj* tabSkin_ = nullptr;
    SSkinObj* iconSkin_ = nullptr;
};
