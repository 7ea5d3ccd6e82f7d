// sitinmini's daily log: the start-up upload with its own rules against the
// platform stub, the log name, and the crash text of a program built like main.
#include "pc-common/log/DebugLog.h"
#include "HttpStub.h"
#include "RequestValues.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Drives the DebugLog singleton in this process against a local HttpStub. The upload tests write
// an earlier log into a temporary folder, fill the shared StudentData record, point the log at
// that folder and call openDailyLog; the stub's requests and the file's content then show what
// happened. The upload rules are set once in initTestCase and stay in force, while address, folder
// and timeouts outlive a test and are therefore set again before each opening. The crash test runs
// a separate probe program instead and reads the log it leaves behind.
const QString kUploadPath = QStringLiteral("/v2.4/log/logUpload");
// Holds a space and the characters "&", "=" and "#", which have a meaning of their own in a URL,
// so a token sent unencoded would not come back whole in signedQuery.
const QString kToken = QStringLiteral("tok&en=1 #x");

// Guards g_lines, because Qt calls a message handler on whichever thread logs.
QMutex g_linesLock;
QStringList g_lines;
// While installed it takes the place of the earlier handler, so the lines go to the list and are
// not printed.
void captureLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&g_linesLock);
    g_lines << message;
}
// Returns a copy made under the lock, so callers can search it without holding the mutex.
QStringList capturedLines()
{
    QMutexLocker lock(&g_linesLock);
    return g_lines;
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent also
// passes when the file is gone.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True only when every byte was accepted. Empty data counts as success (0 == 0) and still creates
// the file, which the "empty file" row needs.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
}

class TestSitinMiniLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void logFileName_data();
    void logFileName();
    void uploadAtStart_data();
    void uploadAtStart();
    void signedQuery();
    void crashIsWrittenToLog();
};

void TestSitinMiniLog::initTestCase()
{
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    StudentData::handOutToSharedClasses();
    DebugLog::getInstance()->setUploadRules(SitinMiniProfile::logUpload());
}

// The name is cut at its first dot, not its last: "a.b.exe" gives "a", where a cut at the last dot
// would give "a.b".
void TestSitinMiniLog::logFileName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("program name") << "sitinmini" << "sitinmini_2019-11-25.log";
    QTest::newRow("two dots") << "a.b.exe" << "a_2019-11-25.log";
    QTest::newRow("a.b") << "a.b" << "a_2019-11-25.log";
}

void TestSitinMiniLog::logFileName()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QCOMPARE(DebugLog::logFileName(program, QDate(2019, 11, 25)), expected);
}

// The column "removed" speaks of the earlier text, so it is false in the rows that never had any.
// A refusal, an unreadable answer and silence each cost two requests and keep the text for a later
// run.
void TestSitinMiniLog::uploadAtStart_data()
{
    QTest::addColumn<int>("file"); // 0 none, 1 empty, 2 with lines
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("removed");
    QTest::newRow("SUCCESS") << 2 << QByteArray("{\"result\":\"SUCCESS\"}") << false << 1 << true;
    QTest::newRow("success") << 2 << QByteArray("{\"result\":\"success\"}") << false << 1 << true;
    QTest::newRow("fail: tried twice") << 2 << QByteArray("{\"result\":\"fail\"}") << false << 2 << false;
    QTest::newRow("not JSON: tried twice") << 2 << QByteArray("<html>busy</html>") << false << 2 << false;
    QTest::newRow("silence: each try ends at the bound") << 2 << QByteArray() << true << 2 << false;
    QTest::newRow("no file") << 0 << QByteArray() << false << 0 << false;
    QTest::newRow("empty file") << 1 << QByteArray() << false << 0 << false;
}

void TestSitinMiniLog::uploadAtStart()
{
    QFETCH(int, file);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(int, requests);
    QFETCH(bool, removed);

    HttpStub stub;
    QVERIFY(stub.start());
    if (silent)
        stub.setNeverAnswer(kUploadPath);
    else
        stub.setJson(kUploadPath, body);

    QTemporaryDir dir;
    const QString logPath = dir.filePath(DebugLog::logFileName(QStringLiteral("sitinmini"), QDate::currentDate()));
    // 0 leaves the path absent, 1 creates a file of no bytes, 2 puts one line in it.
    if (file > 0)
        QVERIFY(writeFile(logPath, file == 2 ? "earlier run\n" : ""));

    StudentData *record = StudentData::gestance();
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port());
    record->m_lessonId = QStringLiteral("880001");
    record->m_userName = QStringLiteral("Observer Lu");
    record->m_token = kToken;
    record->m_channelLogPath.clear();

    // The injected bound stands for the program's 10000 ms.
    const int bound = silent ? 400 : SitinMiniProfile::kUploadWaitMs;
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(dir.path());
    log->setUploadTimeouts(bound, bound);
    {
        // The list is global, so lines of an earlier row would otherwise be counted in this one.
        QMutexLocker lock(&g_linesLock);
        g_lines.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(&captureLine);
    // Times openDailyLog alone. In the silent row both tries must run to their bound of 400 ms, so
    // the call takes at least 800 ms and must stay under 3800 ms.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StudentData::gestance()->openDailyLog(QStringLiteral("sitinmini")));
    const qint64 took = clock.elapsed();
    qInstallMessageHandler(previous);
    log->closeLogFile();

    QCOMPARE(stub.count(kUploadPath), requests);
    // After a failed upload the earlier text must still be there although the log has been opened
    // for the new run.
    QCOMPARE(readAll(logPath).contains(QLatin1String("earlier run")), file == 2 && !removed);
    if (silent)
        QVERIFY2(took >= 2 * bound && took < 2 * bound + 3000, qPrintable(QString::number(took)));

    const QStringList lines = capturedLines();
    const QString all = lines.join(QLatin1Char('\n'));
    if (requests == 0) {
        QVERIFY2(all.contains(QLatin1String("DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: ")), qPrintable(all));
    } else {
        const QString prefix = QStringLiteral("=======doUpgrade_LocalLogInfo_To_Server=========== httpsd: ");
        const QString url = QStringLiteral("http://127.0.0.1:%1/v2.4/log/logUpload").arg(stub.port());
        // One line with the prefix is expected per try, so a repeated upload logs its URL twice.
        QCOMPARE(lines.filter(prefix).size(), requests);
        QVERIFY2(lines.contains(prefix + url), qPrintable(all));
    }
    // Neither the token nor the signature in any line.
    QVERIFY(!all.contains(kToken));
    QVERIFY(!all.contains(QLatin1String("sign=")));
}

// Looks at one successful upload in detail: the query's keys and their order, the signature over
// them, and the file sent as the only part of the body.
void TestSitinMiniLog::signedQuery()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setJson(kUploadPath, "{\"result\":\"success\"}");
    QTemporaryDir dir;
    const QString logPath = dir.filePath(DebugLog::logFileName(QStringLiteral("sitinmini"), QDate::currentDate()));
    QVERIFY(writeFile(logPath, "earlier run\n"));

    StudentData *record = StudentData::gestance();
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port());
    record->m_lessonId = QStringLiteral("880001");
    record->m_userName = QStringLiteral("Observer Lu");
    record->m_token = kToken;
    RequestValues::apiVersion() = QStringLiteral("3.0");
    RequestValues::appVersion() = QStringLiteral("2.9 100");

    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(dir.path());
    log->setUploadTimeouts(SitinMiniProfile::kUploadWaitMs, SitinMiniProfile::kUploadWaitMs);
    QVERIFY(StudentData::gestance()->openDailyLog(QStringLiteral("sitinmini")));
    log->closeLogFile();
    QCOMPARE(stub.count(kUploadPath), 1);

    const HttpStub::Request request = stub.lastRequest(kUploadPath);
    QCOMPARE(request.method, QByteArray("POST"));
    HttpStub::Pairs signedPairs;
    QString sign;
    // The signature cannot cover itself, so it is set aside and the other pairs keep the order in
    // which they arrived.
    for (const auto &p : request.query) {
        if (p.first == QLatin1String("sign"))
            sign = p.second;
        else
            signedPairs.append(p);
    }
    QStringList keys;
    for (const auto &p : signedPairs)
        keys << p.first;
    // The order is fixed here first, since the checks below pick the values by index, such as 2
    // for lessonId.
    QCOMPARE(keys, QStringList({"apiVersion", "appVersion", "lessonId", "timestamp", "token"}));
    QCOMPARE(signedPairs.at(1).second, QStringLiteral("2.9 100"));
    // The lesson id alone, without the user name.
    QCOMPARE(signedPairs.at(2).second, QStringLiteral("880001"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(signedPairs.at(3).second).hasMatch());
    QCOMPARE(signedPairs.at(4).second, kToken);
    // Computed afresh from the decoded pairs, so a value changed on its way would give another
    // signature.
    QCOMPARE(sign, HttpStub::signOf(signedPairs));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(sign).hasMatch());
    // The values travel encoded: the token's "&" and "#" did not split the query.
    QVERIFY(!request.rawQuery.contains("tok&en"));
    QCOMPARE(request.parts.size(), 1);
    QCOMPARE(request.parts.at(0).name, QByteArray("multipartFile"));
    QCOMPARE(request.parts.at(0).fileName, logPath.toUtf8());
    QCOMPARE(request.parts.at(0).body, QByteArray("earlier run\n"));
    QVERIFY(!QFile::exists(logPath) || !readAll(logPath).contains(QLatin1String("earlier run")));
}

void TestSitinMiniLog::crashIsWrittenToLog()
{
    QTemporaryDir dir;
    QProcess probe;
    probe.start(QStringLiteral(LUMO_BIN_DIR "/lumo_sitinminiprobe"), {dir.path()});
    QVERIFY(probe.waitForFinished(15000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    // The probe ends itself with code 139 and is not killed by the signal, hence NormalExit above.
    // The same 11 appears in the log as ErrorCode 0000000B.
    QCOMPARE(probe.exitCode(), 128 + 11);
    const QString text = readAll(dir.filePath(DebugLog::logFileName(QStringLiteral("lumo_sitinminiprobe"), QDate::currentDate())));
    QVERIFY2(text.contains(QLatin1String("Begin to run lumo_sitinminiprobe.")), qPrintable(text));
    // Eight digits are the least for the address, so longer ones match too, while the flags have
    // exactly eight.
    QVERIFY2(QRegularExpression(QStringLiteral("Content: ErrorCode: 0000000B, Address: [0-9A-F]{8,}, Flags: [0-9A-F]{8}\n"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Content: CallStack:")));
}

QTEST_GUILESS_MAIN(TestSitinMiniLog)
#include "tst_sitinminilog.moc"
