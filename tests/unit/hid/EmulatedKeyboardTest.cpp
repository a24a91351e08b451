#include "shared/EmulatedKeyboard.h"

#include <gtest/gtest.h>

#include <array>

using emu::EmulatedKeyboard;

namespace {

using Report = std::array<uint8_t, 8>;

} // namespace

TEST(EmulatedKeyboard, AnswersTheVersionQueryWithItsFirmwareVersion)
{
    EmulatedKeyboard keyboard;
    std::vector<std::string> lines;
    keyboard.SetReportLog([&](const std::string& line) { lines.push_back(line); });

    const Report query = {0x07, 0xF1, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(keyboard.SetFeature(query.data(), query.size()));
    Report reply = {0x07};
    ASSERT_EQ(keyboard.GetFeature(7, reply.data(), reply.size()), 8u);
    EXPECT_EQ(reply, (Report{0x07, 0x01, 0x02, 0, 0, 0, 0, 0}));

    keyboard.SetFirmwareVersion(0x0180);
    ASSERT_TRUE(keyboard.SetFeature(query.data(), query.size()));
    ASSERT_EQ(keyboard.GetFeature(7, reply.data(), reply.size()), 8u);
    EXPECT_EQ(reply, (Report{0x07, 0x01, 0x80, 0, 0, 0, 0, 0}));

    // The reply answers the last command: after a lighting command it carries no version.
    const Report effect = {0x07, 0xFF, 0xFF, 0x05, 0x0D, 0x02, 0x00, 0x00};
    ASSERT_TRUE(keyboard.SetFeature(effect.data(), effect.size()));
    ASSERT_EQ(keyboard.GetFeature(7, reply.data(), reply.size()), 8u);
    EXPECT_EQ(reply, (Report{0x07, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(lines, (std::vector<std::string>{
                         "set-feature 07 f1 00 00 00 00 00 00",
                         "get-feature 07 01 02 00 00 00 00 00",
                         "set-feature 07 f1 00 00 00 00 00 00",
                         "get-feature 07 01 80 00 00 00 00 00",
                         "set-feature 07 ff ff 05 0d 02 00 00",
                         "get-feature 07 00 00 00 00 00 00 00",
                     }));
}

TEST(EmulatedKeyboard, RemembersLightingAndForgetsItAtFactoryReset)
{
    EmulatedKeyboard keyboard;
    const Report effect = {0x07, 0xFF, 0xFF, 0x05, 0x0D, 0x02, 0x00, 0x00};
    const Report side = {0x07, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x53, 0x00};
    ASSERT_TRUE(keyboard.SetFeature(effect.data(), effect.size()));
    ASSERT_TRUE(keyboard.SetFeature(side.data(), side.size()));
    EXPECT_EQ(keyboard.LastEffectCommand(), std::vector<uint8_t>(effect.begin(), effect.end()));
    EXPECT_EQ(keyboard.LastSideLightCommand(), std::vector<uint8_t>(side.begin(), side.end()));

    const Report notReset = {0x07, 0xF0, 0xAB, 0, 0, 0, 0, 0};
    EXPECT_EQ(keyboard.Output(notReset.data(), notReset.size()), EmulatedKeyboard::Reaction::None);
    const Report reset = {0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0};
    EXPECT_EQ(keyboard.Output(reset.data(), reset.size()), EmulatedKeyboard::Reaction::FactoryReset);
    EXPECT_TRUE(keyboard.LastEffectCommand().empty());
    EXPECT_TRUE(keyboard.LastSideLightCommand().empty());
    EXPECT_EQ(keyboard.FactoryResetCount(), 1);
    EXPECT_EQ(keyboard.History().back(), "output 07 f0 aa 00 00 00 00 00");
}

TEST(EmulatedKeyboard, RefusesReportsItDoesNotKnow)
{
    EmulatedKeyboard keyboard;
    const Report otherId = {0x06, 0xF1, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(keyboard.SetFeature(otherId.data(), otherId.size()));
    EXPECT_FALSE(keyboard.SetFeature(otherId.data(), 4));
    EXPECT_FALSE(keyboard.SetFeature(nullptr, 8));
    Report reply{};
    EXPECT_EQ(keyboard.GetFeature(6, reply.data(), reply.size()), 0u);
    EXPECT_EQ(keyboard.GetFeature(7, reply.data(), 4), 0u);
    // Without a preceding query the reply carries no version.
    EXPECT_EQ(keyboard.GetFeature(7, reply.data(), reply.size()), 8u);
    EXPECT_EQ(reply, (Report{0x07, 0, 0, 0, 0, 0, 0, 0}));
}
