#include "settings/SettingsFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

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

} // namespace

ReadStatus ReadSettingsFile(const std::string& path, std::string& contents, std::size_t limit)
{
    contents.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    ReadDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadStatus::Missing;
        if (errno == ELOOP || errno == ENXIO || errno == EISDIR)
            return ReadStatus::NotRegularFile;
        return ReadStatus::Unreadable;
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        return ReadStatus::Unreadable;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::NotRegularFile;
    if (static_cast<std::size_t>(st.st_size) > limit)
        return ReadStatus::TooLarge;

    // The size is a hint only: the file may grow or shrink while it is read.
    contents.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            contents.clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0)
            break;
        if (contents.size() + static_cast<std::size_t>(n) > limit) {
            contents.clear();
            return ReadStatus::TooLarge;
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
    case ReadStatus::Unreadable:
        return "unreadable";
    }
    return "unreadable";
}

} // namespace settings
