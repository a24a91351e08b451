#include "ui/framework/SPosition.h"

#include "ui/framework/SAttr.h"

#include <QStringList>

#include <algorithm>

namespace {

// A layout's numbers may be anything up to the largest int: positions are worked out in 64 bits
// and kept within Qt's largest widget size, so no sum or product can overflow.
constexpr qint64 kCoordinateLimit = (1 << 24) - 1;

int Clamped(qint64 value)
{
    return int(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

} // namespace

bool SPosition::ParseItem(const QString& raw, bool allowSize, SPosItem& out)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return false;
    SPosItem item;
    if (text[0] == u'-') {
        item.kind = SPosItem::FromEnd;
        text = text.mid(1);
    } else if (text[0] == u'%') {
        item.kind = SPosItem::Percent;
        text = text.mid(1);
    } else if (text[0] == u'@') {
        if (!allowSize)
            return false;
        item.kind = SPosItem::Size;
        text = text.mid(1);
    }
    bool ok = false;
    item.value = text.toInt(&ok);
    if (!ok || item.value < 0)
        return false;
    out = item;
    return true;
}

bool SPosition::Parse(const QString& text)
{
    QStringList parts = text.split(u',');
    if (parts.size() != 2 && parts.size() != 4)
        return false;
    SPosItem items[4];
    for (int i = 0; i < parts.size(); ++i)
        if (!ParseItem(parts[i], i >= 2, items[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        items_[i] = items[i];
    count_ = int(parts.size());
    return true;
}

void SPosition::SetSize(int width, int height)
{
    if (width >= 0)
        width_ = width;
    if (height >= 0)
        height_ = height;
}

qint64 SPosition::Resolve(const SPosItem& item, int start, int extent)
{
    switch (item.kind) {
    case SPosItem::FromStart:
        return qint64(start) + item.value;
    case SPosItem::FromEnd:
        return qint64(start) + extent - item.value;
    case SPosItem::Percent:
        return qint64(start) + qint64(extent) * item.value / 100;
    case SPosItem::Size:
        break;
    }
    return start;
}

QRect SPosition::Compute(const QRect& parent, const QSize& desired) const
{
    const qint64 w = width_ >= 0 ? width_ : desired.width();
    const qint64 h = height_ >= 0 ? height_ : desired.height();
    if (count_ == 0)
        return QRect(parent.topLeft(), QSize(width_ >= 0 ? width_ : parent.width(), height_ >= 0 ? height_ : parent.height()));
    const int x1 = Clamped(Resolve(items_[0], parent.left(), parent.width()));
    const int y1 = Clamped(Resolve(items_[1], parent.top(), parent.height()));
    int x2 = Clamped(x1 + w);
    int y2 = Clamped(y1 + h);
    if (count_ == 4) {
        x2 = Clamped(items_[2].kind == SPosItem::Size ? x1 + qint64(items_[2].value) : Resolve(items_[2], parent.left(), parent.width()));
        y2 = Clamped(items_[3].kind == SPosItem::Size ? y1 + qint64(items_[3].value) : Resolve(items_[3], parent.top(), parent.height()));
    }
    return QRect(x1, y1, qMax(0, x2 - x1), qMax(0, y2 - y1));
}
