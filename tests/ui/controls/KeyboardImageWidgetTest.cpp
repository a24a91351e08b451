#include "ControlsFixture.h"

#include "ui/controls/CoordButtonImage.h"
#include "ui/controls/MouseKeyState.h"
#include "ui/controls/SAnimImg.h"

#include <QMouseEvent>
#include <QTest>

namespace {

QImage Filled(QColor color, int w = 100, int h = 40)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

struct Listener : ICoordButtonClickListener {
    int OnCoordButtonClick(int id, const QString& name, int phase, unsigned flags, int x, int y) override
    {
        calls << QString("%1 %2 %3 %4 %5,%6").arg(id).arg(name).arg(phase).arg(flags).arg(x).arg(y);
        return 0;
    }
    QStringList calls;
};

} // namespace

class KeyboardImageWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx_ = std::make_unique<ControlsFixture>();
        fx_->App().RegisterWindowClass<CoordButtonImage>();
        fx_->App().RegisterWindowClass<SAnimImg>();
        fx_->AddImage("img", "kb_bg", Filled(Qt::red));
        fx_->AddImage("img", "kb_hover", Filled(Qt::green));
        fx_->AddImage("img", "kb_checked", Filled(Qt::blue));
        QVERIFY(fx_->InstallResources());
        QFile coord(fx_->Folder() + "/kb.coord.xml");
        QVERIFY(coord.open(QIODevice::WriteOnly));
        coord.write(R"(<positions>
            <key id="4" va="7" name="A" rect="0,0,20,20" color="FF000000"/>
            <key id="5" va="7" name="B" rect="30,0,20,20"/>
        </positions>)");
    }
    void cleanup() { fx_.reset(); }

    // The control reads its file from the application folder; tests point it elsewhere by
    // creating it by hand before the layout attributes are applied.
    CoordButtonImage* Create(const QString& attributes, QWidget* parent)
    {
        auto* img = new CoordButtonImage(parent);
        img->SetCoordFolder(fx_->Folder());
        pugi::xml_document doc;
        doc.load_string(("<cbimg pos=\"0,0,@100,@40\" " + attributes + "/>").toUtf8().constData());
        img->InitFromXml(doc.document_element());
        img->resize(100, 40);
        return img;
    }

    // Registered a second time in ctest with QT_SCALE_FACTOR=2.
    void highDensityMarksAreCutFromTheSamePlaceOfTheDensePicture()
    {
        if (qApp->devicePixelRatio() < 2)
            QSKIP("needs QT_SCALE_FACTOR=2 (the _2x run)");
        // The dense picture is wrong (yellow) wherever a 1x key area would be read unscaled.
        QImage dense = Filled(Qt::yellow, 200, 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 60; x < 200; ++x)
                dense.setPixelColor(x, y, Qt::blue);
        QVERIFY(dense.save(fx_->Folder() + "/img_kb_checked@2x.png"));
        QVERIFY(fx_->InstallResources());
        QWidget parent;
        CoordButtonImage* img = Create("bg=\"kb_bg\" chked=\"kb_checked\" crdxml=\"/kb.coord.xml\"", &parent);
        img->SetChecked(5, 1);                     // key B: 30,0,20,20
        const QImage shot = img->grab().toImage();
        QCOMPARE(shot.size(), QSize(200, 80));
        for (QPoint p : {QPoint(60, 0), QPoint(70, 20), QPoint(99, 39)})
            QCOMPARE(shot.pixelColor(p), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::red));   // elsewhere the picture
    }

    void paintsFillsPictureHoverAndMarks()
    {
        QWidget parent;
        CoordButtonImage* img = Create("bg=\"kb_bg\" chking=\"kb_hover\" chked=\"kb_checked\" crdxml=\"/kb.coord.xml\"", &parent);
        QCOMPARE(int(img->Buttons().Buttons().size()), 2);
        Send(img, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
        img->SetChecked(5, 1);
        const QImage shot = img->grab().toImage();
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(35, 5), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(25, 5), QColor(Qt::red));
        QCOMPARE(img->GetToolTipText(), QString("A"));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(img, &leave);
        QVERIFY(img->GetToolTipText().isEmpty());
        QCOMPARE(img->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    void markedKeyDrawnOverItsHover()
    {
        QWidget parent;
        CoordButtonImage* img = Create("bg=\"kb_bg\" chking=\"kb_hover\" chked=\"kb_checked\" crdxml=\"kb.coord.xml\"", &parent);
        img->SetChecked(4, 1);
        Send(img, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
        QCOMPARE(img->grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
    }

    void keyStateFlags_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<uint>("flags");
        QTest::newRow("none") << int(Qt::NoButton) << int(Qt::NoModifier) << 0u;
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << 0x1u;
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << 0x2u;
        QTest::newRow("shift") << int(Qt::NoButton) << int(Qt::ShiftModifier) << 0x4u;
        QTest::newRow("control") << int(Qt::NoButton) << int(Qt::ControlModifier) << 0x8u;
        QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier) << 0x10u;
        QTest::newRow("back") << int(Qt::XButton1) << int(Qt::NoModifier) << 0x20u;
        QTest::newRow("forward") << int(Qt::XButton2) << int(Qt::NoModifier) << 0x40u;
        QTest::newRow("alt is not a flag") << int(Qt::LeftButton) << int(Qt::AltModifier) << 0x1u;
        QTest::newRow("all") << int(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton | Qt::XButton1 | Qt::XButton2)
                             << int(Qt::ShiftModifier | Qt::ControlModifier) << 0x7Fu;
    }
    void keyStateFlags()
    {
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(uint, flags);
        const QMouseEvent event(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton,
                                Qt::MouseButtons(buttons), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(MouseKeyState(event), flags);
    }

    void fillsShowWithoutPicture()
    {
        QWidget parent;
        CoordButtonImage* img = Create("crdxml=\"kb.coord.xml\" bg=\"missing_image\"", &parent);
        const QImage shot = img->grab().toImage();
        // "FF000000": opaque black; B has no colour: the default, transparent white.
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));
    }

    void missingFileGivesNoKeys()
    {
        QWidget parent;
        CoordButtonImage* img = Create("crdxml=\"nothere.coord.xml\" bg=\"kb_bg\"", &parent);
        QVERIFY(img->Buttons().Buttons().empty());
        Send(img, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(img->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    void mouseDrivesListenerAndMarks()
    {
        QWidget parent;
        CoordButtonImage* img = Create("crdxml=\"\\kb.coord.xml\" type=\"0x1\"", &parent);
        Listener listener;
        img->SetClickListener(&listener);
        Send(img, QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        Send(img, QEvent::MouseButtonRelease, QPoint(6, 7), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(listener.calls, (QStringList{"4 A 0 5 3,4", "4 A 1 0 6,7"}));
        CoordButton a;
        QCOMPARE(img->GetButton(4, &a), 1);
        QCOMPARE(a.checked, 1);
        QCOMPARE(a.pressed, 0);

        // Released over another key: no phase 1.
        listener.calls.clear();
        Send(img, QEvent::MouseButtonPress, QPoint(35, 5), Qt::LeftButton, Qt::LeftButton);
        Send(img, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(listener.calls, (QStringList{"5 B 0 1 35,5"}));
        QCOMPARE(img->GetButton(4, &a), 1);
        QCOMPARE(a.checked, 0);

        // GetButton takes 0x7FFFFFFF as an ordinary id, not as every key.
        QCOMPARE(img->GetButton(0x7FFFFFFF, &a), 0);

        img->SetLabel(5, "B : Macro 1");
        Send(img, QEvent::MouseMove, QPoint(40, 10), Qt::NoButton, Qt::NoButton);
        QCOMPARE(img->GetToolTipText(), QString("B : Macro 1"));
    }

    void crdxmlLaterHasNoEffect()
    {
        QWidget parent;
        CoordButtonImage* img = Create("", &parent);
        QVERIFY(img->SetAttribute("crdxml", "kb.coord.xml"));
        QVERIFY(img->Buttons().Buttons().empty());
        // An image that cannot load keeps the previous one and reports failure.
        QVERIFY(img->SetAttribute("bg", "kb_bg"));
        QVERIFY(!img->SetAttribute("bg", "missing"));
        QCOMPARE(img->grab().toImage().pixelColor(50, 30), QColor(Qt::red));
    }

    void animImgFollowsHostTimeline()
    {
        fx_->AddSkin("ani_in4", 4);
        fx_->AddSkin("ani_out2", 2);
        auto host = fx_->Host("<anmimg name=\"logo\" pos=\"0,0\" ani_in=\"ani_in4\" ani_out=\"ani_out2\" "
                              "interval=\"0x14\" autorun=\"-1\"/>");
        QVERIFY(host);
        auto* anim = host->FindChildByName2<SAnimImg>("logo");
        QVERIFY(anim);
        QCOMPARE(anim->size(), QSize(16, 16));
        QCOMPARE(anim->Animation().Interval(), 20);
        QVERIFY(host->GetTimeline().IsRegistered(anim));

        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(anim, &enter);
        QCOMPARE(anim->Animation().State(), ImageAnimation::kIn);
        for (int i = 0; i < 6; ++i)
            host->GetTimeline().Tick();
        QCOMPARE(anim->Animation().Frame(), 3);
        QCOMPARE(anim->grab().toImage().pixelColor(2, 2), QColor(30, 30, 30));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(anim, &leave);
        for (int i = 0; i < 2; ++i)
            host->GetTimeline().Tick();
        QCOMPARE(anim->Animation().State(), ImageAnimation::kOut);

        anim->DestroyWindow();
        QVERIFY(!host->GetTimeline().IsRegistered(anim));
    }

private:
    std::unique_ptr<ControlsFixture> fx_;
};

QTEST_MAIN(KeyboardImageWidgetTest)
#include "KeyboardImageWidgetTest.moc"
