#include "ui/framework/STrace.h"

#include <QtGlobal>
#include <cstdarg>
#include <cstdio>

void STrace(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    qDebug("%s", buffer);
}
