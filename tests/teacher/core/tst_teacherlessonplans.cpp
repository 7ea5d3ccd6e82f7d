// The teacher's lesson-plan service: the lesson list with its retries and
// store, the error-reason cache, the signed requests, the look-ups from the
// store, the question detail and the teacher's comment.
#include "HttpStub.h"
#include "LessonValues.h"
#include "teacher/core/LuCloudClassManagerAdapter.h"
#include "classroom/core/LuHttpClient.h"
#include "RequestValues.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

// init() clears the scripted reply for each of these five paths before a test. A test that scripts
// any other path, as requestForms() and infoStatusTestsMessage() do, clears it itself, so a path
// added here belongs in init()'s list too.
const QString kList = QStringLiteral("/api/lessonPlan/getLessonList");
const QString kReasons = QStringLiteral("/api/lessonPlan/getErrorReasons");
const QString kDetail = QStringLiteral("/api/lessonPlan/findQuestionDetailById");
const QString kComment = QStringLiteral("/api/lessonPlan/saveTeacherComment");
const QString kAnswer = QStringLiteral("/api/lesson-plan/classwork/saveStudentAnswer");

// The macro and the literal after it are joined at compile time, so LUMO_FIXTURES_DIR has to
// expand to a plain string literal. The joined text already starts with a slash after the macro.
QString fixture(const QString &name)
{
    return QStringLiteral(LUMO_FIXTURES_DIR "/teacher/lessonplans/") + name;
}

// Text that does not parse, or whose top level is an array, gives an empty object and no error. A
// typo in an expected value therefore shows up as a comparison with {}.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Keeps the order and any duplicates of the request's parameters. Comparing the result with a list
// thus checks which keys were sent, that no extra one came along, and their order.
QStringList keysOf(const HttpStub::Request &request)
{
    QStringList keys;
    for (const auto &p : request.params)
        keys << p.first;
    return keys;
}

} // namespace

// The tests drive a real LuCloudClassManagerAdapter against a local HTTP stub and check three
// things: the signals it emits, the requests the stub recorded and the adapter's store. Each test
// builds its own adapter, so store, error-reason cache and retry count start empty. The stub, the
// LessonValues accessor and the LuHttpClient instance are shared by the whole run, so a test that
// changes them has to put them back.
class TestTeacherLessonPlans : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lessonList();
    void lessonListFailures_data();
    void lessonListFailures();
    void lessonListRetries();
    void silentPlatformTimesOut();
    void errorReasonsCached();
    void requestForms_data();
    void requestForms();
    void studentAnswer_data();
    void studentAnswer();
    void infoStatusTestsMessage();
    void columns();
    void findItem();
    void filterQuestion();
    void courseware();
    void questionDetail();
    void questionDetailFailing_data();
    void questionDetailFailing();
    void commentComposite();
    void commentOthers_data();
    void commentOthers();

private:
    // Gives a null pointer if a fixture cannot be set as a reply, so callers check the result with
    // QVERIFY before using it.
    std::unique_ptr<LuCloudClassManagerAdapter> loaded();

    // Started once in initTestCase() and kept for the whole run. Its request log is emptied in
    // init(), so the counts in a test cover that test alone.
    HttpStub m_stub;
};

void TestTeacherLessonPlans::initTestCase()
{
    // If this fails, QtTest runs none of the test functions, so they can rely on a running stub.
    QVERIFY(m_stub.start());
    // Drops the seven characters of the scheme, because apiUrl and studyUrl are set here without
    // one. The cut is by length, so baseUrl() has to start with exactly this scheme.
    const QString host = m_stub.baseUrl().mid(int(qstrlen("http://")));
    // The lambda is kept and called after this function has returned, which is why it captures
    // host by value. The lesson id, versions and token set here are the ones the later request
    // checks compare with, so a change here has to be made there as well.
    LessonValues::setAccessor([host] {
        LessonValues v;
        v.apiUrl = host;
        v.studyUrl = host;
        v.lessonId = QStringLiteral("4444");
        v.apiVersion = QStringLiteral("2.5");
        v.appVersion = QStringLiteral("2.4.001");
        v.token = QStringLiteral("tok-secret-9");
        return v;
    });
    // Limits how long a request may hold up the run. silentPlatformTimesOut() lowers these values
    // for a while and then sets the same 2000 again.
    LuHttpClient::getInstance()->setTimeouts(2000, 2000);
}

// QtTest calls this before each test function and again before each data row, so a row starts with
// a request count of zero and without replies left from the row before.
void TestTeacherLessonPlans::init()
{
    m_stub.clearRequests();
    for (const QString &path : {kList, kReasons, kDetail, kComment, kAnswer})
        m_stub.clearReply(path);
}

// Both replies are set before the call because loading the list also asks for the error reasons of
// the structured plan. The call has finished when it returns, so callers read the store at once.
// Signals of the load itself are already gone by then, and a spy attached afterwards starts at
// zero.
std::unique_ptr<LuCloudClassManagerAdapter> TestTeacherLessonPlans::loaded()
{
    if (!m_stub.setReplyFile(kList, fixture("lessonlist.json")) || !m_stub.setReplyFile(kReasons, fixture("errorreasons.json")))
        return nullptr;
    auto adapter = std::make_unique<LuCloudClassManagerAdapter>();
    adapter->getLessonList();
    return adapter;
}

void TestTeacherLessonPlans::lessonList()
{
    QVERIFY(m_stub.setReplyFile(kList, fixture("lessonlist.json")));
    QVERIFY(m_stub.setReplyFile(kReasons, fixture("errorreasons.json")));
    LuCloudClassManagerAdapter adapter;
    // Both slots write to this one list, so the test can check the order across two different
    // signals, which two separate spies would not show.
    QStringList order;
    QJsonArray handouts;
    connect(&adapter, &LuCloudClassManagerAdapter::sigErrorList, this, [&](const QJsonArray &list) {
        order << QStringLiteral("errors %1").arg(list.size());
    });
    connect(&adapter, &LuCloudClassManagerAdapter::sigHandoutInfo, this, [&](const QJsonArray &data) {
        order << QStringLiteral("handout");
        handouts = data;
    });
    adapter.getLessonList();
    // The error reasons arrive before the handout list, so a view that reacts to sigHandoutInfo
    // has had them already.
    QCOMPARE(order, QStringList({"errors 2", "handout"}));
    QCOMPARE(handouts.size(), 2);

    const HttpStub::Request list = m_stub.lastRequest(kList);
    QCOMPARE(list.method, QByteArray("POST"));
    QCOMPARE(keysOf(list), QStringList({"apiVersion", "appVersion", "lessonId", "sign", "timestamp", "token", "userType"}));
    QCOMPARE(list.param("lessonId"), QStringLiteral("4444"));
    QCOMPARE(list.param("userType"), QStringLiteral("TEA"));
    QVERIFY(list.signValid);
    // One structured plan: one error-reason request, with 64-bit-safe ids.
    QCOMPARE(m_stub.count(kReasons), 1);
    QCOMPARE(m_stub.lastRequest(kReasons).param("planId"), QStringLiteral("501"));
    QCOMPARE(m_stub.lastRequest(kReasons).param("lessonId"), QStringLiteral("4444"));
    QVERIFY(m_stub.lastRequest(kReasons).signValid);

    // The document plan keeps its images under an id beyond 32 bits.
    QCOMPARE(adapter.planDocuments().keys(), QList<qint64>({Q_INT64_C(9000000001)}));
    QCOMPARE(adapter.planDocuments().first().size(), 2);
    QCOMPARE(adapter.planItems().keys(), QList<qint64>({501}));
    // Both kinds: only the resources stay; an id given as text reads as 0 and has no entries.
    QCOMPARE(adapter.itemEntries().value(14).keys(), QStringList({"both-r"}));
    // The keys come back in text order, not in the order of the reply: columns() shows that the
    // same column lists q2 before q1.
    QCOMPARE(adapter.itemEntries().value(11).keys(), QStringList({"q1", "q2"}));
    QVERIFY(!adapter.itemEntries().contains(0));
    // A usable answer leaves no retry behind: the count is zero and the timer is stopped.
    QCOMPARE(adapter.repeatLessonCount(), 0);
    QVERIFY(!adapter.repeatLessonActive());
}

// The bodies here cannot be used, but none of them is empty. That is the dividing line to
// lessonListRetries(): an empty body is asked for again, while a body with unusable content is
// final.
void TestTeacherLessonPlans::lessonListFailures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
    QTest::newRow("no success") << QByteArray(R"({"result":"fail","data":[{"planType":1}]})");
    QTest::newRow("data of another type") << QByteArray(R"({"result":"success","data":{"planType":1}})");
    QTest::newRow("array top level") << QByteArray("[1,2,3]");
}

// Bad content is still reported, as one sigHandoutInfo with an empty list, so a waiting view gets
// an answer. It starts no retry, is not a sigLoadLessonFail and leads to no error-reason request.
void TestTeacherLessonPlans::lessonListFailures()
{
    QFETCH(QByteArray, body);
    m_stub.setJson(kList, body);
    LuCloudClassManagerAdapter adapter;
    QSignalSpy handout(&adapter, &LuCloudClassManagerAdapter::sigHandoutInfo);
    QSignalSpy fail(&adapter, &LuCloudClassManagerAdapter::sigLoadLessonFail);
    adapter.getLessonList();
    QCOMPARE(handout.count(), 1);
    QVERIFY(handout.at(0).at(0).toJsonArray().isEmpty());
    QCOMPARE(fail.count(), 0);
    QCOMPARE(adapter.repeatLessonCount(), 0);
    QVERIFY(!adapter.repeatLessonActive());
    QCOMPARE(m_stub.count(kReasons), 0);
}

void TestTeacherLessonPlans::lessonListRetries()
{
    // Empty bodies that come late: a tick inside a waiting request must not nest another.
    HttpStub::Reply empty;
    empty.delayMs = 120;
    m_stub.setReply(kList, empty);
    LuCloudClassManagerAdapter adapter;
    // With ticks 10 ms apart and replies 120 ms late, about a dozen ticks can fall into one
    // waiting request. If a tick started a request of its own there, the total of four below would
    // be exceeded.
    adapter.setRepeatLessonInterval(10);
    QSignalSpy handout(&adapter, &LuCloudClassManagerAdapter::sigHandoutInfo);
    QSignalSpy fail(&adapter, &LuCloudClassManagerAdapter::sigLoadLessonFail);
    adapter.getLessonList();
    // The first call's empty body already counts as one and starts the timer, so the count is 1
    // before any tick has been handled.
    QCOMPARE(adapter.repeatLessonCount(), 1);
    QVERIFY(adapter.repeatLessonActive());
    // The retries hang on a timer and need the event loop, which this macro runs while it waits.
    // Four replies of 120 ms take about half a second, far inside the limit of ten.
    QTRY_COMPARE_WITH_TIMEOUT(fail.count(), 1, 10000);
    // The call and three retries; the last one's reply is not used.
    QCOMPARE(m_stub.count(kList), 4);
    QVERIFY(!adapter.repeatLessonActive());
    // Twenty intervals, and longer than one delayed reply, so a retry after the failure signal
    // would be seen in the next two checks.
    QTest::qWait(200);
    QCOMPARE(m_stub.count(kList), 4);
    QCOMPARE(fail.count(), 1);
    QCOMPARE(handout.count(), 0);

    // A view's new call starts afresh and takes a good answer.
    QVERIFY(m_stub.setReplyFile(kList, fixture("lessonlist.json")));
    QVERIFY(m_stub.setReplyFile(kReasons, fixture("errorreasons.json")));
    adapter.getLessonList();
    QCOMPARE(handout.count(), 1);
    QCOMPARE(handout.at(0).at(0).toJsonArray().size(), 2);
    // Still the one failure from the first round: the second call neither fails nor carries on
    // with the used-up retry count.
    QCOMPARE(fail.count(), 1);
}

void TestTeacherLessonPlans::silentPlatformTimesOut()
{
    // A platform that never answers: the bounded wait ends in requestTimerOut
    // and an empty body, which counts as a retry.
    m_stub.setNeverAnswer(kList);
    // Shortened so that the test waits 300 ms and not 2000. The client is a shared instance, so
    // this applies to whatever uses it until it is set back.
    LuHttpClient::getInstance()->setTimeouts(300, 300);
    LuCloudClassManagerAdapter adapter;
    QSignalSpy timedOut(&adapter, &LuCloudClassManagerAdapter::requestTimerOut);
    QSignalSpy handout(&adapter, &LuCloudClassManagerAdapter::sigHandoutInfo);
    adapter.getLessonList();
    // Set back before the first check on purpose. QCOMPARE leaves the function when it fails, and
    // the tests after this one would then run with 300 ms.
    LuHttpClient::getInstance()->setTimeouts(2000, 2000);
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(handout.count(), 0);
    QCOMPARE(adapter.repeatLessonCount(), 1);
    QVERIFY(adapter.repeatLessonActive());
}

void TestTeacherLessonPlans::errorReasonsCached()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    QCOMPARE(m_stub.count(kReasons), 1);
    QSignalSpy errors(adapter.get(), &LuCloudClassManagerAdapter::sigErrorList);
    // Lesson 777 was never asked about, yet no request goes out: the cache is looked up by plan
    // 501 alone. A hit still emits sigErrorList, so a caller need not know where the list came
    // from.
    adapter->getErrorReasons(777, 501);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toJsonArray().size(), 2);
    QCOMPARE(m_stub.count(kReasons), 1);

    // A failure leaves no cache entry: the next call asks again.
    m_stub.setJson(kReasons, R"({"result":"fail"})");
    adapter->getErrorReasons(4444, 502);
    adapter->getErrorReasons(4444, 502);
    // Together the two failing calls raise the request count from 1 to 3. Neither emits
    // sigErrorList, so the signal count stays at the one from the cache hit.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(m_stub.count(kReasons), 3);
}

// Each row names a method, the path it has to reach, the complete key list in the order sent, and
// some key=value pairs. The keys must match exactly, while the values are a sample, so a new
// parameter breaks a row even if its value is not listed.
void TestTeacherLessonPlans::requestForms_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values"); // key=value pairs that must be there
    const QStringList common{"sign", "timestamp", "token"};
    QTest::newRow("changeItem") << "changeItem" << "/api/lesson/changeItem"
                                << QStringList{"itemId", "lessonId", "planId", "sign", "timestamp", "token"}
                                << QStringList{"lessonId=4444", "planId=9000000001", "itemId=12"};
    QTest::newRow("getLessonPlanUrl") << "getLessonPlanUrl" << "/api/lessonPlan/getLessonPlanUrl"
                                      << QStringList{"lessonId", "sign", "timestamp", "token", "type"}
                                      << QStringList{"type=3", "lessonId=4444"};
    // The expected apiVersion is 3.0 although the accessor supplies 2.5, so this request does not
    // take its version from LessonValues. The appVersion does come from there.
    QTest::newRow("getLessonCommentConfig") << "getLessonCommentConfig" << "/lesson/getLessonCommentConfig"
                                            << QStringList{"apiVersion", "appVersion", "sign", "timestamp", "token", "type"}
                                            << QStringList{"apiVersion=3.0", "type=TEA", "appVersion=2.4.001"};
    QTest::newRow("saveBaseImage") << "saveBaseImage" << "/api/lessonPlan/saveBaseImage"
                                   << QStringList{"apiVersion", "appVersion", "baseImageUrl", "height", "itemId", "lessonId",
                                                  "planId", "questionId", "resourceId", "sign", "timestamp", "token", "width"}
                                   << QStringList{"width=640", "height=480", "baseImageUrl=http://b/i.png"};
    QTest::newRow("spliceImage") << "spliceImage" << "/api/lesson/montage/image"
                                 << QStringList{"apiVersion", "appVersion", "imageList", "key", "sign", "timestamp", "token"}
                                 << QStringList{"imageList=a,b", "key=k1"};
    // The plan id travels as prePlanId here, not as planId as in the rows above. The call passes
    // an empty childQuestionId, and the key is expected all the same, so an empty value is sent
    // and not left out.
    QTest::newRow("saveTeacherTrajectory") << "saveTeacherTrajectory" << "/api/lesson-plan/classwork/saveTeacherTrajectory"
                                           << QStringList{"childQuestionId", "image", "itemId", "lessonId", "prePlanId",
                                                          "questionId", "sign", "timestamp", "token"}
                                           << QStringList{"image=[1]", "prePlanId=501"};
    Q_UNUSED(common)
}

void TestTeacherLessonPlans::requestForms()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    // This request alone needs the fixture, since the name of its first entry is checked at the
    // end. For the others a short success reply will do.
    if (call == "getLessonCommentConfig")
        QVERIFY(m_stub.setReplyFile(path, fixture("commentconfig.json")));
    else
        m_stub.setJson(path, R"({"result":"success","data":[{"x":1}]})");
    LuCloudClassManagerAdapter adapter;
    QSignalSpy media(&adapter, &LuCloudClassManagerAdapter::sigGetMeidiaInfo);
    QSignalSpy config(&adapter, &LuCloudClassManagerAdapter::sigLessonCommentConfig);
    // A row carries only the method's name, so this chain turns it into the call. A new row needs
    // a branch here; without one nothing is sent and the request count below is 0 where 1 is
    // expected.
    if (call == "changeItem")
        adapter.changeItem(Q_INT64_C(9000000001), 12);
    else if (call == "getLessonPlanUrl")
        adapter.getLessonPlanUrl();
    else if (call == "getLessonCommentConfig")
        adapter.getLessonCommentConfig();
    else if (call == "saveBaseImage")
        adapter.saveBaseImage(4444, 501, 11, "q1", "r1", "http://b/i.png", 640, 480);
    else if (call == "spliceImage")
        adapter.spliceImage("a,b", "k1");
    else if (call == "saveTeacherTrajectory")
        adapter.saveTeacherTrajectory("4444", "501", "11", "q1", "", "[1]");
    QCOMPARE(m_stub.count(path), 1);
    const HttpStub::Request request = m_stub.lastRequest(path);
    QCOMPARE(keysOf(request), keys);
    QVERIFY(request.signValid);
    QCOMPARE(request.param("token"), QStringLiteral("tok-secret-9"));
    // The time changes with each run, so only its form of fourteen digits is checked.
    QVERIFY(QRegularExpression("^\\d{14}$").match(request.param("timestamp")).hasMatch());
    for (const QString &pair : values) {
        // The cut is at the first equals sign, so a value may contain further ones. For
        // "imageList=a,b" the position is 9, which gives the key "imageList" and the value "a,b".
        const int eq = pair.indexOf('=');
        QCOMPARE(request.param(pair.left(eq)), pair.mid(eq + 1));
    }
    // Checked for each row, so a method that emitted another method's signal would fail here too.
    QCOMPARE(media.count(), call == "getLessonPlanUrl" ? 1 : 0);
    QCOMPARE(config.count(), call == "getLessonCommentConfig" ? 1 : 0);
    if (call == "getLessonCommentConfig")
        QCOMPARE(config.at(0).at(0).toJsonArray().at(0).toObject().value("name").toString(), QString::fromUtf8("课堂表现"));
    // This path is not in init()'s list, so the reply would otherwise stay set for later tests.
    m_stub.clearReply(path);
}

void TestTeacherLessonPlans::studentAnswer_data()
{
    QTest::addColumn<QJsonValue>("lessonId");
    QTest::addColumn<QString>("sent");
    QTest::newRow("numeric text") << QJsonValue("4444") << "4444";
    // 9000000001 does not fit into 32 bits, where it would wrap to 410065409. The row passes only
    // if the id is converted and sent with 64 bits.
    QTest::newRow("beyond 32 bits") << QJsonValue("9000000001") << "9000000001";
    // The conversion takes the whole text or nothing: "12a" is sent as 0, not as 12.
    QTest::newRow("not numeric") << QJsonValue("12a") << "0";
    // Only text is converted. A JSON number counts as no text and is sent as 0, even if its value
    // would be a valid id.
    QTest::newRow("a number, not a text") << QJsonValue(4444) << "0";
}

void TestTeacherLessonPlans::studentAnswer()
{
    QFETCH(QJsonValue, lessonId);
    QFETCH(QString, sent);
    m_stub.setJson(kAnswer, R"({"result":"success"})");
    LuCloudClassManagerAdapter adapter;
    // The ids are given as text and useTime as a number. The checks below expect each of them as a
    // form value, so 42 arrives as "42".
    QJsonObject answer{{"lessonId", lessonId}, {"prePlanId", "501"}, {"itemId", "11"}, {"questionId", "q1"},
                       {"studentAnswer", "A"}, {"useTime", 42}, {"photos", "[]"}};
    adapter.saveStudentAnswer(answer);
    const HttpStub::Request request = m_stub.lastRequest(kAnswer);
    QCOMPARE(request.param("lessonId"), sent);
    QCOMPARE(request.param("itemId"), QStringLiteral("11"));
    QCOMPARE(request.param("useTime"), QStringLiteral("42"));
    QCOMPARE(request.param("token"), QStringLiteral("tok-secret-9"));
    // Unlike the requests in requestForms(), this one carries the token without a sign, so there
    // is no signValid check to make.
    QVERIFY(!request.hasParam("sign"));
}

void TestTeacherLessonPlans::infoStatusTestsMessage()
{
    const QString path = QStringLiteral("/lessonListInfo/getLessonInfoStatus");
    LuCloudClassManagerAdapter adapter;
    // The result says success and the message does not. The warning expected below shows that the
    // message decides, so a reply like this one counts as a failure.
    m_stub.setJson(path, R"({"result":"success","message":"busy"})");
    // Has to be registered before the call. It keeps the warning out of the log and also fails the
    // test if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LuCloudClassManagerAdapter::getLessonInfoStatus failed"));
    adapter.getLessonInfoStatus("4444");
    QCOMPARE(m_stub.lastRequest(path).param("lessonId"), QStringLiteral("4444"));
    QCOMPARE(keysOf(m_stub.lastRequest(path)), QStringList({"appVersion", "lessonId", "sign", "timestamp", "token"}));
    m_stub.clearReply(path);
}

void TestTeacherLessonPlans::columns()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    QSignalSpy handout(adapter.get(), &LuCloudClassManagerAdapter::sigSendHandoutInfo);
    QSignalSpy menu(adapter.get(), &LuCloudClassManagerAdapter::sigHandoutMenuInfo);

    // Plan 999 is not stored. Both signals are still emitted, with empty lists and the id and name
    // passed in, so a view can clear what it showed before.
    adapter->getIdByColumnInfo(4444, 999, 1, "无");
    QCOMPARE(handout.count(), 1);
    QCOMPARE(handout.at(0).at(0).toJsonObject(),
             QJsonObject({{"planId", "999"}, {"planName", "无"}, {"columns", QJsonArray()}}));
    QCOMPARE(menu.count(), 1);
    QVERIFY(menu.at(0).at(0).toJsonArray().isEmpty());

    // The spies still hold the signals of the first call, so this call's results are at index 1.
    adapter->getIdByColumnInfo(4444, 501, 1, "讲义一");
    const QJsonArray columns = handout.at(1).at(0).toJsonObject().value("columns").toArray();
    QCOMPARE(columns.size(), 6);
    // The ids are text in the columns, while the menu entries below carry them as numbers. The
    // questions keep the order of the reply, q2 before q1.
    QCOMPARE(columns.at(0).toObject(),
             QJsonObject({{"columnId", "11"}, {"columnName", "例题"}, {"columnType", "1"},
                          {"questions", QJsonArray({"q2", "q1"})}}));
    // Both kinds listed, questions first.
    QCOMPARE(columns.at(3).toObject().value("questions").toArray(), QJsonArray({"both-q", "both-r"}));
    const QJsonArray entries = menu.at(1).at(0).toJsonArray();
    QCOMPARE(entries.size(), 6);
    // The menu names q1 although the column lists q2 first: it takes the smallest key, the same
    // entry findItemById() opens for this column.
    QCOMPARE(entries.at(0).toObject(),
             QJsonObject({{"itemId", 11}, {"itemName", "例题"}, {"itemType", 1}, {"orderNo", 1}, {"lessonId", 4444},
                          {"planId", 501}, {"questionId", "q1"}}));
    // A missing key also reads as an empty string, so this holds whether the last column's entry
    // has an empty questionId or none.
    QCOMPARE(entries.at(5).toObject().value("questionId").toString(), QString());
}

void TestTeacherLessonPlans::findItem()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    // The slots below write to this one list, so each check covers which signals came, how often
    // and in which order. A bool appears as 1 or 0. The test clears the list between calls.
    QStringList order;
    QJsonObject shown;
    QJsonArray answers, photos;
    LuCloudClassManagerAdapter *a = adapter.get();
    connect(a, &LuCloudClassManagerAdapter::sigShowPage, this,
            [&](int page, int total) { order << QStringLiteral("page %1/%2").arg(page).arg(total); });
    connect(a, &LuCloudClassManagerAdapter::sigLearningTarget, this, [&](const QJsonObject &o) {
        order << QStringLiteral("target");
        shown = o;
    });
    connect(a, &LuCloudClassManagerAdapter::sigIsMenuMultiTopic, this,
            [&](bool on) { order << QStringLiteral("multi %1").arg(on); });
    connect(a, &LuCloudClassManagerAdapter::sigIsChildTopic, this,
            [&](bool on) { order << QStringLiteral("child %1").arg(on); });
    connect(a, &LuCloudClassManagerAdapter::sigQuestionInfo, this,
            [&](const QJsonObject &o, const QJsonArray &ans, const QJsonArray &ph, bool browse) {
                order << QStringLiteral("question %1 %2").arg(o.value("id").toString()).arg(browse);
                shown = o;
                answers = ans;
                photos = ph;
            });

    // Empty question id: nothing.
    a->findItemById(4444, 501, 11, QString());
    QVERIFY(order.isEmpty());

    // The smallest key in text order, whatever the plan argument says.
    a->findItemById(4444, 777, 11, "any");
    // For a question column the page signal comes last, for a learning column, as in the next
    // call, it comes first. The expected total is one more than the stored entries: q1 and q2 give
    // 3, and the three questions of column 13 give 4.
    QCOMPARE(order, QStringList({"multi 1", "child 0", "question q1 0", "page 1/3"}));
    // A plain question's answer is wrapped once more, so receivers get a list of answer lists in
    // either case. The composite question further down gives one inner list for each of its two
    // answers.
    QCOMPARE(answers, QJsonArray({QJsonArray({"A"})}));
    order.clear();

    a->findItemById(4444, 501, 12, "r1");
    QCOMPARE(order, QStringList({"page 1/4", "target"}));
    QCOMPARE(shown, QJsonObject({{"itemType", 0}, {"content", "page one"}}));
    order.clear();

    a->findItemById(4444, 501, 15, "single");
    // With a single entry there is nothing to page through, so sigShowPage is left out and only
    // the content is sent.
    QCOMPARE(order, QStringList({"target"}));
    QCOMPARE(shown.value("content").toString(), QStringLiteral("the one page"));
    order.clear();

    // Three questions, the first a composite one.
    a->findItemById(4444, 501, 13, "c");
    QCOMPARE(order, QStringList({"multi 1", "child 1", "question c 0", "page 1/4"}));
    QCOMPARE(answers, QJsonArray({QJsonArray({"x"}), QJsonArray({"y"})}));
    QCOMPARE(photos, QJsonArray({QJsonArray({"http://img/1.png"})}));
    order.clear();

    // An item nobody stored.
    a->findItemById(4444, 501, 99, "q1");
    QVERIFY(order.isEmpty());
}

void TestTeacherLessonPlans::filterQuestion()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    LuCloudClassManagerAdapter *a = adapter.get();
    QSignalSpy question(a, &LuCloudClassManagerAdapter::sigQuestionInfo);
    QSignalSpy target(a, &LuCloudClassManagerAdapter::sigLearningTarget);
    QSignalSpy topic(a, &LuCloudClassManagerAdapter::sigTopicId);
    QSignalSpy child(a, &LuCloudClassManagerAdapter::sigIsChildTopic);

    // Empty plan and column ids, and a question that is not in the column, both end without a
    // signal, even though q1 itself is in the store.
    a->filterQuestionInfo(QString(), QString(), "q1");
    a->filterQuestionInfo("501", "11", "nope");
    QCOMPARE(question.count() + target.count() + topic.count(), 0);

    // Here the question id does select the entry, unlike in findItemById(), which opened the
    // composite question c for the same column 13. Since d has no child questions, sigIsChildTopic
    // carries false.
    a->filterQuestionInfo("501", "13", "d");
    QCOMPARE(question.count(), 1);
    QCOMPARE(question.at(0).at(0).toJsonObject().value("id").toString(), QStringLiteral("d"));
    QCOMPARE(question.at(0).at(1).toJsonArray(), QJsonArray({QJsonArray({"D"})}));
    QCOMPARE(question.at(0).at(3).toBool(), false);
    QCOMPARE(topic.at(0).at(0).toString(), QStringLiteral("d"));
    QCOMPARE(child.at(0).at(0).toBool(), false);

    // An entry whose "id" is empty matches on its "resourceId"; a learning column gives the entry.
    a->filterQuestionInfo("501", "15", "single");
    QCOMPARE(target.count(), 1);
    QCOMPARE(target.at(0).at(0).toJsonObject().value("resourceId").toString(), QStringLiteral("single"));

    // A column not found in the named plan counts as a learning column.
    a->filterQuestionInfo("999", "11", "q2");
    QCOMPARE(target.count(), 2);
    // The entry is found although plan 999 is not stored, so the entries are looked up by column
    // id alone. The plan serves only to tell the column's kind.
    QCOMPARE(target.at(1).at(0).toJsonObject().value("id").toString(), QStringLiteral("q2"));
    QCOMPARE(question.count(), 1);
}

void TestTeacherLessonPlans::courseware()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    QSignalSpy courseware(adapter.get(), &LuCloudClassManagerAdapter::sigCourseware);
    // Plan 501 is a structured one without page images and 12345 is unknown. Neither gives a
    // signal, not even one with an empty list.
    adapter->getCoursewareList(501);
    adapter->getCoursewareList(12345);
    QCOMPARE(courseware.count(), 0);
    adapter->getCoursewareList(Q_INT64_C(9000000001));
    QCOMPARE(courseware.count(), 1);
    // Compared as text, so the compact form counts as well: keys in alphabetical order, no spaces,
    // and both docId and pageIndex as strings.
    QCOMPARE(courseware.at(0).at(0).toString(),
             QString::fromLatin1("{\"command\":\"courware\",\"content\":{\"docId\":\"9000000001\",\"pageIndex\":\"1\","
                                 "\"urls\":[\"http://doc/p1.png\",\"http://doc/p2.png\"]},\"domain\":\"draw\"}"));
}

void TestTeacherLessonPlans::questionDetail()
{
    auto adapter = loaded();
    QVERIFY(adapter);
    QVERIFY(m_stub.setReplyFile(kDetail, fixture("detail_q1.json")));
    QSignalSpy question(adapter.get(), &LuCloudClassManagerAdapter::sigQuestionInfo);

    // Not in the store: shown, the store unchanged.
    const auto before = adapter->itemEntries();
    adapter->findQuestionDetailById(4444, 501, 13, "q1");
    QCOMPARE(question.count(), 1);
    // The last argument tells the two sources apart: true for a question fetched from the
    // platform, false for the look-ups in findItem() and filterQuestion().
    QCOMPARE(question.at(0).at(3).toBool(), true);
    QCOMPARE(question.at(0).at(1).toJsonArray(), QJsonArray({QJsonArray({"A1"})}));
    QCOMPARE(question.at(0).at(2).toJsonArray(), QJsonArray({QJsonArray({"http://img/q1.png"})}));
    QCOMPARE(adapter->itemEntries(), before);

    // In the store: replaced by the detail, which later look-ups show.
    adapter->findQuestionDetailById(4444, 501, 11, "q1");
    QCOMPARE(adapter->itemEntries().value(11).value("q1").value("content").toString(), QStringLiteral("detail"));

    const HttpStub::Request request = m_stub.lastRequest(kDetail);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The token travels as a form parameter, not in a header.
    QVERIFY(request.header("X-AUTH-TOKEN").isEmpty());
    // The sign comes last here, after userType, while the requests in requestForms() have it in
    // its alphabetical place. The list has to keep this order, since keysOf() does not sort.
    QCOMPARE(keysOf(request), QStringList({"apiVersion", "appVersion", "itemId", "lessonId", "planId", "questionId",
                                           "timestamp", "token", "userType", "sign"}));
    QVERIFY(request.signValid);
    QCOMPARE(request.param("userType"), QStringLiteral("TEA"));

    // A question id that would add parameters travels as one value.
    adapter->findQuestionDetailById(4444, 501, 11, "q1&planId=7");
    QCOMPARE(m_stub.lastRequest(kDetail).param("questionId"), QStringLiteral("q1&planId=7"));
    QCOMPARE(m_stub.lastRequest(kDetail).param("planId"), QStringLiteral("501"));
    QVERIFY(m_stub.lastRequest(kDetail).signValid);
}

void TestTeacherLessonPlans::questionDetailFailing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no success") << "fail";
    QTest::newRow("not JSON") << "garbage";
    QTest::newRow("never answers") << "silent";
}

void TestTeacherLessonPlans::questionDetailFailing()
{
    // The kinds stand for three ways to fail: a parsed reply without success, a reply that cannot
    // be parsed, and no reply at all, which is the last branch.
    QFETCH(QString, kind);
    if (kind == "fail")
        m_stub.setJson(kDetail, R"({"result":"fail"})");
    else if (kind == "garbage")
        m_stub.setJson(kDetail, "{{{");
    else
        m_stub.setNeverAnswer(kDetail);
    LuCloudClassManagerAdapter adapter;
    // Bounds each request of the silent row. Three of them take about 450 ms, well inside the five
    // seconds QTRY_COMPARE waits by default.
    adapter.setQuestionDetailTimeout(150);
    QSignalSpy question(&adapter, &LuCloudClassManagerAdapter::sigQuestionInfo);
    adapter.findQuestionDetailById(4444, 501, 11, "q1");
    // The first request and two repeats, then nothing.
    QTRY_COMPARE(m_stub.count(kDetail), 3);
    QCOMPARE(question.count(), 0);
}

void TestTeacherLessonPlans::commentComposite()
{
    LuCloudClassManagerAdapter adapter;
    // The fields are picked for the checks below: a score with a fraction, a difficulty that is
    // not whole, a number where content should be text, a field that gets dropped, and three
    // children of which only the middle one is commented on.
    QJsonObject stored{{"id", "c"},
                       {"questionType", 6},
                       {"score", 4.5},
                       {"studentScore", 2},
                       {"difficulty", 2.5},
                       {"allImages", QJsonArray({"dropped"})},
                       {"content", 7},
                       {"childQuestionInfo", QJsonArray({QJsonObject{{"id", "c1"}}, QJsonObject{{"id", "c2"}, {"old", true}},
                                                         QJsonObject{{"id", "c3"}}})}};
    QJsonObject item{{"itemId", 13}, {"itemType", 2}, {"questionInfos", QJsonArray({stored})}};
    // Fills the store directly, so the test needs neither a lesson list nor its requests.
    adapter.storeLessonPlanItems(501, QJsonArray({item}));
    QVERIFY(m_stub.setReplyFile(kComment, fixture("comment_c2.json")));
    QSignalSpy success(&adapter, &LuCloudClassManagerAdapter::sigCorreSuccess);
    adapter.saveTeacherComment(4444, "501", 13,
                               QJsonObject{{"questionId", "c"}, {"childQuestionId", "c2"}, {"score", 4.5},
                                           {"remarkTime", 12}, {"errorType", 1}, {"errorName", "计算错误"},
                                           {"questionStatus", 2}, {"remarkUrl", "http://r/1.png"}});
    QCOMPARE(success.count(), 1);
    const HttpStub::Request request = m_stub.lastRequest(kComment);
    QVERIFY(request.signValid);
    QCOMPARE(keysOf(request), QStringList({"childQuestionId", "errorName", "errorType", "itemId", "lessonId", "planId",
                                           "questionId", "questionStatus", "remarkTime", "remarkUrl", "score", "sign",
                                           "timestamp", "token"}));
    // The score keeps its fraction on the way to the platform and is not rounded to a whole
    // number.
    QCOMPARE(request.param("score"), QStringLiteral("4.5"));
    QCOMPARE(request.param("planId"), QStringLiteral("501"));

    const QJsonObject q = adapter.itemEntries().value(13).value("c");
    // The stored question had eight fields. It is rebuilt with a fixed set of 29 and not patched,
    // which is why allImages disappears while haschild and baseImage turn up.
    QCOMPARE(q.size(), 29);
    QVERIFY(!q.contains("allImages"));
    QCOMPARE(q.value("score").toDouble(), 4.5);
    QCOMPARE(q.value("studentScore").toDouble(), 2.0);
    // toInt() gives 0 for a JSON number that is not whole, so the 2.5 stored above is not rounded
    // to 2 or 3.
    QCOMPARE(q.value("difficulty").toInt(), 0);
    QCOMPARE(q.value("content").toString(), QString());
    // The default of true makes the check strict: a missing field, or one that is not a bool,
    // would read as true and fail.
    QCOMPARE(q.value("haschild").toBool(true), false);
    QVERIFY(q.value("baseImage").isObject());
    const QJsonArray children = q.value("childQuestionInfo").toArray();
    QCOMPARE(children.size(), 3);
    QCOMPARE(children.at(0).toObject(), QJsonObject({{"id", "c1"}}));
    // Only c2 changes, and it is replaced as a whole by the platform's data, so its "old" field is
    // gone. c1 and c3 keep their content and their places in the array.
    const QJsonObject returned{{"id", "c2"}, {"questionType", 1}, {"remarkUrl", "http://remark/c2.png"}, {"score", 3}};
    QCOMPARE(children.at(1).toObject(), returned);
    QCOMPARE(children.at(2).toObject(), QJsonObject({{"id", "c3"}}));
}

void TestTeacherLessonPlans::commentOthers_data()
{
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<QByteArray>("after"); // the stored question afterwards
    // The same question as the one commentOthers() puts into the store. The two have to be changed
    // together, or the rows that expect no change will fail.
    const QByteArray stored = R"({"allImages":["a"],"id":"q1","questionType":1})";
    // A question of type 1 is replaced outright, unlike the composite one: allImages and
    // questionType are gone, and just the two fields of the reply remain.
    QTest::newRow("type 1 becomes the data") << "q1" << QByteArray(R"({"result":"success","data":{"id":"q1","score":5}})")
                                             << 1 << QByteArray(R"({"id":"q1","score":5})");
    // The saving succeeded, so the signal is emitted even though there is nothing to put into the
    // store. The next row shows the same for data that is not an object.
    QTest::newRow("success without data keeps it") << "q1" << QByteArray(R"({"result":"success"})") << 1 << stored;
    QTest::newRow("data of another type keeps it") << "q1" << QByteArray(R"({"result":"success","data":[1]})") << 1 << stored;
    // The result decides before the data is looked at, so a usable object in a failed reply
    // changes nothing.
    QTest::newRow("failure") << "q1" << QByteArray(R"({"result":"fail","data":{"id":"q1"}})") << 0 << stored;
    QTest::newRow("not JSON") << "q1" << QByteArray("oops") << 0 << stored;
    // The request is sent and succeeds, but without a stored question to update there is no signal
    // and no new entry.
    QTest::newRow("never stored") << "zz" << QByteArray(R"({"result":"success","data":{"id":"zz"}})") << 0 << stored;
}

void TestTeacherLessonPlans::commentOthers()
{
    QFETCH(QString, questionId);
    QFETCH(QByteArray, reply);
    QFETCH(int, emitted);
    QFETCH(QByteArray, after);
    LuCloudClassManagerAdapter adapter;
    QJsonObject item{{"itemId", 11}, {"itemType", 1},
                     {"questionInfos", QJsonArray({object(R"({"allImages":["a"],"id":"q1","questionType":1})")})}};
    adapter.storeLessonPlanItems(501, QJsonArray({item}));
    m_stub.setJson(kComment, reply);
    QSignalSpy success(&adapter, &LuCloudClassManagerAdapter::sigCorreSuccess);
    adapter.saveTeacherComment(4444, "501", 11, QJsonObject{{"questionId", questionId}});
    // Holds for the "zz" row too: whether the question is stored is not a condition for sending
    // the comment.
    QCOMPARE(m_stub.count(kComment), 1);
    QCOMPARE(success.count(), emitted);
    // Looks at q1 whatever question the row commented on, so the "zz" row also shows that its
    // neighbour was left alone.
    QCOMPARE(adapter.itemEntries().value(11).value("q1"), object(after));
}

// Runs the tests with a QCoreApplication: that gives the event loop which timers and network
// replies need, without a display. The moc file included below is required because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTeacherLessonPlans)
#include "tst_teacherlessonplans.moc"
