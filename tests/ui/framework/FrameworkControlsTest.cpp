// The standard controls, list views with adapters, message boxes, menus, skins and
// the tray facility.

#include "FrameworkFixture.h"
#include "ScriptedModals.h"

#include "ui/framework/SButton.h"
#include "ui/framework/SCheckBox.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SHeaderCtrl.h"
#include "ui/framework/SItemPanel.h"
#include "ui/framework/SListView.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SMenu.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/SHostDialog.h"
#include "ui/framework/SRadioBox.h"
#include "ui/framework/SSkinImgFrame.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/STabPage.h"
#include "ui/framework/STrayIcon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>
#include <climits>

namespace {

// Collects the events a control fires.
struct EventLog {
    std::vector<std::pair<int, int>> entries;   // (event id, detail)
    SEventHandler Handler()
    {
        return [this](SEventArgs& e) {
            int detail = 0;
            if (auto* n = e.As<EventRENotify>())
                detail = n->iNotify;
            else if (auto* s = e.As<EventSliderPos>())
                detail = s->nPos;
            else if (auto* c = e.As<EventCBSelChange>())
                detail = c->nCurSel;
            else if (auto* t = e.As<EventTabSelChanged>())
                detail = t->uOldSel * 100 + t->uNewSel;
            else if (auto* h = e.As<EventTabItemHover>())
                detail = h->iHover;
            else if (auto* l = e.As<EventTabItemLeave>())
                detail = l->iLeave;
            else if (auto* v = e.As<EventLVSelChanged>())
                detail = v->iNewSel;
            entries.emplace_back(e.id, detail);
            return false;
        };
    }
};

class NamesAdapter : public SMcAdapterBase {
public:
    QStringList names;
    int views = 0;
    int getCount() override { return int(names.size()); }
    void getView(int position, SWindow* item, pugi::xml_node) override
    {
        ++views;
        item->SetUserData(position);
        if (SWindow* n = item->FindChildByName("col1"))
            n->SetWindowText(names.value(position));
        if (SWindow* n = item->FindChildByName("col2"))
            n->SetWindowText(QString::number(position));
    }
    bool OnSort(int column, int* flags, int count) override
    {
        if (column == 1)
            return false;
        int next = flags[column] == ST_UP ? ST_DOWN : ST_UP;
        for (int i = 0; i < count; ++i)
            flags[i] = ST_NULL;
        flags[column] = next;
        return true;
    }
};

// An edit subclass the way the extended controls use the hooks.
class SEnterEdit : public SEdit {
    Q_OBJECT
    S_CLASS_NAME(SEnterEdit, SEdit, "enteredit")
public:
    int enters = 0;
    int presses = 0;

protected:
    bool OnEditKeyPress(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return) {
            ++enters;
            return true;
        }
        return false;
    }
    bool OnEditMousePress(QMouseEvent*) override
    {
        ++presses;
        if (IsDisabled())
            EnableWindow(true, false);
        return true;
    }
};

const char* kControls = R"(
<layout width="500" height="400">
  <root>
    <radio name="r1" group="a" pos="0,0,@60,@20" checked="1"/>
    <radio name="r2" group="a" pos="60,0,@60,@20"/>
    <radio name="r3" group="a" pos="120,0,@60,@20"/>
    <radio name="other" group="b" pos="180,0,@60,@20" checked="1"/>
    <check name="chk" pos="0,30,@80,@20">Check</check>
    <combobox name="combo" pos="0,60,@150,@30" curSel="1">
      <items><item data="10">Static</item><item data="20">Wave</item><item text="Ripple" data="0x30"/></items>
    </combobox>
    <combobox name="empty" pos="0,100,@150,@30"/>
    <sliderbar name="bar" pos="0,140,@218,@18" min="0" max="10" value="3"/>
    <edit name="edit" pos="0,170,@150,@30" text="12"/>
    <enteredit name="edit2" pos="160,170,@150,@30"/>
    <tabctrl name="tabs" pos="0,210,-0,-0" tabWidth="100" tabHeight="30" curSel="1">
      <page name="p0" title="Controls"/><page name="p1" title="Lists"/><page name="p2" title="About"/>
    </tabctrl>
  </root>
</layout>)";

const char* kLists = R"(
<layout width="500" height="400">
  <root>
    <listview name="list" pos="0,0,@200,@100" itemHeight="20">
      <template><text name="col1" pos="0,0,-0,-0"/><edit name="group_name" pos="100,0,-0,-0"/></template>
    </listview>
    <mclistview name="mc" pos="0,110,@400,@200" itemHeight="20">
      <header height="24"><items><item name="col1" width="150">Name</item><item width="100">Index</item><item width="80">C</item></items></header>
      <template><text name="col1"/><text name="col2" pos="5,0,-5,-0"/></template>
    </mclistview>
  </root>
</layout>)";

QColor PixelOf(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

class FrameworkControlsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FrameworkFixture> fx;

private slots:
    void initTestCase()
    {
        fx = std::make_unique<FrameworkFixture>();
        QVERIFY(fx->ok);
        QVERIFY(fx->app->RegisterWindowClass<SEnterEdit>());
    }

    void radiosAreExclusiveWithinTheirGroup()
    {
        auto host = MakeHost(kControls);
        host->show();
        auto* r1 = host->FindChildByName2<SRadioBox>("r1");
        auto* r3 = host->FindChildByName2<SRadioBox>("r3");
        auto* other = host->FindChildByName2<SRadioBox>("other");
        bool checkedWhenFired = false;
        r3->SubscribeEvent(EVT_CMD, [&](SEventArgs&) {
            checkedWhenFired = r3->IsChecked() && !r1->IsChecked();
            return true;
        });
        QTest::mouseClick(r3, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(checkedWhenFired);
        QVERIFY(r3->IsChecked());
        QVERIFY(!r1->IsChecked());
        QVERIFY(other->IsChecked());                  // another group is left alone
        r1->SetCheck(true);
        QVERIFY(!r3->IsChecked());
        // A click on the checked radio keeps it checked.
        QTest::mouseClick(r1, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(r1->IsChecked());
        QCOMPARE(r1->GetCheckStateIndex() & 4, 4);

        auto* chk = host->FindChildByName2<SCheckBox>("chk");
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(chk->IsChecked());
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!chk->IsChecked());
        chk->EnableWindow(false);
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!chk->IsChecked());
        QCOMPARE(chk->GetCheckStateIndex(), 3);
    }

    void comboBoxesKeepItemDataAndReportSelections()
    {
        auto host = MakeHost(kControls);
        auto* combo = host->FindChildByName2<SComboBox>("combo");
        QCOMPARE(combo->GetCount(), 3);
        QCOMPARE(combo->GetCurSel(), 1);
        QCOMPARE(combo->GetLBText(2), QString("Ripple"));
        QCOMPARE(combo->GetItemData(0), qintptr(10));
        QCOMPARE(combo->GetItemData(2), qintptr(0x30));
        QCOMPARE(combo->GetItemData(7), qintptr(0));
        QCOMPARE(host->FindChildByName2<SComboBox>("empty")->GetCurSel(), -1);
        EventLog log;
        combo->SubscribeEvent(EVT_CB_SELCHANGE, log.Handler());
        QVERIFY(combo->SetCurSel(2));                       // quiet by default
        QVERIFY(log.entries.empty());
        QVERIFY(combo->SetCurSel(2, true));                 // asked: fires even unchanged
        QVERIFY(!combo->SetCurSel(3));
        QVERIFY(!combo->SetCurSel(-2));
        combo->GetComboBox()->setCurrentIndex(0);           // as the user picks an item
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{{EVT_CB_SELCHANGE, 2}, {EVT_CB_SELCHANGE, 0}}));
        QCOMPARE(combo->InsertItem(-1, "Extra", 99), 3);
        QCOMPARE(combo->GetItemData(3), qintptr(99));
        QCOMPARE(combo->GetCurSel(), 0);
        QVERIFY(combo->DeleteString(0));
        QCOMPARE(combo->GetItemData(0), qintptr(20));
        combo->ResetContent();
        QCOMPARE(combo->GetCount(), 0);
        QCOMPARE(log.entries.size(), size_t(2));            // editing the items fires nothing
    }

    void slidersReportPositionsOnClickAndDrag()
    {
        auto host = MakeHost(kControls);
        host->show();
        auto* bar = host->FindChildByName2<SSliderBar>("bar");
        QCOMPARE(bar->GetValue(), 3);
        EventLog log;
        bar->SubscribeEvent(EVT_SLIDER_POS, log.Handler());
        bar->SetValue(20);
        QCOMPARE(bar->GetValue(), 10);                      // clamped, and silent
        bar->SetValue(-5);
        QCOMPARE(bar->GetValue(), 0);
        QVERIFY(log.entries.empty());
        const int y = bar->height() / 2;
        const int track0 = bar->ValueFromPoint(QPoint(0, y));
        QCOMPARE(track0, 0);
        QCOMPARE(bar->ValueFromPoint(QPoint(bar->width(), y)), 10);
        // A press on the bar moves the value there and reports it, even unchanged.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y));
        QCOMPARE(bar->GetValue(), 5);
        QTest::mouseMove(bar, QPoint(bar->width() / 2 + 2, y));   // same value: no event
        QTest::mouseMove(bar, QPoint(bar->width() - 1, y));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, y));
        QCOMPARE(bar->GetValue(), 10);
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{{EVT_SLIDER_POS, 5}, {EVT_SLIDER_POS, 10}}));
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, y));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, y));
        QCOMPARE(log.entries.size(), size_t(3));
        bar->SetRange(2, 4);
        QCOMPARE(bar->GetValue(), 4);
    }

    // A layout may give any int as a bound: the thumb, a click and the arrow keys still work
    // across the whole range and stop at its ends.
    void slidersSpanTheWholeIntRange()
    {
        auto host = MakeHost(kControls);
        host->show();
        auto* bar = host->FindChildByName2<SSliderBar>("bar");
        bar->SetRange(INT_MIN, INT_MAX);
        const int y = bar->height() / 2;
        QCOMPARE(bar->ValueFromPoint(QPoint(0, y)), INT_MIN);
        QCOMPARE(bar->ValueFromPoint(QPoint(bar->width(), y)), INT_MAX);
        bar->SetValue(0);
        QVERIFY(qAbs(bar->GetThumbRect().center().x() - bar->width() / 2) <= 1);
        EventLog log;
        bar->SubscribeEvent(EVT_SLIDER_POS, log.Handler());
        bar->setFocus();
        bar->SetValue(INT_MAX);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->GetValue(), INT_MAX);
        bar->SetValue(INT_MIN);
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(bar->GetValue(), INT_MIN);
        QVERIFY(log.entries.empty());
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->GetValue(), INT_MIN + 1);
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{{EVT_SLIDER_POS, INT_MIN + 1}}));
    }

    void editsNotifyChangesWithTheirCode()
    {
        auto host = MakeHost(kControls);
        host->show();
        auto* edit = host->FindChildByName2<SEdit>("edit");
        QCOMPARE(edit->GetWindowText(), QString("12"));
        EventLog log;
        edit->SubscribeEvent(EVT_RE_NOTIFY, log.Handler());
        edit->GetEditor()->setFocus();
        edit->GetEditor()->end(false);
        QTest::keyClicks(edit->GetEditor(), "34");
        QCOMPARE(edit->GetWindowText(), QString("1234"));
        edit->SetWindowText("1234");                        // unchanged: nothing
        edit->SetWindowText("0");
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{{EVT_RE_NOTIFY, EN_CHANGE}, {EVT_RE_NOTIFY, EN_CHANGE}, {EVT_RE_NOTIFY, EN_CHANGE}}));
        edit->EnableWindow(false);
        QVERIFY(edit->IsDisabled());
        QVERIFY(!edit->GetEditor()->isEnabled());

        // Subclass hooks see keys and presses first, even while disabled.
        auto* enter = host->FindChildByName2<SEnterEdit>("edit2");
        enter->GetEditor()->setFocus();
        QTest::keyClicks(enter->GetEditor(), "ab");
        QTest::keyClick(enter->GetEditor(), Qt::Key_Return);
        QCOMPARE(enter->enters, 1);
        QCOMPARE(enter->GetWindowText(), QString("ab"));
        enter->EnableWindow(false);
        QTest::mouseClick(enter->GetEditor(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(enter->presses >= 1);
        QVERIFY(!enter->IsDisabled());
    }

    void tabsChangePagesAndReportHover()
    {
        auto host = MakeHost(kControls);
        host->show();
        auto* tabs = host->FindChildByName2<STabCtrl>("tabs");
        QCOMPARE(tabs->GetItemCount(), 3);
        QCOMPARE(tabs->GetCurSel(), 1);
        QVERIFY(tabs->GetItem(1)->isVisible());
        QVERIFY(!tabs->GetItem(0)->isVisible());
        QCOMPARE(tabs->GetItem(2)->GetTitle(), QString("About"));
        QCOMPARE(tabs->GetPageIndex("p2"), 2);
        QCOMPARE(tabs->GetItemRect(1), QRect(100, 0, 100, 30));
        QVERIFY(tabs->GetItem(0)->geometry().top() >= 30);   // pages sit below the header
        EventLog log;
        for (int id : {int(EVT_TAB_SELCHANGED), int(EVT_TAB_ITEMHOVER), int(EVT_TAB_ITEMLEAVE)})
            tabs->SubscribeEvent(id, log.Handler());
        QVERIFY(tabs->SetCurSel(2));
        QVERIFY(tabs->SetCurSel(2));                   // unchanged: no event
        QVERIFY(!tabs->SetCurSel(3));
        QVERIFY(tabs->GetItem(2)->isVisible());
        QTest::mouseMove(tabs, QPoint(20, 10));
        QTest::mouseMove(tabs, QPoint(150, 10));
        QTest::mouseMove(tabs, QPoint(150, 100));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{
                                  {EVT_TAB_SELCHANGED, 102},
                                  {EVT_TAB_ITEMHOVER, 0},
                                  {EVT_TAB_ITEMLEAVE, 0},
                                  {EVT_TAB_ITEMHOVER, 1},
                                  {EVT_TAB_ITEMLEAVE, 1},
                                  {EVT_TAB_SELCHANGED, 200}}));
        QCOMPARE(tabs->GetCurSel(), 0);
    }

    void listViewsBuildRowsFromTheTemplate()
    {
        auto host = MakeHost(kLists);
        host->show();
        auto* list = host->FindChildByName2<SListView>("list");
        NamesAdapter adapter;
        adapter.names = {"alpha", "beta", "gamma"};
        list->SetAdapter(&adapter);
        QCOMPARE(list->GetCount(), 3);
        SItemPanel* row = list->GetItemPanel(1);
        QVERIFY(row);
        QCOMPARE(row->FindChildByName("col1")->GetWindowText(), QString("beta"));
        QVERIFY(row->FindChildByName2<SEdit>("group_name"));
        QCOMPARE(row->GetUserData(), qintptr(1));
        QCOMPARE(row->geometry(), QRect(0, 20, list->width(), 20));
        // Rows are not found from outside.
        QVERIFY(!host->FindChildByName("col1"));

        // Refresh asks for every visible row again; rows beyond the data disappear.
        adapter.names = {"one", "two"};
        adapter.views = 0;
        adapter.notifyDataSetChanged();
        QCOMPARE(adapter.views, 2);
        QCOMPARE(list->GetItemPanel(0)->FindChildByName("col1")->GetWindowText(), QString("one"));
        QVERIFY(!list->GetItemPanel(2));

        // A press on a row selects it and fires the row's command.
        EventLog log;
        list->SubscribeEvent(EVT_LV_SELCHANGED, log.Handler());
        int rowCommands = 0;
        list->GetItemPanel(1)->SubscribeEvent(EVT_CMD, [&](SEventArgs& e) {
            rowCommands += e.sender->GetUserData() == 1;
            return true;
        });
        QTest::mouseClick(list->GetItemPanel(1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(list->GetSel(), 1);
        QVERIFY(list->GetItemPanel(1)->IsSelected());
        QCOMPARE(rowCommands, 1);
        // ... also a press on a control inside the row.
        QTest::mouseClick(list->GetItemPanel(0)->FindChildByName2<SEdit>("group_name")->GetEditor(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(list->GetSel(), 0);
        QCOMPARE(log.entries, (std::vector<std::pair<int, int>>{{EVT_LV_SELCHANGED, 1}, {EVT_LV_SELCHANGED, 0}}));
        list->SetSel(5);
        QCOMPARE(list->GetSel(), -1);

        // Many rows: only the visible ones exist, scrolling shows others.
        adapter.names.clear();
        for (int i = 0; i < 50; ++i)
            adapter.names << QString("row %1").arg(i);
        adapter.notifyDataSetChanged();
        QVERIFY(list->GetItemPanel(0));
        QVERIFY(!list->GetItemPanel(20));
        list->EnsureVisible(20);
        QVERIFY(list->GetItemPanel(20));
        QCOMPARE(list->GetItemPanel(20)->FindChildByName("col1")->GetWindowText(), QString("row 20"));
        QVERIFY(list->GetScrollPos() > 0);

        // An adapter that goes away detaches itself.
        {
            NamesAdapter temporary;
            temporary.names = {"x"};
            list->SetAdapter(&temporary);
            QCOMPARE(list->GetCount(), 1);
        }
        QVERIFY(!list->GetAdapter());
        QCOMPARE(list->GetCount(), 0);

        // Rows are ended with their list: their controls get OnDestroy.
        static int rowControlsDestroyed = 0;
        class RowProbe : public SWindow {
            S_CLASS_NAME(RowProbe, SWindow, "rowprobe")
        protected:
            void OnDestroy() override { ++rowControlsDestroyed; }
        };
        fx->app->RegisterWindowClass<RowProbe>();
        auto probeHost = MakeHost(R"(<layout><root><listview name="l" itemHeight="10"><template><rowprobe/></template></listview></root></layout>)");
        probeHost->show();
        NamesAdapter three;
        three.names = {"a", "b", "c"};
        probeHost->FindChildByName2<SListView>("l")->SetAdapter(&three);
        probeHost->DestroyWindow();
        QCOMPARE(rowControlsDestroyed, 3);
    }

    void multiColumnListsPlaceColumnsAndSortMarks()
    {
        auto host = MakeHost(kLists);
        host->show();
        auto* mc = host->FindChildByName2<SMCListView>("mc");
        QVERIFY(mc->IsClass("listview"));
        NamesAdapter adapter;
        adapter.names = {"a", "b"};
        mc->SetAdapter(&adapter);
        SHeaderCtrl* header = mc->GetHeaderCtrl();
        QCOMPARE(header->GetItemCount(), 3);
        QCOMPARE(header->GetItem(1)->name, QString("col2"));
        SItemPanel* row = mc->GetItemPanel(0);
        QCOMPARE(row->FindChildByName("col1")->geometry(), QRect(0, 0, 150, 20));
        QCOMPARE(row->FindChildByName("col2")->geometry(), QRect(155, 0, 90, 20));   // its pos inside the column
        QCOMPARE(row->geometry().top(), 0);
        QCOMPARE(mc->GetItemPanel(0)->mapTo(mc, QPoint(0, 0)).y(), 24);                 // below the header
        QCOMPARE(adapter.GetColumnName(3), QString("col4"));

        mc->OnHeaderClick(0);
        QCOMPARE(header->GetItemSort(0), int(ST_UP));
        mc->OnHeaderClick(0);
        QCOMPARE(header->GetItemSort(0), int(ST_DOWN));
        mc->OnHeaderClick(2);
        QCOMPARE(header->GetItemSort(0), int(ST_NULL));
        QCOMPARE(header->GetItemSort(2), int(ST_UP));
        mc->OnHeaderClick(1);                           // refused by the adapter: unchanged
        QCOMPARE(header->GetItemSort(2), int(ST_UP));
        QCOMPARE(row->FindChildByName("col1")->GetWindowText(), QString("a"));   // rows keep their order
        // A real click on the header goes the same way.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(header->GetItemSort(0), int(ST_UP));
    }

    void messageBoxesReturnTheClosingButton()
    {
        // The application's answerer answers without a window: no dialog runs.
        QString seen;
        {
            int dialogsShown = 0;
            ScriptedDialogs person([&](SHostDialog* dlg) {
                ++dialogsShown;
                dlg->EndDialog(IDOK);
            });
            ScriptedMessageBoxes answers([&](const QString& text, const QString& caption, UINT type) {
                seen = caption + "|" + text + "|" + QString::number(type);
                return IDCANCEL;
            });
            QCOMPARE(SMessageBox(nullptr, "Please insert USB device!", "Warning", MB_OK), IDCANCEL);
            QCOMPARE(seen, QString("Warning|Please insert USB device!|0"));
            QCOMPARE(dialogsShown, 0);
        }

        struct Case {
            UINT type;
            const char* click;     // button to click, or null to close the window
            int expected;
            bool escape = false;   // instead of closing: Escape on the focused button
        };
        const Case cases[] = {
            {MB_OK, "button1st", IDOK},
            {MB_OK, nullptr, IDOK},
            {MB_OKCANCEL, "button1st", IDOK},
            {MB_OKCANCEL, "button2nd", IDCANCEL},
            {MB_OKCANCEL, nullptr, IDCANCEL},
            {MB_YESNO | MB_ICONQUESTION, "button1st", IDYES},
            {MB_YESNO, "button2nd", IDNO},
            {MB_OK, nullptr, IDOK, true},
            {MB_OKCANCEL, nullptr, IDCANCEL, true},
            {MB_YESNO, nullptr, IDNO, true},
        };
        auto host = MakeHost(kControls);
        host->show();
        ScriptedDialogs person;
        for (const Case& c : cases) {
            QStringList visible;
            QString body;
            person.Set([&](SHostDialog* dlg) {
                for (const char* name : {"button1st", "button2nd", "button3rd"})
                    if (SWindow* b = dlg->FindChildByName(name); b && b->IsVisible())
                        visible << b->GetWindowText();
                body = dlg->FindChildByName("msgtext")->GetWindowText();
                if (c.click)
                    QTest::mouseClick(dlg->FindChildByName(c.click), Qt::LeftButton, {}, QPoint(5, 5));
                else if (c.escape) {
                    QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Escape);
                    // A box that let the key go would wait for ever: end it with a code no
                    // button gives (the timer dies with a box that has ended).
                    QTimer::singleShot(0, dlg, [dlg] { dlg->EndDialog(-7); });
                }
                else
                    dlg->PostMessage(WM_CLOSE);
            });
            QCOMPARE(SMessageBox(host.get(), "All settings will be restored", "Warning", c.type), c.expected);
            QCOMPARE(body, QString("All settings will be restored"));
            QCOMPARE(visible.size(), (c.type & 0xF) == MB_OK ? 1 : 2);
        }
    }

    void menusReportTheirItemsAsCommands()
    {
        SMenu plain;
        QVERIFY(plain.LoadMenu("SMENU:menu_tray"));
        QVERIFY(!plain.LoadMenu("SMENUEX:menu_more"));      // another kind of root
        SMenuEx extended;
        QVERIFY(extended.LoadMenu("smenuex:menu_more"));
        QVERIFY(!extended.LoadMenu("SMENU:menu_tray"));
        QVERIFY(!extended.LoadMenu("SMENUEX:none"));
        QCOMPARE(extended.GetItems().size(), size_t(4));
        QCOMPARE(extended.GetItems()[0].id, 1);
        QVERIFY(!extended.GetItems()[0].checkable);
        QCOMPARE(extended.GetItems()[1].id, 7);             // a check item, unchecked as loaded
        QVERIFY(extended.GetItems()[1].checkable && !extended.GetItems()[1].checked);
        QVERIFY(extended.GetItems()[2].separator);
        QCOMPARE(extended.GetItems()[3].text, QString("Exit"));
        // Checked by the owner before showing; separators and unknown ids are no items.
        QVERIFY(extended.CheckMenuItem(7, true));
        QVERIFY(extended.GetItems()[1].checked);
        QVERIFY(extended.CheckMenuItem(7, false));
        QVERIFY(!extended.GetItems()[1].checked && extended.GetItems()[1].checkable);
        QVERIFY(!extended.CheckMenuItem(0, true));
        QVERIFY(!extended.CheckMenuItem(42, true));
        QVERIFY(extended.CheckMenuItem(1, true));
        QVERIFY(extended.GetItems()[0].checkable && extended.GetItems()[0].checked);
        QVERIFY(extended.LoadMenu("smenuex:menu_more"));    // reloading starts afresh
        QVERIFY(!extended.GetItems()[0].checked);

        class Owner : public SHostWnd {
        public:
            std::vector<WPARAM> commands;

        protected:
            bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM, LRESULT&) override
            {
                if (msg == WM_COMMAND)
                    commands.push_back(wp);
                return msg == WM_COMMAND;
            }
        };
        auto* owner = new Owner;
        auto host = MakeHost(kControls, owner);
        std::vector<int> offered;
        ScriptedMenus person([&](const std::vector<SMenuItemInfo>& items) {
            for (const auto& i : items)
                offered.push_back(i.id);
            return 6;
        });
        QCOMPARE(extended.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, owner), 1);
        QVERIFY(owner->commands.empty());                   // posted, not sent
        QTRY_COMPARE(owner->commands.size(), size_t(1));
        QCOMPARE(LOWORD(owner->commands[0]), 6u);
        QCOMPARE(HIWORD(owner->commands[0]), 0u);
        QCOMPARE(offered, (std::vector<int>{1, 7, 0, 6}));
        QCOMPARE(plain.TrackPopupMenu(TPM_RETURNCMD, 0, 0, owner), 6);
        person.Set([](const std::vector<SMenuItemInfo>&) { return 0; });
        QCOMPARE(plain.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, owner), 0);
        QCoreApplication::processEvents();
        QCOMPARE(owner->commands.size(), size_t(1));
    }

    void skinsDrawTheRequestedState()
    {
        // Three states side by side: red, green, blue, each 4x2.
        QImage strip(12, 2, QImage::Format_ARGB32);
        const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (int s = 0; s < 3; ++s)
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 2; ++y)
                    strip.setPixelColor(s * 4 + x, y, colors[s]);
        SSkinImgList list;
        list.SetImage(strip);
        list.SetStates(3);
        QCOMPARE(list.GetSkinSize(), QSize(4, 2));
        for (int state : {0, 1, 2, 7}) {
            QImage target(8, 8, QImage::Format_ARGB32);
            target.fill(Qt::transparent);
            QPainter p(&target);
            list.Draw(p, QRect(0, 0, 8, 8), state);
            p.end();
            QCOMPARE(PixelOf(target, 4, 4), colors[state == 7 ? 0 : state]);   // out of range: state 0
        }
        QImage stacked = strip.transformed(QTransform().rotate(90));
        SSkinImgList vertical;
        vertical.SetImage(stacked);
        vertical.SetStates(3);
        vertical.SetVertical(true);
        QCOMPARE(vertical.GetSkinSize(), QSize(2, 4));

        // Nine-patch: the corners keep their size, the centre stretches; at twice the
        // density (an @2x image) the margins stay in drawn pixels.
        QImage frame(6, 6, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                if (i < 2 || j < 2 || i >= 4 || j >= 4)
                    frame.setPixelColor(i, j, Qt::black);
        QImage dense = frame.scaled(12, 12);
        dense.setDevicePixelRatio(2.0);
        for (const QImage& source : {frame, dense}) {
            SSkinImgFrame nine;
            nine.SetImage(source);
            nine.SetMargins(QMargins(2, 2, 2, 2));
            QCOMPARE(nine.GetSkinSize(), QSize(6, 6));
            QImage target(40, 20, QImage::Format_ARGB32);
            target.fill(Qt::transparent);
            QPainter p(&target);
            nine.Draw(p, target.rect(), 0);
            p.end();
            QCOMPARE(PixelOf(target, 1, 1), QColor(Qt::black));
            QCOMPARE(PixelOf(target, 2, 10), QColor(Qt::white));
            QCOMPARE(PixelOf(target, 37, 10), QColor(Qt::white));
            QCOMPARE(PixelOf(target, 38, 10), QColor(Qt::black));
            QCOMPARE(PixelOf(target, 20, 18), QColor(Qt::black));
        }
    }

    void shippedLayoutsUseEveryControlCleanly()
    {
        TraceCollector traces;
        SHostWnd gallery(QStringLiteral("LAYOUT:gallery"));
        QVERIFY(gallery.Create());
        SHostWnd msgbox(QStringLiteral("LAYOUT:SYS_XML_MSGBOX"));
        QVERIFY(msgbox.Create());
        // No unknown attribute, missing class, skin or image in what we ship.
        QVERIFY2(traces.lines.isEmpty(), qPrintable(traces.lines.join('\n')));
        QSet<QString> classes;
        QList<SWindow*> todo{gallery.GetRoot()};
        while (!todo.isEmpty()) {
            SWindow* w = todo.takeFirst();
            classes.insert(QString::fromLatin1(w->GetObjectClass()));
            todo += w->GetChildren();
        }
        for (const char* tag : {"window", "text", "button", "imgbtn", "check", "radio", "edit", "combobox",
                                "sliderbar", "tabctrl", "page", "listview", "mclistview", "header"})
            QVERIFY2(classes.contains(QString::fromLatin1(tag)), tag);
        for (const char* name : {"msgicon", "msgtext", "msgtitle", "button1st", "button2nd", "button3rd"})
            QVERIFY2(msgbox.FindChildByName(QString::fromLatin1(name)), name);
        QCOMPARE(msgbox.FindChildByName("button1st")->GetID(), 0x10041);
    }

    void trayIconCutsItsTipAndReportsClicks()
    {
        STrayIcon tray;
        tray.SetTip(QString(200, QChar('x')));
        QCOMPARE(tray.GetTip().size(), 127);
        // 127 characters outside the basic plane are 254 UTF-16 units, kept whole.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB9");
        tray.SetTip(emoji.repeated(130));
        QCOMPARE(tray.GetTip(), emoji.repeated(127));
        tray.SetTip(QString(126, QChar('x')) + emoji + emoji);
        QCOMPARE(tray.GetTip(), QString(126, QChar('x')) + emoji);
        tray.SetTip("short");
        QCOMPARE(tray.GetTip(), QString("short"));
        int left = 0;
        QPoint right;
        tray.OnLeftClick([&] { ++left; });
        tray.OnRightClick([&](const QPoint& at) { right = at; });
        tray.SimulateLeftClick();
        tray.SimulateRightClick(QPoint(3, 4));
        QCOMPARE(left, 1);
        QCOMPARE(right, QPoint(3, 4));
        tray.SetIcon(fx->app->LoadIcon("ICON_LOGO"));
        tray.Show();
        tray.Hide();
        QVERIFY(!tray.IsVisible());
    }
};

QTEST_MAIN(FrameworkControlsTest)
#include "FrameworkControlsTest.moc"
