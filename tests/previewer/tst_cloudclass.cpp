// The previewer's lesson-plan adapter against the platform stub: the plan
// list and its retries, the small-group courseware, courseware pages, error
// reasons, the first-exercise marker and the recorded trail.
#include "HttpStub.h"
#include "PreviewerValues.h"
#include "RequestValues.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/services/LuCloudClassManagerAdapter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The list and the trail address are expected under the second base given to setBases, the host
// with "/v2.4" added, and the error reasons under the plain host. A request sent to the other base
// would not be counted under these paths.
const QString kList = QStringLiteral("/v2.4/api/lessonPlan/getLessonList");
const QString kReasons = QStringLiteral("/api/lessonPlan/getErrorReasons");
const QString kTrailUrl = QStringLiteral("/v2.4/lesson/getTrailUrl");
const QString kFixtures = QStringLiteral(LUMO_FIXTURES_DIR "/previewer/cloudclass/");

// A file that cannot be opened gives empty bytes, not an error, so a wrong name shows up later, in
// the comparison that needs the content.
QByteArray fixture(const QString &name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets nothing but the delay. The adapter retries after such a reply, while a body that is merely
// not JSON ends the request without a retry, as planListAnswers checks.
HttpStub::Reply emptyReply(int delayMs = 0)
{
    HttpStub::Reply r;
    r.delayMs = delayMs;
    return r;
}
} // namespace

// Each test drives a fresh adapter against one local stub that lives for the whole run. The stub
// plays the platform: a test sets its replies, calls the adapter, then checks the signals, the
// adapter's stores and the requests the stub recorded.
class TestCloudClass : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    // Declared after the stub, so it is destroyed before it at the end of the run.
    std::unique_ptr<previewer::LuCloudClassManagerAdapter> m_adapter;
    // One folder for the whole run, not one per test. firstExerciseMarker depends on this: the
    // marker has to outlive makeAdapter, and no earlier test may have created it.
    QTemporaryDir m_data;
    // Names of the two watched signals in the order they were emitted, which two separate spies
    // could not show.
    QStringList m_order;

    // Deletes the current adapter and builds a new one with nothing stored. Connections and spies
    // on the old one end with it, so a test that calls this in its middle must make new spies if
    // it needs them.
    void makeAdapter()
    {
        m_adapter.reset(new previewer::LuCloudClassManagerAdapter);
        const QString host = m_stub.baseUrl().mid(7);
        m_adapter->setBases(host, host + "/v2.4");
        // A short interval keeps the retry tests quick: three ticks take about 120 ms. The waits
        // in those tests are chosen from this value, so change them together.
        m_adapter->setRetryInterval(40);
        // Bounds the download in the stall row of trailFailures, which the stub never answers.
        m_adapter->setTrailStallMs(300);
        m_adapter->setMarkerFolder(m_data.path() + "/glancer");
        m_order.clear();
        connect(m_adapter.get(), &CloudClassAdapterCore::sigErrorList, this, [this] { m_order << "errors"; });
        connect(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo, this, [this] { m_order << "handouts"; });
    }

    // Prepares both steps of a trail: the address request is answered with the stub's own URL for
    // the file, and that URL serves the fixture. The result is spelled "Success" here and
    // "success" in other replies, so the adapter has to accept both.
    void serveTrail(const QString &file)
    {
        m_stub.setReplyFile("/trails/" + file, kFixtures + "trails/" + file);
        m_stub.setJson(kTrailUrl, QStringLiteral("{\"result\":\"Success\",\"data\":\"%1\"}")
                                      .arg(m_stub.url("/trails/" + file)).toUtf8());
    }

    // The JSON object of the wrapped reply (after the frame header's second "#").
    static QJsonObject replyObject(const QByteArray &wrapped)
    {
        // The first "}#" is the end of the header. Trail lines can hold the same pair, as
        // "2#{2002:1522720601000}#" in old.txt does, so searching from the end would cut into the
        // messages.
        const int at = wrapped.indexOf("}#");
        return QJsonDocument::fromJson(wrapped.mid(at + 2)).object();
    }

private slots:
    void initTestCase()
    {
        // The environment file and the request values below are shared by the whole process and
        // are set once. init resets just the two values that tests change.
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        QVERIFY(m_stub.start());
        PreviewerValues::lessonId() = "7001";
        RequestValues::token() = "tok-9";
        RequestValues::appVersion() = "3.1.0";
        RequestValues::apiVersion() = "2.5";
    }

    // Runs before each test and each data row. The reply for the trail address is not reset here,
    // so a test that asks for a trail must set that reply itself.
    void init()
    {
        PreviewerValues::miniClassFlag() = 1;
        PreviewerValues::oldVersion() = false;
        m_stub.clearRequests();
        m_stub.clearReply(kList);
        m_stub.setJson(kReasons, fixture("errorreasons.json"));
        makeAdapter();
    }

    // The signals are counted straight after getLessonList, with no waiting in between, so the
    // call has to complete the list request and the reasons request before it returns.
    void planListStoresAndAsksReasonsInOrder()
    {
        m_stub.setJson(kList, fixture("plans.json"));
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QCOMPARE(handouts.count(), 1);
        QCOMPARE(handouts.first().first().toJsonArray().size(), 3);

        const HttpStub::Request list = m_stub.lastRequest(kList);
        QCOMPARE(list.method, QByteArray("POST"));
        QVERIFY(list.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY2(list.signValid, qPrintable(list.sign));
        // The signature must be in capitals already, since upper-casing it may not change it.
        QCOMPARE(list.sign, list.sign.toUpper());
        QCOMPARE(list.param("lessonId"), QStringLiteral("7001"));
        QCOMPARE(list.param("userType"), QStringLiteral("TEA"));
        QCOMPARE(list.param("appVersion"), QStringLiteral("3.1.0"));
        QCOMPARE(list.param("apiVersion"), QStringLiteral("2.5"));
        QCOMPARE(list.param("token"), QStringLiteral("tok-9"));
        QCOMPARE(list.param("timestamp").size(), 14);

        // Only the structured plan (beyond 32 bits) asks for its reasons, before the list is signalled.
        QCOMPARE(m_stub.count(kReasons), 1);
        const HttpStub::Request reasons = m_stub.lastRequest(kReasons);
        QVERIFY(reasons.signValid);
        QCOMPARE(reasons.param("lessonId"), QStringLiteral("7001"));
        QCOMPARE(reasons.param("planId"), QStringLiteral("5000000000123"));
        // The order matters to a view that reacts to the list: the error reasons have arrived by
        // then.
        QCOMPARE(m_order, (QStringList{"errors", "handouts"}));

        // The three signalled plans are split by kind: one with items is held here and two with
        // images in planImages, under their plan ids.
        QCOMPARE(m_adapter->planItems().keys(), (QList<qint64>{5000000000123LL}));
        QCOMPARE(m_adapter->planImages().keys(), (QList<qint64>{7, 8}));
        QCOMPARE(m_adapter->planImages().value(7).size(), 2);
        // Entries are held by column id and then by their own id. Column 11 holds learning
        // resources under resource ids, column 12 holds questions under question ids.
        QCOMPARE(m_adapter->itemEntries().value(11).keys(), (QStringList{"r1", "r2"}));
        QCOMPARE(m_adapter->itemEntries().value(12).keys(), (QStringList{"q4", "q6"}));
    }

    void planListAnswers_data()
    {
        // The columns are the reply body, the size of the signalled array and the number of error
        // reason requests that follow.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("reasonRequests");
        // An image plan (type 2) is listed but asks for no error reasons, hence 1 and 0.
        QTest::newRow("SUCCESS in capitals") << QByteArray("{\"result\":\"SUCCESS\",\"data\":[{\"planType\":2,\"planInfo\":{\"planId\":7,\"lessonDoc\":{\"images\":[\"a\"]}}}]}") << 1 << 0;
        QTest::newRow("failed result") << QByteArray("{\"result\":\"fail\",\"data\":[{\"planType\":1}]}") << 0 << 0;
        QTest::newRow("success without data") << QByteArray("{\"result\":\"success\"}") << 0 << 0;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 0 << 0;
        QTest::newRow("data of the wrong type") << QByteArray("{\"result\":\"success\",\"data\":{\"planType\":1}}") << 0 << 0;
        // The signalled array keeps all three elements, even the bare 7. Two of them name plan
        // type 1, once as text and once as a number, yet one reasons request goes out. Items that
        // are no array and an id of 1e300 must not stop the list.
        QTest::newRow("items not arrays, ids as texts and too large")
            << QByteArray("{\"result\":\"success\",\"data\":[{\"planType\":\"1\",\"planInfo\":{\"planId\":\"x\",\"items\":{\"itemId\":1}}},"
                          "{\"planType\":1,\"planInfo\":{\"planId\":1e300,\"items\":[{\"itemId\":\"12\",\"questionInfos\":\"no\"}]}},7]}")
            << 3 << 1;
    }
    // Any reply with a body is final on a first request. A failed result, HTML or data of the
    // wrong type gives one sigHandoutInfo with an empty array, and the retry timer stays off.
    void planListAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, elements);
        QFETCH(int, reasonRequests);
        m_stub.setJson(kList, body);
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QCOMPARE(handouts.count(), 1);
        QCOMPARE(handouts.first().first().toJsonArray().size(), elements);
        QCOMPARE(m_stub.count(kReasons), reasonRequests);
        QVERIFY(!m_adapter->retryTimerActive());
    }

    // Three empty replies (the view's call and two ticks), then the fourth
    // request one tick later: its answer decides, and the retries end.
    void fourthRequestAfterThreeEmptyReplies_data()
    {
        // The first column holds either a keyword, "empty" or "plans", or the literal body of the
        // fourth reply. The other two are the expected counts of the failure signal and of the
        // list signal.
        QTest::addColumn<QString>("fourth");
        QTest::addColumn<int>("fails");
        QTest::addColumn<int>("plans");
        QTest::newRow("empty again") << "empty" << 1 << 0;
        QTest::newRow("a failed result") << "{\"result\":\"fail\"}" << 1 << 0;
        QTest::newRow("the plans") << "plans" << 0 << 1;
    }
    void fourthRequestAfterThreeEmptyReplies()
    {
        QFETCH(QString, fourth);
        QFETCH(int, fails);
        QFETCH(int, plans);
        // Queued replies are used up first, one per request; the reply set below then answers the
        // fourth request and any later one.
        for (int i = 0; i < 3; ++i)
            m_stub.enqueueReply(kList, emptyReply());
        if (fourth == QLatin1String("empty"))
            m_stub.setReply(kList, emptyReply());
        else if (fourth == QLatin1String("plans"))
            m_stub.setJson(kList, fixture("plans.json"));
        else
            m_stub.setJson(kList, fourth.toUtf8());
        QSignalSpy fail(m_adapter.get(), &CloudClassAdapterCore::sigLoadLessonFail);
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        // The view's own request has been answered with nothing by now, so one empty reply is
        // counted and the timer is running.
        QCOMPARE(m_adapter->retryCount(), 1);
        QVERIFY(m_adapter->retryTimerActive());
        QTRY_VERIFY(!m_adapter->retryTimerActive());
        // One request from the call and three from the ticks. A failed result in fourth place is
        // reported through sigLoadLessonFail, whereas the same result to a first request gives an
        // empty list.
        QCOMPARE(m_stub.count(kList), 4);
        QCOMPARE(fail.count(), fails);
        QCOMPARE(handouts.count(), plans);
        if (plans)
            QCOMPARE(handouts.first().first().toJsonArray().size(), 3);
        // No further request follows by itself.
        QTest::qWait(200);
        // The wait of 200 ms is five intervals of 40 ms, so a timer left running would have sent
        // more requests by now.
        QCOMPARE(m_stub.count(kList), 4);
    }

    void viewCallAfterTheFailureAsksOnce()
    {
        // This reply stays in force, so every request gets an empty answer until plans.json is set
        // further down.
        m_stub.setReply(kList, emptyReply());
        QSignalSpy fail(m_adapter.get(), &CloudClassAdapterCore::sigLoadLessonFail);
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QTRY_COMPARE(fail.count(), 1);
        QCOMPARE(m_stub.count(kList), 4);

        // The count stays: one more empty reply is reported at once, no retry.
        m_adapter->getLessonList();
        // Four requests belong to the first round and the fifth is this call's own. It reports its
        // failure before returning, so the second signal can be checked without waiting.
        QCOMPARE(m_stub.count(kList), 5);
        QCOMPARE(fail.count(), 2);
        QVERIFY(!m_adapter->retryTimerActive());
        // A plan list is taken whenever it comes.
        m_stub.setJson(kList, fixture("plans.json"));
        m_adapter->getLessonList();
        QCOMPARE(handouts.count(), 1);
        QCOMPARE(fail.count(), 2);
        // A plan list sets the count back to 0, so a later empty reply starts a new round of
        // retries.
        QCOMPARE(m_adapter->retryCount(), 0);
    }

    void successBetweenEmptyRepliesResetsTheCount()
    {
        // The first round takes three requests: the call and one tick get nothing, the second tick
        // gets a valid list. An empty data array is still a success.
        m_stub.enqueueReply(kList, emptyReply());
        m_stub.enqueueReply(kList, emptyReply());
        m_stub.setJson(kList, "{\"result\":\"success\",\"data\":[]}");
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QTRY_COMPARE(handouts.count(), 1);
        QCOMPARE(m_adapter->retryCount(), 0);
        QVERIFY(!m_adapter->retryTimerActive());
        // Two more empty replies after the success are still below the limit.
        m_stub.enqueueReply(kList, emptyReply());
        // Four empty replies come in total, two on each side of the success. If the count were
        // carried over, the fourth would be reported as a failure; starting from 0, the second
        // round ends with a list like the first.
        m_stub.enqueueReply(kList, emptyReply());
        QSignalSpy fail(m_adapter.get(), &CloudClassAdapterCore::sigLoadLessonFail);
        m_adapter->getLessonList();
        QTRY_COMPARE(handouts.count(), 2);
        QCOMPARE(fail.count(), 0);
        // Three requests in each of the two rounds.
        QCOMPARE(m_stub.count(kList), 6);
    }

    void tickWhileARequestWaitsIsSkipped()
    {
        m_stub.enqueueReply(kList, emptyReply());
        // The second request, sent by a tick, is the slow one. If the later ticks did not skip
        // while it is open, each of them would send a further request.
        m_stub.enqueueReply(kList, emptyReply(400)); // ten ticks pass while it waits
        m_stub.setJson(kList, "{\"result\":\"success\",\"data\":[]}");
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QTRY_COMPARE(handouts.count(), 1);
        QTest::qWait(150);
        // The call, the slow request and the one tick that brought the list. The wait of 150 ms
        // before this, more than three intervals, would show a request that was sent late.
        QCOMPARE(m_stub.count(kList), 3);
        QCOMPARE(handouts.count(), 1);
    }

    // With the flag at 2, getLessonList reads a local file instead of asking the platform, so the
    // stub must see no request from start to end.
    void smallGroupCoursewareFromTheHomeCopy()
    {
        PreviewerValues::miniClassFlag() = 2;
        // Neither this folder nor its parents exist yet. The first call has to create the whole
        // path, and because there is no file in it, it signals nothing.
        const QString folder = m_data.path() + "/temp-missing/Lumo/temp";
        m_adapter->setSmallGroupFolder(folder);
        QSignalSpy mini(m_adapter.get(), &previewer::LuCloudClassManagerAdapter::sigMiniHandoutInfo);
        QSignalSpy pages(m_adapter.get(), &CloudClassAdapterCore::sigCourseware);
        m_adapter->getLessonList();
        QVERIFY(QDir(folder).exists());
        QCOMPARE(mini.count(), 0);
        QCOMPARE(m_stub.count(), 0);

        // The adapter looks for exactly this file name. The content is JSON in spite of the
        // ending.
        QFile copy(folder + "/miniCourware.ini");
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(fixture("minicourware.ini"));
        copy.close();
        m_adapter->getLessonList();
        QCOMPARE(mini.count(), 1);
        QCOMPARE(mini.last().first().toJsonArray().size(), 3);
        // Three plans are signalled, but just two of them have images, held under 0 and 1. That is
        // why asking for 2 below stays silent and asking for 1 sends the pages.
        QCOMPARE(m_adapter->planImages().keys(), (QList<qint64>{0, 1}));
        m_adapter->getCoursewareList(2);
        QCOMPARE(pages.count(), 0);
        m_adapter->getCoursewareList(1);
        QCOMPARE(pages.count(), 1);

        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write("not json");
        copy.close();
        m_adapter->getLessonList();
        QCOMPARE(mini.count(), 2);
        // A file that does not parse is signalled as an empty list, unlike a file that is absent,
        // which gives no signal.
        QVERIFY(mini.last().first().toJsonArray().isEmpty());
        QCOMPARE(m_stub.count(), 0);
    }

    void coursewarePagesAsOneMessage()
    {
        m_stub.setJson(kList, fixture("plans.json"));
        m_adapter->getLessonList();
        QSignalSpy pages(m_adapter.get(), &CloudClassAdapterCore::sigCourseware);
        m_adapter->getCoursewareList(7);
        QCOMPARE(pages.count(), 1);
        // The whole text is compared, so the compact form and the alphabetical key order, both
        // from Qt's JSON writer, count as well. The document id and the page index are texts, not
        // numbers.
        const QString expected = QString::fromUtf8("{\"command\":\"courware\",\"content\":{\"docId\":\"7\",\"pageIndex\":\"1\",\"urls\":[\"http://img/7a.png\",\"http://img/7b.png\"]},\"domain\":\"draw\"}");
        QCOMPARE(pages.first().first().toString(), expected);
        // Plan 99 is unknown and the long id belongs to a plan with items instead of images. Both
        // are ignored, as is plan 9 below, whose image list is empty.
        m_adapter->getCoursewareList(99);
        m_adapter->getCoursewareList(5000000000123LL);
        QCOMPARE(pages.count(), 1);
        m_stub.setJson(kList, "{\"result\":\"success\",\"data\":[{\"planType\":2,\"planInfo\":{\"planId\":9,\"lessonDoc\":{\"images\":[]}}}]}");
        m_adapter->getLessonList();
        m_adapter->getCoursewareList(9);
        QCOMPARE(pages.count(), 1);
    }

    // Three calls lead to two requests and two signals. The failed one signals nothing and caches
    // nothing, so the second call asks again; the third is answered from the cache and still
    // signals.
    void errorReasonsCachedOnlyOnSuccess()
    {
        QSignalSpy errors(m_adapter.get(), &CloudClassAdapterCore::sigErrorList);
        m_stub.setJson(kReasons, "{\"result\":\"fail\"}");
        m_adapter->getErrorReasons(7001, 5);
        QCOMPARE(errors.count(), 0);
        QVERIFY(m_adapter->errorReasonCache().isEmpty());
        m_stub.setJson(kReasons, fixture("errorreasons.json"));
        m_adapter->getErrorReasons(7001, 5);
        m_adapter->getErrorReasons(7001, 5);
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.last().first().toJsonArray().size(), 2);
        QCOMPARE(m_stub.count(kReasons), 2);
    }

    // The answer is true only for the call that creates the marker file; the next call finds it
    // and returns false.
    void firstExerciseMarker()
    {
        QVERIFY(!QFileInfo::exists(m_adapter->markerPath()));
        QVERIFY(m_adapter->getIsOneQuestion());
        QVERIFY(!m_adapter->getIsOneQuestion());
        QFile marker(m_adapter->markerPath());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        QCOMPARE(marker.readAll(), QByteArray("open"));
        // A later run finds the marker.
        makeAdapter();
        // The new adapter has no memory of the earlier calls, so false can come only from the file
        // on disk.
        QVERIFY(!m_adapter->getIsOneQuestion());
        // A folder that cannot be made (its parent is a file) never counts as a first start.
        QFile blocker(m_data.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A folder cannot be created below a plain file, so the marker cannot be written.
        // Answering true here would repeat the first start on every run.
        m_adapter->setMarkerFolder(m_data.path() + "/blocker/glancer");
        QVERIFY(!m_adapter->getIsOneQuestion());
    }

    // Bytes a download may hold in a line: the line is still one valid JSON
    // string and the lines after it are kept.
    void trailLineBytes_data()
    {
        QTest::addColumn<QByteArray>("trail");
        QTest::addColumn<QStringList>("elements");
        // Elements carry the number of their line, counted from 0, before a "#". This second line
        // proves that the odd bytes before it did not end the trail early.
        const QString next = QStringLiteral("1#{\"domain\":\"draw\",\"n\":2}");
        // An array instead of a pointer, because sizeof then counts past the NUL byte inside the
        // text. One is subtracted for the terminator that the compiler adds.
        static const char withNul[] = "{\"domain\":\"draw\",\"t\":\"a\0b\"}\n{\"domain\":\"draw\",\"n\":2}";
        // The expected text is put together around QChar(0), since a conversion from a plain C
        // string would stop at that byte.
        QTest::newRow("a NUL byte") << QByteArray(withNul, sizeof withNul - 1)
                                    << QStringList{QString::fromUtf8("0#{\"domain\":\"draw\",\"t\":\"a") + QChar(0)
                                                       + QStringLiteral("b\"}"),
                                                   next};
        // Each byte that is not UTF-8 becomes a replacement character.
        QTest::newRow("bytes that are not UTF-8")
                << QByteArray("{\"domain\":\"draw\",\"t\":\"\xff\xe4\xb8\"}\n{\"domain\":\"draw\",\"n\":2}")
                << QStringList{QStringLiteral("0#{\"domain\":\"draw\",\"t\":\"") + QString(3, QChar(0xfffd))
                                   + QStringLiteral("\"}"),
                               next};
        // The carriage return before the line feed belongs to the line end and is dropped; the
        // control characters inside the line are kept.
        QTest::newRow("control bytes") << QByteArray("{\"domain\":\"draw\",\"t\":\"\x01\x1f\x7f\b\f\"}\r\n{\"domain\":\"draw\",\"n\":2}")
                                       << QStringList{QStringLiteral("0#{\"domain\":\"draw\",\"t\":\"\x01\x1f\x7f\b\f\"}"), next};
    }
    void trailLineBytes()
    {
        QFETCH(QByteArray, trail);
        QFETCH(QStringList, elements);
        const QByteArray wrapped = previewer::LuCloudClassManagerAdapter::wrapTrail(trail);
        QJsonParseError error;
        // wrapTrail gives the elements separated by commas but without brackets, so they are added
        // here to get a document that can be parsed.
        const QJsonArray list = QJsonDocument::fromJson("[" + wrapped + "]", &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QStringList got;
        for (const QJsonValue &v : list)
            got << v.toString();
        QCOMPARE(got, elements);
    }

    // The indexes are the lines expected as messages, counted from 0 in the downloaded file.
    // Version lines and empty lines are left out but still counted: two version lines and an empty
    // line take 0 to 2, so the first message there is 3.
    void trailWrapped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<bool>("flagAfter");
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("old version, two messages, final line feed") << "old.txt" << false << true << QList<int>{1, 2};
        QTest::newRow("two version lines and an empty line first") << "indexes.txt" << true << false << QList<int>{3};
        // A version named inside a message is ordinary content, so the line is kept and the flag
        // stays as it was.
        QTest::newRow("a message naming the new version") << "domainversion.txt" << true << true << QList<int>{0};
        QTest::newRow("new version alone clears") << "new.txt" << true << false << QList<int>{};
        // Without a version line the flag keeps its earlier value, which the rows with equal flags
        // check.
        QTest::newRow("Chinese text") << "chinese.txt" << false << false << QList<int>{0};
        QTest::newRow("backslash, escape text, tab, CRLF") << "escapes.txt" << false << false << QList<int>{0, 1, 2};
        QTest::newRow("empty download") << "empty.txt" << true << true << QList<int>{};
    }
    void trailWrapped()
    {
        QFETCH(QString, file);
        QFETCH(bool, flagBefore);
        QFETCH(bool, flagAfter);
        QFETCH(QList<int>, indexes);
        PreviewerValues::oldVersion() = flagBefore;
        serveTrail(file);
        const QByteArray wrapped = m_adapter->getLessonWriteTrail("7001");
        QCOMPARE(PreviewerValues::oldVersion(), flagAfter);
        QVERIFY(wrapped.startsWith(previewer::LuCloudClassManagerAdapter::kTrailHead));
        // The head stops inside the commands array, so these three characters close the array, the
        // content object and the reply.
        QVERIFY(wrapped.endsWith("]}}"));

        const HttpStub::Request ask = m_stub.lastRequest(kTrailUrl);
        QVERIFY(ask.signValid);
        QCOMPARE(ask.param("lessonId"), QStringLiteral("7001"));
        QCOMPARE(ask.param("userType"), QStringLiteral("TEA"));
        QCOMPARE(m_stub.lastRequest("/trails/" + file).method, QByteArray("GET"));

        const QJsonObject reply = replyObject(wrapped);
        QCOMPARE(reply.value("command").toString(), QStringLiteral("synchronize"));
        QCOMPARE(reply.value("content").toObject().value("state").toString(), QStringLiteral("complete"));
        const QJsonArray commands = reply.value("content").toObject().value("commands").toArray();
        // The expected texts come from the same file the stub serves, split at line feeds, so the
        // positions in this list are the line numbers used in the elements.
        const QStringList lines = QString::fromUtf8(fixture("trails/" + file)).split('\n');
        QCOMPARE(commands.size(), indexes.size());
        for (int i = 0; i < indexes.size(); ++i) {
            QString line = lines.at(indexes.at(i));
            if (line.endsWith('\r'))
                line.chop(1);
            QCOMPARE(commands.at(i).toString(), QString::number(indexes.at(i)) + '#' + line);
            // A line without backslashes or control characters is written as a plain quote-escaped string.
            if (!line.contains('\\') && !line.contains('\t')) {
                // Looks at the raw text, because parsing would also accept other escapes for the
                // same characters. The line {"a":1} at index 0 has to appear as "0#{\"a\":1}", and
                // Chinese text has to appear unescaped.
                const QString plain = '"' + QString::number(indexes.at(i)) + '#' + QString(line).replace("\"", "\\\"") + '"';
                QVERIFY2(QString::fromUtf8(wrapped).contains(plain), qPrintable(plain));
            }
        }
        if (file == "empty.txt")
            QCOMPARE(wrapped, QByteArray(previewer::LuCloudClassManagerAdapter::kTrailHead) + "]}}");
        if (file == "old.txt") {
            // Shows how two messages meet: the closing quote of element 1, a comma with no space,
            // and element 2 with its number.
            const QByteArray joint = "}}\",\"2#{2002:1522720601000}#";
            QVERIFY(wrapped.contains(joint));
        }
    }

    // There are two outcomes. If the address request itself fails, the result is empty. If it
    // succeeds but yields no trail, the result is a complete frame without commands, so the caller
    // still gets a synchronize message.
    void trailFailures_data()
    {
        QTest::addColumn<QByteArray>("urlReply");
        QTest::addColumn<QString>("trailPath"); // empty: no download served
        QTest::addColumn<bool>("emptyResult");
        QTest::newRow("URL request failed") << QByteArray("{\"result\":\"fail\"}") << QString() << true;
        QTest::newRow("URL reply not JSON") << QByteArray("oops") << QString() << true;
        QTest::newRow("URL not http") << QByteArray("{\"result\":\"success\",\"data\":\"file:///etc/passwd\"}") << QString() << false;
        QTest::newRow("URL of the wrong type") << QByteArray("{\"result\":\"success\",\"data\":12}") << QString() << false;
        QTest::newRow("download stalls") << QByteArray() << QStringLiteral("/trails/stall.txt") << false;
    }
    void trailFailures()
    {
        QFETCH(QByteArray, urlReply);
        QFETCH(QString, trailPath);
        QFETCH(bool, emptyResult);
        PreviewerValues::oldVersion() = true;
        if (!trailPath.isEmpty()) {
            m_stub.setNeverAnswer(trailPath);
            // The address contains the stub's port, known only at run time, so this row's reply is
            // built here and not in the data table.
            urlReply = QStringLiteral("{\"result\":\"success\",\"data\":\"%1\"}").arg(m_stub.url(trailPath)).toUtf8();
        }
        m_stub.setJson(kTrailUrl, urlReply);
        const QByteArray wrapped = m_adapter->getLessonWriteTrail("7001");
        if (emptyResult)
            QVERIFY(wrapped.isEmpty());
        else
            QCOMPARE(wrapped, QByteArray(previewer::LuCloudClassManagerAdapter::kTrailHead) + "]}}");
        // The flag was set to true before the call, and without a downloaded trail it has to stay
        // that way.
        QVERIFY(PreviewerValues::oldVersion());
    }

    void qmlPassesIdsBeyond32Bits()
    {
        qmlRegisterType<previewer::LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A QML number is a double and holds 5000000000123 exactly, but a parameter of type int
        // could not take it. The id has to reach the signal with all its digits.
        component.setData("import QtQml 2.15\nimport LuCloudClassManagerAdapter 1.0\n"
                          "LuCloudClassManagerAdapter { function run() { getIdByColumnInfo(7001, 5000000000123, 0, \"plan\") } }",
                          QUrl());
        // Declared after the engine, so the object is destroyed before the engine it belongs to.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *adapter = qobject_cast<previewer::LuCloudClassManagerAdapter *>(object.get());
        QVERIFY(adapter);
        QSignalSpy plan(adapter, &CloudClassAdapterCore::sigSendHandoutInfo);
        QMetaObject::invokeMethod(object.get(), "run");
        QCOMPARE(plan.count(), 1);
        QCOMPARE(plan.first().first().toJsonObject().value("planId").toString(), QStringLiteral("5000000000123"));
    }

    void silentTrailUrlRequestIsBounded()
    {
        // The client is one instance shared by the whole process, so this short limit would apply
        // to every later request if it were not put back below.
        previewer::LuHttpClient::getInstance()->setRequestTimeout(300);
        m_stub.setNeverAnswer(kTrailUrl);
        QSignalSpy timeOut(m_adapter.get(), &CloudClassAdapterCore::requestTimerOut);
        QVERIFY(m_adapter->getLessonWriteTrail("7001").isEmpty());
        QCOMPARE(timeOut.count(), 1);
        previewer::LuHttpClient::getInstance()->setRequestTimeout(previewer::LuHttpClient::kRequestTimeoutMs);
        // Removes the reply that never comes, so that later requests for the trail address do not
        // run into the time limit.
        m_stub.clearReply(kTrailUrl);
    }
};

QTEST_MAIN(TestCloudClass)
#include "tst_cloudclass.moc"
