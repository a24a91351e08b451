#include "MainWindowFixture.h"
#include "ScriptedModals.h"

#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"
#include "settings/SettingsFolder.h"
#include "ui/controls/ControlRegistration.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslatorMgr.h"

#include <fstream>
#include <sstream>

namespace {

SApplication* app = nullptr;
STranslatorMgr* translators = nullptr;

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

int FakeKeyActions::OnKeyEvent(std::uint8_t page, std::uint16_t usage, bool pressed)
{
    std::lock_guard lock(mutex);
    events.push_back((std::uint32_t(page) << 16 | usage) | (pressed ? 0x80000000u : 0));
    return 0;
}

void MainWindowFixture::InitFramework()
{
    if (app)
        return;
    app = new SApplication(QStringLiteral("KBHOST"));
    app->InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    auto files = std::make_shared<SResProviderFiles>();
    files->Init(QStringLiteral(KB_SOURCE_DIR "/resources/uires"));
    app->AddResProvider(files, QStringLiteral("uidef:xml_init"));
    translators = new STranslatorMgr;
    app->SetTranslator(translators);
    RegisterControlClasses(*app);
}

SApplication* MainWindowFixture::App()
{
    return app;
}

STranslatorMgr* MainWindowFixture::Translators()
{
    return translators;
}

MainWindowFixture::MainWindowFixture() : MainWindowFixture(Options{}) {}

MainWindowFixture::MainWindowFixture(Options opts) : options(std::move(opts))
{
    InitFramework();
    WriteFile(FilePath("record.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + options.recordXml);
    if (!options.ledEffectXml.empty())
        WriteFile(FilePath("ledeffect.xml"), options.ledEffectXml);
    if (!options.sideModelXml.empty())
        WriteFile(FilePath("sidemodel.xml"), options.sideModelXml);
    AppConfig& config = AppConfig::Instance();
    config.vid = 0x1209;
    config.pid = 0x0001;
    config.interface = 1;
    config.subdevice = 3;
    config.wrapper.clear();
    previousConfigFolder_ = config.folder;
    config.folder = Folder();
    if (!options.configXml.empty()) {
        config.vid = config.pid = 0;
        WriteFile(FilePath("config.xml"), options.configXml);
        config.Load();
    }
    settings::LoadUserSettings(Folder());

    hid::SimulatedHidBackend::Options backendOptions;
    backendOptions.reconnectDelayMs = 150;
    backend = std::make_shared<hid::SimulatedHidBackend>(backendOptions);
    backend->Keyboard().SetReportLog([this](const std::string& line) {
        std::lock_guard lock(reportMutex_);
        reports_ << QString::fromStdString(line);
    });
    if (!options.keyboardPresent)
        backend->Unplug();

    boxes_ = std::make_unique<ScriptedMessageBoxes>([this](const QString& text, const QString& caption, UINT) {
        messageBoxes.push_back({text, caption});
        return options.messageBoxAnswer;
    });
}

MainWindowFixture::~MainWindowFixture()
{
    if (window && window->IsWindow())
        window->DestroyWindow();
    window.reset();
    boxes_.reset();
    backend->Keyboard().SetReportLog(nullptr);
    AppConfig::Instance().wrapper.clear();
    AppConfig::Instance().folder = previousConfigFolder_;
}

CMainDlg& MainWindowFixture::Start()
{
    const SettingsRefs settings{AppConfig::Instance(), MacroConfig::Instance(), RecordConfig::Instance(),
                                LedEffectConfig::Instance(), SideModelConfig::Instance()};
    window = std::make_unique<CMainDlg>(settings, backend, injector, dir.filePath(QStringLiteral("no-daemon.sock")).toStdString());
    window->SetKeyActions(&keyActions);
    window->Create();
    if (options.beforeInit)
        options.beforeInit(*window);
    window->SendMessage(WM_INITDIALOG);
    return *window;
}

QStringList MainWindowFixture::TakeReports()
{
    std::lock_guard lock(reportMutex_);
    QStringList out;
    out.swap(reports_);
    return out;
}

std::string MainWindowFixture::Folder() const
{
    return dir.path().toStdString();
}

std::string MainWindowFixture::FilePath(const char* name) const
{
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

std::string MainWindowFixture::ReadFile(const char* name) const
{
    std::ifstream in(FilePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
