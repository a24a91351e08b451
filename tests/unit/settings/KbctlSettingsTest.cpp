// Runs the built kbctl on copies of fixture folders and checks its output.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct KbctlRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

KbctlRun Kbctl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KB_APP_DIR "/kbctl"), args);
    KbctlRun run;
    if (!p.waitForFinished(30000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

void CopyFixture(const std::string& name, const TempFolder& dir)
{
    std::filesystem::copy(std::string(KB_FIXTURES_DIR "/settings/") + name, dir.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

QJsonObject ParseObject(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text.toStdString();
    return doc.object();
}

QString Compact(const QJsonValue& v)
{
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(KbctlSettings, JsonShowsWhatTheLoadersRead)
{
    TempFolder dir;
    CopyFixture("edge", dir);
    const std::string recordBefore = dir.Read("record.xml");
    const KbctlRun run = Kbctl({"settings", QString::fromStdString(dir.Path()), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    const QJsonObject root = ParseObject(run.out);
    EXPECT_EQ(root.keys(), (QStringList{"config", "ledeffect", "macro", "record", "sidemodel"}));

    const QJsonObject config = root["config"].toObject();
    EXPECT_EQ(config["chinese"].toInt(), 1);
    EXPECT_EQ(config["vid"].toInt(), 0x1A2C);
    EXPECT_EQ(config["pid"].toInt(), 0xABCD);
    EXPECT_EQ(config["interface"].toInt(), -1);
    EXPECT_EQ(config["subdevice"].toInteger(), 0x7FFFFFFF);
    EXPECT_EQ(Compact(config["funkeys"]),
              QString::fromUtf8("[{\"argm\":\"-a\",\"code\":4294967295,\"name\":\"Say \\\"hi\\\" \\\\ now\\ttab\","
                                "\"path\":\"C:\\\\x\"},"
                                "{\"argm\":\"\",\"code\":786665,\"name\":\"\xE9\x9F\xB3\xE9\x87\x8F\",\"path\":\"\"}]"));
    EXPECT_EQ(Compact(config["combkeys"]),
              "[{\"codes\":[[458976,10],[458758,0]],\"name\":\"Copy\"},{\"codes\":[[1,2]],\"name\":\"\"},"
              "{\"codes\":[],\"name\":\"Nothing\"}]");

    const QJsonObject macro = root["macro"].toObject();
    EXPECT_EQ(macro["type"].toInteger(), 3);
    EXPECT_EQ(macro["repeat"].toInteger(), 4294967295LL); // unsigned field
    EXPECT_EQ(macro["group"].toInteger(), -1);            // signed field
    EXPECT_EQ(macro["play"].toInteger(), 2);
    EXPECT_FALSE(macro.contains("playValue"));
    EXPECT_EQ(Compact(macro["groups"]),
              "[{\"items\":[{\"code\":458976,\"delay\":10,\"name\":\"LCtrl\",\"state\":1},"
              "{\"code\":458976,\"delay\":4294967295,\"name\":\"LCtrl\",\"state\":0}],\"name\":\"Group 0\"},"
              "{\"items\":[],\"name\":\"\"}]");

    const QJsonArray record = root["record"].toArray();
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(Compact(record[0]),
              "{\"code\":458766,\"group\":\"Copy\",\"items\":[{\"code\":458976,\"delay\":10,\"name\":\"LCtrl\","
              "\"state\":1}],\"name\":\"Caps\",\"play\":-1,\"repeat\":-1,\"type\":3}");
    // 80000000 reads back as the 32 bits it was written as (once clamped to 7fffffff).
    EXPECT_EQ(record[1].toObject()["code"].toInteger(), INT32_MIN);
    EXPECT_EQ(record[1].toObject()["name"].toString(), QString::fromUtf8("bad \xEF\xBF\xBD byte"));

    const QJsonObject effects = root["ledeffect"].toObject();
    EXPECT_EQ(effects["current"].toInt(), 0);
    const QJsonArray entries = effects["entries"].toArray();
    ASSERT_EQ(entries.size(), 20);
    EXPECT_EQ(Compact(entries[0]), "[13,2,0,1]");
    EXPECT_EQ(Compact(entries[1]), "[5,1,1,3]");
    EXPECT_EQ(Compact(entries[19]), "[0,0,0,0]");

    EXPECT_EQ(Compact(root["sidemodel"]), "{\"current\":12,\"entries\":[5,0,7,0,0,0,0,0,0,0,0,0]}");

    EXPECT_EQ(dir.Read("record.xml"), recordBefore); // loading never rewrites a readable file
}

TEST(KbctlSettings, EmptyFolderGetsDefaultLightingFilesOnly)
{
    TempFolder dir;
    const KbctlRun run = Kbctl({"--json", "settings", QString::fromStdString(dir.Path())});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = ParseObject(run.out);
    EXPECT_EQ(Compact(root["config"]),
              "{\"chinese\":0,\"combkeys\":[],\"funkeys\":[],\"interface\":0,\"pid\":0,\"subdevice\":0,\"vid\":0}");
    EXPECT_EQ(Compact(root["macro"]),
              "{\"delay\":10,\"function\":0,\"group\":0,\"groups\":[],\"media\":0,\"mode\":0,\"play\":0,\"repeat\":1,"
              "\"skcode\":0,\"type\":0}");
    EXPECT_EQ(Compact(root["record"]), "[]");
    EXPECT_EQ(root["ledeffect"].toObject()["current"].toInt(), 20);
    EXPECT_EQ(Compact(root["ledeffect"].toObject()["entries"].toArray()[7]), "[13,0,0,0]");
    EXPECT_EQ(Compact(root["sidemodel"]), "{\"current\":0,\"entries\":[4,4,4,7,7,7,7,7,7,7,7,7]}");

    EXPECT_TRUE(dir.Exists("ledeffect.xml"));
    EXPECT_TRUE(dir.Exists("sidemodel.xml"));
    EXPECT_FALSE(dir.Exists("config.xml"));
    EXPECT_FALSE(dir.Exists("macro.xml"));
    EXPECT_FALSE(dir.Exists("record.xml"));
}

TEST(KbctlSettings, TextOutputNamesEveryFile)
{
    TempFolder dir;
    CopyFixture("edge", dir);
    const KbctlRun run = Kbctl({"settings", QString::fromStdString(dir.Path())});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = QString::fromUtf8(run.out);
    for (const char* expected : {"config.xml (read)", "language   Chinese", "vid 0x1a2c  pid 0xabcd  interface -1",
                                 "macro.xml (read)", "Group 0 (2 steps)", "record.xml (read)", "Caps",
                                 "ledeffect.xml (read)", "sidemodel.xml (read)", "current mode  12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST(KbctlSettings, MissingOrBadFolderIsAUsageError)
{
    TempFolder dir;
    dir.Write("file", "x");
    for (const QStringList& args : {QStringList{"settings"}, QStringList{"settings", "--json"},
                                    QStringList{"settings", QString::fromStdString(dir.File("nothing"))},
                                    QStringList{"settings", QString::fromStdString(dir.File("file"))}}) {
        const KbctlRun run = Kbctl(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith('\n'));
    }
}

// Whatever the folder holds in place of a lighting file, kbctl finishes (a FIFO once hung
// it), never writes through a link, and says honestly whether the defaults were written.
TEST(KbctlSettings, ReportsWhatBecameOfEachLightingFile)
{
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> plant;
        int exitCode;
        const char* state;
    };
    const Case cases[] = {
        {"broken file", [](const TempFolder& d) { d.Write("ledeffect.xml", "<effect sel="); }, 0,
         "ledeffect.xml (broken, kept as ledeffect.xml.broken-"},
        {"link to another file",
         [](const TempFolder& d) { std::filesystem::create_symlink(d.File("outside"), d.File("ledeffect.xml")); }, 1,
         "ledeffect.xml (not a regular file, left as it is, defaults in memory only)"},
        {"FIFO", [](const TempFolder& d) { ASSERT_EQ(::mkfifo(d.File("ledeffect.xml").c_str(), 0666), 0); }, 1,
         "ledeffect.xml (not a regular file, left as it is, defaults in memory only)"},
        {"nothing", [](const TempFolder&) {}, 0, "ledeffect.xml (missing, defaults written)"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("outside", "not a settings file");
        c.plant(dir);
        const KbctlRun run = Kbctl({"settings", QString::fromStdString(dir.Path())});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.state)) << c.what << "\n" << run.out.toStdString();
        EXPECT_EQ(dir.Read("outside"), "not a settings file") << c.what;
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("ledeffect.xml")) << c.what;
        }
    }
}

// A typo in macro.xml or record.xml was once reported as "missing or unreadable" and the file
// replaced at the first change: now kbctl names the copy it was kept as, on stdout and stderr.
TEST(KbctlSettings, ReportsWhatBecameOfTheMacroAndRecordFiles)
{
    struct Case {
        const char* file;
        const char* contents; // null: no file
        const char* state;
    };
    for (const Case& c : {Case{"macro.xml", "<macro><group name=\"a\"></grop></macro>",
                               "macro.xml (broken, kept as macro.xml.broken-"},
                          Case{"record.xml", "<record code=\"7000e\"><item", "record.xml (broken, kept as record.xml.broken-"},
                          Case{"macro.xml", nullptr, "macro.xml (missing, starts empty)"},
                          Case{"record.xml", "<record code=\"7000e\"/>", "record.xml (read)"}}) {
        TempFolder dir;
        if (c.contents)
            dir.Write(c.file, c.contents);
        const KbctlRun run = Kbctl({"settings", QString::fromStdString(dir.Path())});
        EXPECT_EQ(run.exitCode, 0) << c.state << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.state)) << c.state << "\n" << run.out.toStdString();
        const bool kept = std::string(c.state).find("kept as") != std::string::npos;
        EXPECT_EQ(run.err.contains("kept as"), kept) << run.err.toStdString();
    }
}

// Defaults that cannot be written are not reported as written: exit status 1, the reason
// on stderr. The folder is read-only for the user kbctl runs as.
TEST(KbctlSettings, DefaultsThatCannotBeWrittenAreAFailure)
{
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    QProcess p;
    if (::geteuid() == 0) {
        // As root the folder's mode does not stop the write: run kbctl as nobody.
        p.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    p.start(QStringLiteral(KB_APP_DIR "/kbctl"), {"settings", QString::fromStdString(dir.Path())});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(out.contains("ledeffect.xml (missing, defaults NOT written: cannot create a file in its folder"))
        << out.toStdString();
    EXPECT_TRUE(err.contains("ledeffect.xml was not saved")) << err.toStdString();
    EXPECT_FALSE(dir.Exists("ledeffect.xml"));
}

// Names come from the files: control bytes in them reach the terminal escaped.
TEST(KbctlSettings, TextOutputEscapesControlBytes)
{
    TempFolder dir;
    // A lone 0x9b byte (CSI to a terminal in an 8-bit mode) once passed as it was.
    dir.Write("config.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<funkey><key name=\"lone\x9b\" code=\"1\"/>"
                            "</funkey>\n");
    const KbctlRun lone = Kbctl({"settings", QString::fromStdString(dir.Path())});
    EXPECT_FALSE(lone.out.contains("\xc2\x9b")) << lone.out.toStdString();
    EXPECT_TRUE(lone.out.contains("lone\\xc2\\x9b")) << lone.out.toStdString();
    dir.Write("record.xml", "<record code=\"4\" name=\"raw\x9b\"/>");
    const KbctlRun raw = Kbctl({"settings", QString::fromStdString(dir.Path())});
    EXPECT_FALSE(raw.out.contains('\x9b')) << raw.out.toStdString();

    dir.Write("config.xml", "<?xml version=\"1.0\"?>\n<funkey><key name=\"red\x1b[31m\xc2\x9b bell\x07 \xc3\xa9\" "
                            "code=\"c00e9\"/></funkey>\n");
    const KbctlRun run = Kbctl({"settings", QString::fromStdString(dir.Path())});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains('\x1b'));
    EXPECT_FALSE(run.out.contains('\x07'));
    EXPECT_FALSE(run.out.contains("\xc2\x9b"));
    EXPECT_TRUE(run.out.contains("red\\x1b[31m\\xc2\\x9b bell\\x07 \xc3\xa9")) << run.out.toStdString();
}
