#include "ToggleFamily.h"

#include "Painting.h"
#include "Theme.h"

#include <QPainterPath>

namespace {

constexpr int kSize = 18;

struct Look {
    QColor fill;
    QColor border;
    QColor mark;
};

Look LookFor(int state)
{
    bool checked = state >= 4;
    int s = state % 4;
    if (!checked) {
        switch (s) {
        case 1: return {QColor(0x2c, 0x31, 0x3d), theme::kAccentHover, QColor()};
        case 2: return {QColor(0x22, 0x26, 0x30), theme::kAccent, QColor()};
        case 3: return {theme::kDisabled, QColor(0x34, 0x38, 0x42), QColor()};
        default: return {QColor(0x20, 0x24, 0x2d), QColor(0x55, 0x5d, 0x70), QColor()};
        }
    }
    switch (s) {
    case 1: return {theme::kAccentHover, QColor(), Qt::white};
    case 2: return {theme::kAccentPushed, QColor(), QColor(0xdd, 0xe6, 0xff)};
    case 3: return {QColor(0x2a, 0x3c, 0x5c), QColor(), QColor(0x7b, 0x86, 0x9a)};
    default: return {theme::kAccent, QColor(), Qt::white};
    }
}

} // namespace

std::vector<GeneratedImage> ToggleFamily::Draw() const
{
    QImage check = painting::Strip(QSize(kSize, kSize), 8, [](QPainter& p, const QRectF& cell, int state) {
        Look look = LookFor(state);
        QRectF r = cell.adjusted(1, 1, -1, -1);
        painting::RoundRect(p, r, 4, look.fill, look.border);
        if (look.mark.isValid()) {
            QPainterPath tick;
            tick.moveTo(r.left() + 4, r.center().y() + 0.5);
            tick.lineTo(r.left() + 7, r.bottom() - 4.5);
            tick.lineTo(r.right() - 3.5, r.top() + 4.5);
            p.setPen(QPen(look.mark, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    });
    QImage radio = painting::Strip(QSize(kSize, kSize), 8, [](QPainter& p, const QRectF& cell, int state) {
        Look look = LookFor(state);
        QRectF r = cell.adjusted(1, 1, -1, -1);
        p.setPen(look.border.isValid() ? QPen(look.border, 1.0) : QPen(Qt::NoPen));
        p.setBrush(look.fill);
        p.drawEllipse(look.border.isValid() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r);
        if (look.mark.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(look.mark);
            p.drawEllipse(r.center(), 3.2, 3.2);
        }
    });
    return {{QStringLiteral("ui/check.png"), check}, {QStringLiteral("ui/radio.png"), radio}};
}
