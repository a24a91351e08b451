#include "ui/framework/STheme.h"

#include "ui/framework/SAttr.h"
#include "ui/framework/SResourceSet.h"
#include "ui/framework/SSkinImgFrame.h"
#include "ui/framework/SSkinImgList.h"
#include "ui/framework/STrace.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

STheme::STheme()
    : defaultFont_(QApplication::font())
{
}

STheme::~STheme() = default;

pugi::xml_node STheme::ResolveSection(const pugi::xml_node& node, pugi::xml_document& holder,
                                      const SResourceSet& resources)
{
    // A section either holds its entries or names a resource that does.
    pugi::xml_attribute src = node.attribute("src");
    if (!src)
        return node;
    if (!resources.LoadXmlDocument(holder, QString::fromUtf8(src.value()))) {
        STrace("UI definition: [%s] not found", src.value());
        return {};
    }
    return holder.first_child();
}

bool STheme::LoadUiDef(const pugi::xml_node& uidef, const SResourceSet& resources)
{
    if (!uidef)
        return false;
    for (pugi::xml_node section : uidef.children()) {
        std::string_view kind = section.name();
        if (kind == "font") {
            QFont font = defaultFont_;
            if (section.attribute("face"))
                font.setFamily(QString::fromUtf8(section.attribute("face").value()));
            if (section.attribute("size"))
                font.setPixelSize(qMax(1, sattr::ToInt(QString::fromUtf8(section.attribute("size").value()), 13)));
            defaultFont_ = font;
            QApplication::setFont(font);
            continue;
        }
        if (kind == "qtstyle") {
            if (QStyle* style = QStyleFactory::create(QString::fromUtf8(section.attribute("name").value())))
                QApplication::setStyle(style);
            continue;
        }
        if (kind == "palette") {
            ApplyPalette(section);
            continue;
        }
        if (kind == "qss") {
            // Qt style sheet for the Qt widgets inside the controls (edits, popups, menus).
            QString type, name;
            if (SResourceSet::SplitKey(QString::fromUtf8(section.attribute("src").value()), type, name)) {
                QByteArray qss = resources.LoadRawBuffer(type, name);
                if (!qss.isEmpty())
                    qApp->setStyleSheet(QString::fromUtf8(qss));
            }
            continue;
        }
        auto holder = std::make_unique<pugi::xml_document>();
        pugi::xml_node content = ResolveSection(section, *holder, resources);
        if (!content)
            continue;
        if (kind == "string")
            LoadStrings(content);
        else if (kind == "color")
            LoadColors(content);
        else if (kind == "skin")
            LoadSkins(content);
        else if (kind == "style") {
            for (pugi::xml_node style : content.children())
                if (style.attribute("name"))
                    styles_.insert(QString::fromUtf8(style.attribute("name").value()), style);
            if (section.attribute("src"))
                styleDocs_.push_back(std::move(holder));
            else {
                // Inline styles live in the caller's document: keep a copy.
                auto copy = std::make_unique<pugi::xml_document>();
                pugi::xml_node root = copy->append_copy(content);
                for (pugi::xml_node style : root.children())
                    if (style.attribute("name"))
                        styles_.insert(QString::fromUtf8(style.attribute("name").value()), style);
                styleDocs_.push_back(std::move(copy));
            }
        }
    }
    return true;
}

void STheme::ApplyPalette(const pugi::xml_node& node)
{
    struct Role {
        const char* attr;
        QPalette::ColorRole role;
    };
    static const Role roles[] = {
        {"window", QPalette::Window}, {"windowText", QPalette::WindowText}, {"base", QPalette::Base},
        {"alternateBase", QPalette::AlternateBase}, {"text", QPalette::Text}, {"button", QPalette::Button},
        {"buttonText", QPalette::ButtonText}, {"highlight", QPalette::Highlight},
        {"highlightedText", QPalette::HighlightedText}, {"toolTipBase", QPalette::ToolTipBase},
        {"toolTipText", QPalette::ToolTipText}, {"placeholderText", QPalette::PlaceholderText},
    };
    QPalette palette = QApplication::palette();
    for (const Role& r : roles) {
        QColor c;
        if (ParseColor(QString::fromUtf8(node.attribute(r.attr).value()), c))
            palette.setColor(r.role, c);
    }
    QColor disabled;
    if (ParseColor(QString::fromUtf8(node.attribute("disabledText").value()), disabled)) {
        palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    }
    QApplication::setPalette(palette);
}

bool STheme::LoadStrings(const pugi::xml_node& node)
{
    for (pugi::xml_node item : node.children()) {
        if (item.type() != pugi::node_element)
            continue;
        QString name = QString::fromUtf8(item.attribute("name").value());
        QString value = item.attribute("value") ? QString::fromUtf8(item.attribute("value").value())
                                                : QString::fromUtf8(item.text().get());
        if (!name.isEmpty() && stringIndex_.contains(name)) {
            strings_[stringIndex_.value(name)] = value;
            continue;
        }
        if (!name.isEmpty())
            stringIndex_.insert(name, int(strings_.size()));
        strings_.append(value);
    }
    return true;
}

bool STheme::LoadColors(const pugi::xml_node& node)
{
    for (pugi::xml_node item : node.children()) {
        QString name = QString::fromUtf8(item.attribute("name").value());
        QColor color;
        if (!name.isEmpty() && sattr::ParseColor(QString::fromUtf8(item.attribute("value").value()), color))
            colors_.insert(name, color);
    }
    return true;
}

bool STheme::LoadSkins(const pugi::xml_node& node)
{
    for (pugi::xml_node item : node.children()) {
        std::string_view kind = item.name();
        std::unique_ptr<SSkinObj> skin;
        if (kind == "imglist")
            skin = std::make_unique<SSkinImgList>();
        else if (kind == "imgframe")
            skin = std::make_unique<SSkinImgFrame>();
        else {
            STrace("skin kind [%s] unknown", item.name());
            continue;
        }
        skin->SetName(QString::fromUtf8(item.attribute("name").value()));
        for (pugi::xml_attribute a : item.attributes())
            skin->SetAttribute(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
        AddSkin(std::move(skin));
    }
    return true;
}

bool STheme::AddSkin(std::unique_ptr<SSkinObj> skin)
{
    if (!skin || skin->GetName().isEmpty())
        return false;
    QString name = skin->GetName();
    skins_[name] = std::move(skin);
    return true;
}

QString STheme::GetString(int index) const
{
    return index >= 0 && index < strings_.size() ? strings_[index] : QString();
}

QString STheme::GetString(const QString& name) const
{
    auto it = stringIndex_.constFind(name);
    return it == stringIndex_.constEnd() ? QString() : strings_[*it];
}

QString STheme::ResolveString(const QString& value) const
{
    if (value.startsWith(u"@string/")) {
        QString name = value.mid(8);
        if (stringIndex_.contains(name))
            return GetString(name);
    }
    return value;
}

bool STheme::ParseColor(const QString& value, QColor& out) const
{
    if (value.startsWith(u"@color/")) {
        auto it = colors_.constFind(value.mid(7));
        if (it == colors_.constEnd())
            return false;
        out = *it;
        return true;
    }
    return sattr::ParseColor(value, out);
}

QColor STheme::GetColor(const QString& name) const
{
    return colors_.value(name);
}

SSkinObj* STheme::GetSkin(const QString& name) const
{
    auto it = skins_.find(name);
    return it == skins_.end() ? nullptr : it->second.get();
}

pugi::xml_node STheme::GetStyle(const QString& name) const
{
    return styles_.value(name);
}
