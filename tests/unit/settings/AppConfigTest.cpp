#include "settings/AppConfig.h"

#include "platform/AppFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs AsPairs(const std::vector<CombKey::Pair>& codes)
{
    Pairs out;
    for (const auto& p : codes)
        out.emplace_back(p.code, p.delay);
    return out;
}

std::string ConfigWithUsb(const std::string& usbAttributes)
{
    return "<?xml version=\"1.0\"?>\n<usb " + usbAttributes + "/>\n";
}

} // namespace

TEST(AppConfig, InitialValuesStayWhenTheFileIsMissingOrMalformed)
{
    TempFolder dir;
    AppConfig missing;
    EXPECT_FALSE(missing.LoadFile(dir.File("config.xml")));
    EXPECT_FALSE(dir.Exists("config.xml")); // the program never writes config.xml
    dir.Write("config.xml", "<local language=\"cn\"><usb vid=\"1\">");
    AppConfig malformed;
    EXPECT_FALSE(malformed.LoadFile(dir.File("config.xml")));
    for (const AppConfig* c : {&missing, &malformed}) {
        EXPECT_EQ(c->chinese, 0);
        EXPECT_EQ(c->vid, 0);
        EXPECT_EQ(c->pid, 0);
        EXPECT_EQ(c->interface, 0);
        EXPECT_EQ(c->subdevice, 0);
        EXPECT_TRUE(c->funkeys.empty());
        EXPECT_TRUE(c->combkeys.empty());
    }
}

TEST(AppConfig, LanguageIsChineseOnlyForExactlyCn)
{
    const std::pair<const char*, int> cases[] = {
        {"<local language=\"cn\"/>", 1},   {"<local language=\"CN\"/>", 0}, {"<local language=\" cn\"/>", 0},
        {"<local language=\"en\"/>", 0},   {"<local/>", 0},                 {"<usb vid=\"1\"/>", 0},
        {"<local language=\"cn\"/><local language=\"en\"/>", 1},
        {"<local language=\"en\"/><local language=\"cn\"/>", 0},
    };
    for (const auto& [xml, expected] : cases) {
        TempFolder dir;
        dir.Write("config.xml", xml);
        AppConfig c;
        ASSERT_TRUE(c.LoadFile(dir.File("config.xml"))) << xml;
        EXPECT_EQ(c.chinese, expected) << xml;
    }
}

TEST(AppConfig, UsbNumbersAreHexadecimalAndClamped)
{
    struct Case {
        const char* attributes;
        int vid, pid, interface, subdevice;
    };
    const Case cases[] = {
        {"vid=\"1A2C\" pid=\"0x1A2C\" interface=\"1a2cZZ\" subdevice=\"\"", 0x1A2C, 0x1A2C, 0x1A2C, 0},
        {"vid=\"xyz\" pid=\"0001\" interface=\"-1\" subdevice=\"3\"", 0, 1, -1, 3},
        {"vid=\"1209\" interface=\"FFFFFFFF\"", 0x1209, 0, 0x7FFFFFFF, 0},
        // A USB id has 16 bits. 11209 was once kept, then cut to 1209 on its way to the capture
        // daemon, which grabbed another keyboard: an id beyond 16 bits names no keyboard.
        {"vid=\"11209\" pid=\"0001\" interface=\"1\"", 0, 0, 1, 0},
        {"vid=\"1209\" pid=\"10001\"", 0, 0, 0, 0},
        {"vid=\"FFFF\" pid=\"FFFF\"", 0xFFFF, 0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("config.xml", ConfigWithUsb(c.attributes));
        AppConfig config;
        ASSERT_TRUE(config.LoadFile(dir.File("config.xml")));
        EXPECT_EQ(config.vid, c.vid) << c.attributes;
        EXPECT_EQ(config.pid, c.pid) << c.attributes;
        EXPECT_EQ(config.interface, c.interface) << c.attributes;
        EXPECT_EQ(config.subdevice, c.subdevice) << c.attributes;
    }
}

TEST(AppConfig, OnlyTheFirstUsbElementCounts)
{
    TempFolder dir;
    dir.Write("config.xml", "<usb vid=\"10\"/><usb vid=\"20\" pid=\"30\"/>");
    AppConfig c;
    ASSERT_TRUE(c.LoadFile(dir.File("config.xml")));
    EXPECT_EQ(c.vid, 0x10);
    EXPECT_EQ(c.pid, 0);
}

// Only top-level elements are read: a file wrapped in one more element names no keyboard, and
// the wrapper is kept so that the user can be told which one to remove.
TEST(AppConfig, AWrapperAroundUsbIsNamedAndLeavesNoKeyboard)
{
    struct Row {
        const char* xml;
        const char* wrapper;
        bool namesKeyboard;
    };
    const Row rows[] = {
        {"<root><local language=\"cn\"/><usb vid=\"1209\" pid=\"1\"/></root>", "root", false},
        {"<usb vid=\"1209\"/><root><usb vid=\"10\"/></root>", "", true},
        {"<local language=\"en\"/>", "", false},
        {"<a><b><usb vid=\"1209\"/></b></a>", "", false}, // only one level is looked into
    };
    for (const Row& row : rows) {
        TempFolder dir;
        dir.Write("config.xml", row.xml);
        AppConfig c;
        ASSERT_TRUE(c.LoadFile(dir.File("config.xml"))) << row.xml;
        EXPECT_EQ(c.wrapper, row.wrapper) << row.xml;
        EXPECT_EQ(c.NamesKeyboard(), row.namesKeyboard) << row.xml;
        EXPECT_EQ(c.chinese, 0) << row.xml;
    }
}

TEST(AppConfig, FunkeysSkipUnnamedChildrenAndReadUnsignedHex)
{
    TempFolder dir;
    dir.Write("config.xml",
              "<funkey>\n"
              "  <a name=\"Mute\" code=\"c00e2\" path=\"/usr/bin/x\" argm=\"-q\"/>\n"
              "  <b code=\"c00e9\"/>\n"
              "  <c name=\"\" code=\"c00ea\"/>\n"
              "  <d name=\"Big\" code=\"1ffffffff\"/>\n"
              "  <e name=\"No code\"/>\n"
              "</funkey>\n"
              "<funkey><x name=\"second list ignored\"/></funkey>");
    AppConfig c;
    ASSERT_TRUE(c.LoadFile(dir.File("config.xml")));
    ASSERT_EQ(c.funkeys.size(), 3u);
    EXPECT_EQ(c.funkeys[0].name, "Mute");
    EXPECT_EQ(c.funkeys[0].code, 0xC00E2u);
    EXPECT_EQ(c.funkeys[0].path, "/usr/bin/x");
    EXPECT_EQ(c.funkeys[0].argm, "-q");
    EXPECT_EQ(c.funkeys[1].name, "Big");
    EXPECT_EQ(c.funkeys[1].code, 0xFFFFFFFFu);
    EXPECT_EQ(c.funkeys[2].name, "No code");
    EXPECT_EQ(c.funkeys[2].code, 0u);
    EXPECT_EQ(c.funkeys[2].path, "");
}

TEST(AppConfig, CombinationTextsGiveTheirPairs)
{
    const std::pair<const char*, Pairs> cases[] = {
        {" 458976 : 10 , 458758 : 0 ", {{458976, 10}, {458758, 0}}},
        {"458976", {{458976, 0}}},
        {",,,", {}},
        {"1:2:3", {{1, 2}}},
        {"::7", {{7, 0}}},
        {"::,5:1", {{5, 1}}},          // a piece of colons only gives no pair
        {"-3:-4", {{-3, -4}}},
        {"x:9,12ab:3cd", {{0, 9}, {12, 3}}},
        {"99999999999:1", {{INT32_MAX, 1}}},
        {"\t5:1", {{5, 1}}},           // leading white space other than blanks is skipped by the conversion
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AsPairs(AppConfig::ParseCombination(text)), expected) << '"' << text << '"';
}

TEST(AppConfig, CombkeysAreKeptEvenWithoutNameOrCode)
{
    TempFolder dir;
    dir.Write("config.xml",
              "<combkey>\n"
              "  <k name=\"Copy\" code=\"458976:10,458758:0\"/>\n"
              "  <k code=\"1:2\"/>\n"
              "  <k name=\"Nothing\"/>\n"
              "  <k name=\"Commas\" code=\",,,\"/>\n"
              "</combkey>");
    AppConfig c;
    ASSERT_TRUE(c.LoadFile(dir.File("config.xml")));
    ASSERT_EQ(c.combkeys.size(), 4u);
    EXPECT_EQ(c.combkeys[0].name, "Copy");
    EXPECT_EQ(AsPairs(c.combkeys[0].codes), (Pairs{{458976, 10}, {458758, 0}}));
    EXPECT_EQ(c.combkeys[1].name, "");
    EXPECT_EQ(AsPairs(c.combkeys[1].codes), (Pairs{{1, 2}}));
    EXPECT_TRUE(c.combkeys[2].codes.empty());
    EXPECT_TRUE(c.combkeys[3].codes.empty());
}

TEST(AppConfig, EncodingIsDetected)
{
    // UTF-16 little endian with a byte-order mark: only config.xml is read this way.
    const std::u16string text = u"\uFEFF<local language=\"cn\"/><funkey><k name=\"\u97F3\u91CF\" code=\"c00e9\"/></funkey>";
    TempFolder dir;
    dir.Write("config.xml", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    AppConfig c;
    ASSERT_TRUE(c.LoadFile(dir.File("config.xml")));
    EXPECT_EQ(c.chinese, 1);
    ASSERT_EQ(c.funkeys.size(), 1u);
    EXPECT_EQ(c.funkeys[0].name, "\xE9\x9F\xB3\xE9\x87\x8F"); // UTF-8
}

TEST(AppConfig, LoadReadsFromTheFolderItWasGiven)
{
    TempFolder dir;
    dir.Write("config.xml", ConfigWithUsb("vid=\"1209\" pid=\"1\""));
    EXPECT_EQ(AppConfig().folder, platform::ApplicationFolder()) << "until the program's root hands in another";

    AppConfig given;
    given.folder = dir.Path();
    EXPECT_EQ(given.FilePath(), dir.File("config.xml"));
    given.Load();
    EXPECT_EQ(given.vid, 0x1209);
    EXPECT_EQ(given.pid, 1);

    // No usable folder: no path, and nothing is read from anywhere else.
    AppConfig nowhere;
    nowhere.folder.clear();
    EXPECT_TRUE(nowhere.FilePath().empty());
    nowhere.Load();
    EXPECT_EQ(nowhere.vid, 0);
    EXPECT_FALSE(nowhere.NamesKeyboard());
}

TEST(AppConfig, ShippedDefaultNamesTheEmulatedKeyboard)
{
    AppConfig c;
    ASSERT_TRUE(c.LoadFile(KB_SOURCE_DIR "/resources/config.xml"));
    EXPECT_EQ(c.chinese, 0);
    EXPECT_EQ(c.vid, 0x1209);
    EXPECT_EQ(c.pid, 0x0001);
    EXPECT_EQ(c.interface, 1);
    EXPECT_EQ(c.subdevice, 3);
    ASSERT_GE(c.funkeys.size(), 11u);
    for (const FunKey& k : c.funkeys)
        EXPECT_EQ(k.code >> 16, 0x000Cu) << k.name; // consumer page
    ASSERT_GE(c.combkeys.size(), 12u);
    for (const CombKey& k : c.combkeys) {
        EXPECT_FALSE(k.name.empty());
        ASSERT_GE(k.codes.size(), 2u) << k.name;
        for (const auto& p : k.codes)
            EXPECT_EQ(p.code >> 16, 7) << k.name; // keyboard page
    }
}
