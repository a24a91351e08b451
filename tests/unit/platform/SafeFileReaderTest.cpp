#include "platform/SafeFileReader.h"
#include "platform/XmlDepth.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using platform::ReadFileSafely;
using platform::ReadStatus;

namespace {

constexpr uid_t kOtherUser = 54321;

class ReadFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kbreadXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }
    std::string At(const std::string& name) const { return top_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(At(name), std::ios::binary) << text;
    }

    std::string top_;
};

} // namespace

// Every shape a name can have: only a regular file within the limit is read, nothing blocks
// (a FIFO once hung start-up, /dev/zero behind a name once ran out of memory), and each refusal
// carries a reason for the message.
TEST_F(ReadFolder, ReadsOnlyRegularFilesWithinTheLimit)
{
    Write("plain", "<a/>");
    Write("big", std::string(101, 'x'));
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(At("plain"), At("link"));
    std::filesystem::create_symlink("/dev/zero", At("zero"));
    std::filesystem::create_directory(At("folder"));
    Write("folder/inner", "<b/>");
    std::filesystem::create_directory_symlink("folder", At("folderlink"));
    std::filesystem::create_directory_symlink(top_ + "/nowhere", At("dangling"));
    struct Case {
        const char* name;
        ReadStatus status;
        const char* contents;
        const char* reason;
    };
    for (const Case& c : {
             Case{"plain", ReadStatus::Read, "<a/>", ""},
             Case{"none", ReadStatus::Missing, "", "does not exist"},
             Case{"fifo", ReadStatus::NotRegularFile, "", "FIFO"},
             Case{"link", ReadStatus::NotRegularFile, "", "symbolic link"},
             Case{"zero", ReadStatus::NotRegularFile, "", "symbolic link"},
             Case{"folder", ReadStatus::NotRegularFile, "", "folder"},
             Case{"big", ReadStatus::TooLarge, "", "larger than 100 bytes"},
             Case{"folderlink/inner", ReadStatus::Read, "<b/>", ""}, // links above the name are ours
             Case{"folderlink/../plain", ReadStatus::Read, "<a/>", ""},
             Case{"dangling/inner", ReadStatus::Missing, "", "does not exist"},
             Case{"plain/inner", ReadStatus::Missing, "", "does not exist"},
         }) {
        std::string contents = "stale", reason;
        EXPECT_EQ(ReadFileSafely(At(c.name), contents, 100, &reason), c.status) << c.name;
        EXPECT_EQ(contents, c.contents) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    std::string contents;
    EXPECT_EQ(ReadFileSafely("/dev/zero", contents), ReadStatus::NotRegularFile);
    EXPECT_EQ(ReadFileSafely("", contents), ReadStatus::Missing);
}

TEST_F(ReadFolder, RelativePathsAreResolvedFromTheCurrentFolder)
{
    Write("plain", "text");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(top_);
    std::string contents;
    const ReadStatus status = ReadFileSafely("plain", contents);
    std::filesystem::current_path(before);
    EXPECT_EQ(status, ReadStatus::Read);
    EXPECT_EQ(contents, "text");
}

// A link on the path that another user owns, or that leads into another user's folder, could
// point a root process at anything; links of root and of this user keep working (a dotfile
// manager's ~/.config, a merged /usr), also in chains.
TEST_F(ReadFolder, LinksOnThePathMustBelongToRootOrThisUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    std::filesystem::create_directory(At("real"));
    Write("real/file", "ok");
    std::filesystem::create_directory(At("theirs"));
    Write("theirs/file", "theirs");
    ASSERT_EQ(::chown(At("theirs").c_str(), kOtherUser, kOtherUser), 0);
    std::filesystem::create_directory_symlink("real", At("ours"));
    std::filesystem::create_directory_symlink("ours", At("chain"));
    std::filesystem::create_directory_symlink("real", At("given"));
    ASSERT_EQ(::lchown(At("given").c_str(), kOtherUser, kOtherUser), 0);
    std::filesystem::create_directory_symlink("given", At("through"));
    std::filesystem::create_directory_symlink("theirs", At("into"));
    struct Case {
        const char* name;
        ReadStatus status;
    };
    for (const Case& c : {Case{"ours/file", ReadStatus::Read}, Case{"chain/file", ReadStatus::Read},
                          Case{"given/file", ReadStatus::UntrustedPath}, Case{"through/file", ReadStatus::UntrustedPath},
                          Case{"into/file", ReadStatus::UntrustedPath},
                          // A folder of another user without a link on the way is not this check's business.
                          Case{"theirs/file", ReadStatus::Read}}) {
        std::string contents, reason;
        EXPECT_EQ(ReadFileSafely(At(c.name), contents, 100, &reason), c.status) << c.name;
        if (c.status == ReadStatus::UntrustedPath) {
            EXPECT_NE(reason.find("another user"), std::string::npos) << reason;
        }
    }
    std::string reason;
    EXPECT_FALSE(platform::FolderLinksTrusted(At("through"), &reason));
    EXPECT_NE(reason.find(At("given")), std::string::npos) << reason;
}

TEST(XmlDepth, RefusesOnlyWhatIsNestedBeyondTheLimit)
{
    const auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    struct Case {
        std::string xml;
        bool within;
    };
    for (const Case& c : {Case{"<a/>", true}, Case{nested(platform::kMaxXmlDepth), true},
                          Case{nested(platform::kMaxXmlDepth + 1), false}, Case{nested(30000), false},
                          // Siblings after a deep branch, and a deep branch after shallow ones.
                          Case{"<r>" + nested(10) + "<b/><c><d/></c></r>", true},
                          Case{"<r><b/><c/>" + nested(platform::kMaxXmlDepth) + "</r>", false}}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml.c_str()));
        EXPECT_EQ(platform::XmlDepthWithin(doc), c.within) << c.xml.substr(0, 60);
    }
}
