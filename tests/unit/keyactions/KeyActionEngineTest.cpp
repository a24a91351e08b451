#include "FakeInjector.h"

#include "settings/RecordConfig.h"
#include "keyactions/KeyActionEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Events = std::vector<FakeInjector::Event>;

constexpr uint8_t kKeyboard = 0x07;
constexpr uint16_t kA = 0x04, kB = 0x05, kC = 0x06;
constexpr uint16_t kF1 = 0x3A, kF2 = 0x3B, kF3 = 0x3C;
constexpr int32_t Code(uint16_t usage, uint32_t page = kKeyboard) { return int32_t(page << 16 | usage); }

struct Step {
    uint32_t code;
    uint32_t state;
    uint32_t delay;
};

struct Rec {
    int32_t code;
    int play;
    int repeat;
    std::vector<Step> steps;
    std::string group = "g";
};

// Tap A with DELAY after each step.
std::vector<Step> TapA(uint32_t delay = 1) { return {{uint32_t(Code(kA)), 1, delay}, {uint32_t(Code(kA)), 0, delay}}; }

// A macro that stays inside its first pause until it is stopped.
std::vector<Step> PressAForAnHour() { return {{uint32_t(Code(kA)), 1, 3'600'000}, {uint32_t(Code(kA)), 0, 1}}; }

// Runs F on another thread and says whether it returned within a minute. A call that waits for
// something that never comes ends the test program with a message instead of hanging it.
template <class F>
bool ReturnsSoon(F f) {
    std::packaged_task<void()> task(f);
    auto done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(60s) != std::future_status::ready) {
        std::fprintf(stderr, "a call that should return at once still waits after a minute\n");
        std::_Exit(1);
    }
    runner.join();
    return true;
}

class KeyActionEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/key_actions_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Replaces the assignments with RECS, through record.xml as the program reads them.
    void Assign(const std::vector<Rec>& recs) {
        const std::string path = dir_ + "/record.xml";
        std::ofstream out(path, std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
        char buf[160];
        for (const Rec& r : recs) {
            std::snprintf(buf, sizeof buf, "<record code=\"%x\" play=\"%d\" type=\"0\" repeat=\"%d\" name=\"\" group=\"%s\">\n",
                          unsigned(r.code), r.play, r.repeat, r.group.c_str());
            out << buf;
            for (const Step& s : r.steps) {
                std::snprintf(buf, sizeof buf, "<item code=\"%x\" state=\"%u\" delay=\"%u\" name=\"\"/>\n", s.code, s.state,
                              s.delay);
                out << buf;
            }
            out << "</record>\n";
        }
        out.close();
        ASSERT_TRUE(records_.Load(path));
    }

    static void Press(KeyActionEngine& engine, uint16_t usage) { engine.OnKeyEvent(kKeyboard, usage, true); }
    static void Release(KeyActionEngine& engine, uint16_t usage) { engine.OnKeyEvent(kKeyboard, usage, false); }
    static void Tap(KeyActionEngine& engine, uint16_t usage) {
        Press(engine, usage);
        Release(engine, usage);
    }

    std::string dir_;
    RecordConfig records_;
    FakeInjector device_;
};

TEST_F(KeyActionEngineTest, RemapForwardsPressAndReleaseOfTheFirstStepsKey) {
    struct Case {
        const char* what;
        Rec rec;
        Events expected;
    };
    const Case cases[] = {
        {"keyboard key", {Code(kF1), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}, {Key(kB, true), Key(kB, false)}},
        {"media key, its own page", {Code(kF1), 1, 1, {{uint32_t(Code(0xE9, 0x0C)), 0, 0}}},
         {Key(0xE9, true, 0x0C), Key(0xE9, false, 0x0C)}},
        {"only the first step counts", {Code(kF1), 1, 1, {{uint32_t(Code(kB)), 1, 5}, {uint32_t(Code(kC)), 1, 5}}},
         {Key(kB, true), Key(kB, false)}},
        {"no steps: nothing", {Code(kF1), 1, 1, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeInjector device;
        Assign({c.rec});
        {
            KeyActionEngine engine(records_, device);
            EXPECT_EQ(engine.OnKeyEvent(kKeyboard, kF1, true), 0);
            EXPECT_EQ(engine.OnKeyEvent(kKeyboard, kF1, false), 0);
            EXPECT_EQ(device.Events(), c.expected);
            EXPECT_EQ(engine.Playing().code, 0);
        }
        EXPECT_EQ(device.Events(), c.expected) << "the engine's end sends nothing more";
    }
}

TEST_F(KeyActionEngineTest, RemapReleaseGoesToWhatThePressPressed) {
    Assign({{Code(kF1), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}, {Code(kF2), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}});
    KeyActionEngine engine(records_, device_);

    Press(engine, kF1);
    Assign({{Code(kF1), 1, 1, {{uint32_t(Code(kC)), 0, 0}}}, {Code(kF2), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}});
    Release(engine, kF1);
    EXPECT_EQ(device_.Events(), (Events{Key(kB, true), Key(kB, false)})) << "B, not C, goes up after the change";

    // Two held keys remapped to one target: it goes up with the last of them.
    Press(engine, kF1); // now C
    Press(engine, kF2); // B
    Assign({{Code(kF1), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}, {Code(kF2), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}});
    Press(engine, kF1); // B again, for F1 too
    Release(engine, kF2);
    EXPECT_EQ(device_.Down().size(), 2u) << "B stays down while F1 holds it, C too";
    Release(engine, kF1);
    EXPECT_TRUE(device_.Down().empty());
}

TEST_F(KeyActionEngineTest, CountedMacroPlaysItsRepeatCountInOrderThenIdles) {
    Assign({{Code(kF1), 2, 3, TapA(10)}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    Release(engine, kF1);
    ASSERT_TRUE(engine.WaitIdle(60s));

    const Events events = device_.Events();
    const Events expected{Key(kA, true), Key(kA, false), Key(kA, true), Key(kA, false), Key(kA, true), Key(kA, false)};
    EXPECT_EQ(events, expected);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].at - events[i - 1].at, 10ms) << "gap " << i << " shorter than its step's delay";
    EXPECT_EQ(engine.Playing().code, 0);
}

TEST_F(KeyActionEngineTest, OnlyPressesOfKnownPlayModesStartAnything) {
    struct Case {
        int play;
        int repeat;
        bool pressed;
        size_t events;
    };
    const Case cases[] = {
        {2, 3, false, 0}, // a release starts nothing
        {2, 0, true, 0},  // no repeats: nothing, and idle at once
        {2, -4, true, 0},
        {0, 1, true, 0},
        {7, 1, true, 0},
        {9, 1, true, 0},
        {8, 5, true, 2}, // once, whatever the repeat count says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("play " + std::to_string(c.play) + " repeat " + std::to_string(c.repeat));
        FakeInjector device;
        Assign({{Code(kF1), c.play, c.repeat, TapA()}});
        KeyActionEngine engine(records_, device);
        engine.OnKeyEvent(kKeyboard, kF1, c.pressed);
        ASSERT_TRUE(engine.WaitIdle(60s));
        EXPECT_EQ(device.Events().size(), c.events);
        EXPECT_TRUE(device.Down().empty());
    }
}

TEST_F(KeyActionEngineTest, WhileHeldRepeatsUntilTheTriggerIsReleasedAndLeavesNoKeyDown) {
    // Three steps, so passes are told apart; the release may land in any of them.
    Assign({{Code(kF1), 3, 1, {{uint32_t(Code(kA)), 1, 2}, {uint32_t(Code(kB)), 1, 2}, {uint32_t(Code(kA)), 0, 2}}}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    ASSERT_TRUE(device_.WaitForEvents(7)) << "a second pass follows the first";
    Release(engine, kF1);
    ASSERT_TRUE(engine.WaitIdle(60s));

    EXPECT_TRUE(device_.Down().empty()) << "A and B are released at the stop";
    const Events events = device_.Events();
    const Events pass{Key(kA, true), Key(kB, true), Key(kA, false)};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(events[i], pass[i % 3]) << i;
    const size_t after = events.size();
    Release(engine, kF1);
    EXPECT_TRUE(engine.WaitIdle(60s));
    EXPECT_EQ(device_.Events().size(), after) << "a second release changes nothing";
}

TEST_F(KeyActionEngineTest, StopConditionsOfTheEndlessModes) {
    struct Case {
        const char* what;
        int play;
        std::vector<std::pair<uint16_t, bool>> keys; // after the first press of F1
        bool stillPlaying;
    };
    const Case cases[] = {
        {"4: the release of the trigger goes on", 4, {{kF1, false}}, true},
        {"4: another key goes on", 4, {{kF3, true}}, true},
        {"4: the next press of the trigger stops", 4, {{kF1, false}, {kF1, true}}, false},
        {"5: the trigger again goes on", 5, {{kF1, false}, {kF1, true}}, true},
        {"5: another key stops", 5, {{kF3, true}}, false},
        {"5: another key's release goes on", 5, {{kF3, false}}, true},
        {"6: the trigger stops", 6, {{kF1, false}, {kF1, true}}, false},
        {"6: another key stops", 6, {{kF3, true}}, false},
        {"3: another key's release goes on", 3, {{kF3, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeInjector device;
        Assign({{Code(kF1), c.play, 1, PressAForAnHour(), "macro"}});
        KeyActionEngine engine(records_, device);
        Press(engine, kF1);
        ASSERT_TRUE(device.WaitForEvents(1));
        for (auto [usage, pressed] : c.keys) engine.OnKeyEvent(kKeyboard, usage, pressed);
        if (c.stillPlaying) {
            EXPECT_EQ(engine.Playing().code, Code(kF1));
            EXPECT_EQ(device.Events(), (Events{Key(kA, true)}));
            EXPECT_TRUE(ReturnsSoon([&] { engine.StopPlayback(); })) << "the pause ends early on a stop";
        } else {
            EXPECT_TRUE(engine.WaitIdle(60s)) << "the pause ends early on a stop";
        }
        EXPECT_EQ(device.Events(), (Events{Key(kA, true), Key(kA, false)}));
    }
}

TEST_F(KeyActionEngineTest, AfterTheStopTheNextKeyActsAgain) {
    // Stopped by a key, that key's own assignment does not run; stopped from outside (factory
    // restore), a mode that swallows keys must not go on doing so. Either way the next press of
    // the other key is remapped again.
    for (int play : {5, 6}) {
        for (bool fromOutside : {false, true}) {
            SCOPED_TRACE("play " + std::to_string(play) + (fromOutside ? ", StopPlayback()" : ", a key"));
            FakeInjector device;
            Assign({{Code(kF1), play, 1, PressAForAnHour()}, {Code(kF2), 1, 1, {{uint32_t(Code(kC)), 0, 0}}}});
            KeyActionEngine engine(records_, device);
            Press(engine, kF1);
            ASSERT_TRUE(device.WaitForEvents(1));
            if (fromOutside)
                ASSERT_TRUE(ReturnsSoon([&] { engine.StopPlayback(); }));
            else
                Tap(engine, kF2);
            ASSERT_TRUE(engine.WaitIdle(60s));
            EXPECT_EQ(device.Events(), (Events{Key(kA, true), Key(kA, false)})) << "no C";
            Tap(engine, kF2);
            EXPECT_EQ(device.Events(), (Events{Key(kA, true), Key(kA, false), Key(kC, true), Key(kC, false)}));
        }
    }
}

TEST_F(KeyActionEngineTest, SameTriggerTwiceTheLastStartedPlays) {
    Assign({{Code(kF1), 4, 1, {{uint32_t(Code(kA)), 1, 3'600'000}}, "first"},
            {Code(kF1), 1, 1, {{uint32_t(Code(kC)), 0, 0}}},
            {Code(kF1), 4, 1, {{uint32_t(Code(kB)), 1, 3'600'000}}, "second"}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    EXPECT_EQ(engine.Playing().group, "second");
    // The first may have pressed A before it was replaced; then A went up before B came down.
    ASSERT_TRUE(device_.WaitForEvent(Key(kB, true)));
    using Usages = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(device_.Down(), (Usages{{kKeyboard, kB}, {kKeyboard, kC}})) << "the remap in between is handled too";
    Release(engine, kF1);
    ASSERT_TRUE(ReturnsSoon([&] { engine.StopPlayback(); }));
    EXPECT_TRUE(device_.Down().empty());
}

TEST_F(KeyActionEngineTest, ANewStartEndsThePlaybackBeforeItsOwnFirstKey) {
    Assign({{Code(kF1), 4, 1, PressAForAnHour()}, {Code(kF2), 2, 1, {{uint32_t(Code(kB)), 1, 1}, {uint32_t(Code(kB)), 0, 1}}}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    ASSERT_TRUE(device_.WaitForEvents(1));
    Press(engine, kF2);
    ASSERT_TRUE(engine.WaitIdle(60s));
    EXPECT_EQ(device_.Events(), (Events{Key(kA, true), Key(kA, false), Key(kB, true), Key(kB, false)}));
}

TEST_F(KeyActionEngineTest, EmptyMacroSendsNothingAndEndlessOnesWaitForTheirStop) {
    for (int play : {3, 4, 5, 6}) {
        SCOPED_TRACE(play);
        Assign({{Code(kF1), play, 1, {}}});
        KeyActionEngine engine(records_, device_);
        Press(engine, kF1);
        EXPECT_FALSE(engine.WaitIdle(20ms));
        EXPECT_EQ(engine.Playing().code, Code(kF1));
        EXPECT_TRUE(ReturnsSoon([&] { engine.StopPlayback(); }));
    }
    Assign({{Code(kF1), 2, 1000000, {}}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    EXPECT_TRUE(engine.WaitIdle(60s)) << "a counted empty macro is over at once";
    EXPECT_TRUE(device_.Events().empty());
}

TEST_F(KeyActionEngineTest, MacroStepsKeepTheirPage) {
    // A recorded media key plays as the media key, not as the keyboard key of its low byte
    // (0xE2, mute, would otherwise be left Alt).
    Assign({{Code(kF1), 2, 1, {{uint32_t(Code(0xE2, 0x0C)), 1, 1}, {uint32_t(Code(0xE2, 0x0C)), 0, 1}, {uint32_t(kA), 1, 1}}}});
    KeyActionEngine engine(records_, device_);
    Press(engine, kF1);
    ASSERT_TRUE(engine.WaitIdle(60s));
    EXPECT_EQ(device_.Events(), (Events{Key(0xE2, true, 0x0C), Key(0xE2, false, 0x0C), Key(kA, true), Key(kA, false)}))
        << "a code without a page is a keyboard key";
}

TEST_F(KeyActionEngineTest, TheKeyHandlerNeverWaitsForAWriteThatDoesNotReturn) {
    // The handler runs on the channel's monitor thread under its listener lock; if it waited
    // for the player stuck in a write, every key and the channel itself would hang with it.
    Assign({{Code(kF1), 3, 1, TapA()}, {Code(kF2), 1, 1, {{uint32_t(Code(kC)), 0, 0}}}});
    KeyActionEngine engine(records_, device_);
    device_.Close();
    Press(engine, kF1);
    ASSERT_TRUE(device_.WaitForBlockedWriter());
    EXPECT_TRUE(ReturnsSoon([&] {
        Release(engine, kF1); // the stop condition
        Press(engine, kF1);   // a new start
        Release(engine, kF1);
    }));
    EXPECT_EQ(engine.Playing().code, 0);
    device_.Open();
    ASSERT_TRUE(engine.WaitIdle(60s));
    EXPECT_TRUE(device_.Down().empty()) << "what the stuck write pressed is released once it returns";
}

TEST_F(KeyActionEngineTest, EndingTheEngineReleasesEverything) {
    Assign({{Code(kF1), 3, 1, PressAForAnHour()}, {Code(kF2), 1, 1, {{uint32_t(Code(kB)), 0, 0}}}});
    ASSERT_TRUE(ReturnsSoon([&] {
        KeyActionEngine engine(records_, device_);
        Press(engine, kF2);
        Press(engine, kF1);
        ASSERT_TRUE(device_.WaitForEvents(2));
    }));
    EXPECT_TRUE(device_.Down().empty());
    EXPECT_EQ(device_.Events().size(), 4u);
}

} // namespace
