#include "driver/thread/BaseRunable.h"

#include "driver/thread/TaskCompletion.h"

#include <cstring>

BaseRunable::~BaseRunable() = default;

void BaseRunable::SetData(const void* bytes, int32_t length) {
    data_.reset();
    dataLength_ = 0;
    if (length <= 0) return;
    data_ = std::make_unique<uint8_t[]>(size_t(length));
    if (bytes) std::memcpy(data_.get(), bytes, size_t(length));
    dataLength_ = length;
}

void BaseRunable::CopyTo(BaseRunable& other) const {
    other.firstArg = firstArg;
    other.secondArg = secondArg;
    other.SetData(data_.get(), dataLength_);
    other.interval = interval;
    other.runCount = runCount;
    other.blocking = blocking;
    other.waitMs = waitMs;
    other.startTick_ = startTick_;
    other.completion_ = completion_;
}
