// SWindow's layout attributes: one setter per attribute name, found in a table.

#include "ui/framework/SWindow.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SSkinObj.h"

#include <QBoxLayout>
#include <QHash>
#include <QSet>

namespace {

// Unknown attributes are reported once per class and name.
bool FirstReport(const char* className, const QString& attr)
{
    static QSet<QString> reported;
    QString key = QString::fromLatin1(className) + u'/' + attr;
    if (reported.contains(key))
        return false;
    reported.insert(key);
    return true;
}

bool ParseColor(const QString& value, QColor& out)
{
    SApplication* app = SApplication::Instance();
    return app && app->ParseColor(value, out);
}

QString Resolve(const QString& value)
{
    SApplication* app = SApplication::Instance();
    return app ? app->ResolveString(value) : value;
}

} // namespace

// The setters; a friend of SWindow so that each can reach the state it sets.
struct SWindowAttrs {
    using Setter = bool (*)(SWindow& w, const QString& name, const QString& value, bool loading);

    static bool Name(SWindow& w, const QString&, const QString& value, bool)
    {
        w.SetName(value);
        return true;
    }
    static bool Id(SWindow& w, const QString&, const QString& value, bool)
    {
        int id = 0;
        if (!sattr::ParseInt(value, id))
            return false;
        w.SetID(id);
        return true;
    }
    static bool Pos(SWindow& w, const QString&, const QString& value, bool)
    {
        SPosition pos = w.pos_;
        if (!pos.Parse(value))
            return false;
        w.SetPosition(pos);
        return true;
    }
    static bool Size(SWindow& w, const QString&, const QString& value, bool)
    {
        QPoint wh;
        if (!sattr::ParsePoint(value, wh))
            return false;
        w.pos_.SetSize(wh.x(), wh.y());
        return true;
    }
    static bool WidthOrHeight(SWindow& w, const QString& name, const QString& value, bool)
    {
        int v = 0;
        if (!sattr::ParseInt(value, v))
            return false;
        w.pos_.SetSize(name == u"width" ? v : -1, name == u"height" ? v : -1);
        return true;
    }
    static bool Skin(SWindow& w, const QString&, const QString& value, bool)
    {
        SApplication* app = SApplication::Instance();
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin && !value.isEmpty()) {
            STrace("skin [%s] not found for [%s]", qPrintable(value), qPrintable(w.GetName()));
            return false;
        }
        w.SetSkin(skin);
        return true;
    }
    static bool Text(SWindow& w, const QString&, const QString& value, bool loading)
    {
        w.SetWindowText(Resolve(value), loading);
        return true;
    }
    static bool Tip(SWindow& w, const QString&, const QString& value, bool loading)
    {
        w.SetToolTipText(Resolve(value), loading);
        return true;
    }
    static bool Font(SWindow& w, const QString&, const QString& value, bool)
    {
        w.setFont(sattr::ParseFont(value, w.font()));
        return true;
    }
    static bool TextColor(SWindow& w, const QString& name, const QString& value, bool)
    {
        static const QHash<QString, int> states = {
            {QStringLiteral("colorText"), 0}, {QStringLiteral("colorTextHover"), 1},
            {QStringLiteral("colorTextPush"), 2}, {QStringLiteral("colorTextDisable"), 3}};
        QColor c;
        if (!ParseColor(value, c))
            return false;
        w.colorText_[states.value(name)] = c;
        w.update();
        return true;
    }
    static bool AreaColor(SWindow& w, const QString& name, const QString& value, bool)
    {
        QColor c;
        if (!ParseColor(value, c))
            return false;
        (name == u"colorBkgnd" ? w.colorBkgnd_ : w.colorBorder_) = c;
        w.update();
        return true;
    }
    static bool Border(SWindow& w, const QString&, const QString& value, bool)
    {
        w.borderWidth_ = qMax(0, sattr::ToInt(value));
        return true;
    }
    static bool Radius(SWindow& w, const QString&, const QString& value, bool)
    {
        w.radius_ = qMax(0, sattr::ToInt(value));
        return true;
    }
    static bool Padding(SWindow& w, const QString&, const QString& value, bool)
    {
        return sattr::ParseMargins(value, w.padding_);
    }
    static bool Align(SWindow& w, const QString& name, const QString& value, bool)
    {
        int h = w.textAlign_ & Qt::AlignHorizontal_Mask;
        int v = w.textAlign_ & Qt::AlignVertical_Mask;
        if (value == u"left")
            h = Qt::AlignLeft;
        else if (value == u"center")
            (name == u"align" ? h : v) = (name == u"align" ? int(Qt::AlignHCenter) : int(Qt::AlignVCenter));
        else if (value == u"right")
            h = Qt::AlignRight;
        else if (value == u"top")
            v = Qt::AlignTop;
        else if (value == u"bottom")
            v = Qt::AlignBottom;
        else
            return false;
        w.textAlign_ = h | v;
        w.update();
        return true;
    }
    static bool WordWrap(SWindow& w, const QString&, const QString& value, bool)
    {
        w.wordWrap_ = sattr::ToBool(value);
        return true;
    }
    static bool Visible(SWindow& w, const QString&, const QString& value, bool)
    {
        w.SetVisible(sattr::ToBool(value));
        return true;
    }
    static bool Enable(SWindow& w, const QString&, const QString& value, bool)
    {
        w.EnableWindow(sattr::ToBool(value));
        return true;
    }
    static bool Data(SWindow& w, const QString&, const QString& value, bool)
    {
        w.userData_ = sattr::ToInt(value);
        return true;
    }
    static bool Checked(SWindow& w, const QString&, const QString& value, bool)
    {
        w.SetCheck(sattr::ToBool(value));
        return true;
    }
    static bool Cursor(SWindow& w, const QString&, const QString& value, bool)
    {
        w.setCursor(value == u"hand" ? Qt::PointingHandCursor : value == u"ibeam" ? Qt::IBeamCursor : Qt::ArrowCursor);
        return true;
    }
    static bool MsgTransparent(SWindow& w, const QString&, const QString& value, bool)
    {
        w.setAttribute(Qt::WA_TransparentForMouseEvents, sattr::ToBool(value));
        return true;
    }
    static bool TrackMouse(SWindow& w, const QString&, const QString& value, bool)
    {
        w.setMouseTracking(sattr::ToBool(value));
        return true;
    }
    static bool Focusable(SWindow& w, const QString&, const QString& value, bool)
    {
        w.setFocusPolicy(sattr::ToBool(value) ? Qt::StrongFocus : Qt::NoFocus);
        return true;
    }
    static bool Layout(SWindow& w, const QString&, const QString& value, bool)
    {
        return w.SetBoxKind(value);
    }
    static bool Spacing(SWindow& w, const QString&, const QString& value, bool)
    {
        w.boxSpacing_ = qMax(0, sattr::ToInt(value));
        w.ApplyBoxSettings();
        return true;
    }
    static bool Margin(SWindow& w, const QString&, const QString& value, bool)
    {
        QMargins m;
        int all = 0;
        if (!value.contains(u',') && sattr::ParseInt(value, all))
            m = QMargins(all, all, all, all);
        else if (!sattr::ParseMargins(value, m))
            return false;
        w.boxMargins_ = m;
        w.ApplyBoxSettings();
        return true;
    }
    static bool Stretch(SWindow& w, const QString&, const QString& value, bool)
    {
        w.stretch_ = qMax(0, sattr::ToInt(value));
        w.UpdateBoxItem();
        return true;
    }
    static bool Style(SWindow&, const QString&, const QString&, bool)
    {
        return true;    // applied by InitFromXml before the other attributes
    }

    static const QHash<QString, Setter>& Table()
    {
        static const QHash<QString, Setter> table = {
            {QStringLiteral("name"), &Name},
            {QStringLiteral("id"), &Id},
            {QStringLiteral("pos"), &Pos},
            {QStringLiteral("size"), &Size},
            {QStringLiteral("width"), &WidthOrHeight},
            {QStringLiteral("height"), &WidthOrHeight},
            {QStringLiteral("skin"), &Skin},
            {QStringLiteral("text"), &Text},
            {QStringLiteral("tip"), &Tip},
            {QStringLiteral("font"), &Font},
            {QStringLiteral("colorText"), &TextColor},
            {QStringLiteral("colorTextHover"), &TextColor},
            {QStringLiteral("colorTextPush"), &TextColor},
            {QStringLiteral("colorTextDisable"), &TextColor},
            {QStringLiteral("colorBkgnd"), &AreaColor},
            {QStringLiteral("colorBorder"), &AreaColor},
            {QStringLiteral("border"), &Border},
            {QStringLiteral("radius"), &Radius},
            {QStringLiteral("padding"), &Padding},
            {QStringLiteral("align"), &Align},
            {QStringLiteral("valign"), &Align},
            {QStringLiteral("wordWrap"), &WordWrap},
            {QStringLiteral("multiLines"), &WordWrap},
            {QStringLiteral("visible"), &Visible},
            {QStringLiteral("show"), &Visible},
            {QStringLiteral("enable"), &Enable},
            {QStringLiteral("data"), &Data},
            {QStringLiteral("checked"), &Checked},
            {QStringLiteral("cursor"), &Cursor},
            {QStringLiteral("msgTransparent"), &MsgTransparent},
            {QStringLiteral("trackMouseEvent"), &TrackMouse},
            {QStringLiteral("focusable"), &Focusable},
            {QStringLiteral("layout"), &Layout},
            {QStringLiteral("spacing"), &Spacing},
            {QStringLiteral("margin"), &Margin},
            {QStringLiteral("stretch"), &Stretch},
            {QStringLiteral("style"), &Style},
        };
        return table;
    }
};

bool SWindow::SetAttribute(const QString& name, const QString& value, bool loading)
{
    bool ok = OnAttribute(name, value, loading);
    if (ok) {
        for (auto& a : attributes_) {
            if (a.first == name) {
                a.second = value;
                return true;
            }
        }
        attributes_.append({name, value});
    }
    return ok;
}

QString SWindow::GetAttribute(const QString& name) const
{
    for (const auto& a : attributes_)
        if (a.first == name)
            return a.second;
    return {};
}

bool SWindow::OnAttribute(const QString& name, const QString& value, bool loading)
{
    const auto& table = SWindowAttrs::Table();
    if (auto it = table.constFind(name); it != table.constEnd())
        return (*it)(*this, name, value, loading);
    if (FirstReport(GetObjectClass(), name))
        STrace("unknown attribute [%s] of class [%s] ignored", qPrintable(name), GetObjectClass());
    return false;
}
