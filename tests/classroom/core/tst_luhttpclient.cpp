/*
 * Runs the shared HTTP client against a stub server in the same process and compares what the
 * client returns with what the stub received. The stub and the client are set up once, while
 * recorded requests, time-outs and token are put back before each test row. Signing is first
 * checked as plain text and digest, then over the wire, where the stub works out the sign for
 * itself. The rest covers failing replies, the kept status code, requests nested in one another's
 * wait, and redirects. Calls block until they have a body or give up, so a test reads the result
 * straight from the return value.
 */
#include "HttpStub.h"
#include "classroom/core/LuHttpClient.h"
#include "LuHttpClientUtils.h"
#include "GroupdeskRecords.h"
#include "RequestValues.h"
#include "classroom/core/StudentData.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using Params = QMap<QString, QVariant>;

class TestLuHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void signing_data();
    void signing();
    void addSignTakesItsKeyOrderedPlace();

    void getCarriesTokenAndCommonParams();
    void postSendsSignedFormParts();
    void stubChecksSign_data();
    void stubChecksSign();

    void failures_data();
    void failures();
    void multipartKeepsItsLastStatus_data();
    void multipartKeepsItsLastStatus();
    void nestedRequestsKeepTheirOwnTimer_data();
    void nestedRequestsKeepTheirOwnTimer();
    void redirect_data();
    void redirect();

private:
    QByteArray call(const QString &method, const QString &url, const Params &params);

    HttpStub m_stub;
    LuHttpClient *m_client = nullptr;
};

// Lets one test body serve both methods; anything other than "GET" is sent as a multipart POST.
QByteArray TestLuHttpClient::call(const QString &method, const QString &url, const Params &params)
{
    return method == QLatin1String("GET") ? m_client->httpGetRequest(url, params)
                                          : m_client->httpPostMultipart(url, params);
}

void TestLuHttpClient::initTestCase()
{
    QVERIFY(m_stub.start());
    // The first access takes the launch record's values; later ones copy nothing.
    GroupdeskRecords::handOutEarly();
    // The launch values must be in place before the first getInstance() call, because that call
    // copies them.
    StudentData::gestance()->m_token = QStringLiteral("launch-token");
    StudentData::gestance()->m_apiVersion = QStringLiteral("3.0");
    StudentData::gestance()->m_appVersion = QStringLiteral("2.4.100");
    m_client = LuHttpClient::getInstance();
    // The status reads 200 before any request has been made.
    QCOMPARE(m_client->statusCode(), 200);
    QCOMPARE(RequestValues::token(), QStringLiteral("launch-token"));
    QCOMPARE(RequestValues::apiVersion(), QStringLiteral("3.0"));
    QCOMPARE(RequestValues::appVersion(), QStringLiteral("2.4.100"));
    // token() hands out a reference to the shared value, so this changes what later requests send.
    // If the next getInstance() copied again, the token would fall back to launch-token.
    RequestValues::token() = QStringLiteral("later-token");
    QCOMPARE(LuHttpClient::getInstance(), m_client);
    QCOMPARE(RequestValues::token(), QStringLiteral("later-token"));
}

// Qt Test runs this before every data row too, so the short time-outs one row sets do not reach
// the next.
void TestLuHttpClient::init()
{
    m_stub.clearRequests();
    m_client->setTimeouts(3000, 4000);
    RequestValues::token() = QStringLiteral("tok-123");
}

// Each row gives the parameters, the joined text to be signed and its digest in both encodings.
// Plain ASCII has the same bytes in both, so only the last row tells them apart.
void TestLuHttpClient::signing_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QString>("md5Utf8");
    QTest::addColumn<QString>("md5Latin1");

    QTest::newRow("empty map: MD5 of the empty text")
        << Params() << QString() << "d41d8cd98f00b204e9800998ecf8427e" << "d41d8cd98f00b204e9800998ecf8427e";
    // The first two letters agree and "i" sorts before "p", so apiVersion leads whatever the order
    // of insertion.
    QTest::newRow("ordered by key: apiVersion before appVersion")
        << Params{{"timestamp", "T"}, {"appVersion", "A"}, {"apiVersion", "B"}}
        << "apiVersion=B&appVersion=A&timestamp=T"
        << "80f48568c4893f987d256e3140ad6fbc" << "80f48568c4893f987d256e3140ad6fbc";
    // Keys compare by character code, and "Z" (0x5A) is below "a" (0x61).
    QTest::newRow("upper case sorts before lower case")
        << Params{{"alpha", "2"}, {"Zeta", "1"}} << "Zeta=1&alpha=2"
        << "5423451025abae0ec802f7dbd61c87d7" << "5423451025abae0ec802f7dbd61c87d7";
    QTest::newRow("& and = in a value stay unescaped")
        << Params{{"b", "1"}, {"a", "x&y=z"}} << "a=x&y=z&b=1"
        << "445c538e5d58859e4b439b66cb29f0a6" << "445c538e5d58859e4b439b66cb29f0a6";
    QTest::newRow("numbers in decimal")
        << Params{{"name", "abc"}, {"count", 42}} << "count=42&name=abc"
        << "0e74d2c123ef76d90adc4c8c2ad70001" << "0e74d2c123ef76d90adc4c8c2ad70001";
    // The accented letter is two bytes in UTF-8 (C3 A9) but one in Latin-1 (E9), so the digests
    // part ways.
    QTest::newRow("non-ASCII: UTF-8 and Latin-1 digests differ")
        << Params{{"name", QString::fromUtf8("Jos\xc3\xa9")}} << QString::fromUtf8("name=Jos\xc3\xa9")
        << "709438e3b44e1491dcd770b4c008df48" << "f1594546edb9879bc1071ecbbe29d94b";
}

void TestLuHttpClient::signing()
{
    QFETCH(Params, params);
    QFETCH(QString, joined);
    QFETCH(QString, md5Utf8);
    QFETCH(QString, md5Latin1);

    QCOMPARE(LuHttpClientUtils::joinParams(params), joined);
    QCOMPARE(LuHttpClientUtils::getMd5(joined), md5Utf8);
    QCOMPARE(LuHttpClientUtils::getMd5Latin1(joined), md5Latin1);
    // The digest is made in lower case and appended in upper case. For the empty map the joined
    // text is empty, so the query is just "&sign=" and the digest.
    QCOMPARE(LuHttpClientUtils::signedQuery(params), joined + "&sign=" + md5Utf8.toUpper());
    QCOMPARE(LuHttpClientUtils::signedQuery(params, LuHttpClientUtils::Latin1), joined + "&sign=" + md5Latin1.toUpper());
}

// The map keeps its keys sorted, so "sign" lands between appVersion and timestamp instead of at
// the end, as it does in signedQuery.
void TestLuHttpClient::addSignTakesItsKeyOrderedPlace()
{
    Params params{{"appVersion", "A"}, {"apiVersion", "B"}, {"timestamp", "T"}};
    LuHttpClientUtils::addSign(params);
    QCOMPARE(params.keys(), (QStringList{"apiVersion", "appVersion", "sign", "timestamp"}));
    // The same three parameters as in the "ordered by key" row, so the same digest, here in upper
    // case.
    QCOMPARE(params.value("sign").toString(), QStringLiteral("80F48568C4893F987D256E3140AD6FBC"));
    // Signing again covers the same parameters, not the old sign.
    LuHttpClientUtils::addSign(params);
    QCOMPARE(params.value("sign").toString(), QStringLiteral("80F48568C4893F987D256E3140AD6FBC"));
}

void TestLuHttpClient::getCarriesTokenAndCommonParams()
{
    m_stub.setJson("/cloud/file", R"({"result":"success"})");
    m_stub.setSignEncoding(HttpStub::SignEncoding::Utf8);
    // The note holds both separators, to show that the header carries values as they are.
    Params params{{"apiVersion", "3.0"}, {"appVersion", "2.4.100"}, {"timestamp", "20240101120000"}, {"note", "a=b&c"}};
    LuHttpClientUtils::addSign(params);

    // The URL brings a query of its own; the parameters must travel in a header and leave that
    // query alone.
    const QByteArray body = m_client->httpGetRequest(m_stub.url("/cloud/file?fileId=77"), params);

    QCOMPARE(body, QByteArray(R"({"result":"success"})"));
    const HttpStub::Request r = m_stub.lastRequest("/cloud/file");
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.rawQuery, QByteArray("fileId=77"));
    QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("tok-123"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    // The header is the joined text with the sign at its sorted place, between note and timestamp,
    // not at the end.
    QCOMPARE(r.header("Common-Params"),
             "apiVersion=3.0&appVersion=2.4.100&note=a=b&c&sign=" + params.value("sign").toByteArray()
                 + "&timestamp=20240101120000");
    // The stub's own recipe agrees, except that the unescaped "&" of the note
    // splits differently on the receiving side; check without it.
    params.remove("note");
    // Taking the note out changes the signed text, so the old sign would no longer match.
    LuHttpClientUtils::addSign(params);
    m_client->httpGetRequest(m_stub.url("/cloud/file"), params);
    QVERIFY(m_stub.lastRequest("/cloud/file").signValid);
}

void TestLuHttpClient::postSendsSignedFormParts()
{
    m_stub.setJson("/homework/save", R"({"result":"success"})");
    // These characters have no Latin-1 form, so the part and its sign only come out right in
    // UTF-8.
    const QString name = QString::fromUtf8("\xe5\xbc\xa0\xe4\xb8\x89"); // non-Latin-1 text
    Params params{{"token", RequestValues::token()}, {"timestamp", "20240101120000"}, {"userType", "TEA"},
                  {"name", name}, {"score", 5}};
    // Signing comes last: a parameter added or changed afterwards would not be covered.
    LuHttpClientUtils::addSign(params);

    QSignalSpy timedOut(m_client, &LuHttpClient::onTimerOut);
    const QByteArray body = m_client->httpPostMultipart(m_stub.url("/homework/save"), params);

    QCOMPARE(body, QByteArray(R"({"result":"success"})"));
    QCOMPARE(timedOut.count(), 0);
    const HttpStub::Request r = m_stub.lastRequest("/homework/save");
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
    // Unlike a GET, the POST sends no token header; the token goes as an ordinary form part.
    QVERIFY(r.header("X-AUTH-TOKEN").isEmpty());
    QStringList names;
    for (const HttpStub::Part &p : r.parts) {
        names.append(QString::fromUtf8(p.name));
        // Neither a file name nor a content type, so the server sees plain form fields, not
        // uploads.
        QVERIFY(p.fileName.isEmpty());
        QVERIFY(p.contentType.isEmpty());
    }
    // Parts follow the map's key order, with the sign among them.
    QCOMPARE(names, (QStringList{"name", "score", "sign", "timestamp", "token", "userType"}));
    QCOMPARE(r.partBody("name"), name.toUtf8());
    // The number 5 is sent as its decimal text, the same text that was signed.
    QCOMPARE(r.partBody("score"), QByteArray("5"));
    QCOMPARE(r.partBody("token"), QByteArray("tok-123"));
    QVERIFY(r.signValid);
}

void TestLuHttpClient::stubChecksSign_data()
{
    QTest::addColumn<int>("clientEncoding");
    QTest::addColumn<int>("stubEncoding");
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<bool>("valid");
    // Both encodings travel as int, so the table needs no meta type for either enum;
    // stubChecksSign() casts them back.
    const int utf8 = LuHttpClientUtils::Utf8;
    const int latin1 = LuHttpClientUtils::Latin1;
    QTest::newRow("UTF-8 signed, UTF-8 checked") << utf8 << int(HttpStub::SignEncoding::Utf8) << false << true;
    QTest::newRow("Latin-1 signed, Latin-1 checked") << latin1 << int(HttpStub::SignEncoding::Latin1) << false << true;
    // The two sides hash different bytes for the accented user name, so the sign must fail
    // although no value has changed.
    QTest::newRow("UTF-8 signed, Latin-1 checked") << utf8 << int(HttpStub::SignEncoding::Latin1) << false << false;
    QTest::newRow("Latin-1 signed, UTF-8 checked") << latin1 << int(HttpStub::SignEncoding::Utf8) << false << false;
    QTest::newRow("value changed after signing") << utf8 << int(HttpStub::SignEncoding::Utf8) << true << false;
}

void TestLuHttpClient::stubChecksSign()
{
    QFETCH(int, clientEncoding);
    QFETCH(int, stubEncoding);
    QFETCH(bool, tamper);
    QFETCH(bool, valid);

    m_stub.setJson("/lesson/sign", "{}");
    m_stub.setSignEncoding(HttpStub::SignEncoding(stubEncoding));
    // "Zone" sorts before the lower-case keys, so the signed text starts with "Zone=A&token=t" and
    // the stub must sort the same way to agree.
    Params params{{"userName", QString::fromUtf8("Jos\xc3\xa9")}, {"token", "t"}, {"Zone", "A"}};
    LuHttpClientUtils::addSign(params, LuHttpClientUtils::TextEncoding(clientEncoding));
    // The sign still covers Zone=A while the form now says B.
    if (tamper)
        params.insert("Zone", "B");
    m_client->httpPostMultipart(m_stub.url("/lesson/sign"), params);
    // init() does not touch the encoding, so it is put back here, before the comparisons, which
    // leave the function when they fail.
    m_stub.setSignEncoding(HttpStub::SignEncoding::Utf8);

    QCOMPARE(m_stub.count("/lesson/sign"), 1);
    QCOMPARE(m_stub.lastRequest("/lesson/sign").signValid, valid);
}

enum class Fault { Status500, Close, CutShort, NeverAnswer, SlowPastBackstop };
// Lets the enum be stored in a QVariant, which the data table's column and QFETCH rely on.
Q_DECLARE_METATYPE(Fault)

void TestLuHttpClient::failures_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("backstopMs");
    QTest::addColumn<bool>("timeoutSignals");

    // These three faults end the request by themselves, well inside both limits, so neither method
    // may signal a time-out.
    for (const char *m : {"GET", "POST"}) {
        const QByteArray p = QByteArray(m) + ": ";
        QTest::newRow(p + "status 500") << m << Fault::Status500 << 3000 << 4000 << false;
        QTest::newRow(p + "connection closed") << m << Fault::Close << 3000 << 4000 << false;
        QTest::newRow(p + "body cut short") << m << Fault::CutShort << 3000 << 4000 << false;
    }
    // The request's own limit (300 ms) runs out before the backstop (400 ms). A GET then returns
    // empty without a signal, while the POST in the next row emits both.
    QTest::newRow("GET: never answers, nothing signalled") << "GET" << Fault::NeverAnswer << 300 << 400 << false;
    QTest::newRow("POST: never answers, both signals") << "POST" << Fault::NeverAnswer << 300 << 400 << true;
    // The limits swap roles: the backstop fires at 300 ms, long before the reply at 1500 ms or the
    // request's limit at 3000 ms.
    QTest::newRow("POST: backstop ends the wait first") << "POST" << Fault::SlowPastBackstop << 3000 << 300 << true;
}

void TestLuHttpClient::failures()
{
    QFETCH(QString, method);
    QFETCH(Fault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, backstopMs);
    QFETCH(bool, timeoutSignals);

    // Each row gets its own path, for example "/fault/GET:_status_500", so the count below covers
    // this row alone.
    const QString path = QStringLiteral("/fault/%1").arg(QTest::currentDataTag()).replace(' ', '_');
    // A good reply is set first and the fault then put over it, so an empty body can only be due
    // to the fault.
    m_stub.setJson(path, R"({"result":"success","data":{"a":1}})");
    switch (fault) {
    case Fault::Status500: m_stub.setStatus(path, 500, R"({"result":"fail"})"); break;
    case Fault::Close: m_stub.setCloseConnection(path); break;
    case Fault::CutShort: m_stub.setCutShort(path, 10); break;
    case Fault::NeverAnswer: m_stub.setNeverAnswer(path); break;
    case Fault::SlowPastBackstop: m_stub.setDelay(path, 1500); break;
    }
    m_client->setTimeouts(timeoutMs, backstopMs);

    // Both signals write to one list, so the comparison checks their order as well as their
    // number.
    QStringList emitted;
    QMetaObject::Connection c1 = connect(m_client, &LuHttpClient::onRequstTimerOut, this, [&] { emitted << "onRequstTimerOut"; });
    QMetaObject::Connection c2 = connect(m_client, &LuHttpClient::onTimerOut, this, [&] { emitted << "onTimerOut"; });
    QElapsedTimer clock;
    clock.start();
    const QByteArray body = call(method, m_stub.url(path), Params{{"k", "v"}});
    const qint64 elapsed = clock.elapsed();
    // The lambdas hold references to locals and the client outlives this function, so they are cut
    // off before any check can return early.
    disconnect(c1);
    disconnect(c2);

    // Every fault gives an empty body: the JSON sent with the 500 and the part received before the
    // cut are dropped too.
    QVERIFY(body.isEmpty());
    // At least one, because the network layer may send a request again after a closed connection.
    QVERIFY(m_stub.count(path) >= 1);
    const QStringList expected = timeoutSignals ? QStringList{"onRequstTimerOut", "onTimerOut"} : QStringList();
    QCOMPARE(emitted, expected);
    // Below the 3000 ms limit, so a closed or broken reply that was waited out in full would fail
    // here.
    QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
}

void TestLuHttpClient::multipartKeepsItsLastStatus_data()
{
    QTest::addColumn<int>("status"); // 0: the server never answers
    QTest::addColumn<int>("expected");
    QTest::newRow("200") << 200 << 200;
    QTest::newRow("500") << 500 << 500;
    QTest::newRow("404") << 404 << 404;
    // Follows the 404 row, so a status left over from the request before would show up.
    QTest::newRow("no answer: 0") << 0 << 0;
}

void TestLuHttpClient::multipartKeepsItsLastStatus()
{
    QFETCH(int, status);
    QFETCH(int, expected);
    const QString path = QStringLiteral("/status/%1").arg(status);
    if (status == 0)
        m_stub.setNeverAnswer(path);
    else
        m_stub.setStatus(path, status, R"({"result":"x"})");
    // Short limits keep the row without an answer to a fraction of a second.
    m_client->setTimeouts(300, 400);
    m_client->httpPostMultipart(m_stub.url(path), Params{{"k", "v"}});
    QCOMPARE(m_client->statusCode(), expected);
    // A GET leaves it as it was.
    m_client->httpGetRequest(m_stub.url(QStringLiteral("/status/other")), Params());
    QCOMPARE(m_client->statusCode(), expected);
}

void TestLuHttpClient::nestedRequestsKeepTheirOwnTimer_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("outerAnswers"); // else the inner one answers
    for (const char *m : {"GET", "POST"}) {
        const QByteArray p = QByteArray(m) + ": ";
        // The outer call must still run into its own 800 ms limit after the inner one has come and
        // gone.
        QTest::newRow(p + "outer never answers, inner does") << m << false;
        // The outer reply arrives after 200 ms, but the outer call cannot return until the inner
        // one, deeper on the stack, gives up at 800 ms. Its body must survive that.
        QTest::newRow(p + "outer answers while inner waits out its time") << m << true;
    }
}

// A request started inside another one's wait (a timer or a QML handler does
// that in the classroom) must not take the outer request's time-out away.
void TestLuHttpClient::nestedRequestsKeepTheirOwnTimer()
{
    QFETCH(QString, method);
    QFETCH(bool, outerAnswers);

    const QString outerPath = QStringLiteral("/nested/outer");
    const QString innerPath = QStringLiteral("/nested/inner");
    m_stub.setJson(outerPath, "outer");
    m_stub.setJson(innerPath, "inner");
    if (outerAnswers) {
        m_stub.setDelay(outerPath, 200);
        m_stub.setNeverAnswer(innerPath);
    } else {
        m_stub.setNeverAnswer(outerPath);
    }
    // Backstop far out, so only the per-request timer can end a wait.
    m_client->setTimeouts(800, 60000);

    // Neither expected value, so the test fails if the inner request was never started.
    QByteArray inner = "not run";
    // Declared apart from the connect() so the lambda can capture the handle and disconnect
    // itself.
    QMetaObject::Connection once;
    once = connect(&m_stub, &HttpStub::requestReceived, this, [&](const HttpStub::Request &r) {
        // The stub reports the inner request as well; only the outer one may start another.
        if (r.path != outerPath)
            return;
        // Before the nested call, since that call runs the event loop and could bring the handler
        // in again.
        disconnect(once);
        inner = call(method, m_stub.url(innerPath), Params());
    });

    QElapsedTimer clock;
    clock.start();
    const QByteArray outer = call(method, m_stub.url(outerPath), Params());
    const qint64 elapsed = clock.elapsed();
    // Needed when the outer request never reached the stub; otherwise the connection is already
    // gone and this does nothing.
    disconnect(once);

    QCOMPARE(outer, outerAnswers ? QByteArray("outer") : QByteArray());
    QCOMPARE(inner, outerAnswers ? QByteArray() : QByteArray("inner"));
    // Far below the 60-second backstop, so a wait that lost its own timer is caught.
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void TestLuHttpClient::redirect_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("chained");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("targetHits");

    QTest::newRow("302 absolute: followed with the same headers") << 302 << false << false << QByteArray("moved here") << 1;
    QTest::newRow("302 relative: resolved against the request") << 302 << true << false << QByteArray("moved here") << 1;
    // The way is start, hop, target. The client asks for the hop, then stops at its second 302 and
    // returns that reply's empty body.
    QTest::newRow("302 to another 302: only one followed") << 302 << false << true << QByteArray() << 0;
    QTest::newRow("301: not followed, its body returned") << 301 << false << false << QByteArray("see other") << 0;
}

void TestLuHttpClient::redirect()
{
    QFETCH(int, status);
    QFETCH(bool, relative);
    QFETCH(bool, chained);
    QFETCH(QByteArray, expected);
    QFETCH(int, targetHits);

    m_stub.setJson("/moved/target", "moved here");
    const QString hop = chained ? QStringLiteral("/moved/hop") : QStringLiteral("/moved/target");
    // Set for every row but only asked for in the chained one, as the hop count below checks.
    m_stub.setRedirect("/moved/hop", "/moved/target");
    m_stub.setRedirect("/moved/start", relative ? hop : m_stub.url(hop), status);
    // Gives the 301 a body of its own, so the test can tell that this reply itself came back and
    // its Location was not followed.
    if (status != 302) {
        HttpStub::Reply r;
        r.status = status;
        r.headers.append({"Location", m_stub.url(hop).toUtf8()});
        r.body = "see other";
        m_stub.setReply("/moved/start", r);
    }
    Params params{{"apiVersion", "3.0"}, {"timestamp", "20240101120000"}};
    LuHttpClientUtils::addSign(params);

    QCOMPARE(m_client->httpGetRequest(m_stub.url("/moved/start"), params), expected);
    QCOMPARE(m_stub.count("/moved/target"), targetHits);
    QCOMPARE(m_stub.count("/moved/hop"), chained ? 1 : 0);
    const HttpStub::Request first = m_stub.requests().first();
    const HttpStub::Request last = m_stub.requests().last();
    // One request for the start, one for the hop if chained, one per target hit: 2 for a followed
    // 302, 2 for the chain, 1 for the 301.
    QCOMPARE(m_stub.count(), targetHits + (chained ? 2 : 1));
    QCOMPARE(last.header("X-AUTH-TOKEN"), QByteArray("tok-123"));
    // The followed request repeats the signed parameters unchanged. For the 301, first and last
    // are the same request.
    QCOMPARE(last.header("Common-Params"), first.header("Common-Params"));
    QVERIFY(last.signValid);
}

QTEST_MAIN(TestLuHttpClient)
#include "tst_luhttpclient.moc"
