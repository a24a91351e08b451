#include "KeyboardLayoutTable.h"
#include "ImageComparison.h"
#include "KeyboardPicture.h"
#include "ui/controls/CoordFile.h"
#include "ui/controls/KeyNameTable.h"
#include "ui/framework/SResProviderFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

const QString kImageFolder = QStringLiteral(KB_SOURCE_DIR "/resources/uires/img/keyboard");
const QString kCoordFile = QStringLiteral(KB_SOURCE_DIR "/resources/keyboard.coord.xml");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The committed keyboard pictures and coordinate file must be what the generator makes from the
// key-layout table today: rerun it after changing the table.
class KeyboardPictureTest : public QObject {
    Q_OBJECT

private slots:
    void committedCoordinateFileMatchesTable()
    {
        const QByteArray committed = ReadAll(kCoordFile);
        QVERIFY2(!committed.isEmpty(), qPrintable(kCoordFile));
        QCOMPARE(committed, QByteArray::fromStdString(KeyboardPicture::CoordinateXml()));
    }

    void committedPicturesMatchTable()
    {
        if (!KeyboardPicture::HasLegendFont())
            QSKIP("legend font not installed: pictures would differ in the text only");
        QTemporaryDir dir;
        QVERIFY(KeyboardPicture::Generate(dir.path(), dir.filePath("kb.coord.xml")));
        QCOMPARE(ReadAll(dir.filePath("kb.coord.xml")), ReadAll(kCoordFile));
        using Look = KeyboardPicture::Look;
        for (int scale : {1, 2}) {
            for (Look look : {Look::Normal, Look::Hover, Look::Checked, Look::Pressed}) {
                const QString name = KeyboardPicture::FileName(look, scale);
                QImage committed(kImageFolder + "/" + name);
                QImage fresh(dir.filePath(name));
                QVERIFY2(!committed.isNull(), qPrintable(name));
                QCOMPARE(committed.size(), KeyboardPicture::Size() * scale);
                const ImageComparison comparison = ImageComparison::Compare(committed, fresh);
                QVERIFY2(comparison.Same(), qPrintable(name + " differs from a fresh drawing: " + comparison.Detail()));
            }
        }
    }

    void resourceIndexNamesThePictures()
    {
        SResProviderFiles provider;
        QVERIFY(provider.Init(QStringLiteral(KB_SOURCE_DIR "/resources/uires")));
        const QStringList names = {"img_keboard_normal_png", "img_keboard_floating_png", "img_keboard_checked_png",
                                   "img_keboard_pressed_png"};
        for (const QString& name : names) {
            QImage image;
            QVERIFY2(image.loadFromData(provider.GetRawBuffer("main", name)), qPrintable(name));
            QCOMPARE(image.size(), KeyboardPicture::Size());
        }
    }

    void keysAreNamedDistinctAndApart()
    {
        const auto keys = CoordFile::Load(kCoordFile.toStdString(), 0x00FFFFFF);
        QCOMPARE(int(keys.size()), int(KeyboardLayoutTable::Keys().size()));
        QCOMPARE(int(keys.size()), 104);
        const QRect picture(QPoint(0, 0), KeyboardPicture::Size());
        std::set<int> ids;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const CoordButton& k = keys[i];
            QVERIFY2(ids.insert(k.id).second, qPrintable(k.name));
            QCOMPARE(k.va, 7);
            QCOMPARE(k.name, QString::fromUtf8(KeyNameTable::Find(0x00070000u | unsigned(k.id)).name.data()));
            QVERIFY2(!k.name.isEmpty(), qPrintable(QString::number(k.id, 16)));
            QCOMPARE(k.color >> 24, 0xFFu);
            const QRect r(k.rect.left, k.rect.top, k.rect.Width(), k.rect.Height());
            QVERIFY2(picture.contains(r), qPrintable(k.name));
            QVERIFY(r.width() >= 30 && r.height() >= 30);
            for (std::size_t j = 0; j < i; ++j) {
                const CoordButton& o = keys[j];
                const QRect other(o.rect.left, o.rect.top, o.rect.Width(), o.rect.Height());
                QVERIFY2(!r.intersects(other), qPrintable(k.name + " overlaps " + o.name));
            }
        }
    }
};

QTEST_MAIN(KeyboardPictureTest)
#include "KeyboardPictureTest.moc"
