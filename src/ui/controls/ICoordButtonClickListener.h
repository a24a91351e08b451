#pragma once

#include <QString>

// Told about presses on the keys of the keyboard picture.
class ICoordButtonClickListener {
public:
    // phase 0: a mouse button went down on the key; 1: it was released over the key it went down
    // on. flags are the mouse message's key-state flags, x and y are relative to the client area.
    // A non-zero result of phase 0 means handled: the picture then leaves its marks alone.
    virtual int OnCoordButtonClick(int id, const QString& name, int phase, unsigned flags, int x, int y) = 0;

protected:
    ~ICoordButtonClickListener() = default;
};
