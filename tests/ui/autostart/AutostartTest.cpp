// The start-at-login entry: written and removed in the user's autostart folder, never through a
// link, read back as the desktop reads it, and its Exec line quoted so any program path works.
#include "ui/main/Autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kbautostartXXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ExecLine(const std::string& entry)
{
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    return {};
}

TEST(Autostart, EntryComesAndGoes)
{
    TempDir dir;
    const std::string folder = dir.File("config/autostart");
    const Autostart autostart(folder, "/usr/bin/kbcompanion");
    EXPECT_FALSE(autostart.IsEnabled());

    std::string error;
    ASSERT_TRUE(autostart.Enable(error)) << error;
    EXPECT_EQ(autostart.EntryPath(), folder + "/kbcompanion.desktop");
    EXPECT_TRUE(autostart.IsEnabled());
    const std::string entry = Read(autostart.EntryPath());
    EXPECT_EQ(ExecLine(entry), "/usr/bin/kbcompanion -hid") << "starts hidden, in the tray";
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
    // Skipped by the desktop once the program is removed (the package purged).
    EXPECT_NE(entry.find("\nTryExec=/usr/bin/kbcompanion\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Keyboard Companion\n"), std::string::npos) << entry;
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename(), "kbcompanion.desktop") << "no temporary file left";

    ASSERT_TRUE(autostart.Enable(error)) << "enabling twice is fine";
    ASSERT_TRUE(autostart.Disable(error)) << error;
    EXPECT_FALSE(fs::exists(autostart.EntryPath()));
    EXPECT_FALSE(autostart.IsEnabled());
    EXPECT_TRUE(autostart.Disable(error)) << "disabling what is not there is fine";
}

TEST(Autostart, SwitchedOffByTheDesktopCountsAsOff)
{
    TempDir dir;
    fs::create_directories(dir.File("autostart"));
    const Autostart autostart(dir.File("autostart"), "/usr/bin/kbcompanion");
    struct Case {
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nExec=kbcompanion -hid\n", true},
        {"[Desktop Entry]\nExec=kbcompanion -hid\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = True\r\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nHidden=false\n", true},
        // Keys of another group are not the entry's.
        {"[Desktop Entry]\nExec=kbcompanion\n[Desktop Action x]\nHidden=true\n", true},
        {"[Desktop Entry]\nHiddenness=true\n", true},
    };
    for (const auto& c : cases) {
        Write(autostart.EntryPath(), c.text);
        EXPECT_EQ(autostart.IsEnabled(), c.enabled) << c.text;
    }
    // Switching it on again writes our entry over the switched-off one.
    Write(autostart.EntryPath(), "[Desktop Entry]\nHidden=true\n");
    std::string error;
    ASSERT_TRUE(autostart.Enable(error)) << error;
    EXPECT_TRUE(autostart.IsEnabled());
}

TEST(Autostart, ReplacesALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    fs::create_directories(dir.File("autostart"));
    Write(dir.File("elsewhere.desktop"), "not ours\n");
    const Autostart autostart(dir.File("autostart"), "/usr/bin/kbcompanion");
    fs::create_symlink(dir.File("elsewhere.desktop"), autostart.EntryPath());
    std::string error;
    ASSERT_TRUE(autostart.Enable(error)) << error;
    EXPECT_FALSE(fs::is_symlink(autostart.EntryPath()));
    EXPECT_EQ(Read(dir.File("elsewhere.desktop")), "not ours\n");
    // A dangling link is no entry.
    fs::remove(autostart.EntryPath());
    fs::create_symlink(dir.File("missing.desktop"), autostart.EntryPath());
    EXPECT_FALSE(autostart.IsEnabled());
}

TEST(Autostart, FailuresSayWhat)
{
    TempDir dir;
    Write(dir.File("file"), "x");
    std::string error;
    EXPECT_FALSE(Autostart(dir.File("file/autostart"), "/usr/bin/kbcompanion").Enable(error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(Autostart(dir.File("autostart"), "/opt/kb\ncompanion").Enable(error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.File("autostart/kbcompanion.desktop")));
}

TEST(Autostart, ExecArgumentQuoting)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"/usr/bin/kbcompanion", "/usr/bin/kbcompanion"},
        {"/opt/kb companion/kbcompanion", "\"/opt/kb companion/kbcompanion\""},
        // "%%" is the format's escape, but the desktop looks for the program before it expands
        // it and refused such an entry: a path with '%' cannot be expressed.
        {"/home/ann/100%/kbcompanion", ""},
        {"/home/ann/\xff/kbcompanion", ""}, // not UTF-8: written as it was, the validator warned
        {"/home/ann/\xc0\xaf/kbcompanion", ""},
        {"/home/ann/caf\xc3\xa9/kbcompanion", "/home/ann/caf\xc3\xa9/kbcompanion"},
        {"/home/ann/$HOME/kb", "\"/home/ann/\\\\$HOME/kb\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a`b", "\"/a\\\\`b\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/a'b", "\"/a'b\""},
        {"/a\nb", ""},
        {"/a\tb", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Autostart::ExecArgument(c.text), c.quoted) << c.text;
}

// The desktop's own validator accepts the entry, also for a path that needs quoting.
TEST(Autostart, EntryPassesTheDesktopEntryValidator)
{
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    TempDir dir;
    const Autostart autostart(dir.File("autostart"), "/opt/my kb $tools/\"x\"/kb\\companion");
    std::string error;
    ASSERT_TRUE(autostart.Enable(error)) << error;
    const std::string command = "desktop-file-validate '" + autostart.EntryPath() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read(autostart.EntryPath());
}

// Something else at the entry's name was once reported with a stale "No such file or directory".
TEST(Autostart, AnEntryThatCannotBeWrittenSaysWhy)
{
    TempDir dir;
    const Autostart autostart(dir.File("autostart"), "/usr/bin/kbcompanion");
    fs::create_directories(dir.File("autostart"));
    ASSERT_EQ(::mkfifo(autostart.EntryPath().c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(autostart.Enable(error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    fs::remove(autostart.EntryPath());
    fs::create_directories(autostart.EntryPath());
    EXPECT_FALSE(autostart.Enable(error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// The desktop starts the entry: gio launch runs each program path through the Exec line (a path
// with '%' once made an entry gio could not load), and a path that cannot be expressed is
// refused when the entry is written.
TEST(Autostart, TheDesktopStartsTheEntryForAnyPathItTakes)
{
    if (std::system("command -v gio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gio is not installed";
    TempDir dir;
    struct Case {
        const char* folder;
        bool written;
    };
    for (const Case& c : {Case{"plain", true}, Case{"with space", true}, Case{"q\"uote", true},
                          Case{"dollar $HOME", true}, Case{"back\\slash", true}, Case{"tick`s", true},
                          Case{"apo's", true}, Case{"caf\xc3\xa9", true}, Case{"100%", false},
                          Case{"bad\xff", false}}) {
        const std::string folder = dir.File(c.folder);
        fs::create_directories(folder);
        const std::string program = folder + "/kbcompanion", marker = dir.File("ran");
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << marker << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        fs::remove(marker);
        const Autostart autostart(dir.File("autostart"), program);
        std::string error;
        ASSERT_EQ(autostart.Enable(error), c.written) << c.folder << ": " << error;
        if (!c.written) {
            EXPECT_NE(error.find("cannot be written into a start-up entry"), std::string::npos) << error;
            continue;
        }
        const std::string command = "timeout 10 gio launch '" + autostart.EntryPath() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.folder << "\n" << Read(autostart.EntryPath());
        // The shell creates the file before it writes the line: wait for the whole line.
        for (int i = 0; i < 50 && Read(marker).find('\n') == std::string::npos; ++i)
            ::usleep(100000);
        EXPECT_EQ(Read(marker), "-hid\n") << c.folder << "\n" << Read(autostart.EntryPath());
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
            const std::string validate = "desktop-file-validate '" + autostart.EntryPath() + "'";
            EXPECT_EQ(std::system(validate.c_str()), 0) << c.folder << "\n" << Read(autostart.EntryPath());
        }
    }
}

} // namespace

// /proc/self/exe of a program whose file an upgrade replaced while it ran: the entry names the
// path, which starts the new program.
TEST(Autostart, ProgramPathWithoutTheDeletedMark)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/kbcompanion (deleted)", "/usr/bin/kbcompanion"},
        {"/usr/bin/kbcompanion", "/usr/bin/kbcompanion"},
        {"/opt/kb (deleted)/kbcompanion", "/opt/kb (deleted)/kbcompanion"},
        {" (deleted)", " (deleted)"},
    };
    for (const auto& [link, path] : cases)
        EXPECT_EQ(Autostart::LiveProgramPath(link), path) << link;
}
