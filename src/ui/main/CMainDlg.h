#pragma once

#include "driver/filter/FilterChannel.h"
#include "driver/thread/RunableThread.h"
#include "hid/HidDevice.h"
#include "protocol/KeyboardProtocol.h"
#include "ui/controls/ICoordButtonClickListener.h"
#include "ui/framework/SHostWnd.h"
#include "ui/main/CaptureStatus.h"
#include "ui/main/DeviceWatch.h"
#include "ui/main/IKeyDialogHost.h"
#include "ui/main/KeyAssignment.h"
#include "ui/main/LightingControls.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MaintenanceActions.h"
#include "ui/main/SettingsRefs.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CoordButtonImage;
class STrayPresence;
class IKeyActions;
class IKeyInjector;
class ILanguageSwitcher;

// The main window: the keyboard picture, the lighting panel and the menus. It owns the keyboard
// connection and the filter channel, routes window messages and control events to its parts
// (lighting panel, firmware and restore actions, device watch) and hands the filter's key events
// to the key action engine.
class CMainDlg : public SHostWnd, public ICoordButtonClickListener, private IKeyDialogHost {
public:
    // Menu commands of the tray and "more" menus.
    static constexpr int kCommandFirmware = 1;
    static constexpr int kCommandExit = 6;
    static constexpr int kCommandAutostart = 7;

    // SETTINGS and INJECTOR (the virtual device, whose keys go up when the window goes) are
    // handed in by the start-up code and must outlive the window; BACKEND is where the keyboard
    // is looked for, opened and its plugging followed.
    CMainDlg(SettingsRefs settings, std::shared_ptr<hid::HidBackend> backend, IKeyInjector& injector,
             std::string filterSocket = HidUsbFilter::FilterChannel::DefaultSocketPath());
    ~CMainDlg() override;

    // Wiring, before WM_INITDIALOG. Either may be null.
    void SetKeyActions(IKeyActions* actions);
    void SetLanguageSwitcher(ILanguageSwitcher* switcher) { languageSwitcher_ = switcher; }
    // A hidden start (-hid, at login): without the keyboard it waits quietly for it instead of
    // warning and ending; before WM_INITDIALOG.
    void SetStartHidden(bool hidden) { startHidden_ = hidden; }
    bool IsWaitingForKeyboard() const { return waitingForKeyboard_; }
    // Whether a tray icon can bring a hidden window back (tests replace the look).
    void SetTrayAvailability(std::function<bool()> available) { trayAvailable_ = std::move(available); }
    // What hiding means here: SW_HIDE where a tray icon brings the window back, else
    // SW_SHOWMINIMIZED (a window in the task bar).
    int HiddenShowState() const;
    // Follow plugging through this source instead of the backend's (tests); before WM_INITDIALOG.
    void SetDeviceChangeSource(std::unique_ptr<hid::DeviceChangeSource> source) { changeSource_ = std::move(source); }

    // Operations of the window's parts.
    void ShowFirmwareVersion() { maintenance_.ShowFirmwareVersion(); }
    void RefreshKeyMarks();
    // Handles one arrival or removal (the device watch's, or a device-change message's).
    void OnDeviceChange(hid::DeviceChangeKind kind, const std::string& path);

    // The key-event listener on the filter channel (monitor thread).
    int OnKeyEvent(uint8_t page, uint16_t usage, bool pressed);
    // Runs the delayed effect re-send of effect SECONDARG (runner's worker thread).
    int ResendEffect(int32_t firstArg, int32_t secondArg, uint8_t* data, int32_t dataLength);

    int OnCoordButtonClick(int id, const QString& name, int phase, unsigned flags, int x, int y) override;

    // State, for the start-up code and tests.
    hid::HidDevice& Hid() { return hid; }
    HidUsbFilter::FilterChannel& Filter() { return filter; }
    protocol::KeyboardProtocol& Keyboard() { return keyboard_; }
    LightingPanel& Lighting() { return lighting_; }
    const LightingControls& Controls() const { return controls_; }
    CoordButtonImage* KeyboardImage() const { return keyboardImage; }
    int Restoring() const { return restoring; }
    int FirmwareVersion() const { return keyboard_.FirmwareVersion(); }
    bool IsWatchingDevices() const { return deviceWatch_.IsWatching(); }
    DeviceWatch& Watch() { return deviceWatch_; }
    // Whether assigned keys can act (shown as txt_capture_status); paths may be set before
    // WM_INITDIALOG.
    CaptureStatus& Capture() { return captureStatus_; }

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnFireEvent(SEventArgs& args) override;

private:
    void OnInitDialog();
    void LookUpControls();
    bool OpenKeyboard();
    // What the window says when no keyboard opens: plug it in, or mend a config.xml that
    // names none (the same finding as kbctl doctor's).
    QString MissingKeyboardText() const;
    // Says which settings files could not be read and were kept aside (their macros or
    // assignments now start empty), once each.
    void ShowKeptSettingsFiles();
    void OnMenuCommand(int id);
    void ToggleAutostart();
    void ShowMoreMenu();
    void SwitchLanguage(bool chinese);
    void ShowActiveLanguage(bool chinese);
    bool OnListSelectionChanged(SEventArgs& args);
    bool IsConfigured(const std::string& path) const;
    // The click on a key of the picture (phase 1, keyboard open): the key assignment plugs in here.
    void OnKeyClicked(int usage, const QString& name);
    // Shows the capture state's line, and on a way back to working connects the channel again
    // and sends the capture list.
    void OnCaptureStateChanged();
    void ShowCaptureStatus();
    // With the keyboard open: the delayed effect re-send, the filter channel and the capture
    // state.
    void StartWithKeyboard();
    // btn_min: to the tray, or to the task bar where there is no tray (saying why, once).
    void HideOrMinimise();
    // The tray came or went: a window hidden to a tray that is gone comes back minimised.
    void OnTrayChanged();
    QString Tr(const QString& text) const;

    // The key dialog's run, as KeyAssignment reports it: editKeys and keyDialog.
    const EditKeys& KeyEditStarted(int usage, const QString& name) override;
    void KeyDialogOpened(SHostWnd* dialog) override { keyDialog = dialog; }
    void KeyDialogClosed() override;

    SettingsRefs settings_;
    IKeyInjector& injector_;
    // Fields in the window's own order: connection, the key being edited, controls, filter, ...
    hid::HidDevice hid;
    std::map<int, QString> editKeys;
    CoordButtonImage* keyboardImage = nullptr;
    LightingControls controls_;
    HidUsbFilter::FilterChannel filter;
    SHostWnd* keyDialog = nullptr;
    RunableThread<0> runner;
    int restoring = 0;

    protocol::KeyboardProtocol keyboard_; // lastCommandTime and firmwareVersion
    LightingPanel lighting_;
    MaintenanceActions maintenance_;
    DeviceWatch deviceWatch_;
    std::unique_ptr<hid::DeviceChangeSource> changeSource_;
    IKeyActions* keyActions_ = nullptr;
    ILanguageSwitcher* languageSwitcher_ = nullptr;
    QByteArray instanceProperty_;
    bool subscribed_ = false;
    KeyAssignment keyAssignment_;
    CaptureStatus captureStatus_;
    bool startHidden_ = false;
    bool waitingForKeyboard_ = false;
    bool toldNoTray_ = false;
    std::function<bool()> trayAvailable_;
    std::unique_ptr<STrayPresence> trayPresence_;
};
