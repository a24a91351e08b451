// The committed skin images are what the generator draws from its tables, and every
// image the UI definition names exists.

#include "ButtonFamily.h"
#include "FrameFamily.h"
#include "IconFamily.h"
#include "Painting.h"
#include "SliderFamily.h"
#include "TabFamily.h"
#include "ToggleFamily.h"
#include "ImageComparison.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <algorithm>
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
                const ImageComparison comparison = ImageComparison::Compare(committed, g.image);
                QVERIFY2(comparison.Same(), qPrintable(path + " is out of date (" + comparison.Detail() +
                                                       "): run the image generator"));
                ++images;
            }
        }
        painting::SetScale(1);
        QVERIFY(images > 0);
    }

    // The tolerance absorbs another processor's rounding, never a real change of a drawing.
    void comparisonCatchesRealChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("unchanged") << "none" << true;
        QTest::newRow("every channel one level off") << "rounding" << true;
        QTest::newRow("one pixel past the tolerance") << "pixel" << false;
        QTest::newRow("a small patch recoloured") << "patch" << false;
        QTest::newRow("drawing moved by one pixel") << "shift" << false;
        QTest::newRow("one row more") << "taller" << false;
        QTest::newRow("transparent pixel's colour") << "hidden" << true;
    }

    void comparisonCatchesRealChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        painting::SetScale(1);
        const QImage drawn = ButtonFamily().Draw().front().image.convertToFormat(QImage::Format_ARGB32);
        QImage changed = drawn;
        const QPoint middle(drawn.width() / 2, drawn.height() / 2);
        const int step = ImageComparison::kDefaultTolerance + 1;
        if (change == "rounding") {
            for (int y = 0; y < changed.height(); ++y)
                for (int x = 0; x < changed.width(); ++x) {
                    const QRgb c = changed.pixel(x, y);
                    const int d = (x + y) % 2 ? 1 : -1;
                    auto nudge = [d](int v) { return std::clamp(v + d, 0, 255); };
                    changed.setPixel(x, y, qRgba(nudge(qRed(c)), nudge(qGreen(c)), nudge(qBlue(c)), qAlpha(c)));
                }
        } else if (change == "pixel") {
            const QRgb c = changed.pixel(middle);
            changed.setPixel(middle, qRgba(qRed(c) > 127 ? qRed(c) - step : qRed(c) + step, qGreen(c), qBlue(c), 255));
        } else if (change == "patch") {
            QPainter p(&changed);
            QColor c = drawn.pixelColor(middle);
            c.setRed(c.red() > 127 ? c.red() - 12 : c.red() + 12);
            c.setAlpha(255);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRect(middle, QSize(3, 3)), c);
        } else if (change == "shift") {
            changed.fill(Qt::transparent);
            QPainter p(&changed);
            p.drawImage(QPoint(1, 0), drawn);
        } else if (change == "taller") {
            changed = QImage(drawn.width(), drawn.height() + 1, QImage::Format_ARGB32);
            changed.fill(Qt::transparent);
            QPainter p(&changed);
            p.drawImage(QPoint(0, 0), drawn);
        } else if (change == "hidden") {
            changed.fill(qRgba(255, 0, 0, 0));
            QImage base = drawn;
            base.fill(qRgba(0, 0, 255, 0));
            QCOMPARE(ImageComparison::Compare(base, changed).Same(), same);
            return;
        }
        const ImageComparison comparison = ImageComparison::Compare(drawn, changed);
        QVERIFY2(comparison.Same() == same, qPrintable(comparison.Detail()));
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
