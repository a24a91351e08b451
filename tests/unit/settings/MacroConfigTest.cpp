#include "settings/MacroConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const MacroConfig& c)
{
    std::vector<std::string> names;
    for (const MacroGroup& g : c.Groups())
        names.push_back(g.Name());
    return names;
}

void ExpectDefaults(const MacroConfig& c)
{
    EXPECT_EQ(c.type, 0u);
    EXPECT_EQ(c.repeat, 1u);
    EXPECT_EQ(c.delay, 10u);
    EXPECT_EQ(c.mode, 0u);
    EXPECT_EQ(c.media, 0u);
    EXPECT_EQ(c.function, 0u);
    EXPECT_EQ(c.skcode, 0u);
    EXPECT_EQ(c.group, 0);
    EXPECT_EQ(c.playValue, 0);
    EXPECT_EQ(c.play, 0);
    EXPECT_EQ(c.recording, 0);
    EXPECT_EQ(c.GroupCount(), 0);
}

} // namespace

TEST(MacroConfig, UnreadableFileKeepsTheDefaultsAndWritesNothing)
{
    TempFolder dir;
    MacroConfig missing;
    EXPECT_FALSE(missing.Load(dir.File("macro.xml")));
    ExpectDefaults(missing);
    EXPECT_FALSE(dir.Exists("macro.xml"));

    dir.Write("macro.xml", "<config repeat=\"5\"/><macro><group name=\"a\">");
    MacroConfig malformed;
    EXPECT_FALSE(malformed.Load(dir.File("macro.xml")));
    ExpectDefaults(malformed);

    EXPECT_FALSE(malformed.Load(static_cast<const char*>(nullptr)));

    // An empty path is kept like any other, so later saves do not go to the earlier file.
    dir.Write("macro.xml", "<macro><group name=\"a\"/></macro>");
    MacroConfig loaded;
    ASSERT_TRUE(loaded.Load(dir.File("macro.xml")));
    EXPECT_FALSE(loaded.Load(std::string()));
    EXPECT_EQ(loaded.Path(), "");
    EXPECT_EQ(loaded.GroupCount(), 1);
    EXPECT_FALSE(loaded.AddGroup());
    EXPECT_EQ(dir.Read("macro.xml"), "<macro><group name=\"a\"/></macro>");
}

TEST(MacroConfig, MissingAttributesGiveZeroButAMissingConfigKeepsTheFields)
{
    TempFolder dir;
    dir.Write("macro.xml", "<config type=\"2\"/><macro/>");
    MacroConfig withConfig;
    ASSERT_TRUE(withConfig.Load(dir.File("macro.xml")));
    EXPECT_EQ(withConfig.type, 2u);
    EXPECT_EQ(withConfig.repeat, 0u);
    EXPECT_EQ(withConfig.delay, 0u);

    dir.Write("macro.xml", "<macro><group name=\"g\"/></macro>");
    MacroConfig withoutConfig;
    ASSERT_TRUE(withoutConfig.Load(dir.File("macro.xml")));
    EXPECT_EQ(withoutConfig.repeat, 1u);
    EXPECT_EQ(withoutConfig.delay, 10u);
    EXPECT_EQ(Names(withoutConfig), std::vector<std::string>{"g"});
}

TEST(MacroConfig, LenientReading)
{
    TempFolder dir;
    dir.Write("macro.xml",
              "<macro>\n"
              "  <anything>\n"
              "    <step code=\"458756\" state=\"1\" delay=\"25ms\" name=\"A\"/>\n"
              "    <other/>\n"
              "    <step code=\"-1\" state=\"0x1\" delay=\"99999999999\"/>\n"
              "  </anything>\n"
              "  <group name=\"empty\"/>\n"
              "</macro>\n"
              "<macro><group name=\"ignored\"/></macro>\n"
              "<config type=\"3\" repeat=\"-1\" group=\"-1\" play=\"4294967295\" skcode=\"458756\"/>\n"
              "<config type=\"1\"/>");
    MacroConfig c;
    ASSERT_TRUE(c.Load(dir.File("macro.xml")));
    EXPECT_EQ(Names(c), (std::vector<std::string>{"", "empty"}));
    const MacroGroup* g = c.Group(0);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ItemCount(), 3);
    EXPECT_EQ(g->Item(0)->code, 458756u);
    EXPECT_EQ(g->Item(0)->state, 1u);
    EXPECT_EQ(g->Item(0)->delay, 25u);
    EXPECT_EQ(g->Item(0)->name, "A");
    EXPECT_EQ(g->Item(1)->code, 0u);
    EXPECT_EQ(g->Item(1)->name, "");
    EXPECT_EQ(g->Item(2)->code, 0xFFFFFFFFu);
    EXPECT_EQ(g->Item(2)->state, 0u);
    EXPECT_EQ(g->Item(2)->delay, 0xFFFFFFFFu);
    EXPECT_EQ(c.type, 3u);
    EXPECT_EQ(c.repeat, 0xFFFFFFFFu);
    EXPECT_EQ(c.group, -1);
    EXPECT_EQ(c.play, -1);
    EXPECT_EQ(c.skcode, 458756u);
}

TEST(MacroConfig, LoadReplacesTheGroups)
{
    TempFolder dir;
    dir.Write("macro.xml", "<macro><group name=\"new\"/></macro>");
    MacroConfig c;
    EXPECT_FALSE(c.AddGroup()); // no path yet: the save fails, the group stays in memory
    EXPECT_EQ(Names(c), std::vector<std::string>{"Group 0"});
    ASSERT_TRUE(c.Load(dir.File("macro.xml")));
    EXPECT_EQ(Names(c), std::vector<std::string>{"new"});
}

TEST(MacroConfig, SaveThenLoadGivesEverySavedFieldBack)
{
    TempFolder dir;
    MacroConfig c;
    c.Load(dir.File("macro.xml"));
    c.type = 3;
    c.repeat = 4000000000u;
    c.delay = 250;
    c.mode = 2;
    c.media = 7;
    c.function = 11;
    c.skcode = 0x70004;
    c.group = -1;
    c.play = 2;
    c.playValue = 9; // not saved
    c.recording = 1; // not saved
    c.AddGroup();
    c.AddGroup();
    c.Group(0)->AppendItem(0x700E0, 1, 10, "LCtrl");
    c.Group(0)->AppendItem(0x700E0, 0, 0xFFFFFFFFu, "L\"Ctrl\" & <more>");
    c.RenameGroup(1, "\xE5\xAE\x8F \xF0\x9F\x98\x80"); // UTF-8 text survives
    ASSERT_TRUE(c.Save());

    MacroConfig back;
    ASSERT_TRUE(back.Load(dir.File("macro.xml")));
    EXPECT_EQ(back.type, 3u);
    EXPECT_EQ(back.repeat, 4000000000u);
    EXPECT_EQ(back.delay, 250u);
    EXPECT_EQ(back.mode, 2u);
    EXPECT_EQ(back.media, 7u);
    EXPECT_EQ(back.function, 11u);
    EXPECT_EQ(back.skcode, 0x70004u);
    EXPECT_EQ(back.group, -1);
    EXPECT_EQ(back.play, 2);
    EXPECT_EQ(back.playValue, 0);
    EXPECT_EQ(back.recording, 0);
    EXPECT_EQ(Names(back), Names(c));
    ASSERT_EQ(back.Group(0)->ItemCount(), 2);
    EXPECT_EQ(back.Group(0)->Item(1)->delay, 0xFFFFFFFFu);
    EXPECT_EQ(back.Group(0)->Item(1)->name, "L\"Ctrl\" & <more>");
    EXPECT_EQ(back.Group(1)->ItemCount(), 0);
}

TEST(MacroConfig, SavedFileHasTheExactLayout)
{
    TempFolder dir;
    MacroConfig c;
    c.Load(dir.File("macro.xml"));
    c.repeat = 0xFFFFFFFFu;
    c.AddGroup(); // saves
    c.Group(0)->AppendItem(458756, 1, 12, "A");
    c.AddGroup();
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(dir.Read("macro.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<config type=\"0\" repeat=\"-1\" mode=\"0\" delay=\"10\" media=\"0\" function=\"0\" group=\"0\" "
              "skcode=\"0\" play=\"0\" />\n"
              "<macro>\n"
              "\t<group name=\"Group 0\">\n"
              "\t\t<item code=\"458756\" state=\"1\" delay=\"12\" name=\"A\" />\n"
              "\t</group>\n"
              "\t<group name=\"Group 1\" />\n"
              "</macro>\n");
}

TEST(MacroConfig, AddGroupTakesTheFirstFreeNameFromTheCount)
{
    struct Case {
        std::vector<std::string> existing;
        std::string added;
    };
    const Case cases[] = {
        {{}, "Group 0"},
        {{"Group 0", "Group 1"}, "Group 2"},
        {{"Group 2", "x"}, "Group 3"},
        {{"Group 1"}, "Group 2"},
        {{"group 1"}, "Group 1"},   // case-sensitive
        {{"Group 1 "}, "Group 1"},  // whole name
        {{"Group 3", "Group 4", "Group 2"}, "Group 5"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        std::string xml = "<macro>";
        for (const std::string& name : c.existing)
            xml += "<group name=\"" + name + "\"/>";
        dir.Write("macro.xml", xml + "</macro>");
        MacroConfig config;
        ASSERT_TRUE(config.Load(dir.File("macro.xml")));
        EXPECT_TRUE(config.AddGroup());
        EXPECT_EQ(config.Group(config.GroupCount() - 1)->Name(), c.added);

        MacroConfig saved;
        ASSERT_TRUE(saved.Load(dir.File("macro.xml")));
        EXPECT_EQ(saved.GroupCount(), config.GroupCount());
    }
}

TEST(MacroConfig, DeleteAndRenameSaveOnlyWhenTheyChangeSomething)
{
    TempFolder dir;
    dir.Write("macro.xml", "<macro><group name=\"a\"/><group name=\"b\"/></macro>");
    MacroConfig c;
    ASSERT_TRUE(c.Load(dir.File("macro.xml")));
    const std::string original = dir.Read("macro.xml");

    EXPECT_FALSE(c.DeleteGroup(-1));
    EXPECT_FALSE(c.DeleteGroup(2));
    EXPECT_FALSE(c.RenameGroup(0, "a"));
    EXPECT_FALSE(c.RenameGroup(-1, "z"));
    EXPECT_FALSE(c.RenameGroup(5, "z"));
    EXPECT_EQ(dir.Read("macro.xml"), original); // nothing saved

    EXPECT_TRUE(c.RenameGroup(1, "B"));
    EXPECT_TRUE(c.DeleteGroup(0));
    EXPECT_EQ(Names(c), std::vector<std::string>{"B"});
    MacroConfig back;
    ASSERT_TRUE(back.Load(dir.File("macro.xml")));
    EXPECT_EQ(Names(back), std::vector<std::string>{"B"});
}

TEST(MacroConfig, GroupIndices)
{
    TempFolder dir;
    dir.Write("macro.xml", "<config group=\"1\"/><macro><group name=\"a\"/><group name=\"b\"/></macro>");
    MacroConfig c;
    ASSERT_TRUE(c.Load(dir.File("macro.xml")));
    EXPECT_EQ(c.Group(-1)->Name(), "b");
    EXPECT_EQ(c.Group(-7)->Name(), "b"); // any negative index means the selected group
    EXPECT_EQ(c.Group(2), nullptr);
    c.group = 2;
    EXPECT_EQ(c.Group(-1), nullptr);
    c.group = -1;
    EXPECT_EQ(c.Group(-1), nullptr);
}

TEST(MacroConfig, ResetKeepsThePathAndDoesNotSave)
{
    TempFolder dir;
    dir.Write("macro.xml", "<config type=\"2\" repeat=\"3\"/><macro><group name=\"a\"/></macro>");
    MacroConfig c;
    ASSERT_TRUE(c.Load(dir.File("macro.xml")));
    const std::string original = dir.Read("macro.xml");
    c.playValue = 4;
    c.Reset();
    ExpectDefaults(c);
    EXPECT_EQ(c.Path(), dir.File("macro.xml"));
    EXPECT_EQ(dir.Read("macro.xml"), original);
}

TEST(MacroGroup, ItemOperations)
{
    MacroGroup g("g");
    for (std::uint32_t i = 0; i < 3; ++i)
        g.AppendItem(i, 1, 10 * i, std::to_string(i));
    auto codes = [&] {
        std::vector<std::uint32_t> out;
        for (const MacroItem& item : g.Items())
            out.push_back(item.code);
        return out;
    };

    EXPECT_FALSE(g.MoveItemUp(0));
    EXPECT_FALSE(g.MoveItemDown(2));
    EXPECT_FALSE(g.MoveItemUp(3));
    EXPECT_FALSE(g.MoveItemDown(-1));
    EXPECT_FALSE(g.MoveItemUp(-1));
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{0, 1, 2}));

    EXPECT_TRUE(g.MoveItemUp(2));
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_TRUE(g.MoveItemDown(0));
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{2, 0, 1}));

    EXPECT_EQ(g.Item(3), nullptr);
    EXPECT_EQ(g.Item(-1), nullptr);
    g.DeleteItem(-1);
    g.DeleteItem(3);
    EXPECT_EQ(g.ItemCount(), 3);
    g.DeleteItem(1);
    EXPECT_EQ(codes(), (std::vector<std::uint32_t>{2, 1}));
    g.ClearItems();
    EXPECT_EQ(g.ItemCount(), 0);
    EXPECT_FALSE(g.MoveItemDown(0));
}
