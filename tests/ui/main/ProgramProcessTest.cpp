// The real kbcompanion executable, run from a copy of its application folder with the simulated
// keyboard: the start-up order, the -hid switch, the printed reports, and a second start that
// loads the settings, brings the first instance's window forward and ends with 0.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

bool CopyFolder(const QString& from, const QString& to)
{
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

class Program {
public:
    explicit Program(const QString& folder, const QString& runtime)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("KBCOMPANION_STARTUP_TRACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("KBCOMPANION_VHIDFLT_SOCKET"), folder + QStringLiteral("/no-daemon.sock"));
        process.setProcessEnvironment(env);
        process.setProgram(folder + QStringLiteral("/kbcompanion"));
        // Files, not pipes: a pipe nobody drains while the test waits elsewhere would stall the program.
        static int serial = 0;
        const QString base = folder + QStringLiteral("-out%1").arg(++serial);
        errPath = base + QStringLiteral(".err");
        outPath = base + QStringLiteral(".out");
        process.setStandardErrorFile(errPath);
        process.setStandardOutputFile(outPath);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void Start(const QStringList& args)
    {
        process.setArguments(args);
        process.start();
    }
    // Waits until stderr holds LINE; the start-up steps seen so far.
    bool WaitForStep(const QString& line, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!Steps().contains(line)) {
            if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return Steps().contains(line);
            QTest::qWait(50);
        }
        return true;
    }
    QStringList Steps()
    {
        err = ReadAll(errPath);
        QStringList steps;
        for (const QByteArray& line : err.split('\n'))
            if (line.startsWith("startup: "))
                steps << QString::fromUtf8(line.mid(9));
        return steps;
    }
    QStringList Output()
    {
        out = ReadAll(outPath);
        return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    }
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QProcess process;
    QString errPath;
    QString outPath;
    QByteArray err;
    QByteArray out;
};

} // namespace

class ProgramProcessTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startUpOrderAndHiddenStart();
    void secondStartActivatesTheFirst();
    void traceOnlyWhenAskedFor();
    void helpAndVersionTouchNothing_data();
    void helpAndVersionTouchNothing();

private:
    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> runtimeDir_;
    QString app_;
    QString runtime_;
};

void ProgramProcessTest::init()
{
    QVERIFY(dir_.isValid());
    static int serial = 0;
    app_ = dir_.filePath(QStringLiteral("app-%1-").arg(++serial) + QString::fromLatin1(QTest::currentTestFunction()));
    // Socket paths are limited to 107 bytes: keep the runtime folder's path short.
    runtimeDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kbrun-XXXXXX"));
    runtime_ = runtimeDir_->path();
    QFile::setPermissions(runtime_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString bin = QStringLiteral(KB_APP_DIR);
    QVERIFY(QDir().mkpath(app_));
    for (const char* file : {"kbcompanion", "config.xml", "keyboard.coord.xml"})
        QVERIFY2(QFile::copy(bin + u'/' + QLatin1String(file), app_ + u'/' + QLatin1String(file)), file);
    QVERIFY(CopyFolder(bin + QStringLiteral("/uires"), app_ + QStringLiteral("/uires")));
}

void ProgramProcessTest::startUpOrderAndHiddenStart()
{
    Program program(app_, runtime_);
    program.Start({QStringLiteral("--simulate"), QStringLiteral("-hid")});
    QVERIFY2(program.WaitForStep(QStringLiteral("message-loop")), qPrintable(program.err));
    const QStringList expected = {"driver-check", "release-all", "settings-folder", "current-folder", "framework",
                                  "config",       "language",        "control-classes", "settings",
                                  "single-instance", "main-window", "init-dialog",      "minimised",
                                  "message-loop"};
    // A minimised window may be painted, too.
    QStringList steps = program.Steps();
    steps.removeAll(QStringLiteral("painted"));
    QVERIFY2(steps == expected, qPrintable(steps.join(u',')));
    // Started from another folder, it still wrote its settings beside the executable.
    QVERIFY(QFile::exists(app_ + QStringLiteral("/ledeffect.xml")));
    QVERIFY(QFile::exists(app_ + QStringLiteral("/sidemodel.xml")));

    QTRY_VERIFY(program.Output().size() >= 3);
    const QStringList out = program.Output();
    QVERIFY(out[0].startsWith(QStringLiteral("kbcompanion: simulated keyboard")));
    QCOMPARE(out[1], QStringLiteral("set-feature 07 f1 00 00 00 00 00 00"));
    QCOMPARE(out[2], QStringLiteral("get-feature 07 01 02 00 00 00 00 00"));
}

void ProgramProcessTest::secondStartActivatesTheFirst()
{
    Program first(app_, runtime_);
    first.Start({QStringLiteral("--simulate"), QStringLiteral("-hid")});
    QVERIFY2(first.WaitForStep(QStringLiteral("message-loop")), qPrintable(first.err));
    // No tray offscreen: the hidden start leaves a minimised window.
    QVERIFY(first.Steps().contains(QStringLiteral("minimised")));

    // The second start loads the settings (writing the missing lighting file) before it finds
    // the first instance.
    QVERIFY(QFile::remove(app_ + QStringLiteral("/ledeffect.xml")));
    Program second(app_, runtime_);
    second.Start({QStringLiteral("--simulate")});
    QVERIFY(second.process.waitForFinished(15000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    const QStringList steps = second.Steps();
    QVERIFY2(steps.contains(QStringLiteral("activate-running")), qPrintable(second.err));
    QVERIFY(!steps.contains(QStringLiteral("main-window")));
    QVERIFY(steps.indexOf(QStringLiteral("settings")) < steps.indexOf(QStringLiteral("single-instance")));
    QVERIFY(QFile::exists(app_ + QStringLiteral("/ledeffect.xml")));

    QVERIFY2(first.WaitForStep(QStringLiteral("activated: visible")), qPrintable(first.Steps().join(u',') + QStringLiteral(" / ") + second.Steps().join(u',')));
}

// The developers' trace lines reach standard error only with --verbose or KBCOMPANION_TRACE=1.
void ProgramProcessTest::traceOnlyWhenAskedFor()
{
    const QByteArray traceLine = "....looking for our HID device";
    {
        Program plain(app_, runtime_);
        plain.Start({QStringLiteral("--simulate")});
        QVERIFY2(plain.WaitForStep(QStringLiteral("message-loop")), qPrintable(plain.err));
        QVERIFY2(!plain.err.contains(traceLine) && !plain.err.contains("open dev"), plain.err.constData());
        QTRY_VERIFY(plain.Output().size() >= 3);
        QVERIFY(!plain.out.contains(traceLine));
    }
    {
        Program verbose(app_, runtime_);
        verbose.Start({QStringLiteral("--simulate"), QStringLiteral("--verbose")});
        QVERIFY2(verbose.WaitForStep(QStringLiteral("message-loop")), qPrintable(verbose.err));
        QVERIFY2(verbose.err.contains(traceLine), verbose.err.constData());
    }
    {
        Program traced(app_, runtime_);
        QProcessEnvironment env = traced.process.processEnvironment();
        env.insert(QStringLiteral("KBCOMPANION_TRACE"), QStringLiteral("1"));
        traced.process.setProcessEnvironment(env);
        traced.Start({QStringLiteral("--simulate")});
        QVERIFY2(traced.WaitForStep(QStringLiteral("message-loop")), qPrintable(traced.err));
        QVERIFY2(traced.err.contains(traceLine), traced.err.constData());
    }
}

void ProgramProcessTest::helpAndVersionTouchNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--help") << QStringList({"--help"}) << QStringLiteral("Usage: kbcompanion");
    QTest::newRow("--version") << QStringList({"--version"}) << QStringLiteral("kbcompanion ");
    QTest::newRow("--help among others") << QStringList({"--simulate", "-hid", "--help"})
                                         << QStringLiteral("Usage: kbcompanion");
}

// No display, no settings, no runtime folder, no daemon: the answer comes before all of them.
void ProgramProcessTest::helpAndVersionTouchNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, firstLine);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess process;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("KBCOMPANION_VHIDFLT_SOCKET"), app_ + QStringLiteral("/no-daemon.sock"));
    process.setProcessEnvironment(env);
    process.start(app_ + QStringLiteral("/kbcompanion"), args);
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.startsWith(firstLine), qPrintable(out));
    QVERIFY(out.endsWith(u'\n'));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(runtime_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(app_ + QStringLiteral("/ledeffect.xml")));
    QVERIFY(!QFile::exists(app_ + QStringLiteral("/sidemodel.xml")));
}

QTEST_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"
