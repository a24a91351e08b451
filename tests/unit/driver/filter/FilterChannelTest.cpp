#include "FakeFilterDaemon.h"
#include "TaskSwitches.h"

#include "driver/filter/FilterChannel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace filterwire;
using HidUsbFilter::FilterChannel;

namespace {

using namespace std::chrono_literals;

// Event requests the monitor keeps on the wire while it has a listener.
constexpr size_t kOnTheWire = 2;

std::string SocketPath(const char* name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? runtime : "/tmp";
    return folder + "/" + name + "-" + std::to_string(getpid()) + ".sock";
}

template <class Pred>
bool Eventually(Pred pred, int ms = 5000) {
    for (int i = 0; i < ms; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// A listener host that records what it saw and answers with a chosen result.
struct Listener {
    explicit Listener(int tag, int result = 0) : tag(tag), result(result) {}
    int tag;
    int result;
    static inline std::mutex mutex;
    static inline std::vector<std::pair<int, uint32_t>> seen; // (tag, key code with pressed in bit 31)
    static inline std::thread::id lastThread;

    int OnKey(uint8_t page, uint16_t usage, bool pressed) {
        std::lock_guard lock(mutex);
        seen.push_back({tag, (uint32_t(page) << 16 | usage) | (pressed ? 0x80000000u : 0)});
        lastThread = std::this_thread::get_id();
        return result;
    }
    static std::vector<std::pair<int, uint32_t>> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }
    static void Clear() {
        std::lock_guard lock(mutex);
        seen.clear();
    }
};

class FilterChannelTest : public ::testing::Test {
protected:
    void SetUp() override { Listener::Clear(); }

    std::string path = SocketPath("vhidflt-test");
};

} // namespace

TEST_F(FilterChannelTest, WithoutTheDaemonNothingOpensNothingIsSentAndDestructionCompletes) {
    Listener a(1);
    {
        FilterChannel channel(path); // nobody listens there
        channel.Subscribe(&a, &Listener::OnKey);
        channel.OpenDevice();
        EXPECT_FALSE(channel.IsIoOpen());
        EXPECT_EQ(channel.Name(), "\\\\.\\vhidflt");
        EXPECT_TRUE(channel.StartMonitor());
        channel.SendCaptureList({0x00070004});
        channel.SendZeroWord();
        EXPECT_FALSE(channel.Control(kCodeZeroWord, "\0\0\0\0", 4, nullptr, 0));

        // The idle monitor blocks: no thread of the channel wakes.
        ASSERT_TRUE(WaitUntilOtherThreadsSleep());
        uint64_t before = OtherThreadsSwitches();
        std::this_thread::sleep_for(200ms);
        if (kWakeCountsAreMeaningful) {
            EXPECT_LE(OtherThreadsSwitches() - before, 1u);
        }
    }
    EXPECT_TRUE(Listener::Seen().empty());
}

TEST_F(FilterChannelTest, OpensThreeHandlesAndSendsTheRequestsAtTheirMoments) {
    FakeFilterDaemon daemon(path);
    {
        FilterChannel channel(path);
        Listener a(1);
        channel.Subscribe(&a, &Listener::OnKey);
        channel.OpenDevice();
        ASSERT_TRUE(channel.IsIoOpen());
        EXPECT_EQ(daemon.HelloAccessWords(), (std::vector<uint32_t>{kAccessRead, kAccessWrite, kAccessReadWrite}));

        ASSERT_TRUE(channel.StartMonitor());
        ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
        channel.SendZeroWord();
        std::vector<uint32_t> codes = {kCodeResetEvents, kCodeBeginMonitor, kCodeWaitEvent, kCodeWaitEvent,
                                       kCodeZeroWord};
        EXPECT_EQ(daemon.Codes(), codes);
        auto requests = daemon.Requests();
        for (auto& r : requests) EXPECT_EQ(r.access, kAccessReadWrite) << "every request goes on the io handle";
        EXPECT_EQ(requests[4].payload, (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(requests[2].header.outputLength, kTimedKeyEventBytes);
        EXPECT_EQ(requests[3].header.outputLength, kTimedKeyEventBytes);
        daemon.ClearLog();
    }
    // Destruction: the pending event requests are cancelled, then the list cleared with 256 zeros.
    auto requests = daemon.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header.code, kCodeSetCaptureList);
    EXPECT_EQ(requests[0].payload, std::vector<uint8_t>(256, 0));
    EXPECT_EQ(daemon.CancelledSeqs().size(), kOnTheWire);
    EXPECT_TRUE(daemon.WaitUntil([&] { return daemon.OpenConnections() == 0; }));
}

TEST_F(FilterChannelTest, CaptureListLayout) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    channel.OpenDevice();
    std::vector<uint32_t> codes = {0x000C0192};
    for (uint32_t i = 1; i < 300; ++i) codes.push_back(0x00070000u | i);
    channel.SendCaptureList(codes);
    auto requests = daemon.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& list = requests[0].payload;
    ASSERT_EQ(list.size(), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(list.begin(), list.begin() + 4), (std::vector<uint8_t>{0x92, 0x00, 0x0C, 0x02}));
    // Entry 255 is the 256th code (0x000700FF); code 256 onwards are not sent.
    EXPECT_EQ(std::vector<uint8_t>(list.end() - 4, list.end()), (std::vector<uint8_t>{0xFF, 0x00, 0x07, 0x02}));

    // A short list: its codes in order, the rest stays zero.
    channel.SendCaptureList({0x00070004u, 0x000C00CDu});
    requests = daemon.Requests();
    ASSERT_EQ(requests.size(), 2u);
    std::vector<uint8_t> expected(1024, 0);
    const uint8_t head[] = {0x04, 0, 0x07, 0x02, 0xCD, 0, 0x0C, 0x02};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(requests[1].payload, expected);
}

TEST_F(FilterChannelTest, NewestSubscriberFirstAndAHandledEventGoesNoFurther) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener older(1), newer(2), consumer(3, 1);
    channel.Subscribe(&older, &Listener::OnKey);
    channel.Subscribe(&newer, &Listener::OnKey);
    channel.Subscribe(&newer, &Listener::OnKey); // the same one again: still one proxy
    EXPECT_EQ(channel.ListenerCount(), 2u);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());

    daemon.SendEvent({0x0004, 0x07, true});
    daemon.SendEvent({0x0004, 0x07, false});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 4; }));
    std::vector<std::pair<int, uint32_t>> expected = {
        {2, 0x80070004}, {1, 0x80070004}, {2, 0x00070004}, {1, 0x00070004}};
    EXPECT_EQ(Listener::Seen(), expected);

    Listener::Clear();
    channel.Subscribe(&consumer, &Listener::OnKey); // asked first, and takes every event
    daemon.SendEvent({0x00CD, 0x0C, true});
    ASSERT_TRUE(Eventually([] { return !Listener::Seen().empty(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Listener::Seen(), (std::vector<std::pair<int, uint32_t>>{{3, 0x800C00CD}}));

    Listener::Clear();
    channel.Unsubscribe(&consumer, &Listener::OnKey);
    channel.Unsubscribe(&older, &Listener::OnKey, 8); // other adjustment: no match
    EXPECT_EQ(channel.ListenerCount(), 2u);
    daemon.SendEvent({0x0005, 0x07, true});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 2; }));
    EXPECT_EQ(Listener::Seen()[0].first, 2);
}

// The monitor reads its connection itself: the channel adds one thread, and the listeners run on
// it. The next event request is on the wire while a listener still works on the current event,
// so the daemon hands the next key over at once instead of waiting for a round trip.
TEST_F(FilterChannelTest, TheMonitorReadsItsOwnConnectionAndAsksForTheNextEventBeforeDispatching) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, goOn = false;
    std::vector<uint32_t> seen;
    std::thread::id listenerThread;
    struct Blocking {
        std::function<int(uint8_t, uint16_t, bool)> body;
        int OnKey(uint8_t page, uint16_t usage, bool pressed) { return body(page, usage, pressed); }
    } listener{[&](uint8_t page, uint16_t usage, bool pressed) {
        std::unique_lock lock(mutex);
        seen.push_back((uint32_t(page) << 16 | usage) | (pressed ? 0x80000000u : 0));
        listenerThread = std::this_thread::get_id();
        if (seen.size() == 1) { // holds the first event until the test lets it go
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return goOn; });
        }
        return 0;
    }};
    channel.Subscribe(&listener, &Blocking::OnKey);
    channel.OpenDevice();
    const int threadsBefore = ThreadCount();
    ASSERT_TRUE(channel.StartMonitor());
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);

    daemon.SendEvent({0x0004, 0x07, true});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return inside; }));
    }
    // The listener is still busy with A, and the second request is pending; the one that
    // replaces A's goes out only after the listener.
    EXPECT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == 1; }));
    daemon.SendEvent({0x0005, 0x07, true}); // completes that request rather than waiting in a queue
    EXPECT_EQ(daemon.PendingEventRequests(), 0u);
    // Asked while the monitor is away in its listener: the asker reads the connection itself,
    // and takes B's answer off it for the monitor.
    EXPECT_TRUE(channel.Control(kCodeZeroWord, "\0\0\0\0", 4, nullptr, 0));
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    {
        std::lock_guard lock(mutex);
        goOn = true;
    }
    changed.notify_all();
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(mutex);
        return seen.size() == 2;
    }));
    channel.StopMonitor(); // releases both keys, on the monitor thread like every event
    std::lock_guard lock(mutex);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x80070004, 0x80070005, 0x00070004, 0x00070005}));
    EXPECT_NE(listenerThread, std::this_thread::get_id());
}

// Requests of the user interface thread and the monitor's event requests share the connection:
// whichever of the two waits reads it and completes the other's replies too.
TEST_F(FilterChannelTest, RequestsAndEventsInterleavedOnOneConnectionAllArriveInOrder) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());
    constexpr int kEvents = 200;
    std::thread typist([&] {
        for (int i = 0; i < kEvents; ++i) daemon.SendEvent({uint16_t(0x0004 + i % 2), 0x07, i % 4 < 2});
    });
    int answered = 0;
    for (int i = 0; i < kEvents; ++i) answered += channel.Control(kCodeZeroWord, "\0\0\0\0", 4, nullptr, 0);
    typist.join();
    EXPECT_EQ(answered, kEvents);
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == kEvents; }));
    auto seen = Listener::Seen();
    for (int i = 0; i < kEvents; ++i)
        ASSERT_EQ(seen[i].second, (0x00070004u + i % 2) | (i % 4 < 2 ? 0x80000000u : 0)) << i;
}

TEST_F(FilterChannelTest, WithoutListenersTheMonitorSendsNoEventRequest) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(daemon.PendingEventRequests(), 0u);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey); // wakes the idle monitor
    EXPECT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
}

TEST_F(FilterChannelTest, ArrivalReopensTheHandlesWhileTheSameMonitorThreadKeepsRunning) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());
    daemon.SendEvent({0x0004, 0x07, true});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 1; }));
    std::thread::id monitorThread = Listener::lastThread;

    channel.OpenDevice(); // as on a device arrival
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.OpenConnections() == 3 && daemon.PendingEventRequests() == kOnTheWire; }));
    daemon.SendEvent({0x0005, 0x07, true});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 3; }));
    // A came on the closed connection: it is released before anything of the new one.
    EXPECT_EQ(Listener::Seen()[1].second, 0x00070004u);
    EXPECT_EQ(Listener::Seen()[2].second, 0x80070005u);
    EXPECT_EQ(Listener::lastThread, monitorThread);
}

TEST_F(FilterChannelTest, StopDuringAPendingEventRequestCancelsItAndALateCompletionIsNeverTaken) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    for (int round = 0; round < 20; ++round) {
        daemon.SetCompleteCancelledRequests(round % 2 == 1); // a daemon that races the cancel
        ASSERT_TRUE(channel.StartMonitor());
        ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
        channel.StopMonitor();
        EXPECT_FALSE(channel.IsMonitorRunning());
        ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == 0; }));
    }
    EXPECT_EQ(daemon.CancelledSeqs().size(), 20u * kOnTheWire);
    // The late completions (usage 0xFF) reached nobody.
    EXPECT_TRUE(Listener::Seen().empty());

    daemon.SetCompleteCancelledRequests(false);
    ASSERT_TRUE(channel.StartMonitor());
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
    daemon.SendEvent({0x0006, 0x07, true});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 1; }));
    EXPECT_EQ(Listener::Seen()[0].second, 0x80070006u);
}

TEST_F(FilterChannelTest, StartMonitorOnARunningMonitorRestartsIt) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
    ASSERT_TRUE(channel.StartMonitor()); // as when the recorder hands the channel back
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.Codes().size() == 8; }));
    // The old event requests were cancelled before the new start's requests; two are pending.
    EXPECT_EQ(daemon.Codes(),
              (std::vector<uint32_t>{kCodeResetEvents, kCodeBeginMonitor, kCodeWaitEvent, kCodeWaitEvent,
                                     kCodeResetEvents, kCodeBeginMonitor, kCodeWaitEvent, kCodeWaitEvent}));
    auto requests = daemon.Requests();
    EXPECT_EQ(daemon.CancelledSeqs(), (std::vector<uint32_t>{requests[2].header.seq, requests[3].header.seq}));
    EXPECT_EQ(daemon.PendingEventRequests(), kOnTheWire);
    daemon.SendEvent({0x0004, 0x07, true});
    ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Listener::Seen().size(), 1u); // one monitor, one dispatch
}

TEST_F(FilterChannelTest, StopRightAfterStartIsNeverLost) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(channel.StartMonitor());
        channel.StopMonitor(); // returns: the stop reached the monitor wherever it was
    }
}

TEST_F(FilterChannelTest, DaemonGoingAwayLeavesTheMonitorBlockedUntilReopened) {
    FakeFilterDaemon daemon(path);
    FilterChannel channel(path);
    Listener a(1);
    channel.Subscribe(&a, &Listener::OnKey);
    channel.OpenDevice();
    ASSERT_TRUE(channel.StartMonitor());
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
    daemon.DropConnections();
    std::this_thread::sleep_for(30ms);
    ASSERT_TRUE(WaitUntilOtherThreadsSleep());
    daemon.ClearLog();
    uint64_t before = OtherThreadsSwitches();
    std::this_thread::sleep_for(200ms);
    if (kWakeCountsAreMeaningful) {
        EXPECT_LE(OtherThreadsSwitches() - before, 2u);
    }
    EXPECT_TRUE(daemon.Requests().empty());

    channel.OpenDevice();
    ASSERT_TRUE(daemon.WaitUntil([&] { return daemon.PendingEventRequests() == kOnTheWire; }));
    daemon.SendEvent({0x0007, 0x07, false});
    EXPECT_TRUE(Eventually([] { return Listener::Seen().size() == 1; }));
}

// Keys delivered down are released to the listeners when their connection ends (the daemon
// goes away, the device is closed, the monitor stops), once each; keys already up are not.
TEST_F(FilterChannelTest, KeysStillDownAreReleasedOnceWhenTheirConnectionEnds) {
    using Seen = std::vector<std::pair<int, uint32_t>>;
    enum class End { DaemonDrops, CloseDevice, StopMonitor };
    for (End end : {End::DaemonDrops, End::CloseDevice, End::StopMonitor}) {
        SCOPED_TRACE(int(end));
        Listener::Clear();
        FakeFilterDaemon daemon(path);
        FilterChannel channel(path);
        Listener older(1), newer(2);
        channel.Subscribe(&older, &Listener::OnKey);
        channel.Subscribe(&newer, &Listener::OnKey);
        channel.OpenDevice();
        ASSERT_TRUE(channel.StartMonitor());
        daemon.SendEvent({0x0004, 0x07, true});  // A down
        daemon.SendEvent({0x0007, 0x07, true});  // D down
        daemon.SendEvent({0x0007, 0x07, false}); // D up: nothing more owed for it
        daemon.SendEvent({0x0004, 0x07, true});  // A repeating: still one A down
        ASSERT_TRUE(Eventually([] { return Listener::Seen().size() == 8; }));
        Listener::Clear();

        if (end == End::DaemonDrops) daemon.DropConnections();
        if (end == End::CloseDevice) channel.CloseDevice();
        if (end == End::StopMonitor) channel.StopMonitor();
        ASSERT_TRUE(Eventually([] { return Listener::Seen().size() >= 2; }));
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(Listener::Seen(), (Seen{{2, 0x00070004}, {1, 0x00070004}}));

        Listener::Clear();
        channel.StopMonitor(); // nothing left to release
        channel.CloseDevice();
        EXPECT_TRUE(Listener::Seen().empty());
    }
}

TEST_F(FilterChannelTest, RefusedOpenLeavesTheHandlesClosed) {
    FakeFilterDaemon daemon(path);
    daemon.SetRefuseHello(true);
    FilterChannel channel(path);
    channel.OpenDevice();
    EXPECT_FALSE(channel.IsIoOpen());
    channel.SendZeroWord();
    EXPECT_TRUE(daemon.Requests().empty());
}

TEST_F(FilterChannelTest, SocketPathComesFromTheEnvironmentWhenSet) {
    unsetenv(kSocketPathVariable);
    EXPECT_EQ(FilterChannel::DefaultSocketPath(), "/run/kbcompanion/vhidflt.sock");
    setenv(kSocketPathVariable, "/tmp/elsewhere.sock", 1);
    EXPECT_EQ(FilterChannel::DefaultSocketPath(), "/tmp/elsewhere.sock");
    unsetenv(kSocketPathVariable);
}
