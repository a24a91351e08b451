#include "settings/BrokenFileKeeper.h"

#include "settings/KeptFiles.h"

#include "platform/AppFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdio.h> // renameat2
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace settings {

namespace {

constexpr char kBrokenMark[] = ".broken-";

class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// One broken copy: NAME.broken-STAMP or NAME.broken-STAMP-N, N >= 2 for later copies
// within the same second.
struct BrokenCopy {
    std::string fileName;
    std::string stamp;
    long number = 1;
    bool operator<(const BrokenCopy& other) const
    {
        return stamp != other.stamp ? stamp < other.stamp : number < other.number;
    }
};

// The broken copies of NAME in FOLDER, oldest first.
std::vector<BrokenCopy> BrokenCopies(int folder, const std::string& name)
{
    std::vector<BrokenCopy> copies;
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listingFd < 0)
        return copies;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return copies;
    }
    const std::string prefix = name + kBrokenMark;
    constexpr size_t kStampLength = 15; // YYYYMMDD-HHMMSS
    while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare(0, prefix.size(), prefix) != 0 || entryName.size() < prefix.size() + kStampLength)
            continue;
        BrokenCopy copy{entryName, entryName.substr(prefix.size(), kStampLength), 1};
        const std::string rest = entryName.substr(prefix.size() + kStampLength);
        if (rest.size() > 1 && rest.size() < 10 && rest[0] == '-')
            copy.number = std::strtol(rest.c_str() + 1, nullptr, 10);
        copies.push_back(copy);
    }
    ::closedir(listing);
    std::sort(copies.begin(), copies.end());
    return copies;
}

} // namespace

std::string KeepBrokenFile(const std::string& path, unsigned* mode)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return {};
    FolderHandle folder(::open(platform::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return {};
    struct stat st {};
    if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return {};

    // Later breaks within one second get -2, -3, ... after the stamp, above any copy of
    // that second still there; an existing name is never replaced.
    const std::string stamp = Stamp();
    long number = 1;
    for (const BrokenCopy& earlier : BrokenCopies(folder.Get(), name))
        if (earlier.stamp == stamp && earlier.number >= number)
            number = earlier.number + 1;
    std::string copy;
    for (int attempt = 0; attempt < 100 && copy.empty(); ++attempt, ++number) {
        const std::string candidate
            = name + kBrokenMark + stamp + (number == 1 ? std::string() : "-" + std::to_string(number));
        if (::renameat2(folder.Get(), name.c_str(), folder.Get(), candidate.c_str(), RENAME_NOREPLACE) == 0)
            copy = candidate;
        else if (errno != EEXIST)
            return {};
    }
    if (copy.empty())
        return {};
    KeptFiles::Record(path, copy);
    if (mode)
        *mode = st.st_mode & 07777;

    const std::vector<BrokenCopy> copies = BrokenCopies(folder.Get(), name);
    for (size_t i = 0; i + kMaxBrokenCopies < copies.size(); ++i) {
        const char* oldName = copies[i].fileName.c_str();
        struct stat old {};
        if (::fstatat(folder.Get(), oldName, &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
            (void)::unlinkat(folder.Get(), oldName, 0);
    }
    return copy;
}

} // namespace settings
