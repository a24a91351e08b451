// The tray icon as today's desktops see it: a StatusNotifierItem on the D-Bus session bus. A
// watcher written for the test stands in for the panel; the real program registers its item,
// which must carry our icon and title, show and hide the window on Activate and open our menu
// on ContextMenu. Runs under dbus-run-session and Xvfb (tray-dbus-test.sh sets both up).
#include "StatusNotifierWatcher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWindowTitle[] = "^Keyboard Companion$";

struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb; // ARGB32, network byte order
};

QList<Pixmap> ReadPixmaps(const QDBusArgument& argument)
{
    QList<Pixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        Pixmap p;
        argument.beginStructure();
        argument >> p.width >> p.height >> p.argb;
        argument.endStructure();
        pixmaps << p;
    }
    argument.endArray();
    return pixmaps;
}

// True when a visible window matches: xdotool search --onlyvisible ARGS.
bool VisibleWindow(const QStringList& args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + args);
    xdotool.waitForFinished(5000);
    return xdotool.exitCode() == 0 && !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

bool MainWindowVisible()
{
    return VisibleWindow({QStringLiteral("--name"), QString::fromLatin1(kWindowTitle)});
}

} // namespace

class TrayDbusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemRegistersWithOurIconAndTitle();
    void activateShowsAndHidesTheWindow();
    void contextMenuShowsOurMenu();
    void cleanupTestCase();

private:
    QVariant ItemProperty(const char* name);
    bool CallItem(const char* method);

    StatusNotifierWatcher watcher_;
    QProcess program_;
    QTemporaryDir runtime_;
    QString item_;    // bus name of the program's item
    QString path_ = QStringLiteral("/StatusNotifierItem");
};

void TrayDbusTest::initTestCase()
{
    const QByteArray app = qgetenv("KB_TRAY_APP");
    QVERIFY2(!app.isEmpty(), "KB_TRAY_APP names the program's folder");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus (run under dbus-run-session)");
    QVERIFY(watcher_.Start());
    QSignalSpy registered(&watcher_, &StatusNotifierWatcher::StatusNotifierItemRegistered);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KBCOMPANION_VHIDFLT_SOCKET"), runtime_.filePath(QStringLiteral("none.sock")));
    program_.setProcessEnvironment(env);
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.setStandardOutputFile(QProcess::nullDevice());
    // Started as at login: hidden, only the tray icon to reach it.
    program_.start(QString::fromLocal8Bit(app) + QStringLiteral("/kbcompanion"),
                   {QStringLiteral("--simulate"), QStringLiteral("-hid")});
    QVERIFY(program_.waitForStarted(10000));
    QVERIFY2(registered.wait(30000) || !registered.isEmpty(), "the program registered no tray item");
    item_ = registered.first().first().toString();
    const qsizetype slash = item_.indexOf(u'/');
    if (slash > 0) {
        path_ = item_.mid(slash);
        item_ = item_.left(slash);
    }
    QVERIFY(watcher_.RegisteredStatusNotifierItems().size() == 1);
    QVERIFY(!MainWindowVisible());
}

QVariant TrayDbusTest::ItemProperty(const char* name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(item_, path_, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(kItemInterface) << QString::fromLatin1(name);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool TrayDbusTest::CallItem(const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item_, path_, QString::fromLatin1(kItemInterface),
                                                       QString::fromLatin1(method));
    call << 40 << 40;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void TrayDbusTest::itemRegistersWithOurIconAndTitle()
{
    QCOMPARE(ItemProperty("Status").toString(), QStringLiteral("Active"));
    QCOMPARE(ItemProperty("Title").toString(), QStringLiteral("kbcompanion"));
    QCOMPARE(ItemProperty("Category").toString(), QStringLiteral("ApplicationStatus"));
    // A left click activates (no menu-only item), and no empty exported menu stands in for
    // ours: the host asks the program for its menu with ContextMenu.
    QCOMPARE(ItemProperty("ItemIsMenu").toBool(), false);
    QCOMPARE(ItemProperty("Menu").value<QDBusObjectPath>().path(), QStringLiteral("/NO_DBUSMENU"));

    // Our logo: a blue-to-violet face. Its top middle lies on the face, above the key caps, at
    // every size, so it shows the icon is ours without comparing pixels exactly.
    const QList<Pixmap> pixmaps = ReadPixmaps(ItemProperty("IconPixmap").value<QDBusArgument>());
    QVERIFY2(!pixmaps.isEmpty(), "no icon pixmap");
    for (const Pixmap& p : pixmaps) {
        QVERIFY(p.width >= 16 && p.height >= 16);
        QCOMPARE(p.argb.size(), qsizetype(p.width) * p.height * 4);
        const qsizetype at = (qsizetype(p.height / 8) * p.width + p.width / 2) * 4;
        const auto a = quint8(p.argb[at]), r = quint8(p.argb[at + 1]), g = quint8(p.argb[at + 2]),
                   b = quint8(p.argb[at + 3]);
        QVERIFY2(a > 200 && b > r && b > g && b > 200,
                 qPrintable(QStringLiteral("%1x%2: a%3 r%4 g%5 b%6").arg(p.width).arg(p.height).arg(a).arg(r).arg(g).arg(b)));
    }

    // The tooltip's title is the window's title.
    const QDBusArgument tip = ItemProperty("ToolTip").value<QDBusArgument>();
    QString iconName, title, text;
    tip.beginStructure();
    tip >> iconName;
    ReadPixmaps(tip);
    tip >> title >> text;
    tip.endStructure();
    QCOMPARE(title, QStringLiteral("Keyboard Companion"));
}

void TrayDbusTest::activateShowsAndHidesTheWindow()
{
    QVERIFY(CallItem("Activate"));
    QTRY_VERIFY_WITH_TIMEOUT(MainWindowVisible(), 30000);
    QVERIFY(CallItem("Activate"));
    QTRY_VERIFY_WITH_TIMEOUT(!MainWindowVisible(), 30000);
}

void TrayDbusTest::contextMenuShowsOurMenu()
{
    // The program opens its own menu (firmware, exit) for the host; no window of it is open
    // before, so the visible one is the menu. Its last item is Exit: choosing it ends the program.
    QVERIFY(!VisibleWindow({QStringLiteral("--class"), QStringLiteral("kbcompanion")}));
    // Hosts call without waiting: the program answers once its menu has closed.
    QDBusMessage call = QDBusMessage::createMethodCall(item_, path_, QString::fromLatin1(kItemInterface),
                                                       QStringLiteral("ContextMenu"));
    call << 40 << 40;
    QVERIFY(QDBusConnection::sessionBus().send(call));
    QTRY_VERIFY_WITH_TIMEOUT(VisibleWindow({QStringLiteral("--class"), QStringLiteral("kbcompanion")}), 30000);
    // The menu takes the keyboard once it is up; on a slow machine that may take a moment.
    for (int attempt = 0; attempt < 10 && program_.state() != QProcess::NotRunning; ++attempt) {
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
        program_.waitForFinished(3000);
    }
    QVERIFY2(program_.state() == QProcess::NotRunning, "Exit from the tray menu did not end the program");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
}

void TrayDbusTest::cleanupTestCase()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(5000);
    }
}

QTEST_GUILESS_MAIN(TrayDbusTest)
#include "TrayDbusTest.moc"
