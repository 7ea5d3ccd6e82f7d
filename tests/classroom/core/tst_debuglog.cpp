/*
 * Exercises the log from three sides: names, line formats and masking by direct calls, message
 * routing and crash reports through a separate probe process, and the upload at start against a
 * local HTTP stub. The probe gets a folder and a mode, and its console text, log file and exit
 * code are what the checks read. One probe run in initTestCase fills the m_lines members, which
 * handlerRouting and handlerEndsCleanly then share. The upload tests work on the process-wide
 * DebugLog and StudentData objects, so each sets folder, timeouts and server address before it
 * opens the log.
 */
#include "pc-common/log/DebugLog.h"
#include "GroupdeskRecords.h"
#include "HttpStub.h"
#include "LogMask.h"
#include "RequestValues.h"
#include "classroom/core/StudentData.h"
#include "UploadLogThread.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
const QString kUploadPath = QStringLiteral("/log/logUpload");
// Regex text without anchors, so callers put "^" before it and the rest of a line's pattern after
// it. The trailing space belongs to it: "2019-03-15 08:05:09 " matches.
const QString kStamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");

// A file that can't be opened and an empty one both give an empty string, so callers need a check
// of their own, such as the one for an empty list in handlerRouting.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A short write counts as failure. The file is closed when f goes out of scope, so the bytes are
// on disk before DebugLog looks at the same path.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QString probePath()
{
    return QStringLiteral(LUMO_BIN_DIR "/lumo_logprobe");
}

// The date is read at the time of the call, so this finds the probe's file when the probe logged
// on the same day.
QString probeLogPath(const QString &folder)
{
    return folder + QLatin1Char('/') + DebugLog::logFileName(QStringLiteral("lumo_logprobe"), QDate::currentDate());
}
}

class TestDebugLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void logFileName_data();
    void logFileName();
    void formatLine_data();
    void formatLine();

    void handlerRouting_data();
    void handlerRouting();
    void handlerEndsCleanly();

    void maskSecrets_data();
    void maskSecrets();

    void uploadAtStart_data();
    void uploadAtStart();
    void missingFileSendsNothing();

    void crashIsWrittenToLog_data();
    void crashIsWrittenToLog();

private:
    QTemporaryDir m_linesDir;
    QString m_linesConsole;
    QString m_linesFile;
    // Starts at a value other than 0, so a probe that was not run can't pass for one that ended
    // well.
    int m_linesExit = -1;
};

void TestDebugLog::initTestCase()
{
    GroupdeskRecords::handOutEarly();
    // A failure in initTestCase makes Qt Test skip the test functions, so a missing probe is
    // reported once here and not by each row.
    QVERIFY(QFile::exists(probePath()));
    // One run of the probe serves every routing row.
    QProcess probe;
    probe.start(probePath(), {m_linesDir.path(), QStringLiteral("lines")});
    // False when the probe could not start as well as when it hangs, so what is read below comes
    // from a finished process.
    QVERIFY(probe.waitForFinished(15000));
    m_linesExit = probe.exitCode();
    m_linesConsole = QString::fromUtf8(probe.readAllStandardOutput());
    m_linesFile = readAll(probeLogPath(m_linesDir.path()));
}

void TestDebugLog::logFileName_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("with .exe") << "groupdesk.exe" << QDate(2019, 3, 15) << "groupdesk_2019-03-15.log";
    QTest::newRow("no dot: whole name") << "groupdesk" << QDate(2019, 3, 15) << "groupdesk_2019-03-15.log";
    QTest::newRow("cut at the first dot") << "sitin.room.bin" << QDate(2020, 12, 1) << "sitin_2020-12-01.log";
}

void TestDebugLog::logFileName()
{
    QFETCH(QString, program);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(DebugLog::logFileName(program, date), name);
}

void TestDebugLog::formatLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("line");
    // The "%1" in the message must come out unchanged: it would be replaced if the message were
    // taken as part of a format string while the line is put together.
    QTest::newRow("debug, no context") << int(QtDebugMsg) << false << ", , Line: 0, Content: hello %1";
    QTest::newRow("debug") << int(QtDebugMsg) << true << "a.cpp, void f(), Line: 12, Content: hello %1";
    QTest::newRow("warning: never in the file") << int(QtWarningMsg) << true << "";
    QTest::newRow("critical") << int(QtCriticalMsg) << true << "Critical: hello %1  a.cpp  12  void f()";
    QTest::newRow("fatal") << int(QtFatalMsg) << true << "Fatal: hello %1  a.cpp  12  void f()";
    QTest::newRow("info, no context") << int(QtInfoMsg) << false << "Info: hello %1    0  ";
}

void TestDebugLog::formatLine()
{
    QFETCH(int, type);
    QFETCH(bool, withContext);
    QFETCH(QString, line);
    const QMessageLogContext full("a.cpp", 12, "void f()", "default");
    const QMessageLogContext none;
    // Both contexts are const lvalues of one type, so the conditional picks a reference.
    // QMessageLogContext can't be copied, and a temporary in either place would not compile.
    QCOMPARE(DebugLog::formatLine(QtMsgType(type), withContext ? full : none, QStringLiteral("hello %1")), line);
}

// The file column is a regular expression, so brackets, braces and asterisks are escaped there,
// while the console column is compared as plain text. Where both are filled, the console shows the
// message alone and the file adds the context.
void TestDebugLog::handlerRouting_data()
{
    QTest::addColumn<QString>("consoleLine");  // exact console line; empty: none expected
    QTest::addColumn<QString>("filePattern");  // file line after the stamp; empty: none expected
    QTest::addColumn<QString>("absentText");   // in neither output
    QTest::newRow("debug without context") << "plain debug" << ", , Line: 0, Content: plain debug" << "";
    QTest::newRow("debug with context") << "with context %1 stays"
                                        << "board.cpp, void Board::draw\\(\\), Line: 42, Content: with context %1 stays"
                                        << "";
    QTest::newRow("critical") << "a critical" << "Critical: a critical  net.cpp  7  void Net::send\\(\\)" << "";
    QTest::newRow("info") << "an info" << "Info: an info  net.cpp  8  void Net::recv\\(\\)" << "";
    // A console line with an empty file pattern is itself a check: handlerRouting then demands
    // that the text is missing from the file.
    QTest::newRow("warning: console only") << "a warning" << "" << "";
    QTest::newRow("trail: console only") << "trail of the pen" << "" << "";
    // With both expected lines empty, only the third column is checked, against console and file
    // alike.
    QTest::newRow("heartBeat: nowhere") << "" << "" << "heartBeat";
    QTest::newRow("token in JSON") << "enterRoom {\"tk\":\"***\",\"appVersion\":\"1\"}"
                                   << ", , Line: 0, Content: enterRoom \\{\"tk\":\"\\*\\*\\*\",\"appVersion\":\"1\"\\}"
                                   << "tok-Zq81-secret";
    QTest::newRow("token by value") << "raw token \"***\"" << ", , Line: 0, Content: raw token \"\\*\\*\\*\"" << "";
    QTest::newRow("password digest") << "login MD5Pwd=***&user=7" << ", , Line: 0, Content: login MD5Pwd=\\*\\*\\*&user=7"
                                     << "5f4dcc3b5aa765d61d8327deb882cf99";
}

void TestDebugLog::handlerRouting()
{
    QFETCH(QString, consoleLine);
    QFETCH(QString, filePattern);
    QFETCH(QString, absentText);
    // Empty parts are kept and contains() compares whole list elements, so the console line has to
    // match from start to end, not just occur somewhere.
    const QStringList console = m_linesConsole.split(QLatin1Char('\n'));
    const QStringList file = m_linesFile.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!file.isEmpty(), "the probe wrote no log file");
    // Every file line carries the stamp.
    for (const QString &l : file)
        QVERIFY2(QRegularExpression(QStringLiteral("^") + kStamp).match(l).hasMatch(), qPrintable(l));

    if (!consoleLine.isEmpty())
        QVERIFY2(console.contains(consoleLine), qPrintable(m_linesConsole));
    if (!filePattern.isEmpty()) {
        const QRegularExpression re(QStringLiteral("^") + kStamp + filePattern + QStringLiteral("$"));
        // Exactly one match: a message that the handler wrote twice fails just like one that is
        // missing.
        QCOMPARE(file.filter(re).size(), 1);
    } else if (!consoleLine.isEmpty()) {
        QVERIFY2(!m_linesFile.contains(consoleLine), qPrintable(m_linesFile));
    }
    if (!absentText.isEmpty()) {
        QVERIFY(!m_linesConsole.contains(absentText));
        QVERIFY(!m_linesFile.contains(absentText));
    }
}

void TestDebugLog::handlerEndsCleanly()
{
    QCOMPARE(m_linesExit, 0);
    // Blank messages leave nothing, not even an empty console line.
    QVERIFY(!m_linesConsole.contains(QLatin1String("\n\n")));
    // A message made of spaces would leave spaces before the newline, which the search for two
    // newlines in a row does not find.
    QVERIFY(!m_linesConsole.contains(QLatin1String("   \n")));
    // The flush hook ran before the process ended: the last line is there.
    QVERIFY(m_linesFile.trimmed().endsWith(QLatin1String(", , Line: 0, Content: last line")));
}

void TestDebugLog::maskSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    // An unquoted value ends at the "&", so the neighbouring pairs a=1 and b=2 survive.
    QTest::newRow("query") << "a=1&token=abc.def&sign=0A1B&b=2" << "a=1&token=***&sign=***&b=2";
    // A quoted value runs to its closing quote, so "x y z" becomes one mask, and the space after
    // the colon is kept.
    QTest::newRow("JSON members") << "{\"tk\":\"x y z\",\"MD5Pwd\": \"d41d8c\",\"uid\":\"5\"}"
                                  << "{\"tk\":\"***\",\"MD5Pwd\": \"***\",\"uid\":\"5\"}";
    QTest::newRow("header") << "X-AUTH-TOKEN: eyJhbGci" << "X-AUTH-TOKEN: ***";
    QTest::newRow("member names") << "m_token=abc m_md5Pwd=def channelKey=ghi" << "m_token=*** m_md5Pwd=*** channelKey=***";
    QTest::newRow("case does not matter") << "TOKEN=abc" << "TOKEN=***";
    // "tkx" and "tokens" begin like masked keys but go on with more letters, so a key must match
    // up to its end.
    QTest::newRow("ordinary keys stay") << "uid=5&tkx=6&tokens are fine" << "uid=5&tkx=6&tokens are fine";
    QTest::newRow("registered value anywhere") << "raw tok-VALUE-1234 here" << "raw *** here";
    QTest::newRow("short text untouched") << "ok" << "ok";
}

void TestDebugLog::maskSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    // The registered values are shared by the whole process. Clearing first matters because a
    // failed QCOMPARE returns before the clear at the end, and the next row would start with
    // leftovers.
    LogMask::clearSecretValues();
    LogMask::addSecretValue(QStringLiteral("tok-VALUE-1234"));
    LogMask::addSecretValue(QStringLiteral("ok")); // too short to be masked by value
    QCOMPARE(LogMask::apply(text), masked);
    LogMask::clearSecretValues();
}

// delayMs is how long the stub holds its reply, waitMs how long opening the log may wait for it,
// and deleted whether the old file should be gone afterwards.
void TestDebugLog::uploadAtStart_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("success") << QByteArray("{\"result\":\"success\"}") << 200 << 0 << 5000 << true;
    QTest::newRow("SUCCESS") << QByteArray("{\"result\":\"SUCCESS\",\"msg\":\"\"}") << 200 << 0 << 5000 << true;
    QTest::newRow("fail") << QByteArray("{\"result\":\"fail\"}") << 200 << 0 << 5000 << false;
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 200 << 0 << 5000 << false;
    // The body reports success, but the status is 500 and the file must stay: deletion needs both
    // to be good.
    QTest::newRow("server error") << QByteArray("{\"result\":\"success\"}") << 500 << 0 << 5000 << false;
    // The caller stops waiting and reopens the file; the success that comes
    // later must not delete what is now being written.
    QTest::newRow("late success") << QByteArray("{\"result\":\"success\"}") << 200 << 1200 << 200 << false;
}

void TestDebugLog::uploadAtStart()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, delayMs);
    QFETCH(int, waitMs);
    QFETCH(bool, deleted);

    HttpStub stub;
    QVERIFY(stub.start());
    HttpStub::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.delayMs = delayMs;
    reply.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    stub.setReply(kUploadPath, reply);

    QTemporaryDir dir;
    // Named from "groupdesk" while the log is opened below as "groupdesk.exe". The name is cut at
    // the first dot, so both lead to the same file.
    const QString logPath = dir.filePath(DebugLog::logFileName(QStringLiteral("groupdesk"), QDate::currentDate()));
    QVERIFY(writeFile(logPath, "earlier run\n"));

    StudentData *record = StudentData::gestance();
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(stub.port());
    record->m_lessonId = QStringLiteral("9001");
    // The space, "&" and "#" have to be encoded in a URL, which lets the test tell a signature
    // over raw values from one over encoded text.
    record->m_userName = QStringLiteral("Li & Wang#1");
    record->m_token = QStringLiteral("tkn-1");
    record->m_channelLogPath.clear();
    RequestValues::apiVersion() = QStringLiteral("3.0");
    RequestValues::appVersion() = QStringLiteral("2.4.001");

    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(dir.path());
    log->setUploadTimeouts(waitMs, 5000);
    // Set up before the log is opened, because a report sent during that call would otherwise be
    // missed.
    QSignalSpy uploaded(log, &DebugLog::logUploaded);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StudentData::gestance()->openDailyLog(QStringLiteral("groupdesk.exe")));
    // In the late row the limit is 200 + 2000 = 2200 ms, above the 1200 ms delay, so it is the
    // file's content at the end that shows the open did not wait for the reply.
    QVERIFY(clock.elapsed() < waitMs + 2000);
    QCOMPARE(log->logFilePath(), logPath);
    QCOMPARE(record->m_logFilePath, logPath);

    // Installed around this one message, so that Qt Test's own handler is back in place for the
    // checks that follow. In the late row the upload is still pending when the line is written.
    const QtMessageHandler previous = qInstallMessageHandler(&DebugLog::messageHandler);
    qDebug("after restart");
    qInstallMessageHandler(previous);

    // The channel log's path is empty at start: only the day's log is posted.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(uploaded.cbegin(), uploaded.cend(),
                                         [&](const QList<QVariant> &a) { return a.at(0).toString() == logPath; }),
                             delayMs + 5000);
    // Closed before the file is read back at the end of the test.
    log->closeLogFile();
    for (const QList<QVariant> &a : qAsConst(uploaded)) {
        if (a.at(0).toString() == logPath)
            QCOMPARE(a.at(1).toBool(), deleted);
    }
    QCOMPARE(stub.count(kUploadPath), 1);

    const HttpStub::Request request = stub.lastRequest(kUploadPath);
    QCOMPARE(request.method, QByteArray("POST"));
    HttpStub::Pairs signedPairs;
    QString sign;
    for (const auto &p : request.query) {
        if (p.first == QLatin1String("sign"))
            sign = p.second;
        else
            signedPairs.append(p);
    }
    QStringList keys;
    for (const auto &p : signedPairs)
        keys << p.first;
    // The fixed positions used below rest on this order. QCOMPARE leaves the function on a
    // mismatch, so the at() calls are not reached with a shorter list.
    QCOMPARE(keys, QStringList({"apiVersion", "appVersion", "lessonId", "timestamp", "token"}));
    // Lesson id and user name are joined by an underscore: 9001 and "Li & Wang#1".
    QCOMPARE(signedPairs.at(2).second, QStringLiteral("9001_Li & Wang#1"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(signedPairs.at(3).second).hasMatch());
    QCOMPARE(signedPairs.at(4).second, QStringLiteral("tkn-1"));
    // Signed over the raw values, however the URL had to encode them.
    QCOMPARE(sign, HttpStub::signOf(signedPairs));
    QCOMPARE(request.parts.size(), 1);
    QCOMPARE(request.parts.at(0).name, QByteArray("multipartFile"));
    QCOMPARE(request.parts.at(0).fileName, logPath.toUtf8());
    // The upload carries what the earlier run left and not the "after restart" line, although both
    // were written to the same path.
    QCOMPARE(request.parts.at(0).body, QByteArray("earlier run\n"));

    const QString now = readAll(logPath);
    QVERIFY2(now.contains(QLatin1String("Content: after restart")), qPrintable(now));
    // After a success the log starts as a new file. In the other rows the new line is added behind
    // the old text, so both are present.
    QCOMPARE(now.contains(QLatin1String("earlier run")), !deleted);
}

void TestDebugLog::missingFileSendsNothing()
{
    HttpStub stub;
    QVERIFY(stub.start());
    // The stub would answer with success, so the false reported below can only come from the
    // missing file.
    stub.setJson(kUploadPath, "{\"result\":\"success\"}");
    StudentData::gestance()->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(stub.port());
    QTemporaryDir dir;
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(dir.path());
    log->setUploadTimeouts(5000, 5000);
    QSignalSpy uploaded(log, &DebugLog::logUploaded);
    // Having nothing to upload is no error: the call still succeeds and leaves a log file open for
    // writing.
    QVERIFY(StudentData::gestance()->openDailyLog(QStringLiteral("groupdesk")));
    QVERIFY(log->isLogFileOpen());
    QTRY_COMPARE(uploaded.size(), 2);
    QCOMPARE(uploaded.at(0).at(1).toBool(), false);
    // An empty file at the end is skipped too, and no file stays open.
    QVERIFY(log->doUpgrade_LocalLogInfo_To_Server());
    QVERIFY(!log->isLogFileOpen());
    // Checked last, so it covers both the start and the end of the log.
    QCOMPARE(stub.count(kUploadPath), 0);
}

void TestDebugLog::crashIsWrittenToLog_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("before");
    QTest::newRow("null write") << "segv" << 11 << "lumoProbeCrashNow () : [ " << "Content: before the end";
    QTest::newRow("stack overflow") << "overflow" << 11 << "lumoProbeRecurse () : [ " << "Content: before the end";
    // The fatal line is in the file before the crash report.
    QTest::newRow("fatal") << "fatal" << 6 << "main () : [ " << "Fatal: fatal stop  ";
}

void TestDebugLog::crashIsWrittenToLog()
{
    QFETCH(QString, mode);
    QFETCH(int, signalNumber);
    QFETCH(QString, frame);
    QFETCH(QString, before);
    QTemporaryDir dir;
    QProcess probe;
    probe.start(probePath(), {dir.path(), mode});
    QVERIFY(probe.waitForFinished(15000));
    // The probe reports its crash and then exits by itself instead of dying from the signal, so
    // the signal shows in the exit code: 128 + 11 = 139 or 128 + 6 = 134.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 128 + signalNumber);

    const QString text = readAll(probeLogPath(dir.path()));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The signal number is written as eight upper-case hex digits, so 11 is expected as 0000000B
    // and 6 as 00000006.
    const int head = lines.indexOf(QRegularExpression(
        QStringLiteral("^%1, , Line: 0, Content: ErrorCode: %2, Address: [0-9A-F]{8,}, Flags: [0-9A-F]{8}$")
            .arg(kStamp, QStringLiteral("%1").arg(signalNumber, 8, 16, QLatin1Char('0')).toUpper())));
    // Greater than 0 and not just found: the next check reads the line before it, and indexOf
    // gives -1 when there is no match.
    QVERIFY2(head > 0, qPrintable(text));
    QVERIFY(lines.at(head - 1).contains(before));
    QVERIFY(lines.at(head + 1).endsWith(QLatin1String(", , Line: 0, Content: CallStack:")));
    QVERIFY2(text.contains(frame), qPrintable(text));
}

QTEST_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
