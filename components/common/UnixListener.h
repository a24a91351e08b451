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

} // namespace components
