// Whether assigned keys can act: each state from what a real socket in a test folder shows,
// and the state followed live as the services come and go, without a timer.
#include "ui/main/CaptureStatus.h"

#include "FakeFilterDaemon.h"
#include "driver/filter/FilterChannel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using State = CaptureStatus::State;

// A socket file with nobody listening (a service that died), or one that listens and never
// answers (a hung service).
class MuteSocket {
public:
    MuteSocket(const QString& path, bool listening)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && (!listening || ::listen(fd_, 4) == 0);
    }
    ~MuteSocket() { ::close(fd_); }
    bool ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

} // namespace

class CaptureStatusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void probe_data();
    void probe();
    void followsServicesLive();
    void seesTheFolderAppear();
    void heldByAnotherFromTheChannel();
    void eachFailureSaysWhatToDo();

private:
    CaptureStatus::Paths Paths() const;
    std::unique_ptr<QTemporaryDir> dir_;
    QString run_;   // the services' runtime folder
    QString unit_;  // a unit file: the services are installed
};

void CaptureStatusTest::init()
{
    // Socket paths are limited to 107 bytes.
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kbcs-XXXXXX"));
    QVERIFY(dir_->isValid());
    run_ = dir_->filePath(QStringLiteral("run"));
    unit_ = dir_->filePath(QStringLiteral("kbcompanion-vhidflt.service"));
}

CaptureStatus::Paths CaptureStatusTest::Paths() const
{
    CaptureStatus::Paths paths;
    paths.captureSocket = (run_ + QStringLiteral("/vhidflt.sock")).toStdString();
    paths.deviceSocket = (run_ + QStringLiteral("/vhidev.sock")).toStdString();
    paths.installedMarks = {unit_.toStdString()};
    return paths;
}

void CaptureStatusTest::probe_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("capture"); // none, dead, hung, refuses, answers
    QTest::addColumn<bool>("device");
    QTest::addColumn<int>("expected");

    QTest::newRow("nothing") << false << "none" << false << int(State::NotInstalled);
    QTest::newRow("installed, stopped") << true << "none" << false << int(State::NotRunning);
    QTest::newRow("stale socket of a dead service") << false << "dead" << false << int(State::NotRunning);
    QTest::newRow("hung service") << true << "hung" << true << int(State::NotRunning);
    QTest::newRow("refuses this user") << true << "refuses" << true << int(State::NotForThisUser);
    QTest::newRow("capture without the virtual device") << true << "answers" << false << int(State::NotRunning);
    QTest::newRow("both answer") << true << "answers" << true << int(State::Works);
}

void CaptureStatusTest::probe()
{
    QFETCH(bool, installed);
    QFETCH(QString, capture);
    QFETCH(bool, device);
    QFETCH(int, expected);
    QVERIFY(QDir().mkpath(run_));
    if (installed)
        QVERIFY(QFile(unit_).open(QIODevice::WriteOnly));
    const CaptureStatus::Paths paths = Paths();
    std::unique_ptr<MuteSocket> mute;
    std::unique_ptr<FakeFilterDaemon> daemon;
    if (capture == u"dead" || capture == u"hung") {
        mute = std::make_unique<MuteSocket>(QString::fromStdString(paths.captureSocket), capture == u"hung");
        QVERIFY(mute->ok());
    } else if (capture != u"none") {
        daemon = std::make_unique<FakeFilterDaemon>(paths.captureSocket);
        daemon->SetRefuseHello(capture == u"refuses");
    }
    std::unique_ptr<MuteSocket> deviceSocket;
    if (device)
        deviceSocket = std::make_unique<MuteSocket>(QString::fromStdString(paths.deviceSocket), true);
    QCOMPARE(CaptureStatus::Name(CaptureStatus::Probe(paths)), CaptureStatus::Name(State(expected)));
}

// The services start and stop; the status follows through the watch on their folder alone.
void CaptureStatusTest::followsServicesLive()
{
    QVERIFY(QDir().mkpath(run_));
    QVERIFY(QFile(unit_).open(QIODevice::WriteOnly));
    CaptureStatus status(Paths());
    std::vector<State> seen;
    status.OnChange([&](State state) { seen.push_back(state); });
    status.Start();
    QCOMPARE(status.Current(), State::NotRunning);
    QVERIFY(status.Text().contains(QStringLiteral("systemctl start")));

    auto device = std::make_unique<MuteSocket>(QString::fromStdString(Paths().deviceSocket), true);
    auto daemon = std::make_unique<FakeFilterDaemon>(Paths().captureSocket);
    QTRY_COMPARE(status.Current(), State::Works);
    QVERIFY(status.Text().isEmpty());

    daemon.reset(); // removes its socket
    QTRY_COMPARE(status.Current(), State::NotRunning);
    QCOMPARE(seen, (std::vector<State>{State::Works, State::NotRunning}));
}

// A runtime folder that is not there yet (services never started since boot) is seen to come.
void CaptureStatusTest::seesTheFolderAppear()
{
    CaptureStatus status(Paths());
    status.Start();
    QCOMPARE(status.Current(), State::NotInstalled);
    QVERIFY(QDir().mkpath(run_));
    auto device = std::make_unique<MuteSocket>(QString::fromStdString(Paths().deviceSocket), true);
    auto daemon = std::make_unique<FakeFilterDaemon>(Paths().captureSocket);
    QTRY_COMPARE(status.Current(), State::Works);
}

// The daemon answers Busy to the program's channel: another program holds it. When it lets go
// the channel's next answer clears it.
void CaptureStatusTest::heldByAnotherFromTheChannel()
{
    QVERIFY(QDir().mkpath(run_));
    auto device = std::make_unique<MuteSocket>(QString::fromStdString(Paths().deviceSocket), true);
    FakeFilterDaemon daemon(Paths().captureSocket);
    CaptureStatus status(Paths());
    status.Start();
    QCOMPARE(status.Current(), State::Works);

    HidUsbFilter::FilterChannel channel(Paths().captureSocket);
    channel.SetStateListener([&] { status.NoteChannelChanged(channel.IsHeldElsewhere()); });
    channel.OpenDevice();
    daemon.SetBusy(true);
    channel.SendCaptureList({0x70004});
    QVERIFY(channel.IsHeldElsewhere());
    QTRY_COMPARE(status.Current(), State::HeldByAnother);
    QVERIFY(status.Text().contains(QStringLiteral("another program")));

    daemon.SetBusy(false);
    channel.SendCaptureList({0x70004});
    QTRY_COMPARE(status.Current(), State::Works);
}

// Every state but Works has a line that names what to do, for a build and for the package.
void CaptureStatusTest::eachFailureSaysWhatToDo()
{
    for (bool package : {false, true}) {
        QVERIFY(CaptureStatus::SourceText(State::Works, package).isEmpty());
        QVERIFY(CaptureStatus::SourceText(State::NotInstalled, package).contains(package ? "apt install" : "scripts/install-system"));
        QVERIFY(CaptureStatus::SourceText(State::NotRunning, package).contains("systemctl start"));
        QVERIFY(CaptureStatus::SourceText(State::NotForThisUser, package).contains("kbctl doctor"));
        QVERIFY(CaptureStatus::SourceText(State::HeldByAnother, package).contains("Close it"));
    }
    // Each has its Chinese line in the shipped table.
    QFile table(QStringLiteral(KB_SOURCE_DIR "/resources/uires/translator/lang_cn.xml"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(table.readAll());
    for (State state : {State::NotInstalled, State::NotRunning, State::NotForThisUser, State::HeldByAnother})
        for (bool package : {false, true})
            QVERIFY2(text.contains(QStringLiteral("src=\"") + CaptureStatus::SourceText(state, package) + u'"'),
                     qPrintable(CaptureStatus::SourceText(state, package)));
}

QTEST_MAIN(CaptureStatusTest)
#include "CaptureStatusTest.moc"
