// vhidev's writer lease against the program's side of it (hid::VirtualDeviceLease): one holder
// at a time, told accepted, busy or refused; only the holder's packets reach the device, and
// only a holder that sent something has its keys released when it goes.
#include "FakeSeat.h"
#include "RecordingUhidPort.h"
#include "VhidevLoop.h"
#include "VirtualDeviceService.h"
#include "hid/VirtualDeviceLease.h"
#include "shared/VirtualDevicePacket.h"
#include "shared/VirtualDeviceSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vhidev;
using hid::VirtualDeviceLease;

namespace {

std::vector<std::uint8_t> Packet(std::uint8_t id, std::uint8_t first)
{
    std::vector<std::uint8_t> p(vdevpacket::kPacketSize, 0);
    p[0] = 0x05;
    p[1] = id;
    p[3] = first;
    return p;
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
    void Start(components::PeerPolicy policy) { ASSERT_TRUE(loop_.Start(path_, policy)); }
    void TearDown() override
    {
        loop_.Stop();
        ::unsetenv("KBCOMPANION_VHIDEV_SOCKET");
        std::system(("rm -rf " + folder_).c_str());
    }
    template <class F>
    bool Eventually(F condition)
    {
        return loop_.Eventually(condition);
    }
    std::size_t Inputs() const { return loop_.Inputs().size(); }

    std::string folder_;
    std::string path_;
    VhidevLoop loop_;
};

} // namespace

// One holder; a second taker is told busy (and learns it) instead of quietly holding a slot;
// the holder's packets become input reports; a holder that goes after sending has every key
// released, however it goes (here also: a process that dies holding it); one that sent
// nothing, or a connection that never held the lease, releases nothing.
TEST_F(LeaseFixture, OneHolderAtATimeAndOnlyItsPacketsCount)
{
    Start(components::PeerPolicy());
    VirtualDeviceLease::Answer answer;
    auto holder = VirtualDeviceLease::Take({}, answer);
    ASSERT_TRUE(holder);
    EXPECT_EQ(answer, VirtualDeviceLease::Answer::Accepted);
    EXPECT_FALSE(VirtualDeviceLease::Take({}, answer));
    EXPECT_EQ(answer, VirtualDeviceLease::Answer::Busy);

    const auto press = Packet(1, 0x10);
    EXPECT_EQ(holder->Write(press.data(), press.size()), 64);
    EXPECT_EQ(holder->Write(press.data(), 10), -1); // only whole packets
    ASSERT_TRUE(Eventually([&] { return Inputs() == 1; }));
    EXPECT_EQ(loop_.Inputs()[0].u.input2.data[2], 0x10);
    EXPECT_EQ(loop_.Releases(), 0);

    holder.reset();
    ASSERT_TRUE(Eventually([&] { return loop_.Releases() == 1; }));
    EXPECT_EQ(Inputs(), 1u + 4u); // the four reports, released

    // A holder that takes the lease and leaves without a word releases nothing.
    holder = VirtualDeviceLease::Take({}, answer);
    ASSERT_TRUE(holder);
    holder.reset();
    // A process that dies holding the lease after typing: its keys go up.
    const pid_t child = ::fork();
    if (child == 0) {
        VirtualDeviceLease::Answer a;
        auto own = VirtualDeviceLease::Take({}, a);
        const bool ok = own && own->Write(press.data(), press.size()) == 64;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(Eventually([&] { return loop_.Releases() == 2; }));
    EXPECT_EQ(Inputs(), 5u + 1u + 4u);
}

// vhidev restarted (or ended the lease): the next write takes it again and gets through.
TEST_F(LeaseFixture, AnEndedLeaseIsTakenAgainOnTheNextWrite)
{
    Start(components::PeerPolicy());
    VirtualDeviceLease::Answer answer;
    auto holder = VirtualDeviceLease::Take({}, answer);
    ASSERT_TRUE(holder);
    loop_.Stop(); // closes the lease and the socket
    Start(components::PeerPolicy());
    const auto press = Packet(3, 0xCD);
    EXPECT_EQ(holder->Write(press.data(), press.size()), 64);
    EXPECT_TRUE(Eventually([&] { return Inputs() == 1; }));
}

// Without vhidev the program learns there is no lease (and, as root, may open the node).
TEST_F(LeaseFixture, NoDaemonNoLease)
{
    VirtualDeviceLease::Answer answer;
    EXPECT_FALSE(VirtualDeviceLease::Take({}, answer));
    EXPECT_EQ(answer, VirtualDeviceLease::Answer::NoDaemon);
}

// Following the seat: another user, and the seat's user from another session, are refused and
// told so; the holder's lease ends when another user sits down (its keys released), and the
// new user may take it.
TEST_F(LeaseFixture, OnlyTheSeatsUserHoldsItAndASwitchEndsTheLease)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as other users";
    ::chmod(folder_.c_str(), 0755); // the other users reach the socket; the peer check decides
    FakeSeat seat(4242);
    Start(components::PeerPolicy(&seat));
    auto answerOf = [](int fd) {
        char c = 0;
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 2000) > 0 && ::recv(fd, &c, 1, 0) == 1 ? c : char(0);
    };
    for (const auto session : {components::PeerSession::None, components::PeerSession::Other}) {
        const int refused = ConnectAs(path_, session == components::PeerSession::None ? 4343 : 4242, seat, session);
        ASSERT_GE(refused, 0);
        EXPECT_EQ(answerOf(refused), vdevlease::kRefused);
        ::close(refused);
    }
    const int held = ConnectAs(path_, 4242, seat);
    ASSERT_GE(held, 0);
    ASSERT_EQ(answerOf(held), vdevlease::kAccepted);
    const auto press = Packet(1, 0x10);
    ASSERT_EQ(::send(held, press.data(), press.size(), MSG_NOSIGNAL), 64);
    ASSERT_TRUE(Eventually([&] { return Inputs() == 1; }));

    seat.Switch(4343);
    ASSERT_TRUE(Eventually([&] { return loop_.Releases() == 1; }));
    char byte;
    pollfd p{held, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0);
    EXPECT_EQ(::recv(held, &byte, 1, 0), 0); // closed by vhidev
    ::close(held);
    const int next = ConnectAs(path_, 4343, seat);
    EXPECT_EQ(answerOf(next), vdevlease::kAccepted);
    // A switch whose notice has not come yet: the old holder does not keep the new user out.
    seat.SwitchQuietly(4242);
    const int early = ConnectAs(path_, 4242, seat);
    EXPECT_EQ(answerOf(early), vdevlease::kAccepted);
    ::close(early);
    ::close(next);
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

// The lease's packets are checked as the node's were.
TEST(VirtualDeviceService, InjectPacketTakesValidPacketsOnly)
{
    RecordingUhidPort port;
    VirtualDeviceService service(port);
    ASSERT_TRUE(service.Create("test"));
    port.events.clear();
    const auto good = Packet(3, 0xCD);
    service.InjectPacket(good.data(), good.size());
    auto bad = good;
    bad[0] = 0x06;
    service.InjectPacket(bad.data(), bad.size());
    service.InjectPacket(good.data(), 63);
    EXPECT_EQ(port.OfType(UHID_INPUT2).size(), 1u);
    EXPECT_EQ(service.Injected(), 1u);
    EXPECT_EQ(service.Dropped(), 2u);
}
