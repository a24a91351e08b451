#include "LinuxDevconSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string CommOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string comm;
    std::getline(in, comm);
    return comm;
}

} // namespace

// A daemon that was just killed is a zombie until reaped; devcon must be able to start a new one.
TEST(LinuxDevconSystem, RunningPidIgnoresAKilledDaemonNotYetReaped)
{
    char folder[] = "/tmp/devconrunXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string name = CommOf(child);
    ASSERT_FALSE(name.empty());
    std::ofstream(std::string(folder) + "/" + name + ".pid") << child << "\n";

    devcon::LinuxDevconSystem system("/nonexistent", folder);
    EXPECT_EQ(system.RunningPid(name), child);
    EXPECT_EQ(system.RunningPid(name + "x"), 0); // the pid belongs to another program

    ::kill(child, SIGKILL);
    siginfo_t info{};
    // Wait until it has died, but leave it unreaped.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(system.RunningPid(name), 0);

    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(system.RunningPid(name), 0);
    std::system((std::string("rm -rf ") + folder).c_str());
}

// devcon opens the daemons' pid and log files by name, as root: never in a folder others may
// put links in.
TEST(LinuxDevconSystem, StartsNoDaemonFromARunFolderOthersCanWriteTo)
{
    char folder[] = "/tmp/devconrunXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ASSERT_EQ(::chmod(folder, 0777), 0);
    devcon::LinuxDevconSystem system("/bin", folder);
    std::string error;
    EXPECT_FALSE(system.SpawnDetached("true", {}, error));
    EXPECT_NE(error.find("only its owner"), std::string::npos) << error;
    std::system((std::string("rm -rf ") + folder).c_str());
}
