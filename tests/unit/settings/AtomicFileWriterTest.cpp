#include "settings/AtomicFileWriter.h"
#include "settings/LedEffectConfig.h"
#include "settings/RecordConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using settings::AtomicFileWriter;

namespace {

// Names in the folder other than the expected ones: left-over temporary files.
std::vector<std::string> Entries(const TempFolder& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs BODY in a child process and gives its result as the child's exit status (-1 when
// the child did not exit normally), so that limits and identities set there stay there.
int ExitStatusInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(AtomicFileWriter, ReplacesTheWholeFile)
{
    TempFolder dir;
    dir.Write("f.xml", std::string(10000, 'x'));
    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("f.xml"), "short"));
    EXPECT_EQ(dir.Read("f.xml"), "short");
    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("g.xml"), ""));
    EXPECT_EQ(dir.Read("g.xml"), "");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"f.xml", "g.xml"}));
}

TEST(AtomicFileWriter, KeepsThePermissionsOfTheReplacedFile)
{
    TempFolder dir;
    dir.Write("f.xml", "old");
    ASSERT_EQ(::chmod(dir.File("f.xml").c_str(), 0600), 0);
    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("f.xml"), "new"));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("f.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFileWriter, FailureAtAnyStepLeavesTheOldFileWhole)
{
    for (const auto fault : {AtomicFileWriter::Fault::Write, AtomicFileWriter::Fault::Sync,
                             AtomicFileWriter::Fault::Rename}) {
        TempFolder dir;
        dir.Write("f.xml", "previous contents");
        const AtomicFileWriter failing(fault);
        EXPECT_FALSE(failing.Write(dir.File("f.xml"), "new contents"));
        EXPECT_FALSE(failing.Write(dir.File("fresh.xml"), "new contents"));
        EXPECT_EQ(dir.Read("f.xml"), "previous contents");
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"f.xml"}); // no temporary file left
    }
}

TEST(AtomicFileWriter, MissingFolderOrEmptyPathFails)
{
    TempFolder dir;
    EXPECT_FALSE(AtomicFileWriter().Write(dir.File("no/such/f.xml"), "x"));
    EXPECT_FALSE(AtomicFileWriter().Write("", "x"));
}

// A real short write: the file size limit stops the write half-way, as a full disk would.
// Runs in a child so the limit cannot touch the rest of the test.
TEST(AtomicFileWriter, DiskFullMidWriteLeavesTheOldFileWhole)
{
    TempFolder dir;
    dir.Write("f.xml", "previous contents");
    const int status = ExitStatusInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return AtomicFileWriter().Write(dir.File("f.xml"), std::string(100000, 'y')) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the oversized write was reported as success";
    EXPECT_EQ(dir.Read("f.xml"), "previous contents");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"f.xml"});
}

TEST(AtomicFileWriter, ReadOnlyFolderFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempFolder dir;
    dir.Write("f.xml", "previous contents");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    EXPECT_FALSE(AtomicFileWriter().Write(dir.File("f.xml"), "new"));
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(dir.Read("f.xml"), "previous contents");
}

// A file the user cannot write stays as it is, as it would if written in place. Root may
// write any file, so as root the check runs in a child that has dropped to nobody.
TEST(AtomicFileWriter, FileWithoutWritePermissionIsNotReplaced)
{
    TempFolder dir;
    dir.Write("f.xml", "previous contents");
    ASSERT_EQ(::chmod(dir.File("f.xml").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0); // the folder stays writable for the child
    const int status = ExitStatusInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 2;
        return AtomicFileWriter().Write(dir.File("f.xml"), "new") ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "1: the read-only file was replaced, 2: could not drop privileges";
    EXPECT_EQ(dir.Read("f.xml"), "previous contents");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"f.xml"});
}

// Only a regular file is ever replaced. Whatever else sits at the name (a link to a file
// elsewhere, a dangling link, a FIFO, a folder) stays as it is, and so does what a link
// points to: as root, a save through a link could replace any file of the system.
TEST(AtomicFileWriter, NeverWritesThroughLinksOrOntoSpecialFiles)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("elsewhere"));
    dir.Write("elsewhere/target", "someone else's file");
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"link to a file", [&] { std::filesystem::create_symlink(dir.File("elsewhere/target"), dir.File("f.xml")); }},
        {"dangling link", [&] { std::filesystem::create_symlink(dir.File("elsewhere/none"), dir.File("f.xml")); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(dir.File("f.xml").c_str(), 0666), 0); }},
        {"folder", [&] { std::filesystem::create_directory(dir.File("f.xml")); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.File("f.xml"));
        c.plant();
        const auto typeBefore = std::filesystem::symlink_status(dir.File("f.xml")).type();
        std::string reason;
        EXPECT_FALSE(AtomicFileWriter().Write(dir.File("f.xml"), "new", &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(dir.File("f.xml")).type(), typeBefore) << c.what;
        EXPECT_EQ(dir.Read("elsewhere/target"), "someone else's file") << c.what;
        EXPECT_FALSE(dir.Exists("elsewhere/none")) << c.what;
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"elsewhere", "f.xml"})) << c.what;
    }
}

// Temporary files of saves killed half-way are removed by the next save into the folder;
// those of live processes (they may be saving right now) and other names are kept.
// A save once removed every name of the shape NAME.tmp-NUMBER-NUMBER in its folder: an export
// took the user's thesis.tmp-20231201-1 with it, and root's kbctl settings "my photo.tmp-4242-7".
// Now a save removes only its own file's temporaries, and only those of dead processes.
TEST(AtomicFileWriter, NextSaveRemovesOnlyItsOwnTemporariesOfDeadProcesses)
{
    TempFolder dir;
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadPid = std::to_string(dead), livePid = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"macro.xml.tmp-" + deadPid + "-7", true},
        {"macro.xml.tmp-" + livePid + "-0", false}, // saving right now
        {"record.xml.tmp-" + deadPid + "-7", false}, // another file's: its own next save removes it
        {"xmacro.xml.tmp-" + deadPid + "-1", false},
        {"macro.xml.tmp-abc-1", false},
        {"thesis.tmp-20231201-1", false},
        {"backup.tmp-1234567-0", false},
        {"my photo.tmp-4242-7", false},
    };
    for (const Case& c : cases)
        dir.Write(c.name, std::string(64, 'x'));

    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("macro.xml"), "new"));
    for (const Case& c : cases)
        EXPECT_EQ(dir.Exists(c.name), !c.removed) << c.name;
    EXPECT_EQ(dir.Read("macro.xml"), "new");
}

// Root saving a user's file keeps the user as its owner, and a file root creates in the
// user's folder is the user's, so that the user's own later saves still work.
TEST(AtomicFileWriter, SaveByRootKeepsTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give files away";
    TempFolder dir;
    dir.Write("f.xml", "old");
    ASSERT_EQ(::chown(dir.File("f.xml").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.File("f.xml").c_str(), 0640), 0);
    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("f.xml"), "new"));
    ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    ASSERT_TRUE(AtomicFileWriter().Write(dir.File("fresh.xml"), "fresh"));
    for (const char* name : {"f.xml", "fresh.xml"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.File(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << name;
        EXPECT_EQ(st.st_gid, 65534u) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("f.xml").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // And the user can save it again afterwards.
    const int status = ExitStatusInChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 2;
        return AtomicFileWriter().Write(dir.File("f.xml"), "by the user") ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.Read("f.xml"), "by the user");
}

// A user does not replace another user's file, even one the folder lets them replace: the
// file would change owner behind the other user's back.
TEST(AtomicFileWriter, FileOfAnotherUserIsNotReplaced)
{
    TempFolder dir;
    dir.Write("f.xml", "previous contents");
    ASSERT_EQ(::chmod(dir.File("f.xml").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const uid_t other = 65534;
    const int status = ExitStatusInChild([&] {
        if (::setgid(other) != 0 || ::setuid(other) != 0)
            return 2;
        std::string reason;
        if (AtomicFileWriter().Write(dir.File("f.xml"), "new", &reason))
            return 1;
        return reason == "it belongs to another user" ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: replaced, 2: could not drop privileges, 3: another reason";
    EXPECT_EQ(dir.Read("f.xml"), "previous contents");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"f.xml"});
}

TEST(AtomicFileWriter, SettingsSaveReportsTheFailureAndKeepsMemoryAndFile)
{
    TempFolder dir;
    LedEffectConfig effects;
    effects.Load(dir.File("ledeffect.xml"));
    RecordConfig records;
    records.Load(dir.File("record.xml"));
    records.Upsert(KeyRecord{0x70004, 1, 1, 1, "A", "B", {}});
    const std::string effectsBefore = dir.Read("ledeffect.xml");
    const std::string recordsBefore = dir.Read("record.xml");

    // The disk is full for the saves (the file size limit, in a child so it stays there).
    const int wrong = ExitStatusInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        effects.Entry(0)->brightness = 3;
        int status = 0;
        if (effects.SetCurrent(0))
            status |= 1;
        if (records.Clear())
            status |= 2;
        if (effects.Entry(-1)->brightness != 3)
            status |= 4;
        if (!records.Records().empty())
            status |= 8;
        return status;
    });
    EXPECT_EQ(wrong, 0) << "1, 2: a failed save reported as success; 4, 8: the change lost in memory";
    EXPECT_EQ(dir.Read("ledeffect.xml"), effectsBefore);
    EXPECT_EQ(dir.Read("record.xml"), recordsBefore);
}
