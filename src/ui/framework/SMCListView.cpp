#include "ui/framework/SMCListView.h"

#include "ui/framework/SAttr.h"
#include "ui/framework/SHeaderCtrl.h"
#include "ui/framework/SItemPanel.h"

SMCListView::SMCListView(QWidget* parent)
    : SListView(parent)
{
}

SMcAdapterBase* SMCListView::GetMcAdapter() const
{
    return dynamic_cast<SMcAdapterBase*>(GetAdapter());
}

bool SMCListView::CreateChildren(pugi::xml_node node)
{
    SListView::CreateChildren(node);
    for (SWindow* child : GetChildren()) {
        if (auto* h = qobject_cast<SHeaderCtrl*>(child)) {
            header_ = h;
            break;
        }
    }
    if (!header_) {
        header_ = new SHeaderCtrl(this);
        header_->show();
    }
    if (pugi::xml_node h = node.child("header"); h && h.attribute("height"))
        headerHeight_ = qMax(0, sattr::ToInt(QString::fromUtf8(h.attribute("height").value()), 30));
    header_->SubscribeEvent(EVT_HEADER_CLICK, [this](SEventArgs& e) {
        OnHeaderClick(static_cast<EventHeaderClick&>(e).iItem);
        return false;
    }, this);
    return true;
}

void SMCListView::OnHeaderClick(int column)
{
    SMcAdapterBase* adapter = GetMcAdapter();
    if (!adapter || !header_)
        return;
    const int count = header_->GetItemCount();
    std::vector<int> flags(size_t(qMax(1, count)), ST_NULL);
    for (int i = 0; i < count; ++i)
        flags[size_t(i)] = header_->GetItemSort(i);
    if (!adapter->OnSort(column, flags.data(), count))
        return;
    for (int i = 0; i < count; ++i)
        header_->SetItemSort(i, flags[size_t(i)]);
}

QRect SMCListView::GetBodyRect() const
{
    QRect r = rect();
    r.setTop(headerHeight_);
    return r;
}

void SMCListView::UpdateChildrenPosition()
{
    if (header_)
        header_->setGeometry(0, 0, width(), headerHeight_);
    SListView::UpdateChildrenPosition();
    if (header_)
        header_->setGeometry(0, 0, width(), headerHeight_);
}

void SMCListView::ArrangeItem(SItemPanel* panel)
{
    SMcAdapterBase* adapter = GetMcAdapter();
    if (!header_)
        return;
    for (int i = 0; i < header_->GetItemCount(); ++i) {
        QString name = adapter ? adapter->GetColumnName(i) : header_->GetItem(i)->name;
        SWindow* cell = panel->FindChildByName(name, 1);
        if (!cell)
            continue;
        QRect col = header_->GetItemRect(i);
        const SPosition& pos = cell->GetPosition();
        // A cell's own position is taken inside its column (default: the whole column).
        QRect inColumn = pos.Compute(QRect(col.left(), 0, col.width(), panel->height()), cell->GetDesiredSize());
        cell->setGeometry(pos.IsSet() ? inColumn : QRect(col.left(), 0, col.width(), panel->height()));
    }
}
