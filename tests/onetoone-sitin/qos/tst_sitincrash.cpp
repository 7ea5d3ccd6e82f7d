// The sit-in classroom's crash path in a program started as sitinroom
// starts: the log lines, the record left in crash.dll, the exit status,
// and the next start pushing that record first.
#include "pc-common/log/DebugLog.h"
#include "HttpStub.h"
#include "onetoone-sitin/qos/LuQosManager.h"
#include "TlsHttpStub.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What one probe run leaves behind. The defaults stand when the program never starts, so such a
// run matches no row of the table.
struct Crash
{
    // -2 stands for an end by signal as QProcess sees it, so the expected 139 and 134 must arrive
    // as ordinary exit codes.
    int exitCode = -1;
    qint64 afterCrashMs = -1; // from the probe's last notice to its end
    QByteArray log;
    QByteArray console;
    QByteArray record; // crash.dll, empty when missing
};

// Runs the probe to its end, draining its error output as it goes, and only then reads the two
// files it left in the folder. A file that is missing leaves its field empty.
Crash runProbe(const QString &folder, const QByteArray &mode)
{
    Crash out;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(LUMO_BIN_DIR "/sitin_crashprobe"), {folder, QString::fromLatin1(mode)});
    if (!p.waitForStarted())
        return out;
    QElapsedTimer sinceNotice;
    QElapsedTimer whole;
    whole.start();
    while (p.state() == QProcess::Running && whole.elapsed() < 60000) {
        p.waitForReadyRead(20);
        out.console += p.readAllStandardError();
        // The count runs over all the output so far, so a notice split between two reads is still
        // found. In the "locked" mode the clock starts at the second notice, in the others at the
        // first.
        if (out.console.count("crashing now") == (mode == "locked" ? 2 : 1) && !sinceNotice.isValid())
            sinceNotice.start();
    }
    p.waitForFinished(1000);
    // Picks up what was written between the last read in the loop and the end of the process.
    out.console += p.readAllStandardError();
    if (sinceNotice.isValid())
        out.afterCrashMs = sinceNotice.elapsed();
    out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    QFile log(folder + QLatin1Char('/') + DebugLog::logFileName(QStringLiteral("sitin_crashprobe"), QDate::currentDate()));
    if (log.open(QIODevice::ReadOnly))
        out.log = log.readAll();
    QFile record(folder + QStringLiteral("/crash.dll"));
    if (record.open(QIODevice::ReadOnly))
        out.record = record.readAll();
    return out;
}
} // namespace

class TestSitinCrash : public QObject
{
    Q_OBJECT
private slots:
    void crashes_data();
    void crashes();
    void nextStartPushesFirst();
};

// The exit codes follow the shell's rule of 128 plus the signal number: 139 is 128 + 11, which the
// log shows as 0000000B, and 134 is 128 + 6.
void TestSitinCrash::crashes_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorCode");
    QTest::addColumn<QString>("faulting"); // empty: any
    QTest::addColumn<bool>("withLog");
    QTest::addColumn<bool>("fullRecord");
    QTest::newRow("null write") << QByteArray("null") << 139 << QByteArray("ErrorCode: 0000000B, Address: ")
                                << "lumoSitinCrashNow" << true << true;
    // No function name is expected here, since abort() raises its signal from inside the C
    // library.
    QTest::newRow("abort") << QByteArray("abort") << 134 << QByteArray("ErrorCode: 00000006, Address: ") << QString()
                           << true << true;
    QTest::newRow("deep recursion") << QByteArray("recursion") << 139 << QByteArray("ErrorCode: 0000000B, Address: ")
                                    << "lumoSitinRecurse" << true << true;
    QTest::newRow("log lock held") << QByteArray("locked") << 139 << QByteArray("ErrorCode: 0000000B, Address: ")
                                   << "lumoSitinCrashNow" << true << true;
    // A crash this early has its lines looked for on the console, and its record holds no lesson
    // fields.
    QTest::newRow("before the log") << QByteArray("early") << 139 << QByteArray("ErrorCode: 0000000B, Address: ")
                                    << "lumoSitinCrashNow" << false << false;
}

void TestSitinCrash::crashes()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorCode);
    QFETCH(QString, faulting);
    QFETCH(bool, withLog);
    QFETCH(bool, fullRecord);

    QTemporaryDir dir;
    // Taken before the probe starts, so a crash time below it cannot come from this run.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Crash crash = runProbe(dir.path(), mode);
    QCOMPARE(crash.exitCode, exitCode);
    // A handler that waited on the held lock would overrun the second. The lower bound fails a run
    // whose second notice never came.
    if (mode == "locked")
        QVERIFY2(crash.afterCrashMs >= 0 && crash.afterCrashMs < 1000, QByteArray::number(crash.afterCrashMs));

    const QByteArray &lines = withLog ? crash.log : crash.console;
    QVERIFY2(lines.contains(errorCode), lines.right(2000).constData());
    QVERIFY(lines.contains(", Flags: "));
    const int stack = lines.indexOf("CallStack:");
    QVERIFY(stack > 0);
    // At least one frame must follow the heading. A missing frame gives -1, which is below any
    // heading position.
    QVERIFY(lines.indexOf("() : [", stack) > stack);

    // An empty or broken record parses to an empty object, so it fails at the "msgType"
    // comparison.
    const QJsonObject record = QJsonDocument::fromJson(crash.record).object();
    QCOMPARE(record.value(QLatin1String("msgType")).toString(), QStringLiteral("crash"));
    const QJsonObject data = record.value(QLatin1String("data")).toObject();
    QCOMPARE(data.value(QLatin1String("crashType")).toString(), QStringLiteral("1"));
    // Times must be JSON numbers; quoted digits would fail here.
    QVERIFY(data.value(QLatin1String("crashTime")).isDouble());
    QVERIFY(data.value(QLatin1String("crashTime")).toDouble() >= double(before));
    QVERIFY(data.value(QLatin1String("actionTime")).isDouble());
    const QString message = data.value(QLatin1String("crashMsg")).toString();
    QVERIFY2(message.contains(QStringLiteral(" FileName ")) && message.contains(QStringLiteral(" MethodName "))
                 && message.contains(QStringLiteral(" LineNumber ")),
             qPrintable(message));
    if (!faulting.isEmpty())
        QVERIFY2(message.contains(QStringLiteral("MethodName ") + faulting), qPrintable(message));
    if (fullRecord) {
        QCOMPARE(data.value(QLatin1String("appVersion")).toString(), QStringLiteral("2.4.001"));
        QCOMPARE(data.value(QLatin1String("lessonId")).toString(), QStringLiteral("1234"));
        QCOMPARE(data.value(QLatin1String("userType")).toString(), QStringLiteral("audit"));
    } else {
        // keys() comes sorted, and the whole list is compared, so one extra field fails as well as
        // a missing one.
        QCOMPARE(data.keys(), (QStringList{"actionTime", "appVersion", "crashMsg", "crashTime", "crashType"}));
    }
}

// Takes the record of a real crash through the next start: the file must disappear and its bytes
// must be the first body sent.
void TestSitinCrash::nextStartPushesFirst()
{
    QTemporaryDir dir;
    const Crash crash = runProbe(dir.path(), "null");
    QCOMPARE(crash.exitCode, 139);
    QVERIFY(!crash.record.isEmpty());

    TlsHttpStub collector;
    QVERIFY(collector.start());
    collector.trustInThisProcess();
    collector.http().setJson(QStringLiteral("/client"), R"({"result":"success"})");
    const QString old = QDir::currentPath();
    // The record is found by its bare name in the current folder, so the move must come before the
    // manager is initialised.
    QDir::setCurrent(dir.path());
    QosRecordReporter::Config config = onetoone_sitin::LuQosManager::defaultConfig();
    config.formalHost = collector.hostAndPort();
    config.testHost = collector.hostAndPort();
    config.apiAddress = QStringLiteral("127.0.0.1:9/v2.4");
    // No stub answers the server time here, so the wait for it is kept short.
    config.timeRequestTimeoutMs = 500;
    config.pumpIntervalMs = 5;
    onetoone_sitin::LuQosManager qos(config, false);
    qos.initQosManager(QStringLiteral("{}###{}"), QStringLiteral("audit"));
    qos.addBePushedMsg(QStringLiteral("network"), {{QStringLiteral("socketIp"), QStringLiteral("a")}});
    QVERIFY(!QFile::exists(QStringLiteral("crash.dll")));
    QVERIFY(collector.http().waitForRequests(QStringLiteral("/client"), 2));
    // The same bytes, not merely equal JSON: the record is passed on without being written anew.
    QCOMPARE(collector.http().requests(QStringLiteral("/client")).at(0).body, crash.record);
    // The folder is left before QTemporaryDir removes it.
    QDir::setCurrent(old);
}

QTEST_GUILESS_MAIN(TestSitinCrash)
#include "tst_sitincrash.moc"
