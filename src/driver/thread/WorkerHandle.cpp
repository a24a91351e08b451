#include "driver/thread/WorkerHandle.h"

#include "driver/thread/ThreadNumber.h"

#include <system_error>

namespace driver {

WorkerHandle::~WorkerHandle() {
    RequestStop();
    Join();
    if (thread_.joinable()) thread_.detach(); // destroyed on its own thread: nobody can wait
}

WorkerHandle::StartResult WorkerHandle::Start(const std::function<void()>& body,
                                              const std::function<void()>& before) {
    // A thread cannot replace itself; and it must not wait for the start lock, which an owner
    // may hold while it waits for this very thread.
    if (IsOwnThread() && active_.load()) return StartResult::Running;
    std::lock_guard lock(startLock_);
    if (active_.load() && id_.load() != 0) return StartResult::Running;
    if (thread_.joinable()) thread_.join(); // left its loop already, or is leaving it
    if (before) before();
    uint32_t id = NewThreadNumber();
    id_.store(id);
    number_.store(id);
    active_.store(true);
    try {
        thread_ = std::thread([this, id, body] {
            AdoptThreadNumber(id);
            body();
            active_.store(false);
        });
    } catch (const std::system_error&) {
        id_.store(0);
        active_.store(false);
        return StartResult::Failed;
    }
    return StartResult::Started;
}

void WorkerHandle::Stop(const std::function<void()>& signal) {
    if (IsOwnThread()) {
        RequestStop();
        if (signal) signal();
        return;
    }
    std::lock_guard lock(startLock_);
    RequestStop();
    if (signal) signal();
    if (thread_.joinable()) thread_.join();
}

void WorkerHandle::Join() {
    if (IsOwnThread()) return;
    std::lock_guard lock(startLock_);
    if (thread_.joinable()) thread_.join();
}

bool WorkerHandle::IsOwnThread() const {
    uint32_t n = number_.load();
    return n != 0 && n == CurrentThreadNumber();
}

bool WorkerHandle::IsCurrent() const {
    uint32_t id = id_.load();
    return id != 0 && id == CurrentThreadNumber();
}

} // namespace driver
