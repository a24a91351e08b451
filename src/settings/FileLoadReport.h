#pragma once

#include "settings/SettingsFileReader.h"

#include <string>

namespace settings {

// What loading one lighting file did, for tools and messages.
struct FileLoadReport {
    ReadStatus read = ReadStatus::Missing;
    bool parsed = false;          // the file was read and is well-formed
    bool defaultsWritten = false; // the defaults replaced it on disk
    std::string keptAs;           // file name the unparsable file was kept under, if any
    std::string saveError;        // why the defaults could not be written, if they were due
};

} // namespace settings
