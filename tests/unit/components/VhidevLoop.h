#pragma once

#include "RecordingUhidPort.h"
#include "VirtualDeviceService.h"
#include "WriterWatch.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

// vhidev's loop for the writer lease in its own thread, as VhidevMain runs it: the holder's
// packets go into a device with a recording port, and every key is released when a holder that
// sent something goes or the seat's user changes.
class VhidevLoop {
public:
    VhidevLoop() { device_.Create("test"); }
    ~VhidevLoop() { Stop(); }
    VhidevLoop(const VhidevLoop&) = delete;
    VhidevLoop& operator=(const VhidevLoop&) = delete;

    bool Start(const std::string& path, components::PeerPolicy policy)
    {
        watch_ = std::make_unique<vhidev::WriterWatch>(policy, [this](const std::uint8_t* p, std::size_t n) {
            std::lock_guard g(lock_);
            device_.InjectPacket(p, n);
        });
        std::string error;
        if (!watch_->Listen(path, error))
            return false;
        stop_ = eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    // Ends the loop and closes the socket and the lease, as a stopped vhidev does.
    void Stop()
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(stop_, &one, sizeof one);
            thread_.join();
            ::close(stop_);
        }
        watch_.reset();
    }

    // Waits until CONDITION holds (under the loop's lock), for at most two seconds.
    template <class F>
    bool Eventually(F condition)
    {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard g(lock_);
                if (condition())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Under the lock (inside Eventually): the input reports sent, and the releases done.
    std::vector<uhid_event> Inputs() const { return port_.OfType(UHID_INPUT2); }
    int Releases() const { return releases_; }

private:
    void Run()
    {
        for (;;) {
            std::vector<pollfd> fds{{stop_, POLLIN, 0}};
            const int seat = watch_->Policy().SeatDescriptor();
            fds.push_back({seat, static_cast<short>(seat >= 0 ? POLLIN : 0), 0});
            watch_->FillPoll(fds);
            if (::poll(fds.data(), fds.size(), -1) <= 0 || fds[0].revents)
                return;
            bool gone = false;
            for (std::size_t i = 2; i < fds.size(); ++i)
                gone = watch_->Handle(fds[i]) || gone;
            if (fds[1].revents) {
                watch_->Policy().AcknowledgeSeat();
                gone = watch_->RecheckPeers() || gone;
            }
            if (gone) {
                std::lock_guard g(lock_);
                device_.ReleaseAll();
                ++releases_;
            }
        }
    }

    std::mutex lock_;
    RecordingUhidPort port_;
    vhidev::VirtualDeviceService device_{port_};
    std::unique_ptr<vhidev::WriterWatch> watch_;
    int releases_ = 0;
    int stop_ = -1;
    std::thread thread_;
};
