#pragma once

#include <cstdint>

namespace driver {

// A callback of a worker thread of type TThread: 0 = go on; other values end the loop; -1 also
// skips the exit callback.
template <class TThread>
class ThreadCallback {
public:
    virtual ~ThreadCallback() = default;
    virtual int Call(TThread* thread, intptr_t context) = 0;
};

// Binds a thread callback to a member function of a host object. The adjustment is added to
// the host pointer (in bytes) before the call.
template <class TThread, class T>
class MemberThreadCallback : public ThreadCallback<TThread> {
public:
    using Function = int (T::*)(TThread* thread, intptr_t context);

    MemberThreadCallback(T* host, Function function, int adjustment = 0)
        : host_(host), function_(function), adjustment_(adjustment) {}

    int Call(TThread* thread, intptr_t context) override {
        if (!host_ || !function_) return 0;
        T* target = reinterpret_cast<T*>(reinterpret_cast<char*>(host_) + adjustment_);
        return (target->*function_)(thread, context);
    }

private:
    T* host_;
    Function function_;
    int adjustment_;
};

} // namespace driver
