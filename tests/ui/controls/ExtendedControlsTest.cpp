#include "ControlsFixture.h"
#include "ScriptedModals.h"

#include "ui/controls/ControlRegistration.h"
#include "ui/controls/CShellNotifyHwnd2.h"
#include "ui/controls/SCheckBoxEx.h"
#include "ui/controls/SEditEx.h"
#include "ui/controls/SRadioBoxEx.h"
#include "ui/controls/SShellNotifyIcon.h"
#include "ui/controls/STabCtrl2.h"
#include "ui/controls/STabPage2.h"
#include "ui/framework/SMenu.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

namespace {

// Skin frame s is filled with the grey 10 * s (see ControlsFixture::AddSkin).
QColor Grey(int state)
{
    return QColor(10 * state, 10 * state, 10 * state);
}

void Enter(QWidget* w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &enter);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

class RecordingHost : public SHostWnd {
public:
    bool takeTrayClicks = false;
    LRESULT trayResult = 0; // what the host answers when it takes a tray click
    QList<QPair<UINT, WPARAM>> messages;

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override
    {
        messages << qMakePair(msg, msg == CShellNotifyHwnd2::kCallbackMessage ? WPARAM(lp) : wp);
        if (msg == CShellNotifyHwnd2::kCallbackMessage && takeTrayClicks) {
            result = trayResult;
            return true;
        }
        return false;
    }
};

// Stands in for a class the framework or an earlier registration already owns.
class OtherAnim : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(OtherAnim, SWindow, "anmimg")
};

} // namespace

class ExtendedControlsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx_ = std::make_unique<ControlsFixture>();
        fx_->AddSkin("box4", 4, 40, 20);
        fx_->AddSkin("icon8", 8, 16, 16);
        fx_->AddSkin("tab3", 3, 60, 30);
        fx_->AddSkin("tabicons", 3, 12, 12);
        fx_->AddSkin("in4", 4, 12, 12);
        fx_->AddSkin("out5", 5, 12, 12);
        fx_->AddSkin("headbg", 1, 8, 8);
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        fx_->AddImage("ICON", "ico_a", red);
        fx_->AddImage("ICON", "ico_b", red);
        fx_->AddFile("SMENU", "menu_tray", "<menu><item id=\"7\">Show</item></menu>");
        fx_->AddFile("SMENUEX", "menu_more", "<menuRoot><menuItem id=\"9\" text=\"More\"/></menuRoot>");
        fx_->AddFile("SMENU", "odd", "<popup><item id=\"1\">x</item></popup>");
        fx_->AddFile("SMENUEX", "menu_item_root", "<menuItem id=\"3\" text=\"Alone\"/>");
        QVERIFY(fx_->InstallResources());
    }
    void cleanup()
    {
        fx_.reset();
    }

    void registrationKeepsExistingTags()
    {
        QVERIFY(fx_->App().RegisterWindowClass<OtherAnim>());
        QCOMPARE(RegisterControlClasses(fx_->App()), 7);
        QCOMPARE(RegisterControlClasses(fx_->App()), 0);
        std::unique_ptr<SWindow> anim(fx_->App().CreateWindowByName("anmimg"));
        QVERIFY(dynamic_cast<OtherAnim*>(anim.get()));

        const QList<QPair<QString, QString>> chains = {
            {"shellnotifyicon", "window"}, {"cbimg", "window"}, {"page2", "page"}, {"tabctrl2", "tabctrl"},
            {"editex", "edit"}, {"radioex", "radio"}, {"checkex", "check"}};
        for (const auto& [tag, base] : chains) {
            std::unique_ptr<SWindow> w(fx_->App().CreateWindowByName(tag));
            QVERIFY2(w, qPrintable(tag));
            QVERIFY(w->IsClass(tag.toLatin1().constData()));
            QVERIFY(w->IsClass(base.toLatin1().constData()));
            QVERIFY(w->IsClass("window"));
        }
    }

    void boxStateRule_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("states");
        QTest::addColumn<int>("state");
        QTest::newRow("plain") << false << false << false << 4 << 0;
        QTest::newRow("checked, four states") << false << false << true << 4 << 3;
        QTest::newRow("checked and hovered") << false << true << true << 4 << 1;
        QTest::newRow("pressed wins") << true << true << true << 4 << 2;
        QTest::newRow("checked, one state") << false << false << true << 1 << 0;
        QTest::newRow("checked, two states") << false << false << true << 2 << 1;
    }
    void boxStateRule()
    {
        QFETCH(bool, pushed);
        QFETCH(bool, hover);
        QFETCH(bool, checked);
        QFETCH(int, states);
        QFETCH(int, state);
        QCOMPARE(ToggleBoxLook::BoxState(pushed, hover, checked, states), state);
    }

    void checkexPaintsWholeSkinIconAndText()
    {
        RegisterControlClasses(fx_->App());
        auto host = fx_->Host("<checkex name=\"chk\" pos=\"0,0\" skin=\"box4\" iconSkin=\"icon8\" iconPos=\"4,2\" "
                              "textX=\"3\" text=\"Rec\"/>"
                              "<checkex name=\"bare\" pos=\"0,40,@50,@20\" iconSkin=\"icon8\"/>"
                              "<radioex name=\"rad\" pos=\"0,80,@50,@20\" iconSkin=\"icon8\" iconPos=\"7\"/>");
        QVERIFY(host);
        auto* chk = host->FindChildByName2<SCheckBoxEx>("chk");
        QVERIFY(chk);
        QCOMPARE(chk->size(), QSize(40, 20)); // the box skin's size
        QCOMPARE(chk->GetTextRect().topLeft(), QPoint(23, 2));
        QCOMPARE(chk->GetBoxSkinState(), 0);
        QCOMPARE(chk->GetIconState(), 0);

        chk->SetCheck(true);
        QCOMPARE(chk->GetBoxSkinState(), 3);
        QCOMPARE(chk->GetIconState(), 4);
        QImage shot = chk->grab().toImage();
        QCOMPARE(shot.pixelColor(38, 18), Grey(3)); // box skin over the whole control
        QCOMPARE(shot.pixelColor(5, 3), Grey(4));   // icon at iconPos in its checked state

        Enter(chk);
        QCOMPARE(chk->GetBoxSkinState(), 1);
        QCOMPARE(chk->GetIconState(), 5);
        Mouse(chk, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        QCOMPARE(chk->GetBoxSkinState(), 2);
        QCOMPARE(chk->GetIconState(), 6);
        Mouse(chk, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
        QVERIFY(!chk->IsChecked()); // the base still toggles on click
        chk->EnableWindow(false);
        QCOMPARE(chk->GetIconState(), 3);

        // Without a box skin a checkex shows no icon; a radioex still does.
        auto* bare = host->FindChildByName2<SCheckBoxEx>("bare");
        QCOMPARE(bare->GetIconState(), -1);
        auto* rad = host->FindChildByName2<SRadioBoxEx>("rad");
        QCOMPARE(rad->GetIconState(), 0);
        QCOMPARE(rad->Look().IconPos(), QPoint(7, 0)); // one number sets only x
        QCOMPARE(rad->GetTextRect().left(), 7 + 16);
    }

    void editexEnterAndClickToEnable()
    {
        RegisterControlClasses(fx_->App());
        auto host = fx_->Host("<editex name=\"delay\" pos=\"0,0,@80,@24\"/>"
                              "<window name=\"off\" pos=\"0,40,@100,@40\"><editex name=\"inner\" pos=\"0,0,@80,@24\"/></window>");
        QVERIFY(host);
        host->show();
        auto* edit = host->FindChildByName2<SEditEx>("delay");
        QVERIFY(edit);
        QCOMPARE(edit->GetEventName(EVT_KEY_ENTER), QString("on_key_enter"));
        int enters = 0;
        edit->SubscribeEvent(EVT_KEY_ENTER, [&](SEventArgs& e) {
            ++enters;
            return e.idFrom == edit->GetID() && e.nameFrom == "delay";
        });
        edit->GetEditor()->setFocus();
        QTest::keyClicks(edit->GetEditor(), "25");
        QTest::keyClick(edit->GetEditor(), Qt::Key_Return);
        QTest::keyClick(edit->GetEditor(), Qt::Key_Enter);
        QCOMPARE(enters, 2);
        QCOMPARE(edit->GetWindowText(), QString("25"));

        edit->EnableWindow(false);
        auto* inner = host->FindChildByName2<SEditEx>("inner");
        inner->GetEditor()->setFocus();
        QTest::mouseClick(edit->GetEditor(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!edit->IsDisabled(true));
        // The same click focused the edit and put the caret where it landed, before "25".
        QCOMPARE(host->focusWidget(), edit->GetEditor());
        QTest::keyClicks(edit->GetEditor(), "0");
        QCOMPARE(edit->GetWindowText(), QString("025"));

        // Disabled only through its parent: a click does not enable it.
        auto* off = host->FindChildByName("off");
        off->EnableWindow(false);
        QTest::mouseClick(inner->GetEditor(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(inner->IsDisabled(true));
        QVERIFY(!inner->IsDisabled(false));
    }

    void tabctrl2AnimatesIconsTickByTick()
    {
        RegisterControlClasses(fx_->App());
        auto host = fx_->Host(
            "<tabctrl2 name=\"tabs\" pos=\"0,0,@300,@120\" tabWidth=\"60\" tabHeight=\"30\" tabSkin=\"tab3\" "
            "iconSkin=\"tabicons\" iconPos=\"2,2\" tabHeadBgSkin=\"headbg\">"
            "<page2 title=\"A\" ani_in=\"in4\" ani_out=\"out5\"/>"
            "<page2 title=\"B\"/>"
            "<page title=\"C\"/>"
            "</tabctrl2>");
        QVERIFY(host);
        auto* tabs = host->FindChildByName2<STabCtrl2>("tabs");
        QVERIFY(tabs);
        QVERIFY(tabs->GetHeadBgSkin());
        QVERIFY(host->GetTimeline().IsRegistered(tabs));
        auto* a = dynamic_cast<STabPage2*>(tabs->GetItem(0));
        auto* b = dynamic_cast<STabPage2*>(tabs->GetItem(1));
        QVERIFY(a && b);
        QVERIFY(!dynamic_cast<STabPage2*>(tabs->GetItem(2)));

        const QPoint overA = tabs->GetItemRect(0).center();
        const QPoint iconA = tabs->GetItemRect(0).topLeft() + QPoint(4, 4);
        Mouse(tabs, QEvent::MouseMove, overA, Qt::NoButton);
        QCOMPARE(a->Animation().State(), PageAnimation::kIn);
        QCOMPARE(a->Animation().Countdown(), STabCtrl2::kFrameTime);
        QCOMPARE(tabs->grab().toImage().pixelColor(iconA), Grey(0));
        for (int i = 0; i < 5; ++i)
            host->GetTimeline().Tick();
        QCOMPARE(a->Animation().Frame(), 1);
        QCOMPARE(tabs->grab().toImage().pixelColor(iconA), Grey(1));
        for (int i = 0; i < 50; ++i)
            host->GetTimeline().Tick();
        QCOMPARE(a->Animation().Frame(), 3); // held on the last in-frame
        QCOMPARE(tabs->grab().toImage().pixelColor(iconA), Grey(3));

        // Leaving A for B: A plays out-frames 0..3 and returns to its static icon (state 0);
        // B has no in-animation and shows its static icon (state 1) at once.
        const QPoint overB = tabs->GetItemRect(1).center();
        Mouse(tabs, QEvent::MouseMove, overB, Qt::NoButton);
        QCOMPARE(a->Animation().State(), PageAnimation::kOut);
        QCOMPARE(b->Animation().State(), PageAnimation::kIn);
        QList<QColor> seen{tabs->grab().toImage().pixelColor(iconA)};
        for (int i = 0; i < 30; ++i) {
            host->GetTimeline().Tick();
            if ((i + 1) % 5 == 0)
                seen << tabs->grab().toImage().pixelColor(iconA);
        }
        QCOMPARE(seen.mid(0, 5), (QList<QColor>{Grey(0), Grey(1), Grey(2), Grey(3), Grey(0)}));
        QCOMPARE(a->Animation().State(), PageAnimation::kNone);
        QCOMPARE(b->Animation().State(), PageAnimation::kNone);
        const QPoint iconB = tabs->GetItemRect(1).topLeft() + QPoint(4, 4);
        QCOMPARE(tabs->grab().toImage().pixelColor(iconB), Grey(1));

        // The header background lies under the items.
        const QRect title = tabs->GetTitleRect();
        QCOMPARE(tabs->grab().toImage().pixelColor(title.right() - 2, title.top() + 2), Grey(0));

        tabs->DestroyWindow();
        QVERIFY(!host->GetTimeline().IsRegistered(tabs));
    }

    void trayAttributesAndFallbacks()
    {
        RegisterControlClasses(fx_->App());
        const QString longTip(200, QChar('x'));
        auto host = fx_->Host("<shellnotifyicon name=\"tray\" ico=\"ico_a;missing;ico_b\" deficoidx=\"5\" "
                              "menu=\"SMENU:menu_tray\" startframe=\"0x3\" duration=\"150\" tip=\"" + longTip + "\"/>"
                              "<shellnotifyicon name=\"bare\" ico=\"missing\" menu=\"SMENU:odd\"/>"
                              "<shellnotifyicon name=\"ex\" menu=\"SMENUEX:menu_more\"/>"
                              "<shellnotifyicon name=\"item\" ico=\"ico_a;ico_b\" deficoidx=\"-1\" "
                              "menu=\"SMENUEX:menu_item_root\"/>");
        QVERIFY(host);
        auto* tray = host->FindChildByName2<SShellNotifyIcon>("tray");
        QVERIFY(tray && tray->GetNotifyWindow());
        QCOMPARE(tray->GetIconCount(), 2);
        QCOMPARE(tray->GetDefaultIcon(), 0);
        QVERIFY(!tray->GetShownIcon().isNull());
        QCOMPARE(tray->GetStartFrame(), 3);
        QCOMPARE(tray->GetDuration(), 150);
        QCOMPARE(tray->GetMenuKind(), int(SShellNotifyIcon::kPlainMenu));
        QCOMPARE(tray->GetMenuName(), QString("SMENU:menu_tray"));
        QCOMPARE(tray->GetNotifyWindow()->Tray().GetTip(), longTip.left(127));

        // Later tips go to the tray at once; an empty one changes nothing.
        QVERIFY(tray->SetAttribute("tip", "kbcompanion"));
        QCOMPARE(tray->GetNotifyWindow()->Tray().GetTip(), QString("kbcompanion"));
        QVERIFY(tray->SetAttribute("tip", ""));
        QCOMPARE(tray->GetTip(), QString("kbcompanion"));

        // No loadable icon and no ICON_LOGO: no icon, but the control works.
        auto* bare = host->FindChildByName2<SShellNotifyIcon>("bare");
        QCOMPARE(bare->GetIconCount(), 0);
        QVERIFY(bare->GetShownIcon().isNull());
        QCOMPARE(bare->GetMenuKind(), int(SShellNotifyIcon::kNoMenu));
        QVERIFY(bare->GetMenuName().isEmpty());
        QVERIFY(!bare->SetAttribute("deficoidx", "zz"));

        auto* ex = host->FindChildByName2<SShellNotifyIcon>("ex");
        QCOMPARE(ex->GetMenuKind(), int(SShellNotifyIcon::kExtendedMenu));

        // A lone menuItem root is an extended menu too; a negative deficoidx shows the first icon.
        auto* item = host->FindChildByName2<SShellNotifyIcon>("item");
        QCOMPARE(item->GetMenuKind(), int(SShellNotifyIcon::kExtendedMenu));
        QCOMPARE(item->GetMenuName(), QString("SMENUEX:menu_item_root"));
        QCOMPARE(item->GetDefaultIcon(), 0);
        QVERIFY(!item->GetShownIcon().isNull());

        // A later menu of another root kind leaves no menu to open.
        QVERIFY(ex->SetAttribute("menu", "SMENU:odd"));
        QCOMPARE(ex->GetMenuKind(), int(SShellNotifyIcon::kNoMenu));

        tray->DestroyWindow();
        QVERIFY(!tray->GetNotifyWindow());
        QCOMPARE(tray->GetIconCount(), 0);
    }

    void trayFallsBackToLogo()
    {
        QImage logo(48, 48, QImage::Format_ARGB32);
        logo.fill(Qt::blue);
        fx_->AddImage("ICON", "ICON_LOGO", logo);
        QVERIFY(fx_->InstallResources());
        RegisterControlClasses(fx_->App());
        auto host = fx_->Host("<shellnotifyicon name=\"tray\"/>");
        auto* tray = host->FindChildByName2<SShellNotifyIcon>("tray");
        QVERIFY(!tray->GetShownIcon().isNull());
        QCOMPARE(tray->GetShownIcon().availableSizes().value(0), QSize(16, 16));
    }

    void trayClicksToggleHostAndOpenMenu()
    {
        RegisterControlClasses(fx_->App());
        pugi::xml_document doc;
        doc.load_string("<layout width=\"200\" height=\"100\"><root>"
                        "<shellnotifyicon name=\"tray\" ico=\"ico_a\" menu=\"SMENU:menu_tray\"/></root></layout>");
        RecordingHost host;
        QVERIFY(host.InitFromXml(doc.document_element()));
        auto* tray = host.FindChildByName2<SShellNotifyIcon>("tray");
        STrayIcon& icon = tray->GetNotifyWindow()->Tray();

        QVERIFY(!host.IsWindowVisible());
        icon.SimulateLeftClick();
        QVERIFY(host.IsWindowVisible());
        icon.SimulateLeftClick();
        QVERIFY(!host.IsWindowVisible());
        QCOMPARE(host.messages.value(0), qMakePair(CShellNotifyHwnd2::kCallbackMessage, WPARAM(0x0202)));

        // A host that takes the click keeps the control out of it, whatever its answer; the
        // same holds for the right click, which then opens no menu.
        QStringList shown;
        ScriptedMenus person([&](const std::vector<SMenuItemInfo>& items) {
            for (const SMenuItemInfo& item : items)
                shown << item.text;
            return 7;
        });
        host.takeTrayClicks = true;
        for (LRESULT answer : {LRESULT(0), LRESULT(1)}) {
            host.trayResult = answer;
            icon.SimulateLeftClick();
            QVERIFY2(!host.IsWindowVisible(), qPrintable(QString::number(answer)));
            icon.SimulateRightClick(QPoint(10, 10));
            QVERIFY2(shown.isEmpty(), qPrintable(QString::number(answer)));
        }
        host.takeTrayClicks = false;

        // Right click: the tray menu, owned by the host; the choice arrives as WM_COMMAND.
        host.messages.clear();
        icon.SimulateRightClick(QPoint(10, 10));
        QCOMPARE(shown, QStringList{"Show"});
        QCoreApplication::sendPostedEvents(&host);
        QVERIFY(host.messages.contains(qMakePair(UINT(WM_COMMAND), WPARAM(7))));
    }

private:
    std::unique_ptr<ControlsFixture> fx_;
};

QTEST_MAIN(ExtendedControlsTest)
#include "ExtendedControlsTest.moc"
