#pragma once

#include <string>
#include <vector>

namespace settings {

// A settings file that could not be read and was renamed aside before a fresh one replaced it.
struct KeptFile {
    std::string path;   // the settings file
    std::string keptAs; // the file name of the copy, in the same folder
};

// Every settings file kept aside in this process. The user must hear of it (their macros or
// assignments now start empty), so each is written to stderr when it is kept, and the program
// asks TakeUnshown to say it in the window.
class KeptFiles {
public:
    static void Record(const std::string& path, const std::string& keptAs);

    // The files kept since the last call, oldest first; empty when there are none.
    static std::vector<KeptFile> TakeUnshown();

    // The text one kept file is reported with on stderr.
    static std::string Describe(const KeptFile& kept);
};

} // namespace settings
