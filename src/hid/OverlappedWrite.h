#pragma once

#include "hid/HidHandle.h"
#include "hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace hid {

// Writes an output report with a time limit: LENGTH bytes of BUFFER, cut to the collection's
// output report length when that is shorter (and not 0). Returns the bytes written, 0 on
// failure, when nothing was to be written (no length, no buffer, a closed handle, a time-out
// of 0) or when the write has not finished within TIMEOUTMS. The write works on its own copy
// of the bytes: one still pending at the time-out may finish later, but never touches BUFFER.
size_t OverlappedWrite(const HidHandle& handle, const uint8_t* buffer, size_t length, int timeoutMs,
                       const HidCaps& caps);

} // namespace hid
