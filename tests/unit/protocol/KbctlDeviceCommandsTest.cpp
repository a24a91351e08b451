// kbctl's device commands, run as a user would run them, against the simulated keyboard and
// the fake sysfs tree.
#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct KbctlRun {
    int status = -1;
    std::string out;
};

KbctlRun Kbctl(const std::string& arguments)
{
    KbctlRun run;
    const std::string command = std::string(KB_APP_DIR) + "/kbctl " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A settings folder with the default config.xml and lighting files with distinct entries.
class SettingsFolder {
public:
    SettingsFolder()
    {
        char pattern[] = "/tmp/kb-kbctl-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::ifstream in(std::string(KB_SOURCE_DIR) + "/resources/config.xml", std::ios::binary);
        std::ofstream(dir_ + "/config.xml", std::ios::binary) << in.rdbuf();

        LedEffectConfig effects;
        effects.Load(dir_ + "/ledeffect.xml");
        for (int i = 0; i < 20; ++i)
            *effects.Entry(i) = {uint8_t(i % 14), uint8_t(i % 3), uint8_t(i % 2), uint8_t(i % 4)};
        effects.current = 13;
        effects.Save();

        SideModelConfig sideModes;
        sideModes.Load(dir_ + "/sidemodel.xml");
        for (int i = 0; i < 12; ++i)
            sideModes.Entry(i)->SetBrightness(i % 8);
        sideModes.current = 6;
        sideModes.Save();
    }
    ~SettingsFolder() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

std::string Hex(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

} // namespace

TEST(KbctlSimulate, SendsTheExactBytesForEveryStoredEffect)
{
    SettingsFolder folder;
    for (int n = -1; n < 20; ++n) {
        const int i = n == -1 ? 13 : n;
        const int option = i % 4;
        const int wire = option >= 1 && option <= 3 ? option - 1 : option;
        const std::string expected = "set-feature 07 ff ff " + Hex(n) + " " + Hex(i % 14) + " " + Hex(i % 3) + " " +
                                     Hex(wire) + " 00\n";
        const KbctlRun run = Kbctl("--simulate --dir " + folder.Dir() + " effect " + std::to_string(n));
        EXPECT_EQ(run.status, 0) << n;
        EXPECT_EQ(run.out, expected) << n;
    }
    const KbctlRun none = Kbctl("--simulate --dir " + folder.Dir() + " effect 20");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
}

TEST(KbctlSimulate, SendsTheExactBytesForEveryStoredSideMode)
{
    SettingsFolder folder;
    for (int n = -1; n < 12; ++n) {
        const int i = n == -1 ? 6 : n;
        const std::string expected = "set-feature 07 ff ff 20 00 00 " + Hex(((i % 8) << 4) | (n & 0x0F)) + " 00\n";
        const KbctlRun run = Kbctl("--simulate --dir " + folder.Dir() + " side " + std::to_string(n));
        EXPECT_EQ(run.status, 0) << n;
        EXPECT_EQ(run.out, expected) << n;
    }
    EXPECT_EQ(Kbctl("--simulate --dir " + folder.Dir() + " side 12").status, 1);
}

TEST(KbctlSimulate, ReadsTheVersionAndResetsTheKeyboard)
{
    SettingsFolder folder;
    KbctlRun run = Kbctl("--simulate --dir " + folder.Dir() + " version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "set-feature 07 f1 00 00 00 00 00 00\n"
                       "get-feature 07 01 02 00 00 00 00 00\n"
                       "Firmware: v1.2\n");

    run = Kbctl("--simulate --dir " + folder.Dir() + " factory-reset");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "output 07 f0 aa 00 00 00 00 00\n");
}

TEST(KbctlDevices, SaysSoWithoutAKeyboard)
{
    SettingsFolder folder;
    for (const char* command : {"version", "effect 1", "side 1", "factory-reset"}) {
        const KbctlRun run = Kbctl("--sysfs /nonexistent --dir " + folder.Dir() + " " + command);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "Please insert USB device\n") << command;
    }
}

TEST(KbctlDevices, ParsesListsAndFinds)
{
    KbctlRun run = Kbctl(R"(--json parse-path '\\?\HID#VID_ABCD&PID_0001&MI_10&col11#x')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "{\"vid\":43981,\"pid\":1,\"interface\":16,\"collection\":17}\n");
    run = Kbctl("--json parse-path 'usb#vid_1234'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");

    const std::string tree = std::string(KB_FIXTURES_DIR) + "/sysfs/basic";
    run = Kbctl("--json --sysfs " + tree + " --dev /nonexistent find 0x057e '' -1 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, R"(["\\\\?\\hid#vid_057e&pid_2009&col02#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}"])" "\n");
    run = Kbctl("--json --sysfs " + tree + " find 4617 1,2 -1 -1");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), ','), 7); // eight matches
    EXPECT_EQ(Kbctl("find 12x 1 1 1").status, 2);

    run = Kbctl("--json --sysfs " + tree + " list");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(R"({"path":"\\\\?\\hid#vid_046d&pid_c077#hidraw2#{4d1e55b2-f16f-11cf-88cb-001111000030}",)"
                           R"("vendorId":1133,"productId":49271,"interface":-1,"collection":-1,"usagePage":1,"usage":2,)"
                           R"("release":4352,"inputReportLength":4,"outputReportLength":0,"featureReportLength":0})"),
              std::string::npos)
        << run.out;
}

TEST(KbctlDevices, ListShowsADevicesNameWithoutItsControlCharacters)
{
    char pattern[] = "/tmp/kb-kbctl-sysfs-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    const std::string device = root + "/class/hidraw/hidraw0/device";
    std::system(("mkdir -p '" + device + "'").c_str());
    // C1 characters (U+009B is CSI) and a lone 0x9b byte once passed to the terminal as they were.
    std::ofstream(device + "/uevent") << "HID_ID=0005:00001209:00000001\nHID_NAME=Pad\x1b]0;owned\x07\x1b[2J"
                                         "\xc2\x9b" "c\x9b" "d\xc3\xa9\n";

    const KbctlRun run = Kbctl("--sysfs " + root + " --dev /nonexistent list");
    std::system(("rm -rf '" + root + "'").c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("    Pad\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9bc\\x9bd\xc3\xa9: usage"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x9b'), std::string::npos);
}

