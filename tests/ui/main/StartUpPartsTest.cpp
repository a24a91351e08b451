// The start-up pieces without a window: the command line and the single-instance lock.
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "ui/framework/SDefs.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>
#include <memory>
#include <vector>

class StartUpPartsTest : public QObject {
    Q_OBJECT

private slots:
    void hidSwitch_data();
    void hidSwitch();
    void ownOptions();
    void oneInstanceHoldsTheLock();
    void staleSocketOfACrashedRunIsReplaced();
    void idleActivationConnectionsAreBoundedAndTimedOut();
};

void StartUpPartsTest::hidSwitch_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("simulate");
    QTest::addColumn<int>("showState");

    QTest::newRow("no tail") << QStringList() << false << int(SW_SHOWNORMAL);
    QTest::newRow("-hid") << QStringList({"-hid"}) << false << int(SW_HIDE);
    QTest::newRow("capitals") << QStringList({"-HID"}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("leading blank") << QStringList({" -hid"}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("trailing blank") << QStringList({"-hid "}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("further word") << QStringList({"-hid", "now"}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("slash") << QStringList({"/hid"}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("empty argument") << QStringList({""}) << false << int(SW_SHOWNORMAL);
    QTest::newRow("simulate alone") << QStringList({"--simulate"}) << true << int(SW_SHOWNORMAL);
    QTest::newRow("simulate then -hid") << QStringList({"--simulate", "-hid"}) << true << int(SW_HIDE);
    QTest::newRow("-hid then simulate") << QStringList({"-hid", "--simulate"}) << true << int(SW_HIDE);
    QTest::newRow("-hid and --verbose") << QStringList({"--verbose", "-hid"}) << false << int(SW_HIDE);
}

void StartUpPartsTest::hidSwitch()
{
    QFETCH(QStringList, args);
    QFETCH(bool, simulate);
    QFETCH(int, showState);
    const CommandLine line = CommandLine::Parse(args);
    QCOMPARE(line.simulate, simulate);
    QCOMPARE(line.ShowState(), showState);
}

// The program's own options are taken out wherever they stand; everything else stays the tail.
void StartUpPartsTest::ownOptions()
{
    const CommandLine all = CommandLine::Parse({"--help", "x", "--version", "--verbose", "--simulate"});
    QVERIFY(all.help && all.version && all.verbose && all.simulate);
    QCOMPARE(all.tail, QStringLiteral("x"));
    const CommandLine none = CommandLine::Parse({"-help", "--Version", "-v"});
    QVERIFY(!none.help && !none.version && !none.verbose);
    QCOMPARE(none.tail, QStringLiteral("-help --Version -v"));
}

void StartUpPartsTest::oneInstanceHoldsTheLock()
{
    {
        SingleInstance first(QStringLiteral("kbtest-lock"));
        QVERIFY(first.TryBecomeFirst());
        SingleInstance second(QStringLiteral("kbtest-lock"));
        QVERIFY(!second.TryBecomeFirst());
        QVERIFY(!second.IsFirst());
        // Nobody listens yet: activation reports failure instead of hanging.
        QVERIFY(!second.ActivateRunning(300));
    }
    // The first one ended: the next start is the first again.
    SingleInstance again(QStringLiteral("kbtest-lock"));
    QVERIFY(again.TryBecomeFirst());
}

void StartUpPartsTest::staleSocketOfACrashedRunIsReplaced()
{
    SingleInstance instance(QStringLiteral("kbtest/../stale name"));
    QVERIFY(instance.TryBecomeFirst());
    // The name from the resource folder never leaves the runtime folder.
    QVERIFY(!instance.SocketPath().contains(QStringLiteral("/../")));
    QFile stale(instance.SocketPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    QVERIFY(instance.Listen([] {}));
}

// The activation socket once held 2,000 idle connections (2,015 descriptors): now at most a few
// are open at once, the oldest giving way, and each must speak within the handshake limit.
void StartUpPartsTest::idleActivationConnectionsAreBoundedAndTimedOut()
{
    SingleInstance instance(QStringLiteral("kbtest-bounded"));
    QVERIFY(instance.TryBecomeFirst());
    instance.SetHandshakeLimitForTesting(300);
    QVERIFY(instance.Listen([] {}));
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(instance.SocketPath());
    }
    QTRY_VERIFY_WITH_TIMEOUT(instance.ConnectionCount() == SingleInstance::kMaxConnections, 2000);
    QTest::qWait(100);
    QCOMPARE(instance.ConnectionCount(), SingleInstance::kMaxConnections);
    // Silent ones are closed once the limit has passed, on both sides.
    QTRY_COMPARE_WITH_TIMEOUT(instance.ConnectionCount(), 0, 3000);
    for (const auto& client : clients)
        QTRY_COMPARE_WITH_TIMEOUT(client->state(), QLocalSocket::UnconnectedState, 3000);
}

QTEST_MAIN(StartUpPartsTest)
#include "StartUpPartsTest.moc"
