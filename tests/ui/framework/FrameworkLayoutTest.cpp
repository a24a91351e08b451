// Layout building: included layout files, box layouts beside positions, the editable
// combo box, the multi-line edit and plain Qt widgets inside a layout; controls as
// QObjects (names, lookups, the event signal).

#include "FrameworkFixture.h"

#include "ui/framework/SButton.h"
#include "ui/framework/SCheckBox.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMultiEdit.h"
#include "ui/framework/SStatic.h"
#include "ui/framework/SWidgetHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>
#include <map>

namespace {

// Layout files held in memory, addressed as LAYOUT:name.
class MemoryLayouts : public IResProvider {
public:
    std::map<QString, QByteArray> files;
    bool HasResource(const QString& type, const QString& name) const override
    {
        return type.compare(u"LAYOUT", Qt::CaseInsensitive) == 0 && files.count(name.toLower());
    }
    QByteArray GetRawBuffer(const QString& type, const QString& name) const override
    {
        return HasResource(type, name) ? files.at(name.toLower()) : QByteArray();
    }
};

struct EventCount {
    int count = 0;
    int last = -1;
    SEventHandler Handler()
    {
        return [this](SEventArgs& e) {
            ++count;
            if (auto* n = e.As<EventRENotify>())
                last = n->iNotify;
            return true;
        };
    }
};

} // namespace

class FrameworkLayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FrameworkFixture> fx;
    std::shared_ptr<MemoryLayouts> layouts = std::make_shared<MemoryLayouts>();

    std::unique_ptr<SHostWnd> Show(const char* xml)
    {
        auto host = MakeHost(xml);
        host->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return host;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<FrameworkFixture>();
        QVERIFY(fx->ok);
        layouts->files["buttons"] = R"(<include>
            <button name="inc_ok" pos="0,0,@60,@20">OK</button>
            <window name="inc_box" pos="0,30,@100,@40"><include src="LAYOUT:leaf"/></window>
        </include>)";
        layouts->files["leaf"] = R"(<include><text name="inc_leaf" pos="5,5,@20,@10">x</text></include>)";
        layouts->files["loop_a"] = R"(<include><text name="loop_text_a"/><include src="LAYOUT:loop_b"/></include>)";
        layouts->files["loop_b"] = R"(<include><text name="loop_text_b"/><include src="layout:LOOP_A"/></include>)";
        QVERIFY(fx->app->AddResProvider(layouts, QString()));
        QVERIFY(fx->app->RegisterQtWidgetFactory("progress", [] { return new QProgressBar; }));
        QVERIFY(!fx->app->RegisterQtWidgetFactory("progress", [] { return new QLineEdit; }));   // never replaced
    }

    void namesAreObjectNamesAndLookupsTakeTheNearest()
    {
        auto host = Show(R"(<layout width="300" height="200"><root>
            <window name="deep"><window><check name="dup" data="3"/></window></window>
            <check name="dup" data="2"/>
            <button name="btn" pos="0,0,@50,@20"/>
        </root></layout>)");
        auto* nearest = host->FindChildByName2<SCheckBox>("dup");
        QVERIFY(nearest);
        QCOMPARE(nearest->GetUserData(), qintptr(2));           // a level up wins over document order
        QCOMPARE(nearest->objectName(), QString("dup"));
        QCOMPARE(host->findChild<SButton*>("btn"), host->FindChildByName2<SButton>("btn"));
        nearest->SetName("renamed");
        QCOMPARE(nearest->objectName(), QString("renamed"));
        QCOMPARE(host->FindChildByName2<SCheckBox>("dup")->GetUserData(), qintptr(3));
        QTest::ignoreMessage(QtDebugMsg, "FindChildByName2 Failed, no window of class [check] with name of [dup] was found within [2] levels");
        QVERIFY(!host->GetRoot()->FindChildByName2<SCheckBox>("dup", 2));
        QCOMPARE(host->GetRoot()->FindChildByName2<SCheckBox>("dup", 3)->GetUserData(), qintptr(3));
    }

    void eventsAreAlsoAQtSignal()
    {
        struct Host : SHostWnd {
            int hostEvents = 0;
            bool OnFireEvent(SEventArgs&) override { return ++hostEvents > 0; }
        };
        auto host = MakeHost(R"(<layout width="100" height="100"><root><button name="btn" pos="0,0,@50,@20"/></root></layout>)",
                             new Host);
        auto* btn = host->FindChildByName2<SButton>("btn");
        QList<QPair<int, QString>> seen;
        bool claim = false;
        QObject::connect(btn, &SWindow::EventFired, btn, [&](SEventArgs* e) {
            seen.append({e->id, e->nameFrom});
            if (claim)
                ++e->handled;
        });
        QVERIFY(btn->FireCommand());
        QCOMPARE(seen, (QList<QPair<int, QString>>{{EVT_CMD, "btn"}}));
        QCOMPARE(static_cast<Host*>(host.get())->hostEvents, 1);
        claim = true;                                             // a receiver that handles it keeps it from the host
        QVERIFY(btn->FireCommand());
        QCOMPARE(seen.size(), 2);
        QCOMPARE(static_cast<Host*>(host.get())->hostEvents, 1);
    }

    void includeBuildsTheControlsOfAnotherLayoutInPlace()
    {
        auto host = Show(R"(<layout width="300" height="200"><root>
            <window name="holder" pos="50,50,-0,-0"><include src="LAYOUT:buttons"/></window>
            <text name="after" pos="0,0,@10,@10"/>
        </root></layout>)");
        auto* ok = host->FindChildByName2<SWindow>("inc_ok");
        auto* leaf = host->FindChildByName2<SStatic>("inc_leaf");
        QVERIFY(ok && leaf);
        QCOMPARE(ok->GetParentWnd()->GetName(), QString("holder"));
        QCOMPARE(leaf->GetParentWnd()->GetName(), QString("inc_box"));      // nested include
        QCOMPARE(ok->mapTo(host.get(), QPoint()), QPoint(50, 50));
        QCOMPARE(leaf->mapTo(host.get(), QPoint()), QPoint(55, 85));
        QVERIFY(host->FindChildByName("after"));                               // siblings after it still built
    }

    void includeThatIsMissingOrCircularStopsWithATrace()
    {
        TraceCollector traces;
        auto host = Show(R"(<layout width="100" height="100"><root>
            <include src="LAYOUT:absent"/><include/>
            <window name="loop"><include src="LAYOUT:loop_a"/></window>
        </root></layout>)");
        QVERIFY(traces.lines.contains("layout: include [LAYOUT:absent] not found"));
        QVERIFY(traces.lines.contains("layout: include [] not found"));
        QVERIFY(traces.lines.contains("layout: include [layout:LOOP_A] nested too deep or within itself"));
        // Each file of the circle was built once.
        auto* loop = host->FindChildByName("loop");
        QCOMPARE(loop->GetChildrenCount(), 2);
        QVERIFY(host->FindChildByName("loop_text_a") && host->FindChildByName("loop_text_b"));
    }

    void boxLayoutsPlaceChildrenInOrder_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QList<QRect>>("expected");   // a, b, c in the root
        QTest::newRow("hbox fixed sizes, spacing, margin") << R"(<layout width="300" height="100"><root layout="hbox" spacing="10" margin="5">
                <window name="a" width="50"/><window name="b" width="60"/><window name="c" width="70" height="20"/>
            </root></layout>)"
            << QList<QRect>{{5, 5, 50, 90}, {65, 5, 60, 90}, {135, 40, 70, 20}};
        QTest::newRow("hbox stretch shares what is left by weight") << R"(<layout width="300" height="100"><root layout="hbox" margin="0,0,0,0">
                <window name="a" width="40"/><window name="b" stretch="1"/><window name="c" stretch="2"/>
            </root></layout>)"
            << QList<QRect>{{0, 0, 40, 100}, {40, 0, 87, 100}, {127, 0, 173, 100}};
        QTest::newRow("vbox with stretch element, space and a hidden child") << R"(<layout width="200" height="300"><root layout="vbox" margin="10,20,10,20">
                <window name="a" height="30"/><space size="15"/><window name="hidden" height="500" visible="0"/>
                <window name="b" height="40"/><stretch/><window name="c" height="50"/>
            </root></layout>)"
            << QList<QRect>{{10, 20, 180, 30}, {10, 65, 180, 40}, {10, 230, 180, 50}};
        QTest::newRow("positions keep working beside a box") << R"(<layout width="200" height="100"><root>
                <window name="a" pos="10,10,@20,@20"/>
                <window name="row" pos="0,50,-0,-0" layout="hbox"><window name="b" width="30"/><window name="c" width="40"/></window>
            </root></layout>)"
            << QList<QRect>{{10, 10, 20, 20}, {0, 50, 30, 50}, {30, 50, 40, 50}};
    }
    void boxLayoutsPlaceChildrenInOrder()
    {
        QFETCH(QString, xml);
        QFETCH(QList<QRect>, expected);
        const QByteArray text = xml.toUtf8();
        auto host = Show(text.constData());
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            SWindow* w = host->FindChildByName(names[i]);
            QVERIFY(w);
            QCOMPARE(QRect(w->mapTo(host.get(), QPoint()), w->size()), expected[i]);
        }
    }

    void boxMakesRoomWhenATextGrows()
    {
        // A longer text (another language) pushes its neighbour instead of running under it.
        auto host = Show(R"(<layout width="600" height="40"><root layout="hbox" spacing="4">
            <text name="label">Speed</text><window name="next" width="30"/><stretch/>
        </root></layout>)");
        auto* label = host->FindChildByName("label");
        auto* next = host->FindChildByName("next");
        const int before = next->x();
        QCOMPARE(before, label->width() + 4);
        label->SetWindowText("Speed of the wave effect, measured in steps");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(next->x() > before);
        QCOMPARE(next->x(), label->width() + 4);
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->GetWindowText()));
    }

    void comboBoxDropDownAttributeMakesItEditable()
    {
        auto host = Show(R"(<layout width="300" height="100"><root>
            <combobox name="plain" pos="0,0,@100,@24"><items><item>One</item></items></combobox>
            <combobox name="list" dropDown="1" pos="0,30,@100,@24"><items><item>One</item></items></combobox>
            <combobox name="typed" dropDown="0" curSel="0" pos="0,60,@100,@24"><items><item>10</item><item>20</item></items></combobox>
        </root></layout>)");
        QVERIFY(!host->FindChildByName2<SComboBox>("plain")->IsEditable());
        QVERIFY(!host->FindChildByName2<SComboBox>("list")->IsEditable());
        auto* typed = host->FindChildByName2<SComboBox>("typed");
        QVERIFY(typed->IsEditable());
        QCOMPARE(typed->GetWindowText(), QString("10"));
        EventCount edits, sels;
        typed->SubscribeEvent(EVT_RE_NOTIFY, edits.Handler());
        typed->SubscribeEvent(EVT_CB_SELCHANGE, sels.Handler());
        QLineEdit* line = typed->GetComboBox()->lineEdit();
        line->selectAll();
        QTest::keyClicks(line, "35");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(typed->GetWindowText(), QString("35"));
        QCOMPARE(edits.last, int(EN_CHANGE));
        QVERIFY(edits.count >= 2);
        QCOMPARE(typed->GetCount(), 2);                              // typed text is no new item
        typed->SetWindowText("20");
        QCOMPARE(typed->GetComboBox()->lineEdit()->text(), QString("20"));
        typed->SetCurSel(1, true);
        QCOMPARE(sels.count, 1);
    }

    void multiLineEditKeepsLinesAndItsLimit()
    {
        auto host = Show(R"(<layout width="300" height="200"><root>
            <multiedit name="notes" pos="0,0,@200,@100" maxBuf="12" cueText="Notes"/>
            <multiedit name="ro" pos="0,110,@200,@60" readOnly="1">fixed</multiedit>
        </root></layout>)");
        auto* notes = host->FindChildByName2<SMultiEdit>("notes");
        QVERIFY(notes);
        QCOMPARE(notes->GetEditor()->placeholderText(), QString("Notes"));
        EventCount changes;
        notes->SubscribeEvent(EVT_RE_NOTIFY, changes.Handler());
        QTest::keyClicks(notes->GetEditor(), "ab");
        QTest::keyClick(notes->GetEditor(), Qt::Key_Return);
        QTest::keyClicks(notes->GetEditor(), "cd");
        QCOMPARE(notes->GetWindowText(), QString("ab\ncd"));       // Enter is a new line, not a command
        QCOMPARE(changes.count, 5);
        QCOMPARE(changes.last, int(EN_CHANGE));
        QTest::keyClicks(notes->GetEditor(), "0123456789");
        QCOMPARE(notes->GetWindowText(), QString("ab\ncd0123456"));    // cut at maxBuf
        notes->SetWindowText("ab\ncd0123456");                          // unchanged: nothing fired
        const int fired = changes.count;
        notes->SetWindowText("ab\ncd0123456");
        QCOMPARE(changes.count, fired);

        auto* ro = host->FindChildByName2<SMultiEdit>("ro");
        QCOMPARE(ro->GetWindowText(), QString("fixed"));
        QTest::keyClicks(ro->GetEditor(), "zz");
        QCOMPARE(ro->GetWindowText(), QString("fixed"));
    }

    void qtWidgetTagHostsAPlainWidget()
    {
        TraceCollector traces;
        auto host = Show(R"(<layout width="300" height="100"><root>
            <qtwidget widget="progress" name="bar" pos="10,10,@200,@20" padding="2,2,2,2"/>
            <qtwidget name="slot" pos="10,40,@200,@30"/>
            <qtwidget name="bad" widget="nosuch"/>
        </root></layout>)");
        auto* bar = host->FindChildByName2<SWidgetHost>("bar");
        QVERIFY(bar && bar->GetWidgetAs<QProgressBar>());
        QCOMPARE(host->findChild<QProgressBar*>("bar"), bar->GetWidgetAs<QProgressBar>());
        QCOMPARE(bar->GetWidget()->geometry(), QRect(2, 2, 196, 16));
        QVERIFY(traces.lines.contains("qtwidget: no widget factory [nosuch]"));

        // Code puts its own widget in; a second one replaces (and deletes) the first.
        auto* slot = host->FindChildByName2<SWidgetHost>("slot");
        QVERIFY(slot->GetWidget() == nullptr);
        QPointer<QLineEdit> first = new QLineEdit;
        slot->SetWidget(first);
        QCOMPARE(first->parentWidget(), slot);
        QCOMPARE(first->size(), QSize(200, 30));
        slot->SetWidget(new QPlainTextEdit);
        QVERIFY(first.isNull());
        QVERIFY(slot->GetWidgetAs<QPlainTextEdit>());
        QVERIFY(!slot->GetWidgetAs<QLineEdit>());
    }
};

QTEST_MAIN(FrameworkLayoutTest)
#include "FrameworkLayoutTest.moc"
