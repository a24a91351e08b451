#include "ui/controls/ImageAnimation.h"
#include "ui/controls/PageAnimation.h"

#include <QTest>

#include <climits>

#include <vector>

namespace {

constexpr int kFrameTime = 50; // the tab control's fixed frame time

// Frames a page shows after each tick until its animation ends; -1 marks the static icon.
std::vector<int> PageFrames(PageAnimation& page, int inFrames, int outFrames, int ticks)
{
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
        if (page.Tick(kFrameTime, inFrames, outFrames))
            shown.push_back(page.State() == PageAnimation::kNone ? -1 : page.Frame());
    }
    return shown;
}

} // namespace

class AnimationTest : public QObject {
    Q_OBJECT

private slots:
    void pageRedrawsEveryFiveTicks()
    {
        PageAnimation page;
        page.Start(PageAnimation::kIn, kFrameTime);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!page.Tick(kFrameTime, 8, -1));
        QCOMPARE(page.Countdown(), 10);
        QVERIFY(page.Tick(kFrameTime, 8, -1));
        QCOMPARE(page.Frame(), 1);
        QCOMPARE(page.Countdown(), kFrameTime);
    }

    void pageInAnimationHoldsLastFrame()
    {
        PageAnimation page;
        page.Start(PageAnimation::kIn, kFrameTime);
        QCOMPARE(PageFrames(page, 4, -1, 50), (std::vector<int>{1, 2, 3, 3, 3, 3, 3, 3, 3, 3}));
        QCOMPARE(page.State(), PageAnimation::kIn);
    }

    void pageWithoutInSkinStopsAtOnce()
    {
        PageAnimation page;
        page.Start(PageAnimation::kIn, kFrameTime);
        QCOMPARE(PageFrames(page, -1, 5, 20), (std::vector<int>{-1}));
        QVERIFY(!page.Tick(kFrameTime, -1, 5));
    }

    void pageOutAnimationSkipsLastFrame()
    {
        // Five out-frames: 0 is shown at the start, then 1, 2, 3, then the static icon.
        PageAnimation page;
        page.Start(PageAnimation::kOut, kFrameTime);
        QCOMPARE(page.Frame(), 0);
        QCOMPARE(PageFrames(page, 8, 5, 100), (std::vector<int>{1, 2, 3, -1}));

        page.Start(PageAnimation::kOut, kFrameTime);
        QCOMPARE(PageFrames(page, 8, -1, 100), (std::vector<int>{-1}));
    }

    void imageHoverPlaysHoldsThenOut()
    {
        ImageAnimation img; // interval 50, hover only
        img.Create();
        QVERIFY(!img.AutorunPending());
        QCOMPARE(img.Current(3, 2), (ImageAnimation::Picture{ImageAnimation::Skin::In, 0}));
        img.Hover();
        std::vector<int> frames;
        for (int i = 0; i < 50; ++i) {
            if (img.Tick(3, 2))
                frames.push_back(img.Frame());
        }
        QCOMPARE(frames, (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
        QCOMPARE(img.State(), ImageAnimation::kIn);

        img.Leave();
        for (int i = 0; i < 5; ++i)
            img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kOut);
        QCOMPARE(img.Current(3, 2), (ImageAnimation::Picture{ImageAnimation::Skin::Out, 0}));
        for (int i = 0; i < 5; ++i)
            img.Tick(3, 2);
        QCOMPARE(img.Current(3, 2), (ImageAnimation::Picture{ImageAnimation::Skin::Out, 1}));
        for (int i = 0; i < 5; ++i)
            QVERIFY(!img.Tick(3, 2));
        QCOMPARE(img.State(), ImageAnimation::kIdle);
        QCOMPARE(img.Current(3, 2), (ImageAnimation::Picture{ImageAnimation::Skin::In, 0}));
        QCOMPARE(img.Current(-1, 2), (ImageAnimation::Picture{ImageAnimation::Skin::None, 0}));
    }

    void imageHoverDuringOutRestarts()
    {
        ImageAnimation img;
        img.Create();
        img.Hover();
        img.Leave();
        for (int i = 0; i < 15; ++i)
            img.Tick(3, 4);
        QCOMPARE(img.State(), ImageAnimation::kOut);
        img.Hover();
        QCOMPARE(img.State(), ImageAnimation::kIn);
        QCOMPARE(img.Frame(), 0);
        QCOMPARE(img.HoverCount(), 1);
    }

    void imageWithoutOutHoldsAfterLeave()
    {
        ImageAnimation img;
        img.SetInterval(20);
        img.Create();
        img.Hover();
        img.Leave();
        for (int i = 0; i < 40; ++i)
            img.Tick(3, -1);
        QCOMPARE(img.State(), ImageAnimation::kIn);
        QCOMPARE(img.Frame(), 2);
    }

    void autorunEveryTwoSeconds()
    {
        ImageAnimation img;
        img.SetAutorun(2);
        img.Create();
        QVERIFY(img.AutorunPending());
        QCOMPARE(img.AutorunDelay(), 2000);
        for (int i = 0; i < 199; ++i)
            img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kIdle);
        img.Tick(3, 2); // tick 200: two seconds
        QCOMPARE(img.State(), ImageAnimation::kIn);
        QVERIFY(!img.AutorunPending());
        // Three frames at 50 ms: the run ends on the third advance, 15 ticks later.
        for (int i = 0; i < 14; ++i)
            img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kIn);
        img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kIdle);
        QVERIFY(img.AutorunPending());
        // The wait starts counting in the tick that ended the run.
        for (int i = 0; i < 198; ++i)
            img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kIdle);
        img.Tick(3, 2);
        QCOMPARE(img.State(), ImageAnimation::kIn);
        QCOMPARE(img.Frame(), 0);
    }

    void autorunZeroLoops()
    {
        ImageAnimation img;
        img.SetAutorun(0);
        img.Create();
        img.Tick(2, -1);
        QCOMPARE(img.State(), ImageAnimation::kIn);
        std::vector<int> frames;
        for (int i = 0; i < 40; ++i) {
            img.Tick(2, -1);
            frames.push_back(img.Current(2, -1).frame);
        }
        // Frame 1 after 5 ticks, back to 0 and restarted after 10; it never sticks.
        QCOMPARE(frames[4], 1);
        QCOMPARE(frames[9], 0);
        QCOMPARE(frames[14], 1);
        QCOMPARE(img.AutorunDelay(), 0);
    }

    void autorunDelay_data()
    {
        QTest::addColumn<int>("autorun");
        QTest::addColumn<int>("delay");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("two seconds") << 2 << 2000;
        QTest::newRow("largest exact") << INT_MAX / 1000 << INT_MAX / 1000 * 1000;
        QTest::newRow("saturates") << INT_MAX / 1000 + 1 << INT_MAX;
        QTest::newRow("largest int") << INT_MAX << INT_MAX;
    }
    void autorunDelay()
    {
        QFETCH(int, autorun);
        QFETCH(int, delay);
        ImageAnimation img;
        img.SetAutorun(autorun);
        img.Create();
        QVERIFY(img.AutorunPending());
        QCOMPARE(img.AutorunDelay(), delay);
    }

    void negativeAutorunMeansHoverOnly()
    {
        ImageAnimation img;
        img.SetAutorun(-7);
        img.Create();
        QVERIFY(!img.AutorunPending());
        img.Hover();
        for (int i = 0; i < 100; ++i)
            img.Tick(3, -1);
        QCOMPARE(img.Frame(), 2);
    }
};

QTEST_GUILESS_MAIN(AnimationTest)
#include "AnimationTest.moc"
