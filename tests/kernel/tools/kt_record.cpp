// Records a macro for the real-kernel scenarios: the key dialog (offscreen) on the capture
// daemon's filter channel, with a fresh library of one group and recording switched on, as a
// person would after clicking a key. Prints "ready" when recording, then, once COUNT steps were
// recorded, "step CODE STATE DELAY" for each (code in hexadecimal) and exits 0; exits 1 when
// they do not come within 120 s. With RECORD_XML, the recorded group is then assigned to F1 in
// that file, as OK in the dialog would.
//   kt-record COUNT [RECORD_XML]
#include "driver/filter/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "ui/controls/ControlRegistration.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/macro/MacroRecordDlg.h"
#include "ui/main/KeyAssignment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? std::atoi(argv[1]) : 4;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    SApplication app;
    app.InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    auto files = std::make_shared<SResProviderFiles>();
    if (!files->Init(QStringLiteral(KB_SOURCE_DIR "/resources/uires")) || !app.AddResProvider(files))
        return 2;
    RegisterControlClasses(app);

    QTemporaryDir dir;
    MacroConfig library;
    library.Load(QDir(dir.path()).filePath(QStringLiteral("macro.xml")).toStdString());
    AppConfig config;
    HidUsbFilter::FilterChannel channel;
    channel.OpenDevice();
    if (!channel.IsIoOpen()) {
        std::printf("refused\n");
        return 3;
    }
    MacroRecordDlg::EditKeys keys{{0x3A, QStringLiteral("F1")}};
    MacroRecordDlg dialog(channel, library, keys, config);
    dialog.Create();
    dialog.SendMessage(WM_INITDIALOG);
    dialog.FindChildByName2<SWindow>(QStringLiteral("groupAdd"))->FireCommand();
    SWindow* record = dialog.FindChildByName2<SWindow>(QStringLiteral("chk_macro_record"));
    record->SetCheck(true);
    record->FireCommand();
    if (!dialog.IsCapturing()) {
        std::printf("no capture\n");
        return 1;
    }
    std::printf("ready\n");

    int result = 1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const MacroGroup* group = library.Group(0);
        if (!group || group->ItemCount() < count)
            return;
        for (const MacroItem& item : group->Items())
            std::printf("step %x %u %u\n", item.code, item.state, item.delay);
        result = 0;
        qapp.quit();
    });
    poll.start(20);
    QTimer::singleShot(120000, &qapp, [&] { qapp.quit(); });
    qapp.exec();
    dialog.DestroyWindow();
    if (result == 0 && argc > 2) {
        RecordConfig records;
        records.Load(argv[2]);
        KeyRecord assigned;
        library.group = 0;
        if (!KeyAssignment::BuildRecord(library, config, 0x0007003A, QStringLiteral("F1"), assigned) ||
            (records.Upsert(assigned), !records.Save()))
            return 1;
        std::printf("assigned to F1\n");
    }
    return result;
}
