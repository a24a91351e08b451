#pragma once

#include <cstddef>
#include <string>

namespace settings {

// One settings file that could not be saved, and why.
struct SaveFailure {
    std::string path;
    std::string reason;
};

// Every failed settings save of this process. A failed save means the change lives in
// memory only, so it must not pass unnoticed: each one is written to stderr when it is
// recorded, and the program asks TakeUnshown to tell the user once.
class SaveFailures {
public:
    static void Record(const std::string& path, const std::string& reason);

    // The first failure not yet taken, and marks every failure so far as shown, so a
    // burst of failed saves is shown once. False when there is none.
    static bool TakeUnshown(SaveFailure& failure);

    // All failures recorded so far (tools exit non-zero when this is not 0).
    static std::size_t Count();

    // The text one failure is reported with: "PATH was not saved: REASON".
    static std::string Describe(const SaveFailure& failure);
};

} // namespace settings
