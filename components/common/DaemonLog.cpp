#include "DaemonLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace components {

namespace {
const char* g_name = "daemon";
std::atomic<bool> g_verbose{false};

void Write(const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    std::fprintf(stderr, "%s: %s\n", g_name, line);
}
} // namespace

void SetLogName(const char* name)
{
    g_name = name;
}

void SetLogVerbose(bool verbose)
{
    g_verbose = verbose;
}

bool LogVerbose()
{
    return g_verbose;
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

void LogDebug(const char* format, ...)
{
    if (!g_verbose)
        return;
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

} // namespace components
