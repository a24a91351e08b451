// The program's injector (VHidev) writing into the virtual device's logic: every packet it
// writes becomes the input report the kernel would turn into keys, buttons and usages.
#include "RecordingUhidPort.h"
#include "VhidevLoop.h"
#include "VirtualDeviceDescriptor.h"
#include "VirtualDeviceService.h"
#include "driver/install/DriverInstaller.h"
#include "driver/inject/VHidev.h"
#include "hid/SysfsHidBackend.h"
#include "hid/VirtualDeviceLease.h"
#include "hid/HidConnection.h"
#include "hid/HidHandle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands for the vendor collection's hidraw node: a write arrives at the device as UHID_OUTPUT.
class PacketBridge : public hid::HidConnection {
public:
    explicit PacketBridge(vhidev::VirtualDeviceService& device)
        : device_(device)
    {
    }
    int TraceValue() const override { return 7; }
    bool GetAttributes(hid::HidAttributes&) override { return false; }
    bool GetCaps(hid::HidCaps&) override { return false; }
    bool GetFeature(uint8_t*, size_t) override { return false; }
    bool SetFeature(const uint8_t*, size_t) override { return false; }
    long Write(const uint8_t* buffer, size_t length) override
    {
        device_.HandleEvent(OutputEvent(Bytes(buffer, buffer + length)));
        return static_cast<long>(length);
    }

private:
    vhidev::VirtualDeviceService& device_;
};

Bytes Report(const uhid_event& e)
{
    return Bytes(e.u.input2.data, e.u.input2.data + e.u.input2.size);
}

Bytes Padded(Bytes head, std::size_t size)
{
    head.resize(size, 0);
    return head;
}

} // namespace

TEST(InjectorAgainstDevice, EveryInjectionBecomesItsInputReport)
{
    RecordingUhidPort port;
    vhidev::VirtualDeviceService device(port);
    ASSERT_TRUE(device.Create("test"));
    VHidev injector;
    injector.SetHandle(hid::HidHandle(std::make_shared<PacketBridge>(device)));

    EXPECT_EQ(injector.PressUsage(0x07, 0x04, true), 1);
    EXPECT_EQ(injector.PressUsage(0x07, 0xE1, true), 1);
    EXPECT_EQ(injector.PressUsage(0x0C, 0xCD, true), 1);
    EXPECT_EQ(injector.PressUsage(0x01, 0x81, true), 1);
    EXPECT_EQ(injector.PressUsage(0x05, 0x01, true), 1);
    injector.ReleaseAll();

    const auto inputs = port.OfType(UHID_INPUT2);
    ASSERT_EQ(inputs.size(), 9u);
    Bytes keyboard = Padded({0x01, 0x00, 0x10}, 34);
    EXPECT_EQ(Report(inputs[0]), keyboard);
    keyboard[1 + 1 + 0xE1 / 8] |= 1 << (0xE1 % 8);
    EXPECT_EQ(Report(inputs[1]), keyboard);
    EXPECT_EQ(Report(inputs[2]), (Bytes{0x03, 0xCD, 0x00}));
    EXPECT_EQ(Report(inputs[3]), (Bytes{0x04, 0x81, 0x00}));
    EXPECT_EQ(Report(inputs[4]), (Bytes{0x02, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Report(inputs[5]), Padded({0x01}, 34));
    EXPECT_EQ(Report(inputs[6]), Padded({0x02}, 5));
    EXPECT_EQ(Report(inputs[7]), Padded({0x03}, 3));
    EXPECT_EQ(Report(inputs[8]), Padded({0x04}, 3));
    EXPECT_EQ(device.Dropped(), 0u);
}

namespace {

// A sysfs tree under ROOT/sys with the virtual device alone (vhidev's descriptor), and no node
// under ROOT/dev: a user may open none.
void FakeVirtualDeviceTree(const std::string& root)
{
    namespace fs = std::filesystem;
    const std::string device = "devices/virtual/misc/uhid/0006:DEED:FEED.0009";
    fs::create_directories(root + "/sys/" + device + "/hidraw/hidraw9");
    fs::create_directories(root + "/sys/class/hidraw");
    fs::create_directories(root + "/dev");
    std::ofstream(root + "/sys/" + device + "/uevent")
        << "HID_ID=0006:0000DEED:0000FEED\nHID_NAME=kbcompanion virtual device\nHID_PHYS=vhidev\n";
    std::ofstream(root + "/sys/" + device + "/report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(vhidev::ReportDescriptor()),
               static_cast<std::streamsize>(vhidev::ReportDescriptorSize()));
    fs::create_directory_symlink("../../../0006:DEED:FEED.0009", root + "/sys/" + device + "/hidraw/hidraw9/device");
    fs::create_directory_symlink("../../" + device + "/hidraw/hidraw9", root + "/sys/class/hidraw/hidraw9");
}

class LeaseInjectorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/injectorleaseXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        FakeVirtualDeviceTree(root_);
        socket_ = root_ + "/vhidev.sock";
        ::setenv("KBCOMPANION_VHIDEV_SOCKET", socket_.c_str(), 1);
        ASSERT_TRUE(vhidev_.Start(socket_, components::PeerPolicy()));
    }
    void TearDown() override
    {
        vhidev_.Stop();
        ::unsetenv("KBCOMPANION_VHIDEV_SOCKET");
        std::filesystem::remove_all(root_);
    }
    // The tools' folder does not exist: running one would fail the call.
    bool Ensure(VHidev& injector)
    {
        hid::SysfsHidBackend backend(root_ + "/sys", root_ + "/dev");
        return EnsureVirtualDevice(root_ + "/no-tools", backend, injector, root_ + "/no-tools");
    }

    std::string root_;
    std::string socket_;
    VhidevLoop vhidev_;
};

} // namespace

// As a user's program finds and uses the virtual device on the system: from sysfs, without
// opening its node, through vhidev's writer lease; no tool runs. Every injection arrives as its
// input report, and when the program lets go of the lease its keys go up.
TEST_F(LeaseInjectorFixture, FoundInSysfsAndWrittenThroughTheLease)
{
    VHidev injector;
    ASSERT_TRUE(Ensure(injector));
    EXPECT_EQ(injector.PressUsage(0x07, 0x04, true), 1);
    EXPECT_EQ(injector.PressUsage(0x0C, 0xCD, true), 1);
    ASSERT_TRUE(vhidev_.Eventually([&] { return vhidev_.Inputs().size() == 2; }));
    EXPECT_EQ(Report(vhidev_.Inputs()[0]), Padded({0x01, 0x00, 0x10}, 34));
    EXPECT_EQ(Report(vhidev_.Inputs()[1]), (Bytes{0x03, 0xCD, 0x00}));

    injector.CloseHandle(); // the lease ends with the program
    ASSERT_TRUE(vhidev_.Eventually([&] { return vhidev_.Releases() == 1; }));
    EXPECT_EQ(vhidev_.Inputs().size(), 2u + 4u);
}

// Another process holds the lease when the program starts: the device is found all the same
// (no tool runs to install it again), the refusal is known, nothing it writes gets through,
// and once the other lets go its next write takes the lease, without a restart.
TEST_F(LeaseInjectorFixture, ABusyLeaseIsTakenByTheNextWriteOnceFree)
{
    hid::VirtualDeviceLease::Answer answer;
    auto other = hid::VirtualDeviceLease::Take({}, answer);
    ASSERT_TRUE(other);
    VHidev injector;
    ASSERT_TRUE(Ensure(injector));
    const auto* lease = dynamic_cast<const hid::VirtualDeviceLease*>(injector.Handle().Connection());
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->LatestAnswer(), hid::VirtualDeviceLease::Answer::Busy);
    EXPECT_EQ(injector.PressUsage(0x07, 0x04, true), 0);
    other.reset();
    EXPECT_EQ(injector.PressUsage(0x07, 0x05, true), 1);
    EXPECT_EQ(lease->LatestAnswer(), hid::VirtualDeviceLease::Answer::Accepted);
    ASSERT_TRUE(vhidev_.Eventually([&] { return vhidev_.Inputs().size() == 1; }));
    // The state kept while refused goes along: A and B down.
    EXPECT_EQ(Report(vhidev_.Inputs()[0]), Padded({0x01, 0x00, 0x30}, 34));
}
