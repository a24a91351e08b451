#include "settings/AtomicFileWriter.h"

#include "platform/AppFolder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

constexpr char kTemporaryMark[] = ".tmp-";

std::atomic<unsigned> temporaryCounter{0};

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

// Owns one directory stream.
class FolderListing {
public:
    explicit FolderListing(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && dir_ == nullptr)
            ::close(fd);
    }
    ~FolderListing()
    {
        if (dir_)
            ::closedir(dir_);
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    DIR* Get() const { return dir_; }

private:
    DIR* dir_;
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

bool AllDigits(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id of FILE_NAME when it is a temporary file of NAME (NAME.tmp-PID-N), else 0.
pid_t TemporaryOwner(std::string_view fileName, const std::string& name)
{
    const std::string prefix = name + kTemporaryMark;
    if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string_view rest = fileName.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)))
        return 0;
    const long pid = std::stol(std::string(rest.substr(0, dash)));
    return pid > 0 && pid <= 0x3fffffff ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files of saves of NAME whose process is gone (killed mid-save). Only
// this file's own temporaries: other files in the folder (an export folder, the autostart
// folder) may carry names of the same shape and are the user's. Files of live processes,
// including this one, are left alone: they may be saving right now.
void RemoveStaleTemporaries(int folder, const std::string& name)
{
    FolderListing listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.Get())
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing.Get())) {
        const pid_t owner = TemporaryOwner(entry->d_name, name);
        if (owner == 0 || owner == self)
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            (void)::unlinkat(folder, entry->d_name, 0);
    }
}

// Creates a fresh temporary file NAME.tmp-PID-N in FOLDER. The mode 0666 lets the umask
// decide, as for any newly created file.
int CreateTemporary(int folder, const std::string& name, std::string& temporaryName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = name + kTemporaryMark + std::to_string(::getpid()) + "-"
            + std::to_string(temporaryCounter.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::openat(folder, temporaryName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string* reason, const std::string& why)
{
    if (reason)
        *reason = why;
    return false;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

} // namespace

bool AtomicFileWriter::Write(const std::string& path, std::string_view contents, std::string* reason,
                             int newFileMode) const
{
    const std::string name = BaseName(path);
    if (name.empty() || name == "." || name == "..")
        return Fail(reason, "no file name");

    // Everything below works relative to the folder, and nothing in it follows a link at
    // the file's own name: a link planted there cannot redirect a save by root.
    FileDescriptor folder(::open(platform::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid())
        return Fail(reason, "cannot open its folder: " + ErrorText(errno));
    struct stat folderStat {};
    if (::fstat(folder.Get(), &folderStat) != 0)
        return Fail(reason, "cannot examine its folder: " + ErrorText(errno));

    struct stat old {};
    const bool exists = ::fstatat(folder.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return Fail(reason, ErrorText(errno));
    const bool root = ::geteuid() == 0;
    if (exists) {
        if (S_ISLNK(old.st_mode))
            return Fail(reason, "it is a symbolic link (settings are never written through links)");
        if (!S_ISREG(old.st_mode))
            return Fail(reason, "it is not a regular file");
        if (!root && old.st_uid != ::geteuid())
            return Fail(reason, "it belongs to another user");
        // A file this process may not write is not replaced either: writing it in place
        // would fail, and the user may have made it read-only on purpose.
        if (::faccessat(folder.Get(), name.c_str(), W_OK, AT_EACCESS) != 0)
            return Fail(reason, "it is read-only");
    }

    RemoveStaleTemporaries(folder.Get(), name);

    std::string temporaryName;
    FileDescriptor file(CreateTemporary(folder.Get(), name, temporaryName));
    if (!file.Valid())
        return Fail(reason, "cannot create a file in its folder: " + ErrorText(errno));
    const auto discard = [&](const std::string& why) {
        file.Close();
        ::unlinkat(folder.Get(), temporaryName.c_str(), 0);
        return Fail(reason, why);
    };

    // Ownership first (a chown clears set-id bits), then the permissions the user gave the
    // file. Root keeps the owner so that the user's own later saves still work; a new file
    // root creates in a user's folder is the user's.
    if (exists) {
        if (root && ::fchown(file.Get(), old.st_uid, old.st_gid) != 0)
            return discard("cannot keep its owner: " + ErrorText(errno));
        if (!root)
            (void)::fchown(file.Get(), static_cast<uid_t>(-1), old.st_gid);
        (void)::fchmod(file.Get(), old.st_mode & 07777);
    } else {
        if (root && folderStat.st_uid != 0 && ::fchown(file.Get(), folderStat.st_uid, folderStat.st_gid) != 0)
            return discard("cannot give it to the folder's owner: " + ErrorText(errno));
        if (newFileMode >= 0)
            (void)::fchmod(file.Get(), static_cast<mode_t>(newFileMode) & 07777);
    }

    if (Fails(Fault::Write) || !WriteAll(file.Get(), contents))
        return discard("write failed: " + ErrorText(Fails(Fault::Write) ? EIO : errno));
    if (Fails(Fault::Sync) || ::fsync(file.Get()) != 0)
        return discard("flush to disk failed: " + ErrorText(Fails(Fault::Sync) ? EIO : errno));
    if (!file.Close())
        return discard("write failed: " + ErrorText(errno));
    if (Fails(Fault::Rename)
        || ::renameat(folder.Get(), temporaryName.c_str(), folder.Get(), name.c_str()) != 0)
        return discard("cannot replace it: " + ErrorText(Fails(Fault::Rename) ? EIO : errno));

    // Make the rename itself durable; the new contents are already safe, so a folder that
    // cannot be synced does not turn the save into a failure.
    (void)::fsync(folder.Get());
    return true;
}

} // namespace settings
