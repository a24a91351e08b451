#pragma once

// One entry of a named-id table: a control name used in layouts and the numeric id the code
// finds the control by. The program hands its table to SApplication::InitXmlNamedID.
struct SNamedIdEntry {
    const char* name;
    int id;
};
