#pragma once

#include "hid/HidTrace.h"

#include <cstdio>
#include <string>

// Captures the HID layer's trace lines while it lives.
class TraceCapture {
public:
    TraceCapture()
        : file_(std::tmpfile())
    {
        hid::SetTraceStream(file_);
    }
    ~TraceCapture()
    {
        hid::SetTraceStream(stdout);
        std::fclose(file_);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string Text() const
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, n);
        return text;
    }

private:
    FILE* file_;
};
