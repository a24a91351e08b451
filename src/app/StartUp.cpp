#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/LanguageSwitcher.h"
#include "app/SingleInstance.h"
#include "driver/install/DriverInstaller.h"
#include "driver/inject/VHidev.h"
#include "hid/HidBackend.h"
#include "hid/HidTrace.h"
#include "hid/SysfsHidBackend.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SettingsFolder.h"
#include "settings/SettingsLocation.h"
#include "settings/SideModelConfig.h"
#include "ui/controls/ControlRegistration.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslatorMgr.h"
#include "ui/main/CMainDlg.h"
#include "keyactions/KeyActionEngine.h"
#include "ui/main/SettingsRefs.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// KBCOMPANION_STARTUP_TRACE=1 names each start-up step on stderr, so tests can check the order.
void Step(const char* name)
{
    static const bool trace = std::getenv("KBCOMPANION_STARTUP_TRACE") != nullptr;
    if (trace) {
        std::fprintf(stderr, "startup: %s\n", name);
        std::fflush(stderr);
    }
}

// Names the first paint of WIDGET as the step "painted" (start-up measurements), when tracing.
class FirstPaintTrace : public QObject {
public:
    explicit FirstPaintTrace(QWidget* widget)
    {
        if (std::getenv("KBCOMPANION_STARTUP_TRACE"))
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            Step("painted");
        }
        return false;
    }
};

void PrintLine(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Shows, restores and raises every window that carries the instance property.
void ActivateMainWindows(const QByteArray& property)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* host = dynamic_cast<SHostWnd*>(widget);
        if (!host || !host->property(property.constData()).isValid())
            continue;
        if (host->IsIconic())
            host->ShowWindow(SW_RESTORE);
        if (!host->IsWindowVisible())
            host->ShowWindow(SW_SHOW);
        host->SetForegroundWindow();
        Step(host->IsWindowVisible() ? "activated: visible" : "activated: hidden");
    }
}

} // namespace

int RunKbCompanion(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = CommandLine::Parse(args);
    // The developers' trace (HID layer, framework diagnostics) only when asked for.
    const char* traceVariable = std::getenv("KBCOMPANION_TRACE");
    const bool trace = commandLine.verbose || (traceVariable && std::string(traceVariable) == "1");
    // Answered before anything else: no device, daemon, settings file or display is touched.
    if (commandLine.help || commandLine.version) {
        const std::string text = commandLine.help ? CommandLine::HelpText() : CommandLine::VersionText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }

    // The one HID backend of the process, handed to the driver check and the window.
    std::shared_ptr<hid::HidBackend> backend;
    if (commandLine.simulate) {
        hid::SimulatedHidBackend::Options options;
        options.virtualDevice = true;
        auto simulated = std::make_shared<hid::SimulatedHidBackend>(options);
        simulated->Keyboard().SetReportLog(PrintLine);
        // KBCOMPANION_SHOW_INJECTED=1: also what the virtual device injects, as "virtual-device"
        // and the packet's first 8 bytes.
        const char* showInjected = std::getenv("KBCOMPANION_SHOW_INJECTED");
        if (showInjected && std::string(showInjected) == "1")
            simulated->SetVirtualDeviceLog([](const std::vector<uint8_t>& packet) {
                std::string line = "virtual-device";
                char hex[4];
                for (size_t i = 0; i < packet.size() && i < 8; ++i) {
                    std::snprintf(hex, sizeof hex, " %02x", packet[i]);
                    line += hex;
                }
                PrintLine(line);
            });
        backend = simulated;
        PrintLine("kbcompanion: simulated keyboard (no hardware); every report it receives is printed below");
    } else {
        backend = std::make_shared<hid::SysfsHidBackend>("/sys", "/dev");
    }

    // Standard output carries the simulated keyboard's notice and reports only: the trace goes
    // to standard error.
    hid::SetTraceStream(trace ? stderr : nullptr);
    if (!trace)
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    // The process's virtual device and settings objects are picked here and handed to the
    // window and the key action engine, which use no globals of their own.
    VHidev& injector = VHidev::Instance();
    const SettingsRefs userSettings{AppConfig::Instance(), MacroConfig::Instance(), RecordConfig::Instance(),
                                    LedEffectConfig::Instance(), SideModelConfig::Instance()};

    // Before anything of the interface: the virtual device exists and holds no key down.
    Step("driver-check");
    // Installing the virtual device takes root: a desktop user's start only looks for it, and
    // the window says when its services are missing.
    if (::geteuid() == 0)
        EnsureVirtualDevice(std::string(), *backend, injector);
    else
        LookForVirtualDevice(*backend, injector);
    Step("release-all");
    injector.ReleaseAll();

    // Settings beside a build's executable, per user when installed; uires/ and the coordinate
    // file from the data folder (the executable's folder in a build, ../share/kbcompanion when
    // installed).
    Step("settings-folder");
    const settings::Location location = settings::PrepareProcessLocation();
    const std::string settingsFolder = location.UsableFolder();
    if (!location.message.empty())
        std::fprintf(stderr, "kbcompanion: %s\n", location.message.c_str());
    Step("current-folder");
    if (::chdir(location.dataFolder.c_str()) != 0)
        std::fprintf(stderr, "kbcompanion: cannot enter %s\n", location.dataFolder.c_str());

    QApplication qapp(argc, argv);
    // Ties the windows to kbcompanion.desktop (its name and icon on Wayland docks and task lists).
    QGuiApplication::setDesktopFileName(QStringLiteral("kbcompanion"));
    // The window lives on in the tray when hidden: closing a message box must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    Step("framework");
    SApplication app(QStringLiteral("KBHOST"));
    auto files = std::make_shared<SResProviderFiles>();
    files->Init(QStringLiteral("uires"));
    app.InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    app.AddResProvider(files, QStringLiteral("uidef:xml_init"));

    STranslatorMgr translators;
    app.SetTranslator(&translators);
    LanguageSwitcher language(app, translators);
    Step("config");
    userSettings.app.folder = settingsFolder;
    userSettings.app.Load();
    // Start at login is the user's choice alone (the more menu): never turned on here, not
    // even at a first start, whatever config.xml's <autostart default> says.
    Step("language");
    language.InstallAtStartUp(userSettings.app.chinese == 1);

    Step("control-classes");
    RegisterControlClasses(app);

    Step("settings");
    settings::LoadUserSettings(settingsFolder);

    Step("single-instance");
    SingleInstance instance(app.GetInstanceName());
    if (!instance.TryBecomeFirst()) {
        Step("activate-running");
        if (!instance.ActivateRunning())
            std::fprintf(stderr, "kbcompanion: already running, but its window could not be reached\n");
        return 0;
    }

    const int showState = commandLine.ShowState();
    int result = 0;
    {
        // The engine outlives the window, which stops its playback when it goes.
        KeyActionEngine keyActions(userSettings.records, injector);
        Step("main-window");
        CMainDlg mainWnd(userSettings, backend, injector);
        mainWnd.SetLanguageSwitcher(&language);
        mainWnd.SetKeyActions(&keyActions);
        mainWnd.SetStartHidden(showState == SW_HIDE);
        mainWnd.CreateEx(nullptr, 0, 0, 0, 0);
        Step("init-dialog");
        FirstPaintTrace paintTrace(&mainWnd);
        mainWnd.SendMessage(WM_INITDIALOG);
        if (mainWnd.IsWindow()) {
            const QByteArray property = app.GetInstanceName().toUtf8();
            instance.Listen([property] { ActivateMainWindows(property); });
            mainWnd.CenterWindow();
            // Hidden means in the tray; without one, minimised to the task bar.
            const int shown = showState == SW_HIDE ? mainWnd.HiddenShowState() : showState;
            Step(shown == SW_HIDE ? "hidden" : shown == SW_SHOWMINIMIZED ? "minimised" : "shown");
            mainWnd.ShowWindow(shown);
        }
        Step("message-loop");
        result = app.Run(&mainWnd);
        instance.StopListening();
        Step("teardown");
    }
    return result;
}
