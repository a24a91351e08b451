// The illustration of the lighting effects: every effect and side mode shows something, the ones
// that move change over time, and each parameter the panel stores changes what is shown.
#include "ui/controls/LightingLook.h"

#include <QTest>

#include <vector>

namespace {

// A coarse grid standing for the keys of the picture.
std::vector<QColor> Frame(const LightingChoice& choice, std::int64_t ms)
{
    std::vector<QColor> frame;
    int index = 0;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 22; ++col)
            frame.push_back(LightingLook::KeyLight(choice, QPointF((col + 0.5) / 22, (row + 0.5) / 6), index++, ms));
    for (int i = 0; i <= 10; ++i)
        frame.push_back(LightingLook::SideLight(choice, i / 10.0, ms));
    return frame;
}

LightingChoice Effect(int effect, int speed = 0, int brightness = 13)
{
    LightingChoice c;
    c.effect = effect;
    c.speed = speed;
    c.brightness = brightness;
    return c;
}

int LitKeys(const std::vector<QColor>& frame)
{
    int lit = 0;
    for (std::size_t i = 0; i < 6 * 22; ++i)
        lit += frame[i].alpha() > 0 ? 1 : 0;
    return lit;
}

} // namespace

class LightingLookTest : public QObject {
    Q_OBJECT

private slots:
    void everyEffectLightsKeysAndMovesUnlessStatic()
    {
        for (int effect = 0; effect < LightingLook::kEffectCount; ++effect) {
            QVERIFY2(LightingLook::EffectName(effect), qPrintable(QString::number(effect)));
            const bool moves = LightingLook::EffectMoves(effect);
            QCOMPARE(moves, effect != 0);
            // Over a few seconds some key is lit in some frame, and a moving effect shows
            // different frames.
            bool changed = false;
            int lit = 0;
            const std::vector<QColor> first = Frame(Effect(effect), 0);
            for (std::int64_t ms = 0; ms <= 4000; ms += 125) {
                const std::vector<QColor> frame = Frame(Effect(effect), ms);
                lit += LitKeys(frame);
                changed = changed || frame != first;
            }
            QVERIFY2(lit > 0, LightingLook::EffectName(effect));
            QVERIFY2(changed == moves, LightingLook::EffectName(effect));
        }
        QVERIFY(!LightingLook::EffectName(20));
        QVERIFY(!LightingLook::EffectMoves(20));
    }

    // The keyboard's own lighting (20, after a restore) and no effect are not illustrated.
    void noEffectLeavesTheKeysDark()
    {
        for (int effect : {-1, 20, 21}) {
            const std::vector<QColor> frame = Frame(Effect(effect), 500);
            QCOMPARE(LitKeys(frame), 0);
        }
    }

    void parametersChangeTheFrame()
    {
        // Brightness scales the light down to nothing.
        QCOMPARE(LitKeys(Frame(Effect(0, 0, 0), 0)), 0);
        QVERIFY(Frame(Effect(0, 0, 13), 0)[0].alpha() > Frame(Effect(0, 0, 4), 0)[0].alpha());
        // Speed: the same moment at another speed is another frame, for every moving effect.
        for (int effect = 1; effect < LightingLook::kEffectCount; ++effect) {
            bool differs = false;
            for (std::int64_t ms : {250, 700, 1100})
                differs = differs || Frame(Effect(effect, 0), ms) != Frame(Effect(effect, 2), ms);
            QVERIFY2(differs, LightingLook::EffectName(effect));
        }
        // Direction mirrors a wave.
        LightingChoice wave = Effect(4);
        const std::vector<QColor> rightwards = Frame(wave, 300);
        wave.direction = 1;
        QVERIFY(Frame(wave, 300) != rightwards);
    }

    // Sweep starts at the stored start point: early in a round only keys near it are lit.
    void sweepStartsWhereTheOptionSays_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<double>("litX");
        QTest::addColumn<double>("darkX");
        QTest::newRow("never chosen (left)") << 0 << 0.02 << 0.98;
        QTest::newRow("left") << 1 << 0.02 << 0.98;
        QTest::newRow("centre") << 2 << 0.5 << 0.02;
        QTest::newRow("right") << 3 << 0.98 << 0.02;
    }
    void sweepStartsWhereTheOptionSays()
    {
        QFETCH(int, option);
        QFETCH(double, litX);
        QFETCH(double, darkX);
        LightingChoice sweep = Effect(1);
        sweep.option = option;
        const std::int64_t early = 2400 * 12 / 100; // the band's front just past the start
        QVERIFY(LightingLook::KeyLight(sweep, QPointF(litX, 0.5), 0, early).alpha() > 100);
        QCOMPARE(LightingLook::KeyLight(sweep, QPointF(darkX, 0.5), 0, early).alpha(), 0);
    }

    void sideModes()
    {
        LightingChoice c;
        for (int mode = 0; mode < LightingLook::kSideModeCount; ++mode) {
            c.sideMode = mode;
            c.sideLevel = 7;
            const QColor now = LightingLook::SideLight(c, 0.3, 0);
            QVERIFY(now.alpha() > 0);
            const bool moves = LightingLook::SideModeMoves(mode);
            QCOMPARE(moves, mode <= 2);
            QCOMPARE(LightingLook::SideLight(c, 0.3, 1300) != now, moves);
            // The slider: speed for the moving modes, brightness for the still colours.
            c.sideLevel = 1;
            if (moves)
                QVERIFY(LightingLook::SideLight(c, 0.3, 1300) != LightingLook::SideLight({.sideMode = mode, .sideLevel = 7}, 0.3, 1300));
            else
                QVERIFY(LightingLook::SideLight(c, 0.3, 0).alpha() < now.alpha());
        }
        // Red is red, white is white.
        c.sideMode = 3;
        QCOMPARE(LightingLook::SideLight(c, 0.5, 0).hue(), 0);
        c.sideMode = 11;
        QCOMPARE(LightingLook::SideLight(c, 0.5, 0).saturation(), 0);
        c.sideMode = 12;
        QCOMPARE(LightingLook::SideLight(c, 0.5, 0).alpha(), 0);
    }

    void onlyAMovingChoiceAnimates()
    {
        QVERIFY(!LightingLook::Moves(LightingChoice{}));
        QVERIFY(!LightingLook::Moves({.effect = 0, .sideMode = 5}));
        QVERIFY(LightingLook::Moves({.effect = 4}));
        QVERIFY(!LightingLook::Moves({.effect = 4, .brightness = 0})); // dark keys do not move
        QVERIFY(LightingLook::Moves({.effect = 0, .sideMode = 0}));
    }
};

QTEST_GUILESS_MAIN(LightingLookTest)
#include "LightingLookTest.moc"
