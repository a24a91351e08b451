#include "ui/controls/CoordButtonSet.h"
#include "ui/controls/CoordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

constexpr std::uint32_t kDefault = 0x00FFFFFF;

struct Call {
    int id;
    QString name;
    int phase;
    unsigned flags;
    int x;
    int y;
    bool operator==(const Call&) const = default;
};

class RecordingListener : public ICoordButtonClickListener {
public:
    int OnCoordButtonClick(int id, const QString& name, int phase, unsigned flags, int x, int y) override
    {
        calls.push_back({id, name, phase, flags, x, y});
        return result;
    }
    std::vector<Call> calls;
    int result = 0;
};

CoordButton Key(int id, const QString& name, int x, int y, int w, int h)
{
    CoordButton b;
    b.id = id;
    b.va = 7;
    b.name = name;
    b.rect = {x, y, x + w, y + h};
    return b;
}

// A at (0,0)-(10,10), B at (20,0)-(30,10), C at (40,0)-(50,10).
CoordButtonSet ThreeKeys()
{
    CoordButtonSet set;
    set.SetButtons({Key(4, "A", 0, 0, 10, 10), Key(5, "B", 20, 0, 10, 10), Key(6, "C", 40, 0, 10, 10)});
    return set;
}

std::vector<int> Marks(const CoordButtonSet& set)
{
    std::vector<int> out;
    for (const CoordButton& b : set.Buttons())
        out.push_back(b.checked);
    return out;
}

} // namespace

class CoordButtonSetTest : public QObject {
    Q_OBJECT

private slots:
    void rect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        QTest::newRow("plain") << "10,20,30,40" << 10 << 20 << 40 << 60;
        QTest::newRow("spaces") << " 10 , 20,3 0, 40 " << 10 << 20 << 40 << 60;
        QTest::newRow("two numbers") << "5,6" << 5 << 6 << 5 << 6;
        QTest::newRow("garbage") << "abc" << 0 << 0 << 0 << 0;
        QTest::newRow("stops at bad field") << "1,x,3,4" << 1 << 0 << 1 << 0;
        QTest::newRow("negative origin") << "-5,-5,10,10" << -5 << -5 << 5 << 5;
        QTest::newRow("no wrap on huge width") << "2147483000,0,2147483000,1" << 2147483000 << 0 << 2147483647 << 1;
    }
    void rect()
    {
        QFETCH(QString, text);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        QCOMPARE(CoordFile::ParseRect(text.toStdString()), (CoordRect{left, top, right, bottom}));
    }

    void color_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::newRow("hash six digits is blue, transparent") << "#FF0000" << 0x00FF0000u;
        QTest::newRow("eight digits opaque red") << "FF0000FF" << 0xFF0000FFu;
        QTest::newRow("spaces and hashes dropped") << " # FF 00 00 FF" << 0xFF0000FFu;
        QTest::newRow("lower case") << "ff00ff00" << 0xFF00FF00u;
        QTest::newRow("stops at non-digit") << "12zz" << 0x12u;
        QTest::newRow("not hexadecimal") << "xyz" << kDefault;
        QTest::newRow("empty") << "" << kDefault;
        QTest::newRow("only hashes") << "##" << kDefault;
    }
    void color()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QCOMPARE(quint32(CoordFile::ParseColor(text.toStdString(), kDefault)), value);
    }

    void fileAttributesAndFallbacks()
    {
        const char* xml = R"(<?xml version="1.0" encoding="utf-8"?>
<positions>
  <key id="4" va="7" name="A" rect="10,20,30,40" color="FF0000FF"/>
  <anything name="no numbers"/>
  <!-- comments are not keys -->
  <k id="+12abc" va="-3" rect="1,2" color="#"/>
</positions>)";
        const std::vector<CoordButton> keys = CoordFile::Parse(xml, kDefault);
        QCOMPARE(int(keys.size()), 3);
        QCOMPARE(keys[0].id, 4);
        QCOMPARE(keys[0].va, 7);
        QCOMPARE(keys[0].name, QString("A"));
        QCOMPARE(keys[0].rect, (CoordRect{10, 20, 40, 60}));
        QCOMPARE(keys[0].color, 0xFF0000FFu);
        QVERIFY(keys[0].label.isEmpty());
        QCOMPARE(keys[0].checked + keys[0].hover + keys[0].pressed, 0);

        QCOMPARE(keys[1].id, -1);
        QCOMPARE(keys[1].va, -1);
        QCOMPARE(keys[1].rect, (CoordRect{0, 0, 0, 0}));
        QCOMPARE(keys[1].color, kDefault);

        QCOMPARE(keys[2].id, 12);
        QCOMPARE(keys[2].va, -3);
        QVERIFY(keys[2].name.isEmpty());
        QCOMPARE(keys[2].rect, (CoordRect{1, 2, 1, 2}));
        QCOMPARE(keys[2].color, kDefault);
    }

    void unreadableFiles()
    {
        QVERIFY(CoordFile::Parse("<positions><key id='1'", kDefault).empty());
        QVERIFY(CoordFile::Parse("<other><key id='1'/></other>", kDefault).empty());
        QVERIFY(CoordFile::Load("/nonexistent/keyboard.coord.xml", kDefault).empty());
    }

    void pathStaysInApplicationFolder_data()
    {
        QTest::addColumn<QString>("coordFile");
        QTest::newRow("plain") << "kb.coord.xml";
        QTest::newRow("slash") << "/kb.coord.xml";
        QTest::newRow("backslash") << "\\kb.coord.xml";
    }
    void pathStaysInApplicationFolder()
    {
        QFETCH(QString, coordFile);
        QTemporaryDir dir;
        QFile file(dir.filePath("kb.coord.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<positions><k id='9' rect='0,0,1,1'/></positions>");
        file.close();
        const std::string path = CoordFile::ResolvePath(dir.path().toStdString(), coordFile.toStdString());
        QCOMPARE(QString::fromStdString(path), dir.filePath("kb.coord.xml"));
        const auto keys = CoordFile::Load(path, kDefault);
        QCOMPARE(int(keys.size()), 1);
        QCOMPARE(keys[0].id, 9);
    }

    void hitTestEdges()
    {
        CoordButtonSet set;
        set.SetButtons({Key(1, "K", 10, 20, 30, 40)});
        QCOMPARE(set.HitTest(10, 20), 0);
        QCOMPARE(set.HitTest(39, 59), 0);
        QCOMPARE(set.HitTest(40, 20), -1);
        QCOMPARE(set.HitTest(10, 60), -1);
        QCOMPARE(set.HitTest(9, 20), -1);
    }

    void overlappingKeysUseFirstForPressLastForTooltip()
    {
        CoordButtonSet set;
        set.SetButtons({Key(1, "first", 0, 0, 10, 10), Key(2, "second", 5, 5, 10, 10)});
        RecordingListener listener;
        set.SetClickListener(&listener);
        set.Press(6, 6, 0);
        QCOMPARE(listener.calls.at(0).id, 1);
        QCOMPARE(set.Hover(6, 6), QString("second"));
        QCOMPARE(set.Buttons()[0].hover + set.Buttons()[1].hover, 2);
    }

    void singleMarkMode()
    {
        CoordButtonSet set = ThreeKeys();
        set.SetSelectMode(CoordButtonSet::kSingleMark);
        set.Press(5, 5, 0);
        QCOMPARE(Marks(set), (std::vector<int>{1, 0, 0}));
        set.Press(25, 5, 0);
        QCOMPARE(Marks(set), (std::vector<int>{0, 1, 0}));
        // Pressing the marked key clears everything and toggles it back on.
        set.Press(25, 5, 0);
        QCOMPARE(Marks(set), (std::vector<int>{0, 1, 0}));
    }

    void toggledMarksAndOtherModes()
    {
        CoordButtonSet set = ThreeKeys();
        set.SetSelectMode(CoordButtonSet::kToggledMarks);
        set.Press(5, 5, 0);
        set.Press(45, 5, 0);
        QCOMPARE(Marks(set), (std::vector<int>{1, 0, 1}));
        set.Press(5, 5, 0);
        QCOMPARE(Marks(set), (std::vector<int>{0, 0, 1}));

        CoordButtonSet none = ThreeKeys();
        none.SetSelectMode(3);
        none.Press(5, 5, 0);
        QCOMPARE(Marks(none), (std::vector<int>{0, 0, 0}));
    }

    void handledPressKeepsMarksButStillPresses()
    {
        CoordButtonSet set = ThreeKeys();
        set.SetSelectMode(CoordButtonSet::kSingleMark);
        set.SetChecked(6, 1);
        RecordingListener listener;
        listener.result = 1;
        set.SetClickListener(&listener);
        QVERIFY(set.Press(5, 5, 0x1));
        QCOMPARE(Marks(set), (std::vector<int>{0, 0, 1}));
        QCOMPARE(set.Buttons()[0].pressed, 1);
        QCOMPARE(listener.calls.size(), size_t(1));
        QCOMPARE(listener.calls[0], (Call{4, "A", 0, 0x1u, 5, 5}));
    }

    void pressReleaseSequences()
    {
        CoordButtonSet set = ThreeKeys();
        RecordingListener listener;
        set.SetClickListener(&listener);

        // Press and release on the same key: both phases, pressed cleared.
        set.Press(1, 1, 0);
        set.Release(2, 3, 0);
        QCOMPARE(listener.calls.size(), size_t(2));
        QCOMPARE(listener.calls[1], (Call{4, "A", 1, 0u, 2, 3}));
        QCOMPARE(set.Buttons()[0].pressed, 0);

        // Press on A, release on B: no release reported, A stays pressed.
        listener.calls.clear();
        set.Press(1, 1, 0);
        set.Release(25, 5, 0);
        QCOMPARE(listener.calls.size(), size_t(1));
        QCOMPARE(set.Buttons()[0].pressed, 1);

        // A press outside every key, then a release over A: A's old press still counts.
        QVERIFY(!set.Press(15, 5, 0));
        set.Release(5, 5, 0);
        QCOMPARE(listener.calls.size(), size_t(2));
        QCOMPARE(listener.calls[1].phase, 1);
        QCOMPARE(listener.calls[1].id, 4);
        QCOMPARE(set.Buttons()[0].pressed, 0);

        // A release outside every key changes nothing.
        set.Press(45, 5, 0);
        QVERIFY(!set.Release(100, 100, 0));
        QCOMPARE(set.Buttons()[2].pressed, 1);
    }

    void noListenerStillMarksAndPresses()
    {
        CoordButtonSet set = ThreeKeys();
        set.SetSelectMode(CoordButtonSet::kToggledMarks);
        set.Press(25, 5, 0);
        QCOMPARE(set.Buttons()[1].checked, 1);
        QCOMPARE(set.Buttons()[1].pressed, 1);
        set.Release(25, 5, 0);
        QCOMPARE(set.Buttons()[1].pressed, 0);
    }

    void hoverAndTooltip()
    {
        CoordButtonSet set = ThreeKeys();
        QCOMPARE(set.Hover(25, 5), QString("B"));
        QCOMPARE(set.Buttons()[1].hover, 1);
        set.SetLabel(5, "B : macro");
        QCOMPARE(set.Hover(26, 5), QString("B : macro"));
        QCOMPARE(set.Hover(15, 5), QString());
        QCOMPARE(set.Buttons()[1].hover, 0);
        set.Hover(5, 5);
        set.Leave();
        for (const CoordButton& b : set.Buttons())
            QCOMPARE(b.hover, 0);
    }

    void labelsMarksAndLookup()
    {
        CoordButtonSet set;
        set.SetButtons({Key(4, "A", 0, 0, 10, 10), Key(4, "A twin", 20, 0, 10, 10), Key(5, "B", 40, 0, 10, 10)});
        set.SetLabel(4, "first only");
        QCOMPARE(set.Buttons()[0].label, QString("first only"));
        QVERIFY(set.Buttons()[1].label.isEmpty());
        set.SetLabel(CoordButtonSet::kEveryButton, "all");
        for (const CoordButton& b : set.Buttons())
            QCOMPARE(b.label, QString("all"));
        set.SetChecked(CoordButtonSet::kEveryButton, 1);
        QCOMPARE(Marks(set), (std::vector<int>{1, 1, 1}));
        set.SetChecked(4, 0);
        QCOMPARE(Marks(set), (std::vector<int>{0, 1, 1}));
        set.SetChecked(99, 0);
        QCOMPARE(Marks(set), (std::vector<int>{0, 1, 1}));

        CoordButton out;
        QCOMPARE(set.GetButton(5, &out), 1);
        QCOMPARE(out.name, QString("B"));
        QCOMPARE(out.checked, 1);
        QCOMPARE(set.GetButton(5, nullptr), 1);
        QCOMPARE(set.GetButton(77, &out), 0);
        QCOMPARE(out.name, QString("B"));
    }
};

QTEST_GUILESS_MAIN(CoordButtonSetTest)
#include "CoordButtonSetTest.moc"
