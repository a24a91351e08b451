// The key path (captured key event to listener, PressUsage to packet) and the wake-ups of idle
// threads. Run: build/bench/driver_bench
#include "FakeFilterDaemon.h"
#include "TaskSwitches.h"

#include "driver/thread/EasyThread.h"
#include "driver/filter/FilterChannel.h"
#include "driver/thread/RunableThread.h"
#include "driver/thread/ThreadRunable.h"
#include "driver/inject/VHidev.h"
#include "hid/HidrawConnection.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using HidUsbFilter::FilterChannel;

namespace {

std::string BenchSocket() { return "/tmp/kb-driver-bench-" + std::to_string(getpid()) + ".sock"; }

struct CountingListener {
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t count = 0;

    int OnKey(uint8_t, uint16_t, bool) {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        cv.notify_one();
        return 0;
    }
    void WaitFor(uint64_t n) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return count >= n; });
    }
};

// From the daemon writing a key event to the listener being called on the monitor thread.
void BM_KeyEventToListener(benchmark::State& state) {
    std::string path = BenchSocket();
    FakeFilterDaemon daemon(path);
    CountingListener listener;
    FilterChannel channel(path);
    channel.Subscribe(&listener, &CountingListener::OnKey);
    channel.OpenDevice();
    channel.StartMonitor();
    daemon.WaitUntil([&] { return daemon.PendingEventRequests() == 1; });
    uint64_t sent = 0;
    for (auto _ : state) {
        daemon.SendEvent({0x0004, 0x07, (sent & 1) == 0});
        listener.WaitFor(++sent);
        state.PauseTiming(); // the next request must be pending before the next event
        daemon.WaitUntil([&] { return daemon.PendingEventRequests() == 1; });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyEventToListener)->UseRealTime()->Unit(benchmark::kMicrosecond);

// From PressUsage to the 64-byte packet read from the device node (a pipe here).
void BM_PressUsageToPacket(benchmark::State& state) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    VHidev device;
    device.SetHandle(hid::HidHandle(std::make_shared<hid::HidrawConnection>(fds[1], "", "", 0)));
    uint8_t packet[VHidev::kPacketLength];
    bool pressed = true;
    for (auto _ : state) {
        device.PressUsage(0x07, 0x04, pressed);
        pressed = !pressed;
        if (read(fds[0], packet, sizeof packet) != ssize_t(sizeof packet)) state.SkipWithError("short read");
    }
    close(fds[0]);
}
BENCHMARK(BM_PressUsageToPacket)->Unit(benchmark::kMicrosecond);

// Context switches per second of every thread but the benchmark's own while SETUP's threads idle.
void MeasureIdleWakeups(benchmark::State& state, const std::function<std::function<void()>()>& setup) {
    auto teardown = setup();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the threads settle
    uint64_t before = OtherThreadsSwitches();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["wakeups_per_s"] = double(OtherThreadsSwitches() - before) / seconds;
    teardown();
}

void BM_IdleRunableThread(benchmark::State& state) {
    MeasureIdleWakeups(state, [] {
        auto thread = std::make_shared<RunableThread<0>>();
        thread->Start(0);
        return [thread] { thread->Stop(); };
    });
}
BENCHMARK(BM_IdleRunableThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_RunableThreadWithDistantTask(benchmark::State& state) {
    MeasureIdleWakeups(state, [] {
        struct Host {
            int Run(int32_t, int32_t, uint8_t*, int32_t) { return 0; }
        };
        static Host host;
        auto thread = std::make_shared<RunableThread<0>>();
        thread->Start(0);
        auto task = std::make_unique<ThreadRunable<Host>>(thread.get(), &host, &Host::Run);
        task->interval = 60000;
        thread->Post(std::move(task), false);
        return [thread] { thread->Stop(); };
    });
}
BENCHMARK(BM_RunableThreadWithDistantTask)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_IdleEasyThread(benchmark::State& state) {
    MeasureIdleWakeups(state, [] {
        auto thread = std::make_shared<EasyThread>();
        thread->Start(0);
        return [thread] { thread->Stop(); };
    });
}
BENCHMARK(BM_IdleEasyThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_IdleMonitorWithoutDaemon(benchmark::State& state) {
    MeasureIdleWakeups(state, [] {
        static CountingListener listener;
        auto channel = std::make_shared<FilterChannel>(BenchSocket() + ".absent");
        channel->Subscribe(&listener, &CountingListener::OnKey);
        channel->OpenDevice();
        channel->StartMonitor();
        return [channel] { channel->StopMonitor(); };
    });
}
BENCHMARK(BM_IdleMonitorWithoutDaemon)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The monitor with its event request pending at an idle daemon (the daemon's thread counts too).
void BM_IdleMonitorWithPendingRequest(benchmark::State& state) {
    MeasureIdleWakeups(state, [] {
        static CountingListener listener;
        std::string path = BenchSocket();
        auto daemon = std::make_shared<FakeFilterDaemon>(path);
        auto channel = std::make_shared<FilterChannel>(path);
        channel->Subscribe(&listener, &CountingListener::OnKey);
        channel->OpenDevice();
        channel->StartMonitor();
        daemon->WaitUntil([&] { return daemon->PendingEventRequests() == 1; });
        return [channel, daemon]() mutable {
            channel.reset();
            daemon.reset();
        };
    });
}
BENCHMARK(BM_IdleMonitorWithPendingRequest)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
