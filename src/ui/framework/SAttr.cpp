#include "ui/framework/SAttr.h"

#include <QStringList>

namespace sattr {

bool ParseInt(const QString& text, int& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    int base = 10;
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    qint64 value = 0;
    int digits = 0;
    for (; i < t.size(); ++i) {
        int d = -1;
        QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        if (d < 0)
            break;
        value = value * base + d;
        if (value > 0xFFFFFFFFLL)
            value = 0xFFFFFFFFLL;
        ++digits;
    }
    // "0x" with no hexadecimal digit reads as the 0 before the x, as strtol does.
    if (digits == 0 && base != 16)
        return false;
    out = int(negative ? -value : value);
    return true;
}

int ToInt(const QString& text, int fallback)
{
    int v = fallback;
    ParseInt(text, v);
    return v;
}

bool ToBool(const QString& text)
{
    QString t = text.trimmed().toLower();
    return t == u"1" || t == u"true" || t == u"yes";
}

bool ParsePoint(const QString& text, QPoint& out)
{
    QStringList parts = text.split(u',');
    int x = 0;
    if (!ParseInt(parts.value(0), x))
        return false;
    out.setX(x);
    int y = 0;
    if (parts.size() > 1 && ParseInt(parts[1], y))
        out.setY(y);
    return true;
}

bool ParseMargins(const QString& text, QMargins& out)
{
    QStringList parts = text.split(u',');
    int v[4] = {0, 0, 0, 0};
    if (parts.size() == 1) {
        if (!ParseInt(parts[0], v[0]))
            return false;
        out = QMargins(v[0], v[0], v[0], v[0]);
        return true;
    }
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!ParseInt(parts[i], v[i]))
            return false;
    out = QMargins(v[0], v[1], v[2], v[3]);
    return true;
}

bool ParseColor(const QString& text, QColor& out)
{
    QString t = text.trimmed();
    if (t.startsWith(u'#')) {
        QString hex = t.mid(1);
        bool ok = false;
        uint v = hex.toUInt(&ok, 16);
        if (!ok)
            return false;
        if (hex.size() == 6) {
            out = QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            return true;
        }
        if (hex.size() == 8) {
            out = QColor((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            return true;
        }
        return false;
    }
    bool alpha = t.startsWith(u"rgba(");
    if (alpha || t.startsWith(u"rgb(")) {
        int open = t.indexOf(u'(');
        int close = t.lastIndexOf(u')');
        if (close < open)
            return false;
        QStringList parts = t.mid(open + 1, close - open - 1).split(u',');
        if (parts.size() != (alpha ? 4 : 3))
            return false;
        int c[4] = {0, 0, 0, 255};
        for (int i = 0; i < parts.size(); ++i)
            if (!ParseInt(parts[i], c[i]))
                return false;
        out = QColor(qBound(0, c[0], 255), qBound(0, c[1], 255), qBound(0, c[2], 255), qBound(0, c[3], 255));
        return true;
    }
    return false;
}

QFont ParseFont(const QString& text, const QFont& base)
{
    QFont font = base;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        int colon = part.indexOf(u':');
        if (colon < 0)
            continue;
        QString key = part.left(colon).trimmed().toLower();
        QString value = part.mid(colon + 1).trimmed();
        if (key == u"face")
            font.setFamily(value);
        else if (key == u"size")
            font.setPixelSize(qMax(1, ToInt(value, 13)));
        else if (key == u"bold")
            font.setBold(ToBool(value));
        else if (key == u"italic")
            font.setItalic(ToBool(value));
        else if (key == u"underline")
            font.setUnderline(ToBool(value));
    }
    return font;
}

QString ItemText(const pugi::xml_node& item)
{
    const pugi::xml_attribute text = item.attribute("text");
    return text ? QString::fromUtf8(text.value()) : QString::fromUtf8(item.child_value()).trimmed();
}

} // namespace sattr
