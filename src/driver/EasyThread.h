#pragma once

#include "driver/CallbackSet.h"
#include "driver/IEasyThread.h"
#include "driver/StopEvent.h"
#include "driver/WorkerHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// One worker thread that calls its loop callback again and again until it is stopped or the
// callback returns non-zero.
class EasyThread : public IEasyThread {
public:
    // A callback of a thread of type TThread: 0 = go on; other values end the loop; -1 also
    // skips the exit callback.
    template <class TThread>
    class ICallback {
    public:
        virtual ~ICallback() = default;
        virtual int Call(TThread* thread, intptr_t context) = 0;
    };

    // Binds a callback to a member function of a host object.
    template <class TThread, class T>
    class Callback : public ICallback<TThread> {
    public:
        using Function = int (T::*)(TThread* thread, intptr_t context);

        Callback(T* host, Function function, int adjustment = 0)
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

    using CallbackPtr = std::unique_ptr<ICallback<IEasyThread>>;

    EasyThread();
    ~EasyThread() override;
    EasyThread(const EasyThread&) = delete;
    EasyThread& operator=(const EasyThread&) = delete;

    // 0 when a worker runs afterwards (only the context changes if one was running), 1 when
    // the thread could not be created.
    int Start(intptr_t context);
    // Asks the worker to stop and waits for it; returns at once when none runs.
    void Stop();

    void Lock() override;
    void Unlock() override;
    int WaitStop(uint32_t ms) override;
    bool IsStopping() override;

    // Callbacks are replaced under the callback lock; the thread owns them.
    void SetLoopCallback(CallbackPtr callback) { callbacks_.Set(Callbacks::Loop, std::move(callback)); }
    void SetStartCallback(CallbackPtr callback) { callbacks_.Set(Callbacks::Start, std::move(callback)); }
    void SetExitCallback(CallbackPtr callback) { callbacks_.Set(Callbacks::Exit, std::move(callback)); }
    std::recursive_mutex& CallbackLock() { return callbacks_.Lock(); }

    intptr_t Context() const { return context_.load(); }
    // A worker thread exists (it may be leaving its loop).
    bool IsRunning() const { return worker_.Active(); }

private:
    using Callbacks = driver::CallbackSet<ICallback<IEasyThread>>;

    void WorkerMain();

    std::atomic<intptr_t> context_{0};
    std::recursive_mutex userLock_;
    Callbacks callbacks_;
    driver::StopEvent stopEvent_;
    driver::WorkerHandle worker_;
};
