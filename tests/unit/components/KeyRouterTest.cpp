#include "CaptureSet.h"
#include "FakeKeyboard.h"
#include "KeyRouter.h"
#include "KeyUsageTable.h"
#include "FakeSeat.h"
#include "PeerPolicy.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace vhidflt;
using components::PeerPolicy;

namespace {

struct KeyLog : IKeyEventSink {
    void OnKeyEvent(const filterwire::KeyEvent& e) override { events.push_back(e); }
    std::vector<filterwire::KeyEvent> events;
};

struct RouterFixture : ::testing::Test {
    void Capture(std::vector<std::uint32_t> codes) { captures.Assign(codes); }
    void Feed(const std::vector<InputEvent>& events)
    {
        for (const auto& e : events)
            router.Feed(e);
    }
    std::vector<std::vector<InputEvent>> Passed() { return log->Frames(); }

    CaptureSet captures;
    std::shared_ptr<CloneLog> log = std::make_shared<CloneLog>();
    FakeClone clone{log};
    KeyLog keys;
    KeyRouter router{captures, clone, keys};
};

constexpr std::uint32_t kA = 0x00070004;
constexpr std::uint32_t kB = 0x00070005;
constexpr std::uint32_t kCalc = 0x000C0192;

} // namespace

TEST_F(RouterFixture, CapturedKeysAreReportedAndNeverReachTheSystem)
{
    Capture({kA, kCalc});
    Feed(KeyFrame(kA, KEY_A, 1));
    Feed(KeyFrame(kA, KEY_A, 2)); // repeat
    Feed(KeyFrame(kA, KEY_A, 0));
    Feed(KeyFrame(kCalc, KEY_CALC, 1));
    Feed(KeyFrame(kCalc, KEY_CALC, 0));

    EXPECT_TRUE(Passed().empty());
    ASSERT_EQ(keys.events.size(), 4u);
    EXPECT_EQ(keys.events[0].usage, 0x04);
    EXPECT_EQ(keys.events[0].page, 0x07);
    EXPECT_TRUE(keys.events[0].pressed);
    EXPECT_FALSE(keys.events[1].pressed);
    EXPECT_EQ(keys.events[2].usage, 0x0192); // the whole usage, as the program's key code has it
    EXPECT_EQ(keys.events[2].page, 0x0C);
}

TEST_F(RouterFixture, OtherEventsPassUnchangedWithTheirScanCodes)
{
    Capture({kA});
    Feed(KeyFrame(kB, KEY_B, 1));
    Feed(KeyFrame(kB, KEY_B, 2)); // the clone repeats by itself
    Feed({{EV_LED, LED_CAPSL, 1}, {EV_SYN, SYN_REPORT, 0}});
    Feed(KeyFrame(kB, KEY_B, 0));

    const auto frames = Passed();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], (std::vector<InputEvent>{{EV_MSC, MSC_SCAN, int(kB)}, {EV_KEY, KEY_B, 1}}));
    EXPECT_EQ(frames[1], (std::vector<InputEvent>{{EV_LED, LED_CAPSL, 1}}));
    EXPECT_EQ(frames[2], (std::vector<InputEvent>{{EV_MSC, MSC_SCAN, int(kB)}, {EV_KEY, KEY_B, 0}}));
    EXPECT_TRUE(keys.events.empty());
}

TEST_F(RouterFixture, AMixedFrameIsSplit)
{
    Capture({kA});
    Feed({{EV_MSC, MSC_SCAN, int(kA)},
          {EV_KEY, KEY_A, 1},
          {EV_MSC, MSC_SCAN, int(kB)},
          {EV_KEY, KEY_B, 1},
          {EV_SYN, SYN_REPORT, 0}});
    const auto frames = Passed();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<InputEvent>{{EV_MSC, MSC_SCAN, int(kB)}, {EV_KEY, KEY_B, 1}}));
    ASSERT_EQ(keys.events.size(), 1u);
    EXPECT_EQ(keys.events[0].usage, 0x04);
}

TEST_F(RouterFixture, WithoutScanCodesTheKeyTableDecides)
{
    Capture({kA, 0x000C00CD});
    Feed({{EV_KEY, KEY_A, 1}, {EV_SYN, SYN_REPORT, 0}});
    Feed({{EV_KEY, KEY_PLAYPAUSE, 1}, {EV_SYN, SYN_REPORT, 0}});
    Feed({{EV_KEY, KEY_B, 1}, {EV_SYN, SYN_REPORT, 0}});
    Feed({{EV_KEY, BTN_LEFT, 1}, {EV_SYN, SYN_REPORT, 0}}); // no usage: never captured

    ASSERT_EQ(keys.events.size(), 2u);
    EXPECT_EQ(keys.events[1].page, 0x0C);
    EXPECT_EQ(keys.events[1].usage, 0xCD);
    EXPECT_EQ(Passed().size(), 2u);
}

TEST_F(RouterFixture, CaptureListMatchesLowBitsOnly)
{
    // The list carries usage bits 0-7: 0x0C0192 is sent as (0x0C, 0x92).
    std::uint8_t entry[4];
    filterwire::EncodeCaptureEntry(kCalc, entry);
    std::vector<std::uint8_t> list(filterwire::kCaptureListBytes, 0);
    std::copy(entry, entry + 4, list.begin());
    std::vector<std::uint32_t> codes;
    ASSERT_TRUE(filterwire::DecodeCaptureList(list.data(), list.size(), codes));
    captures.Assign(codes);
    EXPECT_TRUE(captures.Contains(0x0C, 0x0192));
    EXPECT_TRUE(captures.Contains(0x0C, 0x0092));
    EXPECT_FALSE(captures.Contains(0x07, 0x0092));
    EXPECT_EQ(captures.Count(), 1u);
}

TEST_F(RouterFixture, AKeyKeepsTheRouteOfItsPressWhenTheListChanges)
{
    // A held while captured, then dropped from the list: its release still goes to the program.
    Capture({kA});
    Feed(KeyFrame(kA, KEY_A, 1));
    // B held while passed through, then captured: its release still goes to the system.
    Feed(KeyFrame(kB, KEY_B, 1));
    Capture({kB});
    Feed(KeyFrame(kA, KEY_A, 0));
    Feed(KeyFrame(kB, KEY_B, 0));

    ASSERT_EQ(keys.events.size(), 2u);
    EXPECT_EQ(keys.events[1].usage, 0x04);
    EXPECT_FALSE(keys.events[1].pressed);
    const auto frames = Passed();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].back(), (InputEvent{EV_KEY, KEY_B, 0}));
    EXPECT_EQ(router.HeldCaptured() + router.HeldPassedThrough(), 0u);

    // From now on the new list holds.
    Feed(KeyFrame(kB, KEY_B, 1));
    Feed(KeyFrame(kA, KEY_A, 1));
    EXPECT_EQ(keys.events.size(), 3u);
    EXPECT_EQ(Passed().size(), 3u);
}

TEST_F(RouterFixture, ForgottenCapturedKeysAreDecidedAgainOnRelease)
{
    Capture({kA});
    Feed(KeyFrame(kA, KEY_A, 1));
    router.ForgetCaptured();
    EXPECT_EQ(router.HeldCaptured(), 0u);
    Capture({});
    // The release now passes to the system, which never saw the press and ignores it.
    Feed(KeyFrame(kA, KEY_A, 0));
    EXPECT_EQ(keys.events.size(), 1u);
    ASSERT_EQ(Passed().size(), 1u);
}

TEST_F(RouterFixture, ReleaseAllLetsGoOfEveryKeyOnBothSides)
{
    // A captured, B and Shift passed through, C passed through and copied to a recorder.
    Capture({kA});
    Feed(KeyFrame(kA, KEY_A, 1));
    Feed(KeyFrame(kB, KEY_B, 1));
    Feed({{EV_KEY, KEY_LEFTSHIFT, 1}, {EV_SYN, SYN_REPORT, 0}});
    captures.SetReportAll(true);
    Feed(KeyFrame(0x00070006, KEY_C, 1));
    ASSERT_EQ(keys.events.size(), 2u);
    router.ReleaseAll();

    const auto frames = Passed();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3], (std::vector<InputEvent>{{EV_KEY, KEY_LEFTSHIFT, 0}, {EV_KEY, KEY_C, 0}, {EV_KEY, KEY_B, 0}})); // by key code
    // The program hears A and C go up, as it heard them go down; B and Shift it never heard of.
    ASSERT_EQ(keys.events.size(), 4u);
    EXPECT_EQ(std::make_tuple(keys.events[2].usage, keys.events[2].pressed), std::make_tuple(0x04, false));
    EXPECT_EQ(std::make_tuple(keys.events[3].usage, keys.events[3].pressed), std::make_tuple(0x06, false));
    EXPECT_EQ(router.HeldPassedThrough() + router.HeldCaptured(), 0u);
    router.ReleaseAll(); // nothing left: nothing sent
    EXPECT_EQ(Passed().size(), 4u);
    EXPECT_EQ(keys.events.size(), 4u);
}

TEST(KeyUsageTable, MapsCommonKeys)
{
    struct Case {
        std::uint16_t key, page, usage;
    } cases[] = {{KEY_A, 7, 0x04}, {KEY_0, 7, 0x27}, {KEY_ENTER, 7, 0x28}, {KEY_F12, 7, 0x45},
                 {KEY_RIGHTMETA, 7, 0xE7}, {KEY_KPENTER, 7, 0x58}, {KEY_CALC, 0x0C, 0x192},
                 {KEY_PLAYPAUSE, 0x0C, 0xCD}, {KEY_SLEEP, 1, 0x82}};
    for (const auto& c : cases) {
        HidUsage u;
        ASSERT_TRUE(UsageForKeyCode(c.key, u)) << c.key;
        EXPECT_EQ(u.page, c.page) << c.key;
        EXPECT_EQ(u.usage, c.usage) << c.key;
    }
    HidUsage u;
    EXPECT_FALSE(UsageForKeyCode(BTN_LEFT, u));
}

TEST(PeerPolicy, AllowsRootAndTheInstalledUserOnly)
{
    const PeerPolicy rootOnly;
    EXPECT_TRUE(rootOnly.IsAllowed(0, 1));
    EXPECT_FALSE(rootOnly.IsAllowed(1000, 1));
    const PeerPolicy withUser(1000);
    EXPECT_TRUE(withUser.IsAllowed(0, 1));
    EXPECT_TRUE(withUser.IsAllowed(1000, 1));
    EXPECT_FALSE(withUser.IsAllowed(1001, 1));
    EXPECT_FALSE(withUser.IsAllowed(65534, 1));
}

// Following the seat: root, and the active session's user from a process with no session of
// its own (started by the user's service manager) or in that session; never from another one.
TEST(PeerPolicy, FollowsTheSeatsActiveUserAndSession)
{
    using components::PeerSession;
    FakeSeat seat(1000);
    seat.Place(11, PeerSession::Active);
    seat.Place(12, PeerSession::Other);
    const PeerPolicy policy(&seat);
    const struct {
        uid_t uid;
        pid_t pid;
        bool allowed;
    } cases[] = {
        {0, 12, true},     // root, wherever it runs
        {1000, 10, true},  // no session of its own: menu, autostart, a terminal of the desktop
        {1000, 11, true},  // in the active session
        {1000, 12, false}, // in another session: an SSH login, another VT
        {1001, 10, false}, // another user
        {1001, 11, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(policy.IsAllowed(c.uid, c.pid), c.allowed) << c.uid << "/" << c.pid;
    seat.Switch(1001);
    EXPECT_FALSE(policy.IsAllowed(1000, 10));
    EXPECT_TRUE(policy.IsAllowed(1001, 10));
    seat.Switch(-1); // nobody at the seat: the greeter, a locked seat without session
    EXPECT_FALSE(policy.IsAllowed(1001, 10));
    EXPECT_TRUE(policy.IsAllowed(0, 10));
    EXPECT_TRUE(policy.FollowsSeat());
    EXPECT_EQ(policy.SeatDescriptor(), seat.Descriptor());
}
