#pragma once

#include "driver/filter/FilterDevice.h"
#include "shared/FilterWireProtocol.h"
#include "driver/filter/IMonitorProxy.h"
#include "driver/filter/MonitorProxy.h"
#include "driver/thread/WorkerHandle.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace HidUsbFilter {

// The program's side of the capture daemon: opens the control device, sends the control
// requests, and runs a monitor thread that keeps one event request outstanding, reads its
// answer from the connection itself and hands each key event to the listeners, newest first,
// until one handles it. The next event request is sent before the listeners run.
//
// Keys it delivered as pressed belong to the connection they came on: when that connection is
// lost or closed, replaced by a reopen, or the monitor stops, the listeners get a release for
// each key still down, so nothing they injected for it stays down.
//
// Threads: everything but the dispatch is called from one thread (the user interface). Listeners
// run on the monitor thread with the listener lock held: they must not call Subscribe,
// Unsubscribe, StartMonitor or StopMonitor.
class FilterChannel {
public:
    static constexpr const char* kDeviceName = "\\\\.\\vhidflt";

    // The daemon's socket: the environment's override, else the default path.
    static std::string DefaultSocketPath();

    FilterChannel() : FilterChannel(DefaultSocketPath()) {}
    explicit FilterChannel(std::string socketPath);
    ~FilterChannel();
    FilterChannel(const FilterChannel&) = delete;
    FilterChannel& operator=(const FilterChannel&) = delete;

    // (Re)opens the three handles; a failed open leaves that handle closed, silently.
    void OpenDevice();
    // Wakes, cancels and closes the three handles.
    void CloseDevice();
    // Sends one request on the read-write handle and waits for it (or for a stop). True when
    // the daemon completed it; OUTPUT receives up to OUTPUTLENGTH bytes of the reply.
    bool Control(uint32_t code, const void* input, uint32_t inputLength, void* output, uint32_t outputLength);
    // Restarts the monitor thread; true when a thread was created.
    bool StartMonitor();
    // Stops the monitor thread and waits for it; the handles stay open.
    void StopMonitor();

    template <class T>
    void Subscribe(T* host, typename MonitorProxy<T>::Function function, int adjustment = 0);
    template <class T>
    void Unsubscribe(T* host, typename MonitorProxy<T>::Function function, int adjustment = 0);

    // The capture list of CODES (the first 256 are sent).
    void SendCaptureList(const std::vector<uint32_t>& codes);
    void SendZeroWord();
    // Asks the daemon to report every key of the keyboard, not only captured ones (they still
    // reach the desktop), for as long as this connection lives or until switched off. False
    // when the daemon did not take it (none, or one that predates the request).
    bool SetReportAllKeys(bool on);
    // Inside a listener call: when the kernel saw the event, microseconds on CLOCK_MONOTONIC
    // (steady_clock); 0 when the daemon did not say (or for a release the channel made up).
    uint64_t EventTimeUs() const { return eventTimeUs_; }

    // The 1024 request bytes for CODES.
    static std::vector<uint8_t> BuildCaptureList(const std::vector<uint32_t>& codes);

    bool IsIoOpen() const;
    // The read-write connection is open and not lost.
    bool IsConnected() const;
    // The daemon's last answer was Busy: another program holds its session.
    bool IsHeldElsewhere() const { return heldElsewhere_.load(); }
    // Called on the monitor thread when the connection is lost or IsHeldElsewhere changes;
    // set before StartMonitor. It must not call back into the channel.
    void SetStateListener(std::function<void()> listener) { stateListener_ = std::move(listener); }
    bool IsMonitorRunning() const { return monitor_.Active(); }
    size_t ListenerCount() const;
    std::string Name() const;
    const std::string& SocketPath() const { return socketPath_; }

private:
    std::shared_ptr<driver::FilterConnection> Io() const;
    void MonitorMain();
    using EventRequests = std::deque<std::shared_ptr<driver::FilterConnection::Request>>;
    // Makes the monitor's pending event requests known to StopMonitor, which cancels them.
    void PublishMonitorRequests(std::shared_ptr<driver::FilterConnection> connection, const EventRequests& requests);
    void Dispatch(const filterwire::KeyEvent& event);
    // Sends the listeners a release for every key still down; on the monitor thread.
    void ReleaseHeldKeys();
    // Notes the daemon's status of a request; tells the state listener when Busy came or went.
    void NoteStatus(filterwire::Status status);
    void TellStateListener();
    // Something the idle monitor waits for changed: handles, listeners, or a stop.
    void NotifyChange();
    // Blocks until a change after SEEN (or MAXMS, when not negative, have passed).
    void WaitForChange(uint64_t seen, int maxMs);
    uint64_t Generation() const;

    const std::string socketPath_;
    std::function<void()> stateListener_;
    std::atomic<bool> heldElsewhere_{false};

    driver::WorkerHandle monitor_; // its id is the monitor thread id; 0 asks it to stop

    mutable std::mutex listenerLock_;
    std::list<std::unique_ptr<IMonitorProxy>> listeners_;
    std::vector<std::pair<uint8_t, uint16_t>> heldKeys_; // (page, usage) delivered down, not yet up
    uint64_t eventTimeUs_ = 0; // of the event being dispatched; under listenerLock_

    mutable std::mutex deviceMutex_; // guards the handle fields, never held during I/O
    FilterDevice device_;

    mutable std::mutex changeMutex_;
    std::condition_variable changed_;
    uint64_t generation_ = 0;

    std::mutex monitorRequestMutex_;
    std::shared_ptr<driver::FilterConnection> monitorConnection_;
    EventRequests monitorRequests_;
};

template <class T>
void FilterChannel::Subscribe(T* host, typename MonitorProxy<T>::Function function, int adjustment) {
    {
        std::lock_guard lock(listenerLock_);
        for (auto& listener : listeners_) {
            auto* proxy = dynamic_cast<MonitorProxy<T>*>(listener.get());
            if (proxy && proxy->Matches(host, function, adjustment)) return;
        }
        listeners_.push_front(std::make_unique<MonitorProxy<T>>(host, function, adjustment));
    }
    NotifyChange();
}

template <class T>
void FilterChannel::Unsubscribe(T* host, typename MonitorProxy<T>::Function function, int adjustment) {
    std::unique_ptr<IMonitorProxy> removed;
    {
        std::lock_guard lock(listenerLock_);
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            auto* proxy = dynamic_cast<MonitorProxy<T>*>(it->get());
            if (proxy && proxy->Matches(host, function, adjustment)) {
                removed = std::move(*it);
                listeners_.erase(it);
                break;
            }
        }
    }
    if (removed) NotifyChange();
}

} // namespace HidUsbFilter
