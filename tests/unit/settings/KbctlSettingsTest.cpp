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
    EXPECT_EQ(record[1].toObject()["code"].toInteger(), 0x7FFFFFFF);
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
