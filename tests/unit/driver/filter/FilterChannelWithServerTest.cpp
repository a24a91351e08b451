// The program's filter channel against the capture daemon's own server code, over a real
// socket: both sides of the one wire format agree.
#include "FilterServer.h"

#include "driver/filter/FilterChannel.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The daemon's server on a thread of its own, fed key events by the test.
class ServerThread : public vhidflt::IFilterControl {
public:
    explicit ServerThread(const std::string& path) : server_(captures_, *this, vhidflt::PeerPolicy(getuid())) {
        std::string error;
        listening = server_.Listen(path, getuid(), false, error);
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }
    ~ServerThread() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        Wake();
        thread_.join();
        server_.Close();
        close(wake_);
    }

    void SendEvent(filterwire::KeyEvent event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        Wake();
    }

    void ClientsChanged(std::size_t) override {}
    void CaptureListChanged() override {
        std::lock_guard lock(mutex_);
        captureCount_ = captures_.Count();
        capturesA_ = captures_.Contains(0x07, 0x04);
    }
    void ForgetCaptured() override { ++forgets; }

    size_t CaptureCount() {
        std::lock_guard lock(mutex_);
        return captureCount_;
    }
    bool CapturesA() {
        std::lock_guard lock(mutex_);
        return capturesA_;
    }

    bool listening = false;
    std::atomic<int> forgets{0};

private:
    void Wake() {
        uint64_t one = 1;
        ssize_t n = write(wake_, &one, sizeof one);
        (void)n;
    }
    void Run() {
        for (;;) {
            std::vector<pollfd> fds;
            server_.FillPoll(fds);
            fds.push_back({wake_, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            std::deque<filterwire::KeyEvent> events;
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
                events.swap(events_);
            }
            for (const pollfd& p : fds) {
                if (!p.revents) continue;
                if (p.fd == wake_) {
                    uint64_t value;
                    ssize_t n = read(wake_, &value, sizeof value);
                    (void)n;
                } else {
                    server_.Handle(p);
                }
            }
            for (auto& e : events) server_.OnKeyEvent(e);
            server_.DropDeadConnections();
        }
    }

    vhidflt::CaptureSet captures_;
    vhidflt::FilterServer server_;
    int wake_ = -1;
    std::mutex mutex_;
    bool stop_ = false;
    std::deque<filterwire::KeyEvent> events_;
    size_t captureCount_ = 0;
    bool capturesA_ = false;
    std::thread thread_;
};

struct Keys {
    std::mutex mutex;
    std::vector<uint32_t> seen;
    int OnKey(uint8_t page, uint16_t usage, bool pressed) {
        std::lock_guard lock(mutex);
        seen.push_back((uint32_t(page) << 16 | usage) | (pressed ? 0x80000000u : 0));
        return 0;
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

template <class Pred>
bool Eventually(Pred pred) {
    for (int i = 0; i < 5000 && !pred(); ++i) std::this_thread::sleep_for(1ms);
    return pred();
}

} // namespace

TEST(FilterChannelWithServer, CaptureListEventsStopAndRestartAgreeWithTheDaemon) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(runtime && *runtime ? runtime : "/tmp") + "/vhidflt-server-" +
                       std::to_string(getpid()) + ".sock";
    ServerThread server(path);
    ASSERT_TRUE(server.listening);

    Keys keys;
    {
        HidUsbFilter::FilterChannel channel(path);
        channel.Subscribe(&keys, &Keys::OnKey);
        channel.OpenDevice();
        ASSERT_TRUE(channel.IsIoOpen());
        ASSERT_TRUE(channel.StartMonitor());
        channel.SendCaptureList({0x00070004, 0x000C00CD});
        EXPECT_TRUE(Eventually([&] { return server.CaptureCount() == 2 && server.CapturesA(); }));
        channel.SendZeroWord();
        EXPECT_TRUE(Eventually([&] { return server.forgets > 0; }));

        server.SendEvent({0x0004, 0x07, true});
        server.SendEvent({0x0004, 0x07, false});
        ASSERT_TRUE(Eventually([&] { return keys.Count() == 2; }));
        EXPECT_EQ(keys.seen, (std::vector<uint32_t>{0x80070004, 0x00070004}));

        // Stop with the request pending, then start again: the next event goes to the new request.
        channel.StopMonitor();
        ASSERT_TRUE(channel.StartMonitor()); // its reset has been answered: nothing old is queued
        server.SendEvent({0x00CD, 0x0C, true});
        ASSERT_TRUE(Eventually([&] { return keys.Count() == 3; }));
        EXPECT_EQ(keys.seen[2], 0x800C00CDu);
    }
    // Destruction cleared the capture list.
    EXPECT_TRUE(Eventually([&] { return server.CaptureCount() == 0; }));
}
