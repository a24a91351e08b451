// Not a test: shows the key dialog with a sample library for scripts/screenshot-macro.
//   macro_dialog_demo [--lang cn] [--page N] [--recorded] [--assigned] [--step]
// --assigned opens on F1's own assignment (the recorded group, played while held), --step
// fills the add-step controls and selects a step.

#include "driver/filter/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "ui/controls/ControlRegistration.h"
#include "ui/controls/ProgramIds.h"
#include "settings/KeyRecord.h"
#include "settings/RecordConfig.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslatorMgr.h"
#include "ui/macro/MacroRecordDlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    auto option = [&](const char* name) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    SApplication app;
    app.InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    auto files = std::make_shared<SResProviderFiles>();
    if (!files->Init(QStringLiteral(KB_SOURCE_DIR "/resources/uires")) || !app.AddResProvider(files))
        return 1;
    STranslatorMgr translators;
    app.SetTranslator(&translators);
    if (option("--lang") == u"cn") {
        translators.SetLanguage(QStringLiteral("cn"));
        pugi::xml_document doc;
        if (app.LoadXmlDocument(doc, QStringLiteral("translator"), QStringLiteral("lang_cn"))) {
            auto t = translators.CreateTranslator();
            t->Load(doc.child("language"));
            translators.InstallTranslator(t);
        }
    }
    RegisterControlClasses(app);

    QTemporaryDir dir;
    MacroConfig library;
    library.Load(QDir(dir.path()).filePath(QStringLiteral("macro.xml")).toStdString());
    AppConfig config;
    config.LoadFile(KB_SOURCE_DIR "/resources/config.xml");
    library.AddGroup();
    library.AddGroup();
    library.RenameGroup(1, "Copy and paste");
    library.AddGroup();
    if (args.contains(QStringLiteral("--recorded"))) {
        const struct { std::uint32_t usage; std::uint32_t state; const char* name; } keys[] = {
            {0xE0, 1, "Left Control"}, {0x06, 1, "C"}, {0x06, 0, "C"}, {0xE0, 0, "Left Control"},
            {0x2C, 1, "Space"}, {0x2C, 0, "Space"}, {0xE0, 1, "Left Control"}, {0x19, 1, "V"},
            {0x19, 0, "V"}, {0xE0, 0, "Left Control"}, {0x28, 1, "Return"}, {0x28, 0, "Return"}};
        const std::uint32_t delays[] = {32, 81, 45, 150, 28, 96, 30, 77, 52, 140, 35, 0};
        for (int i = 0; i < 12; ++i)
            library.Group(1)->AppendItem(0x00070000 | keys[i].usage, keys[i].state, delays[i], keys[i].name);
        library.group = 1;
    }
    library.type = std::uint32_t(option("--page").toInt());
    library.skcode = 0x00070029;
    HidUsbFilter::FilterChannel channel(QDir(dir.path()).filePath(QStringLiteral("none.sock")).toStdString());
    MacroRecordDlg::EditKeys keys{{0x3A, QStringLiteral("F1")}};
    MacroRecordDlg dialog(channel, library, keys, config);
    KeyRecord assigned;
    RecordConfig records;
    if (args.contains(QStringLiteral("--assigned")) && library.Group(1)) {
        library.type = 2; // the last choice, which the key's own assignment replaces
        assigned.code = 0x7003A;
        assigned.type = 0;
        assigned.play = 3;
        assigned.repeat = 1;
        assigned.name = "F1";
        assigned.group = library.Group(1)->Name();
        assigned.items = library.Group(1)->Items();
        dialog.SetAssignment(&assigned);
        records.Load(QDir(dir.path()).filePath(QStringLiteral("record.xml")).toStdString());
        records.Upsert(assigned);
        KeyRecord other = assigned;
        other.code = 0x7003D;
        other.name = "F4";
        records.Upsert(other);
        dialog.SetRecords(&records);
    }
    // Fills the add-step controls once the dialog shows, and leaves it to run.
    class FillStep : public IModalDriver {
    public:
        void OnModalShown(SHostDialog& d) override
        {
            if (auto* steps = d.FindChildByName2<SMCListView>(QStringLiteral("key_info")))
                steps->SetSel(4);
            if (auto* key = d.FindChildByName2<SComboBox>(QStringLiteral("cmb_step_key")))
                key->SetWindowText(QStringLiteral("Left Shift"));
            if (auto* state = d.FindChildByName2<SComboBox>(QStringLiteral("cmb_step_state")))
                state->SetCurSel(0);
        }
    } fillStep;
    if (args.contains(QStringLiteral("--step")))
        app.SetModalDriver(&fillStep);
    const int result = dialog.DoModal();
    app.SetModalDriver(nullptr);
    return result >= 0 ? 0 : 1;
}
