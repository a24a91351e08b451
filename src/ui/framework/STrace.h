#pragma once

// Debug traces of the framework (failed lookups, unknown layout attributes, missing
// resources). They go through Qt's debug channel so tests can catch them.
void STrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
