#include "Devcon.h"
#include "DevconArguments.h"
#include "InstallFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <map>
#include <set>

using namespace devcon;

TEST(DevconArguments, AcceptsTheProgramsCommandLinesHoweverSplit)
{
    using Verb = DevconArguments::Verb;
    struct Case {
        std::vector<std::string> argv;
        Verb verb;
        std::string file;
    } cases[] = {
        {{"remove", "root\\vhidev"}, Verb::Remove, ""},
        {{" remove root\\vhidev"}, Verb::Remove, ""},
        {{"install", "/opt/kb/driver/x64/vhidflt.inf", "root\\vhidev"}, Verb::Install, "/opt/kb/driver/x64/vhidflt.inf"},
        {{"install", "\"/opt/a b/vhidflt.inf\"", "root\\vhidev"}, Verb::Install, "/opt/a b/vhidflt.inf"},
        {{" install \"/opt/a b/vhidev.inf\" root\\vhidev"}, Verb::Install, "/opt/a b/vhidev.inf"},
        {{"--help"}, Verb::Help, ""},
        {{}, Verb::Invalid, ""},
        {{"install", "root\\vhidev"}, Verb::Invalid, ""},
        {{"remove"}, Verb::Invalid, ""},
        {{"update", "x", "root\\vhidev"}, Verb::Invalid, ""},
    };
    for (const auto& c : cases) {
        const auto a = ParseArguments(c.argv);
        EXPECT_EQ(a.verb, c.verb) << (c.argv.empty() ? "" : c.argv[0]);
        EXPECT_EQ(a.file, c.file);
        if (c.verb == Verb::Install || c.verb == Verb::Remove) {
            EXPECT_TRUE(SameHardwareId(a.hardwareId, "ROOT\\VHIDEV"));
        }
    }
}

// Installed, devcon once read /usr/config.xml, which does not exist, and started the capture
// daemon without the keyboard's ids.
TEST(DevconArguments, ReadsTheProgramsConfigWhereEachLayoutKeepsIt)
{
    EXPECT_EQ(ProductConfigPath("/usr/libexec/kbcompanion"), "/usr/libexec/kbcompanion/../../share/kbcompanion/config.xml");
    EXPECT_EQ(ProductConfigPath("/opt/kb/libexec/kbcompanion/"), "/opt/kb/libexec/kbcompanion/../../share/kbcompanion/config.xml");
    EXPECT_EQ(ProductConfigPath("/home/u/kb/build/bin/driver/x64"), "/home/u/kb/build/bin/driver/x64/../../config.xml");
}

TEST(InstallFile, ParsesTheShippedFilesAndRefusesBrokenOnes)
{
    for (const char* name : {"vhidflt.inf", "vhidev.inf"}) {
        InstallFile inf;
        std::string error;
        ASSERT_TRUE(inf.Load(std::string(KB_SOURCE_DIR) + "/components/devcon/" + name, error)) << error;
        EXPECT_EQ(inf.hardwareId, "root\\vhidev");
        ASSERT_FALSE(inf.daemons.empty());
        EXPECT_EQ(inf.daemons[0].name, "vhidev");
        EXPECT_EQ(inf.daemons[0].unit, "kbcompanion-vhidev.service");
        EXPECT_TRUE(inf.waitForDevice);
        EXPECT_EQ(inf.waitVendor, 0xDEEDu);
        EXPECT_EQ(inf.waitProduct, 0xFEEDu);
    }
    InstallFile inf;
    std::string error;
    EXPECT_FALSE(inf.Parse("hardware-id=root\\vhidev\n", error));                      // no daemon
    EXPECT_FALSE(inf.Parse("daemon=vhidev\n", error));                                 // no id
    EXPECT_FALSE(inf.Parse("hardware-id=x\ndaemon=../../bin/sh\n", error));            // not a plain name
    EXPECT_FALSE(inf.Parse("hardware-id=x\ndaemon=vhidev\nwait-for=deed\n", error));
    EXPECT_FALSE(inf.Parse("hardware-id=x\nthis line has no equals sign\n", error));
    EXPECT_TRUE(inf.Parse("# comment\n\nhardware-id = x\ndaemon = a\nfuture-key=1\nb.args=--x\n", error)) << error;
    EXPECT_TRUE(inf.daemons[0].args.empty()); // args of an undeclared daemon are ignored
    // devcon runs daemons as root and the file may be the user's: no option that names a path.
    for (const char* args : {"--pid-file /etc/passwd", "--socket x", "--uinput /dev/null", "--vid ../x",
                             "--user ${user} /tmp/x", "--name x"}) {
        EXPECT_FALSE(inf.Parse(std::string("hardware-id=x\ndaemon=a\na.args=") + args + "\n", error)) << args;
        EXPECT_NE(error.find("no path"), std::string::npos) << args;
    }
    EXPECT_TRUE(inf.Parse("hardware-id=x\ndaemon=a\na.args=--vid ${vid} --pid 1209 --user bob --verbose\n", error))
        << error;
}

// Devcon, run as root, once started any unit the file named (vhidev.unit=debug-shell.service gave
// a root shell on tty9): it now takes only the units and values it knows.
TEST(InstallFile, AcceptsOnlyTheUnitsAndValuesItKnows)
{
    struct Case {
        const char* lines;
        bool accepted;
    };
    for (const Case& c : {
             Case{"vhidev.unit=kbcompanion-vhidev.service", true},
             Case{"vhidev.unit=debug-shell.service", false},
             Case{"vhidev.unit=kbcompanion-vhidflt.service", false}, // another daemon's unit
             Case{"vhidev.unit=kbcompanion-vhidev.service\nvhidev.unit=", false},
             Case{"vhidev.args=--vid ${vid} --pid ${pid} --user ${user} --verbose", true},
             Case{"vhidev.args=--vid 1209 --pid 0001 --user bob", true},
             Case{"vhidev.args=--vid 11209", false},
             Case{"vhidev.args=--vid", false},
             Case{"vhidev.args=--verbose --seat seat0", false},
             Case{"vhidev.args=--user ../x", false},
             Case{"vhidev.args=--user -x", false},
             Case{"wait-seconds=120", true},
             Case{"wait-seconds=0", false},
             Case{"wait-seconds=5x", false},
             Case{"wait-seconds=99999999999", false},
         }) {
        InstallFile inf;
        std::string error;
        EXPECT_EQ(inf.Parse(std::string("hardware-id=root\\vhidev\ndaemon=vhidev\n") + c.lines + "\n", error),
                  c.accepted)
            << c.lines << ": " << error;
    }
    // A daemon devcon does not know has no unit; it may still run detached beside devcon.
    InstallFile inf;
    std::string error;
    EXPECT_FALSE(inf.Parse("hardware-id=x\ndaemon=other\nother.unit=kbcompanion-other.service\n", error));
    EXPECT_NE(error.find("no unit of that name"), std::string::npos) << error;
}

// Devcon runs as root: an installation file that is a device, a FIFO (which once hung it) or a
// huge file is refused at once, with the reason.
TEST(InstallFile, RefusesWhatIsNoSmallRegularFileWithoutWaiting)
{
    char folder[] = "/tmp/kbinfXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/fifo.inf", big = std::string(folder) + "/big.inf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << "hardware-id=x\ndaemon=a\n" << std::string(70 * 1024, '#');
    for (const auto& [path, reason] : {std::pair<std::string, const char*>{"/dev/zero", "device"},
                                       {fifo, "FIFO"}, {big, "larger than"}}) {
        InstallFile inf;
        std::string error;
        EXPECT_FALSE(inf.Load(path, error)) << path;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    std::filesystem::remove_all(folder);
}

TEST(InstallFile, ExpandsVariablesAndDropsOptionsWithoutValue)
{
    EXPECT_EQ(ExpandArguments("--vid ${vid} --pid ${pid} --user ${user}", "1209", "0001", "1000"),
              (std::vector<std::string>{"--vid", "1209", "--pid", "0001", "--user", "1000"}));
    EXPECT_EQ(ExpandArguments("--vid ${vid} --pid ${pid} --user ${user}", "1209", "0001", ""),
              (std::vector<std::string>{"--vid", "1209", "--pid", "0001"}));
    EXPECT_EQ(ExpandArguments("", "1", "2", "3"), std::vector<std::string>{});
}

namespace {

class FakeSystem : public IDevconSystem {
public:
    bool IsRoot() override { return root; }
    bool SystemdRunning() override { return systemd; }
    bool UnitInstalled(const std::string& unit) override { return units.count(unit) > 0; }
    bool StartUnit(const std::string& unit, std::string&) override
    {
        log.push_back("start-unit " + unit);
        return true;
    }
    bool StopUnit(const std::string& unit, std::string&) override
    {
        log.push_back("stop-unit " + unit);
        return true;
    }
    int RunningPid(const std::string& name) override { return running.count(name) ? running[name] : 0; }
    bool SpawnDetached(const std::string& name, const std::vector<std::string>& args, std::string& error) override
    {
        std::string line = "spawn " + name;
        for (const auto& a : args)
            line += " " + a;
        log.push_back(line);
        if (failing.count(name)) {
            error = "ended at once";
            return false;
        }
        if (spawnedRun)
            running[name] = 1000; // what its pid file would say
        return true;
    }
    bool StopDetached(const std::string& name, int pid, std::string&) override
    {
        log.push_back("stop " + name + " " + std::to_string(pid));
        running.erase(name);
        return true;
    }
    bool WaitForHidraw(unsigned, unsigned, int, std::string& node) override
    {
        log.push_back("wait");
        node = "/dev/hidraw9";
        return deviceAppears;
    }
    std::string InvokingUser() override { return user; }

    bool root = true;
    bool systemd = false;
    bool deviceAppears = true;
    bool spawnedRun = false; // spawned daemons show as running
    std::set<std::string> units;
    std::set<std::string> failing;
    std::map<std::string, int> running;
    std::string user = "1000";
    std::vector<std::string> log;
};

struct DevconFixture : ::testing::Test {
    std::string Inf() { return std::string(KB_SOURCE_DIR) + "/components/devcon/vhidflt.inf"; }
    int Install(const std::string& vid = "1209", const std::string& pid = "0001")
    {
        Devcon tool(system, vid, pid, messages);
        return tool.Install(Inf(), "root\\vhidev");
    }
    std::string Messages()
    {
        std::fflush(messages);
        std::rewind(messages);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, messages))
            text += buffer;
        return text;
    }
    void TearDown() override { std::fclose(messages); }

    FakeSystem system;
    std::FILE* messages = std::tmpfile();
};

} // namespace

TEST_F(DevconFixture, WithoutRootItSaysSoInOneLineAndFails)
{
    system.root = false;
    EXPECT_EQ(Install(), kFailure);
    Devcon tool(system, "1209", "0001", messages);
    EXPECT_EQ(tool.Remove("root\\vhidev"), kFailure);
    EXPECT_TRUE(system.log.empty());
    const auto text = Messages();
    EXPECT_NE(text.find("needs root"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(DevconFixture, InstallStartsTheDaemonsDetachedAndWaitsForTheDevice)
{
    EXPECT_EQ(Install(), kSuccess);
    EXPECT_EQ(system.log, (std::vector<std::string>{"spawn vhidev", "spawn vhidflt --vid 1209 --pid 0001",
                                                    "wait"}));
    EXPECT_NE(Messages().find("/dev/hidraw9"), std::string::npos);
}

TEST_F(DevconFixture, InstallUsesSystemdUnitsWhereInstalled)
{
    system.systemd = true;
    system.units = {"kbcompanion-vhidev.service", "kbcompanion-vhidflt.service"};
    EXPECT_EQ(Install(), kSuccess);
    EXPECT_EQ(system.log, (std::vector<std::string>{"start-unit kbcompanion-vhidev.service",
                                                    "start-unit kbcompanion-vhidflt.service", "wait"}));
}

TEST_F(DevconFixture, AFailedInstallLeavesNothingOfItsOwnRunning)
{
    // A daemon already running is left alone; no keyboard in config.xml: no capture daemon.
    system.running["vhidev"] = 321;
    EXPECT_EQ(Install("", ""), kFailure);
    EXPECT_TRUE(system.log.empty());

    // The device's daemon cannot start: nothing else starts, nothing to wait for.
    system.running.clear();
    system.failing = {"vhidev"};
    EXPECT_EQ(Install(), kFailure);
    EXPECT_EQ(system.log, (std::vector<std::string>{"spawn vhidev"}));

    // The capture daemon cannot start: the device's daemon is stopped again.
    system.log.clear();
    system.failing = {"vhidflt"};
    system.spawnedRun = true;
    EXPECT_EQ(Install(), kFailure);
    EXPECT_EQ(system.log, (std::vector<std::string>{"spawn vhidev", "spawn vhidflt --vid 1209 --pid 0001",
                                                    "stop vhidev 1000"}));

    // Started, but the device never shows: both stopped, newest first; units through systemd.
    system.log.clear();
    system.failing.clear();
    system.systemd = true;
    system.units = {"kbcompanion-vhidev.service"};
    system.deviceAppears = false;
    EXPECT_EQ(Install(), kFailure);
    EXPECT_EQ(system.log, (std::vector<std::string>{"start-unit kbcompanion-vhidev.service",
                                                    "spawn vhidflt --vid 1209 --pid 0001", "wait",
                                                    "stop vhidflt 1000", "stop-unit kbcompanion-vhidev.service"}));
    EXPECT_NE(Messages().find("did not appear"), std::string::npos);

    Devcon tool(system, "1209", "0001", messages);
    EXPECT_EQ(tool.Install("/nonexistent/vhidflt.inf", "root\\vhidev"), kFailure);
    EXPECT_EQ(tool.Install(Inf(), "root\\other"), kUsage);
}

TEST_F(DevconFixture, RemoveStopsTheCaptureDaemonFirst)
{
    system.systemd = true;
    system.units = {"kbcompanion-vhidev.service"};
    system.running = {{"vhidflt", 12}, {"vhidev", 34}};
    Devcon tool(system, "", "", messages);
    EXPECT_EQ(tool.Run(ParseArguments({" remove root\\vhidev"})), kSuccess);
    EXPECT_EQ(system.log,
              (std::vector<std::string>{"stop vhidflt 12", "stop-unit kbcompanion-vhidev.service", "stop vhidev 34"}));
}
