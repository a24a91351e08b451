// The committed skin images are what the generator draws from its tables, and every
// image the UI definition names exists.

#include "ButtonFamily.h"
#include "FrameFamily.h"
#include "IconFamily.h"
#include "Painting.h"
#include "SliderFamily.h"
#include "TabFamily.h"
#include "ToggleFamily.h"

#include <QFile>
#include <QImage>
#include <QtTest>
#include <memory>
#include <pugixml.hpp>

class ImageGeneratorTest : public QObject {
    Q_OBJECT

private slots:
    void committedImagesMatchTheGenerator()
    {
        std::vector<std::unique_ptr<ImageFamily>> families;
        families.push_back(std::make_unique<ButtonFamily>());
        families.push_back(std::make_unique<ToggleFamily>());
        families.push_back(std::make_unique<SliderFamily>());
        families.push_back(std::make_unique<TabFamily>());
        families.push_back(std::make_unique<FrameFamily>());
        families.push_back(std::make_unique<IconFamily>());
        int images = 0;
        for (int scale : {1, 2})
        for (const auto& family : families) {
            painting::SetScale(scale);
            for (const GeneratedImage& g : family->Draw()) {
                QString file = g.file;
                if (scale == 2)
                    file.insert(file.lastIndexOf(u'.'), QStringLiteral("@2x"));
                QString path = QStringLiteral(KB_SOURCE_DIR "/resources/uires/img/") + file;
                QImage committed(path);
                QVERIFY2(!committed.isNull(), qPrintable(path + " is missing: run the image generator"));
                QImage drawn = g.image.convertToFormat(QImage::Format_ARGB32);
                QVERIFY2(committed.convertToFormat(QImage::Format_ARGB32) == drawn,
                         qPrintable(path + " is out of date: run the image generator"));
                ++images;
            }
        }
        painting::SetScale(1);
        QVERIFY(images > 0);
    }

    void everyIndexedFileExists()
    {
        const QString folder = QStringLiteral(KB_SOURCE_DIR "/resources/uires/");
        pugi::xml_document doc;
        QVERIFY(doc.load_file(qPrintable(folder + "uires.idx")));
        int files = 0;
        for (pugi::xml_node type : doc.child("resource").children())
            for (pugi::xml_node f : type.children("file")) {
                QString path = folder + QString::fromUtf8(f.attribute("path").value());
                QVERIFY2(QFile::exists(path), qPrintable(path));
                ++files;
            }
        QVERIFY(files > 0);
    }
};

QTEST_MAIN(ImageGeneratorTest)
#include "ImageGeneratorTest.moc"
