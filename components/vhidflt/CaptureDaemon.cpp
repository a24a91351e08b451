#include "CaptureDaemon.h"

#include "DaemonLog.h"

#include <cerrno>
#include <cstring>
#include <linux/input-event-codes.h>

namespace vhidflt {

CaptureDaemon::CaptureDaemon(IKeyboardSource& source, PeerPolicy policy)
    : server_(captures_, *this, policy)
    , source_(source)
{
}

CaptureDaemon::~CaptureDaemon()
{
    Shutdown();
}

void CaptureDaemon::Start()
{
    for (auto& device : source_.Present())
        Add(std::move(device));
    if (slots_.empty())
        components::Log("the keyboard is not present; waiting for it");
}

void CaptureDaemon::Shutdown()
{
    for (auto& slot : slots_)
        Release(*slot);
    server_.Close();
}

std::size_t CaptureDaemon::GrabbedCount() const
{
    std::size_t n = 0;
    for (const auto& s : slots_)
        n += s->state == State::Grabbed;
    return n;
}

void CaptureDaemon::Add(std::unique_ptr<IKeyboardDevice> device)
{
    for (const auto& s : slots_)
        if (s->device->Node() == device->Node())
            return;
    components::Log("keyboard device %s present", device->Node().c_str());
    auto slot = std::make_unique<Slot>();
    slot->device = std::move(device);
    slots_.push_back(std::move(slot));
    if (wantGrab_)
        TryGrab(*slots_.back());
}

void CaptureDaemon::Remove(std::size_t index, const char* why)
{
    Slot& slot = *slots_[index];
    components::Log("keyboard device %s %s", slot.device->Node().c_str(), why);
    Release(slot);
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CaptureDaemon::ClientsChanged(std::size_t count)
{
    const bool want = count > 0;
    if (want == wantGrab_)
        return;
    wantGrab_ = want;
    UpdateGrabs();
}

void CaptureDaemon::CaptureListChanged()
{
    // Routers read the set directly; held keys keep the route of their press.
}

void CaptureDaemon::ForgetCaptured()
{
    for (auto& slot : slots_)
        if (slot->router)
            slot->router->ForgetCaptured();
}

void CaptureDaemon::UpdateGrabs()
{
    for (auto& slot : slots_) {
        if (wantGrab_ && slot->state == State::Free)
            TryGrab(*slot);
        else if (!wantGrab_ && slot->state != State::Free)
            Release(*slot);
    }
}

void CaptureDaemon::TryGrab(Slot& slot)
{
    IKeyboardDevice& device = *slot.device;
    if (device.AnyKeyDown()) {
        // The system saw those presses; grabbing now would keep their releases from it.
        if (slot.state != State::WaitingForIdle)
            LogGrab("waiting for the keys to be released before grabbing", device.Node());
        slot.state = State::WaitingForIdle;
        return;
    }
    slot.clone = device.CreateClone();
    if (!slot.clone) {
        components::Log("cannot create the uinput clone of %s; not grabbing it", device.Node().c_str());
        slot.state = State::Free;
        return;
    }
    if (!device.Grab()) {
        components::Log("cannot grab %s: %s", device.Node().c_str(), std::strerror(errno));
        slot.clone.reset();
        slot.state = State::Free;
        return;
    }
    // What was queued before the grab also reached the system: take it as seen, and start
    // over if it left a key down.
    std::vector<InputEvent> before;
    device.Read(before);
    if (device.AnyKeyDown()) {
        device.Ungrab();
        slot.clone.reset();
        slot.state = State::WaitingForIdle;
        return;
    }
    slot.router = std::make_unique<KeyRouter>(captures_, *slot.clone, server_);
    slot.state = State::Grabbed;
    LogGrab("grabbed", device.Node());
}

void CaptureDaemon::LogGrab(const char* what, const std::string& node)
{
    std::uint64_t suppressed = 0;
    if (!grabLog_.Admit(components::LogThrottle::Clock::now(), suppressed))
        return;
    if (suppressed > 0)
        components::Log("%s %s (%llu grab lines left out)", what, node.c_str(),
                        static_cast<unsigned long long>(suppressed));
    else
        components::Log("%s %s", what, node.c_str());
}

void CaptureDaemon::Release(Slot& slot)
{
    if (slot.state == State::Grabbed) {
        slot.router->ReleaseAll();
        slot.device->Ungrab();
        LogGrab("released", slot.device->Node());
    }
    slot.router.reset();
    slot.clone.reset();
    slot.state = State::Free;
}

void CaptureDaemon::ReadDevice(std::size_t index)
{
    Slot& slot = *slots_[index];
    std::vector<InputEvent> events;
    const bool alive = slot.device->Read(events);
    if (slot.state == State::Grabbed) {
        for (const auto& e : events)
            slot.router->Feed(e);
    }
    if (!alive) {
        Remove(index, "went away");
        return;
    }
    if (slot.state == State::WaitingForIdle && wantGrab_)
        TryGrab(slot);
}

int CaptureDaemon::Run(int stopFd)
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back(pollfd{stopFd, POLLIN, 0});
        const int sourceFd = source_.Descriptor();
        fds.push_back(pollfd{sourceFd, static_cast<short>(sourceFd >= 0 ? POLLIN : 0), 0});
        const int seatFd = server_.Policy().SeatDescriptor();
        fds.push_back(pollfd{seatFd, static_cast<short>(seatFd >= 0 ? POLLIN : 0), 0});
        const std::size_t firstDevice = fds.size();
        // A device nobody needs is not read: typing while no program listens wakes nothing.
        for (const auto& slot : slots_) {
            const bool read = slot->state != State::Free;
            fds.push_back(pollfd{read ? slot->device->Descriptor() : -1, static_cast<short>(read ? POLLIN : 0), 0});
        }
        const std::size_t firstClone = fds.size();
        for (const auto& slot : slots_) {
            const int feedback = slot->clone ? slot->clone->FeedbackDescriptor() : -1;
            fds.push_back(pollfd{feedback, static_cast<short>(feedback >= 0 ? POLLIN : 0), 0});
        }
        const std::size_t firstServer = fds.size();
        server_.FillPoll(fds);

        // Wakes for nothing but a handshake running out of time.
        if (::poll(fds.data(), fds.size(), server_.PollTimeoutMs(FilterServer::Clock::now())) < 0) {
            if (errno == EINTR)
                continue;
            components::Log("poll failed: %s", std::strerror(errno));
            return 1;
        }
        if (fds[0].revents)
            return 0;

        // LEDs the system set on a clone go to the keyboard (before any device can be removed).
        for (std::size_t i = 0; i < firstServer - firstClone; ++i) {
            if (fds[firstClone + i].revents && slots_[i]->clone) {
                std::vector<InputEvent> leds;
                slots_[i]->clone->TakeFeedback(leds);
                slots_[i]->device->WriteFeedback(leds);
            }
        }
        // Devices, from the back, so removals do not shift the ones still to read.
        for (std::size_t i = firstClone - firstDevice; i-- > 0;) {
            if (fds[firstDevice + i].revents)
                ReadDevice(i);
        }
        server_.DropDeadConnections();
        if (fds[1].revents) {
            std::vector<std::unique_ptr<IKeyboardDevice>> added;
            std::vector<std::string> removed;
            source_.Changes(added, removed);
            for (const auto& node : removed) {
                for (std::size_t i = 0; i < slots_.size(); ++i) {
                    if (slots_[i]->device->Node() == node) {
                        Remove(i, "was removed");
                        break;
                    }
                }
            }
            for (auto& device : added)
                Add(std::move(device));
        }
        for (std::size_t i = firstServer; i < fds.size(); ++i)
            server_.Handle(fds[i]);
        // After the poll set is used up: a dropped descriptor's number may be reused at once.
        server_.ExpireHandshakes(FilterServer::Clock::now());
        if (fds[2].revents) {
            // Another user may sit at the keyboard now: the old one's connections end here,
            // which releases every key they held on both sides.
            server_.Policy().AcknowledgeSeat();
            server_.RecheckPeers();
        }
    }
}

} // namespace vhidflt
