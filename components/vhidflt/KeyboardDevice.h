#pragma once

#include "InputEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace vhidflt {

// One input device node of the configured keyboard.
class IKeyboardDevice {
public:
    virtual ~IKeyboardDevice() = default;
    virtual const std::string& Node() const = 0;
    virtual int Descriptor() const = 0;
    // Everything readable now, in order (resynchronised after a buffer overrun). False when
    // the device has gone away.
    virtual bool Read(std::vector<InputEvent>& events) = 0;
    // Whether a key is down now (the kernel's state, whatever has been read).
    virtual bool AnyKeyDown() const = 0;
    virtual bool Grab() = 0;
    virtual void Ungrab() = 0;
    // A uinput device with the same capabilities, through which uncaptured events go on.
    virtual std::unique_ptr<IEventSink> CreateClone() = 0;
    // LED changes the system made on the clone, passed on to the keyboard.
    virtual void WriteFeedback(const std::vector<InputEvent>& /*events*/) {}
};

// Finds the keyboard's device nodes and follows their arrival and removal.
class IKeyboardSource {
public:
    virtual ~IKeyboardSource() = default;
    virtual std::vector<std::unique_ptr<IKeyboardDevice>> Present() = 0;
    // Readable when devices came or went; -1 when the source sends no notifications.
    virtual int Descriptor() const = 0;
    virtual void Changes(std::vector<std::unique_ptr<IKeyboardDevice>>& added, std::vector<std::string>& removed) = 0;
};

} // namespace vhidflt
