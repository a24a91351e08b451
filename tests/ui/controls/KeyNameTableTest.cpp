#include "ui/controls/KeyNameTable.h"

#include <QTest>

#include <set>
#include <utility>

class KeyNameTableTest : public QObject {
    Q_OBJECT

private slots:
    void entriesAreUniqueAndComplete()
    {
        const auto entries = KeyNameTable::Entries();
        QCOMPARE(int(entries.size()), 205);
        std::set<std::pair<int, int>> seen;
        for (const KeyNameEntry& e : entries) {
            QVERIFY2(seen.insert({e.page, e.usage}).second, qPrintable(QString::number(e.Code(), 16)));
            QVERIFY(e.page == 0x01 || e.page == 0x07 || e.page == 0x0C);
        }
        QCOMPARE(int(seen.size()), 205);
    }

    void lookup_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("found");
        QTest::newRow("A") << 0x00070004u << "A" << 0x00070004u;
        QTest::newRow("Z") << 0x0007001Du << "Z" << 0x0007001Du;
        QTest::newRow("digit 1") << 0x0007001Eu << "1" << 0x0007001Eu;
        QTest::newRow("digit 0") << 0x00070027u << "0" << 0x00070027u;
        QTest::newRow("no event has a code") << 0x00070000u << "No Event" << 0x00070000u;
        QTest::newRow("backslash") << 0x00070031u << "\\" << 0x00070031u;
        QTest::newRow("F12") << 0x00070045u << "F12" << 0x00070045u;
        QTest::newRow("keypad 0 after 9") << 0x00070062u << "Keypad 0" << 0x00070062u;
        QTest::newRow("F24") << 0x00070073u << "F24" << 0x00070073u;
        QTest::newRow("keypad comma keeps its blank") << 0x00070085u << "Keypad , " << 0x00070085u;
        QTest::newRow("odd spelling kept") << 0x00070088u << "Intl'2" << 0x00070088u;
        QTest::newRow("second Return") << 0x0007009Eu << "Return" << 0x0007009Eu;
        QTest::newRow("Lang 9") << 0x00070098u << "Lang 9" << 0x00070098u;
        QTest::newRow("Right GUI") << 0x000700E7u << "Right GUI" << 0x000700E7u;
        QTest::newRow("consumer volume up") << 0x000C00E9u << "Volume Up" << 0x000C00E9u;
        QTest::newRow("consumer favorites") << 0x000C022Au << "WWW Favorites" << 0x000C022Au;
        QTest::newRow("system power") << 0x00010081u << "System Power" << 0x00010081u;
        QTest::newRow("mouse right side") << 0x00010005u << "Mouse Right Side" << 0x00010005u;
        QTest::newRow("consumer usage 0 unknown") << 0x000C0000u << "" << 0u;
        QTest::newRow("gap between A4 and E0") << 0x000700A5u << "" << 0u;
        QTest::newRow("usage of another page") << 0x00070081u << "Volume Dn" << 0x00070081u;
        QTest::newRow("page 1 usage 0x81 is not page 7") << 0x00010081u << "System Power" << 0x00010081u;
        QTest::newRow("unknown page") << 0x00090004u << "" << 0u;
        QTest::newRow("zero") << 0u << "" << 0u;
    }

    void lookup()
    {
        QFETCH(quint32, code);
        QFETCH(QString, name);
        QFETCH(quint32, found);
        const KeyNameEntry& e = KeyNameTable::Find(code);
        QCOMPARE(QString::fromUtf8(e.name.data(), qsizetype(e.name.size())), name);
        QCOMPARE(quint32(e.Code()), found);
    }

    void defaultEntry()
    {
        QCOMPARE(KeyNameTable::Default().Code(), 0u);
        QVERIFY(KeyNameTable::Default().name.empty());
        QCOMPARE(&KeyNameTable::Find(0x00FF00FFu), &KeyNameTable::Default());
    }
};

QTEST_GUILESS_MAIN(KeyNameTableTest)
#include "KeyNameTableTest.moc"
