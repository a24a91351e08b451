#include "hid/HidTrace.h"

#include <atomic>
#include <cstdarg>

namespace hid {

namespace {

std::atomic<FILE*> traceStream{nullptr};

} // namespace

void SetTraceStream(FILE* stream)
{
    traceStream.store(stream);
}

void Trace(const char* format, ...)
{
    FILE* stream = traceStream.load();
    if (!stream)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
    std::fflush(stream);
}

} // namespace hid
