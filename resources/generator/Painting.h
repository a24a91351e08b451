#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>

namespace painting {

// Device pixels per drawn pixel for the images drawn while it is set (2 for the @2x
// variants for high-density screens); the cells keep their sizes in drawn pixels.
void SetScale(int scale);
int Scale();

// An image of `states` cells of `cell` size side by side, at the current scale; `draw`
// paints each cell in drawn pixels (antialiased, on a transparent background).
QImage Strip(QSize cell, int states, const std::function<void(QPainter&, const QRectF&, int state)>& draw);
// A rounded rectangle filled with `fill` and outlined with `border` (invalid: none).
void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border = QColor());

} // namespace painting
