#pragma once

#include <cstdint>

// What the main window needs of the key action engine: the key events of captured keys
// (called on the filter channel's monitor thread) and a way to end any playing macro.
class IKeyActions {
public:
    // Returns 0 so that listeners behind the main window still see the event.
    virtual int OnKeyEvent(std::uint8_t page, std::uint16_t usage, bool pressed) = 0;
    // Ends the playing macro, if any, and waits for its keys to be released.
    virtual void StopPlayback() = 0;

protected:
    ~IKeyActions() = default;
};
