#pragma once

#include <cstdio>

namespace hid {

// Diagnostic lines of the HID layer ("open dev: %08x", the virtual device search's
// messages). They are meant for developers: off (null) until a program chooses a stream at
// start-up when asked to trace.
void SetTraceStream(FILE* stream);
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace hid
