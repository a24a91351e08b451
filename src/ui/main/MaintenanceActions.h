#pragma once

#include "ui/main/SettingsRefs.h"

#include <QString>
#include <functional>

class CoordButtonImage;
class IKeyActions;
class LightingPanel;
class QWidget;
class SWindow;
namespace hid {
class HidDevice;
}
namespace protocol {
class KeyboardProtocol;
}
namespace HidUsbFilter {
class FilterChannel;
}

// The firmware version text, the firmware menu item and the factory restore of the main
// window. User interface thread only.
class MaintenanceActions {
public:
    using Translate = std::function<QString(const QString&)>;
    // Called once a factory restore is confirmed, before the keyboard is reset: the window
    // then keeps going while the keyboard disconnects.
    using RestoreStarted = std::function<void()>;

    MaintenanceActions(hid::HidDevice& hid, protocol::KeyboardProtocol& keyboard, LightingPanel& lighting,
                       HidUsbFilter::FilterChannel& filter, SettingsRefs settings, RestoreStarted restoreStarted);

    // Where the text goes, the picture whose marks a restore clears, the engine whose playback
    // it ends, and the owner of the restore question. Any may be null.
    void SetVersionControl(SWindow* control) { versionControl_ = control; }
    void SetKeyboardImage(CoordButtonImage* image) { keyboardImage_ = image; }
    void SetKeyActions(IKeyActions* actions) { keyActions_ = actions; }
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void SetTranslate(Translate translate) { translate_ = std::move(translate); }

    // "Firmware: v1.2" for 258, "Firmware: Early version" for 0, with the texts translated.
    static QString FirmwareVersionText(int version, const Translate& translate);
    // Writes the text into the version control; nothing while the version is -1.
    void ShowFirmwareVersion();
    // Menu command 1: reconnects and reads the version again unless it is 256 (the latest).
    void FirmwareMenuItem();
    // Asks, then resets every setting, the capture list and the keyboard. False when cancelled.
    bool FactoryRestore();

private:
    QString Tr(const QString& text) const;
    void Warn(const QString& text);

    hid::HidDevice& hid_;
    protocol::KeyboardProtocol& keyboard_;
    LightingPanel& lighting_;
    HidUsbFilter::FilterChannel& filter_;
    SettingsRefs settings_;
    RestoreStarted restoreStarted_;
    SWindow* versionControl_ = nullptr;
    CoordButtonImage* keyboardImage_ = nullptr;
    IKeyActions* keyActions_ = nullptr;
    QWidget* owner_ = nullptr;
    Translate translate_;
};
