#include "hid/HidDevice.h"
#include "hid/HidDiscovery.h"
#include "hid/HidTrace.h"
#include "hid/KeyboardNotifications.h"
#include "hid/OverlappedWrite.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <thread>

using hid::DeviceChange;
using hid::HidDevice;
using hid::SimulatedHidBackend;

namespace {

const std::string kCommandPath =
    R"(\\?\hid#vid_1209&pid_0001&mi_01&col03#hidraw1#{4d1e55b2-f16f-11cf-88cb-001111000030})";

class SimulatedHid : public testing::Test {
protected:
    void SetUp() override { hid::SetTraceStream(nullptr); }
    void TearDown() override { hid::SetTraceStream(stdout); }

    SimulatedHidBackend::Options options_;
    std::shared_ptr<SimulatedHidBackend> backend_;

    SimulatedHidBackend& Make(int reconnectDelayMs = 200, bool virtualDevice = false)
    {
        options_.reconnectDelayMs = reconnectDelayMs;
        options_.virtualDevice = virtualDevice;
        backend_ = std::make_shared<SimulatedHidBackend>(options_);
        return *backend_;
    }
};

// Waits (up to a limit) for the change source to become readable, and reads it.
std::vector<DeviceChange> NextChanges(hid::DeviceChangeSource& source, int timeoutMs)
{
    pollfd fd{source.Descriptor(), POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) != 1)
        return {};
    return source.ReadChanges();
}

} // namespace

TEST_F(SimulatedHid, ShowsTheCompositeKeyboardWithTheCommandCollectionWhereConfigXmlSaysIt)
{
    auto& backend = Make();
    std::vector<hid::HidCollectionRecord> records;
    ASSERT_TRUE(backend.Enumerate(records));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].path, R"(\\?\hid#vid_1209&pid_0001&mi_00#hidraw0#{4d1e55b2-f16f-11cf-88cb-001111000030})");
    EXPECT_EQ(records[3].path, kCommandPath);
    EXPECT_EQ(records[3].caps, (hid::HidCaps{0xFF00, 0x01, 0, 8, 8}));

    // The program's search with the default config.xml (4617, 1, 1, 3) finds exactly it.
    const int32_t pid = 1;
    const auto list = hid::FindHidInterfaces(backend, 4617, 1, &pid, 1, 3);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, kCommandPath);
    EXPECT_EQ(list[0].releaseNumber, emu::EmulatedKeyboard::kRelease);
    EXPECT_EQ(list[0].usagePage, 0xFF00);
}

TEST_F(SimulatedHid, CarriesFeatureAndOutputReportsToTheKeyboard)
{
    auto& backend = Make();
    HidDevice device(backend_);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.Handle().IsClosed());

    uint16_t release = 0;
    const int32_t pid = 1;
    ASSERT_TRUE(device.OpenMatching(4617, 1, &pid, 1, 3, &release, HidDevice::kReadWriteShared));
    EXPECT_EQ(release, emu::EmulatedKeyboard::kRelease);
    EXPECT_EQ(device.Caps().outputReportByteLength, 8);

    std::array<uint8_t, 8> report = {0x07, 0xF1, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(device.SetFeature(report.data()));
    report = {0x07};
    ASSERT_TRUE(device.GetFeature(report.data()));
    EXPECT_EQ(report, (std::array<uint8_t, 8>{0x07, 0x01, 0x02, 0, 0, 0, 0, 0}));

    const std::array<uint8_t, 8> effect = {0x07, 0xFF, 0xFF, 0x05, 0x0D, 0x02, 0x00, 0x00};
    ASSERT_TRUE(device.SetFeature(effect.data()));
    EXPECT_EQ(backend.Keyboard().LastEffectCommand(), std::vector<uint8_t>(effect.begin(), effect.end()));

    // Null buffers never reach the device.
    const size_t before = backend.Keyboard().History().size();
    EXPECT_FALSE(device.SetFeature(nullptr));
    EXPECT_FALSE(device.GetFeature(nullptr));
    EXPECT_EQ(device.Write(nullptr), 0u);
    EXPECT_EQ(backend.Keyboard().History().size(), before);

    // A null path changes nothing; Close returns to the never-opened state.
    EXPECT_FALSE(device.Open(nullptr, HidDevice::kReadWriteShared));
    EXPECT_TRUE(device.IsOpen());
    device.Close();
    EXPECT_TRUE(device.Handle().IsClosed());
    EXPECT_FALSE(device.SetFeature(effect.data()));
    EXPECT_EQ(device.Caps().outputReportByteLength, 8); // kept after close
}

TEST_F(SimulatedHid, OpenMatchingWithoutAMatchLeavesAnOpenDeviceAlone)
{
    Make();
    HidDevice device(backend_);
    ASSERT_TRUE(device.Open(kCommandPath, HidDevice::kReadWriteShared));
    uint16_t release = 0xBEEF;
    const int32_t pid = 2;
    EXPECT_FALSE(device.OpenMatching(4617, 1, &pid, 1, 3, &release, HidDevice::kReadWriteShared));
    EXPECT_EQ(release, 0xBEEF);
    EXPECT_TRUE(device.IsOpen());
}

TEST_F(SimulatedHid, AWriteStillPendingAtTheLimitNeverLandsInTheCallersBuffer)
{
    auto& backend = Make();
    HidDevice device(backend_);
    ASSERT_TRUE(device.Open(kCommandPath, HidDevice::kReadWriteShared));
    backend.SetWriteStall(true);

    std::array<uint8_t, 8> buffer = {0x07, 0xF0, 0xAB, 0, 0, 0, 0, 0};
    EXPECT_EQ(hid::OverlappedWrite(device.Handle(), buffer.data(), buffer.size(), 50, device.Caps()), 0u);
    // The caller reuses its buffer; the late write still carries the original bytes.
    buffer = {0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0};
    backend.SetWriteStall(false);
    for (int i = 0; i < 200 && backend.Keyboard().History().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(backend.Keyboard().History(), std::vector<std::string>{"output 07 f0 ab 00 00 00 00 00"});
    EXPECT_EQ(backend.Keyboard().FactoryResetCount(), 0);
}

TEST_F(SimulatedHid, WriteGivesUpAfterThreeSeconds)
{
    auto& backend = Make();
    HidDevice device(backend_);
    ASSERT_TRUE(device.Open(kCommandPath, HidDevice::kReadWriteShared));
    backend.SetWriteStall(true);
    const std::array<uint8_t, 8> buffer = {0x07, 0x00};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device.Write(buffer.data()), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(HidDevice::kWriteTimeoutMs));
    backend.SetWriteStall(false);
}

TEST_F(SimulatedHid, WriteTracesEachStepOfTheWrite)
{
    auto& backend = Make();
    HidDevice device(backend_);
    ASSERT_TRUE(device.Open(kCommandPath, HidDevice::kReadWriteShared));
    const hid::HidHandle open = device.Handle();
    const unsigned fd = static_cast<unsigned>(open.TraceValue());
    const std::array<uint8_t, 8> report = {0x07, 0xF1};
    auto line = [](const char* format, auto... values) {
        char text[160];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    auto start = [&](unsigned handle, int timeoutMs, int length) {
        return line("写(异步)USB设备 handle=%08x, data=%08x, len=8, timeout=%d\n", handle,
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(report.data())), timeoutMs)
               + line("正在写入... %d\n", length);
    };
    const std::string pending = line("写文件错误(%04x,%d)\n", fd, EINPROGRESS);
    const std::string finished = line("asynchronous write succeed : %d\n", int(fd));

    struct Case {
        const char* what;
        hid::HidHandle handle;
        int timeoutMs;
        uint16_t outputLength;
        bool stalled;
        size_t written;
        std::string trace;
    };
    const Case cases[] = {
        {"finished", open, 3000, 8, false, 8, start(fd, 3000, 8) + pending + finished + "已写长度为 8\n"},
        {"cut to the output report", open, 3000, 4, false, 4, start(fd, 3000, 4) + pending + finished + "已写长度为 4\n"},
        {"no output report", open, 3000, 0, false, 8, start(fd, 3000, 8) + pending + finished + "已写长度为 8\n"},
        {"still pending", open, 50, 8, true, 0, start(fd, 50, 8) + pending + "超时索引错误\n已写长度为 0\n"},
        {"failed open", hid::HidHandle::Failed(), 3000, 8, false, 0,
         start(0xFFFFFFFFu, 3000, 8) + line("写文件错误(%04x,%d)\n", 0xFFFFFFFFu, EBADF) + "已写长度为 0\n"},
        {"never opened", hid::HidHandle(), 3000, 8, false, 0, "已写长度为 0\n"},
        {"no time", open, 0, 8, false, 0, "已写长度为 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.SetWriteStall(c.stalled);
        hid::HidCaps caps;
        caps.outputReportByteLength = c.outputLength;
        TraceCapture traces;
        EXPECT_EQ(hid::OverlappedWrite(c.handle, report.data(), report.size(), c.timeoutMs, caps), c.written);
        EXPECT_EQ(traces.Text(), c.trace);
        backend.SetWriteStall(false);
    }
}

TEST_F(SimulatedHid, FactoryResetRemovesTheKeyboardAndBringsItBack)
{
    auto& backend = Make(150);
    auto source = hid::RegisterKeyboardNotifications(backend);
    ASSERT_TRUE(source);
    HidDevice device(backend_);
    ASSERT_TRUE(device.Open(kCommandPath, HidDevice::kReadWriteShared));

    const std::array<uint8_t, 8> reset = {0x07, 0xF0, 0xAA, 0, 0, 0, 0, 0};
    EXPECT_EQ(device.Write(reset.data()), 8u);
    EXPECT_EQ(backend.Keyboard().FactoryResetCount(), 1);

    const auto removed = NextChanges(*source, 1000);
    ASSERT_EQ(removed.size(), 4u);
    for (const auto& change : removed)
        EXPECT_EQ(change.kind, hid::DeviceChangeKind::Removed);
    EXPECT_EQ(removed[3].path, kCommandPath);
    // The old connection is dead, as with a real unplug.
    std::array<uint8_t, 8> query = {0x07, 0xF1};
    EXPECT_FALSE(device.SetFeature(query.data()));
    EXPECT_FALSE(device.Open(kCommandPath, HidDevice::kReadWriteShared));

    const auto arrived = NextChanges(*source, 2000);
    ASSERT_EQ(arrived.size(), 4u);
    EXPECT_EQ(arrived[3], (DeviceChange{hid::DeviceChangeKind::Arrived, kCommandPath}));
    ASSERT_TRUE(device.Open(arrived[3].path, HidDevice::kReadWriteShared));
    EXPECT_TRUE(device.SetFeature(query.data()));
}

TEST_F(SimulatedHid, UnplugAndPlugAreBroadcastPerCollection)
{
    auto& backend = Make();
    auto first = backend.WatchDeviceChanges();
    auto second = backend.WatchDeviceChanges();
    backend.Unplug();
    EXPECT_FALSE(backend.IsKeyboardPresent());
    std::vector<hid::HidCollectionRecord> records;
    ASSERT_TRUE(backend.Enumerate(records));
    EXPECT_TRUE(records.empty());
    backend.Plug();

    for (auto* source : {first.get(), second.get()}) {
        const auto changes = NextChanges(*source, 1000);
        ASSERT_EQ(changes.size(), 8u);
        EXPECT_EQ(changes[0].kind, hid::DeviceChangeKind::Removed);
        EXPECT_EQ(changes[4].kind, hid::DeviceChangeKind::Arrived);
        EXPECT_TRUE(source->ReadChanges().empty()); // drained
    }
}

TEST_F(SimulatedHid, FindVirtualDeviceOpensTheVendorCollection)
{
    auto& backend = Make(200, true);
    hid::HidHandle handle;
    ASSERT_TRUE(hid::FindVirtualDevice(backend, &handle));
    ASSERT_TRUE(handle.IsOpen());
    std::array<uint8_t, 64> packet{};
    packet[0] = 5;
    EXPECT_EQ(handle.Write(packet.data(), packet.size()), 64);
    ASSERT_EQ(backend.VirtualDevicePackets().size(), 1u);

    Make(200, false);
    EXPECT_FALSE(hid::FindVirtualDevice(*backend_, &handle));
    EXPECT_TRUE(handle.IsFailed());
    EXPECT_FALSE(hid::FindVirtualDevice(*backend_, nullptr));
}

TEST(IsConfiguredKeyboard, ComparesOnlyThePartsThePathCarries)
{
    const hid::KeyboardIdentity keyboard{0x1209, 1, 1, 3};
    struct Case {
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        {R"(\\?\hid#vid_1209&pid_0001&mi_01&col03#x)", true},
        {R"(\\?\hid#vid_1209&pid_0001&mi_01&col02#x)", false}, // another collection of the keyboard
        {R"(\\?\hid#vid_1209&pid_0001&mi_00#x)", false},
        {R"(\\?\hid#vid_1209&pid_0001#x)", true},              // single interface: matches whatever is configured
        {R"(\\?\hid#vid_0000&pid_0000&mi_01&col03#x)", true},  // ids of 0 are not compared
        {R"(\\?\hid#vid_046d&pid_c077#x)", false},
        {R"(\\?\usbstor#disk&ven_x#y)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hid::IsConfiguredKeyboard(c.path, keyboard), c.matches) << c.path;

    // A configured -1 is no wildcard here, unlike in the search.
    EXPECT_FALSE(hid::IsConfiguredKeyboard(R"(\\?\hid#vid_1209&pid_0001&mi_00#x)", {0x1209, 1, -1, -1}));
}
