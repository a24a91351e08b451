#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sys/stat.h>
#include <vector>
#include <string>

namespace {

std::array<int, 4> Bytes(const LedEffectEntry* e)
{
    return {e->brightness, e->speed, e->direction, e->selection};
}

std::string EffectFile(const std::string& sel, const std::string& items)
{
    return "<?xml version=\"1.0\"?>\n<effect" + sel + ">" + items + "</effect>\n";
}

} // namespace

TEST(LedEffectConfig, MissingOrMalformedFileIsReplacedByDefaults)
{
    for (const char* contents : {static_cast<const char*>(nullptr), "", "<effect sel=\"3\"><item", "garbage"}) {
        TempFolder dir;
        if (contents)
            dir.Write("ledeffect.xml", contents);
        LedEffectConfig c;
        EXPECT_FALSE(c.Load(dir.File("ledeffect.xml")));
        EXPECT_EQ(c.Current(), 20);
        EXPECT_EQ(c.Entry(-1), nullptr);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(Bytes(c.Entry(i)), (std::array<int, 4>{13, 0, 0, 0}));

        LedEffectConfig reread;
        EXPECT_TRUE(reread.Load(dir.File("ledeffect.xml")));
        EXPECT_EQ(reread.Current(), 20);
        EXPECT_EQ(Bytes(reread.Entry(19)), (std::array<int, 4>{13, 0, 0, 0}));
    }
}

// A file the user had is never lost to the defaults: an unparsable one is kept beside
// them (the newest three copies), and a FIFO or link is left exactly as it is.
TEST(LedEffectConfig, BrokenFileIsKeptBeforeTheDefaultsReplaceIt)
{
    TempFolder dir;
    for (int round = 0; round < 5; ++round) {
        dir.Write("ledeffect.xml", "<effect sel=\"3\"><item brightness=\"" + std::to_string(round));
        LedEffectConfig c;
        EXPECT_FALSE(c.Load(dir.File("ledeffect.xml")));
        EXPECT_TRUE(c.LastLoad().defaultsWritten);
        ASSERT_FALSE(c.LastLoad().keptAs.empty());
        EXPECT_EQ(dir.Read(c.LastLoad().keptAs),
                  "<effect sel=\"3\"><item brightness=\"" + std::to_string(round));
    }
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("ledeffect.xml.broken-", 0) == 0)
            copies.push_back(dir.Read(e.path().filename().string()));
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"<effect sel=\"3\"><item brightness=\"2",
                                                "<effect sel=\"3\"><item brightness=\"3",
                                                "<effect sel=\"3\"><item brightness=\"4"}));
    LedEffectConfig reread;
    EXPECT_TRUE(reread.Load(dir.File("ledeffect.xml")));
}

TEST(LedEffectConfig, FifoOrLinkAtTheNameIsLeftAlone)
{
    TempFolder dir;
    dir.Write("outside", "not a settings file");
    ASSERT_EQ(::mkfifo(dir.File("fifo.xml").c_str(), 0666), 0);
    std::filesystem::create_symlink(dir.File("outside"), dir.File("link.xml"));
    for (const char* name : {"fifo.xml", "link.xml"}) {
        const auto type = std::filesystem::symlink_status(dir.File(name)).type();
        LedEffectConfig c; // a FIFO must not block this load
        EXPECT_FALSE(c.Load(dir.File(name))) << name;
        EXPECT_EQ(c.LastLoad().read, settings::ReadStatus::NotRegularFile) << name;
        EXPECT_FALSE(c.LastLoad().defaultsWritten) << name;
        EXPECT_EQ(c.Current(), 20) << name; // the defaults, in memory
        EXPECT_FALSE(c.Save()) << name;
        EXPECT_EQ(std::filesystem::symlink_status(dir.File(name)).type(), type) << name;
    }
    EXPECT_EQ(dir.Read("outside"), "not a settings file");
}

TEST(LedEffectConfig, NullPathChangesNothingAndAnEmptyPathGetsUnsavableDefaults)
{
    TempFolder dir;
    LedEffectConfig c;
    EXPECT_FALSE(c.Load(static_cast<const char*>(nullptr)));
    EXPECT_EQ(c.Current(), 0);
    EXPECT_EQ(Bytes(c.Entry(0)), (std::array<int, 4>{0, 0, 0, 0}));

    c.Load(dir.File("ledeffect.xml"));
    c.Entry(0)->brightness = 2;
    ASSERT_TRUE(c.SetCurrent(5));
    const std::string saved = dir.Read("ledeffect.xml");
    EXPECT_FALSE(c.Load(std::string())); // names no file: the defaults, and no path to save them to
    EXPECT_EQ(c.Path(), "");
    EXPECT_EQ(c.Current(), 20);
    EXPECT_EQ(Bytes(c.Entry(0)), (std::array<int, 4>{13, 0, 0, 0}));
    EXPECT_FALSE(c.Save());
    EXPECT_EQ(dir.Read("ledeffect.xml"), saved); // the earlier path is not written any more
}

TEST(LedEffectConfig, CurrentFromSel)
{
    const std::pair<const char*, int> cases[] = {
        {" sel=\"20\"", 20}, {" sel=\"21\"", 0}, {" sel=\"-1\"", 0}, {" sel=\"19\"", 19},
        {"", 0},             {" sel=\"7x\"", 7}, {" sel=\"4294967316\"", 0},
    };
    for (const auto& [sel, expected] : cases) {
        TempFolder dir;
        dir.Write("ledeffect.xml", EffectFile(sel, "<item/>"));
        LedEffectConfig c;
        ASSERT_TRUE(c.Load(dir.File("ledeffect.xml"))) << sel;
        EXPECT_EQ(c.Current(), expected) << sel;
    }
}

TEST(LedEffectConfig, ItemsAreCutToBytesThenClamped)
{
    struct Case {
        const char* attributes;
        std::array<int, 4> bytes; // brightness, speed, direction, selection
    };
    const Case cases[] = {
        {"speed=\"1\" brightness=\"5\" deriction=\"1\" selection=\"3\"", {5, 1, 1, 3}},
        {"speed=\"7\" brightness=\"200\" deriction=\"2\" selection=\"9\"", {13, 2, 0, 9}},
        {"brightness=\"269\"", {13, 0, 0, 1}},      // 269 & 0xFF = 13
        {"brightness=\"270\"", {13, 0, 0, 1}},      // 14 clamps to 13
        {"speed=\"258\" deriction=\"257\"", {0, 2, 1, 1}},
        {"selection=\"256\"", {0, 0, 0, 0}},
        {"selection=\"-1\"", {0, 0, 0, 255}},
        {"", {0, 0, 0, 1}},                          // a missing selection reads as 1
        {"brightness=\"x\" speed=\"\"", {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("ledeffect.xml", EffectFile(" sel=\"0\"", std::string("<item ") + c.attributes + "/>"));
        LedEffectConfig config;
        ASSERT_TRUE(config.Load(dir.File("ledeffect.xml")));
        EXPECT_EQ(Bytes(config.Entry(0)), c.bytes) << c.attributes;
    }
}

TEST(LedEffectConfig, ShortFileFillsLeadingEntriesAndSaveWritesAllTwenty)
{
    TempFolder dir;
    std::string items;
    for (int i = 0; i < 5; ++i)
        items += "<any brightness=\"" + std::to_string(i + 1) + "\"/>";
    dir.Write("ledeffect.xml", EffectFile(" sel=\"4\"", "text between " + items));
    LedEffectConfig c;
    ASSERT_TRUE(c.Load(dir.File("ledeffect.xml")));
    EXPECT_EQ(c.Entry(4)->brightness, 5);
    EXPECT_EQ(Bytes(c.Entry(5)), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(c.Entry(-1), c.Entry(4));
    ASSERT_TRUE(c.Save());
    const std::string saved = dir.Read("ledeffect.xml");
    size_t count = 0;
    for (size_t at = saved.find("<item "); at != std::string::npos; at = saved.find("<item ", at + 1))
        ++count;
    EXPECT_EQ(count, 20u);
}

TEST(LedEffectConfig, MoreThanTwentyChildrenAreIgnored)
{
    TempFolder dir;
    std::string items;
    for (int i = 0; i < 25; ++i)
        items += "<item speed=\"" + std::to_string(i % 3) + "\"/>";
    dir.Write("ledeffect.xml", EffectFile("", items));
    LedEffectConfig c;
    ASSERT_TRUE(c.Load(dir.File("ledeffect.xml")));
    EXPECT_EQ(c.Entry(19)->speed, 19 % 3);
    EXPECT_EQ(c.Entry(20), nullptr);
}

TEST(LedEffectConfig, SavedFileHasTheExactLayout)
{
    TempFolder dir;
    LedEffectConfig c;
    c.Load(dir.File("ledeffect.xml")); // writes the defaults
    *c.Entry(1) = LedEffectEntry{7, 2, 1, 3};
    ASSERT_TRUE(c.SetCurrent(1));
    const std::string saved = dir.Read("ledeffect.xml");
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\"?>\n<effect sel=\"1\">\n"
                          "\t<item speed=\"0\" brightness=\"13\" deriction=\"0\" selection=\"0\" />\n"
                          "\t<item speed=\"2\" brightness=\"7\" deriction=\"1\" selection=\"3\" />\n",
                          0),
              0u)
        << saved;
    EXPECT_NE(saved.find("</effect>\n"), std::string::npos);
}

TEST(LedEffectConfig, EntryIndices)
{
    LedEffectConfig c;
    EXPECT_NE(c.Entry(0), nullptr);
    EXPECT_NE(c.Entry(19), nullptr);
    EXPECT_EQ(c.Entry(20), nullptr);
    EXPECT_EQ(c.Entry(-2), nullptr);
    EXPECT_EQ(c.Entry(-1), c.Entry(0)); // fresh: current 0
    c.current = 25;                     // stored unchecked
    EXPECT_EQ(c.Entry(-1), nullptr);
}

TEST(LedEffectConfig, RoundTripAndReset)
{
    TempFolder dir;
    LedEffectConfig c;
    c.Load(dir.File("ledeffect.xml"));
    for (int i = 0; i < 20; ++i)
        *c.Entry(i) = LedEffectEntry{static_cast<std::uint8_t>(i % 14), static_cast<std::uint8_t>(i % 3),
                                     static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(1 + i % 3)};
    c.current = 17;
    ASSERT_TRUE(c.Save());
    LedEffectConfig back;
    ASSERT_TRUE(back.Load(dir.File("ledeffect.xml")));
    EXPECT_EQ(back.Current(), 17);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Bytes(back.Entry(i)), Bytes(c.Entry(i))) << i;

    ASSERT_TRUE(back.Reset());
    LedEffectConfig afterReset;
    ASSERT_TRUE(afterReset.Load(dir.File("ledeffect.xml")));
    EXPECT_EQ(afterReset.Current(), 20);
    EXPECT_EQ(Bytes(afterReset.Entry(3)), (std::array<int, 4>{13, 0, 0, 0}));
}

TEST(SideModelConfig, MissingFileIsReplacedByDefaults)
{
    TempFolder dir;
    SideModelConfig c;
    EXPECT_FALSE(c.Load(dir.File("sidemodel.xml")));
    EXPECT_EQ(c.Current(), 0);
    const int expected[12] = {4, 4, 4, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c.Entry(i)->Brightness(), expected[i]) << i;
    EXPECT_EQ(dir.Read("sidemodel.xml"),
              "<?xml version=\"1.0\"?>\n<effect sel=\"0\">\n"
              "\t<item brightness=\"4\" />\n\t<item brightness=\"4\" />\n\t<item brightness=\"4\" />\n"
              "\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n"
              "\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n"
              "\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n\t<item brightness=\"7\" />\n"
              "</effect>\n");
}

TEST(SideModelConfig, BrightnessUsesTheLowFourBitsAndRejectsAboveSeven)
{
    const std::pair<const char*, int> cases[] = {
        {"5", 5}, {"8", 0}, {"15", 0}, {"21", 5}, {"7", 7}, {"16", 0}, {"x", 0}, {"-1", 0},
    };
    for (const auto& [text, expected] : cases) {
        TempFolder dir;
        dir.Write("sidemodel.xml", EffectFile(" sel=\"2\"", std::string("<item brightness=\"") + text + "\"/>"));
        SideModelConfig c;
        ASSERT_TRUE(c.Load(dir.File("sidemodel.xml")));
        EXPECT_EQ(c.Entry(0)->Brightness(), expected) << text;
        EXPECT_EQ(c.Entry(0)->level & 0x0F, 0) << text;
    }
}

TEST(SideModelConfig, CurrentFromSel)
{
    const std::pair<const char*, int> cases[] = {{"12", 12}, {"13", 0}, {"-1", 0}, {"11", 11}};
    for (const auto& [sel, expected] : cases) {
        TempFolder dir;
        dir.Write("sidemodel.xml", EffectFile(std::string(" sel=\"") + sel + "\"", ""));
        SideModelConfig c;
        ASSERT_TRUE(c.Load(dir.File("sidemodel.xml")));
        EXPECT_EQ(c.Current(), expected) << sel;
        if (expected == 12) {
            EXPECT_EQ(c.Entry(-1), nullptr); // 12 selects no mode
        }
    }
}

TEST(SideModelConfig, ReadsAnEffectsFile)
{
    TempFolder dir;
    LedEffectConfig effects;
    effects.Load(dir.File("ledeffect.xml"));
    for (int i = 0; i < 20; ++i)
        effects.Entry(i)->brightness = static_cast<std::uint8_t>(i % 8);
    effects.current = 3;
    ASSERT_TRUE(effects.Save());

    SideModelConfig side;
    ASSERT_TRUE(side.Load(dir.File("ledeffect.xml")));
    EXPECT_EQ(side.Current(), 3);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(side.Entry(i)->Brightness(), i % 8) << i;
}

TEST(SideModelConfig, RoundTripAndSetCurrent)
{
    TempFolder dir;
    SideModelConfig c;
    c.Load(dir.File("sidemodel.xml"));
    for (int i = 0; i < 12; ++i)
        c.Entry(i)->SetBrightness(i % 8);
    ASSERT_TRUE(c.SetCurrent(9));
    SideModelConfig back;
    ASSERT_TRUE(back.Load(dir.File("sidemodel.xml")));
    EXPECT_EQ(back.Current(), 9);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back.Entry(i)->Brightness(), i % 8);
    EXPECT_EQ(back.Entry(-1), back.Entry(9));
    EXPECT_EQ(back.Entry(12), nullptr);
}
