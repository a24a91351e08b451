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
    // True when PATH now holds CONTENTS. On false the previous file (if any) is untouched
    // and no temporary file is left behind. A symbolic link is written through (the file
    // it points to is replaced); a file this process may not write is refused.
    static bool Write(const std::string& path, std::string_view contents);

    // Test support: makes every following Write fail at the given step until reset to None.
    enum class Fault { None, Write, Sync, Rename };
    static void InjectFaultForTesting(Fault fault);
};

} // namespace settings
