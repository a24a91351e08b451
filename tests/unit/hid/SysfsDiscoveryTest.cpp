#include "hid/HidDevice.h"
#include "hid/HidDiscovery.h"
#include "hid/HidTrace.h"
#include "hid/SysfsHidBackend.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using hid::HidCaps;

namespace {

const std::string kTree = std::string(KB_FIXTURES_DIR) + "/sysfs/basic";

std::string PathOf(const char* ids, const char* node)
{
    return std::string(R"(\\?\hid#)") + ids + "#" + node + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// A device root with regular files standing in for some of the tree's hidraw nodes.
class FakeDevRoot {
public:
    explicit FakeDevRoot(const std::vector<std::string>& nodes)
    {
        char pattern[] = "/tmp/kb-hid-dev-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        for (const auto& node : nodes)
            std::ofstream(dir_ + "/" + node).flush();
    }
    ~FakeDevRoot() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string& Dir() const { return dir_; }
    std::string Read(const std::string& node) const
    {
        std::ifstream in(dir_ + "/" + node, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    std::string dir_;
};

struct ExpectedRecord {
    std::string path;
    uint16_t release;
    HidCaps caps;
};

} // namespace

TEST(SysfsHidBackend, ListsOneRecordPerTopLevelCollectionWithSynthesisedPaths)
{
    hid::SysfsHidBackend backend(kTree, "/nonexistent");
    std::vector<hid::HidCollectionRecord> records;
    ASSERT_TRUE(backend.Enumerate(records));

    const ExpectedRecord expected[] = {
        // Composite USB keyboard: &mi_ on both interfaces, &col only where there are several.
        {PathOf("vid_1209&pid_0001&mi_00", "hidraw0"), 0x0105, {0x01, 0x06, 9, 2, 0}},
        {PathOf("vid_1209&pid_0001&mi_01&col01", "hidraw1"), 0x0105, {0x01, 0x06, 9, 0, 0}},
        {PathOf("vid_1209&pid_0001&mi_01&col02", "hidraw1"), 0x0105, {0x0C, 0x01, 3, 0, 0}},
        {PathOf("vid_1209&pid_0001&mi_01&col03", "hidraw1"), 0x0105, {0xFF00, 0x01, 0, 8, 8}},
        // Single-interface USB mouse: no &mi_ although its phys ends in /input0.
        {PathOf("vid_046d&pid_c077", "hidraw2"), 0x1100, {0x01, 0x02, 4, 0, 0}},
        // Bluetooth: no USB parent and no /inputN tail.
        {PathOf("vid_057e&pid_2009&col01", "hidraw3"), 0, {0x01, 0x05, 2, 0, 0}},
        {PathOf("vid_057e&pid_2009&col02", "hidraw3"), 0, {0xFF00, 0x20, 0, 4, 0}},
        // uhid with phys .../input1.
        {PathOf("vid_1209&pid_0001&mi_01&col01", "hidraw4"), 0, {0x01, 0x06, 9, 0, 0}},
        {PathOf("vid_1209&pid_0001&mi_01&col02", "hidraw4"), 0, {0x0C, 0x01, 3, 0, 0}},
        {PathOf("vid_1209&pid_0001&mi_01&col03", "hidraw4"), 0, {0xFF00, 0x01, 0, 8, 8}},
        // hidraw5 has no uevent; hidraw6 no readable descriptor.
        {PathOf("vid_1234&pid_5678", "hidraw6"), 0, {}},
        // Numeric order of nodes; a USB device without bNumInterfaces counts as single.
        {PathOf("vid_1209&pid_0002", "hidraw10"), 0x0200, {0x01, 0x02, 4, 0, 0}},
        // hidraw11's vendor id 0x11209 is wider than 16 bits: not listed.
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(records[i].path, expected[i].path);
        EXPECT_EQ(records[i].release, expected[i].release);
        EXPECT_EQ(records[i].caps, expected[i].caps);
    }
    EXPECT_EQ(records[0].name, "Test Keyboard");
    EXPECT_EQ(records[4].vendorId, 0x046D);
    EXPECT_EQ(records[4].productId, 0xC077);
}

TEST(SysfsHidBackend, FailsWithoutAHidrawClass)
{
    hid::SysfsHidBackend backend("/nonexistent", "/nonexistent");
    std::vector<hid::HidCollectionRecord> records;
    EXPECT_FALSE(backend.Enumerate(records));
    EXPECT_TRUE(records.empty());
}

TEST(FindHidInterfaces, AppliesTheCriteriaInEnumerationOrder)
{
    FakeDevRoot dev({"hidraw0", "hidraw1", "hidraw2", "hidraw3", "hidraw6", "hidraw10"});
    hid::SysfsHidBackend backend(kTree, dev.Dir());
    TraceCapture traces;

    struct Case {
        int vid;
        std::vector<int32_t> pids;
        int iface;
        int col;
        std::vector<std::string> nodes; // node and &col of each match, in order
    };
    const Case cases[] = {
        {0x1209, {1}, 1, 3, {"hidraw1:3", "hidraw4:3"}},
        {0x1209, {}, -1, -1, {"hidraw0:0", "hidraw1:1", "hidraw1:2", "hidraw1:3", "hidraw4:1", "hidraw4:2", "hidraw4:3", "hidraw10:0"}},
        {0, {0xC077}, -1, -1, {"hidraw2:0"}},
        {-7, {5, 1}, -1, -1, {"hidraw0:0", "hidraw1:1", "hidraw1:2", "hidraw1:3", "hidraw4:1", "hidraw4:2", "hidraw4:3"}},
        {0x1209, {1}, 0, -1, {"hidraw0:0"}},    // a path without &mi_ never matches 0
        {0x046D, {}, 0, -1, {}},
        {0x046D, {}, -1, -1, {"hidraw2:0"}},
        {0x1209, {1}, -2, -1, {}},              // below -1 matches nothing
        {0x1209, {1}, 1, -5, {}},
        {0x057E, {}, -1, 2, {"hidraw3:2"}},
        {0, {}, -1, -1, {}},                    // refused without enumerating
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vid " << c.vid << " interface " << c.iface << " collection " << c.col);
        const auto list = hid::FindHidInterfaces(backend, c.vid, int32_t(c.pids.size()), c.pids.data(), c.iface, c.col);
        std::vector<std::string> nodes;
        for (const auto& info : list)
            nodes.push_back(hid::DeviceNodeOfPath(info.path) + ":" + std::to_string(hid::CollectionIndexOfPath(info.path)));
        EXPECT_EQ(nodes, c.nodes);
    }
    // A null list or a negative count is an empty list.
    EXPECT_TRUE(hid::FindHidInterfaces(backend, 0, 3, nullptr, -1, -1).empty());
    EXPECT_EQ(hid::FindHidInterfaces(backend, 0x046D, -1, nullptr, -1, -1).size(), 1u);

    const std::string text = traces.Text();
    EXPECT_NE(text.find("got classs: guid={4d1e55b2-f16f-11cf-88cb-001111000030}\n"), std::string::npos);
    EXPECT_NE(text.find("enum interface: guid={4d1e55b2-f16f-11cf-88cb-001111000030} index=11\n"), std::string::npos);
    EXPECT_NE(text.find("open dev: ffffffff\n"), std::string::npos); // hidraw4 has no node
}

TEST(FindHidInterfaces, KeepsAMatchThatCannotBeOpenedWithoutAttributes)
{
    FakeDevRoot dev({"hidraw1"});
    hid::SysfsHidBackend backend(kTree, dev.Dir());
    hid::SetTraceStream(nullptr);
    const int32_t pid = 1;
    auto list = hid::FindHidInterfaces(backend, 0x1209, 1, &pid, 1, 3);
    hid::SetTraceStream(stdout);
    ASSERT_EQ(list.size(), 2u);

    EXPECT_EQ(list[0].path, PathOf("vid_1209&pid_0001&mi_01&col03", "hidraw1"));
    EXPECT_EQ(list[0].vendorId, 0x1209);
    EXPECT_EQ(list[0].productId, 1);
    EXPECT_EQ(list[0].release, 0x0105u);
    EXPECT_EQ(list[0].releaseNumber, 0x0105);
    EXPECT_EQ(list[0].usagePage, 0xFF00);
    EXPECT_EQ(list[0].usage, 0x01);
    EXPECT_EQ(list[0].interfaceClass, "4d1e55b2-f16f-11cf-88cb-001111000030");

    EXPECT_EQ(list[1].path, PathOf("vid_1209&pid_0001&mi_01&col03", "hidraw4"));
    EXPECT_EQ(list[1].vendorId, 0x1209);
    EXPECT_EQ(list[1].release, 0u);
    EXPECT_EQ(list[1].usagePage, 0);
    EXPECT_EQ(list[1].usage, 0);

    hid::FreeHidInterfaceList(list);
    EXPECT_TRUE(list.empty());
}

TEST(HidDeviceOnHidraw, CutsTheOutputReportToTheCollectionsLength)
{
    FakeDevRoot dev({"hidraw3"});
    auto backend = std::make_shared<hid::SysfsHidBackend>(kTree, dev.Dir());
    hid::SetTraceStream(nullptr);
    hid::HidDevice device(backend);
    const uint8_t report[8] = {2, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

    // The vendor collection's output report is 4 bytes with its id.
    ASSERT_TRUE(device.Open(PathOf("vid_057e&pid_2009&col02", "hidraw3"), hid::HidDevice::kReadWriteShared));
    EXPECT_EQ(device.Caps(), (HidCaps{0xFF00, 0x20, 0, 4, 0}));
    EXPECT_EQ(device.Write(report), 4u);
    EXPECT_EQ(dev.Read("hidraw3"), std::string("\x02\x11\x22\x33", 4));

    // No output report at all: all 8 bytes are tried.
    ASSERT_TRUE(device.Open(PathOf("vid_057e&pid_2009&col01", "hidraw3"), hid::HidDevice::kReadWriteShared));
    EXPECT_EQ(device.Write(report), 8u);

    // A regular file knows no feature ioctls.
    uint8_t buffer[8] = {7};
    EXPECT_FALSE(device.GetFeature(buffer));
    EXPECT_FALSE(device.SetFeature(buffer));

    // A node that is not there: Failed, and every operation refuses.
    EXPECT_FALSE(device.Open(PathOf("vid_1209&pid_0001&mi_01&col03", "hidraw1"), hid::HidDevice::kReadWriteShared));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.Handle().IsFailed());
    EXPECT_EQ(device.Caps(), (HidCaps{0x01, 0x05, 2, 0, 0})); // kept from the last good open
    EXPECT_EQ(device.Write(report), 0u);
    EXPECT_FALSE(device.GetFeature(buffer));
    hid::SetTraceStream(stdout);
}

TEST(UdevDeviceChanges, GivesAWatchableDescriptorAndNeverBlocks)
{
    hid::SysfsHidBackend backend(kTree, "/nonexistent");
    auto source = backend.WatchDeviceChanges();
    if (!source)
        GTEST_SKIP() << "no uevent netlink socket in this environment";
    EXPECT_GE(source->Descriptor(), 0);
    EXPECT_TRUE(source->ReadChanges().empty()); // nothing waiting: returns at once
}
