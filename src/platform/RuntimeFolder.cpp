#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool MakeDirectories(const std::string& dir, unsigned mode)
{
    if (dir.empty())
        return false;
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/')
            continue;
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The folder must be ours and private: anything else could be a trap laid by another user in /tmp.
bool IsPrivateFolder(const std::string& dir)
{
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0)
        return ::chmod(dir.c_str(), 0700) == 0;
    return true;
}

} // namespace

std::string RuntimeFolderPath()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/kbcompanion";
    return "/tmp/kbcompanion-" + std::to_string(::getuid());
}

std::string FallbackRuntimeFolder(const std::string& sharedFolder, const std::string& home)
{
    const std::string shared = sharedFolder + "/kbcompanion-" + std::to_string(::getuid());
    if ((::mkdir(shared.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(shared))
        return shared;
    // Another user made the name first (or a link or file stands there): the locks and the
    // activation socket must not move into their hands, nor fall back to this process alone,
    // which would let two instances run. A folder in the home, which only its owner can
    // create, is as private.
    if (home.empty() || home[0] != '/')
        return {};
    const std::string own = home + "/.cache/kbcompanion-runtime";
    if (!MakeDirectories(home + "/.cache", 0700))
        return {};
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(own) ? own : std::string();
}

std::string RuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg == nullptr || xdg[0] != '/') {
        const char* home = std::getenv("HOME");
        std::string homeFolder = home ? home : "";
        if (homeFolder.empty())
            if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
                homeFolder = entry->pw_dir;
        return FallbackRuntimeFolder("/tmp", homeFolder);
    }
    const std::string dir = RuntimeFolderPath();
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST && !MakeDirectories(dir, 0700))
        return {};
    return IsPrivateFolder(dir) ? dir : std::string();
}

std::string RuntimeSubFolder(const std::string& name)
{
    const std::string root = RuntimeFolder();
    if (root.empty())
        return {};
    const std::string dir = root + "/" + name;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(dir) ? dir : std::string();
}

} // namespace platform
