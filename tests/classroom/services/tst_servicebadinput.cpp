// Replies the services must survive: not JSON, wrong types, empty arrays,
// huge ids, and a platform that never answers (every wait is bounded).

#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "ServiceTestSetup.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

using Result = std::function<QString(LuHomeWorkManagerAdapter &)>;

// These overloads bring objects, arrays and booleans to one text form, so that a single QString
// column can hold any expected result. QJsonObject keeps its keys sorted, so the order of keys in
// a reply file does not matter.
QString text(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
QString text(const QJsonArray &a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }
QString text(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Takes the expected text from the reply file itself, so the rows follow when the file is edited.
// Data that is neither an array nor an object would come out as "{}".
QString dataOf(const QString &replyFile)
{
    const QJsonValue data = ServiceTest::replyObject(replyFile).value("data");
    return data.isArray() ? text(data.toArray()) : text(data.toObject());
}

// Used as the first time limit and doubled for the second, 250 and 500. Three timed-out requests
// in a row then stay well below the 10000 ms checked in postTimeOut.
const int kShortWaitMs = 250;

} // namespace

// A Result travels through the test table inside a QVariant, which needs this declaration. It has
// to stand outside the namespace and before the first addColumn<Result>.
Q_DECLARE_METATYPE(Result)

class TestServiceBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void homeworkResults_data();
    void homeworkResults();
    void cloudAnswerReplies_data();
    void cloudAnswerReplies();
    void commentConfigWithWrongData();
    void hugeIds();
    void postTimeOut();
    void getTimeOut();

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
};

void TestServiceBadInput::initTestCase()
{
    QVERIFY(m_stub.start());
    QVERIFY(ServiceTest::pointServicesAt(m_stub, m_dir));
}

// Only the recorded requests are cleared here. A reply set for a path stays in the stub, which is
// why most tests below call clearReply themselves.
void TestServiceBadInput::init()
{
    m_stub.clearRequests();
}

// LuHttpClient is one shared instance, so the short limits of the timeout tests would otherwise
// carry over to later ones. Qt Test also runs this after a failed test, which a reset at the end
// of the test body would miss.
void TestServiceBadInput::cleanup()
{
    LuHttpClient::getInstance()->setTimeouts(LuHttpClient::kRequestTimeoutMs, LuHttpClient::kPostBackstopMs);
}

// Each row pairs a path and a reply file with the call that should read it. The path must be the
// one that the lambda's method requests, because homeworkResults counts the requests on it.
void TestServiceBadInput::homeworkResults_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("replyFile");
    QTest::addColumn<Result>("call");
    QTest::addColumn<QString>("expected");

    // The lambdas hide the different arguments and return types, so one test body can run them
    // all. The arguments are just plausible values; the rows judge the reply.
    const Result list = [](LuHomeWorkManagerAdapter &h) { return text(h.getLessonWorkList("1", "0")); };
    const Result answer = [](LuHomeWorkManagerAdapter &h) { return text(h.saveStudentAnswer("17", "q", "A", "3", "", "")); };
    const Result readed = [](LuHomeWorkManagerAdapter &h) { return text(h.updateReaded("17")); };
    const Result finish = [](LuHomeWorkManagerAdapter &h) { return text(h.getFinishLessonWork("17")); };
    const Result detail = [](LuHomeWorkManagerAdapter &h) { return text(h.getHomeworkDetailList("17")); };
    const Result one = [](LuHomeWorkManagerAdapter &h) { return text(h.getDetailByOne("17", 1)); };
    const Result reasons = [](LuHomeWorkManagerAdapter &h) { return text(h.getErrReason()); };
    const Result isFinish = [](LuHomeWorkManagerAdapter &h) { return text(h.getStudentIsFinish("17")); };

    // What a method hands back when the reply has no usable object or array: an empty one, not an
    // error.
    const QString empty = QStringLiteral("{}");
    const QString none = QStringLiteral("[]");

    // This method passes on the whole reply, so the expectation is the full file and not just its
    // data.
    QTest::newRow("list: whole reply") << "/api/homework/getLessonWorkList" << "homework_list.json" << list
                                       << text(ServiceTest::replyObject("homework_list.json"));
    QTest::newRow("list: not JSON") << "/api/homework/getLessonWorkList" << "not_json.txt" << list << empty;
    QTest::newRow("text test: exact success") << "/api/homework/saveStudentAnswer" << "result_success.json" << answer << "true";
    // The same reply file gives "true" for finishLessonWork further down. saveStudentAnswer and
    // updateReaded compare the text exactly, while finishLessonWork ignores case, and these rows
    // hold that difference in place.
    QTest::newRow("text test: capitals fail it") << "/api/homework/saveStudentAnswer" << "result_success_caps.json" << answer
                                                << "false";
    QTest::newRow("text test: a blank fails it") << "/api/homework/updateReaded" << "result_success_spaced.json" << readed
                                                << "false";
    QTest::newRow("text test: not JSON") << "/api/homework/updateReaded" << "not_json.txt" << readed << "false";
    QTest::newRow("result test: capitals pass") << "/api/homework/finishLessonWork" << "result_success_caps.json" << finish
                                               << "true";
    QTest::newRow("result test: fail") << "/api/homework/finishLessonWork" << "result_fail.json" << finish << "false";
    QTest::newRow("data object") << "/api/homework/getHomeworkDetailList" << "homework_detail.json" << detail
                                 << dataOf("homework_detail.json");
    // The method promises an object, so an array in its place must come out as "{}".
    QTest::newRow("data object: an empty array instead") << "/api/homework/getDetailByOne" << "data_empty_array.json"
                                                         << one << empty;
    QTest::newRow("data object: a text instead") << "/api/homework/getDetailByOne" << "data_wrong_types.json" << one
                                                 << empty;
    QTest::newRow("data array") << "/api/homework/getErrReason" << "homework_err_reason.json" << reasons
                                << dataOf("homework_err_reason.json");
    // The reverse case: homework_detail.json carries an object as its data, and the array method
    // must answer "[]" instead of wrapping it.
    QTest::newRow("data array: an object instead") << "/api/homework/getErrReason" << "homework_detail.json" << reasons
                                                   << none;
    QTest::newRow("data array: failed reply") << "/api/homework/getErrReason" << "result_fail.json" << reasons << none;
    QTest::newRow("data boolean") << "/api/homework/isFinish" << "result_success_caps.json" << isFinish << "true";
    // A text that reads "true" is not a JSON boolean and must not be converted to one.
    QTest::newRow("data boolean: the text \"true\"") << "/api/homework/isFinish" << "data_wrong_types.json" << isFinish
                                                     << "false";
    QTest::newRow("data boolean: not JSON") << "/api/homework/isFinish" << "not_json.txt" << isFinish << "false";
}

void TestServiceBadInput::homeworkResults()
{
    QFETCH(QString, path);
    QFETCH(QString, replyFile);
    QFETCH(Result, call);
    QFETCH(QString, expected);

    m_stub.setReplyFile(path, ServiceTest::reply(replyFile));
    LuHomeWorkManagerAdapter homework;
    QCOMPARE(call(homework), expected);
    // Many rows expect an empty or false result, which a call that never reached the network would
    // give too. The count shows that the reply was really asked for.
    QCOMPARE(m_stub.count(path), 1);
    m_stub.clearReply(path);
}

// The bodies are written out here because each one breaks a different assumption: the type of
// result, the type of the top level, the syntax, or having a body at all. Capitals pass, unlike in
// saveStudentAnswer of the homework service.
void TestServiceBadInput::cloudAnswerReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");

    QTest::newRow("SUCCESS in capitals") << QByteArray(R"({"result":"SUCCESS"})") << true;
    QTest::newRow("result is a number") << QByteArray(R"({"result":1})") << false;
    // The array holds a good object, but success must be read from a top-level object, so this
    // counts as a failure.
    QTest::newRow("top level is an array") << QByteArray(R"([{"result":"success"}])") << false;
    QTest::newRow("not JSON") << QByteArray("result=success") << false;
    QTest::newRow("empty body") << QByteArray() << false;
}

void TestServiceBadInput::cloudAnswerReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, success);

    const QString path = QStringLiteral("/api/lessonPlan/saveStudentAnswer");
    m_stub.setJson(path, body);
    LuCloudClassManagerAdapter cloud;
    // The spy has to exist before the call, because the signal is raised before saveStudentAnswer
    // returns. That is also why the count is checked without waiting.
    QSignalSpy spy(&cloud, &LuCloudClassManagerAdapter::uploadStudentAnswerBackData);
    const QJsonObject owner { { "planId", "101" }, { "columnId", "12" }, { "questionId", "q-single" } };
    cloud.saveStudentAnswer(5, "A", owner, 1, "", "");

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), success);
    // The owner record and the number 1 come back unchanged even when the reply is bad, so a
    // receiver can tell which answer failed.
    QCOMPARE(spy.at(0).at(1).toJsonObject(), owner);
    QCOMPARE(spy.at(0).at(2).toInt(), 1);
}

// Data is an object where an array is expected. The signal must still be raised once, with an
// empty array, and the copy kept in StudentData must be empty as well.
void TestServiceBadInput::commentConfigWithWrongData()
{
    const QString path = QStringLiteral("/lesson/getLessonCommentConfig");
    m_stub.setJson(path, R"({"result":"success","data":{"paramId":1}})");
    LuCloudClassManagerAdapter cloud;
    QSignalSpy spy(&cloud, &LuCloudClassManagerAdapter::sigLessonCommentConfig);
    cloud.getLessonCommentConfig();
    QCOMPARE(spy.count(), 1);
    QVERIFY(spy.at(0).at(0).value<QJsonArray>().isEmpty());
    QVERIFY(StudentData::gestance()->m_lessonCommentConfig.isEmpty());
}

void TestServiceBadInput::hugeIds()
{
    LuHomeWorkManagerAdapter homework;
    // Twenty digits do not fit in 64 bits, so the id goes out as 0. The second call uses
    // 9223372036854775807, the largest signed 64-bit value, which must pass through without losing
    // a digit.
    homework.updateReaded("99999999999999999999");
    QCOMPARE(m_stub.lastRequest("/api/homework/updateReaded").param("lessonWorkId"), QStringLiteral("0"));
    homework.updateReaded("9223372036854775807");
    QCOMPARE(m_stub.lastRequest("/api/homework/updateReaded").param("lessonWorkId"),
             QStringLiteral("9223372036854775807"));

    // Ids past every integer width in the owner record and the plans.
    m_stub.setReplyFile("/api/lessonPlan/getLessonList", ServiceTest::reply("lessonplan_list.json"));
    LuCloudClassManagerAdapter cloud;
    // Loads real plans first, so that the calls below search a filled list and not an empty one.
    cloud.getLessonList();
    QSignalSpy spy(&cloud, &LuCloudClassManagerAdapter::sigTeacherSendQuestionData);
    // The question id is an ordinary one, but 1e300 and -1e300 lie outside every integer type and
    // match no plan or column. No question may be sent.
    cloud.getQuestionDataById(QJsonObject { { "planId", 1e300 }, { "columnId", -1e300 }, { "questionId", "q-single" } }, 1);
    QCOMPARE(spy.count(), 0);
    // Combines an unknown plan with a negative index; the result must be empty.
    QVERIFY(cloud.getCurrentItemBaseImage(QJsonObject { { "planId", 1e300 } }, -5).isEmpty());
    // Nothing is compared after these calls. They pass if the extreme page, topic and id values
    // are survived without a crash.
    cloud.resetPageView(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), QJsonObject());
    cloud.nextTopic();
    cloud.jumpTopic(std::numeric_limits<int>::max());
}

void TestServiceBadInput::postTimeOut()
{
    const QString listPath = QStringLiteral("/api/lessonPlan/getLessonList");
    m_stub.setNeverAnswer(listPath);
    // The limits must be set before the first request. cleanup puts the normal ones back.
    LuHttpClient::getInstance()->setTimeouts(kShortWaitMs, kShortWaitMs * 2);

    LuCloudClassManagerAdapter cloud;
    LuHomeWorkManagerAdapter homework;
    QSignalSpy cloudSpy(&cloud, &LuCloudClassManagerAdapter::requestTimerOut);
    // The homework service sends nothing at first. Its spy is there to show that it hears of a
    // timeout caused by the cloud service.
    QSignalSpy homeworkSpy(&homework, &LuHomeWorkManagerAdapter::requestTimerOut);
    QElapsedTimer clock;
    clock.start();
    cloud.getLessonList();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(cloud.lessonListIsEmpty());
    // The client is shared: every service hears of a POST that timed out.
    QCOMPARE(cloudSpy.count(), 1);
    QCOMPARE(homeworkSpy.count(), 1);

    m_stub.setNeverAnswer("/api/lessonPlan/saveStudentAnswer");
    QSignalSpy answerSpy(&cloud, &LuCloudClassManagerAdapter::uploadStudentAnswerBackData);
    // A timeout must also reach the caller as a failed answer, so the result signal comes with
    // false in addition to requestTimerOut.
    cloud.saveStudentAnswer(1, "A", QJsonObject(), 0, "", "");
    QCOMPARE(answerSpy.count(), 1);
    QCOMPARE(answerSpy.at(0).at(0).toBool(), false);

    m_stub.setNeverAnswer("/api/homework/getErrReason");
    QVERIFY(homework.getErrReason().isEmpty());
    // One signal for each POST that timed out: getLessonList, saveStudentAnswer and getErrReason.
    // The first two were sent by the cloud service.
    QCOMPARE(homeworkSpy.count(), 3);
    // The clock has been running since before the first request, so this bounds all three waits
    // together.
    QVERIFY(clock.elapsed() < 10000);

    m_stub.clearReply(listPath);
    m_stub.clearReply("/api/lessonPlan/saveStudentAnswer");
    m_stub.clearReply("/api/homework/getErrReason");
}

void TestServiceBadInput::getTimeOut()
{
    const QString detail = QStringLiteral("/marketing/app/api/s/cloud/disk/file/detail");
    m_stub.setNeverAnswer(detail);
    LuHttpClient::getInstance()->setTimeouts(kShortWaitMs, kShortWaitMs * 2);

    LuMiniLessonManager mini;
    // This adapter sends nothing and only listens. In postTimeOut such a listener hears of another
    // service's timeout, so a count of 0 here shows that a GET is treated differently.
    LuCloudClassManagerAdapter cloud;
    QSignalSpy spy(&cloud, &LuCloudClassManagerAdapter::requestTimerOut);
    QElapsedTimer clock;
    clock.start();
    // The caller learns of the timeout from the empty result alone.
    QVERIFY(mini.getCloudDiskFileInfo("f-1").isEmpty());
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(spy.count(), 0); // a GET that times out raises nothing
    m_stub.clearReply(detail);
}

// The guiless main still creates a QCoreApplication, which gives the network code an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestServiceBadInput)
#include "tst_servicebadinput.moc"
