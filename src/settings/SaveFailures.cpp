#include "settings/SaveFailures.h"

#include <cstdio>
#include <mutex>

namespace settings {

namespace {

std::mutex failuresMutex;
std::size_t total = 0;
bool pending = false;
SaveFailure firstUnshown; // only the first of a burst is kept: memory stays bounded

} // namespace

void SaveFailures::Record(const std::string& path, const std::string& reason)
{
    const SaveFailure failure{path, reason};
    {
        std::lock_guard<std::mutex> lock(failuresMutex);
        ++total;
        if (!pending) {
            firstUnshown = failure;
            pending = true;
        }
    }
    const std::string line = Describe(failure) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool SaveFailures::TakeUnshown(SaveFailure& failure)
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    if (!pending)
        return false;
    failure = firstUnshown;
    pending = false;
    return true;
}

std::size_t SaveFailures::Count()
{
    std::lock_guard<std::mutex> lock(failuresMutex);
    return total;
}

std::string SaveFailures::Describe(const SaveFailure& failure)
{
    return failure.path + " was not saved: " + failure.reason;
}

} // namespace settings
