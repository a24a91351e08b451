#include "driver/thread/RunableThread.h"

#include "driver/thread/TaskCompletion.h"
#include "platform/Clock.h"

#include <chrono>
#include <limits>

namespace {

// The tick count as the tasks keep it: 32 bits, never 0 (0 means "not begun").
uint32_t TaskTick() {
    uint32_t tick = uint32_t(platform::TickCount());
    return tick ? tick : 1;
}

} // namespace

template <int N>
RunableThread<N>::RunableThread() = default;

template <int N>
RunableThread<N>::~RunableThread() {
    Stop();
}

template <int N>
int RunableThread<N>::Start(intptr_t context) {
    context_.store(context);
    using R = driver::WorkerHandle::StartResult;
    bool failed = scheduler_.Start([this] { SchedulerMain(); }) == R::Failed;
    if (worker_.Start([this] { WorkerMain(); }, [this] { stopEvent_.Reset(); }) == R::Failed) failed = true;
    return failed ? 1 : 0;
}

template <int N>
void RunableThread<N>::Stop() {
    auto signal = [this] {
        stopEvent_.Set();
        // Taking the queue lock after the id changed means a thread between its id test and
        // its wait (both under this lock) cannot miss the notification.
        { std::lock_guard lock(queueLock_); }
        schedulerWake_.notify_all();
        workerWake_.notify_all();
    };
    scheduler_.RequestStop();
    worker_.RequestStop();
    scheduler_.Stop(signal);
    worker_.Stop(signal);

    std::deque<std::unique_ptr<BaseRunable>> dropped;
    {
        std::lock_guard lock(queueLock_);
        for (auto& task : scheduled_) dropped.push_back(std::move(task));
        for (auto& task : ready_) dropped.push_back(std::move(task));
        scheduled_.clear();
        ready_.clear();
    }
    // A poster still waiting for a dropped task learns at once that it will not run.
    for (auto& task : dropped)
        if (task->completion_) task->completion_->Complete(0);
}

template <int N>
int RunableThread<N>::Post(std::unique_ptr<BaseRunable> task, bool atFront) {
    if (!task) return 0;
    std::shared_ptr<driver::TaskCompletion> completion;
    uint32_t waitMs = task->waitMs;
    {
        std::lock_guard lock(queueLock_);
        if (waitMs != 0) {
            completion = std::make_shared<driver::TaskCompletion>();
            task->runCount = 0;
        }
        task->startTick_ = 0;
        task->madeDue_ = false;
        task->completion_ = completion;
        if (atFront)
            scheduled_.push_front(std::move(task));
        else
            scheduled_.push_back(std::move(task));
    }
    schedulerWake_.notify_one();
    if (!completion) return 0;
    // Giving up early is safe: the completion lives on with the task.
    return completion->Wait(waitMs);
}

template <int N>
void RunableThread<N>::SchedulerMain() {
    std::unique_lock lock(queueLock_);
    while (scheduler_.IsCurrent()) {
        uint32_t now = TaskTick();
        uint32_t sleepMs = std::numeric_limits<uint32_t>::max(); // until something changes
        bool madeReady = false;
        for (auto it = scheduled_.begin(); it != scheduled_.end();) {
            BaseRunable& task = **it;
            if (task.startTick_ == 0) task.startTick_ = now;
            uint32_t elapsed = now - task.startTick_;
            // One without interval repeats at most once a tick, however often posts and
            // spurious wake-ups bring the scheduler round.
            uint32_t delay = task.interval ? task.interval : (task.madeDue_ ? 1u : 0u);
            uint32_t left;
            if (elapsed >= delay) {
                // Due. Its next delay begins now.
                task.startTick_ = now;
                task.madeDue_ = true;
                if (task.runCount != 0 && task.runCount != -1) --task.runCount;
                if (auto copy = task.Clone()) {
                    ready_.push_back(std::move(copy));
                    madeReady = true;
                }
                if (task.runCount == 0) {
                    it = scheduled_.erase(it);
                    continue;
                }
                left = task.interval ? task.interval : 1;
            } else {
                left = delay - elapsed;
            }
            if (left < sleepMs) sleepMs = left;
            if (task.blocking) break;
            ++it;
        }
        if (madeReady) workerWake_.notify_one();
        if (sleepMs == std::numeric_limits<uint32_t>::max())
            schedulerWake_.wait(lock);
        else
            schedulerWake_.wait_for(lock, std::chrono::milliseconds(sleepMs));
    }
}

template <int N>
void RunableThread<N>::WorkerMain() {
    int result = 0;
    if (auto start = this->GetCallback(this->kStartCallback)) result = start->Call(this, context_.load());
    if (result == 0) {
        while (worker_.IsCurrent()) {
            std::unique_ptr<BaseRunable> task;
            uint64_t seen = this->Version();
            auto loop = this->GetCallback(this->kLoopCallback);
            {
                std::unique_lock lock(queueLock_);
                if (ready_.empty() && !loop) {
                    // Without a loop callback only a task, a new callback or a stop can
                    // give this thread work: wait for one of them.
                    workerWake_.wait(lock, [&] {
                        return !ready_.empty() || this->Version() != seen || !worker_.IsCurrent();
                    });
                }
                if (!ready_.empty()) {
                    task = std::move(ready_.front());
                    ready_.pop_front();
                }
            }
            if (task) {
                int taskResult = task->IsValid() ? task->Run(task->firstArg, task->secondArg, task->Data(),
                                                             task->DataLength())
                                                 : 0;
                if (task->completion_) task->completion_->Complete(taskResult);
                task.reset();
            }
            if (loop) {
                result = loop->Call(this, context_.load());
                if (result != 0) {
                    worker_.RequestStop();
                    break;
                }
            }
        }
    }
    if (result != -1) {
        if (auto exit = this->GetCallback(this->kExitCallback)) exit->Call(this, context_.load());
    }
}

template <int N>
void RunableThread<N>::CallbacksChanged() {
    { std::lock_guard lock(queueLock_); }
    workerWake_.notify_all();
}

template <int N>
void RunableThread<N>::Lock() {
    userLock_.lock();
}

template <int N>
void RunableThread<N>::Unlock() {
    userLock_.unlock();
}

template <int N>
int RunableThread<N>::WaitStop(uint32_t ms) {
    return stopEvent_.Wait(ms);
}

template <int N>
bool RunableThread<N>::IsStopping() {
    return !worker_.IsCurrent();
}

template <int N>
size_t RunableThread<N>::ScheduledCount() const {
    std::lock_guard lock(queueLock_);
    return scheduled_.size();
}

template <int N>
size_t RunableThread<N>::ReadyCount() const {
    std::lock_guard lock(queueLock_);
    return ready_.size();
}

template class RunableThread<0>;
