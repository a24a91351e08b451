// libFuzzer target: the resource folder's index (uires.idx). Its entries name files by
// relative path; whatever the index says, a resource must resolve to a file inside the
// folder, also through a link that points out of it.
#include "ui/framework/SResProviderFiles.h"

#include "ScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <string>

namespace {

// A private folder: resources/ (the resource folder, with a few files and a link to
// outside/) beside outside/ (what no entry may reach). Removed at exit.
struct Folders {
    Folders() : scratch("kbfuzz"), top(scratch.Path())
    {
        const std::filesystem::path res = top / "resources";
        std::filesystem::create_directories(res / "img");
        std::filesystem::create_directories(top / "outside");
        for (const char* name : {"img/a.png", "img/a@2x.png", "b.xml", "noext"})
            Write(res / name);
        Write(top / "outside/secret.xml");
        std::filesystem::create_directory_symlink("../outside", res / "escape");
        folder = QString::fromStdString(res.string());
        canonicalFolder = QFileInfo(folder).canonicalFilePath();
    }
    static void Write(const std::filesystem::path& path)
    {
        QFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::WriteOnly) || file.write("<x/>") != 4)
            std::abort();
    }

    ScratchFolder scratch;
    std::filesystem::path top;
    QString folder;
    QString canonicalFolder;
};

const Folders& TheFolders()
{
    static const Folders folders;
    return folders;
}

// A resolved path must lie inside the folder, by name and after resolving links.
void CheckInside(const SResProviderFiles& provider, const QString& type, const QString& name)
{
    const QString path = provider.GetFilePath(type, name);
    if (provider.HasResource(type, name) != !path.isEmpty())
        std::abort();
    if (path.isEmpty())
        return;
    const Folders& folders = TheFolders();
    if (!path.startsWith(folders.folder + u'/') || path.contains(QStringLiteral("/../")) || path.endsWith(QStringLiteral("/..")))
        std::abort();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && !canonical.startsWith(folders.canonicalFolder + u'/'))
        std::abort();
}

// The provider traces every refused entry, one line each: dropped, as they would be most of
// the run's time.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Folders& folders = TheFolders();
    const QByteArray index(reinterpret_cast<const char*>(data), qsizetype(size));
    SResProviderFiles provider;
    const bool ok = provider.InitFromIndex(folders.folder, index);
    if (!ok && provider.GetResourceCount() != 0)
        std::abort();

    // Every entry the index names, looked up as the program would.
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    for (pugi::xml_node typeNode : doc.child("resource").children()) {
        const QString type = QString::fromUtf8(typeNode.name());
        for (pugi::xml_node f : typeNode.children("file")) {
            const QString name = QString::fromUtf8(f.attribute("name").value());
            CheckInside(provider, type, name);
            CheckInside(provider, type, name + QStringLiteral("@2x"));
        }
    }
    return 0;
}
