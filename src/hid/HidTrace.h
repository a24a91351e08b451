#pragma once

#include <cstdio>

namespace hid {

// Diagnostic lines of the HID layer ("open dev: %08x", the virtual device search's
// messages). They go to standard output unless a program chooses another stream at start-up
// (kbctl keeps its standard output for results); null silences them.
void SetTraceStream(FILE* stream);
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace hid
