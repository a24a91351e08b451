#pragma once

#include <string>

namespace settings {

// File names of the five settings files.
inline constexpr const char kConfigFile[] = "config.xml";
inline constexpr const char kLedEffectFile[] = "ledeffect.xml";
inline constexpr const char kSideModelFile[] = "sidemodel.xml";
inline constexpr const char kMacroFile[] = "macro.xml";
inline constexpr const char kRecordFile[] = "record.xml";

// The folder the settings files are read from and written to: the application folder
// unless a caller chose another one (the program and kbctl through UseProcessLocation() or
// PrepareLocation() in SettingsLocation.h, kbctl settings DIR, tests). Set it before loading.
std::string Folder();
void SetFolder(const std::string& folder);

// There is no folder the settings may live in (no usable home): Folder() and FilePath() are
// empty, so every file loads as missing and no save writes anywhere, rather than into the
// application folder. SetFolder() ends it.
void SetNoFolder();

// Full path of one settings file in Folder(); empty when there is no folder.
std::string FilePath(const char* name);

// Loads the four files that the user's choices live in, from Folder(), into the
// process-wide settings objects, in start-up order: macro.xml, record.xml, sidemodel.xml,
// ledeffect.xml. The lighting files are written with defaults when they cannot be read.
// config.xml is loaded separately (AppConfig::Instance().Load()), earlier in start-up.
// The program does not look at the results; tools report them.
struct LoadResults {
    bool macro = false;
    bool record = false;
    bool sideModel = false; // false: the defaults were written
    bool ledEffect = false; // false: the defaults were written
};
LoadResults LoadUserSettings();

} // namespace settings
