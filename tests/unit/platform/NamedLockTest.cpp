#include "platform/NamedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::NamedLock;

namespace {

// A child process that takes NAME, reports "held" on a pipe, and holds it until told to go
// (or until it is killed).
struct LockHolder {
    pid_t pid = -1;
    int toParent[2]{-1, -1};
    int toChild[2]{-1, -1};

    explicit LockHolder(const std::string& name)
    {
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        pid = ::fork();
        if (pid == 0) {
            {
                NamedLock lock(name);
                char c = lock.IsSystemWide() ? 'h' : 'x';
                (void)!::write(toParent[1], &c, 1);
                (void)!::read(toChild[0], &c, 1);
            }
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(toParent[0], &c, 1), 1);
        EXPECT_EQ(c, 'h');
    }
    void Release()
    {
        char c = 'g';
        (void)!::write(toChild[1], &c, 1);
    }
    void Kill() { ::kill(pid, SIGKILL); }
    ~LockHolder()
    {
        Release();
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
            ::close(fd);
    }
};

// Takes NAME on another thread; the future is ready once it was acquired (and released).
std::future<void> AcquireAsync(const std::string& name)
{
    return std::async(std::launch::async, [name] { NamedLock lock(name); });
}

} // namespace

TEST(NamedLock, SameNameSerialisesProcessesDifferentNamesDoNot)
{
    LockHolder holder("Test::Serialise");

    // Another name is free at once.
    EXPECT_EQ(AcquireAsync("Test::Other").wait_for(std::chrono::seconds(5)), std::future_status::ready);

    auto waiting = AcquireAsync("Test::Serialise");
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    holder.Release();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(NamedLock, KernelReleasesTheLockOfADeadProcess)
{
    LockHolder holder("Test::Killed");
    auto waiting = AcquireAsync("Test::Killed");
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    holder.Kill();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(NamedLock, ReentrantForTheHoldingThreadExclusiveForOthers)
{
    std::future<void> other;
    {
        NamedLock outer("Test::Reentrant");
        EXPECT_TRUE(outer.IsSystemWide());
        {
            NamedLock inner("Test::Reentrant"); // must not deadlock
            EXPECT_TRUE(inner.IsSystemWide());
        }
        // Still held by this thread after the inner scope ended.
        other = AcquireAsync("Test::Reentrant");
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    }
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(NamedLock, ReleasedWhenTheScopeIsLeftByAnException)
{
    try {
        NamedLock lock("Test::Unwind");
        throw 1;
    } catch (int) {
    }
    LockHolder holder("Test::Unwind"); // would hang if still held
}

TEST(NamedLock, LockFileNamesAreSafe)
{
    const std::string path = NamedLock::LockFilePath("../Hid/Device::Open");
    ASSERT_FALSE(path.empty());
    const std::string file = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(file, "%2E.%2FHid%2FDevice%3A%3AOpen.lock");
}
