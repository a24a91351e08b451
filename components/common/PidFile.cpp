#include "PidFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace components {

PidFile::~PidFile()
{
    Remove();
}

bool PidFile::Write(const std::string& path)
{
    if (path.empty())
        return true;
    const std::string temporary = path + ".tmp";
    // Created afresh, never through a link someone left at that name: we run as root.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(::getpid()) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    path_ = path;
    return true;
}

void PidFile::Remove()
{
    if (path_.empty())
        return;
    // Only our own file: a newer instance may have replaced it.
    if (Read(path_) == ::getpid())
        ::unlink(path_.c_str());
    path_.clear();
}

int PidFile::Read(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[32] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(buffer, &end, 10);
    if (end == buffer || pid <= 0 || pid > 0x3FFFFFFF)
        return 0;
    return static_cast<int>(pid);
}

} // namespace components
