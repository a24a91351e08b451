// Draws the skin images of uires/ from their tables and writes them as PNG files.
//   kb_image_generator RESOURCES_FOLDER [FAMILY...]
// RESOURCES_FOLDER is the repository's resources/ folder; naming families (buttons,
// toggles, slider, tabs, frames, icons, keyboard) draws only those. Each image family
// is its own class; register new families below.

#include "ButtonFamily.h"
#include "FrameFamily.h"
#include "IconFamily.h"
#include "KeyboardPicture.h"
#include "Painting.h"
#include "SliderFamily.h"
#include "TabFamily.h"
#include "ToggleFamily.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Writer = std::function<bool(const QString& resources)>;

struct Registration {
    QString name;
    Writer write;
};

QString ScaledName(const QString& file, int scale)
{
    int dot = file.lastIndexOf(u'.');
    return file.left(dot) + QStringLiteral("@%1x").arg(scale) + file.mid(dot);
}

Registration Family(std::unique_ptr<ImageFamily> family)
{
    std::shared_ptr<ImageFamily> shared = std::move(family);
    return {shared->Name(), [shared](const QString& resources) {
        // Each image at 1x and, as name@2x.png, at 2x for high-density screens.
        for (int scale : {1, 2}) {
            painting::SetScale(scale);
            for (const GeneratedImage& g : shared->Draw()) {
                QString file = scale == 1 ? g.file : ScaledName(g.file, scale);
                QString path = resources + QStringLiteral("/uires/img/") + file;
                QDir().mkpath(QFileInfo(path).absolutePath());
                if (!g.image.save(path, "PNG")) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                    return false;
                }
            }
        }
        painting::SetScale(1);
        return true;
    }};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_FOLDER [FAMILY...]\n", argv[0]);
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);
    std::vector<Registration> families = {
        Family(std::make_unique<ButtonFamily>()),
        Family(std::make_unique<ToggleFamily>()),
        Family(std::make_unique<SliderFamily>()),
        Family(std::make_unique<TabFamily>()),
        Family(std::make_unique<FrameFamily>()),
        Family(std::make_unique<IconFamily>()),
        {QStringLiteral("keyboard"),
         [](const QString& r) { return KeyboardPicture::Generate(r + "/uires/img/keyboard", r + "/keyboard.coord.xml"); }},
    };
    for (const Registration& family : families) {
        if (!wanted.isEmpty() && !wanted.contains(family.name))
            continue;
        if (!family.write(resources))
            return 1;
    }
    return 0;
}
