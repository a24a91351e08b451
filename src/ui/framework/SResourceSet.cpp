#include "ui/framework/SResourceSet.h"

#include "platform/XmlDepth.h"

#include <QGuiApplication>
#include <QPixmap>

bool SResourceSet::AddProvider(std::shared_ptr<IResProvider> provider)
{
    if (!provider)
        return false;
    providers_.push_back(std::move(provider));
    return true;
}

bool SResourceSet::SplitKey(const QString& key, QString& type, QString& name)
{
    int colon = key.indexOf(u':');
    if (colon <= 0)
        return false;
    type = key.left(colon);
    name = key.mid(colon + 1);
    return !name.isEmpty();
}

bool SResourceSet::HasResource(const QString& type, const QString& name) const
{
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
        if ((*it)->HasResource(type, name))
            return true;
    return false;
}

QByteArray SResourceSet::LoadRawBuffer(const QString& type, const QString& name) const
{
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it)
        if ((*it)->HasResource(type, name))
            return (*it)->GetRawBuffer(type, name);
    return {};
}

bool SResourceSet::LoadXmlDocument(pugi::xml_document& doc, const QString& type, const QString& name) const
{
    QByteArray data = LoadRawBuffer(type, name);
    if (data.isEmpty())
        return false;
    if (!doc.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto))
        return false;
    // Windows are built one call deeper per level: a document nested thousands deep would
    // exhaust the stack, so it is refused like a malformed one.
    if (!platform::XmlDepthWithin(doc)) {
        doc.reset();
        return false;
    }
    return true;
}

bool SResourceSet::LoadXmlDocument(pugi::xml_document& doc, const QString& key) const
{
    QString type, name;
    if (!SplitKey(key, type, name))
        return false;
    return LoadXmlDocument(doc, type, name);
}

QImage SResourceSet::LoadImage(const QString& key) const
{
    QString type = QStringLiteral("img"), name = key;
    SplitKey(key, type, name);
    // High-density screens get the @2x variant where there is one, at its pixel ratio.
    if (qGuiApp->devicePixelRatio() > 1.0 && HasResource(type, name + QStringLiteral("@2x"))) {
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

QIcon SResourceSet::LoadIcon(const QString& name, int size) const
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
