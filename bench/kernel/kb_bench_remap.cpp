// The program's key path without its window, for the key-path benchmark: the key assignments
// of RECORDXML, the virtual device, the filter channel and the key action engine, wired as the
// program wires them.
//   kb-bench-remap RECORDXML [STAMPS]
// Prints "ready" once the capture list is sent; SIGTERM or SIGINT end it. With STAMPS, the
// CLOCK_MONOTONIC time (microseconds) at which each key press reached the listeners is written
// there at the end, to split the key path's time into the part before the engine and after.
#include "driver/filter/FilterChannel.h"
#include "driver/inject/VHidev.h"
#include "hid/HidDiscovery.h"
#include "hid/SysfsHidBackend.h"
#include "settings/RecordConfig.h"
#include "keyactions/KeyActionEngine.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <vector>

namespace {

// Asked before the engine (listeners are asked newest first); costs one clock read.
class PressStamps {
public:
    PressStamps() { stamps_.reserve(1 << 20); }
    int OnKeyEvent(uint8_t, uint16_t, bool pressed) {
        if (!pressed || stamps_.size() == stamps_.capacity()) return 0;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        stamps_.push_back(int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
        return 0;
    }
    void Write(const char* path) const {
        FILE* f = std::fopen(path, "we");
        if (!f) return;
        for (int64_t t : stamps_) std::fprintf(f, "%lld\n", static_cast<long long>(t));
        std::fclose(f);
    }

private:
    std::vector<int64_t> stamps_;
};

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kb-bench-remap RECORDXML [STAMPS]\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // before any thread starts

    RecordConfig records;
    if (!records.Load(argv[1])) {
        std::printf("cannot read %s\n", argv[1]);
        return 1;
    }
    hid::SysfsHidBackend backend("/sys", "/dev");
    hid::HidHandle handle;
    if (!hid::FindVirtualDevice(backend, &handle)) {
        std::printf("no virtual device\n");
        return 1;
    }
    VHidev device;
    device.SetHandle(handle);
    device.ReleaseAll();

    PressStamps stamps;
    std::vector<uint32_t> codes;
    for (const KeyRecord& record : records.Records()) codes.push_back(uint32_t(record.code));
    {
        KeyActionEngine engine(records, device);
        auto channel = std::make_unique<HidUsbFilter::FilterChannel>();
        channel->Subscribe(&engine, &KeyActionEngine::OnKeyEvent);
        if (argc == 3) channel->Subscribe(&stamps, &PressStamps::OnKeyEvent);
        channel->OpenDevice();
        channel->StartMonitor();
        channel->SendCaptureList(codes);
        std::printf(channel->IsIoOpen() ? "ready\n" : "ready without the capture daemon\n");

        int signal = 0;
        sigwait(&stopSignals, &signal);
        channel.reset();
    }
    if (argc == 3) stamps.Write(argv[2]);
    device.ReleaseAll();
    std::printf("stopped\n");
    return 0;
}
