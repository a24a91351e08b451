#pragma once

#include <QString>

#include <cstdint>

// A key area of the keyboard picture, in the control's coordinates. right and bottom are
// exclusive: a point is inside when left <= x < right and top <= y < bottom.
struct CoordRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CoordRect&) const = default;
};

// One key of the keyboard picture. The key code is va * 65536 + id.
struct CoordButton {
    int id = -1;  // HID usage
    int va = -1;  // HID usage page
    QString name;
    CoordRect rect;
    std::uint32_t color = 0; // red in bits 0-7, green 8-15, blue 16-23, opacity 24-31
    QString label;           // set by the program, never by the file
    int checked = 0;
    int hover = 0;
    int pressed = 0;
};
