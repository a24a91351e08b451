#include "hid/simulated/SimulatedHidBackend.h"

#include "hid/HidPath.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace hid {

namespace {

using Clock = std::chrono::steady_clock;
using Model = emu::EmulatedKeyboard;

const char* const kBootNode = "hidraw0";
const char* const kCommandNode = "hidraw1";
const char* const kVirtualNode = "hidraw2";

// The virtual device as the program sees it: the vendor collection taking 64-byte packets
// of report 5, and a keyboard collection.
const std::vector<uint8_t>& VirtualDeviceDescriptor()
{
    static const std::vector<uint8_t> descriptor = {
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05,
        0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x91, 0x02,
        0xC0,
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01,
        0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x96, 0x00, 0x01,
        0x81, 0x02,
        0xC0,
    };
    return descriptor;
}

// Records of one node, one per top-level collection of DESCRIPTOR.
std::vector<HidCollectionRecord> RecordsOf(const std::string& node, uint16_t vendorId, uint16_t productId,
                                           uint16_t release, int interfaceNumber, const std::vector<uint8_t>& descriptor)
{
    std::vector<HidCollectionRecord> records;
    const ReportDescriptorInfo info = ParseReportDescriptor(descriptor);
    for (size_t i = 0; i < info.collections.size(); ++i) {
        HidCollectionRecord record;
        record.node = node;
        record.vendorId = vendorId;
        record.productId = productId;
        record.release = release;
        record.name = Model::kName;
        record.caps = info.collections[i];
        record.path = MakeHidDevicePath(vendorId, productId, interfaceNumber,
                                        info.collections.size() > 1 ? int(i + 1) : 0, node);
        records.push_back(std::move(record));
    }
    return records;
}

// The changes one watcher has not read yet, and the eventfd that says there are some.
struct Watcher {
    std::mutex mutex;
    std::deque<DeviceChange> changes;
    int eventFd = -1;
};

} // namespace

struct SimulatedHidBackend::State {
    Options options;
    Model keyboard;
    std::vector<HidCollectionRecord> keyboardRecords;
    std::vector<HidCollectionRecord> virtualRecords;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool present = true;
    uint64_t generation = 0;                 // counts disconnections of the keyboard
    bool stalled = false;
    bool stopping = false;
    std::optional<Clock::time_point> reconnectAt;
    std::thread reconnector;
    std::vector<std::weak_ptr<Watcher>> watchers;
    std::vector<std::vector<uint8_t>> virtualPackets;
    std::function<void(const std::vector<uint8_t>&)> virtualLog;
    int nextTraceValue = 1000;

    // Called with mutex held.
    void Announce(DeviceChangeKind kind)
    {
        std::vector<DeviceChange> changes;
        for (const auto& record : keyboardRecords)
            changes.push_back({kind, record.path});
        for (auto it = watchers.begin(); it != watchers.end();) {
            auto watcher = it->lock();
            if (!watcher) {
                it = watchers.erase(it);
                continue;
            }
            {
                std::lock_guard guard(watcher->mutex);
                watcher->changes.insert(watcher->changes.end(), changes.begin(), changes.end());
            }
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(watcher->eventFd, &one, sizeof one);
            ++it;
        }
    }

    // Called with mutex held.
    void Disconnect()
    {
        if (!present)
            return;
        present = false;
        ++generation;
        Announce(DeviceChangeKind::Removed);
        changed.notify_all();
    }

    // Called with mutex held.
    void Connect()
    {
        reconnectAt.reset();
        if (present)
            return;
        present = true;
        Announce(DeviceChangeKind::Arrived);
        changed.notify_all();
    }

    void RunReconnector()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (!reconnectAt) {
                changed.wait(lock);
                continue;
            }
            const auto at = *reconnectAt;
            if (changed.wait_until(lock, at, [&] { return stopping || reconnectAt != at; }))
                continue;
            Connect();
        }
    }

    // Called with mutex held.
    void ScheduleReconnect()
    {
        if (stopping)
            return;
        reconnectAt = Clock::now() + std::chrono::milliseconds(options.reconnectDelayMs);
        if (!reconnector.joinable())
            reconnector = std::thread([this] { RunReconnector(); });
        changed.notify_all();
    }

    const HidCollectionRecord* Find(const std::string& node, int collectionIndex) const
    {
        for (const auto* list : {&keyboardRecords, &virtualRecords}) {
            int index = 0;
            for (const auto& record : *list) {
                if (record.node != node)
                    continue;
                ++index;
                if (collectionIndex == index || (collectionIndex == 0 && index == 1))
                    return &record;
            }
        }
        return nullptr;
    }
};

namespace {

class SimulatedConnection : public HidConnection {
public:
    SimulatedConnection(std::shared_ptr<SimulatedHidBackend::State> state, const HidCollectionRecord& record,
                        uint64_t generation, int traceValue)
        : state_(std::move(state))
        , record_(record)
        , generation_(generation)
        , traceValue_(traceValue)
    {
    }

    int TraceValue() const override { return traceValue_; }

    bool GetAttributes(HidAttributes& attributes) override
    {
        if (!Connected())
            return false;
        attributes = {record_.vendorId, record_.productId, record_.release};
        return true;
    }

    bool GetCaps(HidCaps& caps) override
    {
        if (!Connected())
            return false;
        caps = record_.caps;
        return true;
    }

    bool GetFeature(uint8_t* buffer, size_t length) override
    {
        if (!buffer || !Connected() || record_.node != kCommandNode) {
            errno = Connected() ? EPIPE : ENODEV;
            return false;
        }
        return state_->keyboard.GetFeature(buffer[0], buffer, length) != 0;
    }

    bool SetFeature(const uint8_t* buffer, size_t length) override
    {
        if (!buffer || !Connected() || record_.node != kCommandNode) {
            errno = Connected() ? EPIPE : ENODEV;
            return false;
        }
        return state_->keyboard.SetFeature(buffer, length);
    }

    long Write(const uint8_t* buffer, size_t length) override
    {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return !state_->stalled || state_->stopping; });
        if (state_->stopping || !ConnectedLocked()) {
            errno = ENODEV;
            return -1;
        }
        if (record_.node == kVirtualNode) {
            state_->virtualPackets.emplace_back(buffer, buffer + length);
            const auto log = state_->virtualLog;
            const std::vector<uint8_t> packet = state_->virtualPackets.back();
            lock.unlock();
            if (log)
                log(packet);
            return static_cast<long>(length);
        }
        if (record_.node != kCommandNode)
            return static_cast<long>(length); // the boot keyboard's LED report
        lock.unlock();
        const auto reaction = state_->keyboard.Output(buffer, length);
        if (reaction == Model::Reaction::FactoryReset) {
            lock.lock();
            state_->Disconnect();
            state_->ScheduleReconnect();
        }
        return static_cast<long>(length);
    }

private:
    bool ConnectedLocked() const
    {
        if (record_.node == kVirtualNode)
            return !state_->stopping;
        return state_->present && state_->generation == generation_;
    }

    bool Connected() const
    {
        std::lock_guard guard(state_->mutex);
        return ConnectedLocked();
    }

    std::shared_ptr<SimulatedHidBackend::State> state_;
    HidCollectionRecord record_;
    uint64_t generation_;
    int traceValue_;
};

class SimulatedChangeSource : public DeviceChangeSource {
public:
    explicit SimulatedChangeSource(std::shared_ptr<Watcher> watcher)
        : watcher_(std::move(watcher))
    {
    }

    ~SimulatedChangeSource() override { ::close(watcher_->eventFd); }

    int Descriptor() const override { return watcher_->eventFd; }

    std::vector<DeviceChange> ReadChanges() override
    {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(watcher_->eventFd, &count, sizeof count);
        std::lock_guard guard(watcher_->mutex);
        std::vector<DeviceChange> changes(watcher_->changes.begin(), watcher_->changes.end());
        watcher_->changes.clear();
        return changes;
    }

private:
    std::shared_ptr<Watcher> watcher_;
};

} // namespace

SimulatedHidBackend::SimulatedHidBackend()
    : SimulatedHidBackend(Options{})
{
}

SimulatedHidBackend::SimulatedHidBackend(Options options)
    : state_(std::make_shared<State>())
{
    state_->options = options;
    state_->keyboardRecords = RecordsOf(kBootNode, Model::kVendorId, Model::kProductId, Model::kRelease,
                                        Model::kBootInterface, Model::BootInterfaceDescriptor());
    const auto command = RecordsOf(kCommandNode, Model::kVendorId, Model::kProductId, Model::kRelease,
                                   Model::kCommandInterface, Model::CommandInterfaceDescriptor());
    state_->keyboardRecords.insert(state_->keyboardRecords.end(), command.begin(), command.end());
    if (options.virtualDevice)
        state_->virtualRecords = RecordsOf(kVirtualNode, 0xDEED, 0xFEED, 0x0100, -1, VirtualDeviceDescriptor());
}

SimulatedHidBackend::~SimulatedHidBackend()
{
    std::thread reconnector;
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        state_->changed.notify_all();
        reconnector = std::move(state_->reconnector);
    }
    if (reconnector.joinable())
        reconnector.join();
}

bool SimulatedHidBackend::Enumerate(std::vector<HidCollectionRecord>& records)
{
    std::lock_guard guard(state_->mutex);
    records.clear();
    if (state_->present)
        records = state_->keyboardRecords;
    records.insert(records.end(), state_->virtualRecords.begin(), state_->virtualRecords.end());
    return true;
}

std::shared_ptr<HidConnection> SimulatedHidBackend::Open(const std::string& path, uint32_t)
{
    const std::string node = DeviceNodeOfPath(path);
    std::lock_guard guard(state_->mutex);
    const HidCollectionRecord* record = state_->Find(node, CollectionIndexOfPath(path));
    if (!record || (node != kVirtualNode && !state_->present)) {
        errno = ENOENT;
        return nullptr;
    }
    return std::make_shared<SimulatedConnection>(state_, *record, state_->generation, state_->nextTraceValue++);
}

std::unique_ptr<DeviceChangeSource> SimulatedHidBackend::WatchDeviceChanges()
{
    auto watcher = std::make_shared<Watcher>();
    watcher->eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (watcher->eventFd < 0)
        return nullptr;
    std::lock_guard guard(state_->mutex);
    state_->watchers.push_back(watcher);
    return std::make_unique<SimulatedChangeSource>(watcher);
}

emu::EmulatedKeyboard& SimulatedHidBackend::Keyboard()
{
    return state_->keyboard;
}

bool SimulatedHidBackend::IsKeyboardPresent() const
{
    std::lock_guard guard(state_->mutex);
    return state_->present;
}

void SimulatedHidBackend::Unplug()
{
    std::lock_guard guard(state_->mutex);
    state_->reconnectAt.reset();
    state_->Disconnect();
}

void SimulatedHidBackend::Plug()
{
    std::lock_guard guard(state_->mutex);
    state_->Connect();
}

bool SimulatedHidBackend::WaitForKeyboard(bool present, int timeoutMs) const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state_->present == present; });
    return state_->present;
}

void SimulatedHidBackend::SetWriteStall(bool stalled)
{
    std::lock_guard guard(state_->mutex);
    state_->stalled = stalled;
    state_->changed.notify_all();
}

void SimulatedHidBackend::SetVirtualDeviceLog(std::function<void(const std::vector<uint8_t>&)> log)
{
    std::lock_guard lock(state_->mutex);
    state_->virtualLog = std::move(log);
}

std::vector<std::vector<uint8_t>> SimulatedHidBackend::VirtualDevicePackets() const
{
    std::lock_guard guard(state_->mutex);
    return state_->virtualPackets;
}

} // namespace hid
