#pragma once

#include <string>
#include <string_view>

namespace settings {

// Replaces a file whole or not at all. The contents go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is then renamed over the target, so
// a crash, a full disk or a failed write never leaves a half-written or empty settings
// file behind: readers see either the old file or the new one.
class AtomicFileWriter {
public:
    // A step of Write that a writer can be made to fail at, so tests see what a failure
    // there leaves behind.
    enum class Fault { None, Write, Sync, Rename };

    AtomicFileWriter() = default;
    // Every Write of this writer fails at FAULT (None: only for real reasons).
    explicit AtomicFileWriter(Fault fault) : fault_(fault) {}

    // True when PATH now holds CONTENTS. On false the previous file (if any) is untouched,
    // no temporary file is left behind and REASON (when given) says why, for example "it
    // is a symbolic link". Only a regular file is ever replaced: a symbolic link, FIFO or
    // device at the name is refused, never written through, and so is a file this
    // process may not write or (unless it runs as root) one owned by another user. A
    // replaced file keeps its permissions and, when root saves, its owner; a new file
    // that root creates in another user's folder belongs to that user. NEW_FILE_MODE, when
    // not negative, gives a new file those permissions instead of the umask's (the mode of a
    // broken file kept aside, whose fresh replacement it is). Temporary files that dead
    // processes left in the folder under this file's name are removed first.
    bool Write(const std::string& path, std::string_view contents, std::string* reason = nullptr,
               int newFileMode = -1) const;

private:
    bool Fails(Fault step) const { return fault_ == step; }

    Fault fault_ = Fault::None;
};

} // namespace settings
