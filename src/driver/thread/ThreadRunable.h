#pragma once

#include "driver/thread/BaseRunable.h"

#include <memory>

class IRunableThread;

// A task that calls a member function of a host object.
template <class T>
class ThreadRunable : public BaseRunable {
public:
    using Function = int (T::*)(int32_t firstArg, int32_t secondArg, uint8_t* data, int32_t dataLength);

    ThreadRunable(IRunableThread* owner, T* host, Function function, int adjustment = 0)
        : owner_(owner), host_(host), function_(function), adjustment_(adjustment) {}

    bool IsValid() override { return host_ && function_; }

    int Run(int32_t first, int32_t second, uint8_t* data, int32_t length) override {
        if (!host_ || !function_) return 0;
        T* target = reinterpret_cast<T*>(reinterpret_cast<char*>(host_) + adjustment_);
        return (target->*function_)(first, second, data, length);
    }

    // Every field but the owner.
    std::unique_ptr<BaseRunable> Clone() override {
        auto copy = std::make_unique<ThreadRunable<T>>(nullptr, host_, function_, adjustment_);
        CopyTo(*copy);
        return copy;
    }

    IRunableThread* Owner() const { return owner_; }

private:
    IRunableThread* owner_;
    T* host_;
    Function function_;
    int adjustment_;
};
