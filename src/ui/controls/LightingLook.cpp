#include "ui/controls/LightingLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace LightingLook {
namespace {

enum class Motion {
    Solid,    // one colour, still
    Sweep,    // a band running from the start point across the keys
    Breathe,  // every key fades in and out, a colour per breath
    HueCycle, // every key runs through the spectrum together
    HueWave,  // the spectrum runs across the keys
    Rings,    // rings spread from the centre
    Bursts,   // rings spread from a key that changes every round
    Flashes,  // single keys flash and fade (as if pressed)
    Twinkle,  // single keys glow up and down softly
    Falling,  // drops run down the columns
    Snake,    // a lit tail runs along the keys
    Scanner,  // a bar runs left and right
    Flow,     // the spectrum runs diagonally
    Aurora,   // two colours drift across each other
    Heartbeat, // two beats and a rest
    Pulse,    // a flash that fades, over and over
    Neon,     // two colours glide across the keys
};

struct EffectRow {
    const char* name;
    Motion motion;
    QRgb colours[3];
    int periodMs; // one round at the slowest speed
};

// Row = effect number, named as the effect list names them.
constexpr EffectRow kEffects[kEffectCount] = {
    {"Static", Motion::Solid, {0xFF2EC8FF}, 0},
    {"Sweep", Motion::Sweep, {0xFF2EC8FF}, 2400},
    {"Breathing", Motion::Breathe, {0xFFFF3B5C, 0xFF3DE07A, 0xFF5B6CFF}, 4000},
    {"Spectrum cycle", Motion::HueCycle, {}, 6000},
    {"Wave", Motion::HueWave, {}, 4000},
    {"Ripple", Motion::Rings, {0xFF2EC8FF, 0xFFC44DFF}, 2400},
    {"Reactive", Motion::Flashes, {0xFFE8F0FF}, 1600},
    {"Reactive ripple", Motion::Bursts, {0xFF2EC8FF}, 2000},
    {"Starlight", Motion::Twinkle, {0xFFF5E63D, 0xFF2EC8FF, 0xFFC44DFF}, 3000},
    {"Raindrops", Motion::Falling, {0xFF2E8BFF}, 2000},
    {"Snake", Motion::Snake, {0xFF3DE07A}, 4000},
    {"Scanner", Motion::Scanner, {0xFFFF3B3B}, 2400},
    {"Flow", Motion::Flow, {}, 5000},
    {"Aurora", Motion::Aurora, {0xFF3DE07A, 0xFFC44DFF}, 7000},
    {"Fireworks", Motion::Bursts, {0xFFFFA12E, 0xFFFF3B5C, 0xFFF5E63D}, 1800},
    {"Heartbeat", Motion::Heartbeat, {0xFFFF2E4A}, 1400},
    {"Pulse", Motion::Pulse, {0xFFC44DFF}, 1500},
    {"Matrix", Motion::Falling, {0xFF3DE07A}, 2600},
    {"Neon", Motion::Neon, {0xFFFF3BC8, 0xFF2EE8FF}, 4000},
    {"Sparkle", Motion::Flashes, {0xFFFFFFFF}, 900},
};

// Side modes 3 to 11: still colours.
constexpr QRgb kSideColours[] = {0xFFFF3B3B, 0xFFFF8A2E, 0xFFF5E63D, 0xFF3DE07A, 0xFF2EE8E8,
                                 0xFF2E6BFF, 0xFFA04DFF, 0xFFFF6BC8, 0xFFF4F4F4};

constexpr double kPi = std::numbers::pi;

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double Fraction(double v)
{
    return v - std::floor(v);
}

std::uint32_t Hash(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

double HashUnit(std::uint32_t v)
{
    return double(Hash(v) & 0xFFFF) / 65535.0;
}

QColor Hue(double turn)
{
    return QColor::fromHsvF(float(Fraction(turn)), 0.85f, 1.0f);
}

QColor WithStrength(QColor colour, double strength)
{
    colour.setAlphaF(float(Clamp01(strength)));
    return colour;
}

QColor Mix(QRgb a, QRgb b, double t)
{
    t = Clamp01(t);
    return QColor::fromRgbF(float(qRed(a) / 255.0 * (1 - t) + qRed(b) / 255.0 * t),
                            float(qGreen(a) / 255.0 * (1 - t) + qGreen(b) / 255.0 * t),
                            float(qBlue(a) / 255.0 * (1 - t) + qBlue(b) / 255.0 * t));
}

int ColourCount(const EffectRow& row)
{
    int n = 0;
    while (n < 3 && row.colours[n] != 0)
        ++n;
    return n;
}

QRgb ColourOfRound(const EffectRow& row, std::int64_t round)
{
    const int n = std::max(1, ColourCount(row));
    return row.colours[std::size_t(round % n)];
}

// A ring of width about a fifth of the keyboard's height around RADIUS.
double Ring(double distance, double radius)
{
    return Clamp01(1.0 - std::abs(distance - radius) * 7.0) * Clamp01(1.2 - radius);
}

double Distance(QPointF a, QPointF b)
{
    // The keyboard is about three times as wide as it is deep.
    const double dx = (a.x() - b.x()) * 2.8;
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy) / 2.8;
}

} // namespace

const char* EffectName(int effect)
{
    return effect >= 0 && effect < kEffectCount ? kEffects[effect].name : nullptr;
}

bool EffectMoves(int effect)
{
    return effect >= 0 && effect < kEffectCount && kEffects[effect].motion != Motion::Solid;
}

bool SideModeMoves(int sideMode)
{
    return sideMode >= 0 && sideMode <= 2;
}

bool Moves(const LightingChoice& choice)
{
    const bool keysLit = EffectMoves(choice.effect) && choice.brightness > 0;
    return keysLit || SideModeMoves(choice.sideMode);
}

QColor KeyLight(const LightingChoice& c, QPointF centre, int keyIndex, std::int64_t ms)
{
    if (c.effect < 0 || c.effect >= kEffectCount)
        return QColor(0, 0, 0, 0);
    const EffectRow& row = kEffects[c.effect];
    const double level = Clamp01(c.brightness / 13.0);
    // Speed 0 to 2: each step runs the round faster.
    const double speed = 1.0 + 0.9 * std::clamp(c.speed, 0, 2);
    const double rounds = row.periodMs > 0 ? double(ms) * speed / row.periodMs : 0.0;
    const double phase = Fraction(rounds);
    const auto round = std::int64_t(std::floor(rounds));
    const double x = c.direction == 1 ? 1.0 - centre.x() : centre.x();
    const double y = centre.y();
    const QRgb first = row.colours[0];
    const auto key = std::uint32_t(keyIndex);

    switch (row.motion) {
    case Motion::Solid:
        return WithStrength(QColor::fromRgb(first), level);
    case Motion::Sweep: {
        // Start point: centre runs outwards both ways, right runs leftwards, else rightwards.
        const double from = c.option == 2 ? std::abs(centre.x() - 0.5) * 2.0
                          : c.option == 3 ? 1.0 - centre.x()
                                          : centre.x();
        const double front = phase * 1.3 - 0.15;
        const double band = Clamp01(1.0 - std::abs(from - front) * 5.0);
        return WithStrength(QColor::fromRgb(first), level * band);
    }
    case Motion::Breathe: {
        const double breath = 0.5 - 0.5 * std::cos(2 * kPi * phase);
        return WithStrength(QColor::fromRgb(ColourOfRound(row, round)), level * breath);
    }
    case Motion::HueCycle:
        return WithStrength(Hue(phase), level);
    case Motion::HueWave:
        return WithStrength(Hue(x * 0.8 - phase), level);
    case Motion::Rings: {
        const double d = Distance(centre, QPointF(0.5, 0.5));
        const double ring = std::max(Ring(d, phase), Ring(d, Fraction(phase + 0.5)));
        return WithStrength(Mix(first, row.colours[1], d * 1.6), level * std::max(ring, 0.08));
    }
    case Motion::Bursts: {
        const QPointF origin(HashUnit(std::uint32_t(round) * 2 + 1), 0.15 + 0.7 * HashUnit(std::uint32_t(round) * 2 + 2));
        const double ring = Ring(Distance(centre, origin), phase * 0.9);
        return WithStrength(QColor::fromRgb(ColourOfRound(row, round)), level * ring);
    }
    case Motion::Flashes: {
        // About one key in seven flashes once a round, each at its own moment.
        if (Hash(key * 31 + std::uint32_t(round)) % 7 != 0)
            return WithStrength(QColor::fromRgb(first), level * 0.06);
        const double since = Fraction(phase - HashUnit(key * 17 + std::uint32_t(round)));
        return WithStrength(QColor::fromRgb(first), level * std::max(0.06, 1.0 - since * 3.0));
    }
    case Motion::Twinkle: {
        const double glow = 0.5 - 0.5 * std::cos(2 * kPi * Fraction(phase + HashUnit(key * 13)));
        const QRgb colour = row.colours[Hash(key) % std::uint32_t(std::max(1, ColourCount(row)))];
        return WithStrength(QColor::fromRgb(colour), level * glow * glow);
    }
    case Motion::Falling: {
        const auto column = std::uint32_t(std::lround(centre.x() * 22));
        const double drop = Fraction(phase + HashUnit(column * 7 + 3)) * 1.4 - 0.2;
        const double trail = y <= drop ? Clamp01(1.0 - (drop - y) * 3.0) : 0.0;
        return WithStrength(QColor::fromRgb(first), level * std::max(trail, 0.05));
    }
    case Motion::Snake: {
        // Keys in reading order; the head runs across all of them once a round.
        const double order = std::floor(y * 6) + x;
        const double head = phase * 6.0;
        const double behind = head - order;
        const double tail = behind >= 0 && behind < 0.6 ? 1.0 - behind / 0.6 : 0.0;
        return WithStrength(QColor::fromRgb(first), level * tail);
    }
    case Motion::Scanner: {
        const double at = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        return WithStrength(QColor::fromRgb(first), level * Clamp01(1.0 - std::abs(x - at) * 7.0));
    }
    case Motion::Flow:
        return WithStrength(Hue((x + y) * 0.5 - phase), level);
    case Motion::Aurora: {
        const double drift = 0.5 + 0.5 * std::sin(2 * kPi * (x * 1.3 + phase) + 2.0 * y);
        const double glow = 0.55 + 0.45 * std::sin(2 * kPi * (phase + x * 0.5));
        return WithStrength(Mix(first, row.colours[1], drift), level * glow);
    }
    case Motion::Heartbeat: {
        const double beat = std::max(Clamp01(1.0 - phase * 8.0), Clamp01(1.0 - std::abs(phase - 0.22) * 8.0) * 0.8);
        return WithStrength(QColor::fromRgb(first), level * std::max(beat, 0.08));
    }
    case Motion::Pulse:
        return WithStrength(QColor::fromRgb(first), level * (1.0 - phase));
    case Motion::Neon:
        return WithStrength(Mix(first, row.colours[1], 0.5 + 0.5 * std::sin(2 * kPi * (x - phase))), level);
    }
    return QColor(0, 0, 0, 0);
}

QColor SideLight(const LightingChoice& c, double u, std::int64_t ms)
{
    const int mode = c.sideMode;
    if (mode < 0 || mode >= kSideModeCount)
        return QColor(0, 0, 0, 0);
    if (mode >= 3) // still colours: the slider is their brightness
        return WithStrength(QColor::fromRgb(kSideColours[mode - 3]), 0.15 + 0.85 * Clamp01(c.sideLevel / 7.0));
    // The dynamic modes: the slider is their speed.
    const double rounds = double(ms) * (1.0 + 0.5 * std::clamp(c.sideLevel, 0, 7)) / 5000.0;
    const double phase = Fraction(rounds);
    if (mode == 0)
        return WithStrength(Hue(u - phase), 1.0);
    if (mode == 1) {
        const auto round = std::int64_t(std::floor(rounds));
        const double breath = 0.5 - 0.5 * std::cos(2 * kPi * phase);
        return WithStrength(QColor::fromRgb(kSideColours[std::size_t(round * 3 % 9)]), 0.1 + 0.9 * breath);
    }
    return WithStrength(Hue(phase), 1.0);
}

} // namespace LightingLook
