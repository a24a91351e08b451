#include "Painting.h"

namespace painting {

namespace {
int g_scale = 1;
}

void SetScale(int scale)
{
    g_scale = scale < 1 ? 1 : scale;
}

int Scale()
{
    return g_scale;
}

QImage Strip(QSize cell, int states, const std::function<void(QPainter&, const QRectF&, int state)>& draw)
{
    QImage image(cell.width() * states * g_scale, cell.height() * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(g_scale, g_scale);
    for (int s = 0; s < states; ++s) {
        p.save();
        draw(p, QRectF(s * cell.width(), 0, cell.width(), cell.height()), s);
        p.restore();
    }
    return image;
}

void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border)
{
    p.save();
    QRectF shape = r;
    if (border.isValid()) {
        p.setPen(QPen(border, 1.0));
        shape = r.adjusted(0.5, 0.5, -0.5, -0.5);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(shape, radius, radius);
    p.restore();
}

} // namespace painting
