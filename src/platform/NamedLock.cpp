#include "platform/NamedLock.h"

#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

struct NamedLock::Entry {
    std::recursive_mutex threads; // serialises threads of this process, re-entrant for the holder
    int depth = 0;                // guarded by `threads`
    int fd = -1;                  // the flock()ed file while depth > 0
};

namespace {

NamedLock::Entry& EntryFor(const std::string& name)
{
    // Entries live for the whole process: a name's lock must stay the same object
    // for every thread that ever uses it.
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<NamedLock::Entry>> registry;
    std::lock_guard guard(registryMutex);
    auto& slot = registry[name];
    if (!slot)
        slot = std::make_unique<NamedLock::Entry>();
    return *slot;
}

std::string EncodeName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '-';
        if (plain && !(c == '.' && out.empty())) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string NamedLock::LockFilePath(const std::string& name)
{
    const std::string dir = RuntimeSubFolder("locks");
    if (dir.empty())
        return {};
    return dir + "/" + EncodeName(name) + ".lock";
}

NamedLock::NamedLock(const std::string& name)
    : entry_(&EntryFor(name))
{
    entry_->threads.lock();
    if (entry_->depth++ > 0) {
        systemWide_ = entry_->fd >= 0;
        return;
    }
    const std::string path = LockFilePath(name);
    if (path.empty())
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    entry_->fd = fd;
    systemWide_ = true;
}

NamedLock::~NamedLock()
{
    if (--entry_->depth == 0 && entry_->fd >= 0) {
        ::flock(entry_->fd, LOCK_UN);
        ::close(entry_->fd);
        entry_->fd = -1;
    }
    entry_->threads.unlock();
}

} // namespace platform
