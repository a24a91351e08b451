#pragma once

#include <string>
#include <sys/types.h>

namespace components {

// A listening Unix stream socket at PATH for a root daemon: only in a folder that, with
// every folder above it, only root (or we) can change; a socket left there by a dead daemon
// is replaced, a live one is not. The socket file gets MODE through the umask at bind, so
// nothing changes its mode by name afterwards. Non-blocking, close-on-exec. The descriptor,
// or -1 with a message in ERROR.
int ListenUnixSocket(const std::string& path, mode_t mode, std::string& error);

// Owns such a socket: closes it and removes its file when closed or destroyed.
class UnixListener {
public:
    UnixListener() = default;
    ~UnixListener() { Close(); }
    UnixListener(const UnixListener&) = delete;
    UnixListener& operator=(const UnixListener&) = delete;

    // Listens at PATH with MODE (see ListenUnixSocket), closing any socket held before.
    bool Listen(const std::string& path, mode_t mode, std::string& error);
    void Close();

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace components
