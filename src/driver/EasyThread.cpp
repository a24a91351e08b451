#include "driver/EasyThread.h"

EasyThread::EasyThread() = default;

EasyThread::~EasyThread() { Stop(); }

int EasyThread::Start(intptr_t context) {
    context_.store(context);
    auto result = worker_.Start([this] { WorkerMain(); }, [this] { stopEvent_.Reset(); });
    return result == driver::WorkerHandle::StartResult::Failed ? 1 : 0;
}

void EasyThread::Stop() {
    worker_.Stop([this] { stopEvent_.Set(); });
}

void EasyThread::WorkerMain() {
    int result = 0;
    if (auto start = GetCallback(kStartCallback)) result = start->Call(this, context_.load());
    if (result == 0) {
        while (worker_.IsCurrent()) {
            auto loop = GetCallback(kLoopCallback);
            if (!loop) {
                // Nothing to call: sleep until stopped instead of waking every millisecond.
                stopEvent_.Wait(driver::StopEvent::kInfinite);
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
