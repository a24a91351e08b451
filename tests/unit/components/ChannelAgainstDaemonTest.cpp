// The program's filter channel against the capture daemon, both real, over a real socket, with
// a fake keyboard: the two sides of the wire format agree.
#include "CaptureDaemon.h"
#include "FakeKeyboard.h"
#include "driver/filter/FilterChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>

using namespace vhidflt;

namespace {

struct Listener {
    int OnKey(uint8_t page, uint16_t usage, bool pressed)
    {
        std::lock_guard<std::mutex> g(lock);
        events.push_back((uint32_t(page) << 16) | usage | (pressed ? 0x80000000u : 0));
        changed.notify_all();
        return 0;
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::seconds(5), [&] { return events.size() >= count; });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint32_t> events;
};

template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace

TEST(ChannelAgainstDaemon, CapturedKeysReachTheListenerAndTheRestTheSystem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = std::string(runtime ? runtime : "/tmp") + "/vhidflt-channel.sock";
    auto keyboard = std::make_shared<FakeKeyboardDevice::Shared>();
    FakeKeyboardSource source;
    source.present.push_back(std::make_unique<FakeKeyboardDevice>("/dev/input/event3", keyboard));
    CaptureDaemon daemon(source, PeerPolicy(::getuid()));
    std::string error;
    ASSERT_TRUE(daemon.Server().Listen(path, ::getuid(), false, error)) << error;
    daemon.Start();
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::thread runner([&] { daemon.Run(stop); });

    {
        Listener listener;
        HidUsbFilter::FilterChannel channel(path);
        channel.Subscribe(&listener, &Listener::OnKey);
        channel.OpenDevice();
        ASSERT_TRUE(channel.IsIoOpen());
        ASSERT_TRUE(channel.StartMonitor());
        channel.SendCaptureList({0x00070004, 0x000C0192});
        ASSERT_TRUE(Eventually([&] { return keyboard->grabbed.load(); }));

        keyboard->Push(KeyFrame(0x00070005, KEY_B, 1)); // not captured
        keyboard->Push(KeyFrame(0x00070004, KEY_A, 1));
        keyboard->Push(KeyFrame(0x00070004, KEY_A, 0));
        keyboard->Push(KeyFrame(0x000C0192, KEY_CALC, 1));
        keyboard->Push(KeyFrame(0x00070005, KEY_B, 0));
        ASSERT_TRUE(listener.WaitFor(3));
        EXPECT_EQ(listener.events, (std::vector<uint32_t>{0x80070004, 0x00070004, 0x800C0192}));
        ASSERT_TRUE(Eventually([&] { return keyboard->clones->Frames().size() >= 2; }));
        const auto frames = keyboard->clones->Frames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].back(), (InputEvent{EV_KEY, KEY_B, 1}));
        EXPECT_EQ(frames[1].back(), (InputEvent{EV_KEY, KEY_B, 0}));

        // Stopped monitor: the channel itself lets go of the held Calc key, nothing is lost into
        // a later request, and the daemon's own release still comes through afterwards.
        channel.StopMonitor();
        ASSERT_TRUE(listener.WaitFor(4));
        EXPECT_EQ(listener.events[3], 0x000C0192u);
        ASSERT_TRUE(channel.StartMonitor());
        keyboard->Push(KeyFrame(0x000C0192, KEY_CALC, 0));
        ASSERT_TRUE(listener.WaitFor(5));
        EXPECT_EQ(listener.events.size(), 5u);
        EXPECT_EQ(listener.events[4], 0x000C0192u);

        channel.Unsubscribe(&listener, &Listener::OnKey);
    } // the channel closes: the keyboard is let go
    EXPECT_TRUE(Eventually([&] { return !keyboard->grabbed.load(); }));

    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stop, &one, sizeof one);
    runner.join();
    ::close(stop);
}
