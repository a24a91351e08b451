#include "platform/AppFolder.h"
#include "platform/Clock.h"
#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

// Without a runtime directory, another user who made /tmp/kbcompanion-<uid> first once let two
// full instances run (the locks fell back to this process alone). The shared name is used only
// when it is this user's own private folder; otherwise a folder in the home, never nothing.
TEST(RuntimeFolder, TheSharedFallbackIsUsedOnlyWhenItIsOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    char tmpl[] = "/tmp/kbrtXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string top = tmpl, shared = top + "/shared", home = top + "/home";
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    const std::string name = shared + "/kbcompanion-" + std::to_string(::getuid());
    const std::string own = home + "/.cache/kbcompanion-runtime";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string expected;
    };
    const Case cases[] = {
        {"free", [] {}, name},
        {"ours, opened up", [&] { ASSERT_EQ(::mkdir(name.c_str(), 0777), 0); }, name},
        {"another user's", [&] {
             ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
             ASSERT_EQ(::chown(name.c_str(), 54321, 54321), 0);
         }, own},
        {"a link to ours", [&] {
             ASSERT_EQ(::mkdir((top + "/elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((top + "/elsewhere").c_str(), name.c_str()), 0);
         }, own},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(name);
        std::filesystem::remove_all(top + "/elsewhere");
        std::filesystem::remove_all(home + "/.cache");
        c.plant();
        EXPECT_EQ(FallbackRuntimeFolder(shared, home), c.expected) << c.what;
        struct stat st {};
        ASSERT_EQ(::lstat(c.expected.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(st.st_uid, ::getuid()) << c.what;
    }
    EXPECT_EQ(FallbackRuntimeFolder(shared, ""), "") << "another user's name and no home";
    std::filesystem::remove_all(top);
}
