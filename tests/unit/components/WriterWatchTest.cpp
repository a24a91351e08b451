#include "FakeSeat.h"
#include "RecordingUhidPort.h"
#include "VirtualDeviceService.h"
#include "WriterWatch.h"
#include "driver/WriterLease.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vhidev;

namespace {

// Runs one round of vhidev's loop for the watch: true when a lease ended.
bool Round(WriterWatch& watch, int timeoutMs = 2000)
{
    std::vector<pollfd> fds;
    watch.FillPoll(fds);
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return false;
    bool ended = false;
    for (const pollfd& p : fds)
        ended = watch.Handle(p) || ended;
    return ended;
}

class LeaseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/vhidevleaseXXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
        path_ = folder_ + "/vhidev.sock";
        ::setenv("KBCOMPANION_VHIDEV_SOCKET", path_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("KBCOMPANION_VHIDEV_SOCKET");
        std::system(("rm -rf " + folder_).c_str());
    }
    std::string folder_;
    std::string path_;
};

} // namespace

// The program holds a lease while it writes; its end, however the program ends (here: a
// process that takes one and dies without a word), is what makes vhidev release the keys.
TEST_F(LeaseFixture, ALeaseEndsWithItsProcess)
{
    WriterWatch watch{components::PeerPolicy()};
    std::string error;
    ASSERT_TRUE(watch.Listen(path_, error)) << error;

    WriterLease lease;
    ASSERT_TRUE(lease.Take());
    EXPECT_FALSE(Round(watch));
    EXPECT_EQ(watch.LeaseCount(), 1u);

    const pid_t child = ::fork();
    if (child == 0) {
        WriterLease own;
        ::_exit(own.Take() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Accepted, then ended: the order depends on scheduling, so rounds until both are seen.
    bool ended = false;
    for (int i = 0; i < 4 && !ended; ++i)
        ended = Round(watch, 500);
    EXPECT_TRUE(ended);
    EXPECT_EQ(watch.LeaseCount(), 1u); // this process's lease is still there

    lease.Release();
    EXPECT_TRUE(Round(watch));
    EXPECT_EQ(watch.LeaseCount(), 0u);
}

// Without vhidev (or with an older one) the program runs as before, without a lease.
TEST_F(LeaseFixture, NoSocketNoLease)
{
    WriterLease lease;
    EXPECT_FALSE(lease.Take());
    EXPECT_FALSE(lease.Held());
}

// Leases beyond the limit are closed at once: they hold no slot. (Peers outside the policy
// are closed the same way, by the policy vhidflt uses.)
TEST_F(LeaseFixture, LeasesBeyondTheLimitAreClosed)
{
    WriterWatch watch{components::PeerPolicy(::getuid())};
    std::string error;
    ASSERT_TRUE(watch.Listen(path_, error)) << error;
    std::vector<std::unique_ptr<WriterLease>> leases;
    for (std::size_t i = 0; i < WriterWatch::kMaxLeases + 3; ++i) {
        leases.push_back(std::make_unique<WriterLease>());
        ASSERT_TRUE(leases.back()->Take());
        Round(watch, 500);
    }
    EXPECT_EQ(watch.LeaseCount(), WriterWatch::kMaxLeases);
}

// Following the seat: a lease of the seat's user is held until another user sits down, then it
// ends as if its program had died (so its keys are released); another user's, or one from
// another session of the seat's user, is never held.
TEST_F(LeaseFixture, ALeaseOfTheOldUserEndsWhenTheSeatChanges)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as other users";
    ::chmod(folder_.c_str(), 0755); // the other users reach the socket; the peer check decides
    FakeSeat seat(4242);
    WriterWatch watch{components::PeerPolicy(&seat)};
    std::string error;
    ASSERT_TRUE(watch.Listen(path_, error)) << error;

    const int held = ConnectAs(path_, 4242, seat);
    ASSERT_GE(held, 0);
    Round(watch, 500);
    EXPECT_EQ(watch.LeaseCount(), 1u);
    for (const auto session : {components::PeerSession::None, components::PeerSession::Other}) {
        const int refused = ConnectAs(path_, session == components::PeerSession::None ? 4343 : 4242, seat, session);
        ASSERT_GE(refused, 0);
        Round(watch, 500);
        EXPECT_EQ(watch.LeaseCount(), 1u);
        ::close(refused);
    }

    seat.Switch(4343);
    EXPECT_FALSE(Round(watch, 50)); // nothing happens on the lease itself
    watch.Policy().AcknowledgeSeat();
    EXPECT_TRUE(watch.RecheckPeers());
    EXPECT_EQ(watch.LeaseCount(), 0u);
    char byte;
    EXPECT_EQ(::recv(held, &byte, 1, MSG_DONTWAIT), 0); // closed by vhidev
    ::close(held);
}

// Released, not destroyed: the device stays for the program's next start.
TEST(VirtualDeviceService, ReleaseAllSendsEveryReportReleasedAndKeepsTheDevice)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    ASSERT_TRUE(service.Create("test"));
    port.events.clear();
    service.ReleaseAll();
    EXPECT_EQ(port.OfType(UHID_INPUT2).size(), 4u);
    EXPECT_TRUE(port.OfType(UHID_DESTROY).empty());
    EXPECT_TRUE(service.Created());
}
