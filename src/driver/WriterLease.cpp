#include "driver/WriterLease.h"

#include "shared/VirtualDeviceSocket.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::string WriterLease::SocketPath()
{
    const char* env = std::getenv(vdevlease::kSocketPathVariable);
    return env && *env ? std::string(env) : std::string(vdevlease::kDefaultSocketPath);
}

bool WriterLease::Take()
{
    if (fd_ >= 0)
        return true;
    const std::string path = SocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void WriterLease::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
