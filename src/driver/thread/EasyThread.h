#pragma once

#include "driver/thread/CallbackSet.h"
#include "driver/thread/IEasyThread.h"
#include "driver/thread/StopEvent.h"
#include "driver/thread/WorkerHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// One worker thread that calls its loop callback again and again until it is stopped or the
// callback returns non-zero.
// Callbacks (loop, start, exit) are set with the CallbackSet operations; the thread owns them.
class EasyThread : public IEasyThread, public driver::CallbackSet<IEasyThread> {
public:
    template <class TThread>
    using ICallback = driver::ThreadCallback<TThread>;
    template <class TThread, class T>
    using Callback = driver::MemberThreadCallback<TThread, T>;

    EasyThread();
    ~EasyThread() override;
    EasyThread(const EasyThread&) = delete;
    EasyThread& operator=(const EasyThread&) = delete;

    // 0 when a worker runs afterwards (only the context changes if one was running), 1 when
    // the thread could not be created.
    int Start(intptr_t context);
    // Asks the worker to stop and waits for it; returns at once when none runs.
    void Stop();

    void Lock() override;
    void Unlock() override;
    int WaitStop(uint32_t ms) override;
    bool IsStopping() override;

    intptr_t Context() const { return context_.load(); }
    // A worker thread exists (it may be leaving its loop).
    bool IsRunning() const { return worker_.Active(); }

private:
    void WorkerMain();
    void CallbacksChanged() override;
    void WakeIdleWorker();

    std::atomic<intptr_t> context_{0};
    std::recursive_mutex userLock_;
    driver::StopEvent stopEvent_;
    // A worker without a loop callback sleeps here until it is stopped or one is set.
    std::mutex idleMutex_;
    std::condition_variable idleWake_;
    driver::WorkerHandle worker_;
};
