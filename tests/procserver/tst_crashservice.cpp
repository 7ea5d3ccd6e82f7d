#include "HttpStub.h"
#include "LineCatcher.h"
#include "LumoSettings.h"
#include "Lumobreakpad.h"
#include "ProcServerRun.h"
#include "TlsHttpStub.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace procserver_test;
using lumo_pelk_breakpad::Lumobreakpad;

namespace {
const QString kUpload = QStringLiteral("/v2.4/log/logUpload");

QStringList lines()
{
    return LineCatcher::lines();
}
// Gives the present place in the caught lines. Taken before an action and passed to linesSince, it
// keeps lines of earlier tests out of a check, since the catcher collects through the whole run.
int mark()
{
    return LineCatcher::mark();
}
QStringList linesSince(int m)
{
    return LineCatcher::linesSince(m);
}

// A crash client run by the test; it registers, then waits for its command.
struct Client
{
    QProcess process;
    qint64 pid = 0;

    // Starts the client with one --entry per item and returns true only when it has reported a
    // valid process id.
    bool start(const QStringList &entries, const QStringList &extra = QStringList())
    {
        QStringList args;
        for (const QString &e : entries)
            args << QStringLiteral("--entry") << e;
        process.start(binary(QStringLiteral("lumo_crashclient")), args + extra);
        if (!process.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        // The service that takes the registration runs in this process, so the wait has to keep
        // the event loop turning.
        while (!process.canReadLine() && t.elapsed() < 10000)
            QTest::qWait(10);
        const QByteArray line = process.readLine().trimmed();
        // "registered " is 11 characters long, so "registered 4711" gives 4711. Another answer, or
        // no line within ten seconds, gives 0 and start fails.
        pid = line.startsWith("registered ") ? line.mid(11).toLongLong() : 0;
        return pid > 0;
    }
    // Sends one command and reports whether the process ended within ten seconds; ending by a
    // crash counts as well. Not usable for "hang", where the client does not end by itself.
    bool command(const char *c)
    {
        process.write(QByteArray(c) + '\n');
        // QProcess closes the channel only after the pending bytes are written, so the command
        // still gets through.
        process.closeWriteChannel();
        QElapsedTimer t;
        t.start();
        while (process.state() != QProcess::NotRunning && t.elapsed() < 10000)
            QTest::qWait(10);
        return process.state() == QProcess::NotRunning;
    }
};

// Sorted without regard to case, the order in which the service is expected to send. Files without
// the .dmp ending, such as the pending file of a client still running, are left out.
QStringList dumpsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Returns the first value for the key. A missing key gives the same empty string as a key without
// a value, so compare with a non-empty text to prove presence.
QString queryValue(const HttpStub::Request &r, const QString &key)
{
    for (const auto &p : r.query) {
        if (p.first == key)
            return p.second;
    }
    return QString();
}

// The crash records posted for one lesson.
int posts(const HttpStub &stub, const QByteArray &lessonId)
{
    int n = 0;
    // The closing quote is part of the search text, so lesson "5" does not also count a record of
    // lesson "50".
    for (const HttpStub::Request &r : stub.requests())
        n += r.body.contains("\"lessonId\":\"" + lessonId + "\"") ? 1 : 0;
    return n;
}

// Builds the log service's reply. With "success" the service deletes the dump, with "fail" it
// keeps it for the next round.
HttpStub::Reply answer(const QByteArray &result)
{
    HttpStub::Reply r;
    r.headers.append(HttpStub::Header("Content-Type", "application/json"));
    r.body = "{\"result\":\"" + result + "\"}";
    return r;
}
}

// The crash-dump service over real crash clients: what it logs, the record
// it posts and the dumps it uploads, per client and per environment.
class tst_CrashService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void crashReportedAndUploaded();
    void failedDumpGoesAgain();
    void endWithoutCrash_data();
    void endWithoutCrash();
    void recordIsTheCrashedClients();
    void wholeEntries();
    void environment_data();
    void environment();
    void noEnvironmentKeepsDumps();

private:
    void writeEnvironment(int type);
    // Asked of the service each time, so the tests look where it really writes.
    QString folder() const { return Lumobreakpad::getInstance()->dumpFolder(); }

    QTemporaryDir m_work;
    TlsHttpStub m_tls;
    HttpStub m_http;
};

void tst_CrashService::initTestCase()
{
    QVERIFY(makeRuntimeFolder());
    QVERIFY(m_tls.start());
    m_tls.trustInThisProcess();
    // Both push paths get an answer: /client belongs to the formal environment, /test/client to
    // the others.
    m_tls.http().setJson(QStringLiteral("/client"), "{\"code\":0}");
    m_tls.http().setJson(QStringLiteral("/test/client"), "{\"code\":0}");
    QVERIFY(m_http.start());

    QVERIFY(writeIni(m_work.filePath(QStringLiteral("lumo.ini")),
                     {{QStringLiteral("Reporting/qosFormalHost"), m_tls.hostAndPort()},
                      {QStringLiteral("Reporting/qosTestHost"), m_tls.hostAndPort() + QStringLiteral("/test")},
                      {QStringLiteral("ProcessServer/dumpFolder"), m_work.filePath(QStringLiteral("dumps"))},
                      {QStringLiteral("ProcessServer/uploadStallMs"), QStringLiteral("3000")}}));
    // The settings file and the working directory must be in place before writeEnvironment, which
    // is the first to fetch the service and makes it read its environment.
    LumoSettings::setFilePath(m_work.filePath(QStringLiteral("lumo.ini")));
    // Dodud.dll is read from the working directory.
    QVERIFY(QDir::setCurrent(m_work.path()));
    writeEnvironment(1);
    // Static, so it goes on catching lines after this function returns; mark and linesSince in the
    // tests read from it.
    static LineCatcher catcher;

    // A dump of an earlier day is never sent.
    QVERIFY(QDir().mkpath(m_work.filePath(QStringLiteral("dumps/2000-01-01"))));
    QVERIFY(writeFile(m_work.filePath(QStringLiteral("dumps/2000-01-01/old.dmp")), "LUMODUMP 1\n"));

    Lumobreakpad *service = Lumobreakpad::getInstance();
    service->startCrashServer();
    QVERIFY(service->isServing());
    const QString today = m_work.filePath(QStringLiteral("dumps/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(service->dumpFolder(), today);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(today).constData(), &st) == 0);
    // Exactly the owner's rights: the mask 07777 also covers the set-id and sticky bits, so none
    // of those may be set either.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    // Once only.
    service->startCrashServer();
    QCOMPARE(service->dumpFolder(), today);
}

// Qt Test calls this before each test function and each data row. A test that needs another
// environment or reply changes it after this has run.
void tst_CrashService::init()
{
    writeEnvironment(1);
    m_tls.http().clearRequests();
    m_http.clearRequests();
    m_http.clearReply(kUpload);
    m_http.setReply(kUpload, answer("success"));
}

// Writes the environment file for the given type, or removes it when the type is negative, then
// has the service read it. Type 1 selects the formal base ending in /v2.4; 0 and 7 both end up
// with the stage base ending in /stage/v2.4.
void tst_CrashService::writeEnvironment(int type)
{
    const QString path = m_work.filePath(QStringLiteral("Dodud.dll"));
    if (type < 0) {
        QFile::remove(path);
    } else {
        QVERIFY(writeIni(path, {{QStringLiteral("EnvironmentType/type"), QString::number(type)},
                                {QStringLiteral("V2.4/formal"), QStringLiteral("127.0.0.1:%1/v2.4").arg(m_http.port())},
                                {QStringLiteral("V2.4/stage"), QStringLiteral("127.0.0.1:%1/stage/v2.4").arg(m_http.port())}}));
    }
    // A changed file takes effect through this call. It also logs one line, which environment()
    // expects, so take a mark first when checking lines.
    Lumobreakpad::getInstance()->GetPushUrl();
}

void tst_CrashService::crashReportedAndUploaded()
{
    // Dumps left from earlier crashes of this day go along, in name order
    // without regard to case.
    QVERIFY(writeFile(folder() + QStringLiteral("/B.dmp"), "LUMODUMP 1\nB\n"));
    // Case-sensitive order would put B.dmp before a.dmp, so this pair tells the two orders apart.
    QVERIFY(writeFile(folder() + QStringLiteral("/a.dmp"), "LUMODUMP 1\na\n"));

    const int m = mark();
    Client c;
    QVERIFY(c.start({"token=tok", "apiVersion=2.5", "ptime=x", "lessonId=7", "userName=ann", "appVersion=2.4.001", "extra=e1"}));
    // The connected line comes after the entries, so once it is there the lines compared below are
    // complete.
    QTRY_VERIFY(!linesSince(m).filter(QRegularExpression(QStringLiteral("^ShowClientConnected "))).isEmpty());
    QStringList connected = linesSince(m);
    // Index 0 is now onClientConnected, 1 to 7 are the seven entries in the order given, with the
    // token masked, and 8 is the record.
    connected = connected.mid(connected.indexOf(QStringLiteral("onClientConnected")));
    QCOMPARE(connected.mid(0, 8), (QStringList{"onClientConnected", "token ***", "apiVersion 2.5", "ptime x", "lessonId 7", "userName ann",
                                               "appVersion 2.4.001", "extra e1"}));
    // The token, apiVersion and ptime are not part of the record; actionTime and crashTime are
    // added by the service. The keys stand in alphabetical order, as QJsonObject keeps them, so
    // one fixed pattern can match.
    const QRegularExpression recordLine(QStringLiteral(
        "^ShowClientConnected \\{\"data\":\\{\"actionTime\":(\\d+),\"appVersion\":\"2.4.001\",\"crashTime\":(\\d+),\"extra\":\"e1\","
        "\"lessonId\":\"7\",\"userName\":\"ann\"\\},\"msgType\":\"crash\"\\}$"));
    QVERIFY2(recordLine.match(connected.value(8)).hasMatch(), qPrintable(connected.value(8)));

    // Taken while the client still runs and without a name filter, so it holds the two planted
    // dumps and whatever the service keeps for this client. What remains after removing these
    // names must be the new dump alone.
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    QVERIFY(c.command("null"));
    QTRY_VERIFY(linesSince(m).contains(QStringLiteral("ShowClientCrashed")));
    QStringList made = QDir(folder()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    for (const QString &old : before)
        made.removeAll(old);
    QCOMPARE(made.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.dmp$")).match(made.first()).hasMatch());
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(folder() + QLatin1Char('/') + made.first()).constData(), &st) == 0);
    // Readable and writable by the owner only, since a dump holds the memory of the user's
    // program.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
    // Read back from the folder because the new name is random: it may sort before a.dmp, between
    // the two or after B.dmp.
    const QStringList expected = dumpsIn(folder());
    QCOMPARE(expected.size(), 3);

    // Once it has ended: the record to the analytics stand-in ...
    QVERIFY(m_tls.http().waitForRequests(QStringLiteral("/client"), 1, 10000));
    const HttpStub::Request post = m_tls.http().lastRequest(QStringLiteral("/client"));
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
    const QRegularExpression record(QStringLiteral(
        "^\\{\"data\":\\{\"actionTime\":(\\d+),\"appVersion\":\"2.4.001\",\"crashTime\":(\\d+),\"extra\":\"e1\",\"lessonId\":\"7\","
        "\"userName\":\"ann\"\\},\"msgType\":\"crash\"\\}$"));
    const QRegularExpressionMatch rm = record.match(QString::fromUtf8(post.body));
    QVERIFY2(rm.hasMatch(), post.body.constData());
    // Both times are milliseconds since the epoch; a minute of slack allows for a slow machine and
    // still catches a value in seconds.
    QVERIFY(qAbs(rm.captured(1).toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);
    QVERIFY(qAbs(rm.captured(2).toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);

    // ... then every dump of the day's folder to the log stand-in.
    QVERIFY(m_http.waitForRequests(kUpload, 3, 10000));
    QTRY_VERIFY(linesSince(m).contains(QStringLiteral("#####dumpFiles##### ") + expected.join(QLatin1Char(' '))));
    QStringList sending = linesSince(m).filter(QRegularExpression(QStringLiteral("^Sending ")));
    // The log shows the order of sending, so it is compared unsorted with the list sorted by
    // dumpsIn.
    QCOMPARE(sending, (QStringList{"Sending " + expected.at(0), "Sending " + expected.at(1), "Sending " + expected.at(2)}));
    QStringList uploaded;
    QString url;
    for (const HttpStub::Request &r : m_http.requests(kUpload)) {
        QCOMPARE(r.parts.size(), 1);
        QCOMPARE(r.parts.first().name, QByteArray("multipartFile"));
        uploaded.append(QFileInfo(QString::fromUtf8(r.parts.first().fileName)).fileName());
        // The upload joins two entries with an underscore: lessonId 7 and userName ann become
        // 7_ann.
        QCOMPARE(queryValue(r, "lessonId"), QStringLiteral("7_ann"));
        QCOMPARE(queryValue(r, "apiVersion"), QStringLiteral("2.5"));
        QCOMPARE(queryValue(r, "appVersion"), QStringLiteral("2.4.001"));
        QCOMPARE(queryValue(r, "token"), QStringLiteral("tok"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(queryValue(r, "timestamp")).hasMatch());
        // The signature covers the pairs before it. Removing the last pair leaves the signed ones
        // only as long as sign stays at the end of the query.
        HttpStub::Pairs unsignedPairs = r.query;
        unsignedPairs.removeLast();
        QCOMPARE(queryValue(r, "sign"), HttpStub::signOf(unsignedPairs));
        // All dumps go with the same query.
        if (url.isEmpty())
            url = QString::fromLatin1(r.rawQuery);
        QCOMPARE(QString::fromLatin1(r.rawQuery), url);
    }
    // Sorted as dumpsIn sorts, because here only the set of names matters.
    uploaded.sort(Qt::CaseInsensitive);
    QCOMPARE(uploaded, expected);
    // Taken: gone. The earlier day's dump stays unsent.
    QTRY_COMPARE(dumpsIn(folder()), QStringList());
    QVERIFY(QFile::exists(m_work.filePath(QStringLiteral("dumps/2000-01-01/old.dmp"))));
    // The token never shows.
    QVERIFY(linesSince(m).filter(QStringLiteral("tok")).filter(QRegularExpression(QStringLiteral("(^|[^A-Za-z])tok([^A-Za-z]|$)"))).isEmpty());
}

void tst_CrashService::failedDumpGoesAgain()
{
    // Queued ahead of the standing success reply, so just the first upload is refused and later
    // ones are taken.
    m_http.enqueueReply(kUpload, answer("fail"));
    Client first;
    QVERIFY(first.start({"lessonId=8", "userName=bo", "token=tok2"}));
    QVERIFY(first.command("abort"));
    QVERIFY(m_http.waitForRequests(kUpload, 1, 10000));
    // Remembered now, because the request list is cleared before the second crash.
    const QString failed = QFileInfo(QString::fromUtf8(m_http.lastRequest(kUpload).parts.value(0).fileName)).fileName();
    // Answered "fail": it stays.
    QTRY_VERIFY(!lines().filter(QStringLiteral("Answer: {\"result\":\"fail\"}")).isEmpty());
    QCOMPARE(dumpsIn(folder()), QStringList{failed});

    // From here two uploads are awaited: the dump refused before and the one of the second client.
    m_http.clearRequests();
    Client second;
    QVERIFY(second.start({"lessonId=9", "userName=cy", "token=tok3"}));
    QVERIFY(second.command("recurse"));
    QVERIFY(m_http.waitForRequests(kUpload, 2, 10000));
    QStringList sent;
    for (const HttpStub::Request &r : m_http.requests(kUpload)) {
        sent.append(QFileInfo(QString::fromUtf8(r.parts.value(0).fileName)).fileName());
        // The older dump came from lesson 8 but goes out with the query of the client whose crash
        // started this round, so both carry 9_cy.
        QCOMPARE(queryValue(r, "lessonId"), QStringLiteral("9_cy"));
    }
    QVERIFY(sent.contains(failed));
    QTRY_COMPARE(dumpsIn(folder()), QStringList());
    QTRY_COMPARE(posts(m_tls.http(), "9"), 1);
}

void tst_CrashService::endWithoutCrash_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("ends normally") << "exit";
    // QProcess::kill sends SIGKILL on Unix, which a process cannot handle, so no dump can be
    // written on the way out.
    QTest::newRow("hangs and is killed") << "hang";
}

void tst_CrashService::endWithoutCrash()
{
    QFETCH(QString, command);
    const int m = mark();
    Client c;
    QVERIFY(c.start({"lessonId=5", "userName=dee", "token=tok"}));
    // The client must be known to the service before it ends, or the test would not show how a
    // connected client's end is handled.
    QTRY_VERIFY(!linesSince(m).filter(QRegularExpression(QStringLiteral("^ShowClientConnected "))).isEmpty());
    if (command == QLatin1String("hang")) {
        // Written directly, since command() would wait ten seconds for an end that does not come.
        c.process.write("hang\n");
        c.process.kill();
        QVERIFY(c.process.waitForFinished(5000));
    } else {
        QVERIFY(c.command("exit"));
    }
    // Its unused dump file goes; then a crash of another client shows that
    // nothing was sent for this one.
    QTRY_VERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    // That nothing was sent cannot be waited for. When the record and dump of this later client
    // have arrived, anything due for the first would have been started before them.
    Client marker;
    QVERIFY(marker.start({"lessonId=6", "userName=eve"}));
    QVERIFY(marker.command("null"));
    QTRY_COMPARE(posts(m_tls.http(), "6"), 1);
    QVERIFY(m_http.waitForRequests(kUpload, 1, 10000));
    QCOMPARE(posts(m_tls.http(), "5"), 0);
    // The single crash line is the marker's, so the first client's end was not taken for a crash.
    QCOMPARE(linesSince(m).filter(QStringLiteral("ShowClientCrashed")).size(), 1);
    QTRY_COMPARE(dumpsIn(folder()), QStringList());
}

void tst_CrashService::recordIsTheCrashedClients()
{
    // Both clients are connected at the same time and differ in each entry, so a value taken from
    // the wrong one shows up in the checks.
    Client a, b;
    QVERIFY(a.start({"lessonId=100", "userName=amy", "token=tokA", "apiVersion=2.4", "appVersion=1.0"}));
    // B connects after A: the report of A's crash is still A's.
    QVERIFY(b.start({"lessonId=200", "userName=ben", "token=tokB", "apiVersion=2.6", "appVersion=2.0"}));
    QVERIFY(a.command("null"));
    QTRY_COMPARE(posts(m_tls.http(), "100"), 1);
    QVERIFY(m_http.waitForRequests(kUpload, 1, 10000));
    const QJsonObject data = QJsonDocument::fromJson(m_tls.http().lastRequest(QStringLiteral("/client")).body).object().value("data").toObject();
    QCOMPARE(data.value("lessonId").toString(), QStringLiteral("100"));
    QCOMPARE(data.value("userName").toString(), QStringLiteral("amy"));
    const HttpStub::Request upload = m_http.lastRequest(kUpload);
    QCOMPARE(queryValue(upload, "lessonId"), QStringLiteral("100_amy"));
    QCOMPARE(queryValue(upload, "token"), QStringLiteral("tokA"));
    QCOMPARE(queryValue(upload, "apiVersion"), QStringLiteral("2.4"));
    // B's pending dump file is not a dump and was not taken along.
    QCOMPARE(m_http.count(kUpload), 1);
    // A normal end removes the pending file of b as well, which leaves the folder empty for the
    // next test.
    QVERIFY(b.command("exit"));
    QTRY_VERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    QCOMPARE(posts(m_tls.http(), "200"), 0);
}

void tst_CrashService::wholeEntries()
{
    Client c;
    QVERIFY(c.start({"lessonId=3", "userName=fay"}, {QStringLiteral("--fill"), QStringLiteral("token=300"), QStringLiteral("--fill"),
                                                      QStringLiteral("deviceInfo=5000"), QStringLiteral("--count"), QStringLiteral("300")}));
    QVERIFY(c.command("null"));
    QTRY_COMPARE(posts(m_tls.http(), "3"), 1);
    QVERIFY(m_http.waitForRequests(kUpload, 1, 10000));
    // The token is missing from the record but goes out in the upload query, so its full 300
    // characters are checked there.
    QCOMPARE(queryValue(m_http.lastRequest(kUpload), "token"), QString(300, QLatin1Char('x')));
    const QJsonObject data = QJsonDocument::fromJson(m_tls.http().lastRequest(QStringLiteral("/client")).body).object().value("data").toObject();
    // 256 entries taken: lessonId, userName, token (left out), deviceInfo and
    // k000 ... k251; the long value cut at 4096 bytes.
    QCOMPARE(data.value("deviceInfo").toString().size(), 4096);
    QVERIFY(data.contains("k251"));
    QVERIFY(!data.contains("k252"));
    // Three named entries (lessonId, userName, deviceInfo), the 252 from k000 to k251, and the two
    // times added by the service: 257 in all. The 256 taken entries include the token, which
    // leaves 256 - 4 = 252 places for the k entries.
    QCOMPARE(data.size(), 3 + 252 + 2);
    QTRY_COMPARE(dumpsIn(folder()), QStringList());
}

void tst_CrashService::environment_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pushPath");
    QTest::addColumn<QString>("base");
    QTest::newRow("formal") << 1 << "/client" << "/v2.4";
    QTest::newRow("stage") << 0 << "/test/client" << "/stage/v2.4";
    QTest::newRow("another type") << 7 << "/test/client" << "/stage/v2.4";
    // Without the file the push address falls back to the formal host, while the log service has
    // no default and stays empty.
    QTest::newRow("no Dodud.dll") << -1 << "/client" << "";
}

void tst_CrashService::environment()
{
    QFETCH(int, type);
    QFETCH(QString, pushPath);
    QFETCH(QString, base);
    // Taken before the file is written, so the line logged by that reading is included.
    const int m = mark();
    writeEnvironment(type);
    Lumobreakpad *service = Lumobreakpad::getInstance();
    QCOMPARE(service->pushUrl(), QStringLiteral("https://") + m_tls.hostAndPort() + pushPath);
    QCOMPARE(service->logServiceBase(), base.isEmpty() ? QString() : QStringLiteral("127.0.0.1:%1").arg(m_http.port()) + base);
    // The whole list is compared: one reading must log exactly one line, with the address that
    // pushUrl() returns.
    QCOMPARE(linesSince(m), QStringList{QStringLiteral("###########GetPushUrl()################ ") + service->pushUrl()});
}

void tst_CrashService::noEnvironmentKeepsDumps()
{
    // Replaces the formal environment that init has just set.
    writeEnvironment(-1);
    const int m = mark();
    Client c;
    QVERIFY(c.start({"lessonId=4", "userName=gus", "token=tok"}));
    QVERIFY(c.command("null"));
    // The record still goes to the formal host; the dumps have nowhere to go.
    QTRY_COMPARE(posts(m_tls.http(), "4"), 1);
    QCOMPARE(m_tls.http().lastRequest().path, QStringLiteral("/client"));
    QTRY_VERIFY(!linesSince(m).filter(QStringLiteral("no log-service base")).isEmpty());
    QCOMPARE(linesSince(m).filter(QStringLiteral("no log-service base")).size(), 1);
    QCOMPARE(m_http.count(), 0);
    QCOMPARE(dumpsIn(folder()).size(), 1);
    // The service keeps a dump it could not send and would add it to the next upload, so the test
    // removes it itself.
    QDir(folder()).remove(dumpsIn(folder()).first());
}

QTEST_GUILESS_MAIN(tst_CrashService)
#include "tst_crashservice.moc"
