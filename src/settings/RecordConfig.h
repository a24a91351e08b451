#pragma once

#include "settings/FileLoadReport.h"
#include "settings/KeyRecord.h"
#include "settings/UserFileGuard.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The keys that carry a software assignment, backed by record.xml. The list is the master
// copy: Save rewrites the whole file, which is never re-read.
//
// The list is changed on the user interface thread while the key-event handler looks keys
// up on the filter channel's thread, so changes and RecordsWithCode hold a lock; Records()
// is for the thread that makes the changes.
class RecordConfig {
public:
    // The process-wide object, created fresh on first use and never destroyed.
    static RecordConfig& Instance();

    // A fresh object with no path and no records, for tools and tests.
    RecordConfig() = default;
    RecordConfig(const RecordConfig&) = delete;
    RecordConfig& operator=(const RecordConfig&) = delete;

    // Reads the file at PATH and keeps the path for Save (an empty one too, so nothing is
    // saved to an earlier path). False for a null path or an unreadable file; the list is
    // then left as it was and nothing is written. A file that is not well-formed (or too
    // large) is kept aside first (KeepBrokenFile), so the first save cannot destroy the
    // assignments in it; one that cannot be read or kept is never replaced (LastLoad() tells).
    bool Load(const char* path);
    bool Load(const std::string& path) { return Load(path.c_str()); }

    // Rewrites the whole file; false when it could not be written (the old file stays).
    bool Save() const;

    // Empties the list and saves.
    bool Clear();

    // Overwrites the first record with the same code in place (without saving), or
    // appends a copy and saves. Callers save afterwards in either case.
    void Upsert(const KeyRecord& record);

    // Removes the first record with CODE; false when there is none. Does not save.
    bool Remove(std::int32_t code);

    // Copies of every record whose code is CODE, in list order; safe from any thread.
    std::vector<KeyRecord> RecordsWithCode(std::int32_t code) const;

    const std::vector<KeyRecord>& Records() const { return records_; }
    const std::string& Path() const { return path_; }
    const settings::FileLoadReport& LastLoad() const { return lastLoad_; }

private:
    mutable std::mutex mutex_; // guards records_ against the readers of RecordsWithCode
    std::string path_;
    settings::FileLoadReport lastLoad_;
    settings::UserFileGuard guard_;
    std::vector<KeyRecord> records_;
};
