#pragma once

class QMouseEvent;

// The key-state flags a mouse message carries: which buttons are down and whether Shift or
// Control is held (MK_LBUTTON 0x1, MK_RBUTTON 0x2, MK_SHIFT 0x4, MK_CONTROL 0x8, MK_MBUTTON 0x10,
// MK_XBUTTON1 0x20, MK_XBUTTON2 0x40).
unsigned MouseKeyState(const QMouseEvent& event);
