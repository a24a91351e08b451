#include "settings/AtomicFileWriter.h"

#include "platform/AppFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

std::atomic<AtomicFileWriter::Fault> injectedFault{AtomicFileWriter::Fault::None};
std::atomic<unsigned> temporaryCounter{0};

bool Injected(AtomicFileWriter::Fault step)
{
    return injectedFault.load(std::memory_order_relaxed) == step;
}

// Owns one descriptor; closes it on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close()
    {
        if (fd_ < 0)
            return true;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates a fresh temporary file beside PATH. The mode 0666 lets the umask decide, as for
// any newly created file.
int CreateTemporary(const std::string& path, std::string& temporaryPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = path + ".tmp-" + std::to_string(::getpid()) + "-"
            + std::to_string(temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a write to PATH lands in: through a symbolic link, the file it points to, so
// that the link survives the rename. A dangling or unreadable link is replaced itself.
std::string WriteTarget(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

} // namespace

void AtomicFileWriter::InjectFaultForTesting(Fault fault)
{
    injectedFault.store(fault, std::memory_order_relaxed);
}

bool AtomicFileWriter::Write(const std::string& requestedPath, std::string_view contents)
{
    if (requestedPath.empty())
        return false;
    const std::string path = WriteTarget(requestedPath);

    // A file this process may not write is not replaced either: writing it in place would
    // fail, and the user may have made it read-only on purpose.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return false;

    std::string temporaryPath;
    FileDescriptor file(CreateTemporary(path, temporaryPath));
    if (!file.Valid())
        return false;

    // A replaced file keeps the permissions the user gave it.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        (void)::fchmod(file.Get(), old.st_mode & 07777);

    bool ok = !Injected(Fault::Write) && WriteAll(file.Get(), contents);
    ok = ok && !Injected(Fault::Sync) && ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    ok = ok && !Injected(Fault::Rename) && ::rename(temporaryPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporaryPath.c_str());
        return false;
    }

    // Make the rename itself durable; the new contents are already safe, so a folder that
    // cannot be synced does not turn the save into a failure.
    FileDescriptor folder(::open(platform::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid())
        (void)::fsync(folder.Get());
    return true;
}

} // namespace settings
