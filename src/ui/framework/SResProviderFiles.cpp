#include "ui/framework/SResProviderFiles.h"

#include "ui/framework/STrace.h"

#include "platform/SafeFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

namespace {

// The shipped index is a few kilobytes and the largest image a few hundred; anything far
// larger is not the program's data and is not read into memory.
constexpr std::size_t kMaxIndexBytes = 4u * 1024 * 1024;
constexpr std::size_t kMaxResourceBytes = 32u * 1024 * 1024;

// Through the one safe reader: a FIFO or device put in the folder cannot hang start-up, and
// /dev/zero behind a name cannot exhaust memory.
bool ReadResourceFile(const QString& path, std::size_t limit, QByteArray& data)
{
    std::string contents, why;
    if (platform::ReadFileSafely(QFile::encodeName(path).toStdString(), contents, limit, &why)
        != platform::ReadStatus::Read) {
        STrace("resource file [%s] not read: %s", qPrintable(path), why.c_str());
        return false;
    }
    data = QByteArray(contents.data(), qsizetype(contents.size()));
    return true;
}

} // namespace

QString SResProviderFiles::Key(const QString& type, const QString& name)
{
    return type.toLower() + u':' + name.toLower();
}

bool SResProviderFiles::Init(const QString& folder)
{
    paths_.clear();
    QDir dir(folder);
    folder_ = dir.absolutePath();
    QByteArray index;
    if (!ReadResourceFile(dir.filePath(QStringLiteral("uires.idx")), kMaxIndexBytes, index)) {
        STrace("resource index not found in [%s]", qPrintable(folder_));
        return false;
    }
    return InitFromIndex(folder_, index);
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
    QByteArray data;
    if (!ReadResourceFile(path, kMaxResourceBytes, data))
        return {};
    return data;
}
