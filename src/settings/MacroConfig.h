#pragma once

#include "settings/FileLoadReport.h"
#include "settings/MacroGroup.h"
#include "settings/UserFileGuard.h"

#include <cstdint>
#include <string>
#include <vector>

// The user's macro library and the last choices of the key dialog, backed by macro.xml.
// The object is the master copy: Save rewrites the whole file, which is never re-read.
class MacroConfig {
public:
    // The process-wide object, created with the defaults on first use and never destroyed.
    static MacroConfig& Instance();

    // A separate object with the defaults, for tools and tests.
    MacroConfig() { Reset(); }
    MacroConfig(const MacroConfig&) = delete;
    MacroConfig& operator=(const MacroConfig&) = delete;

    // Reads the file at PATH and keeps the path for Save (an empty one too, so nothing is
    // saved to an earlier path). False for a null path or an unreadable file; the groups
    // and choices do not change then and nothing is written. A file that is not well-formed
    // (or too large) is kept aside first (KeepBrokenFile), so the first save cannot destroy
    // the macros in it; one that cannot be read or kept is never replaced (LastLoad() tells).
    bool Load(const char* path);
    bool Load(const std::string& path) { return Load(path.c_str()); }

    // Rewrites the whole file; false when it could not be written (the old file stays).
    bool Save() const;

    // Every saved number back to its default and no groups; keeps the path; does not save.
    void Reset();

    // Any negative index means `group`. Null when the index is not below the count.
    MacroGroup* Group(int index);
    const MacroGroup* Group(int index) const;
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    const std::vector<MacroGroup>& Groups() const { return groups_; }

    // Appends an empty group named "Group N" (the first N from the group count that no
    // group has yet), then saves.
    bool AddGroup();
    // True (and saved) when INDEX, taken as unsigned, named a group.
    bool DeleteGroup(int index);
    // True (and saved) when INDEX named a group and NAME differs from its name.
    bool RenameGroup(int index, const std::string& name);

    const std::string& Path() const { return path_; }
    const settings::FileLoadReport& LastLoad() const { return lastLoad_; }

    // Everything the key dialog can change: the choices and the groups.
    struct State {
        std::uint32_t type, repeat, delay, mode, media, function, skcode;
        std::int32_t group, playValue, play;
        std::vector<MacroGroup> groups;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const;
    // Puts STATE back in memory; does not save.
    void Restore(State state);

    // While a hold lives, Save writes nothing and answers true: the key dialog keeps its edits
    // in memory until it ends, so Cancel leaves the file as it was and OK writes it once.
    class SaveHold {
    public:
        explicit SaveHold(MacroConfig& config) : config_(config) { ++config_.holds_; }
        ~SaveHold() { --config_.holds_; }
        SaveHold(const SaveHold&) = delete;
        SaveHold& operator=(const SaveHold&) = delete;

    private:
        MacroConfig& config_;
    };

    // The key dialog's choices; the dialog reads and writes them directly.
    std::uint32_t type = 0;     // page: 0 macro group, 1 single key, 2 media key, 3 function key
    std::uint32_t repeat = 1;   // repeat count of a macro
    std::uint32_t delay = 10;   // fixed delay in milliseconds
    std::uint32_t mode = 0;     // 0 recorded pauses, 1 fixed delay, 2 no delay
    std::uint32_t media = 0;    // index into AppConfig::funkeys
    std::uint32_t function = 0; // index into AppConfig::combkeys
    std::uint32_t skcode = 0;   // key code of the chosen single key
    std::int32_t group = 0;     // index of the selected macro group
    std::int32_t playValue = 0; // item data of the chosen play mode (not saved)
    std::int32_t play = 0;      // index of the chosen play mode
    std::int32_t recording = 0; // 1 while recording (not saved)

private:
    int holds_ = 0;
    std::string path_;
    settings::FileLoadReport lastLoad_;
    settings::UserFileGuard guard_;
    std::vector<MacroGroup> groups_;
};
