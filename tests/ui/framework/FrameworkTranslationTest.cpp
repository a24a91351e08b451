// Translation tables as a QTranslator on the application: Qt's LanguageChange on every
// change, plain Qt texts translated, Qt's own Chinese translations where installed.

#include "ui/framework/STranslatorMgr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QWidget>
#include <QtTest>

namespace {

// A plain Qt widget that counts the language changes it is told about.
class Watcher : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

std::shared_ptr<STranslator> Table(STranslatorMgr& mgr, const char* xml)
{
    auto t = mgr.CreateTranslator();
    return t->LoadFromXml(xml) ? t : nullptr;
}

const char* kChinese = R"(<language name="cn">
  <context name=""><item src="Settings" dst="设置"/></context>
  <context name="Panel"><item src="Open" dst="打开面板"/></context>
</language>)";

QString QtText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

bool QtChineseInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm");
}

} // namespace

class FrameworkTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void tablesAnswerQtsTranslateAndEveryChangeIsALanguageChange()
    {
        Watcher watcher;
        watcher.show();
        auto settle = [&] {
            const int before = watcher.changes;
            QCoreApplication::processEvents();
            return watcher.changes - before;
        };
        STranslatorMgr mgr;
        settle();
        QCOMPARE(QtText("Panel", "Settings"), QString("Settings"));   // no table yet

        mgr.SetLanguage("cn");
        settle();
        QVERIFY(mgr.InstallTranslator(Table(mgr, kChinese)));
        QVERIFY(settle() >= 1);
        QCOMPARE(QtText("Panel", "Open"), QString("打开面板"));
        QCOMPARE(QtText("Panel", "Settings"), QString("设置"));       // the empty context as fallback
        QCOMPARE(QtText("Other", "Open"), QString("Open"));           // another context's entry does not leak
        QCOMPARE(QtText("", "Nothing"), QString("Nothing"));

        // Another language drops the tables: Qt's texts fall back and widgets hear of it.
        mgr.SetLanguage("en");
        QVERIFY(settle() >= 1);
        QCOMPARE(QtText("Panel", "Settings"), QString("Settings"));

        QVERIFY(mgr.InstallTranslator(Table(mgr, R"(<language name="en"><context name=""><item src="Settings" dst="Options"/></context></language>)")));
        QVERIFY(settle() >= 1);
        QCOMPARE(QtText("", "Settings"), QString("Options"));
        QVERIFY(mgr.UninstallTranslator("en"));
        QVERIFY(settle() >= 1);
        QCOMPARE(QtText("", "Settings"), QString("Settings"));
    }

    void qtsOwnChineseComesWithChineseWhereInstalled()
    {
        STranslatorMgr mgr;
        const QString undo = QtText("QLineEdit", "&Undo");
        QCOMPARE(undo, QString("&Undo"));
        mgr.SetLanguage("cn");
        QVERIFY(mgr.InstallTranslator(Table(mgr, kChinese)));
        // Without Debian's qt6-translations-l10n Qt's widgets simply stay in English.
        QCOMPARE(mgr.HasQtTranslations(), QtChineseInstalled());
        if (QtChineseInstalled())
            QVERIFY(QtText("QLineEdit", "&Undo") != undo);
        mgr.SetLanguage("en");
        QVERIFY(!mgr.HasQtTranslations());
        QCOMPARE(QtText("QLineEdit", "&Undo"), undo);
    }

    void aManagerGoneLeavesNoTranslatorBehind()
    {
        {
            STranslatorMgr mgr;
            mgr.SetLanguage("cn");
            QVERIFY(mgr.InstallTranslator(Table(mgr, kChinese)));
            QCOMPARE(QtText("", "Settings"), QString("设置"));
        }
        QCOMPARE(QtText("", "Settings"), QString("Settings"));
        QCOMPARE(QtText("QLineEdit", "&Undo"), QString("&Undo"));
    }

    void languageNamesMapToQtLocales_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::newRow("cn") << "cn" << "zh_CN";
        QTest::newRow("zh_CN") << "zh_CN" << "zh_CN";
        QTest::newRow("CN upper") << "CN" << "zh_CN";
        QTest::newRow("en") << "en" << "";
        QTest::newRow("empty") << "" << "";
    }
    void languageNamesMapToQtLocales()
    {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QCOMPARE(STranslatorMgr::QtLocaleOf(language), locale);
    }
};

QTEST_MAIN(FrameworkTranslationTest)
#include "FrameworkTranslationTest.moc"
