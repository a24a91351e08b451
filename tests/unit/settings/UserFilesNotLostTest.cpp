#include "settings/KeptFiles.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SaveFailures.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string Nested(int levels)
{
    std::string text = "<macro>";
    for (int i = 0; i < levels; ++i)
        text += "<group>";
    for (int i = 0; i < levels; ++i)
        text += "</group>";
    return text + "</macro>";
}

// One user file as the program uses it: load, then the first change that saves.
struct UserFile {
    const char* name;
    std::function<bool(const std::string&, const settings::FileLoadReport*&)> load;
    std::function<void()> change;
};

} // namespace

// One typo once cost every macro (the first added group wrote a file holding it alone) and every
// assignment (the first assignment wiped the others). The broken file is now kept aside and
// named, and the fresh file that replaces it keeps its permissions.
TEST(UserFiles, ABrokenMacroOrRecordFileIsKeptAsideBeforeTheFirstSave)
{
    MacroConfig macro;
    RecordConfig record;
    const UserFile files[] = {
        {"macro.xml",
         [&](const std::string& path, const settings::FileLoadReport*& report) {
             const bool read = macro.Load(path);
             report = &macro.LastLoad();
             return read;
         },
         [&] { EXPECT_TRUE(macro.AddGroup()); }},
        {"record.xml",
         [&](const std::string& path, const settings::FileLoadReport*& report) {
             const bool read = record.Load(path);
             report = &record.LastLoad();
             return read;
         },
         [&] {
             record.Upsert(KeyRecord{0x70004, 0, 1, 1, "A", "new", {}});
             EXPECT_TRUE(record.Save());
         }},
    };
    const std::string broken[] = {
        "<macro><group name=\"Work\"><item code=\"458756\"/></grop><group name=\"Home\"/></macro>",
        Nested(100), // well-formed, but deeper than any settings file
    };
    for (const UserFile& file : files) {
        for (const std::string& contents : broken) {
            TempFolder dir;
            dir.Write(file.name, contents);
            ASSERT_EQ(::chmod(dir.File(file.name).c_str(), 0640), 0);
            (void)settings::KeptFiles::TakeUnshown();

            const settings::FileLoadReport* report = nullptr;
            EXPECT_FALSE(file.load(dir.File(file.name), report)) << file.name;
            ASSERT_FALSE(report->keptAs.empty()) << file.name;
            EXPECT_EQ(dir.Read(report->keptAs), contents) << file.name;
            const std::vector<settings::KeptFile> told = settings::KeptFiles::TakeUnshown();
            ASSERT_EQ(told.size(), 1u) << file.name;
            EXPECT_EQ(told[0].path, dir.File(file.name));
            EXPECT_EQ(told[0].keptAs, report->keptAs);

            file.change();
            EXPECT_TRUE(dir.Exists(file.name)) << file.name;
            EXPECT_EQ(ModeOf(dir.File(file.name)), 0640u) << file.name;
            EXPECT_EQ(dir.Read(report->keptAs), contents) << file.name;
        }
    }
}

// A lighting file's replacement by the defaults keeps the broken file's permissions too.
TEST(UserFiles, TheDefaultsThatReplaceABrokenLightingFileKeepItsMode)
{
    TempFolder dir;
    dir.Write("ledeffect.xml", "<effect sel=\"3\"><item");
    ASSERT_EQ(::chmod(dir.File("ledeffect.xml").c_str(), 0640), 0);
    LedEffectConfig c;
    EXPECT_FALSE(c.Load(dir.File("ledeffect.xml")));
    ASSERT_TRUE(c.LastLoad().defaultsWritten);
    EXPECT_EQ(ModeOf(dir.File("ledeffect.xml")), 0640u);
    (void)settings::KeptFiles::TakeUnshown();
}

// A file the load could not take in is never replaced by what little the program knows.
TEST(UserFiles, AFileThatCouldNotBeReadIsNeverReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    TempFolder dir;
    std::filesystem::create_directory(dir.File("real"));
    dir.Write("real/macro.xml", "<macro><group name=\"Work\"/></macro>");
    dir.Write("real/record.xml", "<record code=\"70004\" group=\"kept\"/>");
    std::filesystem::create_directory_symlink("real", dir.File("via"));
    ASSERT_EQ(::lchown(dir.File("via").c_str(), 54321, 54321), 0);

    settings::SaveFailure failure;
    while (settings::SaveFailures::TakeUnshown(failure)) {
    }
    const size_t before = settings::SaveFailures::Count();
    MacroConfig macro;
    EXPECT_FALSE(macro.Load(dir.File("via/macro.xml")));
    EXPECT_EQ(macro.LastLoad().read, settings::ReadStatus::UntrustedPath);
    EXPECT_FALSE(macro.AddGroup());
    RecordConfig record;
    EXPECT_FALSE(record.Load(dir.File("via/record.xml")));
    EXPECT_FALSE(record.Clear());
    EXPECT_EQ(settings::SaveFailures::Count(), before + 2);
    ASSERT_TRUE(settings::SaveFailures::TakeUnshown(failure));
    EXPECT_NE(failure.reason.find("left as it is"), std::string::npos) << failure.reason;
    EXPECT_EQ(dir.Read("real/macro.xml"), "<macro><group name=\"Work\"/></macro>");
    EXPECT_EQ(dir.Read("real/record.xml"), "<record code=\"70004\" group=\"kept\"/>");
}

// A library above the read limit was once written, then not read at the next start, then
// overwritten by the first change: now it is not written, and the save says why.
TEST(UserFiles, NothingIsSavedThatTheLoaderWouldRefuse)
{
    TempFolder dir;
    dir.Write("macro.xml", "<macro><group name=\"Work\"/></macro>");
    MacroConfig macro;
    ASSERT_TRUE(macro.Load(dir.File("macro.xml")));
    settings::SaveFailure failure;
    while (settings::SaveFailures::TakeUnshown(failure)) {
    }
    const size_t before = settings::SaveFailures::Count();
    macro.Group(0)->SetName(std::string(settings::kMaxSettingsFileSize, 'x'));
    EXPECT_FALSE(macro.Save());
    EXPECT_EQ(settings::SaveFailures::Count(), before + 1);
    ASSERT_TRUE(settings::SaveFailures::TakeUnshown(failure));
    EXPECT_NE(failure.reason.find("larger than 64 MiB"), std::string::npos) << failure.reason;
    EXPECT_EQ(dir.Read("macro.xml"), "<macro><group name=\"Work\"/></macro>");
}
