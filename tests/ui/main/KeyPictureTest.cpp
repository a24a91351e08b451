// Key assignment as a person does it: mouse clicks on the main window's keyboard picture open
// the key dialog, which is driven through its own buttons and fields. After each step the keys
// marked on the picture must be exactly those record.xml assigns, and the files must hold what
// the user chose and nothing else.
#include "FakeFilterDaemon.h"
#include "MainWindowFixture.h"
#include "ScriptedModals.h"

#include "app/LanguageSwitcher.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SettingsFolder.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SHostDialog.h"
#include "ui/framework/SItemPanel.h"
#include "ui/framework/SListView.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/STabCtrl.h"
#include "keyactions/KeyActionEngine.h"
#include "ui/macro/MacroRecordDlg.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <set>

namespace {

constexpr int kF1 = 0x3A, kF2 = 0x3B, kF3 = 0x3C, kF4 = 0x3D, kSpace = 0x2C;

// F1 and F4 play "Hello" (A down, A up); the library holds "Hello" and "Other".
const char* kTwoKeysOneMacro =
    "<record code=\"7003a\" play=\"2\" type=\"0\" repeat=\"1\" name=\"F1\" group=\"Hello\">\n"
    "\t<item code=\"70004\" state=\"1\" delay=\"5\" name=\"A\"/>\n"
    "\t<item code=\"70004\" state=\"0\" delay=\"0\" name=\"A\"/>\n"
    "</record>\n"
    "<record code=\"7003d\" play=\"2\" type=\"0\" repeat=\"1\" name=\"F4\" group=\"Hello\">\n"
    "\t<item code=\"70004\" state=\"1\" delay=\"5\" name=\"A\"/>\n"
    "\t<item code=\"70004\" state=\"0\" delay=\"0\" name=\"A\"/>\n"
    "</record>\n";

const char* kLibrary =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<config type=\"2\" repeat=\"1\" mode=\"0\" delay=\"10\" media=\"1\" function=\"0\" group=\"1\" skcode=\"0\" play=\"0\"/>\n"
    "<macro>\n"
    "\t<group name=\"Hello\">\n"
    "\t\t<item code=\"458756\" state=\"1\" delay=\"5\" name=\"A\"/>\n"
    "\t\t<item code=\"458756\" state=\"0\" delay=\"0\" name=\"A\"/>\n"
    "\t</group>\n"
    "\t<group name=\"Other\">\n"
    "\t\t<item code=\"458757\" state=\"1\" delay=\"0\" name=\"B\"/>\n"
    "\t</group>\n"
    "</macro>\n";

// A window over the records and library above (or none), with a capture daemon when asked.
struct PictureRig {
    std::unique_ptr<MainWindowFixture> fixture;
    std::unique_ptr<FakeFilterDaemon> daemon;
    CMainDlg* window = nullptr;

    explicit PictureRig(const char* records = kTwoKeysOneMacro, bool withDaemon = false)
    {
        MainWindowFixture::Options options;
        options.recordXml = records;
        if (withDaemon)
            options.beforeInit = [](CMainDlg& w) {
                // The in-test daemon is the whole capture service here.
                CaptureStatus::Paths paths = w.Capture().GetPaths();
                paths.deviceSocket.clear();
                paths.installedMarks = {};
                paths.alsoWatch = {};
                w.Capture().SetPaths(paths);
            };
        fixture = std::make_unique<MainWindowFixture>(options);
        AppConfig& config = AppConfig::Instance();
        config.funkeys = {{"Volume Up", 0x000C00E9, "", ""}, {"Mute", 0x000C00E2, "", ""}};
        config.combkeys = {{"Copy", {{0x000700E0, 0}, {0x00070006, 5}}}};
        WriteLibrary(kLibrary);
        if (withDaemon)
            daemon = std::make_unique<FakeFilterDaemon>(fixture->FilePath("no-daemon.sock"));
        window = &fixture->Start();
    }
    void WriteLibrary(const char* xml)
    {
        QFile f(QString::fromStdString(fixture->FilePath("macro.xml")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        f.close();
        MacroConfig::Instance().Reset();
        MacroConfig::Instance().Load(fixture->FilePath("macro.xml"));
    }

    CoordButtonImage& Picture() { return *window->KeyboardImage(); }

    // A press and release of the left button on the key's area of the picture; DRIVE acts in
    // the dialog it opens. Returns false when no dialog opened.
    bool ClickKey(int usage, const std::function<void(MacroRecordDlg&)>& drive)
    {
        bool opened = false;
        ScriptedDialogs person([&](SHostDialog* d) {
            opened = true;
            auto* dialog = dynamic_cast<MacroRecordDlg*>(d);
            QVERIFY(dialog);
            editedKeys << Find<SWindow>(*dialog, "text_recording_keys")->GetWindowText();
            drive(*dialog);
            // A test that left the dialog open closes it as the caption's close button does.
            if (dialog->IsModalRunning() && dialog->isVisible())
                Button(*dialog, "btnCancel");
        });
        CoordButton b;
        if (!Picture().GetButton(usage, &b))
            return false;
        const QPoint centre((b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2);
        QTest::mousePress(&Picture(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(&Picture(), Qt::LeftButton, Qt::NoModifier, centre);
        return opened;
    }

    // What each dialog opened by ClickKey showed as the key being edited.
    QStringList editedKeys;
    QString NameOf(int usage)
    {
        CoordButton b;
        Picture().GetButton(usage, &b);
        return b.name;
    }

    // The keys the picture shows marked, by usage.
    std::set<int> Marked() const
    {
        std::set<int> keys;
        for (const CoordButton& b : window->KeyboardImage()->Buttons().Buttons())
            if (b.checked)
                keys.insert(b.id);
        return keys;
    }
    // The keys record.xml assigns, read back from the file as a restart would.
    std::set<int> OnDisk() const
    {
        RecordConfig fromFile;
        fromFile.Load(fixture->FilePath("record.xml"));
        std::set<int> keys;
        for (const KeyRecord& r : fromFile.Records())
            keys.insert(r.code & 0xFFFF);
        return keys;
    }
    QString Label(int usage) const
    {
        CoordButton b;
        window->KeyboardImage()->GetButton(usage, &b);
        return b.label;
    }

    template <class T = SWindow>
    static T* Find(MacroRecordDlg& d, const char* name)
    {
        return d.FindChildByName2<T>(QString::fromLatin1(name));
    }
    // A mouse click on a button of the dialog.
    static void Button(MacroRecordDlg& d, const char* name)
    {
        SWindow* w = nullptr;
        // The caption's close button and the Cancel button share a name: the visible bottom one.
        for (SWindow* candidate : d.findChildren<SWindow*>())
            if (candidate->GetName() == QString::fromLatin1(name) && candidate->isVisible())
                w = candidate;
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
    }
    static void Page(MacroRecordDlg& d, int page) { d.FindChildByID2<STabCtrl>(65564)->SetCurSel(page); }
    static QLineEdit* GroupNameField(MacroRecordDlg& d, int row)
    {
        auto* list = Find<SListView>(d, "macro_group");
        SItemPanel* panel = list ? list->GetItemPanel(row) : nullptr;
        auto* edit = panel ? panel->FindChildByName2<SEdit>(QStringLiteral("group_name")) : nullptr;
        return edit ? edit->GetEditor() : nullptr;
    }
};

void Command(PictureRig& rig, const char* name)
{
    SWindow* control = rig.window->FindChildByName(QString::fromLatin1(name));
    QVERIFY2(control, name);
    control->FireCommand();
}

bool Contains(const std::vector<MessageBoxCall>& boxes, const QString& part)
{
    for (const MessageBoxCall& box : boxes)
        if (box.text.contains(part))
            return true;
    return false;
}

} // namespace

class KeyPictureTest : public QObject {
    Q_OBJECT

private slots:
    void marksAreTheRecordsAfterEveryWayTheDialogEnds();
    void theDialogOpensOnTheKeysOwnAssignment();
    void incompleteChoicesAreRefused();
    void cancelPutsEverythingBack();
    void editingASharedGroupChangesEveryKeyThatPlaysIt();
    void deletingAUsedGroupAsksAndTheKeysKeepTheirCopy();
    void groupNamesStayUniqueAndNonEmpty();
    void stepsByHand();
    void recordingKeepsTypedKeysOutOfTheDialog();
    void withoutTheCaptureServiceRecordingSaysWhy();
    void restoreResetsFilesAndMemoryAlike();
};

void KeyPictureTest::marksAreTheRecordsAfterEveryWayTheDialogEnds()
{
    PictureRig rig;
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    rig.window->SetLanguageSwitcher(&language);
    QCOMPARE(rig.Marked(), (std::set<int>{kF1, kF4}));

    // Cancel on an unassigned key marks nothing.
    QVERIFY(rig.ClickKey(kSpace, [](MacroRecordDlg& d) { PictureRig::Button(d, "btnCancel"); }));
    QCOMPARE(rig.Marked(), rig.OnDisk());
    QCOMPARE(rig.Marked(), (std::set<int>{kF1, kF4}));

    // OK on another key keeps the other marks.
    QVERIFY(rig.ClickKey(kF2, [](MacroRecordDlg& d) {
        PictureRig::Page(d, 2);
        PictureRig::Find<SComboBox>(d, "cmb_media_keys")->SetCurSel(0, true);
        PictureRig::Button(d, "btnOK");
    }));
    QCOMPARE(rig.Marked(), rig.OnDisk());
    QCOMPARE(rig.Marked(), (std::set<int>{kF1, kF2, kF4}));

    // Delete unmarks that key only.
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) { PictureRig::Button(d, "btnDelete"); }));
    QCOMPARE(rig.Marked(), rig.OnDisk());
    QCOMPARE(rig.Marked(), (std::set<int>{kF2, kF4}));
    QCOMPARE(rig.Label(kF1), QString());
    // Each dialog was about the clicked key alone: none is left over from the one before.
    QCOMPARE(rig.editedKeys, (QStringList{rig.NameOf(kSpace), rig.NameOf(kF2), rig.NameOf(kF1)}));

    // A language switch and a reconnect show the same.
    Command(rig, "zh_cn");
    QCOMPARE(rig.Marked(), rig.OnDisk());
    Command(rig, "jp");
    rig.window->RefreshKeyMarks();
    QCOMPARE(rig.Marked(), rig.OnDisk());
    QCOMPARE(rig.Label(kF4), QStringLiteral("F4 : Hello"));
}

void KeyPictureTest::theDialogOpensOnTheKeysOwnAssignment()
{
    PictureRig rig;
    const std::string records = rig.fixture->ReadFile("record.xml");
    const std::string library = rig.fixture->ReadFile("macro.xml");

    // The library's last choice is the media page; F4 plays "Hello".
    QVERIFY(rig.ClickKey(kF4, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 0);
        QCOMPARE(PictureRig::Find<SListView>(d, "macro_group")->GetSel(), 0);
        QCOMPARE(d.KeyAdapter().getCount(), 2);
        QCOMPARE(PictureRig::Find(d, "txt_group_users")->GetWindowText(), QStringLiteral("Used by: F1, F4"));
        PictureRig::Button(d, "btnOK");
        QVERIFY(d.Unchanged());
    }));
    // OK on the unchanged dialog wrote nothing.
    QCOMPARE(rig.fixture->ReadFile("record.xml"), records);
    QCOMPARE(rig.fixture->ReadFile("macro.xml"), library);

    // Each kind opens on its own page with its own values.
    PictureRig kinds("<record code=\"7003a\" play=\"1\" type=\"1\" repeat=\"1\" name=\"F1\" group=\"Escape\">"
                     "<item code=\"70029\" state=\"0\" delay=\"0\" name=\"\"/></record>\n"
                     "<record code=\"7003b\" play=\"2\" type=\"3\" repeat=\"1\" name=\"F2\" group=\"Copy\">"
                     "<item code=\"700e0\" state=\"1\" delay=\"1\" name=\"\"/></record>\n"
                     "<record code=\"7003c\" play=\"4\" type=\"0\" repeat=\"3\" name=\"F3\" group=\"Other\">"
                     "<item code=\"70005\" state=\"1\" delay=\"0\" name=\"B\"/></record>\n");
    QVERIFY(kinds.ClickKey(kF1, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 1);
        QCOMPARE(PictureRig::Find(d, "edit_single_key")->GetWindowText(), QStringLiteral("Escape"));
    }));
    QVERIFY(kinds.ClickKey(kF2, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 3);
        QCOMPARE(PictureRig::Find<SComboBox>(d, "cmb_function_keys")->GetCurSel(), 0);
    }));
    QVERIFY(kinds.ClickKey(kF3, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 0);
        QCOMPARE(PictureRig::Find<SListView>(d, "macro_group")->GetSel(), 1);
        QCOMPARE(PictureRig::Find(d, "edit_macro_repeat_times")->GetWindowText(), QStringLiteral("3"));
        auto* play = PictureRig::Find<SComboBox>(d, "macro_play_mode");
        QCOMPARE(int(play->GetItemData(play->GetCurSel())), 4);
    }));

    // A key without a record opens on the last choice.
    QVERIFY(rig.ClickKey(kSpace, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 2);
    }));

    // A record whose media entry is no longer in the list opens on its kind with nothing chosen.
    PictureRig gone("<record code=\"7003b\" play=\"1\" type=\"2\" repeat=\"1\" name=\"F2\" group=\"Radio\">"
                    "<item code=\"c00e9\" state=\"0\" delay=\"0\" name=\"\"/></record>\n");
    gone.fixture->messageBoxes.clear();
    QVERIFY(gone.ClickKey(kF2, [](MacroRecordDlg& d) {
        QCOMPARE(d.FindChildByID2<STabCtrl>(65564)->GetCurSel(), 2);
        QCOMPARE(PictureRig::Find<SComboBox>(d, "cmb_media_keys")->GetCurSel(), -1);
        QVERIFY(d.HintText().contains(QStringLiteral("\"Radio\"")));
        PictureRig::Button(d, "btnOK"); // refused: nothing is chosen
        QVERIFY(d.isVisible());
        PictureRig::Find<SComboBox>(d, "cmb_media_keys")->SetCurSel(1, true);
        QVERIFY(d.HintText().isEmpty()); // answered
    }));
    QVERIFY(Contains(gone.fixture->messageBoxes, QStringLiteral("Choose the media key")));
}

void KeyPictureTest::incompleteChoicesAreRefused()
{
    PictureRig rig("");
    struct Case {
        const char* what;
        std::function<void(MacroRecordDlg&)> choose;
        const char* said;
    };
    const Case cases[] = {
        {"single key never pressed", [](MacroRecordDlg& d) { PictureRig::Page(d, 1); }, "Assigned keys cannot act"},
        {"group without steps",
         [](MacroRecordDlg& d) {
             PictureRig::Page(d, 0);
             PictureRig::Button(d, "groupAdd");
             PictureRig::Find<SListView>(d, "macro_group")->SetSel(2);
             d.OnMacroGroupClicked(2, QString());
         },
         "has no steps"},
    };
    for (const Case& c : cases) {
        rig.fixture->messageBoxes.clear();
        const std::string library = rig.fixture->ReadFile("macro.xml");
        QVERIFY(rig.ClickKey(kF3, [&](MacroRecordDlg& d) {
            c.choose(d);
            PictureRig::Button(d, "btnOK");
            QVERIFY2(d.isVisible(), c.what); // still open
            QVERIFY2(d.HintText().contains(QString::fromLatin1(c.said)), qPrintable(d.HintText()));
        }));
        QVERIFY2(Contains(rig.fixture->messageBoxes, QString::fromLatin1(c.said)), c.what);
        QVERIFY2(rig.OnDisk().empty(), c.what);
        QVERIFY2(rig.Marked().empty(), c.what);
        QCOMPARE(rig.fixture->ReadFile("macro.xml"), library);
    }
}

void KeyPictureTest::cancelPutsEverythingBack()
{
    PictureRig rig;
    const std::string library = rig.fixture->ReadFile("macro.xml");
    const MacroConfig::State before = MacroConfig::Instance().Snapshot();

    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) {
        // Delete a step, rename a group, add one, change the delay mode and page, then Cancel.
        auto* steps = PictureRig::Find<SMCListView>(d, "key_info");
        steps->SetSel(0);
        PictureRig::Button(d, "item_delete");
        QCOMPARE(d.KeyAdapter().getCount(), 1);
        QTest::keyClicks(PictureRig::GroupNameField(d, 1), QStringLiteral("X"));
        PictureRig::Button(d, "groupAdd");
        PictureRig::Button(d, "chk_macro_no_delay");
        PictureRig::Page(d, 3);
        QTest::keyClick(&d, Qt::Key_Escape); // Escape cancels
    }));
    QVERIFY(MacroConfig::Instance().Snapshot() == before);
    QCOMPARE(rig.fixture->ReadFile("macro.xml"), library);

    // A later, unrelated OK does not bring the cancelled edits back.
    QVERIFY(rig.ClickKey(kF2, [](MacroRecordDlg& d) {
        PictureRig::Page(d, 2);
        PictureRig::Find<SComboBox>(d, "cmb_media_keys")->SetCurSel(1, true);
        PictureRig::Button(d, "btnOK");
    }));
    MacroConfig reread;
    QVERIFY(reread.Load(rig.fixture->FilePath("macro.xml")));
    QCOMPARE(reread.GroupCount(), 2);
    QCOMPARE(reread.Group(0)->ItemCount(), 2);
    QCOMPARE(reread.Group(1)->Name(), std::string("Other"));
    QCOMPARE(reread.type, 2u);
    QCOMPARE(reread.media, 1u);
}

void KeyPictureTest::editingASharedGroupChangesEveryKeyThatPlaysIt()
{
    PictureRig rig;
    // From F4: rename "Hello" and add a step B (press and release) by hand.
    QVERIFY(rig.ClickKey(kF4, [](MacroRecordDlg& d) {
        QLineEdit* name = PictureRig::GroupNameField(d, 0);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Hi"));
        PictureRig::Find<SComboBox>(d, "cmb_step_key")->SetWindowText(QStringLiteral("B"));
        PictureRig::Find(d, "edit_step_delay")->SetWindowText(QStringLiteral("7"));
        PictureRig::Button(d, "step_add");
        QCOMPARE(d.KeyAdapter().getCount(), 4);
        PictureRig::Button(d, "btnOK");
    }));
    RecordConfig records;
    records.Load(rig.fixture->FilePath("record.xml"));
    QCOMPARE(int(records.Records().size()), 2);
    for (const KeyRecord& r : records.Records()) {
        QCOMPARE(r.group, std::string("Hi"));
        QCOMPARE(int(r.items.size()), 4);
        QCOMPARE(r.items[2].code, 0x70005u);
        QCOMPARE(r.items[3].state, 0u);
        QCOMPARE(r.items[2].delay, 7u);
    }
    QCOMPARE(rig.Label(kF1), QStringLiteral("F1 : Hi"));

    // Both keys play the new steps on the virtual device.
    FakeInjector device;
    KeyActionEngine engine(RecordConfig::Instance(), device);
    for (int key : {kF1, kF4}) {
        engine.OnKeyEvent(7, std::uint16_t(key), true);
        engine.OnKeyEvent(7, std::uint16_t(key), false);
        QVERIFY(engine.WaitIdle(std::chrono::seconds(10)));
    }
    QVERIFY(device.WaitForEvents(8));
    const std::vector<FakeInjector::Event> once = {Key(4, true), Key(4, false), Key(5, true), Key(5, false)};
    std::vector<FakeInjector::Event> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    QVERIFY(device.Events() == expected);
}

void KeyPictureTest::deletingAUsedGroupAsksAndTheKeysKeepTheirCopy()
{
    PictureRig rig;
    rig.fixture->options.messageBoxAnswer = IDCANCEL;
    QVERIFY(rig.ClickKey(kF2, [&](MacroRecordDlg& d) {
        PictureRig::Page(d, 0);
        PictureRig::Find<SListView>(d, "macro_group")->SetSel(0);
        PictureRig::Button(d, "groupDel");
        QCOMPARE(d.GroupAdapter().getCount(), 2); // the answer was Cancel
        rig.fixture->options.messageBoxAnswer = IDOK;
        PictureRig::Button(d, "groupDel");
        QCOMPARE(d.GroupAdapter().getCount(), 1);
        // The focus is not left in the next group's name.
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        PictureRig::Page(d, 2);
        PictureRig::Find<SComboBox>(d, "cmb_media_keys")->SetCurSel(0, true);
        PictureRig::Button(d, "btnOK");
    }));
    QVERIFY(Contains(rig.fixture->messageBoxes, QStringLiteral("The keys F1, F4 use it")));
    // F1 and F4 keep their records and say their macro is gone.
    QCOMPARE(rig.OnDisk(), (std::set<int>{kF1, kF2, kF4}));
    QVERIFY(rig.Label(kF1).contains(QStringLiteral("macro deleted")));
    MacroConfig reread;
    reread.Load(rig.fixture->FilePath("macro.xml"));
    QCOMPARE(reread.GroupCount(), 1);

    // Reopened, F1 shows no group and says why.
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) {
        QCOMPARE(PictureRig::Find<SListView>(d, "macro_group")->GetSel(), -1);
        QVERIFY(d.HintText().contains(QStringLiteral("no longer in the library")));
    }));
}

void KeyPictureTest::groupNamesStayUniqueAndNonEmpty()
{
    PictureRig rig("");
    // A library written with two groups of one name loads; the second is told apart.
    rig.WriteLibrary("<macro><group name=\"Same\"><item code=\"458756\" state=\"1\" delay=\"0\"/></group>"
                     "<group name=\"Same\"><item code=\"458757\" state=\"1\" delay=\"0\"/></group></macro>");
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) {
        QCOMPARE(d.GroupAdapter().Group(0)->Name(), std::string("Same"));
        QCOMPARE(d.GroupAdapter().Group(1)->Name(), std::string("Same (2)"));
        QLineEdit* second = PictureRig::GroupNameField(d, 1);
        // Another group's name and an empty name are refused with a word.
        second->setText(QStringLiteral("Same")); // pasted
        QCOMPARE(d.GroupAdapter().Group(1)->Name(), std::string("Same (2)"));
        QVERIFY(d.HintText().contains(QStringLiteral("Another macro group has this name")));
        second->clear();
        QCOMPARE(d.GroupAdapter().Group(1)->Name(), std::string("Same (2)"));
        QVERIFY(d.HintText().contains(QStringLiteral("needs a name")));
        // Leaving the field shows the name kept.
        emit second->editingFinished();
        QCOMPARE(second->text(), QStringLiteral("Same (2)"));
    }));
}

void KeyPictureTest::stepsByHand()
{
    PictureRig rig("");
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) {
        PictureRig::Page(d, 0);
        PictureRig::Find<SListView>(d, "macro_group")->SetSel(1);
        d.OnMacroGroupClicked(1, QString()); // "Other": B down
        auto* key = PictureRig::Find<SComboBox>(d, "cmb_step_key");
        auto* state = PictureRig::Find<SComboBox>(d, "cmb_step_state");
        SWindow* delay = PictureRig::Find(d, "edit_step_delay");
        auto* steps = PictureRig::Find<SMCListView>(d, "key_info");

        // Tab walks the step row in reading order: key, Press, state, delay, Add, Insert, Change.
        const auto holdsFocus = [](SWindow* w) {
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == w || w->isAncestorOf(focus));
        };
        d.activateWindow();
        key->setFocus();
        QTRY_VERIFY(holdsFocus(key));
        for (const char* next : {"step_press", "cmb_step_state", "edit_step_delay", "step_add", "step_insert",
                                 "step_change"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(holdsFocus(PictureRig::Find(d, next)), next);
        }

        // A name the table does not have is refused.
        key->SetWindowText(QStringLiteral("Bogus"));
        PictureRig::Button(d, "step_add");
        QCOMPARE(d.KeyAdapter().getCount(), 1);
        QVERIFY(d.HintText().contains(QStringLiteral("Choose the key of the step")));

        // Add B up; insert Left Shift down before the first step; change the first to Right Shift.
        key->SetWindowText(QStringLiteral("b"));
        state->SetCurSel(2);
        delay->SetWindowText(QStringLiteral("20"));
        PictureRig::Button(d, "step_add");
        steps->SetSel(0);
        key->SetWindowText(QStringLiteral("Left Shift"));
        state->SetCurSel(1);
        PictureRig::Button(d, "step_insert");
        steps->SetSel(0);
        key->SetWindowText(QStringLiteral("Right Shift"));
        PictureRig::Button(d, "step_change");
        // A media key of the same name as a keyboard key is told apart.
        key->SetWindowText(QStringLiteral("Mute (media)"));
        state->SetCurSel(0);
        delay->SetWindowText(QStringLiteral("0"));
        PictureRig::Button(d, "step_add");

        const MacroGroup* g = d.KeyAdapter().Group();
        QCOMPARE(g->ItemCount(), 5);
        QCOMPARE(std::tie(g->Item(0)->code, g->Item(0)->state, g->Item(0)->name),
                 std::make_tuple(0x700E5u, 1u, std::string("Right Shift")));
        QCOMPARE(std::tie(g->Item(2)->code, g->Item(2)->state, g->Item(2)->delay), std::make_tuple(0x70005u, 0u, 20u));
        QCOMPARE(std::tie(g->Item(3)->code, g->Item(3)->state), std::make_tuple(0xC00E2u, 1u));
        QCOMPARE(std::tie(g->Item(4)->code, g->Item(4)->state), std::make_tuple(0xC00E2u, 0u));

        // Enter in a step field adds the step.
        key->SetWindowText(QStringLiteral("Tab"));
        delay->setFocus();
        QTest::keyClick(delay, Qt::Key_Return);
        QCOMPARE(g->ItemCount(), 7);
        QCOMPARE(g->Item(5)->name, std::string("Tab"));
        steps->SetSel(6);
        steps->setFocus();
        QTest::keyClick(steps, Qt::Key_Delete);
        steps->SetSel(5);
        steps->setFocus();
        QTest::keyClick(steps, Qt::Key_Delete);
        QCOMPARE(g->ItemCount(), 5);

        // Delete on the selected step removes it.
        steps->SetSel(4);
        steps->setFocus();
        QTest::keyClick(steps, Qt::Key_Delete);
        QCOMPARE(g->ItemCount(), 4);
        PictureRig::Button(d, "btnOK");
    }));
    RecordConfig records;
    records.Load(rig.fixture->FilePath("record.xml"));
    QCOMPARE(int(records.Records().size()), 1);
    QCOMPARE(records.Records()[0].group, std::string("Other"));
    QCOMPARE(int(records.Records()[0].items.size()), 4);
}

void KeyPictureTest::recordingKeepsTypedKeysOutOfTheDialog()
{
    PictureRig rig(kTwoKeysOneMacro, true);
    QVERIFY(rig.daemon->WaitUntil([&] { return rig.window->Filter().IsIoOpen(); }));
    QVERIFY(rig.ClickKey(kF1, [&](MacroRecordDlg& d) {
        QLineEdit* name = PictureRig::GroupNameField(d, 0);
        QLineEdit* other = PictureRig::GroupNameField(d, 1);
        name->setFocus();
        PictureRig::Button(d, "chk_macro_record");
        QVERIFY(PictureRig::Find(d, "chk_macro_record")->IsChecked());
        QVERIFY(d.BlocksKeys());
        // Typed keys reach no field and press no button, wherever the focus is.
        QTest::keyClicks(name, QStringLiteral("hi"));
        QTest::keyClick(name, Qt::Key_Space);
        QTest::keyClick(other, Qt::Key_Tab);
        QTest::keyClicks(other, QStringLiteral("x"));
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(&d, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(name->text(), QStringLiteral("Hello"));
        QCOMPARE(other->text(), QStringLiteral("Other"));
        QCOMPARE(d.GroupAdapter().Group(0)->Name(), std::string("Hello"));
        // The keys the daemon reports are recorded.
        rig.daemon->SendEvent({0x05, 0x07, true, 0});
        rig.daemon->SendEvent({0x05, 0x07, false, 0});
        QTRY_COMPARE(d.KeyAdapter().getCount(), 4);
        // Stopped, the fields take keys again.
        PictureRig::Button(d, "chk_macro_record");
        QVERIFY(!d.BlocksKeys());
        // A step's key pressed on the keyboard: the field names it, and typing reached nothing.
        PictureRig::Button(d, "step_press");
        QVERIFY(d.BlocksKeys());
        QTest::keyClicks(other, QStringLiteral("q"));
        rig.daemon->SendEvent({0x06, 0x07, true, 0});
        QTRY_COMPARE(PictureRig::Find<SComboBox>(d, "cmb_step_key")->GetWindowText(), QStringLiteral("C"));
        QVERIFY(!d.BlocksKeys());
        QCOMPARE(d.KeyAdapter().getCount(), 4);
        QTest::keyClicks(other, QStringLiteral("2"));
        QCOMPARE(d.GroupAdapter().Group(1)->Name(), std::string("Other2"));
        PictureRig::Button(d, "btnCancel");
    }));
}

void KeyPictureTest::withoutTheCaptureServiceRecordingSaysWhy()
{
    PictureRig rig;
    QVERIFY(!rig.window->Capture().Text().isEmpty()); // the program's own capture-state message
    QVERIFY(rig.ClickKey(kF1, [&](MacroRecordDlg& d) {
        PictureRig::Button(d, "chk_macro_record");
        QVERIFY(!PictureRig::Find(d, "chk_macro_record")->IsChecked());
        QVERIFY(!d.BlocksKeys());
        QVERIFY(d.HintText().contains(rig.window->Capture().Text()));
        PictureRig::Page(d, 1);
        QVERIFY(d.HintText().contains(rig.window->Capture().Text()));
        QVERIFY(!d.BlocksKeys());
        PictureRig::Page(d, 0);
        PictureRig::Button(d, "step_press");
        QVERIFY(d.HintText().contains(rig.window->Capture().Text()));
        QVERIFY(!d.BlocksKeys());
    }));
    QVERIFY(Contains(rig.fixture->messageBoxes, rig.window->Capture().Text()));
}

void KeyPictureTest::restoreResetsFilesAndMemoryAlike()
{
    PictureRig rig;
    // Open a key dialog first: it must not bring the macros back or keep them.
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) { PictureRig::Button(d, "btnCancel"); }));
    rig.fixture->messageBoxes.clear();
    Command(rig, "btn_restore_factory");
    QCOMPARE(int(rig.fixture->messageBoxes.size()), 2);
    QVERIFY(rig.fixture->messageBoxes[0].text.contains(QStringLiteral("every key assignment and every macro")));
    QVERIFY(rig.fixture->messageBoxes[1].text.contains(QStringLiteral("The factory settings are restored")));
    QVERIFY(rig.Marked().empty());
    QVERIFY(rig.OnDisk().empty());
    QCOMPARE(MacroConfig::Instance().GroupCount(), 0);

    // A key dialog after the restore keeps it so.
    QVERIFY(rig.ClickKey(kF1, [](MacroRecordDlg& d) {
        QCOMPARE(d.GroupAdapter().getCount(), 0);
        PictureRig::Button(d, "btnCancel");
    }));
    // Restarted: the files say the same as memory did.
    settings::LoadUserSettings(rig.fixture->Folder());
    QCOMPARE(MacroConfig::Instance().GroupCount(), 0);
    QVERIFY(RecordConfig::Instance().Records().empty());
    QVERIFY(rig.OnDisk().empty());
}

QTEST_MAIN(KeyPictureTest)
#include "KeyPictureTest.moc"
