// The previewer's daily log: its upload name, the upload of an earlier file
// of the day, and what the file keeps.
#include "HttpStub.h"
#include "previewer/core/DebugLog.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "pc-common/log/DebugLog.h"
#include "PreviewerValues.h"
#include "RequestValues.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The token is distinctive, so finding it in a captured message at the end of earlierFile() can
// only mean that the upload wrote it to the log.
const char kToken[] = "TOKEN-LOG-334455";
QStringList g_messages;

// While installed, this takes the place of Qt's own output, so g_messages holds just what was
// logged during the openLogFile() call it surrounds.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}
} // namespace

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lessonId_data();
    void lessonId();
    void earlierFile_data();
    void earlierFile();
    void fileKeepsEveryText();

private:
    // Builds the path with the shared log's own naming function and the same "glancer" that is
    // passed to openLogFile(). A different program name on either side would make the tests look
    // at another file.
    QString todaysLog() const
    {
        return m_folder.filePath(::DebugLog::logFileName(QStringLiteral("glancer"), QDate::currentDate()));
    }
    HttpStub m_stub;
    QTemporaryDir m_folder;
};

void TestLog::initTestCase()
{
    QVERIFY(m_stub.start());
    QFile env(m_folder.filePath(QStringLiteral("Dodud.dll")));
    QVERIFY(env.open(QIODevice::WriteOnly));
    // The stub's port is known only once it has started, so the environment file is written here
    // rather than kept as a fixture. With type=1 the client takes the formal address, which the
    // check below confirms.
    env.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_stub.port()).toLatin1());
    // Closing puts the buffered text on disk before the client is given the path.
    env.close();
    previewer::LuHttpClient::setEnvironmentFilePath(env.fileName());
    QCOMPARE(previewer::LuHttpClient::getInstance()->baseUrl(), QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    previewer::DebugLog::getInstance()->setProgramFolder(m_folder.path());
    QCOMPARE(int(previewer::DebugLog::kUploadWaitMs), 10000);
}

void TestLog::init()
{
    m_stub.clearRequests();
    previewer::StudentData *record = previewer::StudentData::getInstance();
    record->m_lessonId = QStringLiteral("1234");
    record->m_userName = QStringLiteral("mei");
    // The accessor returns a reference to a process-wide value. lessonId() writes to it, so an id
    // left from one row would otherwise reach the next.
    PreviewerValues::lessonId().clear();
    RequestValues::apiVersion() = QStringLiteral("3");
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    RequestValues::token() = QLatin1String(kToken);
    g_messages.clear();
}

void TestLog::lessonId_data()
{
    QTest::addColumn<QString>("recordId");
    QTest::addColumn<QString>("sharedId");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("the record's id") << "1234" << "" << "^1234_mei$";
    // A record id of one character counts as unset, so "7" gives way to "98765", and the user name
    // is appended as for a normal id.
    QTest::newRow("one character: the process-wide id") << "7" << "98765" << "^98765_mei$";
    // The blanks around 7 do not make it long enough: " 7 " has three characters but is still
    // passed over. The user name then stands twice, once before the date and time and once as the
    // usual suffix.
    QTest::newRow("both short: name and time") << " 7 " << "3" << "^mei_\\d{4}_\\d\\d_\\d\\d_\\d{6}_mei$";
}

void TestLog::lessonId()
{
    QFETCH(QString, recordId);
    QFETCH(QString, sharedId);
    QFETCH(QString, pattern);
    previewer::StudentData::getInstance()->m_lessonId = recordId;
    PreviewerValues::lessonId() = sharedId;
    const QString id = previewer::DebugLog::getInstance()->doGetLessonID();
    QVERIFY2(QRegularExpression(pattern).match(id).hasMatch(), qPrintable(id));
}

void TestLog::earlierFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "-" no file
    QTest::addColumn<QString>("reply");      // "success", "silence"
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("kept");
    QTest::newRow("taken") << QByteArray("earlier run\n") << "success" << 1 << false;
    // Without an answer the upload is tried a second time, and the earlier text stays in the file
    // because nothing confirmed that it arrived.
    QTest::newRow("silent service: two tries, kept") << QByteArray("earlier run\n") << "silence" << 2 << true;
    QTest::newRow("no file") << QByteArray("-") << "success" << 0 << false;
    QTest::newRow("empty file") << QByteArray() << "success" << 0 << true;
}

void TestLog::earlierFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reply);
    QFETCH(int, requests);
    QFETCH(bool, kept);
    const QString path = QStringLiteral("/v2.4/log/logUpload");
    if (reply == QLatin1String("success"))
        m_stub.setJson(path, R"({"result":"SUCCESS"})");
    else
        m_stub.setNeverAnswer(path);
    // All rows share one folder and one day, so a file left by the row before has to go first.
    QFile::remove(todaysLog());
    if (content != "-") {
        // The file object lives only in this block. Its destructor closes the file, so the content
        // is on disk before openLogFile() looks for it.
        QFile f(todaysLog());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    previewer::DebugLog *log = previewer::DebugLog::getInstance();
    // Replaces the 10000 ms default so that the silent row does not hold up the run.
    log->setUploadWait(300);
    qInstallMessageHandler(capture);
    QVERIFY(log->openLogFile(QStringLiteral("glancer")));
    qInstallMessageHandler(nullptr);

    // Nothing waits between the call and this count, so openLogFile() must have finished its
    // upload attempts by the time it returns.
    QCOMPARE(m_stub.count(path), requests);
    QCOMPARE(previewer::StudentData::getInstance()->m_logFilePath, todaysLog());
    QVERIFY(::DebugLog::getInstance()->isLogFileOpen());
    ::DebugLog::getInstance()->closeLogFile();
    // Opened for appending afterwards: what stays of the earlier file, or nothing.
    QFile file(todaysLog());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kept ? content : QByteArray());
    // With no file or an empty one there is no request, but the attempt still has to leave its
    // return line in the log.
    if (requests == 0)
        QVERIFY(!g_messages.filter(QStringLiteral("DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: ")).isEmpty());
    if (requests > 0) {
        const HttpStub::Request r = m_stub.lastRequest(path);
        // Five parameters are checked by name below and the signature through signValid. The count
        // catches an extra or a missing one.
        QCOMPARE(r.query.size(), 6);
        QCOMPARE(r.param(QStringLiteral("apiVersion")), QStringLiteral("3"));
        QCOMPARE(r.param(QStringLiteral("appVersion")), QStringLiteral("2.4.001"));
        QCOMPARE(r.param(QStringLiteral("lessonId")), QStringLiteral("1234_mei"));
        QCOMPARE(r.param(QStringLiteral("token")), QLatin1String(kToken));
        QVERIFY(r.hasParam(QStringLiteral("timestamp")));
        QVERIFY(r.signValid);
        QCOMPARE(r.parts.size(), 1);
        QCOMPARE(r.parts.first().name, QByteArray("multipartFile"));
        QCOMPARE(r.parts.first().body, content);
        QVERIFY(!g_messages.filter(QStringLiteral("/log/logUpload?")).isEmpty());
    }
    // The request address is logged and the token travels in its query, so every captured line is
    // searched for it.
    for (const QString &m : qAsConst(g_messages))
        QVERIFY2(!m.contains(QLatin1String(kToken)), qPrintable(m));
    m_stub.clearReply(path);
}

void TestLog::fileKeepsEveryText()
{
    QFile::remove(todaysLog());
    previewer::DebugLog *log = previewer::DebugLog::getInstance();
    QVERIFY(log->openLogFile(QStringLiteral("glancer")));
    // Installed only after the file is open, and taken out again before it is closed, so the three
    // lines meet an open log.
    previewer::DebugLog::installMessageHandler();
    qDebug() << "heartBeat line 1";
    qDebug() << "trail line 2";
    qWarning() << "warning line 3";
    qInstallMessageHandler(nullptr);
    ::DebugLog::getInstance()->closeLogFile();
    QFile f(todaysLog());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("heartBeat line 1"));
    QVERIFY(text.contains("trail line 2"));
    // The two debug lines reach the file, the warning does not.
    QVERIFY(!text.contains("warning line 3"));
}

QTEST_MAIN(TestLog)
#include "tst_log.moc"
