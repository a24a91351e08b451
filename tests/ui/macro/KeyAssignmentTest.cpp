// A click on a key of the keyboard picture: the key dialog runs modally (driven through the
// modal hook), and its result becomes the key's record, label and mark, the saved files and
// the capture list that the in-test daemon receives.

#include "FakeFilterDaemon.h"
#include "MacroFixture.h"
#include "ScriptedModals.h"

#include "settings/KeyRecord.h"
#include "settings/RecordConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/STabCtrl.h"
#include "ui/main/IKeyDialogHost.h"
#include "ui/main/KeyAssignment.h"

#include <QtTest>
#include <algorithm>

namespace {

constexpr int kF1 = 0x3A;

struct ItemRow {
    std::uint32_t code, state, delay;
    bool operator==(const ItemRow&) const = default;
};

QList<ItemRow> Rows(const KeyRecord& r)
{
    QList<ItemRow> rows;
    for (const MacroItem& i : r.items)
        rows.push_back({i.code, i.state, i.delay});
    return rows;
}

} // namespace

class KeyAssignmentTest : public QObject {
    Q_OBJECT
    MacroApp app;

    // The dialog's library, the records, the picture and a daemon that logs what it is sent.
    struct Rig : DialogRig, IKeyDialogHost {
        RecordConfig records;
        EditKeys editKeys;
        SHostWnd* keyDialog = nullptr;
        std::unique_ptr<FakeFilterDaemon> daemon;
        std::unique_ptr<CoordButtonImage> picture;
        std::unique_ptr<KeyAssignment> assignment;

        Rig()
        {
            records.Load(dir.filePath(QStringLiteral("record.xml")).toStdString());
            daemon = std::make_unique<FakeFilterDaemon>(socketPath);
            channel->OpenDevice();
            picture = std::make_unique<CoordButtonImage>();
            picture->SetCoordFolder(QStringLiteral(KB_SOURCE_DIR "/resources"));
            pugi::xml_document doc;
            doc.load_string("<cbimg crdxml=\"keyboard.coord.xml\"/>");
            picture->InitFromXml(doc.document_element());
            assignment = std::make_unique<KeyAssignment>(*channel, library, records, config, *this);
        }
        // The window's side of a run, kept as the main window keeps it.
        const EditKeys& KeyEditStarted(int usage, const QString& name) override
        {
            editKeys[usage] = name;
            return editKeys;
        }
        void KeyDialogOpened(SHostWnd* dialog) override { keyDialog = dialog; }
        void KeyDialogClosed() override
        {
            keyDialog = nullptr;
            editKeys.clear();
        }
        // Clicks the key and lets DRIVE act in the open dialog.
        int Click(int usage, const std::function<void(SHostDialog*)>& drive)
        {
            bool sawEditKey = false;
            ScriptedDialogs person([&](SHostDialog* d) {
                sawEditKey = editKeys.size() == 1 && keyDialog == d;
                drive(d);
            });
            CoordButton b;
            picture->GetButton(usage, &b);
            const int result = assignment->Run(*picture, nullptr, usage, b.name);
            if (!sawEditKey || !editKeys.empty() || keyDialog)
                return -100;
            return result;
        }
        static void Press(SHostDialog* d, const char* button)
        {
            d->FindChildByName2<SWindow>(QString::fromLatin1(button))->FireCommand();
        }
        static void Page(SHostDialog* d, int page)
        {
            d->FindChildByID2<STabCtrl>(65564)->SetCurSel(page);
        }
        CoordButton Button(int usage) const
        {
            CoordButton b;
            picture->GetButton(usage, &b);
            return b;
        }
        std::vector<uint32_t> LastCaptureList() const
        {
            std::vector<uint32_t> codes;
            for (const auto& r : daemon->Requests())
                if (r.header.code == filterwire::kCodeSetCaptureList)
                    filterwire::DecodeCaptureList(r.payload.data(), r.payload.size(), codes);
            return codes;
        }
        int ZeroWords() const
        {
            auto codes = daemon->Codes();
            return int(std::count(codes.begin(), codes.end(), filterwire::kCodeZeroWord));
        }
        QByteArray RecordFile() const
        {
            QFile f(dir.filePath(QStringLiteral("record.xml")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
    };

private slots:
    void initTestCase() { QVERIFY(app.ok); }

    void recordsByKind()
    {
        DialogRig rig;
        rig.AddGroup("g", 2);
        rig.library.repeat = 3;
        rig.library.playValue = 4;
        rig.library.skcode = 0x00070005;
        rig.config.funkeys.push_back({"Play Pause", 0x000C00CD, "", ""});
        KeyRecord r;

        rig.library.type = 0;
        QVERIFY(KeyAssignment::BuildRecord(rig.library, rig.config, 0x7003A, "F1", r));
        QCOMPARE(Rows(r), (QList<ItemRow>{{0x70004, 1, 0}, {0x70004, 0, 10}}));
        QCOMPARE(std::tie(r.code, r.type, r.play, r.repeat), std::make_tuple(0x7003A, 0, 4, 3));
        QCOMPARE(r.group, std::string("g"));
        QCOMPARE(r.name, std::string("F1"));

        rig.library.type = 1;
        QVERIFY(KeyAssignment::BuildRecord(rig.library, rig.config, 0x7003A, "F1", r));
        QCOMPARE(Rows(r), (QList<ItemRow>{{0x70005, 0, 0}}));
        QCOMPARE(std::tie(r.type, r.play, r.repeat), std::make_tuple(1, 1, 1));
        QCOMPARE(r.group, std::string("B"));

        // Media entry 2 on F1 (usage 3A on page 7).
        rig.library.type = 2;
        rig.library.media = 2;
        QVERIFY(KeyAssignment::BuildRecord(rig.library, rig.config, 0x7003A, "F1", r));
        QCOMPARE(std::tie(r.code, r.type, r.play, r.repeat), std::make_tuple(0x0007003A, 2, 1, 1));
        QCOMPARE(Rows(r), (QList<ItemRow>{{0x000C0192, 0, 0}}));
        QCOMPARE(r.group, std::string("Calculator"));

        // (A, 0), (B, 5): presses a millisecond longer than their pauses, then the releases.
        rig.library.type = 3;
        rig.config.combkeys = {{"AB", {{0x70004, 0}, {0x70005, 5}}}};
        rig.library.function = 0;
        QVERIFY(KeyAssignment::BuildRecord(rig.library, rig.config, 0x7003A, "F1", r));
        QCOMPARE(Rows(r), (QList<ItemRow>{{0x70004, 1, 1}, {0x70005, 1, 6}, {0x70004, 0, 0}, {0x70005, 0, 5}}));
        QCOMPARE(std::tie(r.type, r.play, r.repeat), std::make_tuple(3, 2, 1));
    }

    void choicesThatNameNothingBuildNothing_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<int>("group");
        QTest::addColumn<unsigned>("media");
        QTest::addColumn<unsigned>("function");
        QTest::newRow("group past the end") << 0u << 1 << 0u << 0u;
        QTest::newRow("no group") << 0u << -1 << 0u << 0u;
        QTest::newRow("media past the end") << 2u << 0 << 3u << 0u;
        QTest::newRow("function past the end") << 3u << 0 << 0u << 1u;
        QTest::newRow("function without keys") << 3u << 0 << 0u << 0u;
        QTest::newRow("unknown kind") << 4u << 0 << 0u << 0u;
    }
    void choicesThatNameNothingBuildNothing()
    {
        QFETCH(unsigned, type);
        QFETCH(int, group);
        QFETCH(unsigned, media);
        QFETCH(unsigned, function);
        DialogRig rig;
        rig.AddGroup("only", 1);
        rig.config.combkeys = {{"Empty", {}}};
        rig.library.type = type;
        rig.library.group = group;
        rig.library.media = media;
        rig.library.function = function;
        KeyRecord r;
        r.code = 77;
        QVERIFY(!KeyAssignment::BuildRecord(rig.library, rig.config, 0x7003A, "F1", r));
        QCOMPARE(r.code, 77);
    }

    void captureCodesFollowTheStoreUpToTheDaemonsLimit()
    {
        QVERIFY(KeyAssignment::CaptureCodes(RecordConfig()).empty());
        RecordConfig records; // no file: nothing is written
        for (std::uint32_t usage = 300; usage > 0; --usage) {
            KeyRecord r;
            r.code = std::int32_t(0x70000 | usage);
            records.Upsert(r);
        }
        const std::vector<std::uint32_t> codes = KeyAssignment::CaptureCodes(records);
        QCOMPARE(codes.size(), size_t(256));
        QCOMPARE(codes.front(), 0x7012Cu);        // the first stored, not the lowest
        QCOMPARE(codes.back(), 0x70000u | 45u);   // the 256th stored
    }

    void okAssignsLabelsSavesAndCapturesThenReplaces()
    {
        Rig rig;
        const int result = rig.Click(kF1, [](SHostDialog* d) {
            Rig::Page(d, 2);
            d->FindChildByID2<SComboBox>(65593)->SetCurSel(2, true);
            Rig::Press(d, "btnOK");
        });
        QCOMPARE(result, 1);
        QCOMPARE(int(rig.records.Records().size()), 1);
        const KeyRecord& r = rig.records.Records()[0];
        QCOMPARE(std::tie(r.code, r.type), std::make_tuple(0x7003A, 2));
        QCOMPARE(rig.Button(kF1).label, QStringLiteral("F1 : Calculator"));
        QCOMPARE(rig.Button(kF1).checked, 1);
        QVERIFY(rig.RecordFile().contains("Calculator"));
        QVERIFY(rig.SavedFile().contains("type=\"2\""));
        QVERIFY(rig.daemon->WaitUntil([&] { return rig.LastCaptureList() == std::vector<uint32_t>{0x7003A}; }));
        QVERIFY(rig.ZeroWords() >= 1);

        // The same key again: its record is replaced, not added.
        rig.Click(kF1, [](SHostDialog* d) {
            d->FindChildByID2<SComboBox>(65593)->SetCurSel(0, true);
            Rig::Press(d, "btnOK");
        });
        QCOMPARE(int(rig.records.Records().size()), 1);
        QCOMPARE(rig.records.Records()[0].group, std::string("Volume Up"));
        QCOMPARE(rig.Button(kF1).label, QStringLiteral("F1 : Volume Up"));
    }

    void deleteRemovesTheRecordMarkAndLabel()
    {
        Rig rig;
        rig.library.type = 2;
        rig.Click(kF1, [](SHostDialog* d) { Rig::Press(d, "btnOK"); });
        QCOMPARE(int(rig.records.Records().size()), 1);
        QCOMPARE(rig.Click(kF1, [](SHostDialog* d) { Rig::Press(d, "btnDelete"); }), 65596);
        QVERIFY(rig.records.Records().empty());
        QCOMPARE(rig.Button(kF1).label, QString());
        QCOMPARE(rig.Button(kF1).checked, 0);
        QVERIFY(!rig.RecordFile().contains("F1"));
        QVERIFY(rig.daemon->WaitUntil([&] { return rig.LastCaptureList().empty(); }));
        // Deleting a key without a record still clears its mark.
        rig.picture->SetChecked(kF1, 1);
        rig.Click(kF1, [](SHostDialog* d) { Rig::Press(d, "btnDelete"); });
        QCOMPARE(rig.Button(kF1).checked, 0);
    }

    void cancelChangesNothingButReleasesHeldKeys()
    {
        Rig rig;
        rig.library.type = 2;
        QCOMPARE(rig.Click(kF1, [](SHostDialog* d) { Rig::Press(d, "btnCancel"); }), 2);
        QVERIFY(rig.records.Records().empty());
        QCOMPARE(rig.Button(kF1).checked, 0);
        QVERIFY(rig.daemon->WaitUntil([&] { return rig.ZeroWords() >= 1; }));
    }

    void okWithAChoiceThatNamesNothingIsRefused()
    {
        Rig rig;
        rig.library.type = 0; // no macro groups exist
        QString said;
        ScriptedMessageBoxes answers([&](const QString& text, const QString&, UINT) {
            said = text;
            return IDOK;
        });
        QCOMPARE(rig.Click(kF1, [](SHostDialog* d) {
            Rig::Press(d, "btnOK"); // refused: the dialog stays open
            Rig::Press(d, "btnCancel");
        }), 2);
        QVERIFY(said.contains(QStringLiteral("Choose the macro group")));
        QVERIFY(rig.records.Records().empty());
        QCOMPARE(rig.Button(kF1).checked, 0);
        QCOMPARE(rig.Button(kF1).label, QString());
        QVERIFY(rig.SavedFile().isEmpty());
    }

    // Records follow the edits of the groups they play, matched against the names they had.
    void groupEditsReachTheRecordsThatPlayThem()
    {
        RecordConfig records;
        auto macro = [](int code, const char* group, std::uint32_t step) {
            KeyRecord r;
            r.code = code;
            r.type = 0;
            r.group = group;
            r.items = {{step, 1, 0, ""}};
            return r;
        };
        records.Upsert(macro(1, "A", 1));
        records.Upsert(macro(2, "B", 2));
        records.Upsert(macro(3, "Gone", 3));
        KeyRecord media = macro(4, "A", 4);
        media.type = 2; // names an "A" that is no macro
        records.Upsert(media);
        MacroGroup nowB("B"), nowA("A");
        nowB.AppendItem(10, 1, 0, "");
        nowA.AppendItem(20, 1, 0, "");
        // A and B swap names (and steps); Gone is deleted.
        const std::vector<GroupEdit> edits = {{"A", nowB}, {"B", nowA}, {"Gone", std::nullopt}};
        QCOMPARE(KeyAssignment::ApplyGroupEdits(records, edits), 2);
        const auto& r = records.Records();
        QCOMPARE(std::tie(r[0].group, r[0].items[0].code), std::make_tuple(std::string("B"), 10u));
        QCOMPARE(std::tie(r[1].group, r[1].items[0].code), std::make_tuple(std::string("A"), 20u));
        QCOMPARE(std::tie(r[2].group, r[2].items[0].code), std::make_tuple(std::string("Gone"), 3u));
        QCOMPARE(r[3].items[0].code, 4u);
    }
};

QTEST_MAIN(KeyAssignmentTest)
#include "KeyAssignmentTest.moc"
