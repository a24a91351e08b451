#include "ButtonFamily.h"

#include "Painting.h"
#include "Theme.h"

namespace {

struct ButtonLook {
    const char* file;
    QColor fill[4];
    QColor border[4];
};

// normal, hover, pushed, disabled
const ButtonLook kButtons[] = {
    {"btn_default.png",
     {theme::kPanelRaised, QColor(0x35, 0x3b, 0x4a), QColor(0x22, 0x26, 0x30), theme::kDisabled},
     {theme::kBorder, theme::kBorderHover, theme::kBorder, QColor(0x2e, 0x33, 0x3e)}},
    {"btn_primary.png",
     {theme::kAccent, theme::kAccentHover, theme::kAccentPushed, QColor(0x2a, 0x3c, 0x5c)},
     {QColor(), QColor(), QColor(), QColor()}},
    {"btn_danger.png",
     {QColor(0x3a, 0x26, 0x2b), QColor(0x52, 0x2c, 0x33), QColor(0x30, 0x20, 0x24), theme::kDisabled},
     {QColor(0x6a, 0x33, 0x3b), theme::kDanger, QColor(0x6a, 0x33, 0x3b), QColor(0x2e, 0x33, 0x3e)}},
};

enum class Glyph { Close, Minimize, Maximize, More };

QImage CaptionButton(Glyph glyph)
{
    return painting::Strip(QSize(36, 28), 4, [glyph](QPainter& p, const QRectF& r, int s) {
        QColor bg = s == 1 ? (glyph == Glyph::Close ? theme::kDanger : QColor(0x34, 0x3a, 0x48))
                  : s == 2 ? (glyph == Glyph::Close ? QColor(0xc0, 0x3a, 0x48) : QColor(0x2a, 0x2f, 0x3c))
                           : QColor();
        if (bg.isValid())
            painting::RoundRect(p, r.adjusted(2, 2, -2, -2), 5, bg);
        QColor ink = s == 3 ? theme::kDisabledText : (s == 0 ? theme::kTextDim : theme::kText);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPointF c = r.center();
        switch (glyph) {
        case Glyph::Close:
            p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
            break;
        case Glyph::Minimize:
            p.drawLine(c + QPointF(-5, 0.5), c + QPointF(5, 0.5));
            break;
        case Glyph::Maximize:
            p.drawRoundedRect(QRectF(c + QPointF(-5, -5), QSizeF(10, 10)), 1.5, 1.5);
            break;
        case Glyph::More:
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            for (int i = -1; i <= 1; ++i)
                p.drawEllipse(c + QPointF(0, i * 5), 1.7, 1.7);
            break;
        }
    });
}

} // namespace

std::vector<GeneratedImage> ButtonFamily::Draw() const
{
    std::vector<GeneratedImage> out;
    for (const ButtonLook& look : kButtons) {
        QImage image = painting::Strip(QSize(48, 32), 4, [&look](QPainter& p, const QRectF& r, int s) {
            painting::RoundRect(p, r.adjusted(1, 1, -1, -1), 6, look.fill[s], look.border[s]);
            if (s != 2 && s != 3) {
                // A faint top highlight gives the surface some depth.
                p.setPen(QPen(QColor(255, 255, 255, 18), 1));
                p.drawLine(r.topLeft() + QPointF(7, 2.5), r.topRight() + QPointF(-7, 2.5));
            }
        });
        out.push_back({QStringLiteral("ui/") + QLatin1String(look.file), image});
    }
    out.push_back({QStringLiteral("ui/btn_close.png"), CaptionButton(Glyph::Close)});
    out.push_back({QStringLiteral("ui/btn_min.png"), CaptionButton(Glyph::Minimize)});
    out.push_back({QStringLiteral("ui/btn_max.png"), CaptionButton(Glyph::Maximize)});
    out.push_back({QStringLiteral("ui/btn_more.png"), CaptionButton(Glyph::More)});
    return out;
}
