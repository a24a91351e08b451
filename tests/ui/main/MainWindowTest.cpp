// The main window on the simulated keyboard, driven through its messages and control events:
// initialisation, arrival and removal, the lighting panel's stored values and report bytes, the
// firmware text and menu item, the factory restore and the language buttons.
#include "MainWindowFixture.h"
#include "FakeFilterDaemon.h"
#include "ScriptedModals.h"

#include "app/LanguageSwitcher.h"
#include "hid/HidPath.h"
#include "hid/KeyboardNotifications.h"
#include "settings/LedEffectConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMenu.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/SSkinObj.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/STabPage.h"
#include "ui/framework/STranslatorMgr.h"
#include "ui/main/LightingPanel.h"
#include "ui/main/MaintenanceActions.h"

#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char* kRecords =
    "<record code=\"70004\" play=\"2\" type=\"0\" repeat=\"3\" name=\"A\" group=\"Copy\">\n"
    "\t<item code=\"70005\" state=\"1\" delay=\"10\" name=\"B\"/>\n"
    "</record>\n"
    "<record code=\"7003a\" play=\"1\" type=\"2\" repeat=\"1\" name=\"F1\" group=\"\"/>\n";

// Effect 7: brightness 9, speed 2; effect 0: brightness 4; effect 1: brightness 6, option 1.
std::string LedEffects(int current)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<effect sel=\"" + std::to_string(current) + "\">\n";
    for (int i = 0; i < 20; ++i) {
        int brightness = i == 7 ? 9 : i == 0 ? 4 : i == 1 ? 6 : 13;
        int speed = i == 7 ? 2 : 0;
        int option = i == 1 ? 1 : 0;
        xml += "\t<item brightness=\"" + std::to_string(brightness) + "\" speed=\"" + std::to_string(speed)
            + "\" direction=\"0\" selection=\"" + std::to_string(option) + "\"/>\n";
    }
    return xml + "</effect>\n";
}

// The path of the configured keyboard's collection, and of another collection of the same identity.
std::string KeyboardPath()
{
    return hid::MakeHidDevicePath(0x1209, 0x0001, 1, 3, "hidraw9");
}

std::string SimulatedKeyboardPath(hid::SimulatedHidBackend& backend)
{
    std::vector<hid::HidCollectionRecord> records;
    backend.Enumerate(records);
    for (const hid::HidCollectionRecord& r : records)
        if (hid::IsConfiguredKeyboard(r.path, {0x1209, 0x0001, 1, 3}))
            return r.path;
    return {};
}

template <class T>
T* Find(CMainDlg& w, const char* name)
{
    return w.FindChildByName2<T>(QString::fromLatin1(name));
}

void Command(CMainDlg& w, const char* name)
{
    SWindow* control = w.FindChildByName(QString::fromLatin1(name));
    QVERIFY2(control, name);
    control->FireCommand();
}

void MoveSlider(CMainDlg& w, const char* name, int value)
{
    auto* slider = Find<SSliderBar>(w, name);
    QVERIFY2(slider, name);
    slider->SetValue(value);
    EventSliderPos event(value);
    slider->FireEvent(event);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initialisationReadsVersionMarksKeysAndLoadsLighting();
    void withoutKeyboardWarnsAndEnds();
    void closingStopsPlaybackThenReleasesTheVirtualDevice();
    void arrivalAndRemoval_data();
    void arrivalAndRemoval();
    void effectChoiceStoresAndSends();
    void effectControlsStoreTheirPage_data();
    void effectControlsStoreTheirPage();
    void sideLightStoresAndSends();
    void firmwareText_data();
    void firmwareText();
    void firmwareMenuItem();
    void restoreCancelledChangesNothing();
    void restoreResetsEverythingAndSurvivesTheReconnect();
    void languageButtonsSwitchWithoutStoring();
    void hideToTrayAndMenus();
    void withoutTrayMinimisesAndSaysWhyOnce();
    void hiddenStartWaitsQuietlyForTheKeyboard();
    void captureStatusLineFollowsTheServices();
    void mainSkinImagesLoad();
    void configNamingNoKeyboardSaysHowToMendIt_data();
    void configNamingNoKeyboardSaysHowToMendIt();
    void moreMenuSwitchesStartAtLogin();
    void keyboardDefaultIsAStateNotAChoice();
    void sweepShowsItsStoredStartPoint_data();
    void sweepShowsItsStoredStartPoint();
    void previewFollowsTheChoice();
    void activeLanguageButtonIsMarked();
};

void MainWindowTest::initialisationReadsVersionMarksKeysAndLoadsLighting()
{
    MainWindowFixture::Options options;
    options.recordXml = kRecords;
    options.ledEffectXml = LedEffects(7);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();

    QVERIFY(w.IsWindow());
    QVERIFY(w.Hid().IsOpen());
    QCOMPARE(w.FirmwareVersion(), 0x0102);
    QCOMPARE(w.FindChildByID(0x10014)->GetWindowText(), QStringLiteral("Firmware: v1.2"));
    // The version query and its reply, and no lighting command at initialisation.
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 f1 00 00 00 00 00 00", "get-feature 07 01 02 00 00 00 00 00"}));

    CoordButton key;
    QVERIFY(w.KeyboardImage()->GetButton(4, &key));
    QCOMPARE(key.checked, 1);
    // The record's group is not in the (empty) library: the key says it plays its last copy.
    QCOMPARE(key.label, QStringLiteral("A : Copy (macro deleted, plays its last copy)"));
    QVERIFY(w.KeyboardImage()->GetButton(0x3a, &key));
    QCOMPARE(key.checked, 1);
    QCOMPARE(key.label, QStringLiteral("F1")); // no group: the name alone
    QVERIFY(w.KeyboardImage()->GetButton(5, &key));
    QCOMPARE(key.checked, 0);

    const LightingControls& c = w.Controls();
    QCOMPARE(c.effectList->GetCurSel(), 7);
    QCOMPARE(c.effectTab->GetCurSel(), 1);
    QCOMPARE(c.speedSliders[1]->GetValue(), 2);
    QCOMPARE(c.brightnessSliders[1]->GetValue(), 9);
    QVERIFY(c.speedSliders[2] == nullptr);
    QCOMPARE(int(c.directionRadios.size()), 2);
    QCOMPARE(int(c.optionRadios.size()), 2);
    QCOMPARE(c.inList->GetCurSel(), 0);

    // The key action engine listens on the filter channel; the delayed re-send comes later.
    QCOMPARE(int(w.Filter().ListenerCount()), 1);
    QStringList later;
    QTRY_VERIFY_WITH_TIMEOUT((later += f.TakeReports(), !later.isEmpty()), 4000);
    QCOMPARE(later, QStringList({"set-feature 07 ff ff 07 09 02 00 00"}));
    QVERIFY(f.messageBoxes.empty());
}

void MainWindowTest::withoutKeyboardWarnsAndEnds()
{
    MainWindowFixture::Options options;
    options.keyboardPresent = false;
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();

    QCOMPARE(int(f.messageBoxes.size()), 1);
    QCOMPARE(f.messageBoxes[0].text, QStringLiteral("Please insert USB device!"));
    QCOMPARE(f.messageBoxes[0].caption, QStringLiteral("Warning"));
    QVERIFY(!w.IsWindow());
    QCOMPARE(w.FirmwareVersion(), -1);
    // The filter device was never touched.
    QCOMPARE(int(w.Filter().ListenerCount()), 0);
    QVERIFY(!w.Filter().IsMonitorRunning());
}

void MainWindowTest::closingStopsPlaybackThenReleasesTheVirtualDevice()
{
    MainWindowFixture f;
    f.Start();
    int releasesAtStop = -1;
    f.keyActions.onStop = [&] { releasesAtStop = f.injector.ReleaseAllCount(); };
    QCOMPARE(f.injector.ReleaseAllCount(), 0);
    f.window.reset();
    // A macro still playing could press a key again after the release: it is stopped first.
    QCOMPARE(releasesAtStop, 0);
    QCOMPARE(f.injector.ReleaseAllCount(), 1);
}

void MainWindowTest::arrivalAndRemoval_data()
{
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<int>("message"); // the device-change message's kind
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windowStays");
    QTest::addColumn<bool>("keyboardOpen");

    const QString keyboard = QString::fromStdString(KeyboardPath());
    const int removed = int(DBT_DEVICEREMOVECOMPLETE);
    QTest::newRow("keyboard removed") << false << removed << keyboard << false << false;
    QTest::newRow("keyboard removed while restoring") << true << removed << QString() << true << false;
    QTest::newRow("other device removed") << false << removed
                                          << QString::fromStdString(hid::MakeHidDevicePath(0x046d, 0xc52b, 2, 1, "hidraw4"))
                                          << true << true;
    QTest::newRow("other interface of the keyboard") << false << removed
                                                     << QString::fromStdString(hid::MakeHidDevicePath(0x1209, 0x0001, 0, -1, "hidraw2"))
                                                     << true << true;
    QTest::newRow("path that does not parse") << false << removed << QStringLiteral("/dev/hidraw3") << true << true;
    // A device-change message about no collection (the list of devices changed): not a removal.
    QTest::newRow("other kind of change") << false << 0x0007 << keyboard << true << true;
}

void MainWindowTest::arrivalAndRemoval()
{
    QFETCH(bool, restoring);
    QFETCH(int, message);
    QFETCH(QString, path);
    QFETCH(bool, windowStays);
    QFETCH(bool, keyboardOpen);

    MainWindowFixture f;
    CMainDlg& w = f.Start();
    QVERIFY(w.Hid().IsOpen());
    if (path.isEmpty())
        path = QString::fromStdString(SimulatedKeyboardPath(*f.backend));
    if (restoring) {
        f.options.messageBoxAnswer = IDOK;
        Command(w, "btn_restore_factory");
        QCOMPARE(w.Restoring(), 1);
    }
    const std::string removedPath = path.toStdString();
    w.SendMessage(WM_DEVICECHANGE, WPARAM(message), reinterpret_cast<LPARAM>(&removedPath));
    QCOMPARE(w.IsWindow(), windowStays);
    QCOMPARE(w.Hid().IsOpen(), keyboardOpen);

    if (restoring) {
        // The keyboard comes back: reopened, the version read again, the restore over.
        QVERIFY(f.backend->WaitForKeyboard(true, 5000));
        f.TakeReports();
        w.OnDeviceChange(hid::DeviceChangeKind::Arrived, path.toStdString());
        QVERIFY(w.Hid().IsOpen());
        QCOMPARE(w.Restoring(), 0);
        QCOMPARE(w.FirmwareVersion(), 0x0102);
        QVERIFY(f.TakeReports().contains("set-feature 07 f1 00 00 00 00 00 00"));
    }
}

void MainWindowTest::effectChoiceStoresAndSends()
{
    MainWindowFixture::Options options;
    options.ledEffectXml = LedEffects(0);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    f.TakeReports();

    SComboBox* list = w.Controls().effectList;
    list->SetCurSel(7, true);
    QCOMPARE(LedEffectConfig::Instance().Current(), 7);
    QVERIFY(f.ReadFile("ledeffect.xml").find("sel=\"7\"") != std::string::npos);
    QCOMPARE(w.Controls().effectTab->GetCurSel(), 1);
    QCOMPARE(w.Controls().brightnessSliders[1]->GetValue(), 9);
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 ff ff 07 09 02 00 00"}));

    // "Keyboard default" (20) is no choice while an effect is stored: the list does not offer it.
    QCOMPARE(list->GetCount(), 20);
    QVERIFY(!list->SetCurSel(20, true));
    QCOMPARE(LedEffectConfig::Instance().Current(), 7);
    QVERIFY(f.TakeReports().isEmpty());
}

void MainWindowTest::effectControlsStoreTheirPage_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("report");

    QTest::newRow("effect 7 brightness") << 7 << "bar_const_brightness_1" << 11 << 11 << 2 << 0 << "set-feature 07 ff ff 07 0b 02 00 00";
    QTest::newRow("effect 7 speed") << 7 << "bar_general_speed_1" << 1 << 9 << 1 << 0 << "set-feature 07 ff ff 07 09 01 00 00";
    QTest::newRow("effect 0 brightness") << 0 << "bar_const_brightness_2" << 3 << 3 << 0 << 0 << "set-feature 07 ff ff 00 03 00 00 00";
    // The radios show the stored option (1, left), so a slider keeps it; the right-hand radio is
    // option 3, sent as 02.
    QTest::newRow("effect 1 stored option") << 1 << "bar_const_brightness_3" << 12 << 12 << 0 << 1 << "set-feature 07 ff ff 01 0c 00 00 00";
    QTest::newRow("effect 1 right radio") << 1 << "radio_loader_right_3" << 0 << 6 << 0 << 3 << "set-feature 07 ff ff 01 06 00 02 00";
    QTest::newRow("effect 1 left radio") << 1 << "radio_loader_left_3" << 0 << 6 << 0 << 1 << "set-feature 07 ff ff 01 06 00 00 00";
    // A page-0 slider stores nothing new but still saves and sends the current effect.
    QTest::newRow("page 0 slider") << 7 << "bar_const_brightness_0" << 5 << 9 << 2 << 0 << "set-feature 07 ff ff 07 09 02 00 00";
    QTest::newRow("direction radio") << 7 << "radio_direction_right_0" << 0 << 9 << 2 << 0 << "set-feature 07 ff ff 07 09 02 00 00";
}

void MainWindowTest::effectControlsStoreTheirPage()
{
    QFETCH(int, effect);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, brightness);
    QFETCH(int, speed);
    QFETCH(int, option);
    QFETCH(QString, report);

    MainWindowFixture::Options options;
    options.ledEffectXml = LedEffects(effect);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    f.TakeReports();
    std::remove(f.FilePath("ledeffect.xml").c_str());

    const QByteArray name = control.toLatin1();
    if (control.startsWith(u"radio")) {
        SWindow* radio = w.FindChildByName(control);
        radio->SetCheck(true);
        radio->FireCommand();
    } else {
        MoveSlider(w, name.constData(), value);
    }
    const LedEffectEntry* entry = LedEffectConfig::Instance().Entry(effect);
    QCOMPARE(int(entry->brightness), brightness);
    QCOMPARE(int(entry->speed), speed);
    QCOMPARE(int(entry->selection), option);
    QVERIFY(!f.ReadFile("ledeffect.xml").empty()); // saved before the send
    QCOMPARE(f.TakeReports(), QStringList({report}));
}

void MainWindowTest::sideLightStoresAndSends()
{
    MainWindowFixture f;
    CMainDlg& w = f.Start();
    f.TakeReports();
    const LightingControls& c = w.Controls();

    c.sideList->SetCurSel(2, true);
    QCOMPARE(c.sideLabel->GetWindowText(), QStringLiteral("Speed"));
    c.sideList->SetCurSel(4, true);
    QCOMPARE(c.sideLabel->GetWindowText(), QStringLiteral("Brightness"));
    QCOMPARE(SideModelConfig::Instance().Current(), 4);
    // Stored brightness in the high nibble (defaults: 4 for mode 2, 7 for mode 4), the mode in the low one.
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 ff ff 20 00 00 42 00", "set-feature 07 ff ff 20 00 00 74 00"}));

    MoveSlider(w, "bar_side_brightness", 5);
    QCOMPARE(int(SideModelConfig::Instance().Entry(4)->level), 0x50);
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 ff ff 20 00 00 54 00"}));
    QVERIFY(f.ReadFile("sidemodel.xml").find("sel=\"4\"") != std::string::npos);
}

void MainWindowTest::firmwareText_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.2") << 258 << false << "Firmware: v1.2";
    QTest::newRow("early") << 0 << false << "Firmware: Early version";
    QTest::newRow("255 minor") << 0x03ff << false << "Firmware: v3.255";
    QTest::newRow("Chinese") << 258 << true << QString::fromUtf8("固件: v1.2");
    QTest::newRow("Chinese early") << 0 << true << QString::fromUtf8("固件：早期版本");
}

void MainWindowTest::firmwareText()
{
    QFETCH(int, version);
    QFETCH(bool, chinese);
    QFETCH(QString, text);
    MainWindowFixture::InitFramework();
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    language.SwitchLanguage(chinese);
    const QString shown = MaintenanceActions::FirmwareVersionText(
        version, [](const QString& s) { return MainWindowFixture::App()->Tr(s); });
    language.SwitchLanguage(false);
    QCOMPARE(shown, text);
}

void MainWindowTest::firmwareMenuItem()
{
    MainWindowFixture f;
    f.backend->Keyboard().SetFirmwareVersion(256);
    CMainDlg& w = f.Start();
    f.TakeReports();

    // The latest version: only the message.
    w.SendMessage(WM_COMMAND, CMainDlg::kCommandFirmware);
    QCOMPARE(int(f.messageBoxes.size()), 1);
    QCOMPARE(f.messageBoxes[0].text, QStringLiteral("The firmware is already the latest version and no upgrade is required."));
    QVERIFY(f.TakeReports().isEmpty());

    // Another version: reconnect and read it again.
    f.backend->Keyboard().SetFirmwareVersion(257);
    w.Keyboard().QueryFirmwareVersion();
    f.TakeReports();
    w.SendMessage(WM_COMMAND, CMainDlg::kCommandFirmware);
    QCOMPARE(int(f.messageBoxes.size()), 1);
    QVERIFY(w.Hid().IsOpen());
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 f1 00 00 00 00 00 00", "get-feature 07 01 01 00 00 00 00 00"}));
    QCOMPARE(w.FindChildByID(0x10014)->GetWindowText(), QStringLiteral("Firmware: v1.1"));

    // No keyboard: the message without the exclamation mark.
    w.Hid().Close();
    w.SendMessage(WM_COMMAND, CMainDlg::kCommandFirmware);
    QCOMPARE(f.messageBoxes.back().text, QStringLiteral("Please insert USB device"));
    QCOMPARE(f.messageBoxes.back().caption, QStringLiteral("Warning"));
}

void MainWindowTest::restoreCancelledChangesNothing()
{
    MainWindowFixture::Options options;
    options.recordXml = kRecords;
    options.ledEffectXml = LedEffects(7);
    options.messageBoxAnswer = IDCANCEL;
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    f.TakeReports();
    const std::string records = f.ReadFile("record.xml");
    const std::string effects = f.ReadFile("ledeffect.xml");

    Command(w, "btn_restore_factory");
    QCOMPARE(int(f.messageBoxes.size()), 1);
    QVERIFY(f.messageBoxes[0].text.contains(QStringLiteral("every key assignment and every macro is deleted")));
    QCOMPARE(w.Restoring(), 0);
    QCOMPARE(f.ReadFile("record.xml"), records);
    QCOMPARE(f.ReadFile("ledeffect.xml"), effects);
    QCOMPARE(f.keyActions.stops, 0);
    QVERIFY(f.TakeReports().isEmpty());
}

void MainWindowTest::restoreResetsEverythingAndSurvivesTheReconnect()
{
    MainWindowFixture::Options options;
    options.recordXml = kRecords;
    options.ledEffectXml = LedEffects(7);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    f.TakeReports();

    Command(w, "btn_restore_factory");
    QCOMPARE(w.Restoring(), 1);
    QCOMPARE(f.keyActions.stops, 1);
    QVERIFY(RecordConfig::Instance().Records().empty());
    QVERIFY(f.ReadFile("record.xml").find("<record") == std::string::npos);
    const std::string effects = f.ReadFile("ledeffect.xml");
    QVERIFY(effects.find("sel=\"20\"") != std::string::npos);
    for (int i = 0; i < 20; ++i) {
        const LedEffectEntry* e = LedEffectConfig::Instance().Entry(i);
        QCOMPARE(int(e->brightness), 13);
        QCOMPARE(int(e->speed) + e->direction + e->selection, 0);
    }
    QCOMPARE(SideModelConfig::Instance().Current(), 0);
    for (const CoordButton& key : w.KeyboardImage()->Buttons().Buttons())
        QCOMPARE(key.checked, 0);
    // The keyboard's own lighting is shown as a state: its item and its page, without sliders.
    QCOMPARE(w.Controls().effectList->GetCount(), 21);
    QCOMPARE(w.Controls().effectList->GetCurSel(), 20);
    QCOMPARE(w.Controls().effectTab->GetCurSel(), LightingPanel::kKeyboardDefaultPage);
    QCOMPARE(f.TakeReports(), QStringList({"output 07 f0 aa 00 00 00 00 00"}));

    // The keyboard resets: it goes away and comes back; the program stays and reads the version.
    QTRY_VERIFY_WITH_TIMEOUT(w.Restoring() == 0, 5000);
    QVERIFY(w.IsWindow());
    QVERIFY(w.Hid().IsOpen());
    QCOMPARE(w.FirmwareVersion(), 0x0102);
}

void MainWindowTest::languageButtonsSwitchWithoutStoring()
{
    MainWindowFixture f;
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    CMainDlg& w = f.Start();
    w.SetLanguageSwitcher(&language);
    SWindow* restore = w.FindChildByName(QStringLiteral("btn_restore_factory"));
    SWindow* version = w.FindChildByID(0x10014);

    Command(w, "zh_cn");
    QCOMPARE(MainWindowFixture::Translators()->GetLanguage(), QStringLiteral("cn"));
    QCOMPARE(restore->GetWindowText(), QString::fromUtf8("恢复出厂设置"));
    QCOMPARE(version->GetWindowText(), QString::fromUtf8("固件: v1.2"));
    QCOMPARE(w.Controls().effectList->GetWindowText(), w.Controls().effectList->GetWindowText());
    // Switching to the language in effect changes nothing.
    Command(w, "zh_cn");
    QCOMPARE(restore->GetWindowText(), QString::fromUtf8("恢复出厂设置"));

    Command(w, "jp"); // the English table, not a Japanese one
    QCOMPARE(MainWindowFixture::Translators()->GetLanguage(), QStringLiteral("en"));
    QCOMPARE(restore->GetWindowText(), QStringLiteral("Restore factory settings"));
    QCOMPARE(version->GetWindowText(), QStringLiteral("Firmware: v1.2"));
    // Nothing stored: config.xml is not written.
    QVERIFY(!QFile::exists(QString::fromStdString(f.FilePath("config.xml"))));
}

void MainWindowTest::hideToTrayAndMenus()
{
    MainWindowFixture::Options options;
    options.beforeInit = [](CMainDlg& w) { w.SetTrayAvailability([] { return true; }); };
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    w.ShowWindow(SW_SHOWNORMAL);
    QVERIFY(w.IsWindowVisible());
    Command(w, "btn_min");
    QVERIFY(!w.IsWindowVisible());
    QVERIFY(w.IsWindow());

    // The "more" menu offers the firmware item and exit; exit closes the window.
    std::vector<int> offered;
    {
        ScriptedMenus person([&offered](const std::vector<SMenuItemInfo>& items) {
            for (const SMenuItemInfo& item : items)
                if (item.id)
                    offered.push_back(item.id);
            return CMainDlg::kCommandExit;
        });
        Command(w, "btn_more");
    }
    QVERIFY(std::find(offered.begin(), offered.end(), CMainDlg::kCommandFirmware) != offered.end());
    QTRY_VERIFY(!w.IsWindow());
}

// No tray to bring a hidden window back: the minimise button leaves it in the task bar, and says
// why the first time only.
void MainWindowTest::withoutTrayMinimisesAndSaysWhyOnce()
{
    bool tray = false;
    MainWindowFixture::Options options;
    options.beforeInit = [&tray](CMainDlg& w) { w.SetTrayAvailability([&tray] { return tray; }); };
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    QCOMPARE(w.HiddenShowState(), int(SW_SHOWMINIMIZED));
    w.ShowWindow(SW_SHOWNORMAL);
    Command(w, "btn_min");
    QVERIFY(w.isMinimized());
    QCOMPARE(int(f.messageBoxes.size()), 1);
    QVERIFY(f.messageBoxes[0].text.contains(QStringLiteral("no tray")));
    w.ShowWindow(SW_RESTORE);
    Command(w, "btn_min");
    QVERIFY(w.isMinimized());
    QCOMPARE(int(f.messageBoxes.size()), 1);

    // A tray that appeared later is used from then on.
    tray = true;
    w.ShowWindow(SW_RESTORE);
    Command(w, "btn_min");
    QVERIFY(!w.IsWindowVisible());
    QCOMPARE(w.HiddenShowState(), int(SW_HIDE));
}

// Started hidden (at login) before the keyboard is plugged in: no box, no ending; the keyboard's
// arrival makes it a normal start. A plain start keeps the warning (withoutKeyboardWarnsAndEnds).
void MainWindowTest::hiddenStartWaitsQuietlyForTheKeyboard()
{
    MainWindowFixture::Options options;
    options.keyboardPresent = false;
    options.beforeInit = [](CMainDlg& w) { w.SetStartHidden(true); };
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    QVERIFY(f.messageBoxes.empty());
    QVERIFY(w.IsWindow());
    QVERIFY(w.IsWaitingForKeyboard());
    QCOMPARE(int(w.Filter().ListenerCount()), 0);

    // Another device comes and goes: still waiting, the filter device untouched.
    const std::string other = hid::MakeHidDevicePath(0x046d, 0xc52b, 2, 1, "hidraw4");
    w.OnDeviceChange(hid::DeviceChangeKind::Arrived, other);
    w.OnDeviceChange(hid::DeviceChangeKind::Removed, other);
    QVERIFY(w.IsWindow() && w.IsWaitingForKeyboard());
    QVERIFY(!w.Filter().IsIoOpen());

    f.backend->Plug();
    QVERIFY(f.backend->WaitForKeyboard(true, 5000));
    w.OnDeviceChange(hid::DeviceChangeKind::Arrived, SimulatedKeyboardPath(*f.backend));
    QVERIFY(!w.IsWaitingForKeyboard());
    QVERIFY(w.Hid().IsOpen());
    QCOMPARE(w.FirmwareVersion(), 0x0102);
    QCOMPARE(int(w.Filter().ListenerCount()), 1);
    QVERIFY(w.Filter().IsMonitorRunning());
    QVERIFY(f.messageBoxes.empty());
}

// The line above the keyboard picture says why assigned keys cannot act, in the window's
// language, and goes when the services come; the channel is then connected and given the
// capture list without a restart.
void MainWindowTest::captureStatusLineFollowsTheServices()
{
    QTemporaryDir run(QDir::tempPath() + QStringLiteral("/kbmw-XXXXXX"));
    const std::string deviceSocket = run.filePath(QStringLiteral("vhidev.sock")).toStdString();
    MainWindowFixture::Options options;
    options.beforeInit = [&](CMainDlg& w) {
        CaptureStatus::Paths paths = w.Capture().GetPaths();
        paths.deviceSocket = deviceSocket;
        paths.installedMarks = {};
        paths.alsoWatch = {};
        w.Capture().SetPaths(paths);
    };
    MainWindowFixture f(options);
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    CMainDlg& w = f.Start();
    w.SetLanguageSwitcher(&language);
    SWindow* line = Find<SWindow>(w, "txt_capture_status");
    SWindow* hint = Find<SWindow>(w, "txt_assign_hint");
    QVERIFY(line && hint);
    QCOMPARE(w.Capture().Current(), CaptureStatus::State::NotInstalled);
    QVERIFY(line->IsVisible() && !hint->IsVisible());
    QVERIFY(line->GetWindowText().contains(QStringLiteral("install")));

    Command(w, "zh_cn");
    QVERIFY(line->GetWindowText().startsWith(QStringLiteral("已分配的按键")));
    Command(w, "jp");

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, deviceSocket.data(), deviceSocket.size());
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0);
    FakeFilterDaemon daemon(w.Filter().SocketPath());
    QTRY_COMPARE(w.Capture().Current(), CaptureStatus::State::Works);
    QVERIFY(!line->IsVisible() && hint->IsVisible());
    QVERIFY(w.Filter().IsConnected());
    QVERIFY(daemon.WaitUntil([&] {
        const auto codes = daemon.Codes();
        return std::find(codes.begin(), codes.end(), filterwire::kCodeSetCaptureList) != codes.end();
    }));
    ::close(fd);
}

void MainWindowTest::mainSkinImagesLoad()
{
    MainWindowFixture::InitFramework();
    const char* names[] = {
        "table_main_bg_png", "table_main_icon_png", "state_func_bg_png", "state_funcc_bg_png", "ioc_func_macro_png",
        "ioc_func_rgb_png", "cbox_profile_normal_png", "cbox_profile_selected_png", "cbox_profile_ico_png",
        "img_keboard_normal_png", "img_keboard_checked_png", "img_keboard_pressed_png", "img_keboard_floating_png",
        "win_macro_bg_png", "bg_macr_keys_png", "state_del_png", "state_add_png", "state_capture_png",
        "state_import_png", "state_export_png", "state_up_png", "state_down_png", "state_record_png", "state_ok_png",
        "state_cancel_png", "bg_macro_group_png", "image_bg_macro_content_png", "bg_progress_bg_png",
        "bg_progress_pos_png", "state_progres_thum_png", "icon_color_effects_png", "state_color_effects_png",
        "state_color_select_png", "state_clear_png", "more_menu_png", "img_keboard_demo_png",
    };
    for (const char* name : names)
        QVERIFY2(!MainWindowFixture::App()->LoadImage(QStringLiteral("main:") + QLatin1String(name)).isNull(), name);
    QVERIFY(!MainWindowFixture::App()->LoadImage(QStringLiteral("kb_macro:bg_png")).isNull());
}

void MainWindowTest::configNamingNoKeyboardSaysHowToMendIt_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("text"); // %1: the config.xml path
    const QByteArray wrapped = "<?xml version=\"1.0\"?>\n<root><usb vid=\"1209\" pid=\"0001\"/></root>\n";
    const QByteArray bare = "<?xml version=\"1.0\"?>\n<local language=\"en\"/>\n";
    QTest::newRow("wrapped") << wrapped << false
                             << "%1 names no keyboard: its <usb> is inside <root>, and only top-level elements are "
                                "read. Remove that wrapper, then start the program again.";
    QTest::newRow("no usb") << bare << false
                            << "%1 names no keyboard: set <usb vid=\"...\" pid=\"...\"/> in it, then start the "
                               "program again.";
    QTest::newRow("wrapped, Chinese") << wrapped << true
                                      << QString::fromUtf8("%1 没有指定键盘：它的 <usb> 位于 <root> 之内，而程序只读取最外层的元素。"
                                                           "请去掉这一层，然后重新启动程序。");
    QTest::newRow("no usb, Chinese") << bare << true
                                     << QString::fromUtf8("%1 没有指定键盘：请在其中写入 <usb vid=\"...\" pid=\"...\"/>，"
                                                          "然后重新启动程序。");
}

// A config.xml that names no keyboard, wrapped in an extra element or not, is said as such (with
// the way to mend it) instead of asking for a keyboard that may well be plugged in.
void MainWindowTest::configNamingNoKeyboardSaysHowToMendIt()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, chinese);
    QFETCH(QString, text);
    MainWindowFixture::Options options;
    options.configXml = xml.toStdString();
    MainWindowFixture f(options);
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    language.SwitchLanguage(chinese);
    CMainDlg& w = f.Start();
    language.SwitchLanguage(false);

    QCOMPARE(int(f.messageBoxes.size()), 1);
    QCOMPARE(f.messageBoxes[0].text, text.arg(QString::fromStdString(f.FilePath("config.xml"))));
    QVERIFY(!w.IsWindow());
}

void MainWindowTest::moreMenuSwitchesStartAtLogin()
{
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString entry = config.filePath(QStringLiteral("autostart/kbcompanion.desktop"));

    MainWindowFixture f;
    CMainDlg& w = f.Start();
    // Each time the menu opens, the item shows whether the entry is there; choosing it switches.
    std::vector<bool> shownChecked;
    {
        ScriptedMenus person([&shownChecked](const std::vector<SMenuItemInfo>& items) {
            for (const SMenuItemInfo& item : items)
                if (item.id == CMainDlg::kCommandAutostart && item.checkable)
                    shownChecked.push_back(item.checked);
            return CMainDlg::kCommandAutostart;
        });
        Command(w, "btn_more");
        QTRY_VERIFY(QFile::exists(entry));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(" -hid\n"));
        Command(w, "btn_more");
        QTRY_VERIFY(!QFile::exists(entry));
    }
    QCOMPARE(shownChecked, (std::vector<bool>{false, true}));

    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

// After a restore the list shows "Keyboard default" with its own page (no sliders that would
// act on nothing); choosing an effect takes the item away, and it is never a choice by itself.
void MainWindowTest::keyboardDefaultIsAStateNotAChoice()
{
    MainWindowFixture::Options options;
    options.ledEffectXml = LedEffects(20);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    f.TakeReports();
    SComboBox* list = w.Controls().effectList;
    STabCtrl* tab = w.Controls().effectTab;
    QCOMPARE(list->GetCount(), 21);
    QCOMPARE(list->GetCurSel(), 20);
    QCOMPARE(tab->GetCurSel(), LightingPanel::kKeyboardDefaultPage);
    for (const char* slider : {"bar_general_speed_1", "bar_const_brightness_1", "bar_const_brightness_2", "bar_const_brightness_3"})
        QVERIFY2(!Find<SSliderBar>(w, slider)->IsVisible(true), slider);

    list->SetCurSel(3, true);
    QCOMPARE(LedEffectConfig::Instance().Current(), 3);
    QCOMPARE(list->GetCount(), 20);
    QCOMPARE(list->GetCurSel(), 3);
    QCOMPARE(tab->GetCurSel(), 1);
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 ff ff 03 0d 00 00 00"}));
}

void MainWindowTest::sweepShowsItsStoredStartPoint_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("report"); // a brightness move keeps the shown start point
    QTest::newRow("never chosen") << 0 << "radio_loader_left_3" << "set-feature 07 ff ff 01 05 00 00 00";
    QTest::newRow("left") << 1 << "radio_loader_left_3" << "set-feature 07 ff ff 01 05 00 00 00";
    QTest::newRow("centre") << 2 << "radio_loader_center_3" << "set-feature 07 ff ff 01 05 00 01 00";
    QTest::newRow("right") << 3 << "radio_loader_right_3" << "set-feature 07 ff ff 01 05 00 02 00";
}

void MainWindowTest::sweepShowsItsStoredStartPoint()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, report);
    std::string effects = LedEffects(1);
    const std::string storedOne = "selection=\"1\"";
    effects.replace(effects.find(storedOne), storedOne.size(), "selection=\"" + std::to_string(stored) + "\"");
    MainWindowFixture::Options options;
    options.ledEffectXml = effects;
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    w.ShowWindow(SW_SHOW);
    f.TakeReports();

    // All three start points lie inside their page, in both languages.
    SWindow* page = w.Controls().effectTab->GetItem(3);
    QVERIFY(page);
    for (const char* name : {"radio_loader_left_3", "radio_loader_center_3", "radio_loader_right_3"}) {
        SWindow* radio = w.FindChildByName(QString::fromLatin1(name));
        QVERIFY2(radio && radio->IsVisible(true), name);
        const QRect inPage(radio->mapTo(page, QPoint(0, 0)), radio->size());
        QVERIFY2(QRect(QPoint(0, 0), page->size()).contains(inPage), name);
        QCOMPARE(radio->IsChecked(), QString::fromLatin1(name) == shown);
    }
    MoveSlider(w, "bar_const_brightness_3", 5);
    QCOMPARE(f.TakeReports(), QStringList({report}));

    // A click on another start point is stored and sent at once.
    SWindow* right = w.FindChildByName(QStringLiteral("radio_loader_right_3"));
    QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier, QPoint(8, right->height() / 2));
    QVERIFY(right->IsChecked());
    QCOMPARE(int(LedEffectConfig::Instance().Entry(1)->selection), 3);
    QCOMPARE(f.TakeReports(), QStringList({"set-feature 07 ff ff 01 05 00 02 00"}));
}

// The picture illustrates the stored choice: another effect, speed or side mode is another
// picture (frames of one run compared with each other at a stopped clock).
void MainWindowTest::previewFollowsTheChoice()
{
    MainWindowFixture::Options options;
    options.ledEffectXml = LedEffects(3);
    MainWindowFixture f(options);
    CMainDlg& w = f.Start();
    CoordButtonImage* picture = w.KeyboardImage();
    picture->SetPreviewTime(1200);
    auto frame = [picture] { return picture->grab().toImage(); };

    const QImage spectrum = frame();
    QCOMPARE(frame(), spectrum);
    w.Controls().effectList->SetCurSel(4, true); // Wave
    const QImage wave = frame();
    QVERIFY(wave != spectrum);
    MoveSlider(w, "bar_general_speed_1", 2);
    const QImage fastWave = frame();
    QVERIFY(fastWave != wave);
    picture->SetPreviewTime(1500);
    QVERIFY(frame() != fastWave); // it moves
    picture->SetPreviewTime(1200);
    QCOMPARE(frame(), fastWave);

    w.Controls().sideList->SetCurSel(3, true); // Red
    const QImage red = frame();
    QVERIFY(red != fastWave);
    w.Controls().sideList->SetCurSel(8, true); // Blue
    QVERIFY(frame() != red);

    // With the clock running, a moving effect takes frames from the window's timeline while it
    // is shown, and none while it is hidden.
    picture->SetPreviewTime(-1);
    QVERIFY(picture->IsAnimating());
    w.ShowWindow(SW_SHOW);
    QVERIFY(w.GetTimeline().IsRunning());
    w.ShowWindow(SW_HIDE);
    QVERIFY(!w.GetTimeline().IsRunning());
    w.Controls().effectList->SetCurSel(0, true); // Static
    w.Controls().sideList->SetCurSel(5, true);
    QVERIFY(!picture->IsAnimating());
}

void MainWindowTest::activeLanguageButtonIsMarked()
{
    MainWindowFixture f;
    LanguageSwitcher language(*MainWindowFixture::App(), *MainWindowFixture::Translators());
    CMainDlg& w = f.Start();
    w.SetLanguageSwitcher(&language);
    SWindow* chinese = w.FindChildByName(QStringLiteral("zh_cn"));
    SWindow* english = w.FindChildByName(QStringLiteral("jp"));
    const auto looksActive = [](SWindow* button) { return button->GetSkin() && button->GetSkin()->GetName() == u"btn_primary"; };
    QVERIFY(looksActive(english) && !looksActive(chinese));
    Command(w, "zh_cn");
    QVERIFY(looksActive(chinese) && !looksActive(english));
    Command(w, "jp");
    QVERIFY(looksActive(english) && !looksActive(chinese));
}
