#include "SliderFamily.h"

#include "Painting.h"
#include "Theme.h"

std::vector<GeneratedImage> SliderFamily::Draw() const
{
    QImage track = painting::Strip(QSize(12, 6), 2, [](QPainter& p, const QRectF& r, int s) {
        painting::RoundRect(p, r, 3, s == 0 ? QColor(0x38, 0x3e, 0x4d) : QColor(0x2c, 0x30, 0x3a));
    });
    QImage pos = painting::Strip(QSize(12, 6), 2, [](QPainter& p, const QRectF& r, int s) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, s == 0 ? QColor(0x2f, 0x7a, 0xf0) : QColor(0x35, 0x45, 0x60));
        g.setColorAt(1, s == 0 ? theme::kAccentHover : QColor(0x3a, 0x4a, 0x66));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 3, 3);
    });
    QImage thumb = painting::Strip(QSize(18, 18), 4, [](QPainter& p, const QRectF& cell, int s) {
        QRectF r = cell.adjusted(2, 2, -2, -2);
        if (s == 1 || s == 2) {
            QColor halo = theme::kAccent;
            halo.setAlpha(s == 1 ? 60 : 100);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(cell.adjusted(0, 0, 0, 0));
        }
        p.setPen(QPen(s == 3 ? QColor(0x50, 0x56, 0x64) : theme::kAccent, 2.0));
        p.setBrush(s == 3 ? QColor(0x5c, 0x63, 0x72) : QColor(0xf4, 0xf6, 0xfa));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    });
    return {{QStringLiteral("ui/slider_track.png"), track},
            {QStringLiteral("ui/slider_pos.png"), pos},
            {QStringLiteral("ui/slider_thumb.png"), thumb}};
}
