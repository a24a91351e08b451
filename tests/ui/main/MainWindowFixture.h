#pragma once

// A main window over the source tree's uires/ with the simulated keyboard (the backend the window
// is handed), settings in a temporary folder (loaded into the process's settings objects, which
// the window is handed), a recording stand-in for the virtual device, message boxes answered by
// the test and a filter socket nobody listens on.

#include "FakeInjector.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "ui/main/CMainDlg.h"
#include "keyactions/IKeyActions.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SApplication;
class ScriptedMessageBoxes;
class STranslatorMgr;

// Counts what the window asks of the key action engine.
class FakeKeyActions : public IKeyActions {
public:
    int OnKeyEvent(std::uint8_t page, std::uint16_t usage, bool pressed) override;
    void StopPlayback() override
    {
        ++stops;
        if (onStop)
            onStop();
    }
    std::function<void()> onStop;
    std::mutex mutex;
    std::vector<std::uint32_t> events; // page << 16 | usage, high bit set for a press
    int stops = 0;
};

struct MessageBoxCall {
    QString text;
    QString caption;
};

class MainWindowFixture {
public:
    struct Options {
        bool keyboardPresent = true;
        std::string recordXml;    // record.xml contents; empty: an empty list
        std::string ledEffectXml; // empty: none (the defaults are written)
        std::string sideModelXml;
        int messageBoxAnswer = 1; // IDOK
        std::string configXml;    // config.xml contents, read as the program does; empty: a named keyboard
        // Called between the window's creation and WM_INITDIALOG.
        std::function<void(CMainDlg&)> beforeInit;
    };

    MainWindowFixture();
    explicit MainWindowFixture(Options options);
    ~MainWindowFixture();

    // Creates the window and sends WM_INITDIALOG.
    CMainDlg& Start();
    CMainDlg& Window() { return *window; }

    // The reports the simulated keyboard received since the last call.
    QStringList TakeReports();
    std::string Folder() const; // the settings folder handed to the window's settings objects
    std::string FilePath(const char* name) const;
    std::string ReadFile(const char* name) const;

    static void InitFramework(); // once per process
    static SApplication* App();
    static STranslatorMgr* Translators();

    Options options;
    QTemporaryDir dir;
    std::shared_ptr<hid::SimulatedHidBackend> backend;
    FakeInjector injector; // the virtual device the window is handed
    std::unique_ptr<CMainDlg> window;
    FakeKeyActions keyActions;
    std::vector<MessageBoxCall> messageBoxes;

private:
    std::unique_ptr<ScriptedMessageBoxes> boxes_; // answers as options.messageBoxAnswer says
    std::string previousConfigFolder_;            // AppConfig's folder before this window's test
    std::mutex reportMutex_;
    QStringList reports_;
};
