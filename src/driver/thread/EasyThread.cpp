#include "driver/thread/EasyThread.h"

EasyThread::EasyThread() = default;

EasyThread::~EasyThread() { Stop(); }

int EasyThread::Start(intptr_t context) {
    context_.store(context);
    auto result = worker_.Start([this] { WorkerMain(); }, [this] { stopEvent_.Reset(); });
    return result == driver::WorkerHandle::StartResult::Failed ? 1 : 0;
}

void EasyThread::Stop() {
    worker_.Stop([this] {
        stopEvent_.Set();
        WakeIdleWorker();
    });
}

void EasyThread::CallbacksChanged() { WakeIdleWorker(); }

void EasyThread::WakeIdleWorker() {
    // Taking the lock orders this after a waiter's test, so the notification cannot be missed.
    { std::lock_guard lock(idleMutex_); }
    idleWake_.notify_all();
}

void EasyThread::WorkerMain() {
    int result = 0;
    if (auto start = GetCallback(kStartCallback)) result = start->Call(this, context_.load());
    if (result == 0) {
        while (worker_.IsCurrent()) {
            uint64_t seen = Version();
            auto loop = GetCallback(kLoopCallback);
            if (!loop) {
                // Nothing to call: sleep until stopped or given a loop callback, instead of
                // waking every millisecond.
                std::unique_lock lock(idleMutex_);
                idleWake_.wait(lock, [&] { return Version() != seen || !worker_.IsCurrent(); });
                continue;
            }
            result = loop->Call(this, context_.load());
            loop.reset();
            if (result != 0) {
                worker_.RequestStop();
                break;
            }
            // The pause between passes; a stop ends it at once.
            stopEvent_.Wait(1);
        }
    }
    if (result != -1) {
        if (auto exit = GetCallback(kExitCallback)) exit->Call(this, context_.load());
    }
}

void EasyThread::Lock() { userLock_.lock(); }

void EasyThread::Unlock() { userLock_.unlock(); }

int EasyThread::WaitStop(uint32_t ms) { return stopEvent_.Wait(ms); }

bool EasyThread::IsStopping() { return !worker_.IsCurrent(); }
