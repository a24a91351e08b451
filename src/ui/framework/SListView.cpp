#include "ui/framework/SListView.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SItemPanel.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

SListView::SListView(QWidget* parent)
    : SWindow(parent)
    , viewport_(new QWidget(this))
    , vbar_(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    AddEvent(EVT_LV_SELCHANGED, QStringLiteral("on_listview_sel_changed"));
    vbar_->hide();
    QObject::connect(vbar_, &QScrollBar::valueChanged, vbar_, [this] { RefreshRows(); });
}

SListView::~SListView()
{
    if (adapter_)
        adapter_->unregisterDataSetObserver(this);
}

void SListView::SetAdapter(SAdapterBase* adapter)
{
    if (adapter_ == adapter)
        return;
    if (adapter_)
        adapter_->unregisterDataSetObserver(this);
    adapter_ = adapter;
    if (adapter_)
        adapter_->registerDataSetObserver(this);
    sel_ = -1;
    OnDataSetChanged();
}

int SListView::GetCount() const
{
    return adapter_ ? qMax(0, adapter_->getCount()) : 0;
}

void SListView::SetSel(int position, bool notify)
{
    if (position < -1 || position >= GetCount())
        position = -1;
    int old = sel_;
    sel_ = position;
    for (auto& [pos, panel] : visible_)
        panel->SetSelected(pos == sel_);
    if (notify && old != sel_) {
        EventLVSelChanged e(old, sel_);
        FireEvent(e);
    }
}

int SListView::GetScrollPos() const
{
    return vbar_->value();
}

void SListView::SetScrollPos(int pos)
{
    vbar_->setValue(pos);
    RefreshRows();
}

void SListView::EnsureVisible(int position)
{
    if (position < 0 || position >= GetCount())
        return;
    int top = position * itemHeight_;
    int bottom = top + itemHeight_;
    int view = viewport_->height();
    if (top < vbar_->value())
        SetScrollPos(top);
    else if (bottom > vbar_->value() + view)
        SetScrollPos(bottom - view);
}

SItemPanel* SListView::GetItemPanel(int position) const
{
    auto it = visible_.find(position);
    return it == visible_.end() ? nullptr : it->second;
}

void SListView::OnDataSetChanged()
{
    // A change announced while rows are being filled is taken up once they are.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    if (sel_ >= GetCount())
        sel_ = -1;
    UpdateChildrenPosition();
    // Every visible row is asked for again, even where the position did not change.
    for (auto& [pos, panel] : visible_) {
        panel->hide();
        pool_.push_back(panel);
    }
    visible_.clear();
    RefreshRows();
}

void SListView::OnAdapterDestroyed()
{
    adapter_ = nullptr;
    sel_ = -1;
    OnDataSetChanged();
}

bool SListView::OnAttribute(const QString& name, const QString& value, bool loading)
{
    SApplication* app = SApplication::Instance();
    if (name == u"itemHeight") {
        itemHeight_ = qMax(1, sattr::ToInt(value, 32));
        itemHeightSet_ = true;
        return true;
    }
    if (name == u"skinItem") {
        itemSkin_ = app ? app->GetSkin(value) : nullptr;
        return itemSkin_ != nullptr;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SListView::CreateChildren(pugi::xml_node node)
{
    pugi::xml_node tpl = node.child("template");
    if (tpl) {
        templateDoc_.reset();
        templateDoc_.append_copy(tpl);
        if (!itemHeightSet_ && tpl.attribute("height"))
            itemHeight_ = qMax(1, sattr::ToInt(QString::fromUtf8(tpl.attribute("height").value()), 32));
    }
    // Other children (a header, for instance) are regular controls.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) == "template")
            continue;
        CreateChild(child);
    }
    return true;
}

void SListView::UpdateChildrenPosition()
{
    SWindow::UpdateChildrenPosition();
    QRect body = GetBodyRect();
    int content = GetCount() * itemHeight_;
    bool needBar = content > body.height();
    int barWidth = needBar ? vbar_->sizeHint().width() : 0;
    vbar_->setVisible(needBar);
    vbar_->setGeometry(body.right() + 1 - barWidth, body.top(), barWidth, body.height());
    viewport_->setGeometry(body.left(), body.top(), body.width() - barWidth, body.height());
    vbar_->setRange(0, qMax(0, content - body.height()));
    vbar_->setPageStep(qMax(1, body.height()));
    vbar_->setSingleStep(itemHeight_);
    RefreshRows();
}

SItemPanel* SListView::TakePanel()
{
    if (!pool_.empty()) {
        SItemPanel* panel = pool_.back();
        pool_.pop_back();
        return panel;
    }
    auto* panel = new SItemPanel(viewport_);
    panel->SetPressCallback([this](SItemPanel* p) { OnRowPressed(p); });
    panel->SetArrangeCallback([this](SItemPanel* p) { ArrangeItem(p); });
    if (itemSkin_)
        panel->SetSkin(itemSkin_);
    return panel;
}

void SListView::RefreshRows()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    const int count = GetCount();
    const int top = vbar_->value();
    const int viewHeight = viewport_->height();
    int first = qMax(0, top / itemHeight_);
    int last = qMin(count - 1, (top + viewHeight - 1) / itemHeight_);
    if (viewHeight <= 0)
        last = -1;
    // Rows that scrolled out go back to the pool.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first > last) {
            it->second->hide();
            pool_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int pos = first; pos <= last && adapter_; ++pos) {
        SItemPanel* panel = GetItemPanel(pos);
        bool fresh = panel == nullptr;
        if (fresh) {
            panel = TakePanel();
            visible_[pos] = panel;
        }
        panel->setGeometry(0, pos * itemHeight_ - top, viewport_->width(), itemHeight_);
        if (fresh) {
            panel->SetItemIndex(pos);
            if (panel->GetChildrenCount() == 0 && GetTemplate())
                panel->InitFromXml(GetTemplate());
            adapter_->getView(pos, panel, GetTemplate());
            panel->WatchChildren();
            panel->SetSelected(pos == sel_);
            panel->show();
        }
        panel->UpdateChildrenPosition();
    }
    refreshing_ = false;
    if (refreshAgain_) {
        refreshAgain_ = false;
        OnDataSetChanged();
    }
}

void SListView::ArrangeItem(SItemPanel*) {}

void SListView::OnRowPressed(SItemPanel* panel)
{
    int pos = panel->GetItemIndex();
    SetSel(pos, true);
    panel->FireCommand();
}

void SListView::OnDestroy()
{
    for (auto& [pos, panel] : visible_)
        panel->DestroyWindow();
    for (SItemPanel* panel : pool_)
        panel->DestroyWindow();
    visible_.clear();
    pool_.clear();
    if (adapter_)
        adapter_->unregisterDataSetObserver(this);
    adapter_ = nullptr;
}

void SListView::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    OnDataSetChanged();
}

void SListView::wheelEvent(QWheelEvent* event)
{
    int steps = event->angleDelta().y() / 120;
    SetScrollPos(vbar_->value() - steps * itemHeight_);
    event->accept();
}

void SListView::keyPressEvent(QKeyEvent* event)
{
    int count = GetCount();
    if (count > 0 && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        int next = sel_ < 0 ? 0 : qBound(0, sel_ + (event->key() == Qt::Key_Down ? 1 : -1), count - 1);
        SetSel(next, true);
        EnsureVisible(next);
        return;
    }
    SWindow::keyPressEvent(event);
}
