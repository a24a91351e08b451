#include "settings/SaveFailures.h"
#include "settings/SettingsFileReader.h"
#include "settings/XmlFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

using settings::ReadSettingsFile;
using settings::ReadStatus;

// A FIFO would block an ordinary open until a writer comes (start-up hung for good), a link
// could make root read any file, and a huge file would be read whole into memory.
TEST(SettingsFileReader, ReadsRegularFilesOnly)
{
    TempFolder dir;
    dir.Write("plain.xml", "<effect/>");
    dir.Write("big.xml", std::string(101, 'x'));
    dir.Write("elsewhere", "<effect/>");
    ASSERT_EQ(::mkfifo(dir.File("fifo.xml").c_str(), 0666), 0);
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("link.xml"));
    std::filesystem::create_directory(dir.File("folder.xml"));
    struct Case {
        const char* name;
        ReadStatus expected;
    };
    for (const Case& c : {Case{"plain.xml", ReadStatus::Read}, Case{"none.xml", ReadStatus::Missing},
                          Case{"fifo.xml", ReadStatus::NotRegularFile}, Case{"link.xml", ReadStatus::NotRegularFile},
                          Case{"folder.xml", ReadStatus::NotRegularFile}, Case{"big.xml", ReadStatus::TooLarge}}) {
        std::string contents = "stale";
        EXPECT_EQ(ReadSettingsFile(dir.File(c.name), contents, 100), c.expected) << c.name;
        EXPECT_EQ(contents, c.expected == ReadStatus::Read ? "<effect/>" : "") << c.name;
    }
    std::string contents;
    EXPECT_EQ(ReadSettingsFile(dir.File("big.xml"), contents), ReadStatus::Read);
}

TEST(SettingsFileReader, XmlLoaderTellsAMissingFileFromABrokenOne)
{
    TempFolder dir;
    dir.Write("broken.xml", "<effect");
    ASSERT_EQ(::mkfifo(dir.File("fifo.xml").c_str(), 0666), 0);
    struct Case {
        const char* name;
        ReadStatus read;
        pugi::xml_parse_status parse;
    };
    for (const Case& c : {Case{"none.xml", ReadStatus::Missing, pugi::status_file_not_found},
                          Case{"fifo.xml", ReadStatus::NotRegularFile, pugi::status_io_error},
                          Case{"broken.xml", ReadStatus::Read, pugi::status_end_element_mismatch}}) {
        pugi::xml_document doc;
        doc.append_child("stale");
        ReadStatus read = ReadStatus::Read;
        const pugi::xml_parse_result result = settings::LoadXmlFile(doc, dir.File(c.name), pugi::encoding_utf8, &read);
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_FALSE(result) << c.name;
        if (c.read != ReadStatus::Read) {
            EXPECT_EQ(result.status, c.parse) << c.name;
        }
        EXPECT_FALSE(doc.child("stale")) << c.name;
    }
}

// A failed save is recorded with its reason; the program shows the first of a burst once.
TEST(SaveFailures, EveryFailedSaveIsCountedAndShownOnce)
{
    TempFolder dir;
    settings::SaveFailure drained;
    while (settings::SaveFailures::TakeUnshown(drained)) {
    }
    const size_t before = settings::SaveFailures::Count();
    std::filesystem::create_symlink("/nonexistent", dir.File("a.xml"));
    pugi::xml_document doc;
    doc.append_child("effect");
    EXPECT_FALSE(settings::SaveXmlFile(doc, dir.File("a.xml")));
    EXPECT_FALSE(settings::SaveXmlFile(doc, dir.File("missing/b.xml")));
    EXPECT_TRUE(settings::SaveXmlFile(doc, dir.File("c.xml")));
    EXPECT_EQ(settings::SaveFailures::Count(), before + 2);

    settings::SaveFailure failure;
    ASSERT_TRUE(settings::SaveFailures::TakeUnshown(failure));
    EXPECT_EQ(failure.path, dir.File("a.xml"));
    EXPECT_NE(settings::SaveFailures::Describe(failure).find("symbolic link"), std::string::npos);
    EXPECT_FALSE(settings::SaveFailures::TakeUnshown(failure));
}
