#include "UnixListener.h"

#include "OwnerOnlyFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace components {

int ListenUnixSocket(const std::string& path, mode_t mode, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "socket path is empty or too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Only in a folder nobody else can rename things in: the checks below and any chown
    // after bind go by name.
    if (!IsOwnerOnlyFolder(FolderOf(path))) {
        error = FolderOf(path) + " is not a folder only its owner can change";
        return -1;
    }

    // A socket file left by a crashed daemon is replaced; a live daemon is not.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = path + " exists and is not a socket";
            return -1;
        }
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        if (alive) {
            error = "another daemon already listens on " + path;
            return -1;
        }
        ::unlink(path.c_str());
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const mode_t old = ::umask(~mode & 0777);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        error = std::string(bound != 0 ? "bind " : "listen ") + path + ": " + std::strerror(errno);
        ::close(fd);
        if (bound == 0)
            ::unlink(path.c_str());
        return -1;
    }
    return fd;
}

bool UnixListener::Listen(const std::string& path, mode_t mode, std::string& error)
{
    Close();
    fd_ = ListenUnixSocket(path, mode, error);
    if (fd_ < 0)
        return false;
    path_ = path;
    return true;
}

void UnixListener::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

} // namespace components
