#include "HttpStub.h"
#include "ProcServerRun.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace procserver_test;

namespace {
const QString kUpload = QStringLiteral("/v2.4/log/logUpload");
const QString kToken = QStringLiteral("T&k=1");

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

HttpStub::Reply jsonReply(const QByteArray &body, int status = 200)
{
    HttpStub::Reply r;
    r.status = status;
    r.headers.append(HttpStub::Header("Content-Type", "application/json;charset=UTF-8"));
    r.body = body;
    return r;
}
}

// lumoPrcSvr as a classroom meets it: a request on its socket, the named
// log uploaded to the platform stand-in, and deleted only when taken.
class tst_LogUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void signedUpload();
    void replies_data();
    void replies();
    void nothingToSend_data();
    void nothingToSend();
    void refusals_data();
    void refusals();
    void threeAtOnce();
    void tokenNeverShown();

private:
    QString base() const { return QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub.port()); }
    QString logPath(const QString &program = QStringLiteral("sitinroom")) const
    {
        return m_program.filePath(program + QLatin1Char('_') + today() + QStringLiteral(".log"));
    }
    QString request(const QString &file, const QString &apiBase = QString()) const
    {
        return requestText(apiBase.isEmpty() ? base() : apiBase, file, kToken, QStringLiteral("1001_Tom"), QStringLiteral("1"), QStringLiteral("2"));
    }
    // Sends one request and waits until its upload has finished.
    bool uploadAndWait(const QString &text);

    HttpStub m_stub;
    QTemporaryDir m_program;
    QTemporaryDir m_elsewhere;
    quint16 m_closedPort = 0;
    ProcServerRun *m_server = nullptr;
};

void tst_LogUpload::initTestCase()
{
    QVERIFY(makeRuntimeFolder());
    QVERIFY(m_stub.start());
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_closedPort = closed.serverPort();
    closed.close();

    QVERIFY(installProgram(m_program.path(), {{QStringLiteral("ProcessServer/uploadStallMs"), QStringLiteral("800")}}));
    QVERIFY(writeIni(m_program.filePath(QStringLiteral("Dodud.dll")),
                     {{QStringLiteral("EnvironmentType/type"), QStringLiteral("1")},
                      {QStringLiteral("V2.4/formal"), base()},
                      {QStringLiteral("V2.4/stage"), QStringLiteral("127.0.0.1:%1/v2.4").arg(m_closedPort)}}));
    m_server = new ProcServerRun(m_program.path());
    QVERIFY(m_server->start());
    QVERIFY(m_server->waitForLines(QStringLiteral("server listen on:")));
}

void tst_LogUpload::cleanupTestCase()
{
    delete m_server;
}

void tst_LogUpload::init()
{
    m_stub.clearRequests();
    m_stub.clearReply(kUpload);
    m_stub.setReply(kUpload, jsonReply("{\"result\":\"success\"}"));
}

bool tst_LogUpload::uploadAndWait(const QString &text)
{
    const int finished = m_server->count(QStringLiteral("Upload finished"));
    return ipcsend({text}).startsWith(QLatin1String("sent ")) && m_server->waitForLines(QStringLiteral("Upload finished"), finished + 1);
}

void tst_LogUpload::signedUpload()
{
    const QString log = logPath();
    QVERIFY(writeFile(log, "12:00:00 one\n12:00:01 two\n"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(uploadAndWait(request(log)));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QCOMPARE(m_stub.count(), 1);
    const HttpStub::Request r = m_stub.lastRequest(kUpload);
    QCOMPARE(r.method, QByteArray("POST"));
    QStringList keys;
    for (const auto &p : r.query)
        keys.append(p.first);
    QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "lessonId", "timestamp", "token", "sign"}));
    const auto value = [&r](const char *key) {
        for (const auto &p : r.query) {
            if (p.first == QLatin1String(key))
                return p.second;
        }
        return QString();
    };
    QCOMPARE(value("apiVersion"), QStringLiteral("2"));
    QCOMPARE(value("appVersion"), QStringLiteral("1"));
    QCOMPARE(value("lessonId"), QStringLiteral("1001_Tom"));
    QCOMPARE(value("token"), kToken);
    const QString timestamp = value("timestamp");
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(timestamp).hasMatch());
    const QDateTime at = QDateTime::fromString(timestamp, QStringLiteral("yyyyMMddhhmmss"));
    QVERIFY2(at >= before && at <= after, qPrintable(timestamp));
    // Signed over the raw values, the token with its "&" and "=".
    const QByteArray signedText = "apiVersion=2&appVersion=1&lessonId=1001_Tom&timestamp=" + timestamp.toLatin1() + "&token=T&k=1";
    QCOMPARE(value("sign"), QString::fromLatin1(QCryptographicHash::hash(signedText, QCryptographicHash::Md5).toHex().toUpper()));
    QVERIFY(r.rawQuery.contains("token=T%26k%3D1"));

    QCOMPARE(r.parts.size(), 1);
    QCOMPARE(r.parts.first().name, QByteArray("multipartFile"));
    QCOMPARE(QString::fromUtf8(r.parts.first().fileName), log);
    QCOMPARE(r.parts.first().body, QByteArray("12:00:00 one\n12:00:01 two\n"));
    for (const QByteArray &suiteHeader : {QByteArray("X-AUTH-TOKEN"), QByteArray("Common-Params")})
        QVERIFY(r.header(suiteHeader).isEmpty());

    QVERIFY(m_server->waitForLines(QStringLiteral("Upload to http://") + base() + QStringLiteral("/log/logUpload?")));
    QVERIFY(m_server->line(QStringLiteral("Upload to ")).endsWith(QLatin1String(" success!")));
    QTRY_VERIFY(!QFile::exists(log));
}

void tst_LogUpload::replies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("errorLine");
    QTest::newRow("success") << "success" << true << false;
    QTest::newRow("SUCCESS") << "SUCCESS" << true << false;
    QTest::newRow("fail") << "fail" << false << false;
    QTest::newRow("not JSON") << "html" << false << false;
    QTest::newRow("500 saying success") << "500" << false << true;
    QTest::newRow("connection closed") << "close" << false << true;
    QTest::newRow("cut reply") << "cut" << false << true;
    QTest::newRow("connection refused") << "refused" << false << true;
    QTest::newRow("no progress") << "silence" << false << true;
}

void tst_LogUpload::replies()
{
    QFETCH(QString, kind);
    QFETCH(bool, deleted);
    QFETCH(bool, errorLine);
    if (kind == QLatin1String("SUCCESS"))
        m_stub.setReply(kUpload, jsonReply("{\"result\":\"SUCCESS\"}"));
    else if (kind == QLatin1String("fail"))
        m_stub.setReply(kUpload, jsonReply("{\"result\":\"fail\",\"msg\":\"not taken\"}"));
    else if (kind == QLatin1String("html"))
        m_stub.setReply(kUpload, jsonReply("<html>success</html>"));
    else if (kind == QLatin1String("500"))
        m_stub.setReply(kUpload, jsonReply("{\"result\":\"success\"}", 500));
    else if (kind == QLatin1String("close"))
        m_stub.setCloseConnection(kUpload);
    else if (kind == QLatin1String("cut"))
        m_stub.setCutShort(kUpload, 5);
    else if (kind == QLatin1String("silence"))
        m_stub.setNeverAnswer(kUpload);

    const QString log = logPath();
    QVERIFY(writeFile(log, "a line\n"));
    const int mark = m_server->mark();
    const int errors = m_server->count(QStringLiteral("Upload error"));
    const int taken = m_server->count(QStringLiteral("Upload to "));
    const QString apiBase = kind == QLatin1String("refused") ? QStringLiteral("127.0.0.1:%1/v2.4").arg(m_closedPort) : base();
    QVERIFY(uploadAndWait(request(log, apiBase)));
    // The outcome line follows "Upload finished": wait for it before counting.
    if (errorLine)
        QVERIFY(m_server->waitForLines(QStringLiteral("Upload error"), errors + 1));
    if (deleted)
        QVERIFY(m_server->waitForLines(QStringLiteral("Upload to "), taken + 1));

    const QStringList lines = m_server->linesSince(mark);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Upload error: \\d+ - .+"))).size(), errorLine ? 1 : 0);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Upload to .* success!$"))).size(), deleted ? 1 : 0);
    if (kind == QLatin1String("silence"))
        QCOMPARE(lines.filter(QStringLiteral("no progress for 800 ms")).size(), 1);
    if (deleted) {
        QTRY_VERIFY(!QFile::exists(log));
    } else {
        QCOMPARE(readFile(log), QByteArray("a line\n"));
        QFile::remove(log);
    }
}

void tst_LogUpload::nothingToSend_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_program.filePath("sitinroom_2001-01-01.log");
    QTest::newRow("empty path") << "";
    QTest::newRow("a folder") << m_program.filePath("folder_2001-01-01.log");
    QTest::newRow("cut request") << "*cut*";
    QTest::newRow("null text") << "*null*";
    QTest::newRow("odd byte length") << "*odd*";
}

void tst_LogUpload::nothingToSend()
{
    QFETCH(QString, path);
    QDir(m_program.path()).mkdir(QStringLiteral("folder_2001-01-01.log"));
    const int mark = m_server->mark();
    const int urls = m_server->count(QStringLiteral("onRecieve url:"));
    // A block that reads as an empty text is handed on: an empty path, nothing sent.
    if (path == QLatin1String("*cut*"))
        QVERIFY(ipcsend({QStringLiteral("--cut"), QStringLiteral("9"), request(logPath())}).startsWith(QLatin1String("sent ")));
    else if (path == QLatin1String("*null*"))
        QVERIFY(ipcsend({QStringLiteral("--null")}).startsWith(QLatin1String("sent ")));
    else if (path == QLatin1String("*odd*"))
        QVERIFY(ipcsend({QStringLiteral("--odd"), request(logPath())}).startsWith(QLatin1String("sent ")));
    else
        QVERIFY(ipcsend({request(path)}).startsWith(QLatin1String("sent ")));
    QVERIFY(m_server->waitForLines(QStringLiteral("onRecieve url:"), urls + 1));

    // A request behind it shows the first one is done with.
    const QString log = logPath(QStringLiteral("sentinel"));
    QVERIFY(writeFile(log, "x\n"));
    QVERIFY(uploadAndWait(request(log)));
    QCOMPARE(m_stub.count(kUpload), 1);
    QCOMPARE(QString::fromUtf8(m_stub.lastRequest(kUpload).parts.value(0).fileName), log);

    const QStringList lines = m_server->linesSince(mark);
    const int url = lines.indexOf(QRegularExpression(QStringLiteral("onRecieve url:.*")));
    const int next = lines.indexOf(QStringLiteral("get new connection"), url);
    QVERIFY2(url >= 0 && next == url + 1, qPrintable(lines.join(QLatin1Char('\n'))));
}

void tst_LogUpload::refusals_data()
{
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString log = logPath(QStringLiteral("duopupil"));
    QTest::newRow("host of no environment") << "127.0.0.1:9/v2.4" << log << "the host is not an API base of this installation";
    QTest::newRow("outside the program folder") << "" << m_elsewhere.filePath(QFileInfo(log).fileName()) << "the log file is not in the program folder";
    QTest::newRow("a link to a real log") << "" << logPath(QStringLiteral("linked")) << "the log file is a link";
    QTest::newRow("not a log") << "" << m_program.filePath("notes.txt") << "the file is not a daily log";
}

void tst_LogUpload::refusals()
{
    QFETCH(QString, apiBase);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const QString realLog = logPath(QStringLiteral("duopupil"));
    QVERIFY(writeFile(realLog, "keep me\n"));
    QVERIFY(writeFile(m_elsewhere.filePath(QFileInfo(realLog).fileName()), "keep me\n"));
    QVERIFY(writeFile(m_program.filePath("notes.txt"), "keep me\n"));
    QFile::remove(logPath(QStringLiteral("linked")));
    QVERIFY(QFile::link(realLog, logPath(QStringLiteral("linked"))));

    const int mark = m_server->mark();
    const QString line = QStringLiteral("OnSignalHandler::onRecieve refused the request: ") + reason;
    const int before = m_server->count(line);
    QVERIFY(ipcsend({request(path, apiBase)}).startsWith(QLatin1String("sent ")));
    QVERIFY2(m_server->waitForLines(line, before + 1), qPrintable(m_server->linesSince(mark).join(QLatin1Char('\n'))));
    QCOMPARE(m_server->linesSince(mark).filter(QStringLiteral("refused")).size(), 1);
    QCOMPARE(readFile(path), QByteArray("keep me\n"));
    QCOMPARE(readFile(realLog), QByteArray("keep me\n"));
    QCOMPARE(m_stub.count(), 0);
}

void tst_LogUpload::threeAtOnce()
{
    HttpStub::Reply slow = jsonReply("{\"result\":\"success\"}");
    slow.delayMs = 600;
    m_stub.setReply(kUpload, slow);
    QStringList logs;
    QList<QProcess *> sends;
    for (const QString &program : {QStringLiteral("sitinroom"), QStringLiteral("duopupil"), QStringLiteral("groupdesk")}) {
        logs.append(logPath(program));
        QVERIFY(writeFile(logs.last(), program.toUtf8()));
    }
    const int finished = m_server->count(QStringLiteral("Upload finished"));
    for (const QString &log : logs) {
        auto *p = new QProcess(this);
        p->start(binary(QStringLiteral("lumo_ipcsend")), {request(log)});
        sends.append(p);
    }
    // All three are on the wire before the first answer comes back.
    QVERIFY(m_stub.waitForRequests(kUpload, 3, 5000));
    QCOMPARE(m_server->count(QStringLiteral("Upload finished")), finished);
    QVERIFY(m_server->waitForLines(QStringLiteral("Upload finished"), finished + 3));
    QStringList sent;
    for (const HttpStub::Request &r : m_stub.requests(kUpload))
        sent.append(QString::fromUtf8(r.parts.value(0).fileName));
    sent.sort();
    logs.sort();
    QCOMPARE(sent, logs);
    for (const QString &log : logs)
        QTRY_VERIFY(!QFile::exists(log));
}

void tst_LogUpload::tokenNeverShown()
{
    // Every line above went through the same output.
    const QString out = m_server->output();
    QVERIFY(!out.isEmpty());
    QVERIFY(!out.contains(kToken));
    QVERIFY(!out.contains(QStringLiteral("T%26k%3D1")));
    for (const QString &start : {QStringLiteral("onRecieve msg:"), QStringLiteral("onRecieve url:"), QStringLiteral("handle msg:"), QStringLiteral("Upload to ")}) {
        const QString line = m_server->line(start);
        QVERIFY2(line.contains(QLatin1String("***")), qPrintable(start));
    }
    QVERIFY(m_server->line(QStringLiteral("onRecieve url:")).contains(QLatin1String("token=***")));
    QVERIFY(m_server->line(QStringLiteral("onRecieve url:")).contains(QLatin1String("sign=***")));
}

QTEST_GUILESS_MAIN(tst_LogUpload)
#include "tst_logupload.moc"
