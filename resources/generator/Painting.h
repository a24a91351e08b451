#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <functional>

namespace painting {

// An image of `states` cells of `cell` size side by side; `draw` paints each cell
// (antialiased, on a transparent background).
QImage Strip(QSize cell, int states, const std::function<void(QPainter&, const QRectF&, int state)>& draw);
// A rounded rectangle filled with `fill` and outlined with `border` (invalid: none).
void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border = QColor());

} // namespace painting
