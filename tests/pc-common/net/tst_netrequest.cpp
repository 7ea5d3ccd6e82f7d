/*
 * Exercises the HTTP client layer over local sockets: bounded waits, deadlines, redirects, request
 * signing, reply limits and the network manager of each thread. A typical test scripts a stub's
 * answer for a path, sends a NetRequest there, and checks the NetReply together with what the stub
 * recorded. The two member stubs live in the test's own thread, so they can answer only while a
 * wait in that thread runs its event loop. They are started once and shared by all tests.
 */
#include "BoundedWait.h"
#include "CommonParams.h"
#include "HttpStub.h"
#include "LuHttpClientUtils.h"
#include "NetManager.h"
#include "NetRequest.h"
#include "RedirectRule.h"
#include "TlsHttpStub.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

using Params = QMap<QString, QVariant>;

// Emits from wherever it is told to; the waits under test listen to it.
class Pinger : public QObject
{
    Q_OBJECT
signals:
    void ping();
};

class TestNetRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void boundedWait_data();
    void boundedWait();
    void blockingCallEndsAtItsBound_data();
    void blockingCallEndsAtItsBound();
    void nestedRequestKeepsItsOwnTimer_data();
    void nestedRequestKeepsItsOwnTimer();
    void startedRequestIsAbortedAtItsDeadline();
    void ownerGoneTakesTheReply();

    void redirectRule_data();
    void redirectRule();
    void redirectOnTheWire_data();
    void redirectOnTheWire();
    void httpsToHttpIsRefused();

    void signingRecipes_data();
    void signingRecipes();
    void signedFormPassesTheStubsCheck_data();
    void signedFormPassesTheStubsCheck();
    void commonParams();

    void sizeCap_data();
    void sizeCap();
    void announcedAboveTheCapIsRefusedAtOnce();
    void bodySink_data();
    void bodySink();
    void oneManagerPerThread();
    void noCookiesBetweenRequests();

private:
    HttpStub m_stub;
    HttpStub m_other; // another origin: same address, other port
};

void TestNetRequest::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY(m_other.start());
}

// Runs before each test and each data row, so that the count() checks start from zero. Rows reuse
// paths: the first row of redirectOnTheWire fetches /moved/target once, and the third must find a
// count of 0 there.
void TestNetRequest::init()
{
    m_stub.clearRequests();
    m_other.clearRequests();
}

void TestNetRequest::boundedWait_data()
{
    QTest::addColumn<int>("emitAfterMs"); // -1 never, -2 before the wait
    QTest::addColumn<bool>("fromThread");
    QTest::addColumn<bool>("signalled");
    QTest::newRow("no signal: the bound ends it") << -1 << false << false;
    QTest::newRow("signal during the wait") << 50 << false << true;
    QTest::newRow("signal before the wait: returns at once") << -2 << false << true;
    QTest::newRow("signal from another thread") << 50 << true << true;
}

void TestNetRequest::boundedWait()
{
    QFETCH(int, emitAfterMs);
    QFETCH(bool, fromThread);
    QFETCH(bool, signalled);

    Pinger pinger;
    QThread worker;
    if (fromThread) {
        // The timer below has pinger as its receiver, so after the move ping is emitted in the
        // worker thread and has to wake the wait across threads.
        pinger.moveToThread(&worker);
        worker.start();
    }
    BoundedWait wait;
    // Must come before the emit below: a signal that fires between endOn() and wait() is
    // remembered, and wait() then returns true without waiting.
    wait.endOn(&pinger, &Pinger::ping);
    if (emitAfterMs == -2)
        emit pinger.ping();
    else if (emitAfterMs >= 0)
        QTimer::singleShot(emitAfterMs, &pinger, &Pinger::ping);

    QElapsedTimer clock;
    clock.start();
    // A row that expects the signal gets 5000 ms but has to finish within 2500, which shows that
    // the signal ended the wait and not the bound. The silent row gets 200 ms, with 20 ms of slack
    // for timer rounding.
    const int boundMs = signalled ? 5000 : 200;
    QCOMPARE(wait.wait(boundMs), signalled);
    const qint64 elapsed = clock.elapsed();
    if (signalled)
        QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
    else
        QVERIFY2(elapsed >= boundMs - 20, qPrintable(QString::number(elapsed)));
    // The thread has to end before the locals are destroyed, as Qt aborts the program when a
    // running QThread is deleted. In the rows that never started it, both calls return at once.
    worker.quit();
    worker.wait();
}

void TestNetRequest::blockingCallEndsAtItsBound_data()
{
    QTest::addColumn<QString>("kind");
    // Answered means that the exchange ended before the bound, not that it succeeded: the 500 page
    // and the dropped connection count as Answered, while ok() is false for them.
    QTest::addColumn<int>("outcome");
    QTest::newRow("never answers: timed out, aborted") << "silent" << int(NetReply::TimedOut);
    QTest::newRow("answers late: timed out") << "late" << int(NetReply::TimedOut);
    QTest::newRow("error page: answered, with its body") << "500" << int(NetReply::Answered);
    QTest::newRow("dropped: answered as an error") << "drop" << int(NetReply::Answered);
}

void TestNetRequest::blockingCallEndsAtItsBound()
{
    QFETCH(QString, kind);
    QFETCH(int, outcome);
    const QString path = QStringLiteral("/bound/") + kind;
    // This is a successful answer, so in the late row it is the timeout alone that makes ok()
    // false.
    m_stub.setJson(path, R"({"result":"success"})");
    if (kind == QLatin1String("silent"))
        m_stub.setNeverAnswer(path);
    else if (kind == QLatin1String("late"))
        m_stub.setDelay(path, 3000);
    else if (kind == QLatin1String("500"))
        m_stub.setStatus(path, 500, "oops");
    else
        m_stub.setCloseConnection(path);

    NetRequest request{QUrl(m_stub.url(path))};
    // The late answer is due after 3000 ms. An end before 2500 shows that the call did not wait
    // for it, and one after 280 that it used up its bound.
    request.setTimeout(300);
    QElapsedTimer clock;
    clock.start();
    const NetReply reply = request.post("a=1");
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(int(reply.outcome), outcome);
    QVERIFY(!reply.ok());
    QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
    // Qt sends a request once more when the connection drops unanswered.
    if (kind != QLatin1String("drop"))
        QCOMPARE(m_stub.count(path), 1);
    // An error status must not cost the caller the body, which holds the server's own message.
    if (kind == QLatin1String("500")) {
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.body, QByteArray("oops"));
    } else if (outcome == NetReply::TimedOut) {
        // A call that timed out hands back no partial body.
        QVERIFY(reply.body.isEmpty());
        QVERIFY2(elapsed >= 280, qPrintable(QString::number(elapsed)));
    }
}

void TestNetRequest::nestedRequestKeepsItsOwnTimer_data()
{
    QTest::addColumn<bool>("outerAnswers"); // else the inner one answers
    QTest::newRow("outer never answers, inner does") << false;
    QTest::newRow("outer answers while the inner waits out its bound") << true;
}

// A request started inside another one's wait must neither end nor lengthen
// the outer one's bound.
void TestNetRequest::nestedRequestKeepsItsOwnTimer()
{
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

    NetReply inner;
    QElapsedTimer innerClock;
    qint64 innerElapsed = -1;
    QMetaObject::Connection once;
    // The stub raises this signal while the outer get() runs the event loop. The inner get()
    // therefore sits on the stack above the outer one, which cannot return before the inner has.
    once = connect(&m_stub, &HttpStub::requestReceived, this, [&](const HttpStub::Request &r) {
        if (r.path != outerPath)
            return;
        // Comes before the inner get(), which runs the event loop again and could enter this slot
        // a second time. The inner request raises the same signal too, but the path check above
        // drops it.
        disconnect(once);
        NetRequest nested{QUrl(m_stub.url(innerPath))};
        // If the outer one answers, its reply comes at 200 ms, within its bound of 800, but the
        // inner wait holds the stack until 1200. The outer must still count as answered, although
        // its bound has passed by then. In the other row the inner answer comes quickly, and the
        // outer has to go on waiting until 800.
        nested.setTimeout(outerAnswers ? 1200 : 5000);
        innerClock.start();
        inner = nested.get();
        innerElapsed = innerClock.elapsed();
    });

    NetRequest request{QUrl(m_stub.url(outerPath))};
    request.setTimeout(800);
    QElapsedTimer clock;
    clock.start();
    const NetReply outer = request.get();
    const qint64 elapsed = clock.elapsed();
    // Needed if the outer request never reached the stub: the slot refers to locals of this
    // function and must not outlive them.
    disconnect(once);

    if (outerAnswers) {
        QVERIFY(outer.ok());
        QCOMPARE(outer.body, QByteArray("outer"));
        QCOMPARE(int(inner.outcome), int(NetReply::TimedOut));
        // The outer answer did not cut the inner wait short.
        QVERIFY2(innerElapsed >= 1150, qPrintable(QString::number(innerElapsed)));
    } else {
        QCOMPARE(int(outer.outcome), int(NetReply::TimedOut));
        QVERIFY(inner.ok());
        QCOMPARE(inner.body, QByteArray("inner"));
        // The inner answer did not end the outer wait early.
        QVERIFY2(elapsed >= 780, qPrintable(QString::number(elapsed)));
    }
    // 5000 is the inner bound in the row where the inner request is answered; reaching it would
    // mean that the answer went unnoticed.
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void TestNetRequest::startedRequestIsAbortedAtItsDeadline()
{
    const QString path = QStringLiteral("/started/silent");
    m_stub.setNeverAnswer(path);
    NetRequest request{QUrl(m_stub.url(path))};
    request.setTimeout(200);
    // startGet() returns at once, so the deadline can fire only while the QTRY below runs the
    // event loop. It shows up as a finished reply with the error of an aborted one, and the reply
    // is deleted here by its caller.
    QNetworkReply *reply = request.startGet();
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 3000);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    delete reply;
}

void TestNetRequest::ownerGoneTakesTheReply()
{
    const QString path = QStringLiteral("/started/owner");
    m_stub.setNeverAnswer(path);
    auto *owner = new QObject;
    NetRequest request{QUrl(m_stub.url(path))};
    request.setTimeout(0);
    // Passing owner ties the reply to it. QPointer becomes null once the reply is destroyed, which
    // is checked with a QTRY because it need not happen within the delete itself.
    QPointer<QNetworkReply> reply = request.startGet(owner);
    bool heard = false;
    connect(reply.data(), &QNetworkReply::finished, owner, [&] { heard = true; });
    // Makes sure that the request has arrived, so owner is deleted while the reply is still in
    // flight.
    QVERIFY(m_stub.waitForRequests(path));
    delete owner;
    QTRY_VERIFY(reply.isNull());
    // The slot has owner as its context and is disconnected with it, so heard could be set only by
    // a finished signal sent before owner let go of its connections.
    QVERIFY(!heard);
}

void TestNetRequest::redirectRule_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("step");
    // An origin is scheme, host and port together. The same origin keeps the credentials and a
    // different one loses them, while a step from https down to http, or a target that is not http
    // or https, is refused.
    const int keep = RedirectRule::FollowWithCredentials;
    const int drop = RedirectRule::FollowWithout;
    const int refuse = RedirectRule::Refuse;
    QTest::newRow("same host, other path: token kept") << "http://api.x/a" << "http://api.x/b?c=1" << keep;
    QTest::newRow("relative target: token kept") << "https://api.x/a/b" << "../c" << keep;
    QTest::newRow("host in other case: same host") << "http://API.x/a" << "http://api.X/b" << keep;
    QTest::newRow("default port written out: same origin") << "https://api.x/a" << "https://api.x:443/b" << keep;
    QTest::newRow("other host: token dropped") << "http://api.x/a" << "http://files.y/b" << drop;
    QTest::newRow("other port: token dropped") << "http://api.x/a" << "http://api.x:8080/b" << drop;
    // The host stays the same, but the scheme changes and with it the default port, from 80 to
    // 443, so this is another origin.
    QTest::newRow("http to https: followed, token dropped") << "http://api.x/a" << "https://api.x/a" << drop;
    QTest::newRow("https to https elsewhere: token dropped") << "https://api.x/a" << "https://cdn.y/a" << drop;
    QTest::newRow("https to http, same host: refused") << "https://api.x/a" << "http://api.x/a" << refuse;
    QTest::newRow("https to http, other host: refused") << "https://api.x/a" << "http://cdn.y/a" << refuse;
    QTest::newRow("no target: refused") << "http://api.x/a" << "" << refuse;
    QTest::newRow("local file: refused") << "http://api.x/a" << "file:///etc/passwd" << refuse;
}

void TestNetRequest::redirectRule()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // QTEST fetches the expected value from the step column itself, which is why no QFETCH reads
    // it above.
    QTEST(int(RedirectRule::step(QUrl(from), QUrl(to))), "step");
}

void TestNetRequest::redirectOnTheWire_data()
{
    QTest::addColumn<bool>("otherOrigin");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("follow");
    // The body tells who answered: "moved" comes from the target, "here" from the redirecting page
    // itself.
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("302 on the same origin: token goes along") << false << 302 << 1 << QByteArray("moved");
    QTest::newRow("302 to another origin: token left out") << true << 302 << 1 << QByteArray("moved");
    QTest::newRow("302 not followed when not asked") << false << 302 << 0 << QByteArray("here");
    QTest::newRow("301 is not followed") << false << 301 << 1 << QByteArray("here");
}

void TestNetRequest::redirectOnTheWire()
{
    QFETCH(bool, otherOrigin);
    QFETCH(int, status);
    QFETCH(int, follow);
    QFETCH(QByteArray, expected);

    HttpStub &target = otherOrigin ? m_other : m_stub;
    target.setJson(QStringLiteral("/moved/target"), "moved");
    HttpStub::Reply start;
    start.status = status;
    start.headers.append({"Location", target.url(QStringLiteral("/moved/target")).toUtf8()});
    start.body = "here";
    m_stub.setReply(QStringLiteral("/moved/start"), start);

    NetRequest request{QUrl(m_stub.url(QStringLiteral("/moved/start")))};
    request.setCredentialHeader("X-AUTH-TOKEN", "tok-123");
    // An ordinary header for contrast: it goes along to either origin, while the one set with
    // setCredentialHeader() stays with its own.
    request.request().setRawHeader("Common-Params", "a=1");
    request.setFollowRedirects(follow);
    const NetReply reply = request.get();

    // A redirect that is not followed still counts as ok(), with the 301 or 302 page as its body.
    QVERIFY(reply.ok());
    QCOMPARE(reply.body, expected);
    QCOMPARE(m_stub.lastRequest(QStringLiteral("/moved/start")).header("X-AUTH-TOKEN"), QByteArray("tok-123"));
    const bool followed = expected == "moved";
    QCOMPARE(target.count(QStringLiteral("/moved/target")), followed ? 1 : 0);
    if (followed) {
        const HttpStub::Request moved = target.lastRequest(QStringLiteral("/moved/target"));
        QCOMPARE(moved.header("X-AUTH-TOKEN"), otherOrigin ? QByteArray() : QByteArray("tok-123"));
        QCOMPARE(moved.header("Common-Params"), QByteArray("a=1"));
        // After a redirect the reply names the address that answered, not the one that was asked.
        QCOMPARE(reply.url, QUrl(target.url(QStringLiteral("/moved/target"))));
    }
}

void TestNetRequest::httpsToHttpIsRefused()
{
    TlsHttpStub tls;
    QVERIFY(tls.start());
    // Has to come before the request: with an untrusted certificate the handshake would fail and
    // the redirect would never be read.
    tls.trustInThisProcess();
    m_stub.setJson(QStringLiteral("/plain/target"), "plain");
    tls.http().setRedirect(QStringLiteral("/secure/start"), m_stub.url(QStringLiteral("/plain/target")));

    NetRequest request{QUrl(tls.url(QStringLiteral("/secure/start")))};
    request.setCredentialHeader("X-AUTH-TOKEN", "tok-123");
    // Following is switched on, so the refusal below comes from the redirect rule and not from
    // this setting.
    request.setFollowRedirects(1);
    const NetReply reply = request.get();

    QCOMPARE(int(reply.outcome), int(NetReply::RedirectRefused));
    QCOMPARE(reply.refusedTarget, QUrl(m_stub.url(QStringLiteral("/plain/target"))));
    QVERIFY(reply.body.isEmpty());
    QCOMPARE(tls.http().count(QStringLiteral("/secure/start")), 1);
    // Refused means that nothing is sent: dropping the token is not enough for this step. The
    // caller learns the target only through refusedTarget.
    QCOMPARE(m_stub.count(QStringLiteral("/plain/target")), 0);
}

void TestNetRequest::signingRecipes_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("encoded");

    // QMap keeps its keys sorted, so the pairs come out as lessonId, name, token, whatever their
    // order here.
    const Params named{{"token", "tk-1"}, {"name", QString::fromUtf8("Jos\xc3\xa9 & Co")}, {"lessonId", 9001}};
    QTest::newRow("UTF-8 digest of the raw pairs")
        << named << int(LuHttpClientUtils::Utf8)
        << QString::fromUtf8("lessonId=9001&name=Jos\xc3\xa9 & Co&token=tk-1&sign=0F4A8BF61E251C1CD631417BF2011311")
        << QByteArray("lessonId=9001&name=Jos%C3%A9%20%26%20Co&token=tk-1&sign=0F4A8BF61E251C1CD631417BF2011311");
    // The encoding changes only the digest. The accented letter is the two bytes C3 A9 in UTF-8
    // and the single byte E9 in Latin-1, so the signs differ, yet the form that is sent has %C3%A9
    // in both rows.
    QTest::newRow("Latin-1 digest of the same pairs")
        << named << int(LuHttpClientUtils::Latin1)
        << QString::fromUtf8("lessonId=9001&name=Jos\xc3\xa9 & Co&token=tk-1&sign=46784264568582FCB5113D56796A4E5C")
        << QByteArray("lessonId=9001&name=Jos%C3%A9%20%26%20Co&token=tk-1&sign=46784264568582FCB5113D56796A4E5C");
    // The empty query makes signingRecipes() skip its signedQuery() check for this row.
    QTest::newRow("an old sign is neither signed nor sent twice")
        << Params{{"b", "x y"}, {"a", "1"}, {"sign", "OLD"}} << int(LuHttpClientUtils::Utf8)
        << QString() << QByteArray("a=1&b=x%20y&sign=E515DABCAFC1AE6E922D73974B6CCD48");
}

void TestNetRequest::signingRecipes()
{
    QFETCH(Params, params);
    QFETCH(int, encoding);
    QFETCH(QString, query);
    QFETCH(QByteArray, encoded);
    const auto enc = LuHttpClientUtils::TextEncoding(encoding);
    if (!query.isEmpty())
        QCOMPARE(LuHttpClientUtils::signedQuery(params, enc), query);
    QCOMPARE(LuHttpClientUtils::encodedSignedQuery(params, enc), encoded);
    // addSign() changes the map it is given, so it works on a copy.
    Params signedParams = params;
    LuHttpClientUtils::addSign(signedParams, enc);
    // The sign is the last pair, so the text after the last '=' is the digest. addSign() must
    // arrive at the same one as encodedSignedQuery().
    QCOMPARE(signedParams.value("sign").toString().toLatin1(), encoded.mid(encoded.lastIndexOf('=') + 1));
}

void TestNetRequest::signedFormPassesTheStubsCheck_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8") << int(LuHttpClientUtils::Utf8);
    QTest::newRow("Latin-1") << int(LuHttpClientUtils::Latin1);
}

// The stub signs with its own code: the two recipes meet only on the wire.
void TestNetRequest::signedFormPassesTheStubsCheck()
{
    QFETCH(int, encoding);
    const auto enc = LuHttpClientUtils::TextEncoding(encoding);
    // The two sides must use the same encoding, since the accented letter in userName gives each
    // its own digest.
    m_stub.setSignEncoding(enc == LuHttpClientUtils::Latin1 ? HttpStub::SignEncoding::Latin1
                                                             : HttpStub::SignEncoding::Utf8);
    m_stub.setJson(QStringLiteral("/signed/form"), "{}");
    // The note holds characters with a meaning of their own in a form: unescaped, '&' and '='
    // would split it into further pairs and '+' would be read as a space.
    Params params{{"userName", QString::fromUtf8("Jos\xc3\xa9")}, {"note", "a&b=c+d"}};
    CommonParams::addTokenAndTime(params, QStringLiteral("tk-1"));

    NetRequest request{QUrl(m_stub.url(QStringLiteral("/signed/form")))};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QVERIFY(request.post(LuHttpClientUtils::encodedSignedQuery(params, enc)).ok());
    // The stub is shared, so it goes back to UTF-8 for the other tests, and before the checks
    // below, as a failed one returns from the function at once.
    m_stub.setSignEncoding(HttpStub::SignEncoding::Utf8);

    const HttpStub::Request r = m_stub.lastRequest(QStringLiteral("/signed/form"));
    QVERIFY(r.signValid);
    QCOMPARE(r.param(QStringLiteral("note")), QStringLiteral("a&b=c+d"));
}

void TestNetRequest::commonParams()
{
    Params params{{"lessonId", "7"}};
    CommonParams::addTokenAndTime(params, QStringLiteral("tk-1"));
    CommonParams::addVersions(params, QStringLiteral("2.5"), QStringLiteral("2.4.001"));
    // The keys come sorted from the map. Comparing the whole list shows that lessonId has survived
    // and that nothing else was added.
    QCOMPARE(params.keys(), (QStringList{"apiVersion", "appVersion", "lessonId", "timestamp", "token"}));
    QCOMPARE(params.value("token").toString(), QStringLiteral("tk-1"));
    QCOMPARE(params.value("apiVersion").toString(), QStringLiteral("2.5"));
    QCOMPARE(params.value("appVersion").toString(), QStringLiteral("2.4.001"));
    const QString stamp = params.value("timestamp").toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}$")).match(stamp).hasMatch(), qPrintable(stamp));
    // The text is read as local time, so a stamp written in UTC would fail wherever the two differ
    // by a minute or more.
    const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestNetRequest::sizeCap_data()
{
    // A cap of 0 turns the limit off. With -1 the test does not call setMaxReplyBytes() at all,
    // which leaves the built-in limit in force.
    QTest::addColumn<qint64>("cap"); // -1: the default
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("no cap: the whole body") << qint64(0) << 50000 << true;
    QTest::newRow("cap above the size") << qint64(100000) << 50000 << true;
    QTest::newRow("cap below the size: aborted") << qint64(1000) << 50000 << false;
    QTest::newRow("default cap: a JSON-sized answer") << qint64(-1) << 50000 << true;
    // The size is derived from the constant, so the row stays 1 MiB above the limit if the default
    // changes.
    QTest::newRow("default cap: 5 MiB aborted")
        << qint64(-1) << int(NetRequest::kDefaultMaxReplyBytes + 1024 * 1024) << false;
}

void TestNetRequest::sizeCap()
{
    QFETCH(qint64, cap);
    QFETCH(int, size);
    QFETCH(bool, kept);
    const QByteArray big(size, 'x');
    HttpStub::Reply r;
    r.body = big;
    m_stub.setReply(QStringLiteral("/big"), r);

    NetRequest request{QUrl(m_stub.url(QStringLiteral("/big")))};
    if (cap >= 0)
        request.setMaxReplyBytes(cap);
    const NetReply reply = request.get();
    QCOMPARE(reply.ok(), kept);
    QCOMPARE(int(reply.outcome), kept ? int(NetReply::Answered) : int(NetReply::TooLarge));
    // The body is all or nothing: a reply above the cap comes back empty, not cut to the first
    // bytes that fit.
    QCOMPARE(reply.body, kept ? big : QByteArray());
    // A refused reply says how large it was announced, for the caller's log.
    if (!kept)
        QCOMPARE(reply.contentLength, qint64(size));
}

// A reply that announces too much and then stalls: the throttled progress
// signal never comes again, so only the announced length can stop it early.
void TestNetRequest::announcedAboveTheCapIsRefusedAtOnce()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Speaks HTTP by hand: once the blank line after the request's headers is seen, it announces
    // 10000000 bytes, sends four and leaves the socket open.
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\nxxxx");
        });
    });
    NetRequest request{QUrl(QStringLiteral("http://127.0.0.1:%1/stall").arg(server.serverPort()))};
    request.setMaxReplyBytes(1000);
    // Well above the 5000 ms allowed at the end, so the timeout cannot be what stops the request
    // in time.
    request.setTimeout(10000);
    QElapsedTimer clock;
    clock.start();
    const NetReply reply = request.get();
    QCOMPARE(int(reply.outcome), int(NetReply::TooLarge));
    QCOMPARE(reply.contentLength, qint64(10000000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void TestNetRequest::bodySink_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("inSink"); // else in NetReply::body
    QTest::newRow("2xx: streamed to the sink") << 200 << qint64(0) << int(NetReply::Answered) << true;
    QTest::newRow("error page: kept in the reply") << 404 << qint64(0) << int(NetReply::Answered) << false;
    QTest::newRow("above the cap: aborted") << 200 << qint64(1000) << int(NetReply::TooLarge) << false;
}

void TestNetRequest::bodySink()
{
    QFETCH(int, status);
    QFETCH(qint64, cap);
    QFETCH(int, outcome);
    QFETCH(bool, inSink);
    const QByteArray big(200000, 'y');
    HttpStub::Reply r;
    r.status = status;
    r.body = big;
    m_stub.setReply(QStringLiteral("/sink"), r);

    QByteArray written;
    // The buffer writes straight into written, so its size shows how much reached the sink.
    QBuffer sink(&written);
    QVERIFY(sink.open(QIODevice::WriteOnly));
    NetRequest request{QUrl(m_stub.url(QStringLiteral("/sink")))};
    request.setMaxReplyBytes(cap);
    request.setBodySink(&sink);
    const NetReply reply = request.get();
    QCOMPARE(int(reply.outcome), outcome);
    QVERIFY(!reply.sinkFailed);
    if (outcome != int(NetReply::Answered)) {
        // An aborted transfer may leave the start of the body in the sink, but no more than the
        // cap, here 1000 of the 200000 bytes.
        QVERIFY(written.size() <= cap);
        return;
    }
    // bodyBytes counts the body wherever it went: it is 200000 even when reply.body is empty
    // because the sink took it.
    QCOMPARE(reply.bodyBytes, qint64(big.size()));
    // The body ends up in one place only. An error page stays out of the sink, so the server's
    // message cannot be taken for the content that was asked for.
    QCOMPARE(written, inSink ? big : QByteArray());
    QCOMPARE(reply.body, inSink ? QByteArray() : big);
}

void TestNetRequest::oneManagerPerThread()
{
    QNetworkAccessManager *mine = NetManager::forThisThread();
    QCOMPARE(NetManager::forThisThread(), mine);
    // The manager of the main thread belongs to the application object, which therefore has to
    // exist before the first request.
    QCOMPARE(mine->parent(), QCoreApplication::instance());

    m_stub.setJson(QStringLiteral("/thread"), "from a thread");
    // The QPointer shows when the manager is destroyed. The plain pointer beside it only keeps the
    // address, to be compared with mine afterwards, and must not be dereferenced once the thread
    // has ended.
    QPointer<QNetworkAccessManager> theirs;
    QNetworkAccessManager *theirsAgain = nullptr;
    QByteArray body;
    // The lambda writes to locals of this function by reference; they are read only after the
    // thread has finished.
    QThread *worker = QThread::create([&] {
        theirs = NetManager::forThisThread();
        theirsAgain = NetManager::forThisThread();
        NetRequest request{QUrl(m_stub.url(QStringLiteral("/thread")))};
        request.setTimeout(5000);
        body = request.get().body;
    });
    // Calling wait() straight away would block this thread and the stub with it, until the
    // worker's request ran into its 5000 ms timeout. The loop below keeps events moving until the
    // thread is done.
    worker->start();
    // The stub answers from this thread.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    worker->wait();
    delete worker;

    QCOMPARE(body, QByteArray("from a thread"));
    QVERIFY(theirsAgain != nullptr);
    QVERIFY(theirsAgain != mine);
    // Gone with its thread.
    QVERIFY(theirs.isNull());
}

void TestNetRequest::noCookiesBetweenRequests()
{
    HttpStub::Reply r;
    // Path=/ covers /cookie, so a client that stored cookies would send this one back with the
    // second request.
    r.headers.append(HttpStub::Header("Set-Cookie", "session=abc; Path=/"));
    r.body = "{}";
    m_stub.setReply(QStringLiteral("/cookie"), r);
    QVERIFY(NetRequest(QUrl(m_stub.url(QStringLiteral("/cookie")))).get().ok());
    QVERIFY(NetRequest(QUrl(m_stub.url(QStringLiteral("/cookie")))).get().ok());
    // Two arrivals mean that lastRequest() is the second request, the one sent after the cookie
    // had been offered.
    QCOMPARE(m_stub.count(QStringLiteral("/cookie")), 2);
    QVERIFY(m_stub.lastRequest(QStringLiteral("/cookie")).header("Cookie").isEmpty());
}

// Creates a QCoreApplication, which the event loop and the network classes need and which
// oneManagerPerThread() expects as a parent.
QTEST_GUILESS_MAIN(TestNetRequest)
#include "tst_netrequest.moc"
