#include "ui/framework/SHeaderCtrl.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SSkinObj.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SHeaderCtrl::SHeaderCtrl(QWidget* parent)
    : SWindow(parent)
{
    AddEvent(EVT_HEADER_CLICK, QStringLiteral("on_header_click"));
}

int SHeaderCtrl::InsertItem(int index, const QString& name, const QString& text, int width)
{
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    Column c;
    c.name = name.isEmpty() ? QStringLiteral("col%1").arg(index + 1) : name;
    c.textSource = text;
    c.text = Tr(text);
    c.width = qMax(0, width);
    columns_.insert(columns_.begin() + index, c);
    update();
    return index;
}

const SHeaderCtrl::Column* SHeaderCtrl::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? &columns_[index] : nullptr;
}

QRect SHeaderCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return {};
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += columns_[i].width;
    return QRect(x, 0, columns_[index].width, height());
}

int SHeaderCtrl::GetItemSort(int index) const
{
    return index >= 0 && index < GetItemCount() ? columns_[index].sortFlag : ST_NULL;
}

bool SHeaderCtrl::SetItemSort(int index, int flag)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    columns_[index].sortFlag = flag;
    update();
    return true;
}

int SHeaderCtrl::HitTest(const QPoint& point) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemRect(i).contains(point))
            return i;
    return -1;
}

int SHeaderCtrl::GetTotalWidth() const
{
    int w = 0;
    for (const Column& c : columns_)
        w += c.width;
    return w;
}

bool SHeaderCtrl::CreateChildren(pugi::xml_node node)
{
    SApplication* app = SApplication::Instance();
    for (pugi::xml_node item : node.child("items").children("item")) {
        QString text = sattr::ItemText(item);
        if (app)
            text = app->ResolveString(text);
        int index = InsertItem(-1, QString::fromUtf8(item.attribute("name").value()), text,
                               sattr::ToInt(QString::fromUtf8(item.attribute("width").value()), 80));
        columns_[index].sortFlag = qBound(0, sattr::ToInt(QString::fromUtf8(item.attribute("sortFlag").value()), 0), 2);
    }
    return true;
}

void SHeaderCtrl::OnPaint(QPainter& painter)
{
    DrawBackground(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < GetItemCount(); ++i) {
        QRect r = GetItemRect(i);
        painter.setPen(GetTextColor(0));
        painter.setFont(font());
        QRect textRect = r.adjusted(10, 0, -18, 0);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(columns_[i].text, Qt::ElideRight, textRect.width()));
        if (i + 1 < GetItemCount()) {
            painter.setPen(QColor(255, 255, 255, 30));
            painter.drawLine(r.right(), r.top() + 6, r.right(), r.bottom() - 6);
        }
        int flag = columns_[i].sortFlag;
        if (flag == ST_UP || flag == ST_DOWN) {
            QPointF c(r.right() - 10, r.center().y() + 0.5);
            QPainterPath arrow;
            if (flag == ST_UP) {
                arrow.moveTo(c + QPointF(-4, 2));
                arrow.lineTo(c + QPointF(4, 2));
                arrow.lineTo(c + QPointF(0, -3));
            } else {
                arrow.moveTo(c + QPointF(-4, -2));
                arrow.lineTo(c + QPointF(4, -2));
                arrow.lineTo(c + QPointF(0, 3));
            }
            arrow.closeSubpath();
            painter.fillPath(arrow, QColor(100, 160, 255));
        }
    }
    painter.restore();
}

void SHeaderCtrl::OnLButtonDown(QMouseEvent* event)
{
    int item = HitTest(event->position().toPoint());
    if (item < 0)
        return;
    EventHeaderClick e(item);
    FireEvent(e);
}

void SHeaderCtrl::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    for (Column& c : columns_)
        c.text = Tr(c.textSource);
    update();
}
