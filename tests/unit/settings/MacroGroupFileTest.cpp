#include "settings/MacroConfig.h"
#include "settings/MacroGroupFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Refusal = MacroGroupFile::Refusal;

namespace {

std::string OneGroup(const std::string& items)
{
    return "<macro><group name=\"g\">" + items + "</group></macro>";
}

} // namespace

TEST(MacroGroupFile, ExportedFileHasTheExactLayoutAndReadsBack)
{
    TempFolder dir;
    MacroGroup group("a<\"&b");
    group.AppendItem(458756, 1, 12, "A");
    group.AppendItem(0xFFFFFFFFu, 0, 0xFFFFFFFFu, "");
    ASSERT_TRUE(MacroGroupFile::Write(group, dir.File("g.xml")));
    EXPECT_EQ(dir.Read("g.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<macro>\n"
              "\t<group name=\"a&lt;&quot;&amp;b\">\n"
              "\t\t<item code=\"458756\" state=\"1\" delay=\"12\" name=\"A\" />\n"
              "\t\t<item code=\"4294967295\" state=\"0\" delay=\"4294967295\" name=\"\" />\n"
              "\t</group>\n"
              "</macro>\n");
    std::vector<MacroGroup> read;
    ASSERT_EQ(MacroGroupFile::Read(dir.File("g.xml"), read), Refusal::None);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], group);

    std::string reason;
    EXPECT_FALSE(MacroGroupFile::Write(group, dir.File("no/such/folder/g.xml"), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(MacroGroupFile::Read(dir.File("no/such/folder/g.xml"), read), Refusal::Unreadable);
    EXPECT_TRUE(read.empty());
}

// The program's own macro.xml (its choices beside the groups) imports as a group file.
TEST(MacroGroupFile, TheProgramsMacroLibraryReadsAsGroups)
{
    TempFolder dir;
    MacroConfig library;
    library.Load(dir.File("macro.xml"));
    library.AddGroup();
    library.AddGroup();
    library.Group(0)->AppendItem(458756, 1, 12, "A");
    library.Group(0)->AppendItem(458756, 0, 0, "A");
    library.Group(1)->AppendItem(0x000C00E9, 1, 5, "Volume Up");
    ASSERT_TRUE(library.Save());

    std::vector<MacroGroup> read;
    ASSERT_EQ(MacroGroupFile::Read(dir.File("macro.xml"), read), Refusal::None);
    EXPECT_EQ(read, library.Groups());
}

TEST(MacroGroupFile, StepsAreReadStrictly)
{
    struct Case {
        const char* item;
        Refusal expected;
    };
    const Case cases[] = {
        {"<item code=\"4294967295\" state=\"1\" delay=\"4294967295\"/>", Refusal::None},
        {"<item code=\"4\" state=\"0\" delay=\"0\"/>", Refusal::None},
        {"<item code=\"4294967296\" state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item code=\"\" state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item code=\"+4\" state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item code=\" 4\" state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item code=\"0x4\" state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item state=\"1\" delay=\"0\"/>", Refusal::BadCode},
        {"<item code=\"4\" delay=\"0\"/>", Refusal::BadState},
        {"<item code=\"4\" state=\"2\" delay=\"0\"/>", Refusal::BadState},
        {"<item code=\"4\" state=\"1\" delay=\"-1\"/>", Refusal::NegativeDelay},
        {"<item code=\"4\" state=\"1\" delay=\"-\"/>", Refusal::BadDelay},
        {"<item code=\"4\" state=\"1\" delay=\"10ms\"/>", Refusal::BadDelay},
        {"<item code=\"4\" state=\"1\"/>", Refusal::BadDelay},
        {"<step code=\"4\" state=\"1\" delay=\"0\"/>", Refusal::NotMacro},
    };
    for (const Case& c : cases) {
        std::vector<MacroGroup> read{MacroGroup("stale")};
        EXPECT_EQ(MacroGroupFile::Parse(OneGroup(c.item), read), c.expected) << c.item;
        EXPECT_EQ(read.size(), c.expected == Refusal::None ? 1u : 0u) << c.item;
    }
}

TEST(MacroGroupFile, LimitsOnGroupsStepsAndSize)
{
    std::vector<MacroGroup> read;
    std::string groups = "<macro>";
    for (int i = 0; i < MacroGroupFile::kMaxGroups; ++i)
        groups += "<group name=\"g" + std::to_string(i) + "\"/>";
    EXPECT_EQ(MacroGroupFile::Parse(groups + "</macro>", read), Refusal::None);
    EXPECT_EQ(read.size(), std::size_t(MacroGroupFile::kMaxGroups));
    EXPECT_EQ(MacroGroupFile::Parse(groups + "<group/></macro>", read), Refusal::TooManyGroups);

    std::string steps;
    for (int i = 0; i < MacroGroupFile::kMaxItems; ++i)
        steps += "<item code=\"4\" state=\"1\" delay=\"0\"/>";
    EXPECT_EQ(MacroGroupFile::Parse(OneGroup(steps), read), Refusal::None);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].ItemCount(), MacroGroupFile::kMaxItems);
    EXPECT_EQ(MacroGroupFile::Parse(OneGroup(steps + "<item code=\"4\" state=\"1\" delay=\"0\"/>"), read),
              Refusal::TooManySteps);

    std::string large = OneGroup("");
    large.resize(MacroGroupFile::kMaxFileBytes + 1, ' ');
    EXPECT_EQ(MacroGroupFile::Parse(large, read), Refusal::TooLarge);
    TempFolder dir;
    dir.Write("large.xml", large);
    EXPECT_EQ(MacroGroupFile::Read(dir.File("large.xml"), read), Refusal::TooLarge);

    EXPECT_EQ(MacroGroupFile::Parse("<macro/>", read), Refusal::NotMacro);
    EXPECT_EQ(MacroGroupFile::Parse("<macro><group/><other/></macro>", read), Refusal::NotMacro);
    EXPECT_EQ(MacroGroupFile::Parse("<config/>", read), Refusal::NotMacro);
    EXPECT_EQ(MacroGroupFile::Parse("<macro><group>", read), Refusal::NotMacro);
}
