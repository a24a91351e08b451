#pragma once

#include "driver/thread/BaseRunable.h"
#include "driver/thread/CallbackSet.h"
#include "driver/thread/EasyThread.h"
#include "driver/thread/IRunableThread.h"
#include "driver/thread/StopEvent.h"
#include "driver/thread/WorkerHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

// A scheduler thread that makes posted tasks due after their interval, and a worker thread
// that runs the due ones. Both block while there is nothing to do.
template <int N>
class RunableThread : public IRunableThread, public driver::CallbackSet<IRunableThread> {
public:
    RunableThread();
    ~RunableThread() override;
    RunableThread(const RunableThread&) = delete;
    RunableThread& operator=(const RunableThread&) = delete;

    // 0 when both threads run afterwards, 1 when one could not be created.
    int Start(intptr_t context);
    // Stops both threads, waits for them, and destroys every queued task.
    void Stop();

    void Lock() override;
    void Unlock() override;
    int Post(std::unique_ptr<BaseRunable> task, bool atFront) override;
    int WaitStop(uint32_t ms) override;
    bool IsStopping() override;

    intptr_t Context() const { return context_.load(); }
    // Tasks waiting in the scheduler's list / due and not yet taken by the worker.
    size_t ScheduledCount() const;
    size_t ReadyCount() const;

private:
    void SchedulerMain();
    void WorkerMain();
    void CallbacksChanged() override;

    std::atomic<intptr_t> context_{0};
    std::recursive_mutex userLock_;
    mutable std::mutex queueLock_; // guards both lists
    std::condition_variable schedulerWake_;
    std::condition_variable workerWake_;
    std::deque<std::unique_ptr<BaseRunable>> ready_;
    std::deque<std::unique_ptr<BaseRunable>> scheduled_;
    driver::StopEvent stopEvent_;
    driver::WorkerHandle worker_;
    driver::WorkerHandle scheduler_;
};

extern template class RunableThread<0>;
