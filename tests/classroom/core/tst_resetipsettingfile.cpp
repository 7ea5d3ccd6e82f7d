/*
 * Runs ResetIpSettingFile::resetIpList against a local HTTP stub and checks the stored IP list,
 * the temp folder, the old settings file and the request that was sent. A row's Answer value is
 * turned into stub settings, then the call is made and its results are read from the
 * TemporaryParameter singleton. The stub is started once and serves all rows, and the base address
 * and the list are shared state too, so each row sets them again before the call.
 */
#include "DocumentsFolder.h"
#include "HttpStub.h"
#include "RequestValues.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
const char *kPath = "/marketing/app/api/s/agora/ip/list";
// Put in place before each call. Being neither empty nor equal to a fetched list, it tells "kept"
// from "replaced" and from "emptied".
const QJsonArray kEarlier{QStringLiteral("192.0.2.9")};

// FromFolder registers no reply, so the stub's reply folder has to supply it. NoHost leaves the
// base address empty, so no request can be made. The others shape the stub's reply for the path.
enum class Answer { Json, FromFolder, Status500, NotJson, NeverAnswer, Close, CutShort, NoHost };
}
Q_DECLARE_METATYPE(Answer)

class TestResetIpSettingFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resetIpList_data();
    void resetIpList();

private:
    HttpStub m_stub;
};

void TestResetIpSettingFile::initTestCase()
{
    QVERIFY(m_stub.start());
}

void TestResetIpSettingFile::resetIpList_data()
{
    QTest::addColumn<QString>("launchText");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withSettingsFile");
    QTest::addColumn<QByteArray>("tokenHeader");
    QTest::addColumn<QJsonArray>("stored");

    // The launch text is made of pieces joined by "###". As the rows show, the token is sent when
    // there are exactly two pieces, and it comes from the second one.
    const QString launch = QStringLiteral(R"({"data":{}}###{"token":"launch-tk","address":"10.1.1.1"})");
    const QByteArray list = R"({"code":0,"data":{"ipList":["10.0.0.1","10.0.0.2:5251"],"other":1}})";
    // The entry with a port must come back unchanged, which shows that the addresses are not taken
    // apart on the way.
    const QJsonArray fetched{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2:5251")};

    QTest::newRow("ipList stored as it came, launch token sent")
        << launch << Answer::Json << list << true << QByteArray("launch-tk") << fetched;
    QTest::newRow("demo reply file under fixtures/replies")
        << launch << Answer::FromFolder << QByteArray() << true << QByteArray("launch-tk") << QJsonArray{QStringLiteral("127.0.0.1")};
    QTest::newRow("temp folder missing: created, fetch still runs")
        << launch << Answer::Json << list << false << QByteArray("launch-tk") << fetched;
    // A successful reply without the key counts as an answer, so the earlier list is lost here,
    // unlike in the failure rows further down.
    QTest::newRow("data without ipList replaces the list by an empty one")
        << launch << Answer::Json << QByteArray(R"({"data":{}})") << true << QByteArray("launch-tk") << QJsonArray();
    QTest::newRow("three pieces: no token")
        << launch + "###{}" << Answer::Json << list << true << QByteArray() << fetched;
    QTest::newRow("one piece: no token")
        << QStringLiteral(R"({"data":{}})") << Answer::Json << list << false << QByteArray() << fetched;

    // The body is the same valid list as in the first row, so only the status can be the reason to
    // ignore it.
    QTest::newRow("error status with a JSON body keeps the list")
        << launch << Answer::Status500 << list << true << QByteArray("launch-tk") << kEarlier;
    QTest::newRow("body not JSON keeps the list")
        << launch << Answer::NotJson << QByteArray("<html>busy</html>") << true << QByteArray("launch-tk") << kEarlier;
    QTest::newRow("no answer within the wait keeps the list")
        << launch << Answer::NeverAnswer << list << true << QByteArray("launch-tk") << kEarlier;
    QTest::newRow("connection dropped keeps the list")
        << launch << Answer::Close << list << false << QByteArray("launch-tk") << kEarlier;
    QTest::newRow("body cut short keeps the list")
        << launch << Answer::CutShort << list << true << QByteArray("launch-tk") << kEarlier;
    // The token column has no effect in this row, as the test returns before it looks at a
    // request.
    QTest::newRow("empty mini platform base: fails at once, keeps the list")
        << launch << Answer::NoHost << list << true << QByteArray() << kEarlier;
}

void TestResetIpSettingFile::resetIpList()
{
    QFETCH(QString, launchText);
    QFETCH(Answer, answer);
    QFETCH(QByteArray, body);
    QFETCH(bool, withSettingsFile);
    QFETCH(QByteArray, tokenHeader);
    QFETCH(QJsonArray, stored);

    const QString temp = DocumentsFolder::path() + QStringLiteral("/Lumo/temp");
    // Removes what an earlier row left. Rows without a settings file thus start with no temp
    // folder at all, and the folder check after the call proves that the call made it.
    QDir(temp).removeRecursively();
    const QString settings = temp + QStringLiteral("/stuconfig.ini");
    if (withSettingsFile) {
        QVERIFY(QDir().mkpath(temp));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[SelectItem]\nipitem=10.1.1.1\n");
    }

    m_stub.clearRequests();
    // Drops the reply of the previous row. Otherwise the FromFolder row would be answered by it
    // and not by the file in the folder.
    m_stub.clearReply(kPath);
    m_stub.setReplyFolder(QStringLiteral(LUMO_FIXTURES_DIR "/replies"));
    if (answer != Answer::FromFolder)
        m_stub.setJson(kPath, body, answer == Answer::Status500 ? 500 : 200);
    // These settings come on top of the JSON reply registered above. CutShort gives half the body
    // size as the limit, so a body of 70 bytes would be cut at 35.
    if (answer == Answer::NeverAnswer)
        m_stub.setNeverAnswer(kPath);
    else if (answer == Answer::Close)
        m_stub.setCloseConnection(kPath);
    else if (answer == Answer::CutShort)
        m_stub.setCutShort(kPath, body.size() / 2);
    // miniUrl() hands out a reference to the shared value, so this assignment changes the base
    // address the request is built from.
    RequestValues::miniUrl() = answer == Answer::NoHost ? QString() : m_stub.baseUrl();
    TemporaryParameter::gestance()->m_longLinkIpList = kEarlier;

    ResetIpSettingFile reset;
    // The row without an answer has to sit out the whole wait, so it gets a short one. The other
    // rows have 3 seconds, which keeps a slow machine from looking like a timeout.
    reset.setWaitMs(answer == Answer::NeverAnswer ? 300 : 3000);
    reset.resetIpList(launchText);

    // Read directly after the call with no event loop in between, so resetIpList must have
    // finished or given up the fetch by the time it returns.
    QCOMPARE(TemporaryParameter::gestance()->m_longLinkIpList, stored);
    QVERIFY(QFileInfo(temp).isDir());
    // Holds for every row: the old settings file goes even when the fetch fails and the list is
    // kept.
    QVERIFY(!QFile::exists(settings));
    if (answer == Answer::NoHost) {
        QCOMPARE(m_stub.count(), 0);
        return;
    }
    // At least one request, not exactly one, so a repeated request does not fail the row. The
    // checks below look at the last.
    QVERIFY(m_stub.count(kPath) >= 1);
    const HttpStub::Request r = m_stub.lastRequest(kPath);
    QCOMPARE(r.method, QByteArray("GET"));
    // The rows whose launch text gives no token expect an empty value here.
    QCOMPARE(r.header("X-AUTH-TOKEN"), tokenHeader);
    QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The request must go out bare: no query text and no "sign" parameter.
    QVERIFY(r.rawQuery.isEmpty());
    QVERIFY(!r.hasParam("sign"));
}

QTEST_MAIN(TestResetIpSettingFile)
#include "tst_resetipsettingfile.moc"
