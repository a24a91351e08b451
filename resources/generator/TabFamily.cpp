#include "TabFamily.h"

#include "Painting.h"
#include "Theme.h"

#include <QPainterPath>

std::vector<GeneratedImage> TabFamily::Draw() const
{
    QImage item = painting::Strip(QSize(40, 34), 3, [](QPainter& p, const QRectF& r, int s) {
        if (s == 1)
            painting::RoundRect(p, r.adjusted(2, 3, -2, -3), 6, QColor(0x2a, 0x2f, 0x3c));
        if (s == 2) {
            painting::RoundRect(p, r.adjusted(2, 3, -2, -3), 6, QColor(0x26, 0x36, 0x52));
            painting::RoundRect(p, QRectF(r.left() + 10, r.bottom() - 3, r.width() - 20, 3), 1.5, theme::kAccent);
        }
    });
    // Icons: lighting, macro, key, settings (16 px, one per state).
    QImage icons = painting::Strip(QSize(16, 16), 4, [](QPainter& p, const QRectF& cell, int s) {
        QRectF r = cell.adjusted(2, 2, -2, -2);
        QPen pen(theme::kAccentHover, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (s) {
        case 0: { // a sun: lighting
            p.drawEllipse(r.center(), 2.8, 2.8);
            for (int i = 0; i < 8; ++i) {
                QTransform t;
                t.translate(r.center().x(), r.center().y());
                t.rotate(i * 45);
                p.drawLine(t.map(QPointF(0, 4.6)), t.map(QPointF(0, 6)));
            }
            break;
        }
        case 1: // play triangle: macro
            p.setBrush(theme::kAccentHover);
            p.drawPolygon(QPolygonF({r.topLeft() + QPointF(2, 0), r.bottomLeft() + QPointF(2, 0), QPointF(r.right(), r.center().y())}));
            break;
        case 2: // a key cap
            p.drawRoundedRect(r.adjusted(0, 1, 0, -1), 2.5, 2.5);
            p.drawLine(QPointF(r.left() + 3, r.bottom() - 3.5), QPointF(r.right() - 3, r.bottom() - 3.5));
            break;
        default: // sliders: settings
            for (int i = 0; i < 3; ++i) {
                qreal y = r.top() + 1.5 + i * 4.5;
                p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
                p.setBrush(theme::kAccentHover);
                p.drawEllipse(QPointF(r.left() + 3 + i * 3.5, y), 1.6, 1.6);
                p.setBrush(Qt::NoBrush);
            }
            break;
        }
    });
    return {{QStringLiteral("ui/tab_item.png"), item}, {QStringLiteral("ui/tab_icons.png"), icons}};
}
