#include "ui/main/CMainDlg.h"

#include "driver/thread/ThreadRunable.h"
#include "driver/inject/IKeyInjector.h"
#include "hid/HidDiscovery.h"
#include "hid/HidPath.h"
#include "hid/KeyboardNotifications.h"
#include "platform/NamedLock.h"
#include "settings/AppConfig.h"
#include "settings/KeptFiles.h"
#include "settings/LedEffectConfig.h"
#include "settings/RecordConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMenu.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/STrayIcon.h"
#include "ui/framework/STrayPresence.h"
#include "ui/main/Autostart.h"
#include "keyactions/IKeyActions.h"
#include "ui/main/ILanguageSwitcher.h"

#include <array>
#include <optional>

namespace {

// The controls the window looks up by id, one entry per effect page (0: the page has none).
constexpr std::array<int, 4> kSpeedSliderIds = {ProgramId::bar_general_speed_0, ProgramId::bar_general_speed_1, 0,
                                                ProgramId::bar_general_speed_3};
constexpr std::array<int, 4> kBrightnessSliderIds = {ProgramId::bar_const_brightness_0, ProgramId::bar_const_brightness_1,
                                                     ProgramId::bar_const_brightness_2, ProgramId::bar_const_brightness_3};
constexpr std::array<int, 2> kDirectionRadioIds = {ProgramId::radio_direction_left_0, ProgramId::radio_direction_right_0};
constexpr std::array<int, 2> kOptionRadioIds = {ProgramId::radio_loader_left_3, ProgramId::radio_loader_center_3};

constexpr int kEffectDelayMs = 2000;

// The device-change message's kinds as the HID layer names them; the message's other kinds
// are not about one collection.
std::optional<hid::DeviceChangeKind> DeviceChangeKindOf(WPARAM kind)
{
    if (kind == DBT_DEVICEARRIVAL)
        return hid::DeviceChangeKind::Arrived;
    if (kind == DBT_DEVICEREMOVECOMPLETE)
        return hid::DeviceChangeKind::Removed;
    return std::nullopt;
}

bool IsEffectSlider(const QString& name)
{
    static const QString names[] = {
        QStringLiteral("bar_general_speed_0"),    QStringLiteral("bar_const_brightness_0"),
        QStringLiteral("bar_general_speed_1"),    QStringLiteral("bar_const_brightness_1"),
        QStringLiteral("bar_const_brightness_2"), QStringLiteral("bar_general_speed_3"),
        QStringLiteral("bar_const_brightness_3"),
    };
    for (const QString& n : names)
        if (n == name)
            return true;
    return false;
}

} // namespace

CMainDlg::CMainDlg(SettingsRefs settings, std::shared_ptr<hid::HidBackend> backend, IKeyInjector& injector,
                   std::string filterSocket)
    : SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND"))
    , settings_(settings)
    , injector_(injector)
    , hid(std::move(backend))
    , filter(std::move(filterSocket))
    , keyboard_(hid)
    , lighting_(settings.effects, settings.sideModes, keyboard_)
    , maintenance_(hid, keyboard_, lighting_, filter, settings, [this] { restoring = 1; })
    , keyAssignment_(filter, settings.macros, settings.records, settings.app, *this)
    , captureStatus_(CaptureStatus::DefaultPaths())
{
    CaptureStatus::Paths capturePaths = captureStatus_.GetPaths();
    capturePaths.captureSocket = filter.SocketPath();
    captureStatus_.SetPaths(std::move(capturePaths));
    keyAssignment_.SetCaptureStatus(&captureStatus_);
    maintenance_.SetTranslate([this](const QString& text) { return Tr(text); });
    maintenance_.SetOwner(this);
    // The window itself takes the focus when it is activated, so no button shows a focus mark
    // before the keyboard is used to move between the controls.
    setFocusPolicy(Qt::StrongFocus);
}

CMainDlg::~CMainDlg()
{
    deviceWatch_.Stop();
    // No new key events first, then no playing macro, then the delayed re-send; only then are
    // the virtual device's keys released, so nothing can press one again afterwards.
    filter.StopMonitor();
    if (subscribed_)
        filter.Unsubscribe(this, &CMainDlg::OnKeyEvent);
    if (keyActions_)
        keyActions_->StopPlayback();
    runner.Stop();
    injector_.ReleaseAll();
    editKeys.clear();
}

void CMainDlg::SetKeyActions(IKeyActions* actions)
{
    keyActions_ = actions;
    maintenance_.SetKeyActions(actions);
}

QString CMainDlg::MissingKeyboardText() const
{
    const AppConfig& app = settings_.app;
    if (app.NamesKeyboard())
        return Tr(QStringLiteral("Please insert USB device!"));
    const QString file = QString::fromStdString(app.FilePath());
    if (!app.wrapper.empty())
        return Tr(QStringLiteral("%1 names no keyboard: its <usb> is inside <%2>, and only top-level elements "
                                 "are read. Remove that wrapper, then start the program again."))
            .arg(file, QString::fromStdString(app.wrapper));
    return Tr(QStringLiteral("%1 names no keyboard: set <usb vid=\"...\" pid=\"...\"/> in it, then start the "
                             "program again."))
        .arg(file);
}

QString CMainDlg::Tr(const QString& text) const
{
    SApplication* app = SApplication::Instance();
    return app ? app->Tr(text) : text;
}

bool CMainDlg::ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
    case WM_CREATE:
        result = 0;
        return true;
    case WM_INITDIALOG:
        OnInitDialog();
        result = 0;
        return true;
    case WM_DEVICECHANGE:
        if (const auto kind = DeviceChangeKindOf(wp); kind && lp != 0)
            OnDeviceChange(*kind, *reinterpret_cast<const std::string*>(lp));
        result = 0;
        return true;
    case WM_COMMAND:
        if (HIWORD(wp) != 0)
            return false;
        OnMenuCommand(int(LOWORD(wp)));
        result = 0;
        return true;
    case WM_CLOSE:
        DestroyWindow();
        result = 0;
        return true;
    case WM_DESTROY:
        if (!instanceProperty_.isEmpty())
            setProperty(instanceProperty_.constData(), QVariant());
        deviceWatch_.Stop();
        trayPresence_.reset();
        // The controls go with the window: nothing may reach them through a stale reference.
        controls_ = LightingControls{};
        lighting_.SetControls(controls_);
        keyboardImage = nullptr;
        maintenance_.SetVersionControl(nullptr);
        maintenance_.SetKeyboardImage(nullptr);
        return false; // the host window's own destroy handling follows
    default:
        return false;
    }
}

void CMainDlg::LookUpControls()
{
    controls_.effectTab = FindChildByName2<STabCtrl>(QStringLiteral("tab_color_effect"));
    keyboardImage = FindChildByName2<CoordButtonImage>(QStringLiteral("img_keyboard"));
    controls_.picture = keyboardImage;
    if (keyboardImage)
        keyboardImage->SetClickListener(this);
    maintenance_.SetKeyboardImage(keyboardImage);

    controls_.inList = FindChildByName2<SComboBox>(QStringLiteral("cbx_in_lv"));
    if (controls_.inList) {
        controls_.inList->SetCurSel(0);
        controls_.inList->SubscribeEvent(EVT_CB_SELCHANGE, [](SEventArgs& e) { return e.sender && e.sender->IsClass("combobox"); }, this);
    }
    controls_.effectList = FindChildByName2<SComboBox>(QStringLiteral("cbx_color_effect"));
    controls_.sideList = FindChildByName2<SComboBox>(QStringLiteral("cbx_side_color_effect"));
    for (SComboBox* list : {controls_.effectList, controls_.sideList})
        if (list)
            list->SubscribeEvent(EVT_CB_SELCHANGE, Subscriber(&CMainDlg::OnListSelectionChanged, this), this);
    controls_.sideSlider = FindChildByName2<SSliderBar>(QStringLiteral("bar_side_brightness"));
    controls_.sideLabel = FindChildByName2<SWindow>(QStringLiteral("text_side_brightness"));

    for (size_t i = 0; i < 4; ++i) {
        controls_.speedSliders[i] = kSpeedSliderIds[i] ? FindChildByID2<SSliderBar>(kSpeedSliderIds[i]) : nullptr;
        controls_.brightnessSliders[i] = FindChildByID2<SSliderBar>(kBrightnessSliderIds[i]);
    }
    controls_.directionRadios.clear();
    for (int id : kDirectionRadioIds)
        if (SWindow* radio = FindChildByID2<SWindow>(id)) {
            radio->SetCheck(false);
            controls_.directionRadios.push_back(radio);
        }
    controls_.optionRadios.clear();
    for (int id : kOptionRadioIds)
        if (SWindow* radio = FindChildByID2<SWindow>(id)) {
            radio->SetCheck(false);
            controls_.optionRadios.push_back(radio);
        }
    controls_.optionRightRadio = FindChildByID2<SWindow>(ProgramId::radio_loader_right_3); // the right-hand one
    lighting_.SetControls(controls_);
    maintenance_.SetVersionControl(FindChildByID2<SWindow>(ProgramId::version));
    ShowActiveLanguage(settings_.app.chinese == 1);
}

void CMainDlg::ShowKeptSettingsFiles()
{
    for (const settings::KeptFile& kept : settings::KeptFiles::TakeUnshown())
        SMessageBox(nullptr,
                    Tr(QStringLiteral("%1 could not be read, so it was kept as %2 and a new one was started. To get "
                                      "its contents back, repair that copy and give it the old name while the "
                                      "program is closed."))
                        .arg(QString::fromStdString(kept.path), QString::fromStdString(kept.keptAs)),
                    Tr(QStringLiteral("Warning")), MB_OK | MB_ICONWARNING);
}

bool CMainDlg::OpenKeyboard()
{
    const AppConfig& app = settings_.app;
    platform::NamedLock lock("HidDevice::Open");
    hid::HidInterfaceList list = hid::FindHidInterfaces(hid.Backend(), app.vid, 1, &app.pid, app.interface, app.subdevice);
    if (!list.empty())
        hid.Open(list.front().path, hid::HidDevice::kReadWriteShared);
    hid::FreeHidInterfaceList(list);
    return hid.IsOpen();
}

void CMainDlg::OnInitDialog()
{
    SApplication* app = SApplication::Instance();
    if (app) {
        instanceProperty_ = app->GetInstanceName().toUtf8();
        if (!instanceProperty_.isEmpty())
            setProperty(instanceProperty_.constData(), 1);
    }
    auto onChange = [this](const hid::DeviceChange& change) { OnDeviceChange(change.kind, change.path); };
    if (changeSource_)
        deviceWatch_.Start(std::move(changeSource_), onChange);
    else
        deviceWatch_.Start(hid.Backend(), onChange);

    LookUpControls();
    keyboard_.MarkCommandTime();
    trayPresence_ = std::make_unique<STrayPresence>([this] { OnTrayChanged(); });

    if (!OpenKeyboard()) {
        keyboard_.ForgetFirmwareVersion();
        ShowFirmwareVersion();
        // At login the keyboard may come later (or not at all today): a box nobody asked for
        // would greet the user at every such login, so a hidden start waits for it instead.
        // A config.xml that names no keyboard is said at once: no arrival could match it.
        if (startHidden_ && settings_.app.NamesKeyboard()) {
            waitingForKeyboard_ = true;
            return;
        }
        SMessageBox(nullptr, MissingKeyboardText(), Tr(QStringLiteral("Warning")), MB_OK | MB_ICONWARNING);
        DestroyWindow();
        return;
    }
    keyboard_.QueryFirmwareVersion();
    ShowFirmwareVersion();
    RefreshKeyMarks();
    lighting_.LoadEffectControls(true);
    lighting_.LoadSideControls(true);
    StartWithKeyboard();
}

void CMainDlg::StartWithKeyboard()
{
    ShowKeptSettingsFiles();
    // The keyboard may come up showing another effect: send the chosen one once more later.
    auto resend = std::make_unique<ThreadRunable<CMainDlg>>(&runner, this, &CMainDlg::ResendEffect);
    resend->interval = kEffectDelayMs;
    resend->runCount = 1;
    resend->secondArg = settings_.effects.Current();
    runner.Post(std::move(resend), false);
    runner.Start(reinterpret_cast<intptr_t>(this));

    filter.Subscribe(this, &CMainDlg::OnKeyEvent);
    subscribed_ = true;
    // The listener runs on the monitor thread too; the status takes its news over to this one.
    filter.SetStateListener([this] { captureStatus_.NoteChannelChanged(filter.IsHeldElsewhere()); });
    filter.OpenDevice();
    filter.StartMonitor();
    filter.SendCaptureList(KeyAssignment::CaptureCodes(settings_.records));

    captureStatus_.OnChange([this](CaptureStatus::State) { OnCaptureStateChanged(); });
    captureStatus_.Start();
    ShowCaptureStatus();
}

void CMainDlg::OnCaptureStateChanged()
{
    ShowCaptureStatus();
    if (captureStatus_.Current() != CaptureStatus::State::Works || !hid.IsOpen())
        return;
    // The services came (back), or another program let go: without this the keys would stay
    // uncaptured until the next start.
    if (!filter.IsConnected()) {
        filter.OpenDevice();
        filter.StartMonitor();
    }
    filter.SendCaptureList(KeyAssignment::CaptureCodes(settings_.records));
}

void CMainDlg::ShowCaptureStatus()
{
    const bool works = captureStatus_.Current() == CaptureStatus::State::Works;
    if (SWindow* line = FindChildByName2<SWindow>(QStringLiteral("txt_capture_status"))) {
        line->SetWindowText(captureStatus_.SourceText(), true);
        line->SetVisible(!works);
    }
    // The line takes the place of the hint above the keyboard picture while it shows.
    if (SWindow* hint = FindChildByName2<SWindow>(QStringLiteral("txt_assign_hint")))
        hint->SetVisible(works);
}

int CMainDlg::ResendEffect(int32_t, int32_t secondArg, uint8_t*, int32_t)
{
    return keyboard_.ResendEffect(secondArg, settings_.effects.Entry(secondArg));
}

int CMainDlg::OnKeyEvent(uint8_t page, uint16_t usage, bool pressed)
{
    if (keyActions_)
        keyActions_->OnKeyEvent(page, usage, pressed);
    return 0;
}

void CMainDlg::RefreshKeyMarks()
{
    if (keyboardImage)
        KeyAssignment::ShowRecords(*keyboardImage, settings_.records, settings_.macros);
}

bool CMainDlg::IsConfigured(const std::string& path) const
{
    const AppConfig& app = settings_.app;
    return hid::IsConfiguredKeyboard(path, hid::KeyboardIdentity{app.vid, app.pid, app.interface, app.subdevice});
}

void CMainDlg::OnDeviceChange(hid::DeviceChangeKind kind, const std::string& path)
{
    hid::ParsedHidPath parsed;
    if (!hid::ParseHidDevicePath(path, parsed))
        return;
    const bool matches = IsConfigured(path);
    if (kind == hid::DeviceChangeKind::Arrived) {
        if (matches) {
            if (!hid.Open(path, hid::HidDevice::kReadWriteShared)) {
                keyboard_.ForgetFirmwareVersion();
                ShowFirmwareVersion();
            } else {
                keyboard_.QueryFirmwareVersion();
                ShowFirmwareVersion();
                keyboard_.MarkCommandTime();
                lighting_.LoadEffectControls(true);
                lighting_.LoadSideControls(true);
                RefreshKeyMarks();
                restoring = 0;
            }
        }
        // A hidden start that waited for the keyboard goes on as a normal start now; until
        // then the filter device is left alone, as by a start without the keyboard.
        if (waitingForKeyboard_) {
            if (!hid.IsOpen())
                return;
            waitingForKeyboard_ = false;
            StartWithKeyboard();
            return;
        }
        filter.OpenDevice();
        return;
    }
    if (!matches || waitingForKeyboard_)
        return;
    hid.Close();
    keyboard_.ForgetFirmwareVersion();
    ShowFirmwareVersion();
    if (restoring != 1)
        DestroyWindow();
}

void CMainDlg::OnMenuCommand(int id)
{
    if (id == kCommandFirmware)
        maintenance_.FirmwareMenuItem();
    else if (id == kCommandExit)
        PostMessage(WM_CLOSE);
    else if (id == kCommandAutostart)
        ToggleAutostart();
}

void CMainDlg::ToggleAutostart()
{
    const Autostart autostart = Autostart::ForCurrentUser();
    std::string error;
    const bool done = autostart.IsEnabled() ? autostart.Disable(error) : autostart.Enable(error);
    if (!done)
        SMessageBox(nullptr, QString::fromStdString(error), Tr(QStringLiteral("Warning")), MB_OK | MB_ICONWARNING);
}

int CMainDlg::HiddenShowState() const
{
    const bool tray = trayAvailable_ ? trayAvailable_() : STrayIcon::IsAvailable();
    return tray ? SW_HIDE : SW_SHOWMINIMIZED;
}

void CMainDlg::OnTrayChanged()
{
    if (IsWindow() && !IsWindowVisible() && HiddenShowState() != SW_HIDE)
        ShowWindow(SW_SHOWMINIMIZED);
}

void CMainDlg::HideOrMinimise()
{
    const int state = HiddenShowState();
    if (state != SW_HIDE && !toldNoTray_) {
        toldNoTray_ = true;
        SMessageBox(this,
                    Tr(QStringLiteral("This desktop shows no tray icons, so the window goes to the task bar instead: "
                                      "hidden, nothing could bring it back.")),
                    Tr(QStringLiteral("Message")), MB_OK | MB_ICONINFORMATION);
    }
    ShowWindow(state);
}

void CMainDlg::ShowMoreMenu()
{
    SWindow* button = FindChildByID2<SWindow>(ProgramId::btn_more);
    if (!button || !button->IsClass("imgbtn"))
        return;
    SMenuEx menu;
    if (!menu.LoadMenu(QStringLiteral("smenuex:menu_more")))
        return;
    menu.CheckMenuItem(kCommandAutostart, Autostart::ForCurrentUser().IsEnabled());
    const QPoint bottomLeft = button->mapToGlobal(QPoint(0, button->height()));
    menu.TrackPopupMenu(TPM_LEFTALIGN, bottomLeft.x(), bottomLeft.y(), this);
}

void CMainDlg::SwitchLanguage(bool chinese)
{
    if (!languageSwitcher_)
        return;
    languageSwitcher_->SwitchLanguage(chinese);
    ShowActiveLanguage(chinese);
    if (SWindow* root = GetRoot())
        root->SDispatchMessage(UM_SETLANGUAGE);
    UpdateTitle();
    // Texts the window composed itself follow the new tables too.
    ShowFirmwareVersion();
    RefreshKeyMarks();
}

void CMainDlg::ShowActiveLanguage(bool chinese)
{
    // The button of the language in use looks pressed in: the primary skin.
    const std::pair<const char*, bool> buttons[] = {{"zh_cn", chinese}, {"jp", !chinese}};
    for (const auto& [name, active] : buttons) {
        if (SWindow* button = FindChildByName(QString::fromLatin1(name))) {
            button->SetAttribute(QStringLiteral("skin"), active ? QStringLiteral("btn_primary") : QStringLiteral("btn_default"));
            button->SetAttribute(QStringLiteral("colorText"), active ? QStringLiteral("@color/white") : QStringLiteral("@color/text"));
        }
    }
}

bool CMainDlg::OnListSelectionChanged(SEventArgs& args)
{
    if (!args.sender || !args.sender->IsClass("combobox"))
        return false;
    auto* change = args.As<EventCBSelChange>();
    const int selection = change ? change->nCurSel : -1;
    if (args.idFrom == ProgramId::cbx_color_effect)
        lighting_.OnEffectChosen(selection);
    else if (args.idFrom == ProgramId::cbx_side_color_effect)
        lighting_.OnSideModeChosen(selection);
    else
        return false;
    return true;
}

bool CMainDlg::OnFireEvent(SEventArgs& args)
{
    const QString& name = args.nameFrom;
    if (args.id == EVT_CMD) {
        if (name == u"btn_more") {
            ShowMoreMenu();
        } else if (name == u"btn_close") {
            DestroyWindow();
        } else if (name == u"btn_min") {
            HideOrMinimise();
        } else if (name == u"btn_max") {
            SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        } else if (name == u"btn_restore") {
            SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        } else if (name == u"zh_cn") {
            SwitchLanguage(true);
        } else if (name == u"btn_restore_factory") {
            maintenance_.FactoryRestore();
        } else if (name == u"jp") {
            SwitchLanguage(false);
        } else if (args.idFrom == kDirectionRadioIds[0] || args.idFrom == kDirectionRadioIds[1]
                   || (args.idFrom >= ProgramId::radio_loader_left_3 && args.idFrom <= ProgramId::radio_loader_right_3)) {
            lighting_.OnEffectControlChanged();
        } else {
            return SHostWnd::OnFireEvent(args);
        }
        return true;
    }
    if (args.id == EVT_SLIDER_POS && args.sender && args.sender->IsClass("sliderbar")) {
        if (IsEffectSlider(name)) {
            lighting_.OnEffectControlChanged();
            return true;
        }
        if (name == u"bar_side_brightness") {
            lighting_.OnSideSliderChanged();
            return true;
        }
    }
    return SHostWnd::OnFireEvent(args);
}

int CMainDlg::OnCoordButtonClick(int id, const QString& name, int phase, unsigned, int, int)
{
    if (phase == 1 && hid.IsOpen())
        OnKeyClicked(id, name);
    // Handled: the marks show the assignments, so a press on the picture changes none.
    return phase == 0 ? 1 : 0;
}

void CMainDlg::OnKeyClicked(int usage, const QString& name)
{
    if (keyboardImage)
        keyAssignment_.Run(*keyboardImage, this, usage, name);
}

const CMainDlg::EditKeys& CMainDlg::KeyEditStarted(int usage, const QString& name)
{
    editKeys[usage] = name;
    return editKeys;
}

void CMainDlg::KeyDialogClosed()
{
    keyDialog = nullptr;
    editKeys.clear();
}
