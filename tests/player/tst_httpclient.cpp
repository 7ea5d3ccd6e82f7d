// The player's HTTP client: the environment file, the mini-class bases it
// carries, and the cloud-disk look-up against the platform stub.
#include "HttpStub.h"
#include "LuDovirerazManagerAdapter.h"
#include "player/core/LuHttpClient.h"
#include "LumoSettings.h"
#include "PlayerValues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Checks how the client picks its bases from an environment file, and how the cloud-disk look-up
// sends its signed request and treats bad answers. The look-up tests share one path:
// useEnvironment writes a file and drops the cached bases, the adapter asks through the shared
// client, and the stub's record shows what was sent. Bases, token and versions live in
// process-wide values, so each test writes its own environment before relying on them. Log lines
// are gathered along the way to show that the token stays out of them.
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
// Keeps a copy of the text and passes the message on to the handler that was installed before, so
// the test output stays complete.
void catcher(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_lines.append(message);
    g_previous(type, context, message);
}

// Replaces earlier content. The file is closed on return, so the text is on disk before a caller
// reads it; an empty text counts as success because zero bytes written is accepted.
bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

QByteArray fixtureAnswer()
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/player/replies/marketing/app/api/t/cloud/disk/file/detail.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kDetail = QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail");
} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void environment_data();
    void environment();
    void cloudDisk();
    void fileIdIntact_data();
    void fileIdIntact();
    void sameSecondSameSign();
    void failures_data();
    void failures();
    void noBaseNoRequest();

private:
    // Points the client at an environment file of this text (PORT: the stub's).
    void useEnvironment(const QString &text);

    QTemporaryDir m_dir;
    HttpStub m_stub;
};

void TestHttpClient::initTestCase()
{
    g_previous = qInstallMessageHandler(catcher);
    // A default that differs from every file's base.
    const QString ini = m_dir.path() + QStringLiteral("/lumo.ini");
    // Works on a copy, so that changing the default address leaves the settings in the program
    // folder alone.
    QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini));
    // QFile::copy takes over the permissions of the source; a read-only original would give a copy
    // that QSettings could not write.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    QSettings s(ini, QSettings::IniFormat);
    // The .invalid ending is reserved and does not resolve. The type 2 row expects exactly this
    // text.
    s.setValue(QStringLiteral("Environment/defaultApiUrl"), QStringLiteral("default.invalid/v2.4"));
    // Forces the change to disk before the path is handed to LumoSettings.
    s.sync();
    LumoSettings::setFilePath(ini);
    QVERIFY(m_stub.start());
    PlayerValues::token() = QStringLiteral("tok-player-9f8e7d");
    PlayerValues::apiVersion() = QStringLiteral("2.4");
    PlayerValues::appVersion() = QStringLiteral("3.1.002");
}

// Takes the text of an INI file and makes it the client's current environment. The stub's port is
// known only at run time, so rows write PORT in its place.
void TestHttpClient::useEnvironment(const QString &text)
{
    const QString path = m_dir.path() + QStringLiteral("/Dodud.dll");
    QString body = text;
    body.replace(QStringLiteral("PORT"), QString::number(m_stub.port()));
    QVERIFY(writeText(path, body));
    // QSettings keeps a read file by its time and size: rows of one size
    // written in one tick would read the row before.
    static int rows = 0;
    // Opened without Truncate, which keeps the text just written while its time is changed. The
    // counter outlives the call: the first file is stamped one second ahead, the next two, so
    // files written within the same second still differ.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(QDateTime::currentDateTime().addSecs(++rows), QFileDevice::FileModificationTime));
    player::LuHttpClient::setEnvironmentFilePath(path);
    // getRunUrl keeps its result for each selector, so without this a row would be given the bases
    // of the row before.
    player::LuHttpClient::clearRunUrlCache();
}

// The column v24 is the base expected for selector 1 and study the one for selector 0. Type 1
// takes the formal entry; type 0 or no type takes the stage entry.
void TestHttpClient::environment_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("v24");
    QTest::addColumn<QString>("study");
    QTest::addColumn<QString>("miniUrl");
    QTest::addColumn<QString>("miniH5");
    const QString mini = QStringLiteral("[DoviReraz]\nminiUrl=http://127.0.0.1:PORT/v1.0.0\nminiH5=http://h5.local/ca\n");
    const QString bases = QStringLiteral("[V2.4]\nformal=f.local/v2.4\nstage=s.local/v2.4\n[Study]\nformal=fs.local\nstage=ss.local\n");
    QTest::newRow("type 1: formal") << "[EnvironmentType]\ntype=1\n" + bases + mini << "f.local/v2.4" << "fs.local"
                                    << "http://127.0.0.1:PORT/v1.0.0" << "http://h5.local/ca";
    QTest::newRow("type 0: stage") << "[EnvironmentType]\ntype=0\n" + bases + mini << "s.local/v2.4" << "ss.local"
                                   << "http://127.0.0.1:PORT/v1.0.0" << "http://h5.local/ca";
    QTest::newRow("no type: stage") << bases + mini << "s.local/v2.4" << "ss.local" << "http://127.0.0.1:PORT/v1.0.0"
                                    << "http://h5.local/ca";
    QTest::newRow("type 2: the defaults, the mini bases still read")
        << "[EnvironmentType]\ntype=2\n" + bases + mini << "default.invalid/v2.4" << "default.invalid/v2.4"
        << "http://127.0.0.1:PORT/v1.0.0" << "http://h5.local/ca";
    // Empty is expected here, not the values of the row before, so reading a file without these
    // keys must also overwrite what was there.
    QTest::newRow("no mini keys: empty mini bases") << "[EnvironmentType]\ntype=1\n" + bases << "f.local/v2.4"
                                                    << "fs.local" << "" << "";
}

void TestHttpClient::environment()
{
    QFETCH(QString, file);
    QFETCH(QString, v24);
    QFETCH(QString, study);
    QFETCH(QString, miniUrl);
    QFETCH(QString, miniH5);
    useEnvironment(file);
    // The expected address holds PORT like the file does and needs the same replacement before the
    // comparison.
    miniUrl.replace(QStringLiteral("PORT"), QString::number(m_stub.port()));
    QCOMPARE(player::LuHttpClient::getRunUrl(1), v24);
    QCOMPARE(PlayerValues::apiUrl(), miniUrl);
    QCOMPARE(PlayerValues::h5Url(), miniH5);
    // A marker: reading the file again would put the mini base back, so finding "changed" after
    // the next call proves that the cache answered.
    PlayerValues::apiUrl() = QStringLiteral("changed");
    // Cached: the file is not read again for the same selector.
    QCOMPARE(player::LuHttpClient::getRunUrl(1), v24);
    QCOMPARE(PlayerValues::apiUrl(), QStringLiteral("changed"));
    // The other selector's first read reads the file (and the mini bases) again.
    QCOMPARE(player::LuHttpClient::getRunUrl(0), study);
    QCOMPARE(PlayerValues::apiUrl(), miniUrl);
}

void TestHttpClient::cloudDisk()
{
    useEnvironment(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:PORT/v1.0.0\n"));
    // Lines from earlier tests are dropped, so the entry line looked for below must come from the
    // next two calls.
    g_lines.clear();
    player::LuHttpClient *client = player::LuHttpClient::getInstance();
    player::LuHttpClient::getRunUrl(1);
    QVERIFY(g_lines.join('\n').contains(QLatin1String("===LuHttpClient::getHttpClient()===")));
    QVERIFY(!g_lines.join('\n').contains(PlayerValues::token()));

    m_stub.clearRequests();
    m_stub.setJson(kDetail, fixtureAnswer());
    LuDovirerazManagerAdapter adapter(client);
    g_lines.clear();
    const QJsonObject answer = adapter.getCloudDiskFileInfo(QStringLiteral("cd-42"));
    // The adapter hands back the whole reply, with the result around the data, and not just the
    // data object.
    QCOMPARE(answer, QJsonDocument::fromJson(fixtureAnswer()).object());
    QCOMPARE(answer.value("data").toObject().value("images").toArray().size(), 2);

    QCOMPARE(m_stub.count(kDetail), 1);
    const HttpStub::Request r = m_stub.lastRequest(kDetail);
    QCOMPARE(r.method, QByteArray("GET"));
    // The list is compared as a whole, so fileId must be the sole query parameter; version, sign
    // and time travel in a header.
    QCOMPARE(r.query, (HttpStub::Pairs{{"fileId", "cd-42"}}));
    QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("tok-player-9f8e7d"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    const QString params = QString::fromLatin1(r.header("Common-Params"));
    // Anchored at both ends, so an added, missing or reordered parameter fails. The sign is 32
    // upper-case hex digits and the time 14 digits, which means a resolution of one second.
    QVERIFY2(QRegularExpression(QStringLiteral("^apiVersion=2\\.4&appVersion=3\\.1\\.002&sign=[0-9A-F]{32}&timestamp=\\d{14}$"))
                 .match(params)
                 .hasMatch(),
             qPrintable(params));
    // The pattern above checks the form of the sign; this checks its value against the one the
    // stub expects, printed on failure.
    QVERIFY2(r.signValid, qPrintable(r.expectedSign));
    // The answer is logged; the token is not.
    const QString log = g_lines.join('\n');
    QVERIFY(log.contains(QLatin1String("LuDovirerazManagerAdapter::getCloudDiskFileInfo")));
    QVERIFY(log.contains(QLatin1String("cd-42")));
    QVERIFY(!log.contains(PlayerValues::token()));
}

// Characters with a meaning of their own in a URL. Sent unescaped, "a&fileId=b" would arrive as
// two parameters, fileId=a and fileId=b, and "doc#2" would lose everything from the # on as a
// fragment.
void TestHttpClient::fileIdIntact_data()
{
    QTest::addColumn<QString>("fileId");
    QTest::newRow("&") << "a&fileId=b";
    QTest::newRow("#") << "doc#2";
    QTest::newRow("blank, percent and non-ASCII") << "课件 100%";
}

void TestHttpClient::fileIdIntact()
{
    QFETCH(QString, fileId);
    useEnvironment(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:PORT/v1.0.0\n"));
    m_stub.clearRequests();
    m_stub.setJson(kDetail, fixtureAnswer());
    LuDovirerazManagerAdapter adapter(player::LuHttpClient::getInstance());
    QVERIFY(!adapter.getCloudDiskFileInfo(fileId).isEmpty());
    QCOMPARE(m_stub.count(kDetail), 1);
    // One pair with the original text shows that the id was escaped once and came back unchanged.
    QCOMPARE(m_stub.lastRequest(kDetail).query, (HttpStub::Pairs{{"fileId", fileId}}));
}

// With the same file id, token and versions, the time is the one input that changes between calls.
// Equal times must therefore give equal signs, which rules out a random part.
void TestHttpClient::sameSecondSameSign()
{
    useEnvironment(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:PORT/v1.0.0\n"));
    m_stub.setJson(kDetail, fixtureAnswer());
    LuDovirerazManagerAdapter adapter(player::LuHttpClient::getInstance());
    // Two calls may straddle a second; three pairs cannot all do so.
    bool same = false;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) {
        // Clears the record for each attempt, so the count of two below holds on a second or third
        // round as well.
        m_stub.clearRequests();
        adapter.getCloudDiskFileInfo(QStringLiteral("cd-42"));
        adapter.getCloudDiskFileInfo(QStringLiteral("cd-42"));
        const QList<HttpStub::Request> rs = m_stub.requests(kDetail);
        QCOMPARE(rs.size(), 2);
        // A pair with different times proves nothing either way and leads to another attempt.
        if (rs.at(0).param("timestamp") == rs.at(1).param("timestamp")) {
            QCOMPARE(rs.at(0).sign, rs.at(1).sign);
            same = true;
        }
    }
    QVERIFY(same);
}

// The silent row uses neither its status nor its body, since the stub sends no answer at all.
void TestHttpClient::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("body");
    // The body is valid JSON, so an empty result here comes from the status and not from a parse
    // error.
    QTest::newRow("HTTP 500") << 500 << false << QByteArray("{\"code\":1}");
    QTest::newRow("not JSON") << 200 << false << QByteArray("<html>");
    QTest::newRow("no answer within the bound") << 200 << true << QByteArray();
}

// All three kinds of failure look the same to the caller: an empty object, returned within a
// bounded time.
void TestHttpClient::failures()
{
    QFETCH(int, status);
    QFETCH(bool, silent);
    QFETCH(QByteArray, body);
    useEnvironment(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:PORT/v1.0.0\n"));
    if (silent)
        m_stub.setNeverAnswer(kDetail);
    else
        m_stub.setStatus(kDetail, status, body);
    player::LuHttpClient *client = player::LuHttpClient::getInstance();
    // Keeps the silent row short: it ends after about 300 ms, far below the 5000 ms allowed.
    client->setRequestTimeout(300);
    LuDovirerazManagerAdapter adapter(client);
    QElapsedTimer t;
    t.start();
    QVERIFY(adapter.getCloudDiskFileInfo(QStringLiteral("cd-42")).isEmpty());
    QVERIFY(t.elapsed() < 5000);
    // The client is shared by the whole process, so the normal timeout is put back for later
    // tests; the stub's reply is cleared for the same reason.
    client->setRequestTimeout(player::LuHttpClient::kRequestTimeoutMs);
    m_stub.clearReply(kDetail);
}

void TestHttpClient::noBaseNoRequest()
{
    useEnvironment(QStringLiteral("[EnvironmentType]\ntype=1\n"));
    // Reads the file now, so that a base left by an earlier test is replaced by the empty one this
    // test needs.
    player::LuHttpClient::getRunUrl(1);
    QVERIFY(PlayerValues::apiUrl().isEmpty());
    m_stub.clearRequests();
    LuDovirerazManagerAdapter adapter(player::LuHttpClient::getInstance());
    QVERIFY(adapter.getCloudDiskFileInfo(QStringLiteral("cd-42")).isEmpty());
    // Counts requests to any path: with no base the look-up gives up before sending, instead of
    // trying an incomplete address.
    QCOMPARE(m_stub.count(), 0);
}

QTEST_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
