#include "hid/ReportDescriptor.h"

#include "shared/EmulatedKeyboard.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using hid::HidCaps;
using hid::ParseReportDescriptor;

TEST(ReportDescriptor, GivesEachTopLevelCollectionItsUsageAndReportLengths)
{
    // Lengths count the report-id byte, as the other platform's capabilities do, also where
    // no report ids are used.
    const auto boot = ParseReportDescriptor(emu::EmulatedKeyboard::BootInterfaceDescriptor());
    ASSERT_TRUE(boot.complete);
    ASSERT_EQ(boot.collections.size(), 1u);
    EXPECT_EQ(boot.collections[0], (HidCaps{0x01, 0x06, 9, 2, 0}));

    const auto command = ParseReportDescriptor(emu::EmulatedKeyboard::CommandInterfaceDescriptor());
    ASSERT_TRUE(command.complete);
    ASSERT_EQ(command.collections.size(), 3u);
    EXPECT_EQ(command.collections[0], (HidCaps{0x01, 0x06, 9, 0, 0}));
    EXPECT_EQ(command.collections[1], (HidCaps{0x0C, 0x01, 3, 0, 0}));
    EXPECT_EQ(command.collections[2], (HidCaps{0xFF00, 0x01, 0, 8, 8}));
}

TEST(ReportDescriptor, HandlesNestingLongItemsPushPopAndExtendedUsages)
{
    const std::vector<uint8_t> bytes = {
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,       // mouse
        0x09, 0x01, 0xA1, 0x00,                   //   nested physical collection
        0xFE, 0x02, 0x10, 0xAA, 0xBB,             //   a long item, skipped
        0x75, 0x08, 0x95, 0x02,                   //   2 x 8 bits
        0xA4,                                     //   push
        0x75, 0x10, 0x95, 0x10,                   //   changed, then
        0xB4,                                     //   pop: back to 2 x 8 bits
        0x81, 0x02,
        0xC0, 0xC0,
        0x0B, 0x34, 0x12, 0x0C, 0x00,             // usage 0x000C1234 in one 4-byte item
        0x05, 0x01,                               // a page item that the extended usage ignores
        0xA1, 0x01, 0x85, 0x03, 0x75, 0x04, 0x95, 0x03, 0x91, 0x02, 0xC0,
    };
    const auto info = ParseReportDescriptor(bytes);
    EXPECT_TRUE(info.complete);
    ASSERT_EQ(info.collections.size(), 2u);
    EXPECT_EQ(info.collections[0], (HidCaps{0x01, 0x02, 3, 0, 0}));
    // 12 bits round up to 2 bytes, plus the report id.
    EXPECT_EQ(info.collections[1], (HidCaps{0x0C, 0x1234, 0, 3, 0}));
}

TEST(ReportDescriptor, SurvivesHostileInput)
{
    // Truncated in the middle of an item: what was seen stays, marked incomplete.
    const std::vector<uint8_t> truncated = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x26, 0xFF};
    auto info = ParseReportDescriptor(truncated);
    EXPECT_FALSE(info.complete);
    ASSERT_EQ(info.collections.size(), 1u);
    EXPECT_EQ(info.collections[0].inputReportByteLength, 3);

    // A long item claiming more data than there is.
    info = ParseReportDescriptor(std::vector<uint8_t>{0xFE, 0xFF, 0x00, 0x01});
    EXPECT_FALSE(info.complete);
    EXPECT_TRUE(info.collections.empty());

    // Absurd sizes saturate instead of wrapping around.
    const std::vector<uint8_t> huge = {0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xB1, 0x02, 0xB1, 0x02, 0xC0};
    info = ParseReportDescriptor(huge);
    ASSERT_EQ(info.collections.size(), 1u);
    EXPECT_EQ(info.collections[0].featureReportByteLength, 0xFFFF);

    // Unbalanced ends, pops on an empty stack, pushes beyond the limit, main items outside
    // any collection, and a collection never closed.
    std::vector<uint8_t> messy = {0xC0, 0xC0, 0xB4, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02};
    for (int i = 0; i < 100; ++i)
        messy.push_back(0xA4);
    for (int i = 0; i < 100; ++i)
        messy.insert(messy.end(), {0xA1, 0x00});
    messy.insert(messy.end(), {0x81, 0x02});
    info = ParseReportDescriptor(messy);
    EXPECT_FALSE(info.complete);
    ASSERT_EQ(info.collections.size(), 1u);
    EXPECT_EQ(info.collections[0].inputReportByteLength, 2);

    EXPECT_TRUE(ParseReportDescriptor(nullptr, 10).collections.empty());
}

TEST(ReportDescriptor, TakesAnyBytes)
{
    // A fixed stream of random descriptors, for machines where the fuzz run is skipped.
    std::mt19937 random(20261212);
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 3000; ++round) {
        bytes.resize(random() % 600);
        for (auto& b : bytes) {
            // Mostly item prefixes that open, close and size reports, to get deep.
            const uint32_t r = random();
            static const uint8_t prefixes[] = {0xA1, 0xC0, 0x75, 0x95, 0x81, 0x91, 0xB1, 0x85, 0xA4, 0xB4, 0xFE, 0x09, 0x0B};
            b = (r & 3) == 0 ? static_cast<uint8_t>(r >> 8) : prefixes[(r >> 8) % sizeof prefixes];
        }
        const auto info = ParseReportDescriptor(bytes);
        ASSERT_LE(info.collections.size(), bytes.size() / 2 + 1);
    }
}
