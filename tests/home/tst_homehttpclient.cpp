// The home application's blocking request helpers against the platform stub.
#include "HomeSession.h"
#include "HttpStub.h"
#include "home/LuHttpClient.h"

#include <QElapsedTimer>
#include <functional>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Bound in milliseconds for the ordinary requests, kept short so that the silent tests end
// quickly.
constexpr int kShortMs = 300;
// Bound for httpPostMultipartLong() alone. It is far enough above kShortMs that a long post ending
// at the short bound fails the lower time check.
constexpr int kLongMs = 700;

using Helper = std::function<QByteArray(LuHttpClient &, const QString &)>;
using Params = QMap<QString, QVariant>;
}
// Lets QTest::addColumn() and QFETCH carry a Helper. The macro has to stand at global scope,
// outside the namespace above.
Q_DECLARE_METATYPE(Helper)

class TestHomeHttpClient : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row, so request counts start at zero for
    // each row.
    void init();
    void silentPostsTimeOutWithTheSignal_data();
    void silentPostsTimeOutWithTheSignal();
    void silentGetsTimeOutQuietly_data();
    void silentGetsTimeOutQuietly();
    void redirects_data();
    void redirects();
    void tokenStaysOnItsOrigin();
    void requestHeadersAndParts();
    void errorAnswersAreEmpty();
    void nestedRequestLeavesTheOuterItsTimerAndReply();

private:
    std::unique_ptr<LuHttpClient> client();
    // Holds the environment file that client() writes again for each test.
    QTemporaryDir m_dir;
    // One server for the whole class; it is started on the first init() and keeps its port
    // afterwards.
    HttpStub m_stub;
};

void TestHomeHttpClient::init()
{
    // Port 0 means the stub is not listening yet.
    if (m_stub.port() == 0)
        QVERIFY(m_stub.start());
    m_stub.clearRequests();
    // The session is shared by the process, and the helpers that send a token take it from here.
    HomeSession::instance().token = "tok-abcdef123456";
}

std::unique_ptr<LuHttpClient> TestHomeHttpClient::client()
{
    const QString path = m_dir.filePath("Dodud.dll");
    {
        // The inner scope destroys the settings object, which writes the file before the client
        // reads it.
        QSettings s(path, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 1);
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    }
    auto c = std::make_unique<LuHttpClient>(path);
    c->setTimeouts(kShortMs, kLongMs);
    return c;
}

void TestHomeHttpClient::silentPostsTimeOutWithTheSignal_data()
{
    QTest::addColumn<bool>("longPost");
    QTest::addColumn<int>("bound");
    QTest::newRow("short post: the request bound") << false << kShortMs;
    QTest::newRow("long post: its own longer bound") << true << kLongMs;
}

// A post that gets no answer returns empty and emits onTimerOut once, after the bound that belongs
// to its kind.
void TestHomeHttpClient::silentPostsTimeOutWithTheSignal()
{
    QFETCH(bool, longPost);
    QFETCH(int, bound);
    m_stub.setNeverAnswer("/v2.4/silent");
    auto c = client();
    // The spy has to exist before the request, since the signal is emitted while the call blocks.
    QSignalSpy timedOut(c.get(), &LuHttpClient::onTimerOut);
    QElapsedTimer clock;
    clock.start();
    const Params params{{"a", "1"}};
    const QByteArray answer = longPost ? c->httpPostMultipartLong(c->baseUrl() + "/silent", params)
                                       : c->httpPostMultipart(c->baseUrl() + "/silent", params);
    QVERIFY(answer.isEmpty());
    QCOMPARE(timedOut.count(), 1);
    // Timers may fire slightly early, hence the 20 ms of slack: at least 280 ms for the short post
    // and 680 ms for the long one. The 2000 ms above the bound allows for a slow machine.
    QVERIFY(clock.elapsed() >= bound - 20);
    QVERIFY(clock.elapsed() < bound + 2000);
}

// Each lambda gives one helper the common Helper signature, so a single test body can run them
// all.
void TestHomeHttpClient::silentGetsTimeOutQuietly_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::newRow("httpGetRequest") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetRequest(u, {}); });
    QTest::newRow("httpGetFollowRedirect") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetFollowRedirect(u); });
    QTest::newRow("httpGetPlain") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetPlain(u); });
    QTest::newRow("httpGetWithToken") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetWithToken(u); });
}

void TestHomeHttpClient::silentGetsTimeOutQuietly()
{
    QFETCH(Helper, helper);
    m_stub.setNeverAnswer("/v2.4/silent");
    auto c = client();
    QSignalSpy timedOut(c.get(), &LuHttpClient::onTimerOut);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(helper(*c, c->baseUrl() + "/silent").isEmpty());
    // Unlike the posts, a get that times out reports it by the empty answer alone.
    QCOMPARE(timedOut.count(), 0);
    QVERIFY(clock.elapsed() >= kShortMs - 20);
    QVERIFY(clock.elapsed() < kShortMs + 2000);
}

void TestHomeHttpClient::redirects_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<bool>("follows");
    QTest::newRow("httpGetRequest") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetRequest(u, {}); }) << true;
    QTest::newRow("httpGetFollowRedirect") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetFollowRedirect(u); }) << true;
    QTest::newRow("httpGetWithToken") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetWithToken(u); }) << true;
    QTest::newRow("httpGetPlain") << Helper([](LuHttpClient &c, const QString &u) { return c.httpGetPlain(u); }) << false;
}

// The stub chains first to second to third. Where a helper stops shows in the body it returns and
// in the request counts.
void TestHomeHttpClient::redirects()
{
    QFETCH(Helper, helper);
    QFETCH(bool, follows);
    auto c = client();
    HttpStub::Reply moved;
    moved.status = 302;
    moved.headers.append({"Location", m_stub.url("/v2.4/second").toLatin1()});
    moved.body = "first moved";
    m_stub.setReply("/v2.4/first", moved);
    // Assigned, not appended: the reply is reused, and appending would leave the old Location
    // header in it.
    moved.headers = {{"Location", m_stub.url("/v2.4/third").toLatin1()}};
    moved.body = "second moved";
    m_stub.setReply("/v2.4/second", moved);
    m_stub.setJson("/v2.4/third", R"({"at":"third"})");

    const QByteArray answer = helper(*c, c->baseUrl() + "/first");
    // One redirect is followed; the second is handed back as it came.
    QCOMPARE(answer, follows ? QByteArray("second moved") : QByteArray("first moved"));
    QCOMPARE(m_stub.count("/v2.4/second"), follows ? 1 : 0);
    QCOMPARE(m_stub.count("/v2.4/third"), 0);
}

// The token may follow a redirect within the same server but must not reach another one.
void TestHomeHttpClient::tokenStaysOnItsOrigin()
{
    // A second stub listens on its own port, which makes it a different origin from m_stub.
    HttpStub storage;
    QVERIFY(storage.start());
    storage.setJson("/file", R"({"stored":true})");
    m_stub.setRedirect("/v2.4/download", storage.url("/file"));
    m_stub.setRedirect("/v2.4/here", m_stub.url("/v2.4/landing"));
    m_stub.setJson("/v2.4/landing", R"({"here":true})");
    auto c = client();

    QCOMPARE(c->httpGetWithToken(c->baseUrl() + "/download"), QByteArray(R"({"stored":true})"));
    QCOMPARE(storage.count("/file"), 1);
    // The file still arrives, but the redirected request carries no token; the first request,
    // checked next, did.
    QVERIFY(storage.lastRequest("/file").header("X-AUTH-TOKEN").isEmpty());
    QCOMPARE(m_stub.lastRequest("/v2.4/download").header("X-AUTH-TOKEN"), QByteArray("tok-abcdef123456"));

    QCOMPARE(c->httpGetWithToken(c->baseUrl() + "/here"), QByteArray(R"({"here":true})"));
    QCOMPARE(m_stub.lastRequest("/v2.4/landing").header("X-AUTH-TOKEN"), QByteArray("tok-abcdef123456"));
}

void TestHomeHttpClient::requestHeadersAndParts()
{
    m_stub.setJson("/v2.4/get", R"({"ok":1})");
    m_stub.setJson("/v2.4/post", R"({"ok":2})");
    auto c = client();
    // The parameters go in as b, a and come out as "a=1&b=x y": the map sorts by key, and the
    // space is sent unescaped.
    QCOMPARE(c->httpGetRequest(c->baseUrl() + "/get", {{"b", "x y"}, {"a", 1}}), QByteArray(R"({"ok":1})"));
    const HttpStub::Request get = m_stub.lastRequest("/v2.4/get");
    QCOMPARE(get.header("Common-Params"), QByteArray("a=1&b=x y"));
    QCOMPARE(get.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(get.header("X-AUTH-TOKEN"), QByteArray("tok-abcdef123456"));

    QCOMPARE(c->httpGetPlain(c->baseUrl() + "/get"), QByteArray(R"({"ok":1})"));
    // The same path as before, so lastRequest() now gives the plain get, which sends no token.
    QVERIFY(m_stub.lastRequest("/v2.4/get").header("X-AUTH-TOKEN").isEmpty());

    QCOMPARE(c->httpPostMultipart(c->baseUrl() + "/post", {{"token", "t"}, {"name", "名字"}}), QByteArray(R"({"ok":2})"));
    const HttpStub::Request post = m_stub.lastRequest("/v2.4/post");
    QCOMPARE(post.parts.size(), 2);
    // Parts follow the key order of the map, so "name" comes before "token".
    QCOMPARE(post.parts.at(0).name, QByteArray("name"));
    QCOMPARE(post.partBody("name"), QString("名字").toUtf8());
    QCOMPARE(post.partBody("token"), QByteArray("t"));
    // A post carries a token only as an ordinary part, never from the session in a header.
    QVERIFY(post.header("X-AUTH-TOKEN").isEmpty());
}

// The 500 page is dropped instead of being returned as an answer, and a closed connection gives
// empty too. Neither counts as a timeout.
void TestHomeHttpClient::errorAnswersAreEmpty()
{
    m_stub.setStatus("/v2.4/broken", 500, "server error page");
    m_stub.setCloseConnection("/v2.4/dropped");
    auto c = client();
    QSignalSpy timedOut(c.get(), &LuHttpClient::onTimerOut);
    QVERIFY(c->httpPostMultipart(c->baseUrl() + "/broken", {{"a", "1"}}).isEmpty());
    QVERIFY(c->httpGetRequest(c->baseUrl() + "/broken", {}).isEmpty());
    QVERIFY(c->httpPostMultipart(c->baseUrl() + "/dropped", {{"a", "1"}}).isEmpty());
    QCOMPARE(timedOut.count(), 0);
}

// The helpers wait in an event loop, so a second request can start during the first. The outer is
// answered after 600 ms with a bound of 1200; the inner starts at about 100 ms and times out at
// about 400, while the outer still waits.
void TestHomeHttpClient::nestedRequestLeavesTheOuterItsTimerAndReply()
{
    HttpStub::Reply late;
    late.body = R"({"outer":true})";
    late.delayMs = 2 * kShortMs;
    m_stub.setReply("/v2.4/outer", late);
    m_stub.setNeverAnswer("/v2.4/inner");
    auto c = client();
    c->setTimeouts(4 * kShortMs, kLongMs);
    QSignalSpy timedOut(c.get(), &LuHttpClient::onTimerOut);

    // Not empty, so the check below passes only if the inner request really ran.
    QByteArray inner = "not run";
    // The inner request starts inside the outer's wait and times out there.
    QTimer::singleShot(kShortMs / 3, c.get(), [&] {
        // Shortens the bound for the inner request only; the outer is already waiting under its
        // 1200 ms.
        c->setTimeouts(kShortMs, kLongMs);
        inner = c->httpPostMultipart(c->baseUrl() + "/inner", {{"i", "1"}});
    });
    const QByteArray outer = c->httpPostMultipart(c->baseUrl() + "/outer", {{"o", "1"}});
    QCOMPARE(outer, QByteArray(R"({"outer":true})"));
    QTRY_VERIFY(inner.isEmpty());
    // The one signal belongs to the inner request; the outer got its answer in time.
    QCOMPARE(timedOut.count(), 1);
}

QTEST_MAIN(TestHomeHttpClient)
#include "tst_homehttpclient.moc"
