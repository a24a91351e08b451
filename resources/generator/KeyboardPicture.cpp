#include "KeyboardPicture.h"

#include "KeyboardLayoutTable.h"
#include "ui/controls/KeyNameTable.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>

namespace {

constexpr int kPixelsPerQuarter = 10; // one key pitch = 40 px
constexpr int kWidth = 960;
constexpr int kHeight = 336;
constexpr int kOriginX = 30;
constexpr int kOriginY = 30;
constexpr std::uint16_t kKeyboardPage = 7;

// The fixed legend font: with it the pictures come out the same on every build machine.
constexpr const char* kLegendFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The framework's dark look: blue-grey panels, one blue accent.
const QColor kCaseTop(0x2A, 0x2F, 0x3C);
const QColor kCaseBottom(0x1F, 0x23, 0x2C);
const QColor kCaseEdge(0x34, 0x3A, 0x48);
const QColor kPlate(0x15, 0x18, 0x1E);
const QColor kAccent(0x3D, 0x8B, 0xFD);
const QColor kAccentHover(0x5C, 0x9D, 0xFF);
const QColor kLegend(0xE6, 0xE8, 0xEE);
const QColor kLegendDim(0x9A, 0xA3, 0xB5);

struct KeyStyle {
    QColor side;
    QColor faceTop;
    QColor faceBottom;
    QColor legend;
    QColor border; // invalid: no border
    int sink;      // how far the face is pushed down
};

KeyStyle StyleOf(KeyboardPicture::Look look)
{
    switch (look) {
    case KeyboardPicture::Look::Hover:
        return {QColor(0x34, 0x3B, 0x49), QColor(0x4C, 0x55, 0x67), QColor(0x43, 0x4B, 0x5B), Qt::white, kAccentHover, 0};
    case KeyboardPicture::Look::Checked:
        return {QColor(0x18, 0x3A, 0x6E), QColor(0x2C, 0x6F, 0xD6), QColor(0x24, 0x5D, 0xB5), Qt::white, kAccent, 0};
    case KeyboardPicture::Look::Pressed:
        return {QColor(0x1E, 0x21, 0x29), QColor(0x2A, 0x2E, 0x38), QColor(0x2A, 0x2E, 0x38), kLegendDim, QColor(), 2};
    case KeyboardPicture::Look::Normal:
        break;
    }
    return {QColor(0x25, 0x29, 0x33), QColor(0x3A, 0x40, 0x4D), QColor(0x33, 0x38, 0x45), kLegend, QColor(), 0};
}

QString LegendFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kLegendFontFile);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString("DejaVu Sans") : families.first();
    }();
    return family;
}

QFont LegendFont(int pixelSize)
{
    QFont font(LegendFamily());
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The framework's colour layout: red in the low byte, opacity in the high byte.
std::uint32_t FrameworkColor(const QColor& c)
{
    return (std::uint32_t(c.alpha()) << 24) | (std::uint32_t(c.blue()) << 16) | (std::uint32_t(c.green()) << 8) |
           std::uint32_t(c.red());
}

QRect CellOf(const KeyboardLayoutKey& key)
{
    return QRect(kOriginX + key.x * kPixelsPerQuarter, kOriginY + key.y * kPixelsPerQuarter,
                 key.w * kPixelsPerQuarter, key.h * kPixelsPerQuarter);
}

void DrawArrow(QPainter& p, const QRectF& face, KeyGlyph glyph, const QColor& color)
{
    const QPointF c = face.center();
    const qreal s = 5.5;
    QPolygonF tri;
    switch (glyph) {
    case KeyGlyph::ArrowUp:
        tri << QPointF(c.x(), c.y() - s) << QPointF(c.x() + s, c.y() + s * 0.6) << QPointF(c.x() - s, c.y() + s * 0.6);
        break;
    case KeyGlyph::ArrowDown:
        tri << QPointF(c.x(), c.y() + s) << QPointF(c.x() + s, c.y() - s * 0.6) << QPointF(c.x() - s, c.y() - s * 0.6);
        break;
    case KeyGlyph::ArrowLeft:
        tri << QPointF(c.x() - s, c.y()) << QPointF(c.x() + s * 0.6, c.y() - s) << QPointF(c.x() + s * 0.6, c.y() + s);
        break;
    case KeyGlyph::ArrowRight:
        tri << QPointF(c.x() + s, c.y()) << QPointF(c.x() - s * 0.6, c.y() - s) << QPointF(c.x() - s * 0.6, c.y() + s);
        break;
    case KeyGlyph::Text:
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(tri);
}

void DrawLegend(QPainter& p, const QRectF& face, const KeyboardLayoutKey& key, const QColor& color)
{
    if (key.glyph != KeyGlyph::Text) {
        DrawArrow(p, face, key.glyph, color);
        return;
    }
    const QString legend = QString::fromUtf8(key.legend);
    if (legend.isEmpty())
        return;
    p.setPen(color);
    const QStringList lines = legend.split('\n');
    if (lines.size() == 2) {
        // Shifted symbol above, dimmer; plain symbol below.
        p.setFont(LegendFont(12));
        QColor dim = color;
        dim.setAlpha(150);
        p.setPen(dim);
        p.drawText(QRectF(face.left(), face.top() + 1, face.width(), face.height() / 2), Qt::AlignCenter, lines[0]);
        p.setPen(color);
        p.drawText(QRectF(face.left(), face.center().y() - 2, face.width(), face.height() / 2), Qt::AlignCenter, lines[1]);
        return;
    }
    const bool single = legend.size() == 1;
    p.setFont(LegendFont(single ? 15 : (legend.size() > 5 ? 11 : 12)));
    p.drawText(face, Qt::AlignCenter, legend);
}

void DrawKey(QPainter& p, const KeyboardLayoutKey& key, const KeyStyle& style, KeyboardPicture::Look look)
{
    const QRectF cap = QRectF(CellOf(key)).adjusted(2, 2, -2, -2);
    // The cap's side, then its top face, raised towards the top like a real key.
    p.setPen(Qt::NoPen);
    p.setBrush(style.side);
    p.drawRoundedRect(cap, 5, 5);
    const QRectF face = cap.adjusted(3, 2 + style.sink, -3, -5 + style.sink);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, style.faceTop);
    gradient.setColorAt(1, style.faceBottom);
    p.setBrush(gradient);
    p.drawRoundedRect(face, 4, 4);
    if (style.border.isValid()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(style.border, 1.5));
        p.drawRoundedRect(cap.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
    if (look == KeyboardPicture::Look::Checked) {
        // A small light in the corner marks a key that has an assignment.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA8, 0xCB, 0xFF));
        p.drawEllipse(QPointF(face.right() - 4.5, face.top() + 4.5), 2.2, 2.2);
    }
    DrawLegend(p, face, key, style.legend);
}

void DrawBody(QPainter& p)
{
    const QRectF body(6.5, 6.5, kWidth - 13, kHeight - 13);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, kCaseTop);
    gradient.setColorAt(1, kCaseBottom);
    p.setPen(QPen(kCaseEdge, 1));
    p.setBrush(gradient);
    p.drawRoundedRect(body, 16, 16);

    const QRectF plate(kOriginX - 8, kOriginY - 8,
                       KeyboardLayoutTable::kQuartersWide * kPixelsPerQuarter + 16,
                       KeyboardLayoutTable::kQuartersHigh * kPixelsPerQuarter + 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kPlate);
    p.drawRoundedRect(plate, 8, 8);

    // The side-light strip along the front edge, in a rainbow with a soft glow.
    const qreal top = plate.bottom() + 14;
    const QRectF strip(plate.left() + 24, top, plate.width() - 48, 5);
    QLinearGradient rainbow(strip.topLeft(), strip.topRight());
    const QColor stops[] = {QColor(0xFF, 0x3B, 0x5C), QColor(0xFF, 0xA1, 0x2E), QColor(0xF5, 0xE6, 0x3D),
                            QColor(0x3D, 0xE0, 0x7A), QColor(0x2E, 0xC8, 0xFF), QColor(0x5B, 0x6C, 0xFF),
                            QColor(0xC4, 0x4D, 0xFF), QColor(0xFF, 0x3B, 0x5C)};
    const int count = int(std::size(stops));
    for (int i = 0; i < count; ++i)
        rainbow.setColorAt(qreal(i) / (count - 1), stops[i]);
    for (int glow = 4; glow >= 1; --glow) {
        p.setOpacity(0.07 * (5 - glow));
        p.setBrush(rainbow);
        p.drawRoundedRect(strip.adjusted(-glow * 1.5, -glow * 1.5, glow * 1.5, glow * 1.5), 5 + glow, 5 + glow);
    }
    p.setOpacity(1);
    p.setBrush(rainbow);
    p.drawRoundedRect(strip, 2.5, 2.5);

    // Lock indicators above the keypad, all dark: the picture shows no lock state.
    const char* indicators[] = {"Num", "Caps", "Scroll"};
    const qreal keypadLeft = kOriginX + 74 * kPixelsPerQuarter;
    const qreal slot = 4 * kPixelsPerQuarter * 4 / 3.0;
    p.setFont(LegendFont(10));
    for (int i = 0; i < 3; ++i) {
        const QRectF cell(keypadLeft + i * slot, kOriginY, slot, 4 * kPixelsPerQuarter);
        p.setPen(QPen(kCaseEdge.lighter(130), 1));
        p.setBrush(kPlate);
        p.drawEllipse(QPointF(cell.center().x(), cell.top() + 13), 3.5, 3.5);
        p.setPen(kLegendDim);
        p.drawText(QRectF(cell.left(), cell.top() + 20, cell.width(), 14), Qt::AlignCenter, indicators[i]);
    }
}

} // namespace

QSize KeyboardPicture::Size()
{
    return QSize(kWidth, kHeight);
}

QRect KeyboardPicture::KeyRect(int index)
{
    // One pixel inside the key's cell, so neighbouring areas never touch.
    return CellOf(KeyboardLayoutTable::Keys()[std::size_t(index)]).adjusted(1, 1, -1, -1);
}

QImage KeyboardPicture::Draw(Look look, int scale)
{
    scale = qMax(1, scale);
    QImage image(Size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawBody(p);
    const KeyStyle style = StyleOf(look);
    for (const KeyboardLayoutKey& key : KeyboardLayoutTable::Keys())
        DrawKey(p, key, style, look);
    p.end();
    return image;
}

QString KeyboardPicture::FileName(Look look, int scale)
{
    const QString suffix = scale > 1 ? QStringLiteral("@%1x.png").arg(scale) : QStringLiteral(".png");
    switch (look) {
    case Look::Hover:
        return "keyboard_hover" + suffix;
    case Look::Checked:
        return "keyboard_checked" + suffix;
    case Look::Pressed:
        return "keyboard_pressed" + suffix;
    case Look::Normal:
        break;
    }
    return "keyboard_normal" + suffix;
}

std::string KeyboardPicture::CoordinateXml()
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node positions = doc.append_child("positions");
    const std::uint32_t fill = FrameworkColor(StyleOf(Look::Normal).faceTop);
    char color[16];
    std::snprintf(color, sizeof color, "%08X", unsigned(fill));
    const auto keys = KeyboardLayoutTable::Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRect r = KeyRect(int(i));
        const KeyNameEntry& entry = KeyNameTable::Find(kKeyboardPage, keys[i].usage);
        pugi::xml_node key = positions.append_child("key");
        key.append_attribute("id") = int(keys[i].usage);
        key.append_attribute("va") = int(kKeyboardPage);
        key.append_attribute("name") = std::string(entry.name).c_str();
        key.append_attribute("rect") =
            (std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
             std::to_string(r.height())).c_str();
        key.append_attribute("color") = color;
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool KeyboardPicture::Generate(const QString& imageFolder, const QString& coordFile)
{
    for (int scale : {1, 2}) {
        for (Look look : {Look::Normal, Look::Hover, Look::Checked, Look::Pressed}) {
            QSaveFile file(imageFolder + "/" + FileName(look, scale));
            if (!file.open(QIODevice::WriteOnly) || !Draw(look, scale).save(&file, "PNG") || !file.commit())
                return false;
        }
    }
    QSaveFile coord(coordFile);
    const std::string xml = CoordinateXml();
    if (!coord.open(QIODevice::WriteOnly))
        return false;
    coord.write(xml.data(), qint64(xml.size()));
    return coord.commit();
}

bool KeyboardPicture::HasLegendFont()
{
    return QFile::exists(kLegendFontFile);
}
