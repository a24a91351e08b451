// Where the settings live: beside a self-contained, writable application folder, else per user,
// seeded once with the installed config.xml and never overwriting what is there.
#include "TempFolder.h"

#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using settings::Location;

// A temporary root with a build-style folder (bin/ with uires/) and an installed-style one
// (usr/bin/ and usr/share/kbcompanion/ with uires/ and config.xml).
struct Layout {
    TempFolder root;
    std::string build = root.File("build/bin");
    std::string installedBin = root.File("usr/bin");
    std::string share = root.File("usr/share/kbcompanion");
    std::string home = root.File("home/ann");

    Layout()
    {
        fs::create_directories(build + "/uires");
        fs::create_directories(installedBin);
        fs::create_directories(share + "/uires");
        fs::create_directories(home);
        root.Write("usr/share/kbcompanion/config.xml", "<root><usb vid=\"1209\"/></root>\n");
    }

    settings::LocationInputs Inputs(const std::string& app, bool writable = true) const
    {
        settings::LocationInputs in;
        in.applicationFolder = app;
        in.home = home;
        in.writable = [writable](const std::string&) { return writable; };
        return in;
    }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SettingsLocation, DecidesTheFolder)
{
    Layout l;
    struct Case {
        const char* name;
        std::string app;
        bool writable;
        std::string xdg;
        std::string home;
        Location::Kind kind;
        std::string folder;
        std::string data;
    };
    const std::string perUser = l.home + "/.config/kbcompanion";
    const Case cases[] = {
        {"build folder, writable", l.build, true, "", l.home, Location::Kind::ApplicationFolder, l.build, l.build},
        {"build folder, read-only", l.build, false, "", l.home, Location::Kind::PerUser, perUser, l.build},
        // Root may write to /usr/bin; an installed program still keeps settings per user.
        {"installed, writable", l.installedBin, true, "", l.home, Location::Kind::PerUser, perUser, l.share},
        {"installed, read-only", l.installedBin, false, "", l.home, Location::Kind::PerUser, perUser, l.share},
        {"XDG_CONFIG_HOME", l.installedBin, false, l.root.File("cfg"), l.home, Location::Kind::PerUser,
         l.root.File("cfg/kbcompanion"), l.share},
        {"relative XDG_CONFIG_HOME ignored", l.installedBin, false, "cfg", l.home, Location::Kind::PerUser, perUser,
         l.share},
        {"another user", l.installedBin, false, "", l.root.File("home/bob"), Location::Kind::PerUser,
         l.root.File("home/bob/.config/kbcompanion"), l.share},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = l.Inputs(c.app, c.writable);
        in.xdgConfigHome = c.xdg;
        in.home = c.home;
        const Location got = settings::DecideLocation(in);
        EXPECT_TRUE(got.ok);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.dataFolder, c.data);
    }
    EXPECT_FALSE(fs::exists(perUser)) << "deciding touches nothing";
}

TEST(SettingsLocation, WithoutAHomeFolderSaysSo)
{
    Layout l;
    auto in = l.Inputs(l.installedBin);
    in.home = "relative/home";
    const Location got = settings::DecideLocation(in);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.message.find("HOME"), std::string::npos) << got.message;
}

TEST(SettingsLocation, SeedsThePerUserFolderOnce)
{
    Layout l;
    const auto in = l.Inputs(l.installedBin);
    const Location first = settings::PrepareLocation(in);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_TRUE(first.message.empty()) << first.message;
    EXPECT_TRUE(first.seeded);
    EXPECT_EQ(ReadFile(first.folder + "/config.xml"), ReadFile(l.share + "/config.xml"));
    struct stat info {};
    ASSERT_EQ(::stat(first.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a new settings folder is private";
    for (const auto& entry : fs::directory_iterator(first.folder))
        EXPECT_EQ(entry.path().filename(), "config.xml") << "no temporary file left";

    // The user's own config.xml is kept, whatever the installed one says.
    l.root.Write("home/ann/.config/kbcompanion/config.xml", "<root><local language=\"cn\"/></root>\n");
    const Location second = settings::PrepareLocation(in);
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.seeded);
    EXPECT_EQ(ReadFile(second.folder + "/config.xml"), "<root><local language=\"cn\"/></root>\n");
}

TEST(SettingsLocation, NeverReplacesOrFollowsALinkAtTheSeedName)
{
    Layout l;
    const std::string folder = l.home + "/.config/kbcompanion";
    fs::create_directories(folder);
    const std::string outside = l.root.File("outside.xml");
    fs::create_symlink(outside, folder + "/config.xml"); // dangling
    const Location got = settings::PrepareLocation(l.Inputs(l.installedBin));
    EXPECT_TRUE(got.ok);
    EXPECT_FALSE(got.seeded);
    EXPECT_TRUE(fs::is_symlink(folder + "/config.xml"));
    EXPECT_FALSE(fs::exists(outside)) << "the seed went through a link";
}

TEST(SettingsLocation, FailuresAreReportedClearly)
{
    Layout l;
    // No installed config.xml: the folder is still made and usable; the message names the seed.
    fs::remove(l.share + "/config.xml");
    Location got = settings::PrepareLocation(l.Inputs(l.installedBin));
    EXPECT_TRUE(got.ok);
    EXPECT_FALSE(got.seeded);
    EXPECT_TRUE(fs::is_directory(got.folder));
    EXPECT_EQ(got.UsableFolder(), got.folder);
    EXPECT_NE(got.message.find(l.share + "/config.xml"), std::string::npos) << got.message;
    EXPECT_NE(got.message.find("cannot be copied"), std::string::npos) << got.message;

    // A settings folder that cannot be created (its parent is a file; holds for root too).
    l.root.Write("file", "x");
    auto in = l.Inputs(l.installedBin);
    in.xdgConfigHome = l.root.File("file");
    got = settings::PrepareLocation(in);
    EXPECT_FALSE(got.ok);
    EXPECT_NE(got.message.find("cannot be created"), std::string::npos) << got.message;
    EXPECT_TRUE(got.UsableFolder().empty()) << "settings would be saved into " << got.folder;
}

TEST(SettingsLocation, ApplicationFolderIsLeftAsItIs)
{
    Layout l;
    const Location got = settings::PrepareLocation(l.Inputs(l.build));
    EXPECT_EQ(got.kind, Location::Kind::ApplicationFolder);
    EXPECT_FALSE(got.seeded);
    EXPECT_FALSE(fs::exists(l.build + "/config.xml"));
    EXPECT_FALSE(fs::exists(l.home + "/.config"));
}

} // namespace
