#pragma once

#include "settings/KeyRecord.h"
#include "keyactions/HeldRemaps.h"
#include "keyactions/IKeyActions.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class IKeyInjector;
class RecordConfig;

// What a captured key does: remaps it (play mode 1) or plays its record's steps on the player
// thread (modes 2 to 6 and 8), and ends playback on the stop conditions of the record playing.
//
// Play modes: 1 remap to the first step's key; 2 play the steps `repeat` times; 3 over and over
// while the trigger is held; 4 until the trigger is pressed again; 5 until another reported key
// is pressed (the trigger's own presses are swallowed); 6 until any reported key is pressed;
// 8 play the steps once. A new start ends the playback before it, and every playback ends by
// releasing the keys it left down.
//
// Threads: OnKeyEvent runs on the filter channel's monitor thread while the channel holds its
// listener lock, so it never waits for the player: a stop or start is handed over and the player
// ends the old playback (its releases included) before it begins the next. Stop and WaitIdle
// wait, and are for the user interface thread. The records are read through
// RecordConfig::RecordsWithCode, which is safe while the user interface changes them.
class KeyActionEngine : public IKeyActions {
public:
    KeyActionEngine(const RecordConfig& records, IKeyInjector& injector);
    // Ends playback (releasing its keys), releases the remapped keys still down, ends the player.
    ~KeyActionEngine();
    KeyActionEngine(const KeyActionEngine&) = delete;
    KeyActionEngine& operator=(const KeyActionEngine&) = delete;

    // The key-event listener: PAGE and USAGE of a captured key, pressed or released. Returns 0,
    // so listeners asked after it still see the event.
    int OnKeyEvent(uint8_t page, uint16_t usage, bool pressed) override;

    // Ends the playback and waits until its keys are released (factory restore, shutdown).
    void StopPlayback() override;
    // Waits up to TIMEOUT until nothing plays and the player has released everything; true then.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // A copy of the record playing; its code is 0 when nothing plays.
    KeyRecord Playing() const;

private:
    using Usage = HeldRemaps::Usage;

    // The usage a step's key code stands for: keyboard keys by their low 8 bits, other pages as
    // they are (a code without a page is a keyboard key).
    static Usage StepUsage(uint32_t code);

    // True when the stop conditions of the record playing take the event; under mutex_.
    bool StopConditionTakes(int32_t trigger, bool pressed);
    // Ends the playback; under mutex_. The player releases its keys.
    void RequestStopLocked();
    void StartPlayback(const KeyRecord& record);
    // Presses the key TARGETCODE names for TRIGGER (play mode 1); its release follows TRIGGER's.
    void PressRemap(int32_t trigger, uint32_t targetCode);

    void PlayerMain();
    // Plays RECORD for request MINE; LOCK is held on entry and exit, never during a write.
    void Play(std::unique_lock<std::mutex>& lock, const KeyRecord& record, uint64_t mine);
    bool Superseded(uint64_t mine) const { return quit_ || request_ != mine; }

    const RecordConfig& records_;
    IKeyInjector& injector_;

    mutable std::mutex mutex_;
    std::condition_variable wake_; // the player: a new request or quit
    std::condition_variable idle_; // Stop and WaitIdle: the player finished a request
    KeyRecord playing_;            // code 0: nothing plays
    uint64_t request_ = 0;         // grows with every start and stop
    uint64_t done_ = 0;            // the last request the player has finished, keys released
    bool quit_ = false;

    std::mutex remapMutex_; // the monitor thread and the destructor
    HeldRemaps remaps_;

    std::jthread player_; // last: it starts after, and is joined before, everything above
};
