// HidDevice and the virtual device search against a scripted backend: behaviour that needs
// control over timing or over what several devices answer.
#include "hid/HidDevice.h"
#include "hid/HidDiscovery.h"
#include "hid/HidPath.h"
#include "hid/HidTrace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace {

struct FakeDevice {
    hid::HidAttributes attributes;
    hid::HidCaps caps;
    bool opens = true;
    bool attributesReadable = true;
};

class FakeConnection : public hid::HidConnection {
public:
    FakeConnection(const FakeDevice& device, int traceValue, std::atomic<int>& inFlight, std::atomic<bool>& overlapped)
        : device_(device)
        , traceValue_(traceValue)
        , inFlight_(inFlight)
        , overlapped_(overlapped)
    {
    }
    int TraceValue() const override { return traceValue_; }
    bool GetAttributes(hid::HidAttributes& attributes) override
    {
        attributes = device_.attributes;
        return device_.attributesReadable;
    }
    bool GetCaps(hid::HidCaps& caps) override
    {
        caps = device_.caps;
        return true;
    }
    bool GetFeature(uint8_t*, size_t) override { return true; }
    bool SetFeature(const uint8_t*, size_t) override
    {
        if (inFlight_.fetch_add(1) != 0)
            overlapped_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        inFlight_.fetch_sub(1);
        return true;
    }
    long Write(const uint8_t*, size_t length) override { return long(length); }

private:
    FakeDevice device_;
    int traceValue_;
    std::atomic<int>& inFlight_;
    std::atomic<bool>& overlapped_;
};

class FakeBackend : public hid::HidBackend {
public:
    std::map<std::string, FakeDevice> devices; // by path, enumerated in path order
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};
    int opened = 0;

    bool Enumerate(std::vector<hid::HidCollectionRecord>& records) override
    {
        records.clear();
        for (const auto& [path, device] : devices) {
            hid::HidCollectionRecord record;
            record.path = path;
            records.push_back(record);
        }
        return true;
    }
    std::shared_ptr<hid::HidConnection> Open(const std::string& path, uint32_t) override
    {
        const auto it = devices.find(path);
        if (it == devices.end() || !it->second.opens) {
            errno = ENOENT;
            return nullptr;
        }
        return std::make_shared<FakeConnection>(it->second, 100 + opened++, inFlight, overlapped);
    }
    std::unique_ptr<hid::DeviceChangeSource> WatchDeviceChanges() override { return nullptr; }
};

std::string Path(const char* node)
{
    return hid::MakeHidDevicePath(0xDEED, 0xFEED, -1, 0, node);
}

} // namespace

TEST(HidDeviceLocks, SetFeatureCallsOfTwoThreadsDoNotOverlap)
{
    auto backend = std::make_shared<FakeBackend>();
    backend->devices[Path("hidraw0")] = {};
    hid::SetTraceStream(nullptr);
    hid::HidDevice device(backend);
    ASSERT_TRUE(device.Open(Path("hidraw0"), hid::HidDevice::kReadWriteShared));
    hid::HidDevice second(backend); // another object: the lock is per operation, not per object
    ASSERT_TRUE(second.Open(Path("hidraw0"), hid::HidDevice::kReadWriteShared));
    hid::SetTraceStream(stdout);

    const uint8_t report[8] = {7};
    std::thread other([&] {
        for (int i = 0; i < 5; ++i)
            second.SetFeature(report);
    });
    for (int i = 0; i < 5; ++i)
        device.SetFeature(report);
    other.join();
    EXPECT_FALSE(backend->overlapped);
}

TEST(FindVirtualDevice, TakesTheLastMatchAndSaysWhatItSaw)
{
    FakeBackend backend;
    const hid::HidCaps vendor{0xFF00, 0x01, 0, 64, 0};
    backend.devices[Path("hidraw0")] = {{0xDEED, 0xFEED, 1}, vendor};
    backend.devices[Path("hidraw1")] = {{0x1209, 0x0001, 1}, vendor};      // other ids
    backend.devices[Path("hidraw2")] = {{0xDEED, 0xFEED, 1}, {0x01, 0x06}}; // other usage
    backend.devices[Path("hidraw3")] = {{}, {}, false};                     // cannot be opened
    backend.devices[Path("hidraw4")] = {{0xDEED, 0xFEED, 1}, vendor};
    backend.devices[Path("hidraw5")] = {{}, {}, true, false};               // no attributes

    FILE* capture = std::tmpfile();
    hid::SetTraceStream(capture);
    hid::HidHandle handle;
    const bool found = hid::FindVirtualDevice(backend, &handle);
    hid::SetTraceStream(stdout);
    ASSERT_TRUE(found);
    EXPECT_EQ(handle.TraceValue(), 103); // the fourth successful open: hidraw4

    std::rewind(capture);
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), capture));
    std::fclose(capture);
    EXPECT_EQ(text,
              "\n....looking for our HID device (with UP=0xFF00 and Usage=0x01)\n"
              "Device Attributes - PID: 0xfeed, VID: 0xdeed \n"
              "Success: Found my device.. \n"
              "Device Attributes - PID: 0x1, VID: 0x1209 \n"
              "Device attributes doesn't match the sample \n"
              "Device Attributes - PID: 0xfeed, VID: 0xdeed \n"
              "Warning: CreateFile failed: 2\n"
              "Device Attributes - PID: 0xfeed, VID: 0xdeed \n"
              "Success: Found my device.. \n"
              "Error: HidD_GetAttributes failed \n");
}
