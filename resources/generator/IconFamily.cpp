#include "IconFamily.h"

#include "Painting.h"
#include "Theme.h"

#include <QPainterPath>

namespace {

enum class Sign { Info, Warning, Error, Question };

QImage MessageIcon(Sign sign)
{
    return painting::Strip(QSize(40, 40), 1, [sign](QPainter& p, const QRectF& cell, int) {
        QRectF r = cell.adjusted(2, 2, -2, -2);
        QColor color = sign == Sign::Warning ? theme::kWarning : sign == Sign::Error ? theme::kDanger : theme::kAccent;
        QColor soft = color;
        soft.setAlpha(46);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        if (sign == Sign::Warning) {
            QPainterPath tri;
            tri.moveTo(r.center().x(), r.top() + 1);
            tri.lineTo(r.right(), r.bottom() - 2);
            tri.lineTo(r.left(), r.bottom() - 2);
            tri.closeSubpath();
            p.drawPath(tri);
            p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tri);
        } else {
            p.drawEllipse(r);
            p.setPen(QPen(color, 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        }
        QPointF c = r.center();
        p.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (sign) {
        case Sign::Info:
            p.drawLine(c + QPointF(0, -1), c + QPointF(0, 8));
            p.drawPoint(c + QPointF(0, -8));
            break;
        case Sign::Warning:
            p.drawLine(c + QPointF(0, -5), c + QPointF(0, 4));
            p.drawPoint(c + QPointF(0, 10));
            break;
        case Sign::Error:
            p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
            p.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
            break;
        case Sign::Question: {
            QPainterPath q;
            q.moveTo(c + QPointF(-5, -4));
            q.cubicTo(c + QPointF(-5, -11), c + QPointF(6, -11), c + QPointF(5, -4));
            q.cubicTo(c + QPointF(4.5, 0), c + QPointF(0, 0), c + QPointF(0, 4));
            p.drawPath(q);
            p.drawPoint(c + QPointF(0, 10));
            break;
        }
        }
    });
}

QImage Logo()
{
    return painting::Strip(QSize(64, 64), 1, [](QPainter& p, const QRectF& cell, int) {
        QRectF r = cell.adjusted(3, 3, -3, -3);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x4c, 0x9a, 0xff));
        g.setColorAt(1, QColor(0x8b, 0x5c, 0xf6));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 14, 14);
        // Three rows of key caps.
        p.setBrush(QColor(255, 255, 255, 230));
        const qreal key = 7, gap = 2.6;
        for (int row = 0; row < 3; ++row) {
            int keys = row == 2 ? 3 : 5;
            qreal width = row == 2 ? 4 * key + 2 * gap : key;
            qreal total = row == 2 ? key + gap + width + gap + key : keys * key + (keys - 1) * gap;
            qreal x = r.center().x() - total / 2;
            qreal y = r.top() + 15 + row * (key + gap);
            for (int k = 0; k < keys; ++k) {
                qreal w = (row == 2 && k == 1) ? width : key;
                p.drawRoundedRect(QRectF(x, y, w, key), 1.8, 1.8);
                x += w + gap;
            }
        }
    });
}

} // namespace

std::vector<GeneratedImage> IconFamily::Draw() const
{
    return {{QStringLiteral("ui/msgicon_info.png"), MessageIcon(Sign::Info)},
            {QStringLiteral("ui/msgicon_warning.png"), MessageIcon(Sign::Warning)},
            {QStringLiteral("ui/msgicon_error.png"), MessageIcon(Sign::Error)},
            {QStringLiteral("ui/msgicon_question.png"), MessageIcon(Sign::Question)},
            {QStringLiteral("ui/logo.png"), Logo()}};
}
