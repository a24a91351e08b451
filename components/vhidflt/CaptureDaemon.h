#pragma once

#include "CaptureSet.h"
#include "FilterServer.h"
#include "LogThrottle.h"
#include "KeyRouter.h"
#include "KeyboardDevice.h"

#include <memory>
#include <vector>

namespace vhidflt {

// The capture daemon without its platform parts: keeps the keyboard's devices, grabs them while
// a client is connected (never while a key is down, so nothing stays stuck in the system),
// routes their events, and serves the filter channel.
class CaptureDaemon final : public IFilterControl {
public:
    CaptureDaemon(IKeyboardSource& source, PeerPolicy policy);
    ~CaptureDaemon() override;

    FilterServer& Server() { return server_; }
    const CaptureSet& Captures() const { return captures_; }

    // Takes the devices present now.
    void Start();
    // Serves until STOPFD becomes readable (it is not read). Returns 0, or 1 when polling failed.
    int Run(int stopFd);
    // Releases and ungrabs everything.
    void Shutdown();

    std::size_t DeviceCount() const { return slots_.size(); }
    std::size_t GrabbedCount() const;

    // IFilterControl
    void ClientsChanged(std::size_t count) override;
    void CaptureListChanged() override;
    void ForgetCaptured() override;

private:
    enum class State { Free, WaitingForIdle, Grabbed };
    struct Slot {
        std::unique_ptr<IKeyboardDevice> device;
        std::unique_ptr<IEventSink> clone;
        std::unique_ptr<KeyRouter> router;
        State state = State::Free;
    };

    void Add(std::unique_ptr<IKeyboardDevice> device);
    void Remove(std::size_t index, const char* why);
    void UpdateGrabs();
    void TryGrab(Slot& slot);
    void Release(Slot& slot);
    void ReadDevice(std::size_t index);

    CaptureSet captures_;
    FilterServer server_;
    IKeyboardSource& source_;
    std::vector<std::unique_ptr<Slot>> slots_;
    bool wantGrab_ = false;
    // Grabs follow sessions, which clients start and end at will: their lines are throttled.
    components::LogThrottle grabLog_;
    void LogGrab(const char* what, const std::string& node);
};

} // namespace vhidflt
