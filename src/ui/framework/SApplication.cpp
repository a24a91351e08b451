#include "ui/framework/SApplication.h"

#include "ui/framework/SAttr.h"
#include "ui/framework/SDefaultRegister.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SSkinImgFrame.h"
#include "ui/framework/SSkinImgList.h"
#include "ui/framework/STrace.h"
#include "ui/framework/STranslatorMgr.h"
#include "ui/framework/SWindow.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstring>

SApplication* SApplication::instance_ = nullptr;

SApplication::SApplication(const QString& hostClassName)
    : hostClassName_(hostClassName)
{
    Q_ASSERT(QApplication::instance());
    instance_ = this;
    defaultFont_ = QApplication::font();
    SDefaultRegister(*this);
}

SApplication::~SApplication()
{
    if (instance_ == this)
        instance_ = nullptr;
}

SApplication* SApplication::Instance()
{
    return instance_;
}

bool SApplication::RegisterWindowFactory(const QString& tag, WindowFactory factory)
{
    if (tag.isEmpty() || !factory || factories_.count(tag))
        return false;
    factories_.emplace(tag, std::move(factory));
    return true;
}

bool SApplication::HasWindowClass(const QString& tag) const
{
    return factories_.count(tag) != 0;
}

SWindow* SApplication::CreateWindowByName(const QString& tag) const
{
    auto it = factories_.find(tag);
    if (it == factories_.end())
        return nullptr;
    return it->second();
}

bool SApplication::RegisterQtWidgetFactory(const QString& name, QtWidgetFactory factory)
{
    if (name.isEmpty() || !factory || widgetFactories_.count(name))
        return false;
    widgetFactories_.emplace(name, std::move(factory));
    return true;
}

QWidget* SApplication::CreateQtWidget(const QString& name) const
{
    auto it = widgetFactories_.find(name);
    return it == widgetFactories_.end() ? nullptr : it->second();
}

void SApplication::InitXmlNamedID(const SNamedIdEntry* entries, int count, bool sorted)
{
    namedIds_.assign(entries, entries + std::max(0, count));
    namedIdsSorted_ = sorted;
    // A table marked sorted that is not would silently lose names to the binary search.
    for (size_t i = 1; sorted && i < namedIds_.size(); ++i) {
        if (std::strcmp(namedIds_[i - 1].name, namedIds_[i].name) >= 0) {
            STrace("named-id table is not sorted at [%s]; searching it linearly", namedIds_[i].name);
            namedIdsSorted_ = false;
        }
    }
}

int SApplication::GetNamedId(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    if (namedIdsSorted_) {
        auto it = std::lower_bound(namedIds_.begin(), namedIds_.end(), key, [](const SNamedIdEntry& e, const QByteArray& k) {
            return std::strcmp(e.name, k.constData()) < 0;
        });
        if (it != namedIds_.end() && key == it->name)
            return it->id;
        return 0;
    }
    for (const SNamedIdEntry& e : namedIds_)
        if (key == e.name)
            return e.id;
    return 0;
}

bool SApplication::SplitKey(const QString& key, QString& type, QString& name)
{
    int colon = key.indexOf(u':');
    if (colon <= 0)
        return false;
    type = key.left(colon);
    name = key.mid(colon + 1);
    return !name.isEmpty();
}

bool SApplication::AddResProvider(std::shared_ptr<IResProvider> provider, const QString& uidefKey)
{
    if (!provider)
        return false;
    providers_.push_back(std::move(provider));
    if (uidefKey.isEmpty())
        return true;
    pugi::xml_document doc;
    if (!LoadXmlDocument(doc, uidefKey)) {
        STrace("UI definition [%s] not found", qPrintable(uidefKey));
        return false;
    }
    return LoadUiDef(doc.first_child());
}

bool SApplication::HasResource(const QString& type, const QString& name) const
{
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
        if ((*it)->HasResource(type, name))
            return true;
    return false;
}

QByteArray SApplication::LoadRawBuffer(const QString& type, const QString& name) const
{
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
        if ((*it)->HasResource(type, name))
            return (*it)->GetRawBuffer(type, name);
    return {};
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, const QString& type, const QString& name) const
{
    QByteArray data = LoadRawBuffer(type, name);
    if (data.isEmpty())
        return false;
    return bool(doc.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto));
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, const QString& key) const
{
    QString type, name;
    if (!SplitKey(key, type, name))
        return false;
    return LoadXmlDocument(doc, type, name);
}

QImage SApplication::LoadImage(const QString& key) const
{
    QString type = QStringLiteral("img"), name = key;
    SplitKey(key, type, name);
    // High-density screens get the @2x variant where there is one, at its pixel ratio.
    if (qApp->devicePixelRatio() > 1.0 && HasResource(type, name + QStringLiteral("@2x"))) {
        QImage dense;
        dense.loadFromData(LoadRawBuffer(type, name + QStringLiteral("@2x")));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    QByteArray data = LoadRawBuffer(type, name);
    if (data.isEmpty())
        return {};
    QImage image;
    image.loadFromData(data);
    return image;
}

QIcon SApplication::LoadIcon(const QString& name, int size) const
{
    QString type = QStringLiteral("ICON"), resName = name;
    SplitKey(name, type, resName);
    QImage image = LoadImage(type + u':' + resName);
    if (image.isNull())
        return {};
    if (size > 0)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

pugi::xml_node SApplication::ResolveSection(const pugi::xml_node& node, pugi::xml_document& holder) const
{
    // A section either holds its entries or names a resource that does.
    pugi::xml_attribute src = node.attribute("src");
    if (!src)
        return node;
    if (!LoadXmlDocument(holder, QString::fromUtf8(src.value()))) {
        STrace("UI definition: [%s] not found", src.value());
        return {};
    }
    return holder.first_child();
}

bool SApplication::LoadUiDef(const pugi::xml_node& uidef)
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
            if (SplitKey(QString::fromUtf8(section.attribute("src").value()), type, name)) {
                QByteArray qss = LoadRawBuffer(type, name);
                if (!qss.isEmpty())
                    qApp->setStyleSheet(QString::fromUtf8(qss));
            }
            continue;
        }
        auto holder = std::make_unique<pugi::xml_document>();
        pugi::xml_node content = ResolveSection(section, *holder);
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

void SApplication::ApplyPalette(const pugi::xml_node& node)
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

bool SApplication::LoadStrings(const pugi::xml_node& node)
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

bool SApplication::LoadColors(const pugi::xml_node& node)
{
    for (pugi::xml_node item : node.children()) {
        QString name = QString::fromUtf8(item.attribute("name").value());
        QColor color;
        if (!name.isEmpty() && sattr::ParseColor(QString::fromUtf8(item.attribute("value").value()), color))
            colors_.insert(name, color);
    }
    return true;
}

bool SApplication::LoadSkins(const pugi::xml_node& node)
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

bool SApplication::AddSkin(std::unique_ptr<SSkinObj> skin)
{
    if (!skin || skin->GetName().isEmpty())
        return false;
    QString name = skin->GetName();
    skins_[name] = std::move(skin);
    return true;
}

QString SApplication::GetString(int index) const
{
    return index >= 0 && index < strings_.size() ? strings_[index] : QString();
}

QString SApplication::GetString(const QString& name) const
{
    auto it = stringIndex_.constFind(name);
    return it == stringIndex_.constEnd() ? QString() : strings_[*it];
}

QString SApplication::ResolveString(const QString& value) const
{
    if (value.startsWith(u"@string/")) {
        QString name = value.mid(8);
        if (stringIndex_.contains(name))
            return GetString(name);
    }
    return value;
}

bool SApplication::ParseColor(const QString& value, QColor& out) const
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

QColor SApplication::GetColor(const QString& name) const
{
    return colors_.value(name);
}

SSkinObj* SApplication::GetSkin(const QString& name) const
{
    auto it = skins_.find(name);
    return it == skins_.end() ? nullptr : it->second.get();
}

pugi::xml_node SApplication::GetStyle(const QString& name) const
{
    return styles_.value(name);
}

QString SApplication::Tr(const QString& source, const QString& context) const
{
    return translator_ ? translator_->Translate(source, context) : source;
}

int SApplication::Run(SHostWnd* mainWnd)
{
    if (mainWnd) {
        if (!mainWnd->IsWindow())
            return 0;
        mainWnd->AddDestroyListener([] { QApplication::exit(0); });
    }
    return QApplication::exec();
}

void SApplication::Quit(int code)
{
    QApplication::exit(code);
}
