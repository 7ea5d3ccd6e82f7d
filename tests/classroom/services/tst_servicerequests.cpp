// What reaches the platform: every POST of the homework and cloud-class
// services with its parts in key order and a signature over exactly those
// parts, and the cloud-disk GETs with their Common-Params header.

#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "ServiceTestSetup.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

// One object of each service, so a single Call signature can reach whichever of the three a row
// needs. posts() and cloudDiskGets() build a new one per row, so no service object carries state
// from one row to the next.
struct Services {
    LuCloudClassManagerAdapter cloud;
    LuHomeWorkManagerAdapter homework;
    LuMiniLessonManager mini;
};

using Call = std::function<void(Services &)>;
using Values = QMap<QString, QString>;

// Malformed text gives a null document and so an empty object, with no error raised here. A typo
// in a literal below therefore shows up later as wrong parts or values, not as a parse failure.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The lists are compared in order, so names must be written in ascending order. Where a list runs
// over two adjacent literals, the first must end in a space, or the names on either side of the
// break fuse into one.
QStringList keys(const char *spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(' ', Qt::SkipEmptyParts);
}

// The question a cloud answer belongs to. Its columnId is sent as itemId, and its questionId "q1"
// decides whether a child id counts as one. The ids are above 2147483647, so squeezing them
// through a 32-bit integer would change them and fail the row.
const char *const kAnswerOwner =
    R"({"planId":"5000000001","columnId":"6000000001","questionId":"q1","writeImages":"w.png","originImage":"o.png"})";

} // namespace

// Lets QTest::addColumn and QFETCH carry a Call through QVariant. It has to stand at global scope,
// ahead of the first use as a column type.
Q_DECLARE_METATYPE(Call)

class TestServiceRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void posts_data();
    void posts();
    void registerHasNoHost();
    void cloudDiskGets_data();
    void cloudDiskGets();
    void cloudDiskResults();

private:
    // One stub serves the whole run. Its recorded requests are shared state, which init() empties
    // before each test and each data row.
    HttpStub m_stub;
    QTemporaryDir m_dir;
};

// Runs once, before everything else. The stub is started before the services are pointed at it,
// and a failure in either step makes Qt Test skip the remaining tests.
void TestServiceRequests::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY(ServiceTest::pointServicesAt(m_stub, m_dir));
}

// Qt Test calls this before every data row as well as every plain test. Without it, the exact
// request counts checked below would include the requests of earlier rows.
void TestServiceRequests::init()
{
    m_stub.clearRequests();
}

// Each row holds a call, the path it must hit, the full ordered list of part names, whether a
// signature is due, and a sample of part values. An empty Values only means no row-specific values
// are checked; posts() still applies its common checks.
void TestServiceRequests::posts_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<bool>("signedRequest");
    QTest::addColumn<Values>("values");

    // The cloud calls getLessonList and saveStudentAnswer take no lesson id as an argument; their
    // lessonId part is expected to be this one.
    const QString liveroom = QString::fromLatin1(ServiceTest::liveroomId());

    // Cloud class.
    QTest::newRow("cloud getLessonList")
        << Call([](Services &s) { s.cloud.getLessonList(); }) << "/api/lessonPlan/getLessonList"
        << keys("apiVersion appVersion lessonId sign timestamp token userType") << true
        << Values { { "lessonId", liveroom }, { "userType", "TEA" }, { "token", ServiceTest::token() } };
    // The lesson comment request carries apiVersion 3.0, while the cloud-disk GETs further down
    // expect 2.5. The two are separate and must not be merged into one constant.
    QTest::newRow("cloud getLessonCommentConfig")
        << Call([](Services &s) { s.cloud.getLessonCommentConfig(); }) << "/lesson/getLessonCommentConfig"
        << keys("apiVersion appVersion sign timestamp token type") << true << Values { { "apiVersion", "3.0" } };
    QTest::newRow("cloud getLessonInfoStatus")
        << Call([](Services &s) { s.cloud.getLessonInfoStatus("L9"); }) << "/lessonListInfo/getLessonInfoStatus"
        << keys("appVersion lessonId sign timestamp token") << true << Values { { "lessonId", "L9" } };
    QTest::newRow("cloud getLessonPlanQuestionInfo")
        << Call([](Services &s) { s.cloud.getLessonPlanQuestionInfo("1", "2", "3"); })
        << "/api/lesson-plan/classwork/getLessonPlanQuestionInfo" << keys("itemId lessonId prePlanId sign timestamp token")
        << true << Values { { "prePlanId", "2" } };
    // The child id "q1c" differs from the question id "q1", so a childQuestionId part is expected.
    // The one photo address fills both photos and allImages, and the integers 12 and 1 arrive as
    // the texts "12" and "1".
    QTest::newRow("cloud saveStudentAnswer with a child")
        << Call([](Services &s) { s.cloud.saveStudentAnswer(12, "A|*|B", json(kAnswerOwner), 1, "http://f/a.png", "q1c"); })
        << "/api/lessonPlan/saveStudentAnswer"
        << keys("allImages childQuestionId isFinish itemId lessonId originImage photos planId questionId sign "
                "studentAnswer timestamp token useTime writeImages")
        << true
        << Values { { "lessonId", liveroom }, { "planId", "5000000001" }, { "itemId", "6000000001" },
                    { "photos", "http://f/a.png" }, { "allImages", "http://f/a.png" }, { "isFinish", "1" },
                    { "useTime", "12" }, { "childQuestionId", "q1c" }, { "writeImages", "w.png" } };
    // A child id equal to the question id means there is no child: childQuestionId must be absent,
    // not sent as a repeat. The empty photo still leaves photos and allImages among the parts.
    QTest::newRow("cloud saveStudentAnswer, child id is the question id")
        << Call([](Services &s) { s.cloud.saveStudentAnswer(12, "A", json(kAnswerOwner), 0, "", "q1"); })
        << "/api/lessonPlan/saveStudentAnswer"
        << keys("allImages isFinish itemId lessonId originImage photos planId questionId sign studentAnswer "
                "timestamp token useTime writeImages")
        << true << Values { { "isFinish", "0" } };
    // An empty child id drops the part in the same way, so the expected names match the row above.
    QTest::newRow("cloud saveStudentAnswer, no child id")
        << Call([](Services &s) { s.cloud.saveStudentAnswer(12, "A", json(kAnswerOwner), 0, "", ""); })
        << "/api/lessonPlan/saveStudentAnswer"
        << keys("allImages isFinish itemId lessonId originImage photos planId questionId sign studentAnswer "
                "timestamp token useTime writeImages")
        << true << Values();
    QTest::newRow("cloud saveTeacherComment is not signed")
        << Call([](Services &s) {
               // The lesson id is quoted because a JSON number is read as a double:
               // 100000000000000001 is beyond 2^53 and would lose its final 1. The score is a real
               // number and must keep its fraction, giving "4.5".
               s.cloud.saveTeacherComment(json(R"({"lessonId":"100000000000000001","prePlanId":"p7","itemId":"6000000001",
                   "questionId":"q1","childQuestionId":"q1c","remarkUrl":"r","remarkTime":3,"errorType":2,
                   "questionStatus":1,"score":4.5})"));
           })
        << "/api/lesson-plan/classwork/saveTeacherComment"
        << keys("childQuestionId errorType itemId lessonId prePlanId questionId questionStatus remarkTime remarkUrl "
                "score timestamp token")
        << false << Values { { "lessonId", "100000000000000001" }, { "itemId", "6000000001" }, { "score", "4.5" } };
    QTest::newRow("cloud saveTeacherTrajectory")
        << Call([](Services &s) { s.cloud.saveTeacherTrajectory("1", "2", "3", "q", "c", "[\"a.png\"]"); })
        << "/api/lesson-plan/classwork/saveTeacherTrajectory"
        << keys("childQuestionId image itemId lessonId prePlanId questionId sign timestamp token") << true
        << Values { { "image", "[\"a.png\"]" } };

    // Homework.
    QTest::newRow("homework getLessonWorkList")
        << Call([](Services &s) { s.homework.getLessonWorkList("2", "0"); }) << "/api/homework/getLessonWorkList"
        << keys("appVersion lessonWorkStatus pageIndex pageSize sign timestamp token userType") << true
        << Values { { "pageIndex", "2" }, { "pageSize", "10" }, { "lessonWorkStatus", "0" } };
    // A page that is not a number does not stop the request; it goes out with pageIndex "0",
    // whereas "2" in the row above is passed on as "2".
    QTest::newRow("homework getLessonWorkList, page not a number")
        << Call([](Services &s) { s.homework.getLessonWorkList("two", "1"); }) << "/api/homework/getLessonWorkList"
        << keys("appVersion lessonWorkStatus pageIndex pageSize sign timestamp token userType") << true
        << Values { { "pageIndex", "0" } };
    // Unlike the cloud version, this one takes the time used as text and sends neither isFinish
    // nor childQuestionId. The single photo again fills both photos and allImages.
    QTest::newRow("homework saveStudentAnswer")
        << Call([](Services &s) { s.homework.saveStudentAnswer("5000000001", "q", "A", "30", "p.png", "w.png"); })
        << "/api/homework/saveStudentAnswer"
        << keys("allImages appVersion lessonWorkId photos questionId sign studentAnswer timestamp token useTime writeImages")
        << true
        << Values { { "lessonWorkId", "5000000001" }, { "photos", "p.png" }, { "allImages", "p.png" }, { "useTime", "30" } };
    QTest::newRow("homework updateLessonWorkStatus")
        << Call([](Services &s) { s.homework.updateLessonWorkStatus("17"); }) << "/api/homework/updateLessonWorkStatus"
        << keys("lessonWorkId sign timestamp token") << true << Values { { "lessonWorkId", "17" } };
    QTest::newRow("homework getAnswerCard")
        << Call([](Services &s) { s.homework.getAnswerCard("17"); }) << "/api/homework/getAnswerCard"
        << keys("lessonWorkId sign timestamp token") << true << Values();
    QTest::newRow("homework updateReaded")
        << Call([](Services &s) { s.homework.updateReaded("17"); }) << "/api/homework/updateReaded"
        << keys("lessonWorkId sign timestamp token userType") << true << Values();
    QTest::newRow("homework getQuestionStatus")
        << Call([](Services &s) { s.homework.getQuestionStatus("17"); }) << "/api/homework/getQuestionStatus"
        << keys("lessonWorkId sign timestamp token") << true << Values();
    // The id "w17" cannot be read as a number, so this row fails if the id is ever converted on
    // its way instead of being sent as text.
    QTest::newRow("homework getFinishLessonWork")
        << Call([](Services &s) { s.homework.getFinishLessonWork("w17"); }) << "/api/homework/finishLessonWork"
        << keys("appVersion lessonWorkId sign timestamp token userType") << true << Values { { "lessonWorkId", "w17" } };
    QTest::newRow("homework saveTeacherComment, every field")
        << Call([](Services &s) { s.homework.saveTeacherComment("17", "q", "c", "r", 2, "t.png", "o.png", 1, 9.5); })
        << "/api/homework/saveTeacherComment"
        << keys("appVersion childQuestionId errorType lessonWorkId originImages questionId questionStatus remarkUrl "
                "score sign teacherImages timestamp token userType")
        << true << Values { { "score", "9.5" }, { "errorType", "2" } };
    // The values "-1", "", -1 and -1.0 stand for "not given". Each must remove its part
    // altogether, so of the fourteen names in the row above only seven remain.
    QTest::newRow("homework saveTeacherComment, nothing given")
        << Call([](Services &s) { s.homework.saveTeacherComment("17", "q", "-1", "", -1, "", "", -1, -1.0); })
        << "/api/homework/saveTeacherComment" << keys("appVersion lessonWorkId questionId sign timestamp token userType")
        << true << Values();
    QTest::newRow("homework getHomeworkDetailList")
        << Call([](Services &s) { s.homework.getHomeworkDetailList("17"); }) << "/api/homework/getHomeworkDetailList"
        << keys("appVersion lessonWorkId sign timestamp token userType") << true << Values();
    QTest::newRow("homework getDetailByOne")
        << Call([](Services &s) { s.homework.getDetailByOne("17", 3); }) << "/api/homework/getDetailByOne"
        << keys("appVersion lessonWorkId orderNumber sign timestamp token userType") << true
        << Values { { "orderNumber", "3" } };
    QTest::newRow("homework getErrReason")
        << Call([](Services &s) { s.homework.getErrReason(); }) << "/api/homework/getErrReason"
        << keys("appVersion sign timestamp token userType") << true << Values();
    QTest::newRow("homework getStudentIsFinish")
        << Call([](Services &s) { s.homework.getStudentIsFinish("17"); }) << "/api/homework/isFinish"
        << keys("appVersion lessonWorkId sign timestamp token userType") << true << Values();
    QTest::newRow("homework getIsCommented")
        << Call([](Services &s) { s.homework.getIsCommented("17"); }) << "/api/homework/isCommented"
        << keys("appVersion lessonWorkId sign timestamp token userType") << true << Values();
    // Same path and part names as the cloud service's call; the two adapters must stay in step
    // here.
    QTest::newRow("homework getLessonPlanQuestionInfo")
        << Call([](Services &s) { s.homework.getLessonPlanQuestionInfo("1", "2", "3"); })
        << "/api/lesson-plan/classwork/getLessonPlanQuestionInfo" << keys("itemId lessonId prePlanId sign timestamp token")
        << true << Values();
    QTest::newRow("homework saveTeacherTrajectory")
        << Call([](Services &s) { s.homework.saveTeacherTrajectory("1", "2", "3", "q", "c", "[]"); })
        << "/api/lesson-plan/classwork/saveTeacherTrajectory"
        << keys("childQuestionId image itemId lessonId prePlanId questionId sign timestamp token") << true << Values();
    QTest::newRow("homework getLessonInfoStatus")
        << Call([](Services &s) { s.homework.getLessonInfoStatus("L1"); }) << "/lessonListInfo/getLessonInfoStatus"
        << keys("appVersion lessonId sign timestamp token") << true << Values();
    // Shares its name with the cloud call but not its path, and the lesson id comes from the
    // caller.
    QTest::newRow("homework getLessonList")
        << Call([](Services &s) { s.homework.getLessonList("L1"); }) << "/lessonListInfo/getLessonList"
        << keys("lessonId sign timestamp token") << true << Values { { "lessonId", "L1" } };
    QTest::newRow("homework classwork saveTeacherComment is not signed")
        << Call([](Services &s) {
               // Pins the strict reading of numbers: remarkTime is the text "5" and errorType the
               // fraction 2.5, neither of which is a JSON integer, so both are sent as "0".
               // questionStatus 1 is an integer and survives.
               s.homework.saveTeacherComment(json(R"({"lessonId":"100000000000000001","prePlanId":"p","itemId":"6000000001",
                   "questionId":"q","childQuestionId":"c","remarkUrl":"r","remarkTime":"5","errorType":2.5,
                   "questionStatus":1,"teacherImages":"t","originImages":"o","score":3})"));
           })
        << "/api/lesson-plan/classwork/saveTeacherComment"
        << keys("childQuestionId errorType itemId lessonId originImages prePlanId questionId questionStatus remarkTime "
                "remarkUrl score teacherImages timestamp token")
        << false
        << Values { { "lessonId", "100000000000000001" }, { "itemId", "6000000001" }, { "remarkTime", "0" },
                    { "errorType", "0" }, { "questionStatus", "1" } };
    QTest::newRow("homework classwork saveStudentAnswer is not signed")
        << Call([](Services &s) {
               // Ids are expected as text here: lessonId given as the number 123 ends up as "0",
               // while the quoted itemId arrives whole. useTime is the reverse case, a plain
               // number that is sent as "40".
               s.homework.saveStudentAnswer(json(R"({"lessonId":123,"prePlanId":"p","itemId":"6000000001",
                   "questionId":"q","childQuestionId":"c","studentAnswer":"A","useTime":40,"photos":"p.png",
                   "writeImages":"w.png","originImage":"o.png"})"));
           })
        << "/api/lesson-plan/classwork/saveStudentAnswer"
        << keys("childQuestionId itemId lessonId originImage photos prePlanId questionId studentAnswer timestamp "
                "token useTime writeImages")
        << false << Values { { "lessonId", "0" }, { "itemId", "6000000001" }, { "useTime", "40" } };
}

void TestServiceRequests::posts()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QStringList, parts);
    QFETCH(bool, signedRequest);
    QFETCH(Values, values);

    Services services;
    call(services);

    // There is no wait between the call and this check, so the service must have delivered its
    // request by the time it returns. Exactly one also rules out a repeat, and makes lastRequest()
    // the row's own request.
    QCOMPARE(m_stub.count(), 1);
    const HttpStub::Request request = m_stub.lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, path);
    QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
    // POSTs carry the token as a body part, not in this header; the cloud-disk GETs do the
    // opposite.
    QVERIFY(request.header("X-AUTH-TOKEN").isEmpty());

    // The order is checked against a sorted copy first, so a misordered request fails separately
    // from one with missing, extra or doubled parts, which the comparison with the row's list
    // catches.
    const QStringList sent = ServiceTest::partNames(request);
    QStringList ascending = sent;
    std::sort(ascending.begin(), ascending.end());
    QCOMPARE(sent, ascending);
    QCOMPARE(sent, parts);
    // Every part must be a plain form field. Images travel as text, not as uploaded files.
    for (const HttpStub::Part &part : request.parts) {
        QVERIFY(part.fileName.isEmpty());
        QVERIFY(part.contentType.isEmpty());
    }

    // Checked both ways: a signed row must have the part, and an unsigned one must not.
    QCOMPARE(request.hasParam("sign"), signedRequest);
    if (signedRequest) {
        QVERIFY2(request.signValid, qPrintable(request.sign + " != " + request.expectedSign));
        QCOMPARE(request.sign, request.sign.toUpper());
        QCOMPARE(request.sign.size(), 32);
    }
    // The time differs from run to run, so only its length is fixed.
    QCOMPARE(request.param("timestamp").size(), 14);
    QCOMPARE(request.param("token"), QString::fromLatin1(ServiceTest::token()));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(request.param(it.key()), it.value());
}

void TestServiceRequests::registerHasNoHost()
{
    // No classroom program sets the register base: nothing may reach a host.
    LuHomeWorkManagerAdapter homework;
    homework.getRgister();
    QCOMPARE(m_stub.count(), 0);
}

void TestServiceRequests::cloudDiskGets_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("queryKey");
    QTest::addColumn<QString>("queryValue");

    QTest::newRow("file detail") << Call([](Services &s) { s.mini.getCloudDiskFileInfo("f-1"); })
                                 << "/marketing/app/api/s/cloud/disk/file/detail" << "fileId" << "f-1";
    // Each reserved character would do its own damage if left unescaped: "&" would start a second
    // parameter, "#" would cut off the rest, and "%41" would come back as "A". The id must arrive
    // exactly as given.
    QTest::newRow("file detail, id with URL characters")
        << Call([](Services &s) { s.mini.getCloudDiskFileInfo("a b&sign=x#frag/../%41?"); })
        << "/marketing/app/api/s/cloud/disk/file/detail" << "fileId" << "a b&sign=x#frag/../%41?";
    QTest::newRow("folder listing under fileId") << Call([](Services &s) { s.mini.getCloudDiskFolderInfo("d-2"); })
                                                 << "/marketing/app/api/s/cloud/disk/file" << "fileId" << "d-2";
    QTest::newRow("room files") << Call([](Services &s) { s.mini.getCloudDiskInitFileInfo(); })
                                << "/marketing/app/api/t/cloud/disk/room" << "liveroomId" << ServiceTest::liveroomId();
    // Takes no id either; the same room id as in the row above goes out under another key.
    QTest::newRow("enter-room data") << Call([](Services &s) { s.mini.getEnterRoomData(); })
                                     << "/marketing/app/api/t/catalog/go/agora/room" << "executionPlanId"
                                     << ServiceTest::liveroomId();
}

void TestServiceRequests::cloudDiskGets()
{
    QFETCH(Call, call);
    QFETCH(QString, path);
    QFETCH(QString, queryKey);
    QFETCH(QString, queryValue);

    Services services;
    call(services);

    QCOMPARE(m_stub.count(), 1);
    const HttpStub::Request request = m_stub.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, path);
    // A single query pair shows that the id did not split, and that the common parameters checked
    // below did not come in through the query.
    QCOMPARE(request.query.size(), 1);
    QCOMPARE(request.query.at(0).first, queryKey);
    QCOMPARE(request.query.at(0).second, queryValue);

    QVERIFY(!request.header("Common-Params").isEmpty());
    QCOMPARE(request.header("X-AUTH-TOKEN"), QByteArray(ServiceTest::token()));
    // The token rides in its header only; the signature covers these four.
    QCOMPARE(ServiceTest::paramKeys(request), keys("apiVersion appVersion sign timestamp"));
    QVERIFY2(request.signValid, qPrintable(request.sign + " != " + request.expectedSign));
    QCOMPARE(request.param("apiVersion"), QStringLiteral("2.5"));
    QCOMPARE(request.param("appVersion"), QStringLiteral("2.4.001"));
}

void TestServiceRequests::cloudDiskResults()
{
    const QString detail = QStringLiteral("/marketing/app/api/s/cloud/disk/file/detail");
    const QString folder = QStringLiteral("/marketing/app/api/s/cloud/disk/file");
    // One manager makes all four calls, so the empty results also show that nothing from an
    // earlier good reply is handed out again.
    LuMiniLessonManager mini;

    m_stub.setReplyFile(detail, ServiceTest::reply("cloud_disk_detail.json"));
    QCOMPARE(mini.getCloudDiskFileInfo("f-1"), ServiceTest::replyObject("cloud_disk_detail.json"));
    // A reply that is not JSON must give an empty result. The new file replaces the good reply on
    // the same path, so the order of these steps matters.
    m_stub.setReplyFile(detail, ServiceTest::reply("not_json.txt"));
    QVERIFY(mini.getCloudDiskFileInfo("f-1").isEmpty());

    m_stub.setReplyFile(folder, ServiceTest::reply("cloud_disk_folder.json"));
    QCOMPARE(mini.getCloudDiskFolderInfo("d-2").size(), 2);
    m_stub.setReplyFile(folder, ServiceTest::reply("cloud_disk_no_data.json"));
    QVERIFY(mini.getCloudDiskFolderInfo("d-2").isEmpty());
}

// Provides an application object without a GUI, so the test runs with no display.
QTEST_GUILESS_MAIN(TestServiceRequests)
#include "tst_servicerequests.moc"
