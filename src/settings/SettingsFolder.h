#pragma once

#include <string>

namespace settings {

// File names of the five settings files.
inline constexpr const char kConfigFile[] = "config.xml";
inline constexpr const char kLedEffectFile[] = "ledeffect.xml";
inline constexpr const char kSideModelFile[] = "sidemodel.xml";
inline constexpr const char kMacroFile[] = "macro.xml";
inline constexpr const char kRecordFile[] = "record.xml";

// There is no process-wide settings folder: the program's root (StartUp, kbctl) decides it
// (SettingsLocation.h) and hands it to whatever reads or writes the files. An empty folder
// means there is none the settings may live in (no usable home): every file then loads as
// missing and no save writes anywhere, rather than into the application folder.

// Full path of one settings file in FOLDER; empty when FOLDER is.
std::string FilePath(const std::string& folder, const char* name);

// Loads the four files that the user's choices live in, from FOLDER, into the process-wide
// settings objects, in start-up order: macro.xml, record.xml, sidemodel.xml, ledeffect.xml.
// Each object keeps its path and saves there later. The lighting files are written with
// defaults when they cannot be read. config.xml is loaded separately (AppConfig::Load()),
// earlier in start-up. The program does not look at the results; tools report them.
struct LoadResults {
    bool macro = false;
    bool record = false;
    bool sideModel = false; // false: the defaults were written
    bool ledEffect = false; // false: the defaults were written
};
LoadResults LoadUserSettings(const std::string& folder);

} // namespace settings
