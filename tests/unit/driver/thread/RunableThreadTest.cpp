#include "driver/thread/RunableThread.h"
#include "driver/thread/ThreadRunable.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Records which task ran (by its first argument) and when.
struct Recorder {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<uint64_t> ticks;
    std::atomic<int> runs{0};

    int OnRun(int32_t first, int32_t second, uint8_t*, int32_t) {
        {
            std::lock_guard lock(mutex);
            order.push_back(first);
            ticks.push_back(platform::TickCount());
        }
        ++runs;
        return second;
    }
    std::vector<int> Order() {
        std::lock_guard lock(mutex);
        return order;
    }
};

using Task = ThreadRunable<Recorder>;

std::unique_ptr<Task> MakeTask(Recorder& r, int id, uint32_t interval, int32_t runCount, int32_t result = 0) {
    auto task = std::make_unique<Task>(nullptr, &r, &Recorder::OnRun);
    task->firstArg = id;
    task->secondArg = result;
    task->interval = interval;
    task->runCount = runCount;
    return task;
}

template <class Pred>
bool Eventually(Pred pred, int ms = 5000) {
    for (int i = 0; i < ms; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// Counts live task objects, to see that the thread destroys what it owns.
std::atomic<int> g_liveTasks{0};
struct CountedTask : BaseRunable {
    CountedTask() { ++g_liveTasks; }
    ~CountedTask() override { --g_liveTasks; }
    bool IsValid() override { return true; }
    std::unique_ptr<BaseRunable> Clone() override {
        auto copy = std::make_unique<CountedTask>();
        CopyTo(*copy);
        return copy;
    }
    int Run(int32_t, int32_t, uint8_t*, int32_t) override { return 0; }
};

} // namespace

TEST(RunableThread, RunCountsDecideHowOftenATaskRuns) {
    struct Case {
        int32_t runCount;
        int runs;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        Recorder r;
        RunableThread<0> thread;
        ASSERT_EQ(thread.Start(0), 0);
        thread.Post(MakeTask(r, 1, 5, c.runCount), false);
        ASSERT_TRUE(Eventually([&] { return r.runs == c.runs && thread.ScheduledCount() == 0; })) << c.runCount;
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(r.runs, c.runs) << c.runCount;
        thread.Stop();
    }
}

TEST(RunableThread, EndlessTaskRepeatsAboutEveryIntervalUntilStopDestroysIt) {
    Recorder r;
    uint64_t posted = 0, stopped = 0;
    {
        RunableThread<0> thread;
        ASSERT_EQ(thread.Start(0), 0);
        posted = platform::TickCount();
        thread.Post(MakeTask(r, 1, 20, -1), false);
        ASSERT_TRUE(Eventually([&] { return r.runs >= 4; }));
        thread.Stop();
        stopped = platform::TickCount();
        EXPECT_EQ(thread.ScheduledCount(), 0u);
        EXPECT_EQ(thread.ReadyCount(), 0u);
    }
    int after = r.runs;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(r.runs, after);
    // Made due once per interval: never more runs than intervals passed (a busy worker may run
    // two due copies back to back, so single gaps can be shorter). In whole ticks, as the
    // scheduler counts: run k is made due no earlier than k intervals after the post, so it
    // cannot run earlier either.
    EXPECT_LE(uint64_t(after), (stopped - posted) / 20);
    std::lock_guard lock(r.mutex);
    for (size_t k = 0; k < r.ticks.size(); ++k) EXPECT_GE(r.ticks[k] - posted, 20u * (k + 1)) << "run " << k + 1;
}

TEST(RunableThread, EndlessTaskWithoutIntervalIsPacedNotSpun) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    uint64_t posted = platform::TickCount();
    thread.Post(MakeTask(r, 1, 0, -1), false);
    // Other posts wake the scheduler early, again and again: the endless task must not run on
    // every wake-up.
    for (int i = 0; i < 1000; ++i) {
        thread.Post(MakeTask(r, 2, 600000, 1), false);
        if (i % 10 == 0) std::this_thread::yield();
    }
    ASSERT_TRUE(Eventually([&] { return r.runs >= 5; }));
    thread.Stop();
    uint64_t elapsed = platform::TickCount() - posted;
    EXPECT_GE(r.runs, 1);
    EXPECT_LE(uint64_t(r.runs), elapsed + 1); // at most one run per millisecond
}

TEST(RunableThread, ATaskDoesNotRunBeforeItsInterval) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    uint64_t posted = platform::TickCount();
    thread.Post(MakeTask(r, 1, 80, 1), false);
    ASSERT_TRUE(Eventually([&] { return r.runs == 1; }));
    std::lock_guard lock(r.mutex);
    EXPECT_GE(r.ticks[0] - posted, 80u); // whole ticks on both sides: exact
}

TEST(RunableThread, BlockingTaskHoldsBackDueTasksBehindIt) {
    Recorder r;
    RunableThread<0> thread;
    auto blocker = MakeTask(r, 1, 150, 1);
    blocker->blocking = 1;
    thread.Post(std::move(blocker), false);
    thread.Post(MakeTask(r, 2, 0, 1), false);
    thread.Post(MakeTask(r, 3, 0, 1), true); // at the front: looked at before the blocker
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return r.runs == 3; }));
    EXPECT_EQ(r.Order(), (std::vector<int>{3, 1, 2}));
}

TEST(RunableThread, WaitingPostReturnsTheResult) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    auto task = MakeTask(r, 1, 0, 5, 77);
    task->waitMs = 5000; // returns as soon as the task has run; the margin is for loaded machines
    EXPECT_EQ(thread.Post(std::move(task), false), 77);
    // A waited task runs once, whatever its run count said.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(r.runs, 1);
    EXPECT_EQ(thread.Post(nullptr, false), 0);
}

TEST(RunableThread, WaitingPostThatGivesUpLeavesTheTaskSafeToFinish) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    auto task = MakeTask(r, 1, 500, 1, 77);
    task->waitMs = 5; // gives up long before the task is due
    EXPECT_EQ(thread.Post(std::move(task), false), 0);
    // The worker still stores the result later, into the shared completion.
    ASSERT_TRUE(Eventually([&] { return r.runs == 1; }));
}

TEST(RunableThread, StopReleasesAPosterWaitingForADroppedTask) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    std::atomic<int> result{-1};
    std::thread poster([&] {
        auto task = MakeTask(r, 1, 60000, 1, 77);
        task->waitMs = 60000;
        result = thread.Post(std::move(task), false);
    });
    ASSERT_TRUE(Eventually([&] { return thread.ScheduledCount() == 1; }));
    thread.Stop();
    poster.join(); // returns long before the minute is up
    EXPECT_EQ(result, 0);
    EXPECT_EQ(r.runs, 0);
}

TEST(RunableThread, StopAndDestructionDestroyEveryTask) {
    {
        RunableThread<0> thread;
        thread.Post(std::make_unique<CountedTask>(), false); // never started: stays queued
        auto endless = std::make_unique<CountedTask>();
        endless->runCount = -1;
        endless->interval = 1000;
        thread.Post(std::move(endless), false);
        EXPECT_EQ(g_liveTasks, 2);
        thread.Stop(); // idle: returns at once, but empties the lists
        EXPECT_EQ(g_liveTasks, 0);
        thread.Post(std::make_unique<CountedTask>(), false);
        ASSERT_EQ(thread.Start(0), 0);
        auto endless2 = std::make_unique<CountedTask>();
        endless2->runCount = -1;
        endless2->interval = 5;
        thread.Post(std::move(endless2), false);
    }
    EXPECT_EQ(g_liveTasks, 0);
}

TEST(RunableThread, StartAgainAfterStopRunsNewTasks) {
    Recorder r;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_EQ(thread.Start(5), 0); // both run: only the context changes
    EXPECT_EQ(thread.Context(), 5);
    thread.Stop();
    EXPECT_TRUE(thread.IsStopping());
    ASSERT_EQ(thread.Start(0), 0);
    thread.Post(MakeTask(r, 1, 0, 1), false);
    EXPECT_TRUE(Eventually([&] { return r.runs == 1; }));
}

TEST(RunableThread, LoopCallbackRunsOnTheWorkerAndCanEndIt) {
    struct Host {
        std::atomic<int> calls{0};
        std::atomic<bool> stoppingSeen{true};
        int OnLoop(IRunableThread* t, intptr_t) {
            stoppingSeen = t->IsStopping();
            return ++calls >= 3 ? 1 : 0;
        }
    } host;
    RunableThread<0> thread;
    thread.SetLoopCallback(std::make_unique<EasyThread::Callback<IRunableThread, Host>>(&host, &Host::OnLoop));
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return host.calls == 3; }));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(host.calls, 3);
    EXPECT_FALSE(host.stoppingSeen);
}

TEST(RunableThread, ALoopCallbackSetWhileTheWorkerIdlesIsCalled) {
    struct Host {
        std::atomic<int> calls{0};
        int OnLoop(IRunableThread*, intptr_t) {
            ++calls;
            return 1;
        }
    } host;
    RunableThread<0> thread;
    ASSERT_EQ(thread.Start(0), 0);
    std::this_thread::sleep_for(10ms); // the worker waits for a task
    {
        std::lock_guard lock(thread.CallbackLock());
        thread.SetLoopCallback(std::make_unique<EasyThread::Callback<IRunableThread, Host>>(&host, &Host::OnLoop));
    }
    EXPECT_TRUE(Eventually([&] { return host.calls == 1; }));
}

TEST(ThreadRunable, CloneCopiesEverythingButTheOwnerAndValidityFollowsTheBinding) {
    Recorder r;
    RunableThread<0> owner;
    Task task(&owner, &r, &Recorder::OnRun);
    task.firstArg = 4;
    task.secondArg = 9;
    task.interval = 30;
    task.runCount = -1;
    task.blocking = 1;
    task.waitMs = 7;
    task.SetData("abc", 3);
    auto copy = task.Clone();
    auto* typed = dynamic_cast<Task*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Owner(), nullptr);
    EXPECT_EQ(task.Owner(), &owner);
    EXPECT_EQ(typed->firstArg, 4);
    EXPECT_EQ(typed->interval, 30u);
    EXPECT_EQ(typed->runCount, -1);
    EXPECT_EQ(typed->blocking, 1);
    EXPECT_EQ(typed->waitMs, 7u);
    ASSERT_EQ(typed->DataLength(), 3);
    EXPECT_NE(typed->Data(), task.Data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(typed->Data()), 3), "abc");
    EXPECT_TRUE(typed->IsValid());
    EXPECT_EQ(typed->Run(1, 5, nullptr, 0), 5);

    Task unbound(nullptr, nullptr, &Recorder::OnRun);
    EXPECT_FALSE(unbound.IsValid());
    EXPECT_EQ(unbound.Run(1, 5, nullptr, 0), 0);
}
