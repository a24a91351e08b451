#include "platform/AppFolder.h"
#include "platform/Clock.h"
#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

TEST(AppFolder, IsTheFolderOfThisExecutable)
{
    const std::string dir = ApplicationFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(::access((dir + "/platform_test").c_str(), X_OK), 0) << dir;
}

TEST(AppFolder, FolderOfPath)
{
    EXPECT_EQ(FolderOf("/a/b/c.xml"), "/a/b");
    EXPECT_EQ(FolderOf("/c.xml"), "/");
    EXPECT_EQ(FolderOf("c.xml"), ".");
    EXPECT_EQ(FolderOf("a/c.xml"), "a");
}

TEST(AppFolder, JoinPathUsesOneSlash)
{
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(RuntimeFolder, IsPrivateAndUnderXdgRuntimeDir)
{
    char tmpl[] = "/tmp/kbrtXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", tmpl, 1);
    const std::string dir = RuntimeFolder();
    EXPECT_EQ(dir, std::string(tmpl) + "/kbcompanion");
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(RuntimeSubFolder("locks"), dir + "/locks");

    // Without a runtime directory: the per-user folder in /tmp (only named here, since creating
    // it would touch a folder the machine's real user may own).
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFolderPath(), "/tmp/kbcompanion-" + std::to_string(::getuid()));
    ::setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
    EXPECT_EQ(::rmdir((dir + "/locks").c_str()), 0);
    EXPECT_EQ(::rmdir(dir.c_str()), 0);
    EXPECT_EQ(::rmdir(tmpl), 0);
}

TEST(Clock, ProcessClockStartsNearZeroAndAdvances)
{
    const uint64_t a = ProcessMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t b = ProcessMilliseconds();
    EXPECT_GE(b - a, 15u);
    EXPECT_LT(a, 60u * 60u * 1000u);
    EXPECT_GT(WallClockMilliseconds(), 1'600'000'000'000u);
    EXPECT_LE(TickCount() - TickCount(), 0u);
}
