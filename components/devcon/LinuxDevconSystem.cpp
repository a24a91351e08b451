#include "LinuxDevconSystem.h"

#include "OwnerOnlyFolder.h"
#include "PidFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <libudev.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace devcon {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

int PidFd(int pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Runs a program and waits for it; its exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadSmallFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text, line;
    while (std::getline(in, line) && text.size() < 4096)
        text += line + "\n";
    return text;
}

} // namespace

std::string FindHidraw(const std::string& sysfs, unsigned vendor, unsigned product)
{
    const std::string folder = sysfs + "/class/hidraw";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, ":%08X:%08X\n", vendor, product);
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, "hidraw", 6) != 0)
            continue;
        const std::string uevent = ReadSmallFile(folder + "/" + entry->d_name + "/device/uevent");
        const auto at = uevent.find("HID_ID=");
        if (at == std::string::npos)
            continue;
        const auto end = uevent.find('\n', at);
        std::string id = uevent.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        for (auto& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (id.size() >= std::strlen(wanted) && id.compare(id.size() - std::strlen(wanted), std::string::npos, wanted) == 0) {
            found = std::string("/dev/") + entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

LinuxDevconSystem::LinuxDevconSystem(std::string driverFolder, std::string runFolder)
    : driverFolder_(std::move(driverFolder))
    , runFolder_(std::move(runFolder))
{
}

std::string LinuxDevconSystem::PidPath(const std::string& name) const
{
    return runFolder_ + "/" + name + ".pid";
}

bool LinuxDevconSystem::IsRoot()
{
    return ::geteuid() == 0;
}

bool LinuxDevconSystem::SystemdRunning()
{
    return ::access("/run/systemd/system", F_OK) == 0;
}

bool LinuxDevconSystem::UnitInstalled(const std::string& unit)
{
    for (const char* folder : {"/etc/systemd/system/", "/run/systemd/system/", "/lib/systemd/system/",
                               "/usr/lib/systemd/system/"})
        if (::access((folder + unit).c_str(), F_OK) == 0)
            return true;
    return false;
}

bool LinuxDevconSystem::StartUnit(const std::string& unit, std::string& error)
{
    const int status = RunProgram({"systemctl", "start", unit});
    if (status != 0)
        error = "systemctl start " + unit + " failed";
    return status == 0;
}

bool LinuxDevconSystem::StopUnit(const std::string& unit, std::string& error)
{
    const int status = RunProgram({"systemctl", "stop", unit});
    if (status != 0)
        error = "systemctl stop " + unit + " failed";
    return status == 0;
}

int LinuxDevconSystem::RunningPid(const std::string& name)
{
    const int pid = components::PidFile::Read(PidPath(name));
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return 0;
    // A pid file outlives its process; the number may belong to someone else by now.
    std::string comm = ReadSmallFile("/proc/" + std::to_string(pid) + "/comm");
    while (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (comm != name)
        return 0;
    // A killed daemon stays a zombie until it is reaped: it no longer runs.
    const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size()) {
        const char state = stat[paren + 2];
        if (state == 'Z' || state == 'X' || state == 'x')
            return 0;
    }
    return pid;
}

bool LinuxDevconSystem::SpawnDetached(const std::string& name, const std::vector<std::string>& args, std::string& error)
{
    if (::mkdir(runFolder_.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + runFolder_ + ": " + std::strerror(errno);
        return false;
    }
    // The pid and log files are opened by name, as root.
    if (!components::IsOwnerOnlyFolder(runFolder_)) {
        error = runFolder_ + " is not a folder only its owner can change";
        return false;
    }
    // Root runs only what root alone could have put there: never a build tree or a
    // download a user can still change.
    const std::string program = driverFolder_ + "/" + name;
    if (!components::IsTrustedProgram(program, error))
        return false;
    const std::string pidPath = PidPath(name);
    ::unlink(pidPath.c_str());
    const std::string logPath = runFolder_ + "/" + name + ".log";

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--pid-file");
    argv.push_back(pidPath);
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0)
        ::inotify_add_watch(watch, runFolder_.c_str(), IN_MOVED_TO | IN_CREATE);

    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        if (watch >= 0)
            ::close(watch);
        return false;
    }
    if (child == 0) {
        // A session of its own, no terminal, output into its log file.
        ::setsid();
        const int null = ::open("/dev/null", O_RDONLY);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0640);
        if (null >= 0)
            ::dup2(null, STDIN_FILENO);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execv(program.c_str(), cargs.data());
        ::_exit(127);
    }

    // Ready when the pid file appears; failed when the daemon ends first. Bounded either way.
    const int process = PidFd(child);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool ready = false, ended = false;
    while (!ready && !ended) {
        if (components::PidFile::Read(pidPath) == child) {
            ready = true;
            break;
        }
        const int left = RemainingMs(deadline);
        if (left == 0)
            break;
        pollfd fds[2] = {{watch, POLLIN, 0}, {process, POLLIN, 0}};
        if (::poll(fds, 2, left) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char buffer[4096];
            while (::read(watch, buffer, sizeof buffer) > 0) {
            }
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            error = name + " ended at once";
            if (WIFEXITED(status))
                error += " with status " + std::to_string(WEXITSTATUS(status));
            error += "; see " + logPath;
        }
    }
    if (watch >= 0)
        ::close(watch);
    if (process >= 0)
        ::close(process);
    if (!ready && !ended)
        error = name + " did not report ready within 10 s; see " + logPath;
    return ready;
}

bool LinuxDevconSystem::StopDetached(const std::string& name, int pid, std::string& error)
{
    const int process = PidFd(pid);
    if (::kill(pid, SIGTERM) != 0) {
        error = std::strerror(errno);
        if (process >= 0)
            ::close(process);
        return errno == ESRCH;
    }
    bool ended = false;
    if (process >= 0) {
        // The daemon releases every key before it ends; give it the time to.
        pollfd p{process, POLLIN, 0};
        ended = ::poll(&p, 1, 5000) > 0;
        if (!ended) {
            ::kill(pid, SIGKILL);
            ended = ::poll(&p, 1, 2000) > 0;
        }
        ::close(process);
    }
    // Our own child when this run started it: reap it (anyone else's: no effect).
    ::waitpid(pid, nullptr, WNOHANG);
    if (components::PidFile::Read(PidPath(name)) == pid)
        ::unlink(PidPath(name).c_str());
    if (!ended && process >= 0)
        error = "it did not end";
    return ended || process < 0;
}

bool LinuxDevconSystem::WaitForHidraw(unsigned vendor, unsigned product, int seconds, std::string& node)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    udev* u = udev_new();
    udev_monitor* monitor = nullptr;
    if (u) {
        const bool udevd = ::access("/run/udev/control", F_OK) == 0;
        monitor = udev_monitor_new_from_netlink(u, udevd ? "udev" : "kernel");
        if (monitor) {
            udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr);
            if (udev_monitor_enable_receiving(monitor) != 0) {
                udev_monitor_unref(monitor);
                monitor = nullptr;
            }
        }
    }
    bool found = false;
    for (;;) {
        node = FindHidraw("/sys", vendor, product);
        if (!node.empty() && ::access(node.c_str(), F_OK) == 0) {
            found = true;
            break;
        }
        const int left = RemainingMs(deadline);
        if (left == 0)
            break;
        // Woken by each hidraw event; without notifications, look again every half second.
        pollfd p{monitor ? udev_monitor_get_fd(monitor) : -1, POLLIN, 0};
        ::poll(&p, 1, monitor ? left : std::min(left, 500));
        if (monitor && p.revents)
            while (udev_device* d = udev_monitor_receive_device(monitor))
                udev_device_unref(d);
    }
    if (monitor)
        udev_monitor_unref(monitor);
    if (u)
        udev_unref(u);
    return found;
}

std::string LinuxDevconSystem::InvokingUser()
{
    for (const char* name : {"SUDO_UID", "PKEXEC_UID"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::strspn(value, "0123456789") == std::strlen(value) && std::strcmp(value, "0") != 0)
            return value;
    }
    return {};
}

} // namespace devcon
