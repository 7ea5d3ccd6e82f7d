#include "HttpStub.h"
#include "ProcServerRun.h"
#include "TlsHttpStub.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

using namespace procserver_test;

namespace {
QString crashClient(const QStringList &args)
{
    QProcess c;
    c.start(binary(QStringLiteral("lumo_crashclient")), args);
    QElapsedTimer t;
    t.start();
    while (c.state() != QProcess::NotRunning && t.elapsed() < 10000)
        QTest::qWait(10);
    return QString::fromLatin1(c.readAllStandardOutput()).trimmed();
}
}

// The crash-dump job of lumoPrcSvr itself: a crash client's record and dumps
// reaching the stand-ins, one crash server per user, and the log requests
// served when there is none.
class tst_ProcServerCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeJob();
    void secondServerTakesNoCrashes();
    void noDumpFolderStillServesLogs();

private:
    QString install(const QString &folder, const QString &dumpFolder);

    TlsHttpStub m_tls;
    HttpStub m_http;
    QTemporaryDir m_dir;
};

void tst_ProcServerCrash::initTestCase()
{
    QVERIFY(makeRuntimeFolder());
    QVERIFY(m_tls.start());
    m_tls.http().setJson(QStringLiteral("/test/client"), "{\"code\":0}");
    QFile cert(m_dir.filePath(QStringLiteral("stub.pem")));
    QVERIFY(cert.open(QIODevice::WriteOnly));
    cert.write(m_tls.certificate().toPem());
    cert.close();
    QVERIFY(m_http.start());
    // A dump leaves the folder only after an upload answered with success, so wholeJob's check for
    // an empty folder depends on this reply.
    m_http.setJson(QStringLiteral("/v2.4/log/logUpload"), "{\"result\":\"success\"}");
}

// Writes the settings and the environment file for one program folder and returns its path. Two
// tests use the folder "app", so the second call sets up the same place again.
QString tst_ProcServerCrash::install(const QString &folder, const QString &dumpFolder)
{
    const QString program = m_dir.filePath(folder);
    installProgram(program, {{QStringLiteral("Reporting/qosFormalHost"), m_tls.hostAndPort()},
                             {QStringLiteral("Reporting/qosTestHost"), m_tls.hostAndPort() + QStringLiteral("/test")},
                             {QStringLiteral("Reporting/caCertificates"), m_dir.filePath(QStringLiteral("stub.pem"))},
                             {QStringLiteral("ProcessServer/dumpFolder"), dumpFolder}});
    // A stage environment: its hosts show that the file beside the program was read.
    writeIni(program + QStringLiteral("/Dodud.dll"), {{QStringLiteral("EnvironmentType/type"), QStringLiteral("0")},
                                                      {QStringLiteral("V2.4/stage"), QStringLiteral("127.0.0.1:%1/v2.4").arg(m_http.port())}});
    return program;
}

void tst_ProcServerCrash::wholeJob()
{
    const QString dumps = m_dir.filePath(QStringLiteral("dumps"));
    const QString program = install(QStringLiteral("app"), dumps);
    ProcServerRun server(program);
    // Started from elsewhere, it works from its own folder.
    QVERIFY(server.start(m_dir.path()));
    QVERIFY(server.waitForLines(QStringLiteral("server listen on:")));
    QCOMPARE(server.line(QStringLiteral("###########GetPushUrl()################")),
             QStringLiteral("###########GetPushUrl()################ https://") + m_tls.hostAndPort() + QStringLiteral("/test/client"));

    // The client's line goes on with its process id, which differs on each run, so only the ten
    // characters of "registered" are compared.
    QCOMPARE(crashClient({QStringLiteral("--entry"), QStringLiteral("token=tok"), QStringLiteral("--entry"), QStringLiteral("lessonId=7"),
                          QStringLiteral("--entry"), QStringLiteral("userName=ann"), QStringLiteral("--then"), QStringLiteral("null")})
                 .left(10),
             QStringLiteral("registered"));
    QVERIFY(m_tls.http().waitForRequests(QStringLiteral("/test/client"), 1, 10000));
    QVERIFY(m_tls.http().lastRequest(QStringLiteral("/test/client")).body.contains("\"lessonId\":\"7\""));
    QVERIFY(m_http.waitForRequests(QStringLiteral("/v2.4/log/logUpload"), 1, 10000));
    const HttpStub::Request upload = m_http.lastRequest(QStringLiteral("/v2.4/log/logUpload"));
    // value(0) yields an empty part when the upload had none, so the check then fails instead of
    // reading past the end.
    QVERIFY(upload.parts.value(0).body.startsWith("LUMODUMP 1\n"));
    QVERIFY(server.waitForLines(QStringLiteral("QNetworkReply::NoError")));
    QVERIFY(server.waitForLines(QStringLiteral("Upload to ")));
    const QString day = dumps + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The server removes the dump in its own process after the answer arrives, so the folder is
    // polled until it is empty.
    QTRY_COMPARE(QDir(day).entryList(QDir::Files), QStringList());
    QVERIFY(!server.output().contains(QLatin1String("tok;")) && !server.output().contains(QLatin1String("token=tok")));
}

void tst_ProcServerCrash::secondServerTakesNoCrashes()
{
    const QString program = install(QStringLiteral("app"), m_dir.filePath(QStringLiteral("dumps")));
    ProcServerRun first(program);
    QVERIFY(first.start());
    QVERIFY(first.waitForLines(QStringLiteral("server listen on:")));
    ProcServerRun second(program);
    QVERIFY(second.start());
    // This is the last line the second server prints at start-up, so the exact comparison that
    // follows sees its full output.
    QVERIFY(second.waitForLines(QStringLiteral("server is run.")));
    // Its crash server did not start, and said nothing about it.
    QCOMPARE(second.lines(), (QStringList{QStringLiteral("###########GetPushUrl()################ https://") + m_tls.hostAndPort() + QStringLiteral("/test/client"),
                                          QStringLiteral("server listen on:") + socketPath(), QStringLiteral("server is run.")}));

    // Without this the upload from wholeJob would satisfy the wait below at once.
    m_http.clearRequests();
    QCOMPARE(crashClient({QStringLiteral("--entry"), QStringLiteral("lessonId=8"), QStringLiteral("--then"), QStringLiteral("abort")}).left(10),
             QStringLiteral("registered"));
    QVERIFY(first.waitForLines(QStringLiteral("ShowClientCrashed")));
    QVERIFY(m_http.waitForRequests(QStringLiteral("/v2.4/log/logUpload"), 1, 10000));
    // Checked only after the first server has uploaded the dump: absence of lines from the second
    // means something only once the crash has been dealt with.
    QCOMPARE(second.count(QStringLiteral("ShowClient")), 0);
    QCOMPARE(second.count(QStringLiteral("onClientConnected")), 0);
}

void tst_ProcServerCrash::noDumpFolderStillServesLogs()
{
    // A file where the dump folder should be.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    // A folder cannot be created where a file has the same name, whatever rights the user running
    // the test has.
    QFile f(blocked);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString program = install(QStringLiteral("app2"), blocked);
    ProcServerRun server(program);
    QVERIFY(server.start());
    QVERIFY(server.waitForLines(QStringLiteral("server listen on:")));
    QCOMPARE(crashClient({QStringLiteral("--then"), QStringLiteral("exit")}), QStringLiteral("refused"));

    const QString log = program + QStringLiteral("/duopupil_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    QFile l(log);
    QVERIFY(l.open(QIODevice::WriteOnly));
    l.write("log\n");
    l.close();
    m_http.clearRequests();
    // The request names its own log service, so the upload does not depend on the environment
    // file.
    ipcsend({requestText(QStringLiteral("127.0.0.1:%1/v2.4").arg(m_http.port()), log, QStringLiteral("tok"), QStringLiteral("1_a"),
                         QStringLiteral("1"), QStringLiteral("2"))});
    QVERIFY(m_http.waitForRequests(QStringLiteral("/v2.4/log/logUpload"), 1, 10000));
    // The log is deleted once it has been taken, which again depends on the success reply.
    QTRY_VERIFY(!QFile::exists(log));
}

QTEST_GUILESS_MAIN(tst_ProcServerCrash)
#include "tst_crashjob.moc"
