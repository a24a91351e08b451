#pragma once

// The framework over the repository's resource folder with the program's own controls, a
// macro library saved in a temporary folder, and the key dialog built from the shipped layout.

#include "FrameworkFixture.h"

#include "driver/filter/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/MacroGroupFile.h"
#include "ui/controls/ControlRegistration.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SNamedIds.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslator.h"
#include "ui/framework/STranslatorMgr.h"
#include "ui/macro/MacroRecordDlg.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

struct MacroApp : FrameworkFixture {
    MacroApp() { RegisterControlClasses(*app); }
    // Installs the Chinese table (true) or none.
    void SetChinese(bool on)
    {
        translators.SetLanguage(on ? QStringLiteral("cn") : QStringLiteral("en"));
        if (!on)
            return;
        pugi::xml_document doc;
        if (app->LoadXmlDocument(doc, QStringLiteral("translator"), QStringLiteral("lang_cn"))) {
            auto t = translators.CreateTranslator();
            t->Load(doc.child("language"));
            translators.InstallTranslator(t);
        }
    }
};

// Answers the dialog's import and export with one path, as the person would in the file
// dialog (empty: cancelled), and notes what each asked.
struct ChosenFile : MacroRecordDlg::IFileChooser {
    QString path;
    QStringList asked; // "save|suggested" or "open|suggested"
    QString ChooseFile(bool save, const QString&, const QString& suggested) override
    {
        asked << (save ? QStringLiteral("save|") : QStringLiteral("open|")) + suggested;
        return path;
    }
};

// One dialog with its own library file and a channel whose socket nobody serves (unless a
// test starts a daemon on it).
struct DialogRig {
    QTemporaryDir dir;
    MacroConfig library;
    AppConfig config;
    std::string socketPath;
    std::unique_ptr<HidUsbFilter::FilterChannel> channel;
    MacroRecordDlg::EditKeys keys{{0x3A, QStringLiteral("F1")}};
    ChosenFile chosenFile; // the file dialogs of the dialog Open makes
    std::unique_ptr<MacroRecordDlg> dialog;

    DialogRig()
    {
        library.Load(LibraryPath().toStdString()); // no file yet: keeps the path for Save
        socketPath = dir.filePath(QStringLiteral("vhidflt.sock")).toStdString();
        channel = std::make_unique<HidUsbFilter::FilterChannel>(socketPath);
        config.funkeys = {{"Volume Up", 0x000C00E9, "", ""}, {"Mute", 0x000C00E2, "", ""}, {"Calculator", 0x000C0192, "", ""}};
        config.combkeys = {{"Copy", {{0x000700E0, 0}, {0x00070006, 5}}}};
    }
    ~DialogRig() { Close(); }

    QString LibraryPath() const { return dir.filePath(QStringLiteral("macro.xml")); }
    // A group named NAME with COUNT steps (A down/up alternately, delay 10 * step).
    void AddGroup(const std::string& name, int count)
    {
        library.AddGroup();
        MacroGroup* g = library.Group(library.GroupCount() - 1);
        g->SetName(name);
        for (int i = 0; i < count; ++i)
            g->AppendItem(0x00070004, i % 2 == 0 ? 1 : 0, 10 * std::uint32_t(i), "A");
    }
    MacroRecordDlg& Open()
    {
        dialog = std::make_unique<MacroRecordDlg>(*channel, library, keys, config);
        dialog->SetFileChooser(&chosenFile);
        dialog->Create();
        dialog->SendMessage(WM_INITDIALOG);
        return *dialog;
    }
    void Close()
    {
        if (!dialog)
            return;
        dialog->DestroyWindow();
        dialog.reset();
    }
    template <class T = SWindow>
    T* Find(const char* name) const
    {
        return dialog->FindChildByName2<T>(QString::fromLatin1(name));
    }
    void Click(const char* name) const
    {
        SWindow* w = Find(name);
        if (w)
            w->FireCommand();
    }
    // What a click on a check box does: toggle, then the command.
    void Toggle(SWindow* check) const
    {
        check->SetCheck(!check->IsChecked());
        check->FireCommand();
    }
    QByteArray SavedFile() const
    {
        QFile f(LibraryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

