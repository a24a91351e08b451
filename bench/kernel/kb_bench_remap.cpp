// The program's key path without its window, for the key-path benchmark: the key assignments
// of RECORDXML, the virtual device, the filter channel and the key action engine, wired as the
// program wires them.
//   kb-bench-remap RECORDXML
// Prints "ready" once the capture list is sent; SIGTERM or SIGINT end it.
#include "driver/FilterChannel.h"
#include "driver/VHidev.h"
#include "hid/HidDiscovery.h"
#include "hid/SysfsHidBackend.h"
#include "settings/RecordConfig.h"
#include "ui/main/KeyActionEngine.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kb-bench-remap RECORDXML\n");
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

    std::vector<uint32_t> codes;
    for (const KeyRecord& record : records.Records()) codes.push_back(uint32_t(record.code));
    {
        KeyActionEngine engine(records, device);
        auto channel = std::make_unique<HidUsbFilter::FilterChannel>();
        channel->Subscribe(&engine, &KeyActionEngine::OnKeyEvent);
        channel->OpenDevice();
        channel->StartMonitor();
        channel->SendCaptureList(codes);
        std::printf(channel->IsIoOpen() ? "ready\n" : "ready without the capture daemon\n");

        int signal = 0;
        sigwait(&stopSignals, &signal);
        channel.reset();
    }
    device.ReleaseAll();
    std::printf("stopped\n");
    return 0;
}
