#include "CaptureDaemon.h"
#include "FakeKeyboard.h"
#include "FakeSeat.h"
#include "TestClient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>

using namespace vhidflt;
using filterwire::Status;

namespace {

constexpr std::uint32_t kA = 0x00070004;
constexpr std::uint32_t kB = 0x00070005;

// The daemon on a real socket in its own thread, with one fake keyboard device.
class DaemonFixture : public ::testing::Test {
protected:
    void SetUp() override { Begin(PeerPolicy(::getuid())); }

    void Begin(PeerPolicy policy, std::chrono::milliseconds handshake = FilterServer::kHandshakeTimeLimit)
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        socketPath_ = std::string(runtime ? runtime : "/tmp") + "/vhidflt-test-" + std::to_string(::getpid()) + ".sock";
        keyboard_ = std::make_shared<FakeKeyboardDevice::Shared>();
        source_.present.push_back(std::make_unique<FakeKeyboardDevice>("/dev/input/event7", keyboard_));
        daemon_ = std::make_unique<CaptureDaemon>(source_, policy);
        std::string error;
        ASSERT_TRUE(daemon_->Server().Listen(socketPath_, ::getuid(), false, error)) << error;
        daemon_->Server().SetHandshakeTimeLimitForTesting(handshake);
        daemon_->Start();
        stop_ = eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { daemon_->Run(stop_); });
    }

    void TearDown() override
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(stop_, &one, sizeof one);
            thread_.join();
        }
        daemon_.reset();
        if (stop_ >= 0)
            ::close(stop_);
    }

    std::unique_ptr<TestClient> Connect(bool hello = true)
    {
        auto client = std::make_unique<TestClient>(socketPath_);
        EXPECT_TRUE(client->Connected());
        if (hello) {
            EXPECT_TRUE(client->Hello());
            Sync(*client); // a first request: the client is now served
        }
        return client;
    }

    // A round trip on CLIENT: everything pushed before it has been handled by the daemon.
    void Sync(TestClient& client) { EXPECT_EQ(client.Call(filterwire::kCodeBeginMonitor), Status::Ok); }

    std::string socketPath_;
    std::shared_ptr<FakeKeyboardDevice::Shared> keyboard_;
    FakeKeyboardSource source_;
    std::unique_ptr<CaptureDaemon> daemon_;
    int stop_ = -1;
    std::thread thread_;
};

// The status another process gets for one request (after its Hello), -1 when it got none.
// Only system calls in the child: the parent has other threads.
int StatusFromAnotherProcess(const std::string& path, std::uint32_t code, const std::vector<std::uint8_t>& input,
                             std::uint32_t outputLength = 0)
{
    std::vector<std::uint8_t> bytes = filterwire::HelloMessage(filterwire::kAccessReadWrite);
    const auto request = filterwire::RequestMessage(1, code, input.empty() ? nullptr : input.data(),
                                                    static_cast<std::uint32_t>(input.size()), outputLength);
    bytes.insert(bytes.end(), request.begin(), request.end());
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(0);
        if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            ::_exit(0);
        std::uint8_t replies[2 * filterwire::kHeaderSize];
        std::size_t got = 0;
        while (got < sizeof replies) {
            const ssize_t n = ::recv(fd, replies + got, sizeof replies - got, 0);
            if (n <= 0)
                ::_exit(0);
            got += std::size_t(n);
        }
        const auto h = filterwire::DecodeHeader(replies + filterwire::kHeaderSize);
        ::_exit(h.kind == filterwire::Kind::Reply ? int(h.status) + 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : -1;
}

filterwire::KeyEvent EventOf(const TestClient::Message& m)
{
    EXPECT_EQ(m.payload.size(), filterwire::kKeyEventBytes);
    return filterwire::DecodeKeyEvent(m.payload.data());
}

} // namespace

TEST_F(DaemonFixture, GrabsWhileAClientIsServedAndReleasesTheKeyboardAfterTheLast)
{
    EXPECT_FALSE(keyboard_->grabbed);
    // Connecting and greeting alone (kbctl doctor's look) captures nothing.
    auto look = Connect(false);
    ASSERT_TRUE(look->Hello());
    EXPECT_FALSE(keyboard_->grabbed);
    look->Close();

    auto first = Connect();
    EXPECT_TRUE(keyboard_->grabbed);
    auto second = Connect();
    first->Close();
    Sync(*second);
    EXPECT_TRUE(keyboard_->grabbed);

    // A key held in the clone when the last client leaves is released before the clone goes.
    keyboard_->Push(KeyFrame(kB, KEY_B, 1));
    Sync(*second);
    second->Close();
    for (int i = 0; i < 500 && keyboard_->grabbed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(keyboard_->grabbed);
    const auto frames = keyboard_->clones->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), (std::vector<InputEvent>{{EV_KEY, KEY_B, 0}}));
}

TEST_F(DaemonFixture, CapturedKeysCompleteTheWaitingRequestOthersGoToTheClone)
{
    auto client = Connect();
    ASSERT_EQ(client->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    const auto wait = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    keyboard_->Push(KeyFrame(kB, KEY_B, 1));
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    auto m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, wait);
    EXPECT_EQ(m->header.status, Status::Ok);
    const auto e = EventOf(*m);
    EXPECT_EQ(e.usage, 0x04);
    EXPECT_EQ(e.page, 0x07);
    EXPECT_TRUE(e.pressed);

    const auto frames = keyboard_->clones->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].back(), (InputEvent{EV_KEY, KEY_B, 1}));
}

// A recording program asks for every key: keys that are not captured are reported too, with
// the kernel's time where the request has room for it, and still reach the system. Only the
// connection that asked keeps it on.
TEST_F(DaemonFixture, ReportAllKeysCopiesPassedKeysWithTheirTimeWhileItsConnectionLives)
{
    auto recorder = Connect();
    auto other = Connect();
    EXPECT_EQ(recorder->Call(filterwire::kCodeReportAllKeys, {2, 0, 0, 0}), Status::Invalid);
    EXPECT_EQ(recorder->Call(filterwire::kCodeReportAllKeys, {1, 0}), Status::Invalid);
    ASSERT_EQ(recorder->Call(filterwire::kCodeReportAllKeys, {1, 0, 0, 0}), Status::Ok);

    const auto timed = recorder->Request(filterwire::kCodeWaitEvent, {}, filterwire::kTimedKeyEventBytes);
    auto frame = KeyFrame(kB, KEY_B, 1);
    for (auto& e : frame)
        e.timeUs = 4'000'123'456;
    keyboard_->Push(frame);
    auto m = recorder->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, timed);
    filterwire::KeyEvent e;
    ASSERT_TRUE(filterwire::DecodeKeyEvent(m->payload.data(), m->payload.size(), e));
    EXPECT_EQ(m->payload.size(), filterwire::kTimedKeyEventBytes);
    EXPECT_EQ(std::make_tuple(e.page, e.usage, e.pressed, e.timeUs), std::make_tuple(0x07, 0x05, true, 4'000'123'456ull));
    // The system got B as well (the frame goes out just after the report).
    for (int i = 0; i < 500 && keyboard_->clones->Frames().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(keyboard_->clones->Frames().size(), 1u);

    // A client with room for 4 bytes gets the plain event.
    recorder->Request(filterwire::kCodeWaitEvent, {}, filterwire::kKeyEventBytes);
    keyboard_->Push(KeyFrame(kB, KEY_B, 0));
    m = recorder->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(EventOf(*m).pressed, false);

    recorder->Close();
    for (int i = 0; i < 500 && daemon_->Captures().ReportAll(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(daemon_->Captures().ReportAll());
    EXPECT_EQ(other->Call(filterwire::kCodeReportAllKeys, {0, 0, 0, 0}), Status::Ok);
}

TEST_F(DaemonFixture, ACancelledWaitNeverCompletesALaterOne)
{
    auto client = Connect();
    ASSERT_EQ(client->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    const auto first = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    client->SendRaw(filterwire::CancelMessage(first));
    auto cancelled = client->Next();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->header.seq, first);
    EXPECT_EQ(cancelled->header.status, Status::Cancelled);
    client->SendRaw(filterwire::CancelMessage(first)); // already answered: ignored

    const auto second = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    auto m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, second);
    EXPECT_EQ(m->header.status, Status::Ok);
}

TEST_F(DaemonFixture, EventsQueueBoundedUntilAWaitAndAResetDropsThem)
{
    auto client = Connect();
    ASSERT_EQ(client->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    for (int i = 0; i < 50; ++i) {
        keyboard_->Push(KeyFrame(kA, KEY_A, 1));
        keyboard_->Push(KeyFrame(kA, KEY_A, 0));
    }
    Sync(*client);
    // 100 transitions, the oldest dropped: the first kept is the 37th, a press.
    const auto wait = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    auto m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, wait);
    EXPECT_TRUE(EventOf(*m).pressed);

    ASSERT_EQ(client->Call(filterwire::kCodeResetEvents), Status::Ok);
    const auto after = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, after);
    EXPECT_TRUE(EventOf(*m).pressed);
}

TEST_F(DaemonFixture, RequestsAreCheckedForAccessCodeAndSize)
{
    auto reader = std::make_unique<TestClient>(socketPath_);
    ASSERT_TRUE(reader->Hello(filterwire::kAccessRead));
    Sync(*reader);
    EXPECT_EQ(reader->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::AccessDenied);

    auto client = Connect();
    struct Case {
        std::uint32_t code;
        std::vector<std::uint8_t> input;
        Status expected;
    } cases[] = {
        {0x00226048, {}, Status::Invalid},
        {filterwire::kCodeSetCaptureList, std::vector<std::uint8_t>(100, 0), Status::Invalid},
        {filterwire::kCodeSetCaptureList, std::vector<std::uint8_t>(256, 0), Status::Ok},
        {filterwire::kCodeZeroWord, {0, 0}, Status::Invalid},
        {filterwire::kCodeZeroWord, {0, 0, 0, 0}, Status::Ok},
        {filterwire::kCodeResetEvents, {1}, Status::Invalid},
        {filterwire::kCodeWaitEvent, {}, Status::Invalid}, // no room for an event
    };
    for (const auto& c : cases)
        EXPECT_EQ(client->Call(c.code, c.input), c.expected) << std::hex << c.code;

    // At most eight waits pending per connection.
    for (int i = 0; i < 8; ++i)
        client->Request(filterwire::kCodeWaitEvent, {}, 4);
    EXPECT_EQ(client->Call(filterwire::kCodeWaitEvent), Status::Invalid);
    const auto ninth = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    auto m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, ninth);
    EXPECT_EQ(m->header.status, Status::Busy);
}

TEST_F(DaemonFixture, HostileClientsAreDroppedWithoutHarmToOthers)
{
    auto good = Connect();
    ASSERT_EQ(good->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    const auto wait = good->Request(filterwire::kCodeWaitEvent, {}, 4);

    auto garbage = Connect(false);
    garbage->SendRaw(std::vector<std::uint8_t>(100, 0xAB));
    EXPECT_TRUE(garbage->ClosedByPeer());

    auto noHello = Connect(false);
    noHello->SendRaw(filterwire::RequestMessage(1, filterwire::kCodeResetEvents, nullptr, 0, 0));
    EXPECT_TRUE(noHello->ClosedByPeer());

    auto oversized = Connect();
    filterwire::Header big;
    big.kind = filterwire::Kind::Request;
    big.seq = 1;
    big.code = filterwire::kCodeSetCaptureList;
    big.length = 1u << 30;
    std::vector<std::uint8_t> header(filterwire::kHeaderSize);
    filterwire::EncodeHeader(big, header.data());
    oversized->SendRaw(header);
    EXPECT_TRUE(oversized->ClosedByPeer());

    auto twice = Connect();
    twice->SendRaw(filterwire::HelloMessage(filterwire::kAccessRead));
    EXPECT_TRUE(twice->ClosedByPeer());

    // A flood from a client that never reads its replies: dropped once its backlog is full.
    auto flood = Connect();
    std::vector<std::uint8_t> burst;
    for (std::uint32_t seq = 1; seq <= 2000; ++seq) {
        const auto m = filterwire::RequestMessage(seq, filterwire::kCodeBeginMonitor, nullptr, 0, 0);
        burst.insert(burst.end(), m.begin(), m.end());
    }
    const int small = 4096;
    ::setsockopt(flood->Descriptor(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    bool sending = true;
    for (int round = 0; round < 200 && sending; ++round)
        sending = flood->SendRaw(burst);
    EXPECT_TRUE(flood->ClosedByPeer());

    // The well-behaved client was served all along.
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    auto m = good->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, wait);
    EXPECT_EQ(m->header.status, Status::Ok);
    EXPECT_TRUE(keyboard_->grabbed);
}

TEST_F(DaemonFixture, GrabWaitsUntilNoKeyIsDown)
{
    // The system saw B go down before anyone connected: grabbing now would swallow its release.
    keyboard_->Push(KeyFrame(kB, KEY_B, 1));
    auto client = Connect();
    EXPECT_FALSE(keyboard_->grabbed);
    keyboard_->Push(KeyFrame(kB, KEY_B, 0));
    Sync(*client);
    EXPECT_TRUE(keyboard_->grabbed);
    EXPECT_TRUE(keyboard_->clones->Frames().empty()); // the release went to the system directly
}

TEST_F(DaemonFixture, LedsSetOnTheCloneReachTheKeyboard)
{
    auto client = Connect();
    keyboard_->clones->SetLed(LED_CAPSL, 1);
    Sync(*client);
    EXPECT_EQ(keyboard_->clones->Written(), (std::vector<InputEvent>{{EV_LED, LED_CAPSL, 1}}));
}

// The keyboard leaves with A (captured) down: the program hears A go up, so neither it nor the
// virtual device it drives keeps A down.
TEST_F(DaemonFixture, ADeviceThatGoesAwayIsLetGoAndItsCapturedKeysGoUp)
{
    auto client = Connect();
    EXPECT_TRUE(keyboard_->grabbed);
    ASSERT_EQ(client->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    client->Request(filterwire::kCodeWaitEvent, {}, 4);
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    auto m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_TRUE(EventOf(*m).pressed);

    const auto wait = client->Request(filterwire::kCodeWaitEvent, {}, 4);
    keyboard_->Vanish();
    m = client->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, wait);
    EXPECT_EQ(std::make_tuple(EventOf(*m).usage, EventOf(*m).pressed), std::make_tuple(0x04, false));
    Sync(*client);
    EXPECT_EQ(keyboard_->clones->destroyed, 1);
    EXPECT_EQ(client->Call(filterwire::kCodeResetEvents), Status::Ok);
}

namespace {

// Connects as the current process (or, when root, as a child that became the nobody user) and
// returns the status of the HelloReply, or -1 when none came.
int HelloStatusAs(const std::string& path, bool dropToNobody)
{
    const auto hello = filterwire::HelloMessage(filterwire::kAccessReadWrite);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    auto attempt = [&]() -> int {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return -1;
        // A refused peer may find the connection closed before its Hello is written; the
        // refusal is still there to read.
        [[maybe_unused]] auto sent = ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
        std::uint8_t reply[filterwire::kHeaderSize];
        std::size_t got = 0;
        while (got < sizeof reply) {
            const ssize_t n = ::recv(fd, reply + got, sizeof reply - got, 0);
            if (n <= 0)
                return -1;
            got += std::size_t(n);
        }
        const auto h = filterwire::DecodeHeader(reply);
        return h.kind == filterwire::Kind::HelloReply ? int(h.status) : -1;
    };
    if (!dropToNobody)
        return attempt();
    // Only system calls in the child: the parent has other threads.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(250);
        ::_exit(attempt() + 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 250 ? WEXITSTATUS(status) - 1 : -2;
}

} // namespace

TEST(CaptureDaemonPeers, RefusesPeersOutsideThePolicy)
{
    // Root is always allowed: as root, the refused peer is a child that became nobody.
    const bool root = ::getuid() == 0;
    FakeKeyboardSource source;
    CaptureDaemon daemon(source, PeerPolicy(root ? 4242 : ::getuid() + 1));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = root ? "/tmp" : std::string(runtime ? runtime : "/tmp");
    const std::string path = folder + "/vhidflt-refuse-" + std::to_string(::getpid()) + ".sock";
    std::string error;
    ASSERT_TRUE(daemon.Server().Listen(path, ::getuid(), false, error)) << error;
    if (root)
        ::chmod(path.c_str(), 0666); // let nobody reach the peer check at all
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::thread runner([&] { daemon.Run(stop); });

    EXPECT_EQ(HelloStatusAs(path, root), int(Status::Refused));
    if (root) {
        EXPECT_EQ(HelloStatusAs(path, false), int(Status::Ok));
    }

    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stop, &one, sizeof one);
    runner.join();
    ::close(stop);
}

TEST(CaptureDaemonSocket, RefusesToReplaceALiveDaemonAndReplacesAStaleSocket)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = std::string(runtime ? runtime : "/tmp") + "/vhidflt-stale.sock";
    FakeKeyboardSource source;
    std::string error;
    {
        CaptureDaemon first(source, PeerPolicy(::getuid()));
        ASSERT_TRUE(first.Server().Listen(path, ::getuid(), false, error)) << error;
        CaptureDaemon second(source, PeerPolicy(::getuid()));
        EXPECT_FALSE(second.Server().Listen(path, ::getuid(), false, error));
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // A socket file nobody listens on any more.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    CaptureDaemon third(source, PeerPolicy(::getuid()));
    EXPECT_TRUE(third.Server().Listen(path, ::getuid(), false, error)) << error;
}

namespace {

struct CountingControl : IFilterControl {
    void ClientsChanged(std::size_t count) override { clients.push_back(count); }
    void CaptureListChanged() override {}
    void ForgetCaptured() override {}
    std::vector<std::size_t> clients;
};

void HandleAll(FilterServer& server)
{
    std::vector<pollfd> fds;
    server.FillPoll(fds);
    ::poll(fds.data(), fds.size(), 1000);
    for (const auto& p : fds)
        server.Handle(p);
}

} // namespace

TEST(FilterServer, AClientFoundDeadWhileDeliveringIsDroppedOnlyByTheLoop)
{
    // Delivering a key event runs inside a device's router; dropping the last client there
    // would release (and destroy) that router under its own feet.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = std::string(runtime ? runtime : "/tmp") + "/vhidflt-dead.sock";
    CaptureSet captures;
    CountingControl control;
    FilterServer server(captures, control, PeerPolicy(::getuid()));
    std::string error;
    ASSERT_TRUE(server.Listen(path, ::getuid(), false, error)) << error;
    auto client = std::make_unique<TestClient>(path);
    HandleAll(server); // accept
    client->SendRaw(filterwire::HelloMessage(filterwire::kAccessReadWrite));
    client->Request(filterwire::kCodeWaitEvent, {}, 4);
    HandleAll(server); // hello and wait
    ASSERT_EQ(server.ClientCount(), 1u);
    client->Close();

    server.OnKeyEvent(filterwire::KeyEvent{4, 7, true});
    EXPECT_EQ(control.clients, (std::vector<std::size_t>{1}));
    server.DropDeadConnections();
    EXPECT_EQ(server.ClientCount(), 0u);
    EXPECT_EQ(control.clients, (std::vector<std::size_t>{1, 0}));
}

TEST(CaptureDaemonSocket, ListensOnlyInAFolderOthersCannotRenameIn)
{
    // The stale-socket check and the chown go by name: in a folder anyone may write to, a link
    // put in the socket's place would have root chown whatever it points at.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = std::string(runtime ? runtime : "/tmp") + "/vhidflt-folder-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/s.sock";
    FakeKeyboardSource source;
    std::string error;
    const struct {
        mode_t mode;
        bool allowed;
    } cases[] = {{0700, true}, {0755, true}, {0777, false}, {0775, false}, {01777, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        CaptureDaemon daemon(source, PeerPolicy(::getuid()));
        EXPECT_EQ(daemon.Server().Listen(path, ::getuid(), false, error), c.allowed) << std::oct << c.mode;
    }
    ::rmdir(folder.c_str());
}

// One session at a time: while the program holds it, another process can neither change the
// capture list nor take key events; once the program is gone, the next one may begin.
TEST_F(DaemonFixture, OneSessionAtATimeOthersAreAnsweredBusy)
{
    auto program = Connect();
    ASSERT_EQ(program->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    const auto wait = program->Request(filterwire::kCodeWaitEvent, {}, 4);
    EXPECT_EQ(daemon_->Server().SessionProcess(), ::getpid());

    EXPECT_EQ(StatusFromAnotherProcess(socketPath_, filterwire::kCodeSetCaptureList, CaptureListBytes({kA, kB})),
              int(Status::Busy));
    EXPECT_EQ(StatusFromAnotherProcess(socketPath_, filterwire::kCodeWaitEvent, {}, 4), int(Status::Busy));
    EXPECT_EQ(StatusFromAnotherProcess(socketPath_, filterwire::kCodeResetEvents, {}), int(Status::Busy));

    // The capture list is still the program's, and so are the captured keys.
    keyboard_->Push(KeyFrame(kB, KEY_B, 1));
    keyboard_->Push(KeyFrame(kA, KEY_A, 1));
    const auto m = program->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->header.seq, wait);
    EXPECT_EQ(EventOf(*m).usage, kA & 0xFFFF);

    program->Close();
    for (int i = 0; i < 500 && daemon_->Server().SessionProcess() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(StatusFromAnotherProcess(socketPath_, filterwire::kCodeSetCaptureList, CaptureListBytes({kB})),
              int(Status::Ok));
}

// 200 rounds of connect, request and close once wrote 1,445 log lines and made and destroyed
// 200 uinput clones. Sessions start at most kMaxSessionStarts times a window (later requests are
// answered Busy), and their lines and the grabs' are throttled.
TEST_F(DaemonFixture, SessionChurnIsRateLimitedAndItsLinesThrottled)
{
    constexpr int kRounds = 40;
    int granted = 0, busy = 0;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < kRounds; ++i) {
        auto client = std::make_unique<TestClient>(socketPath_);
        ASSERT_TRUE(client->Connected());
        ASSERT_TRUE(client->Hello());
        const Status status = client->Call(filterwire::kCodeBeginMonitor).value_or(Status::Invalid);
        granted += status == Status::Ok;
        busy += status == Status::Busy;
        client->Close();
        for (int k = 0; k < 500 && daemon_->Server().SessionProcess() != 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(granted, int(FilterServer::kMaxSessionStarts));
    EXPECT_EQ(busy, kRounds - granted);
    EXPECT_LE(keyboard_->clones->created, int(FilterServer::kMaxSessionStarts));
    const auto lines = std::count(log.begin(), log.end(), '\n');
    // Per kind: a burst of kBurst, then one line saying how many were left out.
    EXPECT_LE(lines, 4 * (components::LogThrottle::kBurst + 1)) << log;
}

// A request that is not granted (unknown, or beyond the connection's access) neither opens a
// session nor grabs the keyboard.
TEST_F(DaemonFixture, NoGrabBeforeARequestIsGranted)
{
    auto reader = Connect(false);
    ASSERT_TRUE(reader->Hello(filterwire::kAccessRead));
    EXPECT_EQ(reader->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::AccessDenied);
    EXPECT_EQ(reader->Call(0x00220000u), Status::Invalid);
    EXPECT_FALSE(keyboard_->grabbed);
    EXPECT_EQ(daemon_->Server().SessionProcess(), 0);
    EXPECT_EQ(reader->Call(filterwire::kCodeBeginMonitor), Status::Ok);
    EXPECT_TRUE(keyboard_->grabbed);
}

class ShortHandshakeFixture : public DaemonFixture {
protected:
    void SetUp() override { Begin(PeerPolicy(::getuid()), std::chrono::milliseconds(300)); }
};

// Connections that never finish their Hello are dropped in time, and a full table of idle
// or half-open connections cannot keep the program out.
TEST_F(ShortHandshakeFixture, SilentOrHalfOpenConnectionsCannotLockTheProgramOut)
{
    auto silent = Connect(false);
    auto half = Connect(false);
    const auto hello = filterwire::HelloMessage(filterwire::kAccessReadWrite);
    half->SendRaw(std::vector<std::uint8_t>(hello.begin(), hello.begin() + 10));
    EXPECT_TRUE(silent->ClosedByPeer());
    EXPECT_TRUE(half->ClosedByPeer());

    std::vector<std::unique_ptr<TestClient>> idle;
    for (std::size_t i = 0; i < FilterServer::kMaxConnections; ++i) {
        idle.push_back(Connect(false));
        ASSERT_TRUE(idle.back()->Hello());
    }
    auto program = Connect();
    EXPECT_EQ(program->Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    for (std::size_t i = 0; i < 2 * FilterServer::kMaxConnections; ++i)
        idle.push_back(Connect(false));
    Sync(*program);
    EXPECT_TRUE(keyboard_->grabbed);
}

TEST(LogThrottle, ABurstThenOneLineSayingHowManyWereLeftOut)
{
    components::LogThrottle throttle;
    const auto start = components::LogThrottle::Clock::now();
    std::uint64_t suppressed = 99;
    for (int i = 0; i < components::LogThrottle::kBurst; ++i) {
        EXPECT_TRUE(throttle.Admit(start, suppressed));
        EXPECT_EQ(suppressed, 0u);
    }
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(throttle.Admit(start + std::chrono::seconds(1), suppressed));
    EXPECT_TRUE(throttle.Admit(start + components::LogThrottle::kWindow, suppressed));
    EXPECT_EQ(suppressed, 1000u);
    EXPECT_TRUE(throttle.Admit(start + components::LogThrottle::kWindow, suppressed));
    EXPECT_EQ(suppressed, 0u);
}

// The seat's user, and only that user: another user and the seat user's own SSH-like session
// are refused; when another user sits down, the first one's session ends as if its program had
// died (connection closed, keys it held through the clone released, keyboard let go, its
// capture list forgotten), the new one is served, and switching back lets the first in again.
TEST(CaptureDaemonSeat, OnlyTheSeatsUserIsServedAndASwitchEndsTheOldSession)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as other users";
    using components::PeerSession;
    FakeSeat seat(4242);
    FakeKeyboardSource source;
    auto keyboard = std::make_shared<FakeKeyboardDevice::Shared>();
    source.present.push_back(std::make_unique<FakeKeyboardDevice>("/dev/input/event7", keyboard));
    CaptureDaemon daemon(source, PeerPolicy(&seat));
    const std::string path = "/tmp/vhidflt-seat-" + std::to_string(::getpid()) + ".sock";
    std::string error;
    ASSERT_TRUE(daemon.Server().Listen(path, 0, false, error, 0666)) << error;
    daemon.Start();
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::thread runner([&] { daemon.Run(stop); });

    TestClient first(ConnectAs(path, 4242, seat));
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(first.Hello());
    ASSERT_EQ(first.Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);
    EXPECT_TRUE(keyboard->grabbed);
    keyboard->Push(KeyFrame(kB, KEY_B, 1)); // passed on, held down through the clone
    ASSERT_EQ(first.Call(filterwire::kCodeBeginMonitor), Status::Ok);

    // Another user, and the seat's user from another session, are refused at the door.
    TestClient stranger(ConnectAs(path, 4343, seat));
    EXPECT_FALSE(stranger.Hello());
    TestClient remote(ConnectAs(path, 4242, seat, PeerSession::Other));
    EXPECT_FALSE(remote.Hello());

    seat.Switch(4343);
    EXPECT_TRUE(first.ClosedByPeer());
    for (int i = 0; i < 500 && keyboard->grabbed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(keyboard->grabbed);
    const auto frames = keyboard->clones->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), (std::vector<InputEvent>{{EV_KEY, KEY_B, 0}}));
    keyboard->Push(KeyFrame(kB, KEY_B, 0));

    // The new user is served; the old user's capture list is not theirs: A passes on.
    TestClient second(ConnectAs(path, 4343, seat));
    ASSERT_TRUE(second.Hello());
    ASSERT_EQ(second.Call(filterwire::kCodeBeginMonitor), Status::Ok);
    EXPECT_TRUE(keyboard->grabbed);
    keyboard->Push(KeyFrame(kA, KEY_A, 1));
    ASSERT_EQ(second.Call(filterwire::kCodeBeginMonitor), Status::Ok);
    const auto passed = keyboard->clones->Frames().back();
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(std::make_tuple(passed.back().type, passed.back().code, passed.back().value),
              std::make_tuple(std::uint16_t(EV_KEY), std::uint16_t(KEY_A), 1));
    keyboard->Push(KeyFrame(kA, KEY_A, 0));
    ASSERT_EQ(second.Call(filterwire::kCodeBeginMonitor), Status::Ok);

    // Back to the first user: the second's session ends, the first's program gets in again.
    seat.Switch(4242);
    EXPECT_TRUE(second.ClosedByPeer());
    TestClient again(ConnectAs(path, 4242, seat));
    ASSERT_TRUE(again.Hello());
    EXPECT_EQ(again.Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kA})), Status::Ok);

    // A switch whose notice has not come yet: the old session does not keep the new user out.
    seat.SwitchQuietly(4343);
    TestClient early(ConnectAs(path, 4343, seat));
    ASSERT_TRUE(early.Hello());
    EXPECT_EQ(early.Call(filterwire::kCodeSetCaptureList, CaptureListBytes({kB})), Status::Ok);
    EXPECT_TRUE(again.ClosedByPeer());

    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stop, &one, sizeof one);
    runner.join();
    ::close(stop);
    daemon.Shutdown();
}
