#pragma once

#include <QColor>
#include <QPointF>

#include <cstdint>

// What the lighting panel has chosen, as the preview needs it: the effect with its stored
// parameters and the side mode with its slider value.
struct LightingChoice {
    int effect = -1;    // 0 to 19; anything else: the keyboard's own lighting, not illustrated
    int speed = 0;      // 0 to 2
    int brightness = 13; // 0 to 13
    int direction = 0;  // 0 or 1
    int option = 0;     // start point: 1 (or 0) left, 2 centre, 3 right
    int sideMode = -1;  // 0 to 11; anything else: the strip stays dark
    int sideLevel = 7;  // 0 to 7: speed for modes 0 to 2, brightness for the others

    bool operator==(const LightingChoice&) const = default;
};

// The illustration of the keyboard's effects: one row per effect and side mode, each a motion
// over a small set of colours. The firmware draws the real effects; this only says what they
// look like. Pure functions of the choice, a key's place and the time, so frames are repeatable.
namespace LightingLook {

inline constexpr int kEffectCount = 20;
inline constexpr int kSideModeCount = 12;

// The effect's name as the effect list shows it (untranslated), or nullptr.
const char* EffectName(int effect);

// True when the effect or side mode changes over time (the preview then animates).
bool EffectMoves(int effect);
bool SideModeMoves(int sideMode);
bool Moves(const LightingChoice& choice);

// The light of one key: its centre in the keyboard's area (0 to 1 both ways), its index among
// the keys (for effects that light single keys), the time in milliseconds. The colour's alpha
// is how strongly the key is lit (0 dark).
QColor KeyLight(const LightingChoice& choice, QPointF centre, int keyIndex, std::int64_t ms);

// The light of the side strip at U (0 left to 1 right).
QColor SideLight(const LightingChoice& choice, double u, std::int64_t ms);

} // namespace LightingLook
