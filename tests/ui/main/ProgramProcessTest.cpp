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

private:
    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> runtimeDir_;
    QString app_;
    QString runtime_;
};

void ProgramProcessTest::init()
{
    QVERIFY(dir_.isValid());
    app_ = dir_.filePath(QStringLiteral("app-") + QString::fromLatin1(QTest::currentTestFunction()));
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
                                  "single-instance", "main-window", "init-dialog",      "hidden",
                                  "message-loop"};
    QCOMPARE(program.Steps(), expected);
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
    QVERIFY(first.Steps().contains(QStringLiteral("hidden")));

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

QTEST_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"
