#include "driver/filter/FilterChannel.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace HidUsbFilter {

using driver::FilterConnection;
namespace wire = filterwire;

std::string FilterChannel::DefaultSocketPath() {
    const char* overridden = std::getenv(wire::kSocketPathVariable);
    if (overridden && *overridden) return overridden;
    return wire::kDefaultSocketPath;
}

FilterChannel::FilterChannel(std::string socketPath) : socketPath_(std::move(socketPath)) {}

FilterChannel::~FilterChannel() {
    StopMonitor();
    std::vector<uint8_t> cleared(wire::kCaptureClearBytes, 0);
    Control(wire::kCodeSetCaptureList, cleared.data(), uint32_t(cleared.size()), nullptr, 0);
    {
        std::lock_guard lock(listenerLock_);
        listeners_.clear();
    }
    CloseDevice();
    std::lock_guard lock(deviceMutex_);
    device_.name.clear();
}

void FilterChannel::OpenDevice() {
    CloseDevice();
    uint32_t access;
    {
        std::lock_guard lock(deviceMutex_);
        device_.name = kDeviceName;
        device_.access = wire::kAccessReadWrite;
        access = device_.access;
    }
    auto read = FilterConnection::Open(socketPath_, wire::kAccessRead);
    auto write = FilterConnection::Open(socketPath_, access & wire::kAccessWrite);
    auto io = FilterConnection::Open(socketPath_, access & wire::kAccessReadWrite);
    {
        std::lock_guard lock(deviceMutex_);
        device_.readHandle = std::move(read);
        device_.writeHandle = std::move(write);
        device_.ioHandle = std::move(io);
    }
    NotifyChange(); // a monitor idling without a handle picks the new one up
}

void FilterChannel::CloseDevice() {
    std::shared_ptr<FilterConnection> handles[3];
    {
        std::lock_guard lock(deviceMutex_);
        handles[0] = std::move(device_.readHandle);
        handles[1] = std::move(device_.writeHandle);
        handles[2] = std::move(device_.ioHandle);
    }
    driver::PollEvent* stops[3] = {&device_.readStop, &device_.writeStop, &device_.ioStop};
    for (int i = 0; i < 3; ++i) {
        if (!handles[i]) continue;
        stops[i]->Signal();
        handles[i]->Close(); // cancels what is pending on it, then closes
    }
    NotifyChange();
}

std::shared_ptr<FilterConnection> FilterChannel::Io() const {
    std::lock_guard lock(deviceMutex_);
    return device_.ioHandle;
}

bool FilterChannel::IsIoOpen() const { return Io() != nullptr; }

bool FilterChannel::IsConnected() const {
    auto io = Io();
    return io && !io->IsLost();
}

void FilterChannel::NoteStatus(wire::Status status) {
    const bool busy = status == wire::Status::Busy;
    if (heldElsewhere_.exchange(busy) != busy) TellStateListener();
}

void FilterChannel::TellStateListener() {
    if (stateListener_) stateListener_();
}

std::string FilterChannel::Name() const {
    std::lock_guard lock(deviceMutex_);
    return device_.name;
}

size_t FilterChannel::ListenerCount() const {
    std::lock_guard lock(listenerLock_);
    return listeners_.size();
}

bool FilterChannel::Control(uint32_t code, const void* input, uint32_t inputLength, void* output,
                            uint32_t outputLength) {
    auto io = Io();
    if (!io) return false;
    if (!output) outputLength = 0;
    auto request = io->Issue(code, input, inputLength, outputLength);
    if (!request) return false;
    device_.ioStop.Reset();
    if (io->Wait(*request, device_.ioStop) == FilterConnection::WaitResult::Stopped) {
        io->Cancel(*request);
        return false;
    }
    if (request->GetOutcome() == FilterConnection::Request::Outcome::Completed) NoteStatus(request->GetStatus());
    if (request->GetOutcome() != FilterConnection::Request::Outcome::Completed ||
        request->GetStatus() != wire::Status::Ok)
        return false;
    auto bytes = request->Output();
    if (outputLength) std::memcpy(output, bytes.data(), std::min<size_t>(bytes.size(), outputLength));
    return true;
}

bool FilterChannel::StartMonitor() {
    StopMonitor();
    Control(wire::kCodeResetEvents, nullptr, 0, nullptr, 0);
    Control(wire::kCodeBeginMonitor, nullptr, 0, nullptr, 0);
    return monitor_.Start([this] { MonitorMain(); }) == driver::WorkerHandle::StartResult::Started;
}

void FilterChannel::StopMonitor() {
    if (!monitor_.Active()) {
        monitor_.Join(); // releases a thread that has already ended
        return;
    }
    monitor_.RequestStop();
    NotifyChange();
    {
        std::lock_guard lock(deviceMutex_);
        if (device_.readHandle) device_.readStop.Signal();
        if (device_.writeHandle) device_.writeStop.Signal();
        if (device_.ioHandle) device_.ioStop.Signal();
    }
    {
        // Cancel the event request itself, so the stop does not depend on who takes the signal.
        std::lock_guard lock(monitorRequestMutex_);
        if (monitorConnection_)
            for (auto& request : monitorRequests_) monitorConnection_->Cancel(*request);
    }
    monitor_.Join();
}

void FilterChannel::SendCaptureList(const std::vector<uint32_t>& codes) {
    auto list = BuildCaptureList(codes);
    Control(wire::kCodeSetCaptureList, list.data(), uint32_t(list.size()), nullptr, 0);
}

std::vector<uint8_t> FilterChannel::BuildCaptureList(const std::vector<uint32_t>& codes) {
    std::vector<uint8_t> list(wire::kCaptureListBytes, 0);
    size_t count = std::min(codes.size(), wire::kCaptureListEntries);
    for (size_t i = 0; i < count; ++i) wire::EncodeCaptureEntry(codes[i], list.data() + 4 * i);
    return list;
}

bool FilterChannel::SetReportAllKeys(bool on) {
    uint8_t word[4] = {uint8_t(on ? 1 : 0), 0, 0, 0};
    return Control(wire::kCodeReportAllKeys, word, sizeof word, nullptr, 0);
}

void FilterChannel::SendZeroWord() {
    uint8_t zero[4] = {0, 0, 0, 0};
    Control(wire::kCodeZeroWord, zero, sizeof zero, nullptr, 0);
}

void FilterChannel::NotifyChange() {
    {
        std::lock_guard lock(changeMutex_);
        ++generation_;
    }
    changed_.notify_all();
}

uint64_t FilterChannel::Generation() const {
    std::lock_guard lock(changeMutex_);
    return generation_;
}

void FilterChannel::WaitForChange(uint64_t seen, int maxMs) {
    std::unique_lock lock(changeMutex_);
    auto changed = [&] { return generation_ != seen || !monitor_.IsCurrent(); };
    if (maxMs < 0)
        changed_.wait(lock, changed);
    else
        changed_.wait_for(lock, std::chrono::milliseconds(maxMs), changed);
}

void FilterChannel::PublishMonitorRequests(std::shared_ptr<FilterConnection> connection,
                                           const EventRequests& requests) {
    std::lock_guard lock(monitorRequestMutex_);
    monitorConnection_ = std::move(connection);
    monitorRequests_ = requests;
}

void FilterChannel::MonitorMain() {
    // Where the other side would poll every 10 ms, this thread blocks until something it
    // waits for changes: a listener, a handle, or a stop. While it waits for an event it reads
    // the connection itself, so a key reaches the listeners on the thread that received it.
    //
    // Two event requests stay on the wire, answered oldest first: when one brings a key, the
    // other is already there for the next, so the daemon never waits for a round trip, and the
    // request that replaces the answered one goes out only after the listeners have run, off
    // the key's way (on one processor, sending it first would hand the processor to the
    // daemon before the key is injected).
    constexpr int kPauseMs = 10;
    constexpr size_t kRequestsOnTheWire = 2;
    const FilterConnection* deliveredOn = nullptr; // the connection the held keys came on
    std::shared_ptr<FilterConnection> requestOn;   // the connection PENDING is on
    EventRequests pending;                         // oldest first
    auto fill = [&](const std::shared_ptr<FilterConnection>& io) {
        while (pending.size() < kRequestsOnTheWire) {
            // Room for the event's time: daemons that carry it fill it in, older ones send 4 bytes.
            auto request = io->Issue(wire::kCodeWaitEvent, nullptr, 0, wire::kTimedKeyEventBytes);
            if (!request) break;
            pending.push_back(std::move(request));
        }
        requestOn = pending.empty() ? nullptr : io;
        PublishMonitorRequests(requestOn, pending);
    };
    auto drop = [&] {
        for (auto& request : pending) requestOn->Cancel(*request);
        pending.clear();
        requestOn.reset();
        PublishMonitorRequests(nullptr, pending);
    };
    while (monitor_.IsCurrent()) {
        uint64_t seen = Generation();
        auto io = Io();
        if (io.get() != deliveredOn || (io && io->IsLost())) {
            // Closed, reopened or lost: the releases of its held keys will not come on it.
            ReleaseHeldKeys();
            deliveredOn = io && !io->IsLost() ? io.get() : nullptr;
        }
        bool anyListener;
        {
            std::lock_guard lock(listenerLock_);
            anyListener = !listeners_.empty();
        }
        if (!pending.empty() && (requestOn != io || !anyListener)) drop();
        if (!anyListener || !io) {
            WaitForChange(seen, -1);
            continue;
        }
        if (pending.size() < kRequestsOnTheWire) fill(io);
        if (pending.empty()) { // the connection is gone: nothing will come until it is reopened
            ReleaseHeldKeys();
            deliveredOn = nullptr;
            TellStateListener();
            WaitForChange(seen, -1);
            continue;
        }
        device_.ioStop.Reset();
        // A stop signalled just before the reset is seen here, since the id is cleared first.
        auto waited =
            monitor_.IsCurrent() ? io->Wait(*pending.front(), device_.ioStop) : FilterConnection::WaitResult::Stopped;
        if (waited == FilterConnection::WaitResult::Stopped) {
            drop();
            WaitForChange(seen, kPauseMs);
            continue;
        }
        auto answered = std::move(pending.front());
        pending.pop_front();
        PublishMonitorRequests(requestOn, pending);
        auto outcome = answered->GetOutcome();
        if (outcome == FilterConnection::Request::Outcome::Lost) {
            drop();
            ReleaseHeldKeys();
            deliveredOn = nullptr;
            TellStateListener();
            WaitForChange(seen, -1);
            continue;
        }
        if (outcome == FilterConnection::Request::Outcome::Completed) NoteStatus(answered->GetStatus());
        auto bytes = answered->Output();
        wire::KeyEvent event;
        if (outcome != FilterConnection::Request::Outcome::Completed || answered->GetStatus() != wire::Status::Ok ||
            !wire::DecodeKeyEvent(bytes.data(), bytes.size(), event)) {
            WaitForChange(seen, kPauseMs); // refused or cancelled: not an event
            continue;
        }
        // Should the second request not have gone out, one goes now, before the listeners run.
        if (pending.empty() && monitor_.IsCurrent()) fill(io);
        Dispatch(event);
    }
    // A stopped monitor delivers nothing more, releases included.
    drop();
    ReleaseHeldKeys();
}

void FilterChannel::Dispatch(const wire::KeyEvent& event) {
    std::lock_guard lock(listenerLock_);
    eventTimeUs_ = event.timeUs;
    std::pair<uint8_t, uint16_t> key{event.page, event.usage};
    auto held = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (event.pressed && held == heldKeys_.end())
        heldKeys_.push_back(key);
    else if (!event.pressed && held != heldKeys_.end())
        heldKeys_.erase(held);
    for (auto& listener : listeners_)
        if (listener->OnKeyEvent(event.page, event.usage, event.pressed) != 0) break;
}

void FilterChannel::ReleaseHeldKeys() {
    std::lock_guard lock(listenerLock_);
    eventTimeUs_ = 0;
    for (auto [page, usage] : heldKeys_)
        for (auto& listener : listeners_)
            if (listener->OnKeyEvent(page, usage, false) != 0) break;
    heldKeys_.clear();
}

} // namespace HidUsbFilter
