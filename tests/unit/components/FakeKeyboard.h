#pragma once

#include "KeyboardDevice.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/eventfd.h>
#include <unistd.h>

#include <linux/input-event-codes.h>

// What a fake device's clones emitted, shared with the test (clones come and go).
struct CloneLog {
    std::mutex lock;
    std::vector<std::vector<vhidflt::InputEvent>> frames;
    int created = 0;
    int destroyed = 0;
    // LED events the system sets on the live clone, and what reached the keyboard.
    std::vector<vhidflt::InputEvent> feedback;
    std::vector<vhidflt::InputEvent> written;
    int feedbackFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~CloneLog() { ::close(feedbackFd); }

    void SetLed(std::uint16_t led, int value)
    {
        {
            std::lock_guard<std::mutex> g(lock);
            feedback.push_back({EV_LED, led, value});
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(feedbackFd, &one, sizeof one);
    }
    std::vector<vhidflt::InputEvent> Written()
    {
        std::lock_guard<std::mutex> g(lock);
        return written;
    }

    std::vector<std::vector<vhidflt::InputEvent>> Frames()
    {
        std::lock_guard<std::mutex> g(lock);
        return frames;
    }
};

class FakeClone : public vhidflt::IEventSink {
public:
    explicit FakeClone(std::shared_ptr<CloneLog> log)
        : log_(std::move(log))
    {
        std::lock_guard<std::mutex> g(log_->lock);
        ++log_->created;
    }
    ~FakeClone() override
    {
        std::lock_guard<std::mutex> g(log_->lock);
        ++log_->destroyed;
    }
    bool Emit(const std::vector<vhidflt::InputEvent>& frame) override
    {
        std::lock_guard<std::mutex> g(log_->lock);
        log_->frames.push_back(frame);
        return true;
    }
    int FeedbackDescriptor() const override { return log_->feedbackFd; }
    void TakeFeedback(std::vector<vhidflt::InputEvent>& events) override
    {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(log_->feedbackFd, &count, sizeof count);
        std::lock_guard<std::mutex> g(log_->lock);
        events.insert(events.end(), log_->feedback.begin(), log_->feedback.end());
        log_->feedback.clear();
    }

private:
    std::shared_ptr<CloneLog> log_;
};

// An input device fed by the test from any thread; readable through an eventfd.
class FakeKeyboardDevice : public vhidflt::IKeyboardDevice {
public:
    struct Shared {
        std::mutex lock;
        std::vector<vhidflt::InputEvent> pending;
        std::set<std::uint16_t> down; // as the kernel sees it, read or not
        std::atomic<bool> grabbed{false};
        std::atomic<bool> gone{false};
        std::shared_ptr<CloneLog> clones = std::make_shared<CloneLog>();
        int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        ~Shared() { ::close(fd); }

        void Push(const std::vector<vhidflt::InputEvent>& events)
        {
            {
                std::lock_guard<std::mutex> g(lock);
                pending.insert(pending.end(), events.begin(), events.end());
                for (const auto& e : events) {
                    if (e.type == EV_KEY && e.value == 1)
                        down.insert(e.code);
                    if (e.type == EV_KEY && e.value == 0)
                        down.erase(e.code);
                }
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
        }
        void Vanish()
        {
            gone = true;
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
        }
    };

    FakeKeyboardDevice(std::string node, std::shared_ptr<Shared> shared)
        : node_(std::move(node))
        , shared_(std::move(shared))
    {
    }

    const std::string& Node() const override { return node_; }
    int Descriptor() const override { return shared_->fd; }
    bool Read(std::vector<vhidflt::InputEvent>& events) override
    {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(shared_->fd, &count, sizeof count);
        std::lock_guard<std::mutex> g(shared_->lock);
        events.insert(events.end(), shared_->pending.begin(), shared_->pending.end());
        shared_->pending.clear();
        return !shared_->gone;
    }
    bool AnyKeyDown() const override
    {
        std::lock_guard<std::mutex> g(shared_->lock);
        return !shared_->down.empty();
    }
    bool Grab() override
    {
        shared_->grabbed = true;
        return true;
    }
    void Ungrab() override { shared_->grabbed = false; }
    std::unique_ptr<vhidflt::IEventSink> CreateClone() override
    {
        return std::make_unique<FakeClone>(shared_->clones);
    }
    void WriteFeedback(const std::vector<vhidflt::InputEvent>& events) override
    {
        std::lock_guard<std::mutex> g(shared_->clones->lock);
        auto& written = shared_->clones->written;
        written.insert(written.end(), events.begin(), events.end());
    }

private:
    std::string node_;
    std::shared_ptr<Shared> shared_;
};

class FakeKeyboardSource : public vhidflt::IKeyboardSource {
public:
    std::vector<std::unique_ptr<vhidflt::IKeyboardDevice>> Present() override { return std::move(present); }
    int Descriptor() const override { return -1; }
    void Changes(std::vector<std::unique_ptr<vhidflt::IKeyboardDevice>>&, std::vector<std::string>&) override {}

    std::vector<std::unique_ptr<vhidflt::IKeyboardDevice>> present;
};

inline std::vector<vhidflt::InputEvent> KeyFrame(std::uint32_t scan, std::uint16_t key, int value)
{
    return {{EV_MSC, MSC_SCAN, static_cast<std::int32_t>(scan)}, {EV_KEY, key, value}, {EV_SYN, SYN_REPORT, 0}};
}
