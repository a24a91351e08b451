#include "settings/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using settings::FormatHex;
using settings::ParseSigned32;
using settings::ParseUnsigned32;

TEST(NumberText, SignedHexadecimal)
{
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"1A2C", 0x1A2C},        {"0x1A2C", 0x1A2C},      {"0X1a2c", 0x1A2C},
        {"1a2cZZ", 0x1A2C},      {"", 0},                  {"xyz", 0},
        {"-1", -1},              {"  +10", 0x10},          {"\t 7000e", 0x7000E},
        {"7FFFFFFF", INT32_MAX}, {"80000000", INT32_MAX},  {"FFFFFFFF", INT32_MAX},
        {"123456789abc", INT32_MAX}, {"-80000000", INT32_MIN}, {"-80000001", INT32_MIN},
        {"0x", 0},               {"0xg", 0},               {"-0x10", -16},
        {" 12 34", 0x12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSigned32(c.text, 16), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, UnsignedHexadecimalSaturatesAndWraps)
{
    EXPECT_EQ(ParseUnsigned32("ffffffff", 16), 0xFFFFFFFFu);
    EXPECT_EQ(ParseUnsigned32("100000000", 16), 0xFFFFFFFFu);
    EXPECT_EQ(ParseUnsigned32("0x000c00cd", 16), 0x000C00CDu);
    EXPECT_EQ(ParseUnsigned32("-1", 16), 0xFFFFFFFFu);
    EXPECT_EQ(ParseUnsigned32("-100000000", 16), 0xFFFFFFFFu);
}

TEST(NumberText, Decimal)
{
    struct Case {
        const char* text;
        std::int32_t signedValue;
        std::uint32_t unsignedValue;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"42abc", 42, 42},
        {"", 0, 0},
        {"abc", 0, 0},
        {"0x10", 0, 0}, // decimal never takes a hex prefix
        {"-1", -1, 4294967295u},
        {"2147483647", INT32_MAX, 2147483647u},
        {"2147483648", INT32_MAX, 2147483648u},
        {"-2147483648", INT32_MIN, 2147483648u},
        {"-2147483649", INT32_MIN, 2147483647u},
        {"4294967295", INT32_MAX, 4294967295u},
        {"4294967296", INT32_MAX, 4294967295u},
        {"99999999999999999999999", INT32_MAX, 4294967295u},
        {" \n+7", 7, 7},
        {"- 7", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSigned32(c.text, 10), c.signedValue) << '"' << c.text << '"';
        EXPECT_EQ(ParseUnsigned32(c.text, 10), c.unsignedValue) << '"' << c.text << '"';
    }
}

TEST(NumberText, HexIsLowerCaseWithoutPrefix)
{
    EXPECT_EQ(FormatHex(0x7000E), "7000e");
    EXPECT_EQ(FormatHex(0), "0");
    EXPECT_EQ(FormatHex(0xFFFFFFFFu), "ffffffff");
}
