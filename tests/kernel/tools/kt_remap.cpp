// A small driver program built like the main window's key path: the key assignments of
// record.xml, the virtual device found at start-up with every key released, and a filter
// channel whose listener forwards one-to-one remaps (play mode 1) through VHidev.
//   kt-remap RECORDXML
// Prints "ready" once the capture list is sent, then "event PAGE USAGE PRESSED" and
// "inject PAGE USAGE PRESSED RESULT" lines. SIGTERM or SIGINT end it the way the window
// ends: the channel is destroyed (clearing the capture list), then every key is released.
#include "driver/filter/FilterChannel.h"
#include "driver/inject/VHidev.h"
#include "hid/HidDiscovery.h"
#include "hid/SysfsHidBackend.h"
#include "settings/RecordConfig.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class RemapHandler {
public:
    int OnKeyEvent(uint8_t page, uint16_t usage, bool pressed) {
        std::printf("event %02x %04x %d\n", page, usage, pressed ? 1 : 0);
        const int32_t code = static_cast<int32_t>(page) << 16 | usage;
        for (const KeyRecord& record : RecordConfig::Instance().RecordsWithCode(code)) {
            if (record.play != 1 || record.items.empty()) continue;
            const uint32_t target = record.items.front().code;
            const int result = VHidev::Instance().PressUsage(static_cast<uint16_t>(target >> 16),
                                                              static_cast<uint16_t>(target & 0xFFFF), pressed);
            std::printf("inject %02x %04x %d %d\n", target >> 16, target & 0xFFFF, pressed ? 1 : 0, result);
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kt-remap RECORDXML\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // before any thread starts

    if (!RecordConfig::Instance().Load(argv[1])) {
        std::printf("cannot read %s\n", argv[1]);
        return 1;
    }
    hid::SysfsHidBackend backend("/sys", "/dev");
    hid::HidHandle handle;
    if (!hid::FindVirtualDevice(backend, &handle)) {
        std::printf("no virtual device\n");
        return 1;
    }
    VHidev::Instance().SetHandle(handle);
    VHidev::Instance().ReleaseAll();

    RemapHandler handler;
    auto channel = std::make_unique<HidUsbFilter::FilterChannel>();
    channel->Subscribe(&handler, &RemapHandler::OnKeyEvent);
    channel->OpenDevice();
    channel->StartMonitor();
    std::vector<uint32_t> codes;
    for (const KeyRecord& record : RecordConfig::Instance().Records()) codes.push_back(uint32_t(record.code));
    channel->SendCaptureList(codes);
    std::printf(channel->IsIoOpen() ? "ready\n" : "ready without the capture daemon\n");

    int signal = 0;
    sigwait(&stopSignals, &signal);
    channel.reset();
    VHidev::Instance().ReleaseAll();
    std::printf("stopped\n");
    return 0;
}
