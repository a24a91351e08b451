#pragma once

#include <cstddef>

// One entry of a named-id table: a control name used in layouts and the numeric id
// the program's code finds the control by.
struct SNamedIdEntry {
    const char* name;
    int id;
};

// The program's named-id table: 69 entries sorted by name (byte order), starting
// with the sentinel "_name_start". The numbers are binding for the layouts.
const SNamedIdEntry* KbNamedIds();
std::size_t KbNamedIdCount();
