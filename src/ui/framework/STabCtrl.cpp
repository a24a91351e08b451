#include "ui/framework/STabCtrl.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SSkinObj.h"
#include "ui/framework/STabPage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

STabCtrl::STabCtrl(QWidget* parent)
    : SWindow(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    AddEvent(EVT_TAB_SELCHANGED, QStringLiteral("on_tab_sel_changed"));
    AddEvent(EVT_TAB_ITEMHOVER, QStringLiteral("on_tab_item_hover"));
    AddEvent(EVT_TAB_ITEMLEAVE, QStringLiteral("on_tab_item_leave"));
}

bool STabCtrl::OnAttribute(const QString& name, const QString& value, bool loading)
{
    SApplication* app = SApplication::Instance();
    if (name == u"curSel") {
        int sel = sattr::ToInt(value, 0);
        if (loading)
            pendingSel_ = sel;
        else
            SetCurSel(sel);
        return true;
    }
    if (name == u"tabAlign") {
        vertical_ = value == u"left";
        return true;
    }
    if (name == u"tabWidth" || name == u"tabHeight" || name == u"tabInterSize") {
        int v = 0;
        if (!sattr::ParseInt(value, v))
            return false;
        (name == u"tabWidth" ? tabWidth_ : name == u"tabHeight" ? tabHeight_ : tabInterSize_) = qMax(0, v);
        update();
        return true;
    }
    if (name == u"tabPos")
        return sattr::ParsePoint(value, tabPos_);
    if (name == u"iconPos")
        return sattr::ParsePoint(value, iconPos_);
    if (name == u"textPos") {
        textPosSet_ = sattr::ParsePoint(value, textPos_);
        return textPosSet_;
    }
    if (name == u"tabSkin" || name == u"iconSkin") {
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin)
            return false;
        (name == u"tabSkin" ? tabSkin_ : iconSkin_) = skin;
        update();
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool STabCtrl::CreateChildren(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        SWindow* w = CreateChild(child);
        if (auto* page = qobject_cast<STabPage*>(w)) {
            pages_.push_back(page);
            page->installEventFilter(this);
            page->hide();
        }
    }
    return true;
}

void STabCtrl::OnInitFinished()
{
    int sel = pendingSel_ >= 0 && pendingSel_ < GetItemCount() ? pendingSel_ : (pages_.empty() ? -1 : 0);
    curSel_ = sel;
    for (int i = 0; i < GetItemCount(); ++i)
        pages_[i]->setVisible(i == curSel_);
}

STabPage* STabCtrl::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? pages_[index] : nullptr;
}

int STabCtrl::GetPageIndex(const QString& pageName) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (pages_[i]->GetName() == pageName)
            return i;
    return -1;
}

int STabCtrl::InsertItem(STabPage* page, int index)
{
    if (!page)
        return -1;
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    page->setParent(this);
    page->installEventFilter(this);
    pages_.insert(pages_.begin() + index, page);
    if (curSel_ < 0) {
        curSel_ = index;
    } else if (index <= curSel_) {
        ++curSel_;
    }
    for (int i = 0; i < GetItemCount(); ++i)
        pages_[i]->setVisible(i == curSel_);
    UpdateChildrenPosition();
    update();
    return index;
}

bool STabCtrl::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    STabPage* page = pages_[index];
    pages_.erase(pages_.begin() + index);
    page->DestroyWindow();
    if (curSel_ >= GetItemCount())
        curSel_ = GetItemCount() - 1;
    else if (index < curSel_)
        --curSel_;
    for (int i = 0; i < GetItemCount(); ++i)
        pages_[i]->setVisible(i == curSel_);
    update();
    return true;
}

bool STabCtrl::SetCurSel(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    if (index == curSel_)
        return true;
    int old = curSel_;
    curSel_ = index;
    for (int i = 0; i < GetItemCount(); ++i)
        pages_[i]->setVisible(i == curSel_);
    update();
    EventTabSelChanged e(old, index);
    FireEvent(e);
    return true;
}

QSize STabCtrl::ItemSize(int index) const
{
    int w = tabWidth_;
    if (w == 0) {
        STabPage* page = GetItem(index);
        int iconW = iconSkin_ ? iconSkin_->GetSkinSize().width() + iconPos_.x() : 0;
        w = fontMetrics().horizontalAdvance(page ? page->GetTitle() : QString()) + 28 + iconW;
    }
    return QSize(w, tabHeight_);
}

QRect STabCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    QPoint p = tabPos_;
    for (int i = 0; i < index; ++i) {
        QSize s = ItemSize(i);
        if (vertical_)
            p.ry() += s.height() + tabInterSize_;
        else
            p.rx() += s.width() + tabInterSize_;
    }
    QSize s = ItemSize(index);
    if (vertical_ && tabWidth_ == 0)
        s.setWidth(qMax(s.width(), 0));
    return QRect(p, s);
}

QRect STabCtrl::GetTitleRect() const
{
    if (vertical_) {
        int w = tabPos_.x();
        for (int i = 0; i < GetItemCount(); ++i)
            w = qMax(w, GetItemRect(i).right() + 1);
        return QRect(0, 0, qMax(w, tabWidth_), height());
    }
    return QRect(0, 0, width(), tabPos_.y() + tabHeight_);
}

QRect STabCtrl::GetChildrenLayoutRect() const
{
    QRect title = GetTitleRect();
    QRect r = rect();
    if (vertical_)
        r.setLeft(title.right() + 1);
    else
        r.setTop(title.bottom() + 1);
    return r;
}

void STabCtrl::UpdateChildrenPosition()
{
    SWindow::UpdateChildrenPosition();
}

int STabCtrl::HitTest(const QPoint& point) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(point))
            return i;
    return -1;
}

void STabCtrl::OnPaint(QPainter& painter)
{
    DrawBackground(painter);
    DrawHeader(painter);
    if (hasFocus())
        DrawFocus(painter);
}

void STabCtrl::DrawHeader(QPainter& painter)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        int state = i == curSel_ ? 2 : i == hoverItem_ ? 1 : 0;
        DrawItem(painter, GetItemRect(i), i, state);
    }
}

void STabCtrl::DrawItem(QPainter& painter, const QRect& rect, int index, int state)
{
    if (rect.isEmpty())
        return;
    if (tabSkin_)
        tabSkin_->Draw(painter, rect, state);
    QRect textRect = rect;
    if (iconSkin_) {
        STabPage* page = GetItem(index);
        int iconState = page && page->GetIconIndex() >= 0 ? page->GetIconIndex() : index;
        QRect icon(rect.topLeft() + iconPos_, iconSkin_->GetSkinSize());
        iconSkin_->Draw(painter, icon, iconState);
        if (!textPosSet_)
            textRect.setLeft(icon.right() + 1);
    }
    STabPage* page = GetItem(index);
    if (!page)
        return;
    painter.save();
    painter.setFont(font());
    painter.setPen(GetTextColor(isEnabled() ? state : 3));
    if (textPosSet_)
        painter.drawText(QRect(rect.topLeft() + textPos_, rect.bottomRight()), Qt::AlignLeft | Qt::AlignTop, page->GetTitle());
    else
        painter.drawText(textRect, Qt::AlignCenter, page->GetTitle());
    painter.restore();
}

void STabCtrl::SetHoverItem(int item)
{
    if (item == hoverItem_)
        return;
    int old = hoverItem_;
    hoverItem_ = item;
    update();
    if (old >= 0) {
        EventTabItemLeave e(old);
        FireEvent(e);
    }
    if (item >= 0) {
        EventTabItemHover e(item);
        FireEvent(e);
    }
}

void STabCtrl::OnLButtonDown(QMouseEvent* event)
{
    int item = HitTest(event->position().toPoint());
    if (item >= 0)
        SetCurSel(item);
}

void STabCtrl::OnMouseMove(QMouseEvent* event)
{
    SetHoverItem(HitTest(event->position().toPoint()));
}

void STabCtrl::OnMouseLeave()
{
    SetHoverItem(-1);
}

bool STabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Moving from the header onto a page leaves the header item.
    if (event->type() == QEvent::Enter && qobject_cast<STabPage*>(watched))
        SetHoverItem(-1);
    return SWindow::eventFilter(watched, event);
}

void STabCtrl::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    update();
}

void STabCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
        SetCurSel(curSel_ - 1);
        return;
    }
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
        SetCurSel(curSel_ + 1);
        return;
    }
    SWindow::keyPressEvent(event);
}
