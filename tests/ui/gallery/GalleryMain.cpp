// The control gallery: a tool for looking at the framework's controls.
//   ui_gallery --gallery [--tab N] [--lang cn|en] [--uires DIR] [--open msgbox|menu] [--quit-after MS] [--tray]
// --open shows the message box or the popup menu once the window is up (for screenshots);
// --quit-after closes the window after MS milliseconds (the smoke test); --tray adds
// the notification-area icon.
#include "GalleryWindow.h"

#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/STranslatorMgr.h"

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QStringList args = qapp.arguments();
    if (!args.contains(QStringLiteral("--gallery"))) {
        std::fprintf(stderr, "usage: ui_gallery --gallery [--tab N] [--lang cn|en] [--uires DIR]\n");
        return 2;
    }
    auto option = [&args](const char* name, const QString& fallback) {
        int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    QString uires = option("--uires", QStringLiteral(KB_SOURCE_DIR "/resources/uires"));

    SApplication app;
    app.InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    auto provider = std::make_shared<SResProviderFiles>();
    if (!provider->Init(uires)) {
        std::fprintf(stderr, "no resource folder at %s\n", qPrintable(uires));
        return 1;
    }
    app.AddResProvider(provider);
    STranslatorMgr translators;
    app.SetTranslator(&translators);
    pugi::xml_document doc;
    QString table = option("--lang", QStringLiteral("en")) == u"cn" ? QStringLiteral("lang_cn") : QStringLiteral("lang_en");
    if (app.LoadXmlDocument(doc, QStringLiteral("translator"), table)) {
        auto translator = translators.CreateTranslator();
        if (translator->Load(doc.child("language")))
            translators.InstallTranslator(translator);
    }

    GalleryWindow window(&translators);
    if (!window.Create())
        return 1;
    window.SendMessage(WM_INITDIALOG);
    if (auto* tabs = window.FindChildByName2<STabCtrl>(QStringLiteral("gallery_tabs")))
        tabs->SetCurSel(option("--tab", QStringLiteral("0")).toInt());
    if (args.contains(QStringLiteral("--tray")))
        window.ShowTrayIcon();
    window.CenterWindow();
    window.ShowWindow(SW_SHOWNORMAL);
    QString open = option("--open", QString());
    if (!open.isEmpty()) {
        QTimer::singleShot(400, &window, [&window, open] {
            const char* button = open == u"menu" ? "btn_more" : "btn_question";
            if (SWindow* w = window.FindChildByName(QString::fromLatin1(button)))
                w->FireCommand();
        });
    }
    int quitAfter = option("--quit-after", QStringLiteral("-1")).toInt();
    if (quitAfter >= 0)
        QTimer::singleShot(quitAfter, &window, [&window] { window.PostMessage(WM_CLOSE); });
    return app.Run(&window);
}
