// The framework's core: resources, named ids, factories, layouts and lookups,
// positions, events, translations, host-window messages, modal dialogs, timeline.

#include "FrameworkFixture.h"
#include "ScriptedModals.h"

#include "ui/framework/SAttr.h"
#include "ui/framework/SButton.h"
#include "ui/framework/SCheckBox.h"
#include "ui/framework/SEdit.h"
#include "ui/framework/SHostDialog.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/SMultiEdit.h"
#include "ui/framework/SRadioBox.h"
#include "ui/framework/SSkinObj.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/SStatic.h"

#include "ui/framework/SResourceSet.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// A class of another helper's kind: answers to its own tag and its bases'.
class SMyCheck : public SCheckBox {
    Q_OBJECT
    S_CLASS_NAME(SMyCheck, SCheckBox, "mycheck")
public:
    int created = 0;
    QString special;

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override
    {
        if (name == u"special") {
            special = value;
            return true;
        }
        return SCheckBox::OnAttribute(name, value, loading);
    }
    void OnCreate() override { ++created; }
};

// Records the window messages and framework events it receives.
class RecordingHost : public SHostDialog {
public:
    RecordingHost() : SHostDialog(QStringLiteral("LAYOUT:none")) {}
    std::vector<std::pair<UINT, WPARAM>> messages;
    std::vector<SEventArgs> events;
    bool handleEvents = true;
    std::function<void(UINT)> onMessage;

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override
    {
        messages.emplace_back(msg, wp);
        if (onMessage)
            onMessage(msg);
        if (msg == WM_USER + 1) {
            result = LRESULT(wp + lp);
            return true;
        }
        return false;
    }
    bool OnFireEvent(SEventArgs& e) override
    {
        events.push_back(e);
        return handleEvents;
    }
};

class CountingHandler : public ITimelineHandler {
public:
    void OnNextFrame() override { ++frames; }
    int FrameInterval() const override { return interval; }
    int frames = 0;
    int interval = 10;
};

const char* kLayout = R"(
<layout title="Test" width="300" height="200">
  <root name="rootwnd">
    <text name="title" pos="0,0,-0,@20">Firmware</text>
    <button name="btnOK" pos="10,30,@80,@30">OK</button>
    <window name="box" pos="10,70,-10,-10">
      <sliderbar name="bar_side_brightness" pos="0,0,-0,@20" min="0" max="7"/>
      <window name="inner"><check name="deep" pos="0,0,@50,@20"/></window>
      <mycheck name="custom" special="yes" pos="0,30,@80,@20"/>
    </window>
    <text name="version"/>
  </root>
</layout>)";

} // namespace

class FrameworkCoreTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FrameworkFixture> fx;

    // Loads the translation table TABLE into MGR, makes it the language and tells HOST.
    void InstallLanguage(STranslatorMgr& mgr, SHostWnd& host, const QString& table)
    {
        pugi::xml_document doc;
        QVERIFY(fx->app->LoadXmlDocument(doc, "translator", table));
        auto t = mgr.CreateTranslator();
        QVERIFY(t->Load(doc.child("language")));
        mgr.SetLanguage(t->GetLanguage());
        mgr.InstallTranslator(t);
        host.GetRoot()->SDispatchMessage(UM_SETLANGUAGE);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<FrameworkFixture>();
        QVERIFY(fx->ok);
        QVERIFY(fx->app->RegisterWindowClass<SMyCheck>());
    }

    void resourceIndexStaysInsideItsFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("uires/sub"));
        QFile(dir.path() + "/secret.xml").open(QIODevice::WriteOnly);
        QFile good(dir.path() + "/uires/sub/a.xml");
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write("<a/>");
        good.close();
        QFile dense(dir.path() + "/uires/sub/a@2x.xml");
        QVERIFY(dense.open(QIODevice::WriteOnly));
        dense.write("<a2/>");
        dense.close();
        QFile idx(dir.path() + "/uires/uires.idx");
        QVERIFY(idx.open(QIODevice::WriteOnly));
        idx.write("<resource><LAYOUT><file name='Main' path='sub/a.xml'/><file name='up' path='../secret.xml'/>"
                  "<file name='abs' path='/etc/hostname'/><file name='' path='sub/a.xml'/></LAYOUT></resource>");
        idx.close();
        SResProviderFiles files;
        QVERIFY(files.Init(dir.path() + "/uires"));
        QCOMPARE(files.GetResourceCount(), 2);
        QVERIFY(files.HasResource("layout", "main"));   // types and names ignore case
        QCOMPARE(files.GetRawBuffer("LAYOUT", "Main@2x"), QByteArray("<a2/>"));   // the dense sibling
        QCOMPARE(files.GetRawBuffer("LAYOUT", "Main"), QByteArray("<a/>"));
        QVERIFY(!files.HasResource("LAYOUT", "up"));
        QVERIFY(!files.HasResource("LAYOUT", "abs"));
        QVERIFY(files.GetRawBuffer("LAYOUT", "none").isEmpty());
        SResProviderFiles missing;
        QVERIFY(!missing.Init(dir.path()));
    }

    // A FIFO as the index or a layout once hung start-up, a link to /dev/zero ran it out of
    // memory, and a layout nested 30,000 deep crashed it: none is read, start-up goes on.
    void resourcesThatAreNoPlainFilesOrNestTooDeepAreRefused()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("uires/layout"));
        const QString uires = dir.path() + "/uires";
        QVERIFY(::mkfifo(QFile::encodeName(uires + "/uires.idx").constData(), 0600) == 0);
        SResProviderFiles blocked;
        QVERIFY(!blocked.Init(uires));
        QFile::remove(uires + "/uires.idx");

        QFile idx(uires + "/uires.idx");
        QVERIFY(idx.open(QIODevice::WriteOnly));
        idx.write("<resource><LAYOUT><file name='fifo' path='layout/fifo.xml'/><file name='zero' path='layout/zero.xml'/>"
                  "<file name='deep' path='layout/deep.xml'/><file name='fine' path='layout/fine.xml'/></LAYOUT></resource>");
        idx.close();
        QVERIFY(::mkfifo(QFile::encodeName(uires + "/layout/fifo.xml").constData(), 0600) == 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), uires + "/layout/zero.xml"));
        QFile deep(uires + "/layout/deep.xml");
        QVERIFY(deep.open(QIODevice::WriteOnly));
        deep.write(QByteArray("<a>").repeated(30000) + QByteArray("</a>").repeated(30000));
        deep.close();
        QFile fine(uires + "/layout/fine.xml");
        QVERIFY(fine.open(QIODevice::WriteOnly));
        fine.write(QByteArray("<a>").repeated(20) + QByteArray("</a>").repeated(20));
        fine.close();

        auto files = std::make_shared<SResProviderFiles>();
        QVERIFY(files->Init(uires));
        SResourceSet set;
        QVERIFY(set.AddProvider(files));
        for (const char* name : {"fifo", "zero", "deep"}) {
            pugi::xml_document doc;
            QVERIFY2(!set.LoadXmlDocument(doc, QStringLiteral("LAYOUT"), QString::fromLatin1(name)), name);
            QVERIFY2(!doc.first_child(), name);
        }
        QVERIFY(files->GetRawBuffer("LAYOUT", "fifo").isEmpty());
        pugi::xml_document doc;
        QVERIFY(set.LoadXmlDocument(doc, QStringLiteral("LAYOUT"), QStringLiteral("fine")));
    }

    void namedIdTableIsSortedAndBinding()
    {
        QCOMPARE(kProgramNamedIdCount, 69);
        const SNamedIdEntry* ids = kProgramNamedIds;
        QCOMPARE(QByteArray(ids[0].name), QByteArray("_name_start"));
        QCOMPARE(ids[0].id, 0xFFFF);
        for (int i = 1; i < kProgramNamedIdCount; ++i)
            QVERIFY2(std::strcmp(ids[i - 1].name, ids[i].name) < 0, ids[i].name);
        // Every entry is found by the binary search.
        for (int i = 0; i < kProgramNamedIdCount; ++i)
            QCOMPARE(fx->app->GetNamedId(QString::fromLatin1(ids[i].name)), ids[i].id);
        const std::pair<const char*, int> samples[] = {
            {"btnOK", 0x1003B}, {"btn_min", 0x10002}, {"version", 65556}, {"bar_general_speed_0", 65542},
            {"tab_macro_mode_selection", 65564}, {"btnDelete", 65596}, {"nothing", 0}, {"", 0}};
        for (auto [name, id] : samples)
            QCOMPARE(fx->app->GetNamedId(QString::fromLatin1(name)), id);

        // A table marked sorted that is not is still searched correctly.
        const SNamedIdEntry unsorted[] = {{"zeta", 1}, {"alpha", 2}, {"mid", 3}};
        QTest::ignoreMessage(QtDebugMsg, "named-id table is not sorted at [alpha]; searching it linearly");
        fx->app->InitXmlNamedID(unsorted, 3, true);
        QCOMPARE(fx->app->GetNamedId("alpha"), 2);
        QCOMPARE(fx->app->GetNamedId("zeta"), 1);
        fx->app->InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
    }

    void factoriesKeepExistingTagsAndClassChains()
    {
        QVERIFY(!fx->app->RegisterWindowClass<SButton>());
        QVERIFY(!fx->app->RegisterWindowClass<SMyCheck>());
        std::unique_ptr<SWindow> w(fx->app->CreateWindowByName("mycheck"));
        QVERIFY(w);
        QVERIFY(w->IsClass("mycheck"));
        QVERIFY(w->IsClass("check"));
        QVERIFY(w->IsClass("window"));
        QVERIFY(!w->IsClass("radio"));
        QCOMPARE(QByteArray(w->GetObjectClass()), QByteArray("mycheck"));
        QVERIFY(!fx->app->CreateWindowByName("nosuchclass"));
        std::unique_ptr<SWindow> img(fx->app->CreateWindowByName("imgbtn"));
        QVERIFY(img->IsClass("button") && img->IsClass("imgbtn"));
    }

    void uiDefinitionBringsStringsColoursSkinsStyles()
    {
        QVERIFY(!fx->app->GetInstanceName().isEmpty());
        QCOMPARE(fx->app->GetString(0), fx->app->GetString("instance"));
        QCOMPARE(fx->app->ResolveString("@string/coord_file"), QString("keyboard.coord.xml"));
        QCOMPARE(fx->app->ResolveString("@string/unknown"), QString("@string/unknown"));
        QCOMPARE(fx->app->ResolveString("plain"), QString("plain"));
        QColor c;
        QVERIFY(fx->app->ParseColor("@color/accent", c));
        QCOMPARE(c, QColor(0x3d, 0x8b, 0xfd));
        QVERIFY(fx->app->ParseColor("#10203040", c));
        QCOMPARE(c, QColor(0x10, 0x20, 0x30, 0x40));
        QVERIFY(!fx->app->ParseColor("@color/none", c));
        const std::pair<const char*, int> skins[] = {{"check", 8}, {"radio", 8}, {"btn_default", 4}, {"tab_item", 3}, {"slider_thumb", 4}};
        for (auto [name, states] : skins) {
            SSkinObj* skin = fx->app->GetSkin(name);
            QVERIFY2(skin, name);
            QCOMPARE(skin->GetStates(), states);
            QVERIFY(!skin->GetSkinSize().isEmpty());
        }
        QCOMPARE(fx->app->GetSkin("check")->GetSkinSize(), QSize(18, 18));
        QVERIFY(!fx->app->LoadImage("img:logo").isNull());
        QVERIFY(!fx->app->LoadIcon("ICON_LOGO", 16).isNull());
        pugi::xml_document doc;
        QVERIFY(fx->app->LoadXmlDocument(doc, "LAYOUT:SYS_XML_MSGBOX"));
        QVERIFY(fx->app->LoadXmlDocument(doc, "smenuex", "menu_more"));
        QVERIFY(!fx->app->LoadXmlDocument(doc, "LAYOUT:none"));
        QVERIFY(!fx->app->LoadXmlDocument(doc, "nokey"));
    }

    void layoutBuildsControlsAndLookupsCheckClasses()
    {
        auto host = MakeHost(kLayout);
        QVERIFY(host->IsWindow());
        QCOMPARE(host->windowTitle(), QString("Test"));
        QCOMPARE(host->size(), QSize(300, 200));
        auto* ok = host->FindChildByName2<SButton>("btnOK");
        QVERIFY(ok);
        QCOMPARE(ok->GetID(), 0x1003B);              // from the named-id table
        QCOMPARE(ok->GetWindowText(), QString("OK"));
        QCOMPARE(ok->geometry(), QRect(10, 30, 80, 30));
        QCOMPARE(ok->GetSkin(), fx->app->GetSkin("btn_default"));   // the class style
        QVERIFY(host->FindChildByID2<SSliderBar>(0x10017));
        QVERIFY(host->FindChildByID2<SWindow>(65556));
        QVERIFY(host->FindChildByName2<SWindow>("rootwnd"));
        auto* custom = host->FindChildByName2<SMyCheck>("custom");
        QVERIFY(custom);
        QCOMPARE(custom->special, QString("yes"));
        QCOMPARE(custom->created, 1);
        QVERIFY(host->FindChildByName2<SCheckBox>("custom"));        // found as its base class

        // Wrong class and missing controls leave null and say so.
        QTest::ignoreMessage(QtDebugMsg, "FindChildByName2 Failed, no window of class [sliderbar] with name of [btnOK] was found within [-1] levels");
        QVERIFY(!host->FindChildByName2<SSliderBar>("btnOK"));
        QTest::ignoreMessage(QtDebugMsg, "FindChildByID2 Failed, no window of class [radio] with id of [65559] was found within [-1] levels");
        QVERIFY(!host->FindChildByID2<SRadioBox>(65559));
        QTest::ignoreMessage(QtDebugMsg, "FindChildByName2 Failed, no window of class [window] with name of [absent] was found within [-1] levels");
        QVERIFY(!host->FindChildByName2<SWindow>("absent"));

        // Depth limits the search.
        SWindow* box = host->FindChildByName("box");
        QVERIFY(box->FindChildByName("deep", 2));
        QVERIFY(!box->FindChildByName("deep", 1));
        QVERIFY(box->FindChildByName("deep", -1));
    }

    void positionsFollowTheDocumentedSyntax()
    {
        struct Case {
            const char* pos;
            QRect expected;
        };
        const QRect parent(0, 0, 200, 100);
        const Case cases[] = {
            {"10,20,30,40", QRect(10, 20, 20, 20)},
            {"10,20,-10,-20", QRect(10, 20, 180, 60)},
            {"0,0,-0,-0", QRect(0, 0, 200, 100)},
            {"-50,-30,@40,@20", QRect(150, 70, 40, 20)},
            {"%25,%50,%75,-0", QRect(50, 50, 100, 50)},
            {"5,5", QRect(5, 5, 17, 9)},                    // desired size
            {"30,10,20,5", QRect(30, 10, 0, 0)},            // inverted: empty, not negative
            // Numbers up to the largest int overflow nothing: Qt's largest widget size bounds them.
            {"2147483647,0,@2147483647,@1", QRect(16777215, 0, 0, 1)},
            {"%2147483647,-2147483647,%2147483647,-0", QRect(16777215, -16777215, 0, 16777315)},
        };
        for (const Case& c : cases) {
            SPosition pos;
            QVERIFY2(pos.Parse(c.pos), c.pos);
            QCOMPARE(pos.Compute(parent, QSize(17, 9)), c.expected);
        }
        SPosition sized;
        QVERIFY(sized.Parse("5,5"));
        sized.SetSize(60, -1);
        QCOMPARE(sized.Compute(parent, QSize(17, 9)), QRect(5, 5, 60, 9));
        sized.SetSize(2147483647, 2147483647);
        QCOMPARE(sized.Compute(parent, QSize(17, 9)), QRect(5, 5, 16777210, 16777210));
        for (const char* bad : {"", "1", "1,2,3", "a,b", "1,@2", "1,2,3,4,5", "1,2,x,4"}) {
            SPosition pos;
            QVERIFY2(!pos.Parse(bad), bad);
        }
    }

    void attributeValuesParseLikeTheLayoutsWriteThem()
    {
        const std::pair<const char*, int> ints[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"0x1F", 31}, {"0X10", 16},
                                                    {"12abc", 12}, {"  8", 8}, {"0x", 0}};
        for (auto [text, value] : ints) {
            int v = -99;
            QVERIFY2(sattr::ParseInt(text, v), text);
            QCOMPARE(v, value);
        }
        for (const char* bad : {"", "abc", "-", "x12"}) {
            int v = 5;
            QVERIFY2(!sattr::ParseInt(bad, v), bad);
            QCOMPARE(v, 5);
        }
        QPoint p(9, 9);
        QVERIFY(sattr::ParsePoint("4,2", p));
        QCOMPARE(p, QPoint(4, 2));
        QVERIFY(sattr::ParsePoint("7", p));            // one number sets only x
        QCOMPARE(p, QPoint(7, 2));
        QVERIFY(!sattr::ParsePoint("a,1", p));
        QMargins m;
        QVERIFY(sattr::ParseMargins("3", m));
        QCOMPARE(m, QMargins(3, 3, 3, 3));
        QVERIFY(sattr::ParseMargins("1,2,3,4", m));
        QCOMPARE(m, QMargins(1, 2, 3, 4));
        QVERIFY(!sattr::ParseMargins("1,2", m));
        QColor c;
        QVERIFY(sattr::ParseColor("rgba(1,2,3,4)", c));
        QCOMPARE(c, QColor(1, 2, 3, 4));
        QVERIFY(sattr::ParseColor("rgb(300,0,0)", c));
        QCOMPARE(c, QColor(255, 0, 0));
        QVERIFY(!sattr::ParseColor("#12345", c));
        QVERIFY(!sattr::ParseColor("red", c));
        QFont f = sattr::ParseFont("face:WenQuanYi Micro Hei,size:15,bold:1", QFont());
        QCOMPARE(f.family(), QString("WenQuanYi Micro Hei"));
        QCOMPARE(f.pixelSize(), 15);
        QVERIFY(f.bold());
    }

    void stylesApplyUnderTheElementsOwnAttributes()
    {
        auto host = MakeHost(R"(<layout><root>
            <button name="plain"/>
            <button name="styled" style="btn_primary"/>
            <button name="own" style="btn_primary" skin="btn_danger" visible="0"/>
            <text name="str" text="@string/app_title"/></root></layout>)");
        QCOMPARE(host->FindChildByName("plain")->GetSkin(), fx->app->GetSkin("btn_default"));
        QCOMPARE(host->FindChildByName("styled")->GetSkin(), fx->app->GetSkin("btn_primary"));
        QCOMPARE(host->FindChildByName("styled")->GetTextColor(0), QColor(Qt::white));
        QCOMPARE(host->FindChildByName("own")->GetSkin(), fx->app->GetSkin("btn_danger"));
        QVERIFY(!host->FindChildByName("own")->IsVisible());
        QCOMPARE(host->FindChildByName("str")->GetWindowText(), fx->app->GetString("app_title"));
    }

    void unknownAttributesAreReportedOnce()
    {
        TraceCollector traces;
        auto host = MakeHost(R"(<layout><root><text name="a" frobnicate="1"/><text name="b" frobnicate="2"/>
                                 <check name="c" frobnicate="3"/></root></layout>)");
        QCOMPARE(traces.lines.count("unknown attribute [frobnicate] of class [text] ignored"), 1);
        QCOMPARE(traces.lines.count("unknown attribute [frobnicate] of class [check] ignored"), 1);
        QVERIFY(host->FindChildByName("b"));
    }

    void eventsGoToSubscribersThenToTheHost()
    {
        auto* raw = new RecordingHost;
        auto host = MakeHost(kLayout, raw);
        auto* ok = host->FindChildByName2<SButton>("btnOK");
        std::vector<QString> order;
        int key = 0;
        ok->SubscribeEvent(EVT_CMD, [&](SEventArgs& e) {
            order.push_back("first:" + e.nameFrom);
            return false;
        });
        int second = ok->SubscribeEvent(EVT_CMD, [&](SEventArgs&) {
            order.push_back("old");
            return false;
        }, &key);
        // The same tag replaces the subscription instead of adding one.
        QCOMPARE(ok->SubscribeEvent(EVT_CMD, [&](SEventArgs& e) {
            order.push_back("tagged:" + QString::number(e.idFrom));
            return false;
        }, &key), second);
        QVERIFY(ok->IsSubscribed(EVT_CMD, &key));
        host->show();
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(order, (std::vector<QString>{"first:btnOK", "tagged:" + QString::number(0x1003B)}));
        QCOMPARE(raw->events.size(), size_t(1));     // nobody handled it: the host got it
        QCOMPARE(raw->events[0].id, int(EVT_CMD));
        QCOMPARE(raw->events[0].nameFrom, QString("btnOK"));

        // A handling subscriber keeps the event from the host; one that unsubscribes
        // itself while the event runs does not disturb the others.
        raw->events.clear();
        order.clear();
        int self = 0;
        self = ok->SubscribeEvent(EVT_CMD, [&](SEventArgs&) {
            ok->UnsubscribeEvent(self);
            order.push_back("once");
            return true;
        });
        QVERIFY(ok->FireCommand());
        QVERIFY(raw->events.empty());
        QCOMPARE(order.back(), QString("once"));
        order.clear();
        ok->FireCommand();
        QCOMPARE(order.size(), size_t(2));
        QCOMPARE(raw->events.size(), size_t(1));
        QVERIFY(ok->UnsubscribeEvent(EVT_CMD, &key));
        QVERIFY(!ok->UnsubscribeEvent(EVT_CMD, &key));
    }

    void translatorManagerRules()
    {
        STranslatorMgr mgr;
        QCOMPARE(mgr.Translate("Firmware"), QString("Firmware"));
        auto cn = mgr.CreateTranslator();
        QVERIFY(cn->LoadFromXml("<language name='cn'><context name=''><item src='Firmware' dst='固件'/></context>"
                                "<context name='dlg'><item src='OK' dst='好'/></context></language>"));
        QVERIFY(mgr.InstallTranslator(cn));
        QCOMPARE(mgr.GetLanguage(), QString("cn"));
        QCOMPARE(mgr.Translate("Firmware"), QString("固件"));
        QCOMPARE(mgr.Translate("Firmware", "dlg"), QString("固件"));     // falls back to the empty context
        QCOMPARE(mgr.Translate("OK", "dlg"), QString("好"));
        QCOMPARE(mgr.Translate("OK"), QString("OK"));
        QCOMPARE(mgr.Translate("Unknown text"), QString("Unknown text"));

        // The same language again adds nothing; another language replaces the tables.
        mgr.SetLanguage("cn");
        QCOMPARE(mgr.GetTranslatorCount(), 1);
        QVERIFY(mgr.InstallTranslator(cn));
        QCOMPARE(mgr.GetTranslatorCount(), 1);
        mgr.SetLanguage("en");
        QCOMPARE(mgr.GetTranslatorCount(), 0);
        QCOMPARE(mgr.Translate("Firmware"), QString("Firmware"));

        auto bad = mgr.CreateTranslator();
        QVERIFY(!bad->LoadFromXml("<notlanguage name='x'/>"));
        QVERIFY(!bad->LoadFromXml("<language/>"));
        QVERIFY(!mgr.InstallTranslator(bad));
    }

    void languageChangeRetranslatesLayoutTexts()
    {
        STranslatorMgr mgr;
        fx->app->SetTranslator(&mgr);
        auto host = MakeHost(R"(<layout title="Warning" skin="frame_panel"><root><text name="a">Firmware</text><button name="b" tip="Exit">Cancel</button>
                                  <window name="inner"><text name="c" text="Speed"/></window></root></layout>)");
        SWindow* a = host->FindChildByName("a");
        SWindow* b = host->FindChildByName("b");
        SWindow* c = host->FindChildByName("c");
        QCOMPARE(a->GetWindowText(), QString("Firmware"));
        b->SetWindowText("verbatim");            // code-set texts are not translated
        QCOMPARE(host->GetRoot()->GetSkin(), fx->app->GetSkin("frame_panel"));
        InstallLanguage(mgr, *host, "lang_cn");
        QCOMPARE(host->windowTitle(), QString("警告"));
        QCOMPARE(a->GetWindowText(), QString("固件"));
        QCOMPARE(a->GetWindowText(true), QString("Firmware"));
        QCOMPARE(c->GetWindowText(), QString("速度"));
        QCOMPARE(b->GetWindowText(), QString("verbatim"));
        QCOMPARE(b->GetToolTipText(), QString("退出"));
        InstallLanguage(mgr, *host, "lang_en");
        QCOMPARE(a->GetWindowText(), QString("Firmware"));
        QCOMPARE(c->GetWindowText(), QString("Speed"));
        QCOMPARE(b->GetToolTipText(), QString("Exit"));
        fx->app->SetTranslator(&fx->translators);
    }

    // The edit and the multi-line edit hold their Qt editors alike: inside the padding, in the
    // layout's text colours (under a style sheet, set in the palette alone they gave way to the
    // theme's), with a cue text that follows the language. (A plain string: moc stops reading
    // this file at a '#' inside a raw string.)
    void editControlsHoldTheirEditorsAlike()
    {
        STranslatorMgr mgr;
        fx->app->SetTranslator(&mgr);
        const auto restore = qScopeGuard([&] { fx->app->SetTranslator(&fx->translators); });
        auto host = MakeHost("<layout width='300' height='200'><root>"
                             "<edit name='e' pos='0,0,@200,@30' padding='3,4,5,6' colorText='#102030'"
                             " colorTextDisable='#405060' cueText='Speed'/>"
                             "<multiedit name='m' pos='0,40,@200,@100' padding='3,4,5,6' colorText='#102030'"
                             " colorTextDisable='#405060' cueText='Speed'/>"
                             "</root></layout>");
        SWindow* const controls[] = {host->FindChildByName2<SEdit>("e"), host->FindChildByName2<SMultiEdit>("m")};
        auto cues = [&] {
            QStringList texts;
            for (SWindow* control : controls)
                texts << control->focusProxy()->property("placeholderText").toString();
            return texts;
        };
        host->show();
        for (SWindow* control : controls) {
            QVERIFY(control);
            const QWidget* editor = control->focusProxy();
            QVERIFY(editor && editor->parentWidget() == control);
            QCOMPARE(control->GetPadding(), QMargins(3, 4, 5, 6));
            QCOMPARE(editor->geometry(), control->rect().marginsRemoved(control->GetPadding()));
            control->resize(150, 50);
            QCOMPARE(editor->geometry(), QRect(QPoint(0, 0), QSize(150, 50)).marginsRemoved(control->GetPadding()));
            QCOMPARE(editor->palette().color(QPalette::Text), QColor(0x10, 0x20, 0x30));
            QCOMPARE(editor->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x40, 0x50, 0x60));
        }
        QCOMPARE(cues(), QStringList({"Speed", "Speed"}));
        InstallLanguage(mgr, *host, "lang_cn");
        QCOMPARE(cues(), QStringList({"速度", "速度"}));
        InstallLanguage(mgr, *host, "lang_en");
        QCOMPARE(cues(), QStringList({"Speed", "Speed"}));
    }

    void hostMessagesAreSentAndPosted()
    {
        auto* raw = new RecordingHost;
        auto host = MakeHost(kLayout, raw);
        bool handled = false;
        QCOMPARE(host->SendMessage(WM_USER + 1, 40, 2, &handled), LRESULT(42));
        QVERIFY(handled);
        QCOMPARE(host->SendMessage(WM_USER + 7, 1, 1, &handled), LRESULT(0));
        QVERIFY(!handled);
        raw->messages.clear();
        // Posted messages arrive later, in order, also from another thread.
        std::thread poster([&] {
            for (int i = 0; i < 3; ++i)
                raw->PostMessage(WM_USER + 1, WPARAM(i), 0);
        });
        poster.join();
        raw->PostMessage(WM_COMMAND, MAKEWPARAM(6, 0), 0);
        QCOMPARE(raw->messages.size(), size_t(0));
        QTRY_COMPARE(raw->messages.size(), size_t(4));
        QCOMPARE(raw->messages[0], (std::pair<UINT, WPARAM>(WM_USER + 1, 0)));
        QCOMPARE(raw->messages[2], (std::pair<UINT, WPARAM>(WM_USER + 1, 2)));
        QCOMPARE(LOWORD(raw->messages[3].second), 6u);
        QCOMPARE(HIWORD(raw->messages[3].second), 0u);

        // SC_CLOSE becomes WM_CLOSE, whose default ends the window: WM_DESTROY, the
        // destroy listeners, no more messages.
        int destroyed = 0;
        raw->AddDestroyListener([&] { ++destroyed; });
        raw->messages.clear();
        host->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        std::vector<UINT> kinds;
        for (auto& m : raw->messages)
            kinds.push_back(m.first);
        QCOMPARE(kinds, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
        QCOMPARE(destroyed, 1);
        QVERIFY(!host->IsWindow());
        QVERIFY(!host->GetRoot());
        QCOMPARE(host->SendMessage(WM_USER + 1, 1, 1), LRESULT(0));
        raw->PostMessage(WM_USER + 1, 1, 1);
        QCoreApplication::processEvents();
        QCOMPARE(raw->messages.size(), size_t(3));
    }

    void showStates()
    {
        auto host = MakeHost(kLayout);
        host->ShowWindow(SW_SHOWNORMAL);
        QVERIFY(host->IsWindowVisible());
        host->ShowWindow(SW_HIDE);
        QVERIFY(!host->IsWindowVisible());
        host->ShowWindow(SW_SHOW);
        QVERIFY(host->IsWindowVisible());
        host->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        QVERIFY(host->IsZoomed());
        host->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        QVERIFY(!host->IsZoomed());
        host->CenterWindow();
        QVERIFY(host->IsWindowVisible());
    }

    void modalDialogsReturnTheirResult()
    {
        // A driver that clicks the dialog's button; the button's command ends the dialog.
        ScriptedDialogs person([](SHostDialog* dlg) {
            auto* ok = dlg->FindChildByName2<SButton>("button1st");
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(5, 5));
        });
        class EndsOnCommand : public SHostDialog {
        public:
            EndsOnCommand() : SHostDialog("LAYOUT:SYS_XML_MSGBOX") {}
            bool initialised = false;

        protected:
            bool ProcessWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT&) override
            {
                if (msg == WM_INITDIALOG)
                    initialised = true;
                return false;
            }
            bool OnFireEvent(SEventArgs& e) override
            {
                if (e.id == EVT_CMD && e.nameFrom == u"button1st")
                    EndDialog(65596);
                return true;
            }
        };
        {
            EndsOnCommand dlg;
            QCOMPARE(dlg.DoModal(), 65596);
            QVERIFY(dlg.initialised);
            QVERIFY(!dlg.IsWindow());
        }
        // WM_CLOSE while running: IDCANCEL.
        person.Set([](SHostDialog* dlg) { dlg->PostMessage(WM_CLOSE); });
        {
            EndsOnCommand dlg;
            QCOMPARE(dlg.DoModal(), IDCANCEL);
        }
        person.Set({});
        // Ending the dialog during WM_INITDIALOG returns without a modal loop.
        class EndsAtInit : public SHostDialog {
        public:
            EndsAtInit() : SHostDialog("LAYOUT:SYS_XML_MSGBOX") {}

        protected:
            bool ProcessWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT&) override
            {
                if (msg == WM_INITDIALOG)
                    EndDialog(7);
                return false;
            }
        };
        EndsAtInit early;
        QCOMPARE(early.DoModal(), 7);
        SHostDialog missing("LAYOUT:none");
        QCOMPARE(missing.DoModal(), -1);
    }

    void timelineTicksOnlyWhileNeeded()
    {
        auto host = MakeHost(kLayout);
        CountingHandler a;
        QVERIFY(!host->IsTimelineRunning());
        QVERIFY(host->RegisterTimelineHandler(&a));
        QVERIFY(!host->RegisterTimelineHandler(&a));
        QVERIFY(!host->IsTimelineRunning());          // hidden: no timer
        host->show();
        QVERIFY(host->IsTimelineRunning());
        QTRY_VERIFY(a.frames >= 3);
        host->hide();
        QVERIFY(!host->IsTimelineRunning());
        host->show();
        QVERIFY(host->IsTimelineRunning());
        QVERIFY(host->UnregisterTimelineHandler(&a));
        QVERIFY(!host->IsTimelineRunning());
        {
            CountingHandler shortLived;
            host->RegisterTimelineHandler(&shortLived);
            QVERIFY(host->IsTimelineRunning());
        }
        // A handler destroyed while registered removed itself.
        QCOMPARE(host->GetTimeline().HandlerCount(), 0);
        QVERIFY(!host->IsTimelineRunning());
        host->RegisterTimelineHandler(&a);
        host->DestroyWindow();
        QVERIFY(!host->IsTimelineRunning());
        host->UnregisterTimelineHandler(&a);
    }

    // The timer ticks as often as the most frequent handler asks, never above 100 a second.
    void timelineTicksAtTheFastestHandlersInterval()
    {
        auto host = MakeHost(kLayout);
        host->show();
        CountingHandler slow, fast, tooFast;
        slow.interval = 33;
        fast.interval = 20;
        tooFast.interval = 1;
        const auto interval = [&host] { return host->GetTimeline().Interval(); };
        host->RegisterTimelineHandler(&slow);
        QCOMPARE(interval(), 33);
        host->RegisterTimelineHandler(&fast);
        QCOMPARE(interval(), 20);
        host->UnregisterTimelineHandler(&fast);
        QCOMPARE(interval(), 33);
        host->RegisterTimelineHandler(&tooFast);
        QCOMPARE(interval(), STimeline::kFrameMilliseconds);
        host->UnregisterTimelineHandler(&tooFast);
        host->UnregisterTimelineHandler(&slow);
    }

    // A window of fixed size given another size keeps its layout whole: centred in a larger
    // window, from the top left in a smaller one; a resizable window's layout follows it.
    void fixedLayoutKeepsItsSizeInAnotherWindowSize_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<QSize>("given");
        QTest::addColumn<QRect>("root");
        QTest::newRow("larger") << false << QSize(500, 400) << QRect(100, 100, 300, 200);
        QTest::newRow("smaller") << false << QSize(200, 150) << QRect(0, 0, 300, 200);
        QTest::newRow("resizable") << true << QSize(500, 400) << QRect(0, 0, 500, 400);
    }
    void fixedLayoutKeepsItsSizeInAnotherWindowSize()
    {
        QFETCH(bool, resizable);
        QFETCH(QSize, given);
        QFETCH(QRect, root);
        QString layout = QString::fromLatin1(kLayout);
        if (resizable)
            layout.replace(QStringLiteral("height=\"200\""), QStringLiteral("height=\"200\" resizable=\"1\""));
        auto host = MakeHost(layout.toUtf8().constData());
        // What a window manager that ignores the size hints does.
        host->setMinimumSize(0, 0);
        host->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        host->show();
        host->resize(given);
        QCOMPARE(host->GetRoot()->geometry(), root);
        QCOMPARE(host->FindChildByName2<SButton>("btnOK")->geometry(), QRect(10, 30, 80, 30));
    }

    void destroyCallsOnDestroyOfEveryControl()
    {
        static int destroyedControls = 0;
        class Probe : public SWindow {
            S_CLASS_NAME(Probe, SWindow, "probe")
        protected:
            void OnDestroy() override { ++destroyedControls; }
        };
        fx->app->RegisterWindowClass<Probe>();
        auto host = MakeHost("<layout><root><probe/><window><probe/><probe/></window></root></layout>");
        host->DestroyWindow();
        QCOMPARE(destroyedControls, 3);
        host->DestroyWindow();
        QCOMPARE(destroyedControls, 3);
    }

    // Last: replaces the application object by one without resources.
    void messageBoxWithoutItsLayoutStillAsks()
    {
        fx.reset();
        SApplication bare;
        ScriptedDialogs person([](SHostDialog* dlg) {
            QCOMPARE(dlg->FindChildByName("msgtext")->GetWindowText(), QString("Please insert USB device!"));
            QTest::mouseClick(dlg->FindChildByName("button2nd"), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QCOMPARE(SMessageBox(nullptr, "Please insert USB device!", "Warning", MB_OKCANCEL), IDCANCEL);
    }
};

QTEST_MAIN(FrameworkCoreTest)
#include "FrameworkCoreTest.moc"
