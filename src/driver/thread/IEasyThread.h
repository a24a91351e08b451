#pragma once

#include "driver/thread/ThreadUserData.h"

#include <cstdint>

// What the users of a single worker thread (its callbacks, the code that starts and stops it)
// may ask of it.
class IEasyThread {
public:
    virtual ~IEasyThread() = default;

    // The user lock (re-entrant for its holder).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Waits up to ms for the stop event: 0 when it is signalled, 258 when the time ran out.
    virtual int WaitStop(uint32_t ms) = 0;
    // True when the calling thread is not the running worker.
    virtual bool IsStopping() = 0;
    // Stores the pair when none is set and the pointer is not null; 0, except when a pair is
    // already set: that one stays and the result is 1.
    virtual int SetUserData(void* pointer, int value) { return userData_.Set(pointer, value); }

    const driver::ThreadUserData::Pair* UserData() const { return userData_.Get(); }

private:
    driver::ThreadUserData userData_;
};
