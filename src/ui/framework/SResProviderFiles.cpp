#include "ui/framework/SResProviderFiles.h"

#include "ui/framework/STrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

QString SResProviderFiles::Key(const QString& type, const QString& name)
{
    return type.toLower() + u':' + name.toLower();
}

bool SResProviderFiles::Init(const QString& folder)
{
    paths_.clear();
    QDir dir(folder);
    folder_ = dir.absolutePath();
    QFile file(dir.filePath(QStringLiteral("uires.idx")));
    if (!file.open(QIODevice::ReadOnly)) {
        STrace("resource index not found in [%s]", qPrintable(folder_));
        return false;
    }
    return InitFromIndex(folder_, file.readAll());
}

bool SResProviderFiles::InitFromIndex(const QString& folder, const QByteArray& data)
{
    paths_.clear();
    QDir dir(folder);
    folder_ = dir.absolutePath();
    pugi::xml_document doc;
    if (!doc.load_buffer(data.constData(), size_t(data.size()))) {
        STrace("resource index of [%s] is not valid XML", qPrintable(folder_));
        return false;
    }
    pugi::xml_node root = doc.child("resource");
    if (!root)
        return false;
    const QString canonicalRoot = QFileInfo(folder_).canonicalFilePath();
    for (pugi::xml_node typeNode : root.children()) {
        if (typeNode.type() != pugi::node_element)
            continue;
        QString type = QString::fromUtf8(typeNode.name());
        for (pugi::xml_node f : typeNode.children("file")) {
            QString name = QString::fromUtf8(f.attribute("name").value());
            QString rel = QString::fromUtf8(f.attribute("path").value());
            if (name.isEmpty() || rel.isEmpty())
                continue;
            // The index is data: an entry pointing outside the folder is refused.
            QString full = QDir::cleanPath(dir.absoluteFilePath(rel));
            if (QDir::isAbsolutePath(rel) || !(full + u'/').startsWith(QDir::cleanPath(folder_) + u'/')) {
                STrace("resource [%s:%s] points outside the resource folder", qPrintable(type), qPrintable(name));
                continue;
            }
            QString canonical = QFileInfo(full).canonicalFilePath();
            if (!canonical.isEmpty() && !canonicalRoot.isEmpty() && !canonical.startsWith(canonicalRoot + u'/')) {
                STrace("resource [%s:%s] points outside the resource folder", qPrintable(type), qPrintable(name));
                continue;
            }
            paths_.insert(Key(type, name), full);
            int dot = full.lastIndexOf(u'.');
            QString dense = dot > full.lastIndexOf(u'/') ? full.left(dot) + QStringLiteral("@2x") + full.mid(dot) : QString();
            if (!dense.isEmpty() && QFileInfo::exists(dense))
                paths_.insert(Key(type, name + QStringLiteral("@2x")), dense);
        }
    }
    return true;
}

bool SResProviderFiles::HasResource(const QString& type, const QString& name) const
{
    return paths_.contains(Key(type, name));
}

QString SResProviderFiles::GetFilePath(const QString& type, const QString& name) const
{
    return paths_.value(Key(type, name));
}

QByteArray SResProviderFiles::GetRawBuffer(const QString& type, const QString& name) const
{
    QString path = GetFilePath(type, name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
