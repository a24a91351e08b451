// The key dialog as the main window runs it: built from the shipped layout, driven through
// its controls' commands and the key-event message, with the library saved in a temporary
// folder and a filter channel with (or without) the in-test capture daemon behind it.

#include "FakeFilterDaemon.h"
#include "MacroFixture.h"
#include "ScriptedModals.h"

#include "ui/framework/SComboBox.h"
#include "ui/framework/SListView.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/STabCtrl.h"

#include <QSet>
#include <QtTest>

namespace {

constexpr std::uint32_t kA = 0x00070004, kB = 0x00070005;

// A capture daemon behind the rig's channel, connected: recording needs a working service.
std::unique_ptr<FakeFilterDaemon> ServeCapture(DialogRig& rig)
{
    auto daemon = std::make_unique<FakeFilterDaemon>(rig.socketPath);
    rig.channel->OpenDevice();
    daemon->WaitUntil([&] { return rig.channel->IsIoOpen(); });
    return daemon;
}

LPARAM KeyParam(bool pressed, std::int64_t timeUs)
{
    return LPARAM(pressed ? 1 : 0) | LPARAM(timeUs << 1);
}

} // namespace

class MacroRecordDlgTest : public QObject {
    Q_OBJECT
    MacroApp app;
    ScriptedMessageBoxes boxes; // OK to every box a test does not answer itself

private slots:
    void initTestCase()
    {
        QVERIFY(app.ok);
    }

    void layoutHasEveryControlAndLoadsCleanly()
    {
        DialogRig rig;
        TraceCollector traces;
        MacroRecordDlg& dlg = rig.Open();
        QVERIFY2(traces.lines.isEmpty(), qPrintable(traces.lines.join('\n')));
        for (const char* name : {"macro_group", "key_info", "text_recording_keys", "btnRestore", "btnMin", "btnOK",
                                 "btnDelete", "btnCancel", "groupAdd", "groupDel", "groupImport", "groupExport",
                                 "item_up", "item_down", "item_delete", "item_clear"})
            QVERIFY2(rig.Find(name), name);
        const std::pair<int, const char*> byId[] = {
            {65564, "tabctrl2"}, {65585, "edit"}, {65584, "edit"}, {65589, "checkex"}, {65591, "checkex"},
            {65592, "text"}, {65593, "combobox"}, {65594, "combobox"}, {65590, "combobox"},
            {65586, "window"}, {65587, "window"}, {65588, "window"}, {65596, "window"}};
        for (auto [id, cls] : byId) {
            SWindow* w = dlg.FindChildByID(id);
            QVERIFY2(w && w->IsClass(cls), cls);
        }
        QCOMPARE(dlg.objectName(), QStringLiteral("macro::Grouplg"));
    }

    // Stored values the dialog corrects or shows when it opens.
    void initialisationCorrectsAndShowsTheStoredChoices()
    {
        DialogRig rig;
        rig.AddGroup("one", 2);
        rig.AddGroup("two", 3);
        rig.library.group = 2; // equal to the count: group 0
        rig.library.mode = 5;  // out of range: 0, saved
        rig.library.skcode = 0x000C00E9;
        rig.library.media = 2;
        rig.library.play = 1;
        rig.keys = {{0x3B, QStringLiteral("F2")}, {0x3A, QStringLiteral("F1")}};
        const QByteArray saved = rig.SavedFile();
        rig.Open();
        QCOMPARE(rig.library.group, 0);
        QCOMPARE(rig.Find<SListView>("macro_group")->GetSel(), 0);
        QCOMPARE(rig.dialog->KeyAdapter().getCount(), 2);
        QCOMPARE(rig.library.mode, 0u);
        QCOMPARE(rig.SavedFile(), saved); // corrected in memory; written by OK
        QCOMPARE(rig.Find("text_recording_keys")->GetWindowText(), QStringLiteral("F1,F2"));
        QCOMPARE(rig.Find("edit_single_key")->GetWindowText(), QStringLiteral("Volume Up"));
        QCOMPARE(rig.Find<SComboBox>("cmb_media_keys")->GetCount(), 3);
        QCOMPARE(rig.Find<SComboBox>("cmb_media_keys")->GetCurSel(), 2);
        QCOMPARE(rig.Find<SComboBox>("cmb_function_keys")->GetLBText(0), QStringLiteral("Copy"));
        // The play mode's event stored its item data.
        QCOMPARE(rig.library.playValue, 3);
        QVERIFY(rig.Find("chk_macro_realy_delay")->IsChecked());
        QVERIFY(!rig.Find("chk_macro_fixed_delay")->IsChecked());
        QVERIFY(rig.Find("edit_macro_delay_time")->IsDisabled());
        QVERIFY(!rig.Find("chk_macro_record")->IsChecked());
        QVERIFY(!rig.channel->IsMonitorRunning());
    }

    void openingOnTheSingleKeyPageStartsCapture()
    {
        DialogRig rig;
        rig.library.type = 1;
        rig.Open();
        QCOMPARE(rig.Find<STabCtrl>("tab_macro_mode_selection")->GetCurSel(), 1);
        QVERIFY(rig.channel->IsMonitorRunning());
        QVERIFY(rig.dialog->IsCapturing());
    }

    void resultCodesOfTheThreeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "btnOK" << 1;
        QTest::newRow("delete") << "btnDelete" << 65596;
        QTest::newRow("cancel") << "btnCancel" << 2;
    }
    void resultCodesOfTheThreeButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        DialogRig rig;
        rig.AddGroup("one", 1);
        rig.AddGroup("two", 1);
        auto* dlg = new MacroRecordDlg(*rig.channel, rig.library, rig.keys, rig.config);
        int code = 0;
        {
            ScriptedDialogs person([&](SHostDialog* d) {
                // OK takes the group list's selection as the chosen group.
                d->FindChildByName2<SListView>(QStringLiteral("macro_group"))->SetSel(1);
                d->FindChildByName2<SWindow>(button)->FireCommand();
            });
            code = dlg->DoModal();
        }
        QCOMPARE(code, result);
        QCOMPARE(rig.library.group, button == u"btnOK" ? 1 : 0);
        delete dlg;
        // Closing hands the monitor back to the main window.
        QVERIFY(rig.channel->IsMonitorRunning());
        QCOMPARE(rig.channel->ListenerCount(), size_t(0));
    }

    void groupCommandsKeepSelectionAndKeyListInStep()
    {
        DialogRig rig;
        rig.library.group = -1;
        rig.Open();
        auto* groups = rig.Find<SListView>("macro_group");
        QCOMPARE(groups->GetCount(), 0);
        rig.library.group = -1;
        rig.Click("groupAdd");
        QCOMPARE(rig.library.GroupCount(), 1);
        QCOMPARE(rig.library.group, 0);
        QCOMPARE(groups->GetSel(), 0);
        QVERIFY(rig.SavedFile().isEmpty()); // nothing is written while the dialog runs

        // Deleting the last group leaves an empty key list bound to nothing.
        rig.library.Group(0)->AppendItem(kA, 1, 0, "A");
        rig.dialog->OnMacroGroupClicked(0, QString());
        QCOMPARE(rig.dialog->KeyAdapter().getCount(), 1);
        rig.Click("groupDel");
        QCOMPARE(rig.library.GroupCount(), 0);
        QCOMPARE(rig.library.group, -1);
        QCOMPARE(rig.dialog->KeyAdapter().getCount(), 0);
        QVERIFY(!rig.dialog->KeyAdapter().Group());
    }

    void stepCommandsMoveDeleteAndClearWithoutSaving()
    {
        DialogRig rig;
        rig.AddGroup("g", 3); // delays 0, 10, 20
        rig.Open();
        const QByteArray saved = rig.SavedFile();
        auto* keys = rig.Find<SListView>("key_info");
        auto delays = [&] {
            QList<std::uint32_t> d;
            for (const MacroItem& i : rig.library.Group(0)->Items())
                d << i.delay;
            return d;
        };
        keys->SetSel(0);
        rig.Click("item_up"); // row 0 cannot move up
        QCOMPARE(delays(), (QList<std::uint32_t>{0, 10, 20}));
        rig.Click("item_down");
        QCOMPARE(delays(), (QList<std::uint32_t>{10, 0, 20}));
        QCOMPARE(keys->GetSel(), 1);
        keys->SetSel(2);
        rig.Click("item_down"); // the last row cannot move down
        QCOMPARE(delays(), (QList<std::uint32_t>{10, 0, 20}));
        rig.Click("item_up");
        QCOMPARE(delays(), (QList<std::uint32_t>{10, 20, 0}));
        keys->SetSel(0);
        rig.Click("item_delete");
        QCOMPARE(delays(), (QList<std::uint32_t>{20, 0}));
        rig.Click("item_clear");
        QCOMPARE(rig.library.Group(0)->ItemCount(), 0);
        QCOMPARE(rig.SavedFile(), saved); // step edits wait for the next save
    }

    void recordCheckNeedsASelectedGroup()
    {
        DialogRig rig;
        auto daemon = ServeCapture(rig);
        rig.Open();
        SWindow* check = rig.Find("chk_macro_record");
        rig.Toggle(check);
        QVERIFY(!check->IsChecked());
        QCOMPARE(rig.library.recording, 0);
        QVERIFY(!rig.channel->IsMonitorRunning());

        rig.Click("groupAdd");
        rig.Toggle(check);
        QVERIFY(check->IsChecked());
        QCOMPARE(check->GetWindowText(), QStringLiteral("Stop record"));
        QCOMPARE(rig.library.recording, 1);
        QVERIFY(rig.channel->IsMonitorRunning());
        rig.Toggle(check);
        QCOMPARE(check->GetWindowText(), QStringLiteral("Start record"));
        QCOMPARE(rig.library.recording, 0);
        QVERIFY(!rig.channel->IsMonitorRunning());
    }

    void delayModes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("editEnabled");
        QTest::addColumn<QString>("editText");
        QTest::newRow("recorded") << "chk_macro_realy_delay" << 0u << false << "10";
        QTest::newRow("fixed") << "chk_macro_fixed_delay" << 1u << true << "35";
        QTest::newRow("none") << "chk_macro_no_delay" << 2u << false << "0";
    }
    void delayModes()
    {
        QFETCH(QString, control);
        QFETCH(unsigned, mode);
        QFETCH(bool, editEnabled);
        QFETCH(QString, editText);
        DialogRig rig;
        rig.library.mode = 1;
        rig.library.delay = 35;
        rig.Open();
        SWindow* edit = rig.Find("edit_macro_delay_time");
        edit->SetWindowText(QStringLiteral("10")); // typed while fixed: stored
        QCOMPARE(rig.library.delay, 10u);
        rig.library.delay = 35;
        SWindow* check = rig.dialog->FindChildByName(control);
        check->SetCheck(true);
        check->FireCommand();
        QCOMPARE(rig.library.mode, mode);
        QCOMPARE(!edit->IsDisabled(), editEnabled);
        QCOMPARE(edit->GetWindowText(), editText);
        QVERIFY(rig.SavedFile().isEmpty());
        int checked = 0;
        for (const char* name : {"chk_macro_realy_delay", "chk_macro_fixed_delay", "chk_macro_no_delay"})
            checked += rig.Find(name)->IsChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        // Outside the fixed mode typing a delay stores nothing.
        if (mode != 1) {
            edit->SetWindowText(QStringLiteral("77"));
            QCOMPARE(rig.library.delay, 35u);
        }
    }

    void editsReadLeadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<unsigned>("value");
        QTest::newRow("plain") << "12" << 12u;
        QTest::newRow("spaces and letters") << "  42abc" << 42u;
        QTest::newRow("letters") << "abc" << 0u;
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("sign") << "+7" << 7u;
    }
    void editsReadLeadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(unsigned, value);
        DialogRig rig;
        rig.library.mode = 1;
        rig.Open();
        rig.Find("edit_macro_repeat_times")->SetWindowText(text);
        rig.Find("edit_macro_delay_time")->SetWindowText(text);
        QCOMPARE(rig.library.repeat, value);
        QCOMPARE(rig.library.delay, value);
        QVERIFY(rig.SavedFile().isEmpty());
    }

    void pagesSwitchTheMonitor()
    {
        DialogRig rig;
        auto daemon = ServeCapture(rig);
        rig.AddGroup("g", 0);
        rig.Open();
        auto* tab = rig.Find<STabCtrl>("tab_macro_mode_selection");
        tab->SetCurSel(1);
        QVERIFY(rig.channel->IsMonitorRunning());
        QCOMPARE(rig.library.type, 1u);
        QVERIFY(!rig.SavedFile().contains("type=\"1\""));
        tab->SetCurSel(2);
        QVERIFY(!rig.channel->IsMonitorRunning());
        tab->SetCurSel(0); // recording was never switched on
        QVERIFY(!rig.channel->IsMonitorRunning());

        rig.Toggle(rig.Find("chk_macro_record"));
        QVERIFY(rig.channel->IsMonitorRunning());
        tab->SetCurSel(3);
        QVERIFY(!rig.channel->IsMonitorRunning());
        QVERIFY(!rig.dialog->IsCapturing());
        tab->SetCurSel(0); // recording goes on where it was
        QVERIFY(rig.channel->IsMonitorRunning());
        QCOMPARE(rig.library.type, 0u);
    }

    // A, B typed with gaps of 30, 80 and 150 ms, in the three delay modes.
    void recordingGivesEachStepTheGapToTheNext_data()
    {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<QList<std::uint32_t>>("delays");
        QTest::newRow("recorded") << 0u << QList<std::uint32_t>{30, 80, 150, 0};
        QTest::newRow("fixed") << 1u << QList<std::uint32_t>{50, 50, 50, 0};
        QTest::newRow("none") << 2u << QList<std::uint32_t>{0, 0, 0, 0};
    }
    void recordingGivesEachStepTheGapToTheNext()
    {
        QFETCH(unsigned, mode);
        QFETCH(QList<std::uint32_t>, delays);
        DialogRig rig;
        auto daemon = ServeCapture(rig);
        rig.AddGroup("g", 0);
        rig.library.mode = mode;
        rig.library.delay = 50;
        rig.Open();
        rig.Toggle(rig.Find("chk_macro_record"));
        MacroRecordDlg& dlg = *rig.dialog;
        const std::int64_t t0 = 5'000'000;
        dlg.SendMessage(MacroRecordDlg::kKeyEventMessage, kA, KeyParam(false, t0 - 9000)); // empty: ignored
        dlg.SendMessage(MacroRecordDlg::kKeyEventMessage, kA, KeyParam(true, t0));
        dlg.SendMessage(MacroRecordDlg::kKeyEventMessage, kA, KeyParam(false, t0 + 30'200));
        dlg.SendMessage(MacroRecordDlg::kKeyEventMessage, kB, KeyParam(true, t0 + 110'000));
        dlg.SendMessage(MacroRecordDlg::kKeyEventMessage, kB, KeyParam(false, t0 + 259'600));
        const MacroGroup* g = rig.library.Group(0);
        QCOMPARE(g->ItemCount(), 4);
        QList<std::uint32_t> got;
        QList<std::uint32_t> states;
        for (const MacroItem& i : g->Items()) {
            got << i.delay;
            states << i.state;
        }
        QCOMPARE(got, delays);
        QCOMPARE(states, (QList<std::uint32_t>{1, 0, 1, 0}));
        QCOMPARE(QString::fromStdString(g->Item(2)->name), QStringLiteral("B"));
        QCOMPARE(rig.Find<SListView>("key_info")->GetCount(), 4);
    }

    void recordingAfterEarlierStepsKeepsTheirLastPause()
    {
        DialogRig rig;
        auto daemon = ServeCapture(rig);
        rig.AddGroup("g", 2); // the last step has delay 10
        rig.Open();
        rig.Toggle(rig.Find("chk_macro_record"));
        rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, kB, KeyParam(true, 900'000'000));
        const MacroGroup* g = rig.library.Group(0);
        QCOMPARE(g->ItemCount(), 3);
        QCOMPARE(g->Item(1)->delay, 10u);
        // Code 0 is no key: nothing is appended, but the gap still counts.
        rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, 0, KeyParam(true, 900'020'000));
        QCOMPARE(g->ItemCount(), 3);
        QCOMPARE(g->Item(2)->delay, 20u);
    }

    void eventsWithoutRecordingOrOnOtherPagesAreIgnored()
    {
        DialogRig rig;
        rig.AddGroup("g", 0);
        rig.Open();
        QCOMPARE(rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, kA, 1), LRESULT(0));
        rig.Find<STabCtrl>("tab_macro_mode_selection")->SetCurSel(2);
        QCOMPARE(rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, kA, 1), LRESULT(0));
        QCOMPARE(rig.library.Group(0)->ItemCount(), 0);
    }

    void singleKeyPageTakesThePressedKey()
    {
        DialogRig rig;
        rig.Open();
        rig.Find<STabCtrl>("tab_macro_mode_selection")->SetCurSel(1);
        SWindow* shown = rig.Find("edit_single_key");
        rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, kA, 1);
        QCOMPARE(rig.library.skcode, kA);
        QCOMPARE(shown->GetWindowText(), QStringLiteral("A"));
        QCOMPARE(shown->GetUserData(), qintptr(kA));
        rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, kB, 0); // a release
        QCOMPARE(rig.library.skcode, kA);
        rig.dialog->SendMessage(MacroRecordDlg::kKeyEventMessage, 0x000C0000, 1); // not in the table
        QCOMPARE(rig.library.skcode, 0x000C0000u);
        QCOMPARE(shown->GetWindowText(), QString());
        QCOMPARE(shown->GetUserData(), qintptr(0));
    }

    // The whole path: the daemon reports keys, the channel's monitor thread hands them to the
    // dialog (before any older listener), the dialog records them on its own thread.
    void keysFromTheDaemonAreRecordedAndConsumed()
    {
        DialogRig rig;
        FakeFilterDaemon daemon(rig.socketPath);
        struct MainWindow {
            std::atomic<int> seen{0};
            int OnKey(std::uint8_t, std::uint16_t, bool)
            {
                ++seen;
                return 1;
            }
        } main;
        rig.channel->Subscribe(&main, &MainWindow::OnKey);
        rig.channel->OpenDevice();
        rig.AddGroup("g", 0);
        rig.Open();
        rig.Toggle(rig.Find("chk_macro_record"));
        QVERIFY(daemon.WaitUntil([&] { return daemon.PendingEventRequests() > 0; }));
        QVERIFY(daemon.WaitUntil([&] {
            auto codes = daemon.Codes();
            return std::count(codes.begin(), codes.end(), filterwire::kCodeZeroWord) > 0;
        }));
        // Every key, not only captured ones, for as long as the recording runs.
        auto reportAll = [&](std::uint8_t on) {
            for (const auto& r : daemon.Requests())
                if (r.header.code == filterwire::kCodeReportAllKeys && r.payload == std::vector<uint8_t>{on, 0, 0, 0})
                    return true;
            return false;
        };
        QVERIFY(daemon.WaitUntil([&] { return reportAll(1); }));
        // Typed with gaps of 30, 80 and 150 ms as the kernel stamped them, whatever the
        // delivery took.
        const std::uint64_t t = 1'000'000'000;
        daemon.SendEvent({0x04, 0x07, true, t});
        daemon.SendEvent({0x04, 0x07, false, t + 30'000});
        daemon.SendEvent({0x05, 0x07, true, t + 110'000});
        daemon.SendEvent({0x05, 0x07, false, t + 260'000});
        QTRY_COMPARE(rig.library.Group(0)->ItemCount(), 4);
        QList<std::uint32_t> delays;
        for (const MacroItem& i : rig.library.Group(0)->Items())
            delays << i.delay;
        QCOMPARE(delays, (QList<std::uint32_t>{30, 80, 150, 0}));
        QCOMPARE(main.seen.load(), 0);
        rig.Close();
        QVERIFY(daemon.WaitUntil([&] { return reportAll(0); }));
        rig.channel->Unsubscribe(&main, &MainWindow::OnKey);
    }

    void exportedGroupImportsAsANewGroup()
    {
        DialogRig rig;
        rig.AddGroup("Greeting \"hi\" & <bye>", 4);
        rig.Open();
        rig.chosenFile.path = rig.dir.filePath(QStringLiteral("export.xml"));
        rig.Click("groupExport");
        rig.Click("groupImport");
        // The export offers the group's name as the file's.
        QCOMPARE(rig.chosenFile.asked, (QStringList{"save|Greeting \"hi\" & <bye>.xml", "open|"}));
        QCOMPARE(rig.library.GroupCount(), 2);
        const MacroGroup* a = rig.library.Group(0);
        const MacroGroup* b = rig.library.Group(1);
        QCOMPARE(b->Name(), std::string("Group 1")); // the name is taken: a fresh one
        QCOMPARE(b->ItemCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(b->Item(i)->code, a->Item(i)->code);
            QCOMPARE(b->Item(i)->state, a->Item(i)->state);
            QCOMPARE(b->Item(i)->delay, a->Item(i)->delay);
            QCOMPARE(b->Item(i)->name, a->Item(i)->name);
        }
        // The imported group is selected and shown; OK saves it.
        QCOMPARE(rig.library.group, 1);
        QCOMPARE(rig.dialog->KeyAdapter().getCount(), 4);
        QCOMPARE(rig.SavedFile().count("<group "), 1);
        rig.Click("btnOK");
        rig.library.Save();
        QCOMPARE(rig.SavedFile().count("<group "), 2);
    }

    // The program's own library imports (its groups); an export gets the suffix Import lists,
    // and a failed one says why.
    void ownLibraryImportsAndExportsAreXmlFiles()
    {
        DialogRig rig;
        rig.AddGroup("mine", 2);
        rig.library.Save();
        rig.Open();
        rig.chosenFile.path = rig.LibraryPath();
        rig.Click("groupImport");
        QCOMPARE(rig.library.GroupCount(), 2);
        QCOMPARE(rig.library.Group(1)->ItemCount(), 2);

        const QString bare = rig.dir.filePath(QStringLiteral("out"));
        rig.chosenFile.path = bare;
        rig.Click("groupExport");
        QVERIFY(QFile::exists(bare + QStringLiteral(".xml")));
        QVERIFY(!QFile::exists(bare));

        QString shown;
        ScriptedMessageBoxes answers([&](const QString& text, const QString&, UINT) {
            shown = text;
            return IDOK;
        });
        rig.chosenFile.path = rig.dir.filePath(QStringLiteral("no/such/folder/x.xml"));
        rig.Click("groupExport");
        QVERIFY(shown.startsWith(QStringLiteral("The macro could not be written to this file.\n")));
        QVERIFY(shown.size() > 50); // the system's reason follows
    }

    void refusedImportsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        QTest::newRow("not xml") << QByteArray("\x89PNG\r\n") << "This file does not hold a macro.";
        QTest::newRow("foreign root") << QByteArray("<root><local language=\"en\"/></root>")
                                      << "This file does not hold a macro.";
        QTest::newRow("no group") << QByteArray("<macro/>") << "This file does not hold a macro.";
        QTest::newRow("bad state") << QByteArray("<macro><group name=\"x\"><item code=\"458756\" state=\"7\" delay=\"0\" name=\"A\"/></group></macro>")
                                   << "This macro file has a step that is not a key press or release.";
        QTest::newRow("not a number") << QByteArray("<macro><group name=\"x\"><item code=\"-4\" state=\"1\" delay=\"0\"/></group></macro>")
                                      << "This macro file has a step without a valid key code.";
        QTest::newRow("negative delay") << QByteArray("<macro><group name=\"x\"><item code=\"4\" state=\"1\" delay=\"-5\"/></group></macro>")
                                        << "This macro file has a step with a negative delay.";
        QTest::newRow("delay in words") << QByteArray("<macro><group name=\"x\"><item code=\"4\" state=\"1\" delay=\"soon\"/></group></macro>")
                                        << "This macro file has a step whose delay is not a number of milliseconds.";
        {
            QByteArray many = "<macro>";
            for (int i = 0; i < 257; ++i)
                many += "<group name=\"g" + QByteArray::number(i) + "\"/>";
            QTest::newRow("257 groups") << many + "</macro>"
                                        << "This macro file has more than 256 groups; import at most 256 at a time.";
        }
        QTest::newRow("too large") << QByteArray(int(MacroGroupFile::kMaxFileBytes) + 1, ' ')
                                   << "This file is too large for a macro.";
    }
    void refusedImportsChangeNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        DialogRig rig;
        rig.AddGroup("kept", 1);
        rig.Open();
        rig.library.Save();
        const QByteArray before = rig.SavedFile();
        const QString file = rig.dir.filePath(QStringLiteral("in.xml"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(contents);
        out.close();
        QString shown;
        ScriptedMessageBoxes answers([&](const QString& text, const QString&, UINT) {
            shown = text;
            return IDOK;
        });
        rig.chosenFile.path = file;
        rig.Click("groupImport");
        QCOMPARE(shown, message);
        QCOMPARE(rig.library.GroupCount(), 1);
        QCOMPARE(rig.SavedFile(), before);
    }
};

QTEST_MAIN(MacroRecordDlgTest)
#include "MacroRecordDlgTest.moc"
