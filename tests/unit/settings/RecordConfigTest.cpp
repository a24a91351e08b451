#include "settings/RecordConfig.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

KeyRecord MakeRecord(std::int32_t code, const std::string& group, std::int32_t play = 1)
{
    KeyRecord r;
    r.code = code;
    r.type = 1;
    r.play = play;
    r.repeat = 1;
    r.name = "K";
    r.group = group;
    r.items.push_back(MacroItem{0x70004, 1, 10, "A"});
    r.items.push_back(MacroItem{0x70004, 0, 10, "A"});
    return r;
}

std::vector<std::string> Groups(const RecordConfig& c)
{
    std::vector<std::string> out;
    for (const KeyRecord& r : c.Records())
        out.push_back(r.group);
    return out;
}

} // namespace

TEST(RecordConfig, UnreadableFileLeavesTheListAndWritesNothing)
{
    TempFolder dir;
    dir.Write("record.xml", "<record code=\"4\" group=\"kept\"/>");
    RecordConfig c;
    ASSERT_TRUE(c.Load(dir.File("record.xml")));
    EXPECT_FALSE(c.Load(dir.File("missing.xml")));
    dir.Write("broken.xml", "<record code=\"5\"><item");
    EXPECT_FALSE(c.Load(dir.File("broken.xml")));
    EXPECT_FALSE(c.Load(static_cast<const char*>(nullptr)));
    EXPECT_EQ(Groups(c), std::vector<std::string>{"kept"});
    EXPECT_FALSE(dir.Exists("missing.xml"));

    // An empty path is kept like any other, so later saves do not go to the earlier file.
    EXPECT_FALSE(c.Load(std::string()));
    EXPECT_EQ(c.Path(), "");
    EXPECT_EQ(Groups(c), std::vector<std::string>{"kept"});
    EXPECT_FALSE(c.Clear());
    EXPECT_EQ(dir.Read("record.xml"), "<record code=\"4\" group=\"kept\"/>");
}

TEST(RecordConfig, CodesAndNumbers)
{
    struct Case {
        const char* attributes;
        std::int32_t code, type, play, repeat;
    };
    const Case cases[] = {
        {"code=\"7000e\"", 0x7000E, 0, 0, 0},
        {"code=\"0x7000e\"", 0x7000E, 0, 0, 0},
        {"code=\"7000E\"", 0x7000E, 0, 0, 0},
        {"code=\" 7000e key\"", 0x7000E, 0, 0, 0},
        // Codes are 32 bits, saved in hex: 80000000 and above read back exactly (clamped to
        // 7fffffff, a key the program saved with a vendor page never matched again).
        {"code=\"80000000\"", std::int32_t(0x80000000u), 0, 0, 0},
        {"code=\"ff000001\"", std::int32_t(0xFF000001u), 0, 0, 0},
        {"code=\"ffffffff\"", -1, 0, 0, 0},
        {"code=\"-1\"", -1, 0, 0, 0},
        {"play=\"-1\" type=\"-1\" repeat=\"-1\"", 0, -1, -1, -1},
        {"play=\"99999999999\" repeat=\"99999999999\"", 0, 0, INT32_MAX, -1},
        {"play=\"-99999999999\"", 0, 0, INT32_MIN, 0},
        {"type=\"2x\" repeat=\"0x5\"", 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("record.xml", std::string("<record ") + c.attributes + "/>");
        RecordConfig config;
        ASSERT_TRUE(config.Load(dir.File("record.xml"))) << c.attributes;
        ASSERT_EQ(config.Records().size(), 1u);
        const KeyRecord& r = config.Records()[0];
        EXPECT_EQ(r.code, c.code) << c.attributes;
        EXPECT_EQ(r.type, c.type) << c.attributes;
        EXPECT_EQ(r.play, c.play) << c.attributes;
        EXPECT_EQ(r.repeat, c.repeat) << c.attributes;
        EXPECT_TRUE(r.items.empty());
    }
}

// Every 32-bit code the program saves, key and step alike, loads back as it was.
TEST(RecordConfig, CodesRoundTripExactly)
{
    TempFolder dir;
    const std::uint32_t codes[] = {0, 0x7000E, 0x7FFFFFFF, 0x80000000, 0xFF000001, 0xFFFFFFFF};
    RecordConfig saved;
    saved.Load(dir.File("record.xml"));
    for (const std::uint32_t code : codes)
        saved.Upsert(KeyRecord{std::int32_t(code), 0, 0, 1, "k", "g", {MacroItem{code, 1, 10, ""}}});
    ASSERT_TRUE(saved.Save());
    RecordConfig loaded;
    ASSERT_TRUE(loaded.Load(dir.File("record.xml")));
    ASSERT_EQ(loaded.Records().size(), std::size(codes));
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(std::uint32_t(loaded.Records()[i].code), codes[i]) << i;
        ASSERT_EQ(loaded.Records()[i].items.size(), 1u);
        EXPECT_EQ(loaded.Records()[i].items[0].code, codes[i]) << i;
    }
}

TEST(RecordConfig, ElementNamesAreNotExamined)
{
    TempFolder dir;
    dir.Write("record.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<x code=\"70004\" name=\"A\" group=\"g\">\n"
              "  <y code=\"0x700e0\" state=\"1\" delay=\"5\" name=\"LCtrl\"/>\n"
              "  <z/>\n"
              "</x>\n"
              "<record code=\"70005\"/>\n");
    RecordConfig c;
    ASSERT_TRUE(c.Load(dir.File("record.xml")));
    ASSERT_EQ(c.Records().size(), 2u);
    const KeyRecord& r = c.Records()[0];
    EXPECT_EQ(r.code, 0x70004);
    EXPECT_EQ(r.name, "A");
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].code, 0x700E0u);
    EXPECT_EQ(r.items[0].state, 1u);
    EXPECT_EQ(r.items[0].delay, 5u);
    EXPECT_EQ(r.items[0].name, "LCtrl");
    EXPECT_EQ(r.items[1].code, 0u);
    EXPECT_EQ(r.items[1].name, "");
}

TEST(RecordConfig, SavedFileHasTheExactLayoutAndReadsBack)
{
    TempFolder dir;
    RecordConfig c;
    c.Load(dir.File("record.xml"));
    KeyRecord r = MakeRecord(0x7000E, "Copy & \"paste\"", -1);
    r.repeat = -1;
    c.Upsert(r);
    EXPECT_EQ(dir.Read("record.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<record code=\"7000e\" play=\"-1\" type=\"1\" repeat=\"-1\" name=\"K\" group=\"Copy &amp; &quot;paste&quot;\">\n"
              "\t<item code=\"70004\" state=\"1\" delay=\"10\" name=\"A\" />\n"
              "\t<item code=\"70004\" state=\"0\" delay=\"10\" name=\"A\" />\n"
              "</record>\n");

    RecordConfig back;
    ASSERT_TRUE(back.Load(dir.File("record.xml")));
    ASSERT_EQ(back.Records().size(), 1u);
    const KeyRecord& b = back.Records()[0];
    EXPECT_EQ(b.code, 0x7000E);
    EXPECT_EQ(b.play, -1);
    EXPECT_EQ(b.repeat, -1);
    EXPECT_EQ(b.group, r.group);
    ASSERT_EQ(b.items.size(), 2u);
    EXPECT_EQ(b.items[1].state, 0u);
}

TEST(RecordConfig, EmptyListReadsBackAsEmpty)
{
    TempFolder dir;
    dir.Write("record.xml", "<record code=\"4\"/>");
    RecordConfig c;
    ASSERT_TRUE(c.Load(dir.File("record.xml")));
    ASSERT_TRUE(c.Clear());
    EXPECT_EQ(dir.Read("record.xml"), "<?xml version=\"1.0\"?>\n");

    RecordConfig back;
    back.Upsert(MakeRecord(9, "stale")); // no path: kept in memory only
    EXPECT_TRUE(back.Load(dir.File("record.xml")));
    EXPECT_TRUE(back.Records().empty());
}

TEST(RecordConfig, DuplicateCodesLoadAndUpsertRemoveActOnTheFirst)
{
    TempFolder dir;
    dir.Write("record.xml", "<record code=\"4\" group=\"first\"/><record code=\"5\" group=\"other\"/>"
                            "<record code=\"4\" group=\"second\"/>");
    RecordConfig c;
    ASSERT_TRUE(c.Load(dir.File("record.xml")));
    EXPECT_EQ(Groups(c), (std::vector<std::string>{"first", "other", "second"}));
    const std::vector<KeyRecord> matches = c.RecordsWithCode(4);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].group, "first");
    EXPECT_EQ(matches[1].group, "second");
    EXPECT_TRUE(c.RecordsWithCode(7).empty());

    const std::string before = dir.Read("record.xml");
    c.Upsert(MakeRecord(4, "replaced"));
    EXPECT_EQ(Groups(c), (std::vector<std::string>{"replaced", "other", "second"}));
    EXPECT_EQ(c.Records()[0].items.size(), 2u);
    EXPECT_EQ(dir.Read("record.xml"), before); // an overwrite in place does not save

    EXPECT_TRUE(c.Remove(4));
    EXPECT_EQ(Groups(c), (std::vector<std::string>{"other", "second"}));
    EXPECT_TRUE(c.Remove(4));
    EXPECT_FALSE(c.Remove(4));
    EXPECT_EQ(Groups(c), (std::vector<std::string>{"other"}));
    EXPECT_EQ(dir.Read("record.xml"), before); // Remove does not save

    c.Upsert(MakeRecord(6, "new"));               // appended and saved
    RecordConfig back;
    ASSERT_TRUE(back.Load(dir.File("record.xml")));
    EXPECT_EQ(Groups(back), (std::vector<std::string>{"other", "new"}));
}

TEST(RecordConfig, MoreThan256RecordsAllStay)
{
    TempFolder dir;
    RecordConfig c;
    c.Load(dir.File("record.xml"));
    for (int i = 0; i < 300; ++i)
        c.Upsert(MakeRecord(0x70000 + i, std::to_string(i)));
    ASSERT_EQ(c.Records().size(), 300u);
    RecordConfig back;
    ASSERT_TRUE(back.Load(dir.File("record.xml")));
    ASSERT_EQ(back.Records().size(), 300u);
    EXPECT_EQ(back.Records()[299].code, 0x70000 + 299);
    EXPECT_EQ(back.Records()[299].group, "299");
}

// The key-event handler looks keys up on another thread while the list changes.
TEST(RecordConfig, LookupsFromAnotherThreadWhileTheListChanges)
{
    TempFolder dir;
    RecordConfig c;
    c.Load(dir.File("record.xml"));
    std::atomic<bool> stop{false};
    std::atomic<size_t> seen{0};
    std::thread reader([&] {
        while (!stop.load()) {
            for (const KeyRecord& r : c.RecordsWithCode(0x70004))
                seen += r.items.size();
        }
    });
    for (int round = 0; round < 200; ++round) {
        c.Upsert(MakeRecord(0x70004, "a"));
        c.Upsert(MakeRecord(0x70005 + round, "b"));
        c.Remove(0x70004);
        if (round % 50 == 0)
            c.Clear();
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(c.Records().empty());
}
