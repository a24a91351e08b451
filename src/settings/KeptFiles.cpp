#include "settings/KeptFiles.h"

#include <cstdio>
#include <mutex>

namespace settings {

namespace {

// At most a few per start (one per settings file); the bound keeps memory flat all the same.
constexpr std::size_t kMaxUnshown = 16;

std::mutex keptMutex;
std::vector<KeptFile> unshown;

} // namespace

void KeptFiles::Record(const std::string& path, const std::string& keptAs)
{
    const KeptFile kept{path, keptAs};
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        if (unshown.size() < kMaxUnshown)
            unshown.push_back(kept);
    }
    const std::string line = Describe(kept) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::vector<KeptFile> KeptFiles::TakeUnshown()
{
    std::lock_guard<std::mutex> lock(keptMutex);
    std::vector<KeptFile> taken;
    taken.swap(unshown);
    return taken;
}

std::string KeptFiles::Describe(const KeptFile& kept)
{
    return kept.path + " could not be read as settings; it is kept as " + kept.keptAs;
}

} // namespace settings
