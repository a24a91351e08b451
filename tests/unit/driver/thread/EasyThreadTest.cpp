#include "driver/thread/EasyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A host with a loop body whose result and pacing the test controls.
struct Host {
    std::atomic<int> starts{0};
    std::atomic<int> loops{0};
    std::atomic<int> exits{0};
    std::atomic<int> loopResult{0};
    std::atomic<intptr_t> lastContext{0};
    std::atomic<bool> sawStopping{false};
    std::atomic<int> waitResult{-5};
    bool waitInLoop = false;

    int OnStart(IEasyThread*, intptr_t context) {
        ++starts;
        lastContext = context;
        return 0;
    }
    int OnLoop(IEasyThread* thread, intptr_t context) {
        ++loops;
        lastContext = context;
        if (waitInLoop) {
            waitResult = thread->WaitStop(60000);
            sawStopping = thread->IsStopping();
        }
        return loopResult.load();
    }
    int OnExit(IEasyThread*, intptr_t) {
        ++exits;
        return 0;
    }
};

using HostCallback = EasyThread::Callback<IEasyThread, Host>;

void Install(EasyThread& thread, Host& host) {
    thread.SetStartCallback(std::make_unique<HostCallback>(&host, &Host::OnStart));
    thread.SetLoopCallback(std::make_unique<HostCallback>(&host, &Host::OnLoop));
    thread.SetExitCallback(std::make_unique<HostCallback>(&host, &Host::OnExit));
}

template <class Pred>
bool Eventually(Pred pred) {
    for (int i = 0; i < 5000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

} // namespace

TEST(EasyThread, SecondStartOnlyChangesTheContext) {
    Host host;
    EasyThread thread;
    Install(thread, host);
    ASSERT_EQ(thread.Start(1), 0);
    ASSERT_TRUE(Eventually([&] { return host.loops > 0; }));
    ASSERT_EQ(thread.Start(2), 0);
    EXPECT_TRUE(Eventually([&] { return host.lastContext == 2; }));
    EXPECT_EQ(host.starts, 1);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(host.exits, 1);
}

TEST(EasyThread, LoopResultEndsTheWorkerAndMinusOneSkipsTheExitCallback) {
    struct Case {
        int result;
        int exits;
    };
    for (Case c : {Case{1, 1}, Case{-1, 0}, Case{7, 1}}) {
        Host host;
        host.loopResult = c.result;
        EasyThread thread;
        Install(thread, host);
        ASSERT_EQ(thread.Start(0), 0);
        ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); })) << c.result;
        EXPECT_EQ(host.loops, 1) << c.result;
        EXPECT_EQ(host.exits, c.exits) << c.result;

        // A later Start creates a new worker.
        host.loopResult = 0;
        ASSERT_EQ(thread.Start(0), 0);
        ASSERT_TRUE(Eventually([&] { return host.loops > 1; }));
        EXPECT_EQ(host.starts, 2);
        thread.Stop();
    }
}

TEST(EasyThread, StopEndsAWaitStopAtOnceAndTheCallbackSeesItIsStopping) {
    Host host;
    host.waitInLoop = true;
    EasyThread thread;
    Install(thread, host);
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return host.loops > 0; }));
    thread.Stop(); // the loop waits up to a minute: returning here proves the wait ended
    EXPECT_EQ(host.waitResult, 0);
    EXPECT_TRUE(host.sawStopping);
    EXPECT_EQ(host.loops, 1);
}

TEST(EasyThread, IdleStopAndWaitStopTimeout) {
    EasyThread thread;
    EXPECT_EQ(thread.WaitStop(5), 258);
    EXPECT_TRUE(thread.IsStopping());
    thread.Stop(); // nothing runs: returns at once
    EXPECT_EQ(thread.WaitStop(5), 0); // a stop leaves the event signalled until the next Start
}

TEST(EasyThread, WorkerWithoutLoopCallbackBlocksUntilStopped) {
    Host host;
    EasyThread thread;
    thread.SetExitCallback(std::make_unique<HostCallback>(&host, &Host::OnExit));
    ASSERT_EQ(thread.Start(0), 0);
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    EXPECT_EQ(host.exits, 1);
}

TEST(EasyThread, ALoopCallbackSetWhileTheWorkerIdlesIsCalled) {
    Host host;
    EasyThread thread;
    ASSERT_EQ(thread.Start(3), 0);
    std::this_thread::sleep_for(10ms); // the worker is asleep without anything to call
    {
        std::lock_guard lock(thread.CallbackLock());
        thread.SetLoopCallback(std::make_unique<HostCallback>(&host, &Host::OnLoop));
    }
    EXPECT_TRUE(Eventually([&] { return host.loops > 0; }));
    EXPECT_EQ(host.lastContext, 3);
    thread.Stop();
}

TEST(EasyThread, StopFromInsideTheLoopCallbackDoesNotWaitForItself) {
    struct SelfStopper {
        EasyThread* thread = nullptr;
        std::atomic<int> calls{0};
        int OnLoop(IEasyThread*, intptr_t) {
            ++calls;
            thread->Stop();
            return 0;
        }
    } host;
    EasyThread thread;
    host.thread = &thread;
    thread.SetLoopCallback(std::make_unique<EasyThread::Callback<IEasyThread, SelfStopper>>(&host, &SelfStopper::OnLoop));
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    EXPECT_EQ(host.calls, 1);
    // The finished thread is joined by the next Start, which makes a new worker.
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return host.calls == 2; }));
    thread.Stop();
}

TEST(EasyThread, ReplacingTheLoopCallbackWhileItRunsKeepsTheOldOneAliveForItsCall) {
    // A callback that holds the worker inside its call until released, and says when it dies.
    struct Blocking : EasyThread::ICallback<IEasyThread> {
        std::atomic<bool>* inside;
        std::atomic<bool>* release;
        std::atomic<bool>* destroyed;
        int Call(IEasyThread*, intptr_t) override {
            *inside = true;
            while (!*release) std::this_thread::sleep_for(1ms);
            return 0;
        }
        ~Blocking() override { *destroyed = true; }
    };
    std::atomic<bool> inside{false}, release{false}, destroyed{false};
    auto blocking = std::make_unique<Blocking>();
    blocking->inside = &inside;
    blocking->release = &release;
    blocking->destroyed = &destroyed;
    Host second;
    EasyThread thread;
    thread.SetLoopCallback(std::move(blocking));
    ASSERT_EQ(thread.Start(0), 0);
    ASSERT_TRUE(Eventually([&] { return inside.load(); }));
    {
        std::lock_guard lock(thread.CallbackLock());
        thread.SetLoopCallback(std::make_unique<HostCallback>(&second, &Host::OnLoop));
    }
    EXPECT_FALSE(destroyed); // still in its call
    release = true;
    EXPECT_TRUE(Eventually([&] { return destroyed && second.loops > 0; }));
    thread.Stop();
}

TEST(EasyThread, ConcurrentStartAndStopNeverLeaveARunningWorkerWithItsStopSignalled) {
    // The loop waits on the stop event; a wait that ends while the worker is not stopping
    // means a stop signal was left behind for a newer worker.
    struct Waiter {
        std::atomic<int> spurious{0};
        int OnLoop(IEasyThread* t, intptr_t) {
            if (t->WaitStop(2) == 0 && !t->IsStopping()) ++spurious;
            return 0;
        }
    } host;
    EasyThread thread;
    thread.SetLoopCallback(std::make_unique<EasyThread::Callback<IEasyThread, Waiter>>(&host, &Waiter::OnLoop));
    std::thread starter([&] {
        for (int i = 0; i < 300; ++i) thread.Start(i);
    });
    std::thread stopper([&] {
        for (int i = 0; i < 300; ++i) thread.Stop();
    });
    starter.join();
    stopper.join();
    thread.Start(0);
    std::this_thread::sleep_for(20ms);
    thread.Stop();
    EXPECT_EQ(host.spurious, 0);
}

TEST(EasyThread, UserDataIsSetOnce) {
    EasyThread thread;
    int a = 1, b = 2;
    EXPECT_EQ(thread.UserData(), nullptr);
    EXPECT_EQ(thread.SetUserData(nullptr, 5), 0); // nothing stored
    EXPECT_EQ(thread.UserData(), nullptr);
    EXPECT_EQ(thread.SetUserData(&a, 10), 0);
    EXPECT_EQ(thread.SetUserData(&b, 20), 1); // the first pair stays
    ASSERT_NE(thread.UserData(), nullptr);
    EXPECT_EQ(thread.UserData()->pointer, &a);
    EXPECT_EQ(thread.UserData()->value, 10);
}

TEST(EasyThread, UserLockIsReentrantForItsHolder) {
    EasyThread thread;
    thread.Lock();
    thread.Lock();
    std::atomic<bool> got{false};
    std::thread other([&] {
        thread.Lock();
        got = true;
        thread.Unlock();
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(got);
    thread.Unlock();
    thread.Unlock();
    other.join();
    EXPECT_TRUE(got);
}

TEST(EasyThread, CallbackAppliesTheThisAdjustment) {
    struct Item {
        int value;
        int Get(IEasyThread*, intptr_t) { return value; }
    };
    Item items[2] = {{1}, {42}};
    // The adjustment is added to the host pointer before the call.
    EasyThread::Callback<IEasyThread, Item> callback(&items[0], &Item::Get, int(sizeof(Item)));
    EXPECT_EQ(callback.Call(nullptr, 0), 42);
    EasyThread::Callback<IEasyThread, Item> empty(nullptr, &Item::Get);
    EXPECT_EQ(empty.Call(nullptr, 0), 0);
}
