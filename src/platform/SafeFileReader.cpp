#include "platform/SafeFileReader.h"

#include "platform/AppFolder.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class ReadDescriptor {
public:
    explicit ReadDescriptor(int fd) : fd_(fd) {}
    ~ReadDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

constexpr int kMaxLinks = 40; // as the kernel's own limit for one path

bool TrustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

ReadStatus Fail(ReadStatus status, std::string* reason, const std::string& why)
{
    if (reason)
        *reason = why;
    return status;
}

const char* KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "it is a symbolic link";
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISSOCK(mode))
        return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    return "it is not a regular file";
}

void SplitInto(const std::string& text, std::deque<std::string>& parts, bool front)
{
    std::deque<std::string> split;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t slash = text.find('/', start);
        const size_t end = slash == std::string::npos ? text.size() : slash;
        if (end > start)
            split.push_back(text.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (front)
        parts.insert(parts.begin(), split.begin(), split.end());
    else
        parts.insert(parts.end(), split.begin(), split.end());
}

} // namespace

bool FolderLinksTrusted(const std::string& folder, std::string* reason)
{
    std::deque<std::string> parts;
    if (folder.empty() || folder[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) {
            if (reason)
                *reason = "the current folder cannot be found";
            return false;
        }
        SplitInto(cwd, parts, false);
    }
    SplitInto(folder, parts, false);

    // Resolve name by name, as the kernel would, looking at every link on the way.
    std::string resolved; // without a trailing slash; empty is the root
    int links = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            const size_t slash = resolved.rfind('/');
            resolved = slash == std::string::npos ? std::string() : resolved.substr(0, slash);
            continue;
        }
        const std::string candidate = resolved + "/" + part;
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0)
            return true; // a missing folder hides nothing; the open reports it
        if (!S_ISLNK(st.st_mode)) {
            resolved = candidate;
            continue;
        }
        if (++links > kMaxLinks) {
            if (reason)
                *reason = "too many symbolic links on its path";
            return false;
        }
        struct stat target {};
        if (!TrustedOwner(st.st_uid) || (::stat(candidate.c_str(), &target) == 0 && !TrustedOwner(target.st_uid))) {
            if (reason)
                *reason = "the link " + candidate + " on its path belongs to or leads to another user";
            return false;
        }
        std::string text(static_cast<size_t>(st.st_size > 0 && st.st_size < 65536 ? st.st_size : 4095) + 1, '\0');
        const ssize_t n = ::readlink(candidate.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) {
            if (reason)
                *reason = "the link " + candidate + " on its path cannot be read";
            return false;
        }
        text.resize(static_cast<size_t>(n));
        if (text[0] == '/')
            resolved.clear();
        SplitInto(text, parts, true);
    }
    return true;
}

ReadStatus ReadFileSafely(const std::string& path, std::string& contents, std::size_t limit, std::string* reason)
{
    contents.clear();
    if (path.empty())
        return Fail(ReadStatus::Missing, reason, "no file name");
    std::string why;
    if (!FolderLinksTrusted(FolderOf(path), &why))
        return Fail(ReadStatus::UntrustedPath, reason, why);

    // Looked at before the open too: opening some devices has effects of its own.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(ReadStatus::Missing, reason, "it does not exist");
        return Fail(ReadStatus::Unreadable, reason, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return Fail(ReadStatus::NotRegularFile, reason, KindOf(st.st_mode));

    // O_NONBLOCK: a FIFO put at the name after the look would otherwise wait for a writer forever.
    ReadDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(ReadStatus::Missing, reason, "it does not exist");
        if (errno == ELOOP)
            return Fail(ReadStatus::NotRegularFile, reason, "it is a symbolic link");
        if (errno == ENXIO || errno == EISDIR)
            return Fail(ReadStatus::NotRegularFile, reason, "it is not a regular file");
        return Fail(ReadStatus::Unreadable, reason, std::strerror(errno));
    }
    if (::fstat(file.Get(), &st) != 0)
        return Fail(ReadStatus::Unreadable, reason, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(ReadStatus::NotRegularFile, reason, KindOf(st.st_mode));
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    if (static_cast<std::size_t>(st.st_size) > limit)
        return Fail(ReadStatus::TooLarge, reason, tooLarge);

    // The size is a hint only: the file may grow or shrink while it is read.
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            contents.clear();
            return Fail(ReadStatus::Unreadable, reason, std::strerror(error));
        }
        if (n == 0)
            break;
        if (contents.size() + static_cast<std::size_t>(n) > limit) {
            contents.clear();
            return Fail(ReadStatus::TooLarge, reason, tooLarge);
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadStatus::Read;
}

const char* DescribeReadStatus(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Read:
        return "read";
    case ReadStatus::Missing:
        return "missing";
    case ReadStatus::NotRegularFile:
        return "not a regular file";
    case ReadStatus::TooLarge:
        return "too large";
    case ReadStatus::UntrustedPath:
        return "behind a link of another user";
    case ReadStatus::Unreadable:
        return "unreadable";
    }
    return "unreadable";
}

} // namespace platform
