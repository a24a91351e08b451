#include "keyactions/KeyActionEngine.h"

#include "driver/inject/IKeyInjector.h"
#include "settings/RecordConfig.h"
#include "shared/UsagePages.h"

#include <pthread.h>
#include <sys/prctl.h>

namespace {

enum PlayMode : int32_t {
    kRemap = 1,
    kCounted = 2,
    kWhileHeld = 3,
    kUntilPressedAgain = 4,
    kUntilOtherKey = 5,
    kUntilAnyKey = 6,
    kOnce = 8,
};

bool StartsPlayback(int32_t play) {
    switch (play) {
    case kCounted:
    case kWhileHeld:
    case kUntilPressedAgain:
    case kUntilOtherKey:
    case kUntilAnyKey:
    case kOnce:
        return true;
    default:
        return false;
    }
}

// Passes through the steps of a record: -1 without end.
int64_t Budget(const KeyRecord& record) {
    if (record.play == kCounted) return record.repeat > 0 ? record.repeat : 0;
    if (record.play == kOnce) return 1;
    return -1;
}

} // namespace

KeyActionEngine::KeyActionEngine(const RecordConfig& records, IKeyInjector& injector)
    : records_(records), injector_(injector) {
    player_ = std::jthread([this] { PlayerMain(); });
}

KeyActionEngine::~KeyActionEngine() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        playing_.code = 0;
        ++request_;
    }
    wake_.notify_all();
    if (player_.joinable()) player_.join();

    std::vector<Usage> down;
    {
        std::lock_guard lock(remapMutex_);
        down = remaps_.ReleaseAll();
    }
    for (const Usage& key : down) injector_.PressUsage(key.page, key.usage, false);
}

KeyActionEngine::Usage KeyActionEngine::StepUsage(uint32_t code) {
    const auto page = uint16_t(code >> 16);
    if (page == 0 || page == usagepage::kKeyboard) return {usagepage::kKeyboard, uint16_t(code & 0xFF)};
    return {page, uint16_t(code & 0xFFFF)};
}

int KeyActionEngine::OnKeyEvent(uint8_t page, uint16_t usage, bool pressed) {
    const auto trigger = int32_t(uint32_t(page) << 16 | usage);

    if (!pressed) {
        // What a remapped press pressed goes up whatever else this release does: the
        // assignment may have changed meanwhile, or a stop condition may take the release.
        std::vector<Usage> up;
        {
            std::lock_guard lock(remapMutex_);
            up = remaps_.Release(trigger);
        }
        for (const Usage& key : up) injector_.PressUsage(key.page, key.usage, false);
    }

    {
        std::lock_guard lock(mutex_);
        if (StopConditionTakes(trigger, pressed)) return 0;
    }
    if (!pressed) return 0;

    for (const KeyRecord& record : records_.RecordsWithCode(trigger)) {
        if (record.play == kRemap) {
            if (!record.items.empty()) PressRemap(trigger, record.items.front().code);
        } else if (StartsPlayback(record.play)) {
            StartPlayback(record);
        }
    }
    return 0;
}

bool KeyActionEngine::StopConditionTakes(int32_t trigger, bool pressed) {
    // Only a playback in progress has stop conditions; the mode of one that has ended must
    // not swallow later keys.
    if (playing_.code == 0) return false;
    const bool isTrigger = trigger == playing_.code;
    switch (playing_.play) {
    case kWhileHeld:
        if (pressed || !isTrigger) return false;
        playing_.type = 0;
        RequestStopLocked();
        return true;
    case kUntilPressedAgain:
        if (!pressed || !isTrigger) return false;
        playing_.type = 0;
        RequestStopLocked();
        return true;
    case kUntilOtherKey:
        if (!pressed) return false;
        if (isTrigger) return true;
        RequestStopLocked();
        playing_.play = 0;
        return true;
    case kUntilAnyKey:
        if (!pressed) return false;
        RequestStopLocked();
        playing_.play = 0;
        return true;
    default:
        return false;
    }
}

void KeyActionEngine::RequestStopLocked() {
    playing_.code = 0;
    playing_.type = 0;
    ++request_;
    wake_.notify_all();
}

void KeyActionEngine::StartPlayback(const KeyRecord& record) {
    {
        std::lock_guard lock(mutex_);
        playing_ = record;
        ++request_;
    }
    wake_.notify_all();
}

void KeyActionEngine::PressRemap(int32_t trigger, uint32_t targetCode) {
    const Usage target{uint16_t(targetCode >> 16), uint16_t(targetCode & 0xFFFF)};
    {
        std::lock_guard lock(remapMutex_);
        remaps_.Press(trigger, target);
    }
    injector_.PressUsage(target.page, target.usage, true);
}

void KeyActionEngine::StopPlayback() {
    std::unique_lock lock(mutex_);
    if (playing_.code != 0) RequestStopLocked();
    const uint64_t target = request_;
    idle_.wait(lock, [&] { return done_ >= target; });
}

bool KeyActionEngine::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [&] { return playing_.code == 0 && done_ == request_; });
}

KeyRecord KeyActionEngine::Playing() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void KeyActionEngine::PlayerMain() {
    // Step pauses are short; the default timer slack would add tens of microseconds to each.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    pthread_setname_np(pthread_self(), "kb-player");

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || request_ != done_; });
        if (quit_) break;
        const uint64_t mine = request_;
        if (playing_.code != 0) {
            const KeyRecord record = playing_;
            Play(lock, record, mine);
            if (request_ == mine) {
                playing_.code = 0;
                playing_.type = 0;
            }
        }
        done_ = mine;
        idle_.notify_all();
    }
    done_ = request_;
    idle_.notify_all();
}

void KeyActionEngine::Play(std::unique_lock<std::mutex>& lock, const KeyRecord& record, uint64_t mine) {
    int64_t budget = Budget(record);
    if (budget == 0) return;
    if (record.items.empty()) {
        // Nothing to send: a counted playback is over at once, an endless one lasts until it
        // is stopped, asleep meanwhile.
        if (budget < 0) wake_.wait(lock, [&] { return Superseded(mine); });
        return;
    }

    std::vector<Usage> down; // pressed by this playback and not released by it yet
    while (!Superseded(mine)) {
        if (budget >= 0) {
            if (budget == 0) break;
            --budget;
        }
        for (const MacroItem& item : record.items) {
            if (Superseded(mine)) break;
            const Usage key = StepUsage(item.code);
            const bool press = item.state != 0;
            lock.unlock();
            injector_.PressUsage(key.page, key.usage, press);
            // The pause runs from the end of the write, so no gap is shorter than its delay.
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(item.delay > 0 ? item.delay : 1);
            lock.lock();
            std::erase(down, key);
            if (press) down.push_back(key);
            wake_.wait_until(lock, until, [&] { return Superseded(mine); });
        }
    }

    lock.unlock();
    for (const Usage& key : down) injector_.PressUsage(key.page, key.usage, false);
    lock.lock();
}
