#pragma once

#include "driver/thread/ThreadUserData.h"

#include <cstdint>
#include <memory>

class BaseRunable;

// What the users of a scheduler-and-worker thread pair may ask of it.
class IRunableThread {
public:
    virtual ~IRunableThread() = default;

    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Queues a task (at the front or the back) and takes it over. With the task's waitMs set,
    // it runs once and Post returns its result if it ran within waitMs (else 0); otherwise 0.
    virtual int Post(std::unique_ptr<BaseRunable> task, bool atFront) = 0;
    virtual int WaitStop(uint32_t ms) = 0;
    virtual bool IsStopping() = 0;
    virtual int SetUserData(void* pointer, int value) { return userData_.Set(pointer, value); }

    const driver::ThreadUserData::Pair* UserData() const { return userData_.Get(); }

private:
    driver::ThreadUserData userData_;
};
