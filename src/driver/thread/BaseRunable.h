#pragma once

#include <cstdint>
#include <memory>

namespace driver {
// Where the worker leaves a waited task's result. Shared by the poster and every copy of the
// task, so a poster that gave up waiting never leaves the worker writing into freed memory.
struct TaskCompletion;
} // namespace driver

template <int N>
class RunableThread;

// A task for a RunableThread: run after `interval` ms, `runCount` times (-1 = without end).
class BaseRunable {
public:
    BaseRunable() = default;
    virtual ~BaseRunable();

    virtual bool IsValid() = 0;
    // A copy of the task, owned by the caller.
    virtual std::unique_ptr<BaseRunable> Clone() = 0;
    virtual int Run(int32_t firstArg, int32_t secondArg, uint8_t* data, int32_t dataLength) = 0;

    // Copies LENGTH bytes into the task's own buffer (nothing for a length of 0 or less).
    void SetData(const void* bytes, int32_t length);
    uint8_t* Data() const { return data_.get(); }
    int32_t DataLength() const { return dataLength_; }

    int32_t firstArg = 0;
    int32_t secondArg = 0;
    uint32_t interval = 0;  // ms before each run
    int32_t runCount = 1;   // -1 without end; 0 or 1 once more; n: n more
    int32_t blocking = 0;   // while this task waits, the tasks after it wait too
    uint32_t waitMs = 0;    // how long Post waits for the result; 0 = not at all

protected:
    // Copies everything a clone carries: arguments, data, timing, the completion.
    void CopyTo(BaseRunable& other) const;

private:
    template <int N>
    friend class RunableThread;

    std::unique_ptr<uint8_t[]> data_;
    int32_t dataLength_ = 0;
    uint32_t startTick_ = 0; // 0 = the current delay has not begun
    bool madeDue_ = false;   // made due at least once since it was posted
    std::shared_ptr<driver::TaskCompletion> completion_;
};
