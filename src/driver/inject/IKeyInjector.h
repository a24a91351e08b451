#pragma once

#include <cstdint>

// Presses and releases usages on the virtual device: what key remapping and macro playback
// need of it, so they can be driven against a stand-in. The program's one is handed in by the
// start-up code.
class IKeyInjector {
public:
    virtual ~IKeyInjector() = default;
    // Changes the report the usage page names and sends it: 1 when the packet was written.
    virtual int PressUsage(uint16_t page, uint16_t usage, bool pressed) = 0;
    // Lets go of everything the device holds down (the program's end).
    virtual void ReleaseAll() = 0;
};
