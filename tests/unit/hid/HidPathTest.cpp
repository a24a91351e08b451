#include "hid/HidPath.h"

#include <gtest/gtest.h>

using hid::ParsedHidPath;

namespace {

struct PathCase {
    const char* path;
    bool parses;
    ParsedHidPath expected;
};

} // namespace

TEST(ParseHidDevicePath, FollowsTheExpressionAndItsConversions)
{
    const PathCase cases[] = {
        {R"(\\?\hid#vid_1234&pid_abcd&mi_01&col02#7&1&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030})", true,
         {0x1234, 0xABCD, 1, 2}},
        // Upper case matches as well.
        {R"(\\?\HID#VID_ABCD&PID_0001&MI_00#8&2&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", true,
         {0xABCD, 1, 0, -1}},
        // No &mi_: interface -1.
        {R"(\\?\hid#vid_1209&pid_0001#hidraw2#{x})", true, {0x1209, 1, -1, -1}},
        // Both digits of the interface and the collection count: mi_10 is 16, not 0 (reading only
        // the last digit opened interface 0 for a configured 16), col11 is 17, mi_1f is 31.
        {R"(\\?\hid#vid_1209&pid_0001&mi_10&col11#x)", true, {0x1209, 1, 0x10, 0x11}},
        {R"(\\?\hid#vid_1209&pid_0001&mi_11&col12#x)", true, {0x1209, 1, 0x11, 0x12}},
        {R"(\\?\hid#vid_1209&pid_0001&mi_1f#x)", true, {0x1209, 1, 0x1F, -1}},
        {R"(\\?\hid#vid_1209&pid_0001&mi_0a&col0f#x)", true, {0x1209, 1, 10, 15}},
        // Only hex digits: a letter beyond f is no id (it once read as 0 or a cut number).
        {R"(hid#vid_12G4&pid_0001)", false, {}},
        {R"(hid#vid_zzzz&pid_0001)", false, {}},
        {R"(hid#vid_0001&pid_ZZZZ)", false, {}},
        {R"(hid#vid_1209&pid_0001&mi_0z&col02)", true, {0x1209, 1, -1, -1}},
        // The revision part is skipped over.
        {R"(\\?\hid#vid_1209&pid_0001&rev_0102&mi_01&col03#x)", true, {0x1209, 1, 1, 3}},
        // Searched, not anchored; the first occurrence counts.
        {R"(garbage hid#vid_0001&pid_0002 hid#vid_0003&pid_0004&mi_05)", true, {1, 2, -1, -1}},
        // A collection without an interface part.
        {R"(hid#vid_0001&pid_0002&col04)", true, {1, 2, -1, 4}},
        // Not a HID path.
        {R"(\\?\usbstor#disk&ven_generic&prod_flash#123#{53f56307-b6bf-11d0-94f2-00a0c91efb8b})", false, {}},
        {R"(hid#vid_123&pid_0001)", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ParsedHidPath parsed{111, 222, 333, 444};
        ASSERT_EQ(hid::ParseHidDevicePath(c.path, parsed), c.parses);
        if (!c.parses) {
            EXPECT_EQ(parsed.vendorId, 111); // untouched
            EXPECT_EQ(parsed.collectionNumber, 444);
            continue;
        }
        EXPECT_EQ(parsed.vendorId, c.expected.vendorId);
        EXPECT_EQ(parsed.productId, c.expected.productId);
        EXPECT_EQ(parsed.interfaceNumber, c.expected.interfaceNumber);
        EXPECT_EQ(parsed.collectionNumber, c.expected.collectionNumber);
    }
}

TEST(ParseHidDevicePath, SkipsNullOutValues)
{
    int32_t product = 0;
    EXPECT_TRUE(hid::ParseHidDevicePath("hid#vid_0001&pid_0abc", nullptr, &product, nullptr, nullptr));
    EXPECT_EQ(product, 0xABC);
}

TEST(MakeHidDevicePath, WritesWhatTheParserReads)
{
    EXPECT_EQ(hid::MakeHidDevicePath(0x1209, 0x0001, 1, 3, "hidraw1"),
              R"(\\?\hid#vid_1209&pid_0001&mi_01&col03#hidraw1#{4d1e55b2-f16f-11cf-88cb-001111000030})");
    EXPECT_EQ(hid::MakeHidDevicePath(0xDEED, 0xFEED, -1, 0, "hidraw12"),
              R"(\\?\hid#vid_deed&pid_feed#hidraw12#{4d1e55b2-f16f-11cf-88cb-001111000030})");

    ParsedHidPath parsed;
    ASSERT_TRUE(hid::ParseHidDevicePath(hid::MakeHidDevicePath(0xABCD, 0x00EF, 0, 2, "hidraw0"), parsed));
    EXPECT_EQ(parsed.vendorId, 0xABCD);
    EXPECT_EQ(parsed.productId, 0xEF);
    EXPECT_EQ(parsed.interfaceNumber, 0);
    EXPECT_EQ(parsed.collectionNumber, 2);
}

TEST(DeviceNodeOfPath, IsTheThirdFieldAndNeverLeavesTheFolder)
{
    EXPECT_EQ(hid::DeviceNodeOfPath(hid::MakeHidDevicePath(1, 2, 1, 3, "hidraw7")), "hidraw7");
    EXPECT_EQ(hid::DeviceNodeOfPath(R"(\\?\hid#vid_1209&pid_0001#../../etc/passwd#{x})"), "");
    EXPECT_EQ(hid::DeviceNodeOfPath(R"(\\?\hid#vid_1209&pid_0001#..#{x})"), "");
    EXPECT_EQ(hid::DeviceNodeOfPath(R"(\\?\hid#vid_1209&pid_0001)"), "");
    EXPECT_EQ(hid::DeviceNodeOfPath(""), "");

    EXPECT_EQ(hid::CollectionIndexOfPath(hid::MakeHidDevicePath(1, 2, 1, 0x12, "hidraw7")), 0x12);
    EXPECT_EQ(hid::CollectionIndexOfPath(hid::MakeHidDevicePath(1, 2, 1, 0, "hidraw7")), 0);
}
