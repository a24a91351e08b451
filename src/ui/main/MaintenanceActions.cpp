#include "ui/main/MaintenanceActions.h"

#include "driver/filter/FilterChannel.h"
#include "hid/HidDevice.h"
#include "protocol/KeyboardProtocol.h"
#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SMessageBox.h"
#include "keyactions/IKeyActions.h"
#include "ui/main/KeyAssignment.h"
#include "ui/main/LightingPanel.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {

constexpr int kLatestFirmware = 256;

} // namespace

MaintenanceActions::MaintenanceActions(hid::HidDevice& hid, protocol::KeyboardProtocol& keyboard,
                                       LightingPanel& lighting, HidUsbFilter::FilterChannel& filter,
                                       SettingsRefs settings, RestoreStarted restoreStarted)
    : hid_(hid)
    , keyboard_(keyboard)
    , lighting_(lighting)
    , filter_(filter)
    , settings_(settings)
    , restoreStarted_(std::move(restoreStarted))
{
}

QString MaintenanceActions::Tr(const QString& text) const
{
    return translate_ ? translate_(text) : text;
}

QString MaintenanceActions::FirmwareVersionText(int version, const Translate& translate)
{
    auto tr = [&translate](const char* text) {
        const QString source = QString::fromUtf8(text);
        return translate ? translate(source) : source;
    };
    QString text = tr("Firmware");
    if (version != 0)
        text += QStringLiteral(": v%1.%2").arg(version / 256).arg(version % 256);
    else
        text += tr(": ") + tr("Early version");
    return text;
}

void MaintenanceActions::ShowFirmwareVersion()
{
    const int version = keyboard_.FirmwareVersion();
    if (version == -1 || !versionControl_)
        return;
    versionControl_->SetWindowText(FirmwareVersionText(version, translate_));
}

void MaintenanceActions::Warn(const QString& text)
{
    SMessageBox(nullptr, Tr(text), Tr(QStringLiteral("Warning")), MB_OK | MB_ICONWARNING);
}

void MaintenanceActions::FirmwareMenuItem()
{
    if (!hid_.IsOpen()) {
        Warn(QStringLiteral("Please insert USB device"));
        return;
    }
    if (keyboard_.FirmwareVersion() == kLatestFirmware) {
        Warn(QStringLiteral("The firmware is already the latest version and no upgrade is required."));
        return;
    }
    const AppConfig& app = settings_.app;
    hid_.Close();
    const int32_t productId = app.pid;
    if (!hid_.OpenMatching(app.vid, productId != 0 ? 1 : 0, &productId, app.interface, app.subdevice, nullptr,
                           hid::HidDevice::kReadWriteShared)) {
        keyboard_.ForgetFirmwareVersion();
        ShowFirmwareVersion();
        return;
    }
    keyboard_.QueryFirmwareVersion();
    ShowFirmwareVersion();
}

bool MaintenanceActions::FactoryRestore()
{
    if (SMessageBox(owner_,
                    Tr(QStringLiteral("Restore the factory settings? The lighting and the side light go back to their "
                                      "defaults, and every key assignment and every macro is deleted. This cannot be undone.")),
                    Tr(QStringLiteral("Warning")), MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return false;
    // The keyboard disconnects while it resets; that must not end the program.
    if (restoreStarted_)
        restoreStarted_();
    if (keyActions_)
        keyActions_->StopPlayback();
    // Memory and files alike, so a restart shows the same state.
    settings_.macros.Reset();
    bool saved = settings_.macros.Save();
    saved = settings_.records.Clear() && saved;
    saved = settings_.effects.Reset() && saved;
    saved = settings_.sideModes.Reset() && saved;
    filter_.SendCaptureList(KeyAssignment::CaptureCodes(settings_.records));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lighting_.LoadSideControls(true);
    lighting_.LoadEffectControls(true);
    if (keyboardImage_)
        KeyAssignment::ShowRecords(*keyboardImage_, settings_.records, settings_.macros);
    keyboard_.SendFactoryReset();
    if (saved)
        SMessageBox(owner_,
                    Tr(QStringLiteral("The factory settings are restored: lighting, side light, key assignments and "
                                      "macros.")),
                    Tr(QStringLiteral("Restore factory settings")), MB_OK | MB_ICONINFORMATION);
    else
        SMessageBox(owner_,
                    Tr(QStringLiteral("The factory settings are restored for this session, but not every settings "
                                      "file could be written: check that the settings folder is writable, then restore again.")),
                    Tr(QStringLiteral("Restore factory settings")), MB_OK | MB_ICONWARNING);
    return true;
}
