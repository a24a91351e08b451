// SWindow: placing the child controls, by their positions or in a box layout.

#include "ui/framework/SWindow.h"

#include "ui/framework/SSkinObj.h"

#include <QBoxLayout>
#include <QSpacerItem>

void SWindow::SetPosition(const SPosition& pos)
{
    pos_ = pos;
    if (SWindow* parent = GetParentWnd())
        parent->UpdateChildrenPosition();
}

void SWindow::UpdateChildrenPosition()
{
    const QRect area = GetChildrenLayoutRect();
    QBoxLayout* box = GetBoxLayout();
    if (box)
        box->activate();
    for (SWindow* child : GetChildren()) {
        if (box && box->indexOf(child) >= 0)
            continue;
        const SPosition& pos = child->GetPosition();
        QSize desired = (pos.Count() == 4 && pos.FixedWidth() < 0 && pos.FixedHeight() < 0) ? QSize() : child->GetDesiredSize();
        child->setGeometry(pos.Compute(area, desired));
    }
}

QSize SWindow::GetDesiredSize() const
{
    if (skin_ && !skin_->GetSkinSize().isEmpty())
        return skin_->GetSkinSize();
    if (!text_.isEmpty()) {
        QSize s = fontMetrics().size(0, text_);
        return QSize(s.width() + padding_.left() + padding_.right(), s.height() + padding_.top() + padding_.bottom());
    }
    return QSize(0, 0);
}

QSize SWindow::sizeHint() const
{
    QSize s = GetDesiredSize();
    if (layout())
        s = s.expandedTo(layout()->sizeHint());
    if (!text_.isEmpty()) {
        QSize t = wordWrap_ ? fontMetrics().boundingRect(QRect(0, 0, qMax(width(), 1), 10000), Qt::TextWordWrap, text_).size()
                            : fontMetrics().size(Qt::TextSingleLine, text_);
        s = s.expandedTo(t.grownBy(padding_));
    }
    if (pos_.FixedWidth() >= 0)
        s.setWidth(pos_.FixedWidth());
    if (pos_.FixedHeight() >= 0)
        s.setHeight(pos_.FixedHeight());
    return s;
}

QBoxLayout* SWindow::GetBoxLayout() const
{
    return qobject_cast<QBoxLayout*>(layout());
}

bool SWindow::SetBoxKind(const QString& kind)
{
    QBoxLayout::Direction dir;
    if (kind == u"hbox")
        dir = QBoxLayout::LeftToRight;
    else if (kind == u"vbox")
        dir = QBoxLayout::TopToBottom;
    else if (kind.isEmpty() || kind == u"none" || kind == u"pos") {
        delete layout();
        UpdateChildrenPosition();
        return true;
    } else {
        return false;
    }
    if (QBoxLayout* box = GetBoxLayout()) {
        box->setDirection(dir);
    } else {
        delete layout();
        auto* created = new QBoxLayout(dir, this);
        // Children are packed at the start: this end filler takes what is left unless
        // some child or <stretch/> has a stretch factor, which then shares it.
        created->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    }
    ApplyBoxSettings();
    return true;
}

void SWindow::ApplyBoxSettings()
{
    if (QBoxLayout* box = GetBoxLayout()) {
        // Explicit values: the style's defaults differ between machines.
        box->setSpacing(boxSpacing_);
        box->setContentsMargins(boxMargins_);
    }
}

void SWindow::AddToBox(SWindow* child)
{
    QBoxLayout* box = GetBoxLayout();
    if (!box || !child || child->parentWidget() != this)
        return;
    Qt::Alignment align;
    const bool horizontal = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    // A control of fixed height in a row sits on the row's middle.
    if (horizontal && child->pos_.FixedHeight() >= 0)
        align = Qt::AlignVCenter;
    child->setSizePolicy(child->pos_.FixedWidth() >= 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                         child->pos_.FixedHeight() >= 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    box->insertWidget(box->count() - 1, child, child->stretch_, align);
}

void SWindow::UpdateBoxItem()
{
    if (SWindow* parent = GetParentWnd(); parent && parent->GetBoxLayout())
        parent->GetBoxLayout()->setStretchFactor(this, stretch_);
}
