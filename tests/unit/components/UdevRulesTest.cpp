// The installed udev rules, judged as udevd matches them against the paths the kernel gives a
// real two-interface keyboard (on a port, behind a hub, on the gadget test bus), the emulator's
// two uhid devices and the virtual device: only the command interface is the user's.
#include "platform/UdevAccessRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace {

struct Row {
    const char* devpath;
    const char* hidPhys;
    bool granted;
};

// The default config.xml's keyboard: 1209:0001, command interface 1.
const Row kRows[] = {
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:1209:0001.0002/hidraw/hidraw1", "usb-0000:00:14.0-2/input1", true},
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:1209:0001.0001/hidraw/hidraw0", "usb-0000:00:14.0-2/input0", false},
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.1/0003:1209:0001.000A/hidraw/hidraw5", "usb-0000:00:14.0-2.3/input1", true},
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.0/0003:1209:0001.0009/hidraw/hidraw4", "usb-0000:00:14.0-2.3/input0", false},
    {"/devices/platform/dummy_hcd.0/usb3/3-1/3-1:1.1/0003:1209:0001.0004/hidraw/hidraw1", "dummy_hcd.0-1/input1", true},
    {"/devices/platform/dummy_hcd.0/usb3/3-1/3-1:1.0/0003:1209:0001.0003/hidraw/hidraw0", "dummy_hcd.0-1/input0", false},
    // Interface 11 is not interface 1; other products and vendors, another bus.
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.11/0003:1209:0001.0003/hidraw/hidraw2", "usb-0000:00:14.0-2/input11", false},
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.1/0003:1209:0002.0008/hidraw/hidraw7", "usb-0000:00:14.0-4/input1", false},
    {"/devices/pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.1/0003:046D:C077.0006/hidraw/hidraw8", "usb-0000:00:14.0-5/input1", false},
    {"/devices/virtual/bluetooth/hci0/hci0:256/0005:1209:0001.0004/hidraw/hidraw3", "aa:bb:cc:dd:ee:ff", false},
    // The emulator: one uhid device per interface, told apart by HID_PHYS.
    {"/devices/virtual/misc/uhid/0003:1209:0001.0005/hidraw/hidraw4", "kbdemu/input1", true},
    {"/devices/virtual/misc/uhid/0003:1209:0001.0006/hidraw/hidraw5", "kbdemu/input0", false},
    {"/devices/virtual/misc/uhid/0003:1234:5678.0007/hidraw/hidraw6", "kbdemu/input1", false},
    // The virtual device is root's: users inject through vhidev's writer lease.
    {"/devices/virtual/misc/uhid/0006:DEED:FEED.0008/hidraw/hidraw9", "vhidev", false},
};

void Judge(const std::string& rulesFile)
{
    platform::UdevAccessRules rules;
    ASSERT_TRUE(rules.Load(rulesFile)) << rulesFile;
    for (const Row& row : kRows) {
        platform::UdevAccessRules::Device device{"hidraw", row.devpath, {{"HID_PHYS", row.hidPhys}}};
        EXPECT_EQ(rules.GrantsAccess(device), row.granted) << rulesFile << ": " << row.devpath << " (" << row.hidPhys << ")";
        // Nothing but hidraw nodes.
        device.subsystem = "input";
        EXPECT_FALSE(rules.GrantsAccess(device)) << row.devpath;
    }
}

TEST(UdevRules, PackagedRuleGivesOnlyTheCommandInterface)
{
    Judge(KB_BINARY_DIR "/packaging/staged/70-kbcompanion.rules");
}

TEST(UdevRules, InstallSystemRuleGivesOnlyTheCommandInterface)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/udevrulesXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string work = pattern;
    utsname name{};
    ::uname(&name);
    const std::string machine = name.machine;
    const std::string arch = machine == "x86_64" ? "x64" : machine == "aarch64" ? "arm64" : machine;
    const std::string driver = work + "/app/driver/" + arch;
    fs::create_directories(driver);
    fs::copy_file(KB_SOURCE_DIR "/resources/config.xml", work + "/app/config.xml");
    for (const char* program : {"vhidev", "vhidflt"}) {
        std::ofstream(driver + "/" + program) << "#!/bin/sh\n";
        ::chmod((driver + "/" + program).c_str(), 0755);
    }
    const std::string command = "sh " KB_SOURCE_DIR "/scripts/install-system --app '" + work + "/app' --user alice --root '" +
                                work + "/root' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Judge(work + "/root/etc/udev/rules.d/70-kbcompanion.rules");
    fs::remove_all(work);
}

TEST(UdevRules, PatternsMatchAsUdevDoes)
{
    // '*' spans '/', '|' separates alternatives, the whole value must match.
    EXPECT_TRUE(platform::UdevPatternMatches("/devices/*/hidraw*", "/devices/a/b/hidraw/hidraw1"));
    EXPECT_TRUE(platform::UdevPatternMatches("x|hidraw", "hidraw"));
    EXPECT_FALSE(platform::UdevPatternMatches("hid", "hidraw"));
    // A rule with a key the judge does not know never counts as granting.
    platform::UdevAccessRules rules;
    rules.Parse("SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1209\", TAG+=\"uaccess\"\n");
    EXPECT_EQ(rules.RuleCount(), 1u);
    EXPECT_FALSE(rules.GrantsAccess({"hidraw", "/devices/x/hidraw/hidraw0", {}}));
}

} // namespace
