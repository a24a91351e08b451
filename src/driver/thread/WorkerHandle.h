#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace driver {

// One cooperatively stopped thread: its id (0 asks it to stop) and its handle. The owner, not
// the thread, releases the handle: a thread that ends by itself is joined by the next Start or
// Stop, so a Stop waiting on it never waits on a released handle.
class WorkerHandle {
public:
    enum class StartResult { Started, Running, Failed };

    WorkerHandle() = default;
    ~WorkerHandle();
    WorkerHandle(const WorkerHandle&) = delete;
    WorkerHandle& operator=(const WorkerHandle&) = delete;

    // Creates the thread running BODY unless a thread runs whose loop has not been told to end.
    // BEFORE runs (under the start lock) just before a new thread is created.
    StartResult Start(const std::function<void()>& body, const std::function<void()>& before = {});

    // Clears the id: the loop ends at its next test.
    void RequestStop() { id_.store(0); }
    // Clears the id, runs SIGNAL (wakes the thread's waits) and waits for the thread to end.
    // Serialised with Start, so a concurrent Start cannot slip a new thread in between the
    // signal and the wait and inherit the signal. On the thread itself it does not wait.
    void Stop(const std::function<void()>& signal);
    // Waits for the thread to end; returns at once when called on the thread itself.
    void Join();

    // The thread's loop test: true while the stored id is the calling thread's.
    bool IsCurrent() const;
    // The calling thread is the one this handle created last (running or ending).
    bool IsOwnThread() const;
    // A thread exists that has not finished yet.
    bool Active() const { return active_.load(); }
    uint32_t Id() const { return id_.load(); }

private:
    std::mutex startLock_; // serialises Start and Join; never taken by the thread itself
    std::thread thread_;
    std::atomic<uint32_t> id_{0};
    std::atomic<uint32_t> number_{0}; // the last thread's number, kept after a stop
    std::atomic<bool> active_{false};
};

} // namespace driver
