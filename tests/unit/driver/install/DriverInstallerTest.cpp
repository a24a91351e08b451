#include "driver/install/DriverInstaller.h"
#include "driver/inject/VHidev.h"
#include "hid/HidBackend.h"
#include "platform/ProcessSpawn.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The virtual device, present once the stand-in tool has "installed" it (a marker file).
class FakeVirtualDeviceBackend : public hid::HidBackend {
public:

    bool Enumerate(std::vector<hid::HidCollectionRecord>& records) override {
        ++enumerations;
        records.clear();
        if (present || fs::exists(marker)) {
            hid::HidCollectionRecord r;
            r.path = "\\\\?\\hid#vid_deed&pid_feed#hidraw9#{4d1e55b2-f16f-11cf-88cb-001111000030}";
            r.node = "hidraw9";
            records.push_back(r);
        }
        return true;
    }
    std::shared_ptr<hid::HidConnection> Open(const std::string&, uint32_t) override {
        return std::make_shared<Connection>();
    }
    std::unique_ptr<hid::DeviceChangeSource> WatchDeviceChanges() override { return nullptr; }

    bool present = false;
    int enumerations = 0;
    fs::path marker; // the stand-in tool creates it on install

private:
    struct Connection : hid::HidConnection {
        int TraceValue() const override { return 9; }
        bool GetAttributes(hid::HidAttributes& a) override {
            a.vendorId = 0xDEED;
            a.productId = 0xFEED;
            return true;
        }
        bool GetCaps(hid::HidCaps& caps) override {
            caps.usagePage = 0xFF00;
            caps.usage = 0x01;
            return true;
        }
        bool GetFeature(uint8_t*, size_t) override { return false; }
        bool SetFeature(const uint8_t*, size_t) override { return false; }
        long Write(const uint8_t*, size_t length) override { return long(length); }
    };
};

class DriverInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // A blank in the path: the installation file must still reach the tool as one argument.
        root = fs::temp_directory_path() /
               ("kb driver-install-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        folder = root / "given";
        defaults = root / "default";
        log = root / "log";
        marker = root / "installed";
        backend.marker = marker;
        fs::create_directories(folder);
        fs::create_directories(defaults);
    }
    void TearDown() override { fs::remove_all(root); }

    // A stand-in device console: logs "<its folder name>:" and each argument followed by "|",
    // and installs by creating the marker.
    void WriteTool(const fs::path& dir) {
        fs::path tool = dir / "devcon";
        std::ofstream out(tool);
        out << "#!/bin/sh\n"
            << "{ printf '%s:' '" << dir.filename().string() << "'; printf '%s|' \"$@\"; echo; } >> '"
            << log.string() << "'\n"
            << "[ \"$1\" = install ] && touch '" << marker.string() << "'\n"
            << "exit 3\n";
        out.close();
        fs::permissions(tool, fs::perms::owner_all);
    }

    std::string Log() {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool Ensure(const std::string& given) { return EnsureVirtualDevice(given, backend, device, defaults.string()); }

    fs::path root, folder, defaults, log, marker;
    FakeVirtualDeviceBackend backend;
    VHidev device;
};

} // namespace

TEST_F(DriverInstallerTest, PresentDeviceRunsNoTool) {
    WriteTool(defaults);
    backend.present = true;
    EXPECT_TRUE(Ensure(""));
    EXPECT_TRUE(device.Handle().IsOpen());
    EXPECT_EQ(Log(), "");
}

TEST_F(DriverInstallerTest, InstallFileChoice) {
    struct Case {
        const char* what;
        bool filterFile, filterFolder, deviceFile;
        const char* file;
    };
    for (Case c : {Case{"both files", true, false, true, "vhidflt.inf"},
                   Case{"only vhidev.inf", false, false, true, "vhidev.inf"},
                   Case{"vhidflt.inf is a folder", false, true, true, "vhidev.inf"},
                   Case{"neither", false, false, false, "vhidev.inf"}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        backend.enumerations = 0;
        WriteTool(folder);
        WriteTool(defaults);
        if (c.filterFile) std::ofstream(folder / "vhidflt.inf") << "daemon=vhidflt\n";
        if (c.filterFolder) fs::create_directories(folder / "vhidflt.inf");
        if (c.deviceFile) std::ofstream(folder / "vhidev.inf") << "daemon=vhidev\n";

        EXPECT_TRUE(Ensure(folder.string()));
        // The remove step runs the default folder's tool, the install step the given folder's.
        std::string expected = "default:remove|root\\vhidev|\ngiven:install|" + (folder / c.file).string() +
                               "|root\\vhidev|\n";
        EXPECT_EQ(Log(), expected);
        EXPECT_TRUE(device.Handle().IsOpen());
    }
}

TEST_F(DriverInstallerTest, EmptyFolderUsesTheDefaultForBothSteps) {
    WriteTool(defaults);
    EXPECT_TRUE(Ensure(""));
    EXPECT_EQ(Log(), "default:remove|root\\vhidev|\ndefault:install|" + (defaults / "vhidev.inf").string() +
                         "|root\\vhidev|\n");
}

TEST_F(DriverInstallerTest, ToolThatInstallsNothingGivesFalse) {
    // A tool that runs but leaves no device: the second search fails.
    std::ofstream(defaults / "devcon") << "#!/bin/sh\nexit 0\n";
    fs::permissions(defaults / "devcon", fs::perms::owner_all);
    EXPECT_FALSE(Ensure(""));
    EXPECT_EQ(backend.enumerations, 2);
    EXPECT_TRUE(device.Handle().IsFailed());
}

TEST_F(DriverInstallerTest, MissingToolGivesFalseWithoutASecondSearch) {
    EXPECT_FALSE(Ensure(folder.string()));
    EXPECT_EQ(backend.enumerations, 1);
    EXPECT_TRUE(device.Handle().IsFailed());
    EXPECT_FALSE(RemoveVirtualDevice(folder.string()));
}

TEST(DriverInstaller, ArchitectureFolderNames) {
    EXPECT_EQ(DriverArchName("x86_64"), "x64");
    EXPECT_EQ(DriverArchName("i686"), "x86");
    EXPECT_EQ(DriverArchName("i386"), "x86");
    EXPECT_EQ(DriverArchName("aarch64"), "arm64");
    EXPECT_EQ(DriverArchName("riscv64"), "riscv64");
    std::string folder = DefaultDriverFolder();
    EXPECT_EQ(fs::path(folder).parent_path().filename(), "driver");
    EXPECT_EQ(fs::path(folder).parent_path().parent_path(), fs::path(KB_APP_DIR).parent_path() / "tests");
}

TEST(DriverInstaller, InstalledProgramFindsItsToolsInLibexec) {
    char pattern[] = "/tmp/kbdriverXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "build/bin/driver/x64");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/libexec/kbcompanion");
    std::ofstream((root / "usr/libexec/kbcompanion/devcon").string()) << "#!/bin/sh\n";
    fs::create_directories(root / "opt/kb/bin");
    struct Case {
        fs::path app;
        fs::path expected;
    };
    const Case cases[] = {
        {root / "build/bin", root / "build/bin/driver/x64"},        // a build: beside the executable
        {root / "usr/bin", root / "usr/libexec/kbcompanion"},       // the package
        {root / "opt/kb/bin", root / "opt/kb/bin/driver/x64"},      // neither: the usual place, reported missing
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverFolderFor(c.app.string(), "x86_64"), c.expected.string()) << c.app;
    fs::remove_all(root);
}

TEST(ProcessSpawn, RunAndWaitStartsWaitsAndIgnoresTheExitCode) {
    EXPECT_FALSE(RunAndWait("", " remove root\\vhidev"));
    EXPECT_FALSE(RunAndWait("/nonexistent/devcon", " remove root\\vhidev"));
    EXPECT_TRUE(RunAndWait("/bin/false", ""));
    int status = 0;
    EXPECT_TRUE(platform::SpawnAndWait("/bin/sh", {"-c", "exit 7"}, &status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(ProcessSpawn, CommandLineSplitting) {
    using V = std::vector<std::string>;
    EXPECT_EQ(platform::SplitCommandLine(" remove root\\vhidev"), (V{"remove", "root\\vhidev"}));
    EXPECT_EQ(platform::SplitCommandLine(" install \"/a b/vhidev.inf\" root\\vhidev"),
              (V{"install", "/a b/vhidev.inf", "root\\vhidev"}));
    EXPECT_EQ(platform::SplitCommandLine("a  \"\"  b\t"), (V{"a", "", "b"}));
    EXPECT_EQ(platform::SplitCommandLine(""), V{});
}
