// The two list adapters of the key dialog on the shipped layout's lists: group rows that
// rename (and save) as the name is typed, key rows with their delay rules and sort marks.

#include "MacroFixture.h"

#include "ui/controls/SEditEx.h"
#include "ui/framework/SHeaderCtrl.h"
#include "ui/framework/SItemPanel.h"
#include "ui/framework/SMCListView.h"

#include <QLineEdit>
#include <QtTest>

class MacroAdaptersTest : public QObject {
    Q_OBJECT
    MacroApp app;

    static SWindow* RowChild(SListView* list, int row, const char* name)
    {
        SItemPanel* panel = list->GetItemPanel(row);
        return panel ? panel->FindChildByName(QString::fromLatin1(name)) : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(app.ok); }

    void emptyLibraryAndUnboundListShowNoRows()
    {
        DialogRig rig;
        rig.Open();
        QCOMPARE(rig.Find<SListView>("macro_group")->GetCount(), 0);
        QCOMPARE(rig.Find<SListView>("key_info")->GetCount(), 0);
        QVERIFY(!rig.dialog->KeyAdapter().Item(0));
    }

    void typingAGroupNameRenames()
    {
        DialogRig rig;
        rig.AddGroup("first", 0);
        rig.AddGroup("second", 0);
        rig.Open();
        rig.dialog->show();
        auto* groups = rig.Find<SListView>("macro_group");
        SWindow* name = RowChild(groups, 1, "group_name");
        QVERIFY(name);
        QCOMPARE(name->GetWindowText(), QStringLiteral("second"));

        // The same name again writes nothing.
        QFile::remove(rig.LibraryPath());
        name->SetWindowText(QStringLiteral("second"));
        QVERIFY(!QFile::exists(rig.LibraryPath()));
        static_cast<SEdit*>(name)->GetEditor()->setText(QStringLiteral("Typing"));
        QCOMPARE(rig.library.Group(1)->Name(), std::string("Typing"));
        QVERIFY(!QFile::exists(rig.LibraryPath())); // written when the dialog ends with OK
        QCOMPARE(rig.library.Group(0)->Name(), std::string("first"));
    }

    void clickingAGroupRowBindsItsSteps()
    {
        DialogRig rig;
        rig.AddGroup("one", 1);
        rig.AddGroup("two", 3);
        rig.Open();
        rig.dialog->show();
        auto* groups = rig.Find<SListView>("macro_group");
        groups->SetSel(1);
        groups->GetItemPanel(1)->FireCommand();
        QCOMPARE(rig.dialog->GroupAdapter().ClickedIndex(), 1);
        QCOMPARE(rig.dialog->KeyAdapter().getCount(), 3);
        QCOMPARE(rig.library.group, 1);
        // Adding groups never changes which group the steps come from.
        rig.Click("groupAdd");
        rig.Click("groupAdd");
        QCOMPARE(rig.dialog->KeyAdapter().Group(), rig.library.Group(1));
    }

    void keyRowsShowCodeNameStateAndDelay()
    {
        DialogRig rig;
        rig.AddGroup("g", 0);
        MacroGroup* g = rig.library.Group(0);
        g->AppendItem(0x000C00E9, 1, 25, "Volume Up");
        g->AppendItem(0x00070004, 7, 0, "A"); // a state neither 0 nor 1, as a hand-edited file may have
        rig.Open();
        rig.dialog->show();
        auto* keys = rig.Find<SMCListView>("key_info");
        QCOMPARE(RowChild(keys, 0, "key_code")->GetWindowText(), QStringLiteral("c00e9"));
        QCOMPARE(RowChild(keys, 0, "key_name")->GetWindowText(), QStringLiteral("Volume Up"));
        QCOMPARE(RowChild(keys, 0, "key_state")->GetWindowText(), QStringLiteral("key down"));
        QCOMPARE(RowChild(keys, 0, "key_delay")->GetWindowText(), QStringLiteral("25"));
        QCOMPARE(RowChild(keys, 1, "key_state")->GetWindowText(), QStringLiteral("key up"));
    }

    // What is stored as it is typed, what the field shows once left, and what is said.
    void typedDelays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<unsigned>("delay");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("said");
        QTest::newRow("number") << "40" << 40u << "40" << "";
        QTest::newRow("number then letters") << "25ms" << 25u << "25" << "";
        QTest::newRow("spaces first") << "  7" << 7u << "7" << "";
        QTest::newRow("only letters") << "abc" << 30u << "30" << "";
        QTest::newRow("cleared") << "" << 0u << "0" << "";
        QTest::newRow("only spaces") << "   " << 0u << "0" << "";
        QTest::newRow("negative") << "-5" << 0u << "0" << "cannot be negative";
        QTest::newRow("beyond 31 bits") << "9999999999" << 2147483647u << "2147483647" << "longest delay";
    }
    void typedDelays()
    {
        QFETCH(QString, typed);
        QFETCH(unsigned, delay);
        QFETCH(QString, shown);
        QFETCH(QString, said);
        DialogRig rig;
        rig.AddGroup("g", 0);
        rig.library.Group(0)->AppendItem(0x00070004, 1, 30, "A");
        rig.Open();
        rig.library.Save();
        const QByteArray saved = rig.SavedFile();
        rig.dialog->show();
        auto* edit = dynamic_cast<SEditEx*>(RowChild(rig.Find<SListView>("key_info"), 0, "key_delay"));
        QVERIFY(edit);
        edit->GetEditor()->setText(typed);
        QCOMPARE(rig.library.Group(0)->Item(0)->delay, delay);
        emit edit->GetEditor()->editingFinished();
        QCOMPARE(edit->GetWindowText(), shown);
        QCOMPARE(rig.library.Group(0)->Item(0)->delay, delay);
        if (said.isEmpty())
            QVERIFY(rig.dialog->HintText().isEmpty());
        else
            QVERIFY2(rig.dialog->HintText().contains(said), qPrintable(rig.dialog->HintText()));
        QCOMPARE(rig.SavedFile(), saved); // delays wait for OK
    }

    void headerClicksMarkOneColumnAndKeepTheRows()
    {
        DialogRig rig;
        rig.AddGroup("g", 3);
        rig.Open();
        rig.dialog->show();
        auto* keys = rig.Find<SMCListView>("key_info");
        SHeaderCtrl* header = keys->GetHeaderCtrl();
        keys->OnHeaderClick(1);
        QCOMPARE(header->GetItemSort(1), int(ST_UP));
        keys->OnHeaderClick(1);
        QCOMPARE(header->GetItemSort(1), int(ST_DOWN));
        keys->OnHeaderClick(3);
        QCOMPARE(header->GetItemSort(3), int(ST_UP));
        QCOMPARE(header->GetItemSort(1), int(ST_NULL));
        QCOMPARE(RowChild(keys, 0, "key_delay")->GetWindowText(), QStringLiteral("0"));
        QCOMPARE(RowChild(keys, 2, "key_delay")->GetWindowText(), QStringLiteral("20"));

        int flags[6] = {ST_UP, 0, 0, 0, 0, 0};
        QVERIFY(!rig.dialog->KeyAdapter().OnSort(5, flags, 6));
        QCOMPARE(flags[0], int(ST_UP));
        QCOMPARE(rig.dialog->KeyAdapter().GetColumnName(3), QStringLiteral("col4"));
    }
};

QTEST_MAIN(MacroAdaptersTest)
#include "MacroAdaptersTest.moc"
