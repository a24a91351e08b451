#include "driver/inject/VHidev.h"
#include "hid/HidrawConnection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using Packet = std::vector<uint8_t>;

// A pipe standing in for the vendor collection's device node.
class VHidevTest : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        readFd = fds[0];
        fcntl(readFd, F_SETFL, O_NONBLOCK);
        fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        device.SetHandle(hid::HidHandle(std::make_shared<hid::HidrawConnection>(fds[1], "", "", 0)));
    }
    void TearDown() override { close(readFd); }

    std::vector<Packet> Packets() {
        std::vector<Packet> packets;
        Packet p(VHidev::kPacketLength);
        while (read(readFd, p.data(), p.size()) == ssize_t(p.size())) packets.push_back(p);
        return packets;
    }

    // A packet of 0x05, the report id and the given bytes, then zeros.
    static Packet Expected(uint8_t id, std::vector<std::pair<size_t, uint8_t>> bytes = {}) {
        Packet p(VHidev::kPacketLength, 0);
        p[0] = 0x05;
        p[1] = id;
        for (auto [index, value] : bytes) p[index] = value;
        return p;
    }

    VHidev device;
    int readFd = -1;
};

} // namespace

TEST_F(VHidevTest, PressUsagePacketsFollowTheExamples) {
    struct Step {
        const char* what;
        uint16_t page, usage;
        bool pressed;
        int result;
        std::vector<Packet> packets;
    };
    std::vector<Step> steps = {
        {"key 0x04", 0x07, 0x04, true, 1, {Expected(1, {{3, 0x10}})}},
        {"key 0x05 joins it", 0x07, 0x05, true, 1, {Expected(1, {{3, 0x30}})}},
        {"key 0xE1", 0x07, 0xE1, true, 1, {Expected(1, {{3, 0x30}, {31, 0x02}})}},
        {"usage above 0xFF: low 8 bits", 0x07, 0x104, false, 1, {Expected(1, {{3, 0x20}, {31, 0x02}})}},
        {"consumer 0xCD", 0x0C, 0xCD, true, 1, {Expected(3, {{2, 0xCD}})}},
        {"consumer released", 0x0C, 0xCD, false, 1, {Expected(3)}},
        {"consumer 0x192", 0x0C, 0x192, true, 1, {Expected(3, {{2, 0x92}, {3, 0x01}})}},
        {"system 0x81", 0x01, 0x81, true, 1, {Expected(4, {{2, 0x81}})}},
        {"system released", 0x01, 0x81, false, 1, {Expected(4)}},
        {"mouse button 1", 0x05, 0x01, true, 1, {Expected(2, {{2, 0x02}})}},
        {"mouse usage 9: unchanged but sent", 0x05, 0x09, true, 1, {Expected(2, {{2, 0x02}})}},
        {"X keeps the usage number", 0x01, 0x30, false, 1, {Expected(2, {{2, 0x02}, {3, 0x30}})}},
        {"Y", 0x01, 0x31, true, 1, {Expected(2, {{2, 0x02}, {3, 0x30}, {4, 0x31}})}},
        {"wheel", 0x01, 0x38, true, 1, {Expected(2, {{2, 0x02}, {3, 0x30}, {4, 0x31}, {5, 0x38}})}},
        {"generic desktop 0x20: nothing", 0x01, 0x20, true, 0, {}},
        {"other page: nothing", 0x09, 0x01, true, 0, {}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(device.PressUsage(s.page, s.usage, s.pressed), s.result) << s.what;
        EXPECT_EQ(Packets(), s.packets) << s.what;
    }
}

TEST_F(VHidevTest, ReleaseAllSendsFourClearedReportsInOrder) {
    device.PressUsage(0x07, 0x04, true);
    device.PressUsage(0x05, 0x00, true);
    device.PressUsage(0x0C, 0xE9, true);
    device.PressUsage(0x01, 0x82, true);
    Packets();
    device.ReleaseAll();
    EXPECT_EQ(Packets(), (std::vector<Packet>{Expected(1), Expected(2), Expected(3), Expected(4)}));
}

TEST_F(VHidevTest, SendReportCutsThePayloadTo62Bytes) {
    std::vector<uint8_t> payload(100, 0xAB);
    EXPECT_TRUE(device.SendReport(payload.data(), uint32_t(payload.size()), 1));
    auto packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    Packet expected(64, 0xAB);
    expected[0] = 0x05;
    expected[1] = 0x01;
    EXPECT_EQ(packets[0], expected);
}

TEST_F(VHidevTest, WithoutADeviceWritesFailButTheStateIsKeptForTheNextWrite) {
    hid::HidHandle open = device.Handle();
    device.CloseHandle();
    EXPECT_EQ(device.PressUsage(0x07, 0x04, true), 0);
    EXPECT_FALSE(device.SendReport(nullptr, 0, 1));
    device.SetHandle(open);
    EXPECT_EQ(device.PressUsage(0x07, 0x05, true), 1);
    EXPECT_EQ(Packets(), (std::vector<Packet>{Expected(1, {{3, 0x30}})}));
}

TEST_F(VHidevTest, ConcurrentPressesNeverLoseEachOthersBits) {
    // Two threads (the monitor and the player) press and release their own keys at once.
    auto worker = [this](uint16_t usage) {
        for (int i = 0; i < 500; ++i) {
            device.PressUsage(0x07, usage, true);
            device.PressUsage(0x07, usage, i == 499);
        }
    };
    std::thread a(worker, 0x04), b(worker, 0x05);
    a.join();
    b.join();
    KeyboardReport k = device.Keyboard();
    EXPECT_EQ(k.payload[1], 0x30); // both keys are down at the end
    EXPECT_EQ(Packets().size(), 2000u);
}

TEST(VHidev, InstanceStartsWithoutADeviceAndItsReportsSendThroughIt) {
    VHidev& v = VHidev::Instance();
    EXPECT_EQ(&v, &VHidev::Instance());
    VHidev fresh;
    EXPECT_TRUE(fresh.Handle().IsFailed());
    EXPECT_EQ(fresh.Keyboard().sink, &fresh);
    EXPECT_EQ(fresh.Keyboard().reportId, 1);
    EXPECT_EQ(fresh.Mouse().reportId, 2);
    EXPECT_EQ(fresh.Consumer().reportId, 3);
    EXPECT_EQ(fresh.System().reportId, 4);
}
