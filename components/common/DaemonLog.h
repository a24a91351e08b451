#pragma once

namespace components {

// Log lines of the daemons on standard error, prefixed with the program's name. Key contents
// never go through here.
void SetLogName(const char* name);
void SetLogVerbose(bool verbose);
bool LogVerbose();
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace components
