#include "protocol/KeyboardProtocol.h"

#include "hid/HidDevice.h"
#include "hid/HidTrace.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "platform/Clock.h"
#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using protocol::KeyboardProtocol;
using protocol::Report;

namespace {

const std::string kCommandPath =
    R"(\\?\hid#vid_1209&pid_0001&mi_01&col03#hidraw1#{4d1e55b2-f16f-11cf-88cb-001111000030})";

std::string Hex(const Report& report)
{
    return emu::EmulatedKeyboard::FormatReport("", report.data(), report.size()).substr(1);
}

class KeyboardProtocolTest : public testing::Test {
protected:
    void SetUp() override
    {
        hid::SetTraceStream(nullptr);
        backend_->Keyboard().SetReportLog([this](const std::string& line) {
            std::lock_guard guard(mutex_);
            lines_.push_back(line);
            times_.push_back(std::chrono::steady_clock::now());
        });
        ASSERT_TRUE(device_.Open(kCommandPath, hid::HidDevice::kReadWriteShared));
    }
    void TearDown() override { hid::SetTraceStream(stdout); }

    std::vector<std::string> Lines()
    {
        std::lock_guard guard(mutex_);
        return lines_;
    }

    std::shared_ptr<hid::SimulatedHidBackend> backend_ = std::make_shared<hid::SimulatedHidBackend>();
    hid::HidDevice device_{backend_};
    LedEffectConfig effects_;
    SideModelConfig sideModes_;
    KeyboardProtocol protocol_{device_};
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

} // namespace

TEST(KeyboardReports, EncodeEveryFieldAsTheKeyboardExpects)
{
    struct Case {
        const char* what;
        Report report;
        const char* bytes;
    };
    const Case cases[] = {
        {"effect 5 (13, 2, 0, 1)", protocol::BuildEffectCommand(5, {13, 2, 0, 1}), "07 ff ff 05 0d 02 00 00"},
        {"option 3 goes out as 2", protocol::BuildEffectCommand(1, {7, 1, 1, 3}), "07 ff ff 01 07 01 02 00"},
        {"option 2 goes out as 1", protocol::BuildEffectCommand(1, {7, 1, 0, 2}), "07 ff ff 01 07 01 01 00"},
        {"option 0 unchanged", protocol::BuildEffectCommand(19, {0, 0, 0, 0}), "07 ff ff 13 00 00 00 00"},
        {"option 4 unchanged", protocol::BuildEffectCommand(2, {1, 2, 1, 4}), "07 ff ff 02 01 02 04 00"},
        {"current effect", protocol::BuildEffectCommand(-1, {9, 1, 1, 1}), "07 ff ff ff 09 01 00 00"},
        {"re-send keeps the stored bytes", protocol::BuildEffectResend(4, {13, 2, 1, 3}), "07 ff ff 04 0d 02 01 03"},
        {"side mode 3, entry 50", protocol::BuildSideLightCommand(3, {0x50, 0}), "07 ff ff 20 00 00 53 00"},
        {"side mode 11, entry 7f", protocol::BuildSideLightCommand(11, {0x7F, 0x12}), "07 ff ff 20 00 00 7b 00"},
        {"current side mode", protocol::BuildSideLightCommand(-1, {0x40, 0}), "07 ff ff 20 00 00 4f 00"},
        {"version query", protocol::BuildVersionQuery(), "07 f1 00 00 00 00 00 00"},
        {"factory reset", protocol::BuildFactoryReset(), "07 f0 aa 00 00 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.report), c.bytes) << c.what;
}

TEST(KeyboardReports, DecodeAndShowTheVersion)
{
    EXPECT_EQ(protocol::DecodeFirmwareVersion({7, 0x01, 0x80}), 384);
    EXPECT_EQ(protocol::DecodeFirmwareVersion({7, 0xFF, 0xFF}), 65535);
    EXPECT_EQ(protocol::FirmwareVersionText(384), "Firmware: v1.128");
    EXPECT_EQ(protocol::FirmwareVersionText(258), "Firmware: v1.2");
    EXPECT_EQ(protocol::FirmwareVersionText(0), "Firmware: Early version");
    EXPECT_EQ(protocol::FirmwareVersionText(0, "固件", "：", "早期版本"), "固件：早期版本");
    EXPECT_EQ(protocol::FirmwareVersionText(-1), "");
}

TEST_F(KeyboardProtocolTest, SendsTheStoredLightingSettings)
{
    *effects_.Entry(5) = {13, 2, 0, 1};
    *effects_.Entry(4) = {3, 1, 1, 3};
    effects_.current = 4;
    *sideModes_.Entry(3) = {0x50, 0};
    *sideModes_.Entry(7) = {0x20, 0};
    sideModes_.current = 7;

    EXPECT_TRUE(protocol_.SendEffectCommand(5, effects_.Entry(5)));
    EXPECT_TRUE(protocol_.SendEffectCommand(-1, effects_.Entry(-1)));
    EXPECT_TRUE(protocol_.SendSideLightCommand(3, sideModes_.Entry(3)));
    EXPECT_TRUE(protocol_.SendSideLightCommand(-1, sideModes_.Entry(-1)));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "set-feature 07 ff ff 05 0d 02 00 00",
                           "set-feature 07 ff ff ff 03 01 02 00",
                           "set-feature 07 ff ff 20 00 00 53 00",
                           "set-feature 07 ff ff 20 00 00 2f 00",
                       }));
}

TEST_F(KeyboardProtocolTest, SendsNothingForIndicesWithoutAnEntry)
{
    effects_.current = LedEffectConfig::kNoCurrent; // after a factory reset
    sideModes_.current = 12;
    for (int effect : {-1, 20, 21, -2})
        EXPECT_FALSE(protocol_.SendEffectCommand(effect, effects_.Entry(effect))) << effect;
    for (int mode : {-1, 12, -5})
        EXPECT_FALSE(protocol_.SendSideLightCommand(mode, sideModes_.Entry(mode))) << mode;
    EXPECT_EQ(protocol_.ResendEffect(LedEffectConfig::kNoCurrent, effects_.Entry(LedEffectConfig::kNoCurrent)), 0);
    // Values alone do not make a number the keyboard knows.
    const LedEffectEntry effect{13, 2, 0, 1};
    const SideModelEntry side{0x50, 0};
    for (int number : {20, -2, 255})
        EXPECT_FALSE(protocol_.SendEffectCommand(number, &effect)) << number;
    for (int number : {12, -2})
        EXPECT_FALSE(protocol_.SendSideLightCommand(number, &side)) << number;
    EXPECT_EQ(protocol_.ResendEffect(20, &effect), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(KeyboardProtocolTest, PacesLightingCommandsOneHundredMillisecondsApart)
{
    protocol_.MarkCommandTime();
    const auto start = std::chrono::steady_clock::now();
    protocol_.SendEffectCommand(1, effects_.Entry(1));
    protocol_.SendSideLightCommand(2, sideModes_.Entry(2));
    protocol_.SendEffectCommand(3, effects_.Entry(3));
    ASSERT_EQ(times_.size(), 3u);
    EXPECT_GE(times_[0] - start, std::chrono::milliseconds(99));
    EXPECT_GE(times_[1] - times_[0], std::chrono::milliseconds(99));
    EXPECT_GE(times_[2] - times_[1], std::chrono::milliseconds(99));

    // The version query, the re-send and the reset neither wait nor move the time.
    const std::uint64_t last = protocol_.LastCommandTime();
    protocol_.QueryFirmwareVersion();
    protocol_.ResendEffect(1, effects_.Entry(1));
    EXPECT_EQ(protocol_.LastCommandTime(), last);

    // Never more than the gap itself; long after the previous command, nothing waits.
    protocol_.MarkCommandTime();
    EXPECT_LE(protocol_.PacingWait(), 100u);
    protocol_.MarkCommandTime(platform::TickCount() - 5000);
    EXPECT_EQ(protocol_.PacingWait(), 0u);
}

TEST_F(KeyboardProtocolTest, ReadsTheFirmwareVersionAndKeepsItWhenTheQueryFails)
{
    protocol_.QueryFirmwareVersion();
    EXPECT_EQ(protocol_.FirmwareVersion(), 0x0102);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"set-feature 07 f1 00 00 00 00 00 00",
                                                 "get-feature 07 01 02 00 00 00 00 00"}));

    backend_->Keyboard().SetFirmwareVersion(0x0180);
    protocol_.QueryFirmwareVersion();
    EXPECT_EQ(protocol_.FirmwareVersion(), 384);

    // Gone while open: the query fails and the old value stays.
    backend_->Unplug();
    protocol_.QueryFirmwareVersion();
    EXPECT_EQ(protocol_.FirmwareVersion(), 384);

    // Not open: skipped entirely.
    device_.Close();
    backend_->Plug();
    const size_t before = Lines().size();
    protocol_.QueryFirmwareVersion();
    EXPECT_EQ(Lines().size(), before);
}

TEST_F(KeyboardProtocolTest, LightingWithoutAKeyboardIsLostButStillPaced)
{
    device_.Close();
    protocol_.MarkCommandTime(0);
    EXPECT_FALSE(protocol_.SendEffectCommand(0, effects_.Entry(0)));
    EXPECT_NE(protocol_.LastCommandTime(), 0u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(KeyboardProtocolTest, ResendsTheStoredCurrentEffectUnchanged)
{
    *effects_.Entry(6) = {12, 2, 1, 3};
    EXPECT_EQ(protocol_.ResendEffect(6, effects_.Entry(6)), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"set-feature 07 ff ff 06 0c 02 01 03"});
}

TEST_F(KeyboardProtocolTest, FactoryResetIsTheOutputReport)
{
    EXPECT_TRUE(protocol_.SendFactoryReset());
    EXPECT_EQ(Lines(), std::vector<std::string>{"output 07 f0 aa 00 00 00 00 00"});
    EXPECT_EQ(backend_->Keyboard().FactoryResetCount(), 1);
}
