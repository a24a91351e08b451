#include "FrameFamily.h"

#include "Painting.h"
#include "Theme.h"

std::vector<GeneratedImage> FrameFamily::Draw() const
{
    QImage panel = painting::Strip(QSize(24, 24), 1, [](QPainter& p, const QRectF& r, int) {
        painting::RoundRect(p, r, 8, theme::kPanel, QColor(0x2e, 0x33, 0x40));
    });
    QImage window = painting::Strip(QSize(32, 32), 1, [](QPainter& p, const QRectF& r, int) {
        painting::RoundRect(p, r, 10, theme::kWindow, QColor(0x33, 0x39, 0x47));
    });
    QImage edit = painting::Strip(QSize(24, 30), 4, [](QPainter& p, const QRectF& r, int s) {
        QColor fill = s == 3 ? theme::kDisabled : QColor(0x17, 0x1a, 0x21);
        QColor border = s == 1 ? theme::kBorderHover : s == 2 ? theme::kAccent : s == 3 ? QColor(0x2e, 0x33, 0x3e) : theme::kBorder;
        painting::RoundRect(p, r, 5, fill, border);
    });
    QImage row = painting::Strip(QSize(16, 16), 3, [](QPainter& p, const QRectF& r, int s) {
        if (s == 1)
            painting::RoundRect(p, r.adjusted(1, 1, -1, -1), 4, QColor(0x2a, 0x2f, 0x3c));
        else if (s == 2) {
            painting::RoundRect(p, r.adjusted(1, 1, -1, -1), 4, QColor(0x25, 0x3b, 0x63));
        }
    });
    QImage header = painting::Strip(QSize(16, 30), 1, [](QPainter& p, const QRectF& r, int) {
        p.fillRect(r, QColor(0x26, 0x2a, 0x35));
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), theme::kBorder);
    });
    QImage caption = painting::Strip(QSize(16, 40), 1, [](QPainter& p, const QRectF& r, int) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0x22, 0x26, 0x31));
        g.setColorAt(1, QColor(0x1e, 0x22, 0x2b));
        p.fillRect(r, g);
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(0x2b, 0x30, 0x3c));
    });
    return {{QStringLiteral("ui/frame_panel.png"), panel},
            {QStringLiteral("ui/frame_window.png"), window},
            {QStringLiteral("ui/frame_edit.png"), edit},
            {QStringLiteral("ui/list_row.png"), row},
            {QStringLiteral("ui/list_header.png"), header},
            {QStringLiteral("ui/caption_bar.png"), caption}};
}
