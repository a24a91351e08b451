#include "settings/SettingsLocation.h"

#include "platform/AppFolder.h"
#include "platform/SafeFileReader.h"
#include "settings/AtomicFileWriter.h"
#include "settings/SettingsFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

constexpr char kProgramFolder[] = "kbcompanion";
// The packaged config.xml is a few hundred bytes; anything far larger is not it.
constexpr std::size_t kSeedLimit = 1 << 20;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Writable(const LocationInputs& inputs, const std::string& folder)
{
    if (inputs.writable)
        return inputs.writable(folder);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string HomeFolder(const LocationInputs& inputs)
{
    if (!inputs.home.empty())
        return inputs.home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

bool ReadSeed(const std::string& path, std::string& contents, std::string& error)
{
    return platform::ReadFileSafely(path, contents, kSeedLimit, &error) == platform::ReadStatus::Read;
}

// Copies SOURCE to TARGET unless TARGET exists (as anything, even a dangling link). The copy is
// written whole to a temporary name and then linked in place: link() never replaces an
// entry, so a file that appeared meanwhile is kept too.
bool CopyWithoutReplacing(const std::string& source, const std::string& target, bool& copied, std::string& error)
{
    copied = false;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0)
        return true;
    std::string contents;
    if (!ReadSeed(source, contents, error))
        return false;
    const std::string temporary = target + ".seed-" + std::to_string(::getpid());
    if (!AtomicFileWriter().Write(temporary, contents)) {
        error = std::string("cannot write ") + temporary;
        ::unlink(temporary.c_str());
        return false;
    }
    const int rc = ::link(temporary.c_str(), target.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (rc == 0) {
        copied = true;
        return true;
    }
    if (linkError == EEXIST)
        return true;
    error = std::strerror(linkError);
    return false;
}

// Root making a folder in a user's folder (sudo keeps HOME) gives it to that user: a root-owned
// ~/.config or ~/.config/kbcompanion would lock the user out of their own settings. When that
// fails the folder is removed again and root declines.
bool GiveToParentsOwner(const std::string& path, const std::string& parent, std::string& error)
{
    if (::geteuid() != 0)
        return true;
    struct stat above {};
    if (::stat(parent.empty() ? "." : parent.c_str(), &above) != 0 || above.st_uid == 0)
        return true;
    if (::lchown(path.c_str(), above.st_uid, above.st_gid) == 0)
        return true;
    error = "cannot give " + path + " to the owner of " + parent + ": " + std::strerror(errno);
    ::rmdir(path.c_str());
    return false;
}

} // namespace

bool MakePrivateFolders(const std::string& path, std::string& error)
{
    if (IsFolder(path))
        return true;
    const std::string parent = platform::FolderOf(path);
    if (parent != path && !parent.empty() && parent != "." && !MakePrivateFolders(parent, error))
        return false;
    if (::mkdir(path.c_str(), 0700) == 0)
        return GiveToParentsOwner(path, parent, error);
    if (errno == EEXIST && IsFolder(path))
        return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

std::string UserConfigFolder(const LocationInputs& inputs)
{
    if (!inputs.xdgConfigHome.empty() && inputs.xdgConfigHome.front() == '/')
        return inputs.xdgConfigHome;
    const std::string home = HomeFolder(inputs);
    if (home.empty() || home.front() != '/')
        return {};
    return platform::JoinPath(home, ".config");
}

LocationInputs ProcessLocationInputs()
{
    LocationInputs inputs;
    inputs.applicationFolder = platform::ApplicationFolder();
    if (const char* value = std::getenv("XDG_CONFIG_HOME"))
        inputs.xdgConfigHome = value;
    if (const char* value = std::getenv("HOME"))
        inputs.home = value;
    return inputs;
}

std::string DataFolderFor(const std::string& applicationFolder)
{
    if (IsFolder(platform::JoinPath(applicationFolder, "uires")))
        return applicationFolder;
    const std::string installed =
        platform::JoinPath(platform::FolderOf(applicationFolder), std::string("share/") + kProgramFolder);
    if (IsFolder(platform::JoinPath(installed, "uires")))
        return installed;
    return applicationFolder;
}

Location DecideLocation(const LocationInputs& inputs)
{
    Location location;
    location.dataFolder = DataFolderFor(inputs.applicationFolder);
    // A folder without its own uires/ (the program's data lives elsewhere) is an installed
    // program's, even where root could write to it.
    if (location.dataFolder == inputs.applicationFolder && Writable(inputs, inputs.applicationFolder)) {
        location.folder = inputs.applicationFolder;
        return location;
    }
    location.kind = Location::Kind::PerUser;
    const std::string base = UserConfigFolder(inputs);
    if (base.empty()) {
        location.ok = false;
        location.folder.clear();
        location.message = "No home folder is known (HOME is not set), so the settings cannot be kept; "
                           "set HOME or XDG_CONFIG_HOME.";
        return location;
    }
    location.folder = platform::JoinPath(base, kProgramFolder);
    return location;
}

Location PrepareLocation(const LocationInputs& inputs)
{
    Location location = DecideLocation(inputs);
    if (!location.ok || location.kind != Location::Kind::PerUser)
        return location;
    std::string error;
    if (!MakePrivateFolders(location.folder, error)) {
        location.ok = false;
        location.message = "The settings folder cannot be created (" + error + "); settings will not be saved.";
        return location;
    }
    const std::string seed = platform::JoinPath(location.dataFolder, kConfigFile);
    const std::string target = platform::JoinPath(location.folder, kConfigFile);
    if (!CopyWithoutReplacing(seed, target, location.seeded, error))
        location.message = "The default settings " + seed + " cannot be copied to " + target + " (" + error +
                           "); starting with built-in defaults.";
    return location;
}

Location PrepareProcessLocation()
{
    return PrepareLocation(ProcessLocationInputs());
}

} // namespace settings
