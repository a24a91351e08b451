#pragma once

// Parsers for layout attribute values. Each returns false when the text does not
// hold a usable value and leaves the output unchanged then.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QString>

#include <pugixml.hpp>

namespace sattr {

// Decimal with optional sign, or hexadecimal with the prefix 0x; stops at the first
// character that is not a digit (as a C string-to-long conversion does).
bool ParseInt(const QString& text, int& out);
int ToInt(const QString& text, int fallback = 0);
bool ToBool(const QString& text);
// "x,y": a missing second number leaves y as it was.
bool ParsePoint(const QString& text, QPoint& out);
// "l,t,r,b" or one number for all four sides.
bool ParseMargins(const QString& text, QMargins& out);
// "#RRGGBB", "#RRGGBBAA", "rgb(r,g,b)", "rgba(r,g,b,a)"; named colours go through SApplication.
bool ParseColor(const QString& text, QColor& out);
// "face:Name,size:14,bold:1,italic:1,underline:1", applied on top of `base`.
QFont ParseFont(const QString& text, const QFont& base);
// The text of a list, header or menu item: its `text` attribute, else its trimmed inner text.
QString ItemText(const pugi::xml_node& item);

} // namespace sattr
