// The student's lesson-plan adapter: the list loaded at creation with up to
// three tries, the reason of a final failure reported, and the shared
// failure flag asked by the menu.
#include "DuopupilProfile.h"
#include "DuopupilRecords.h"
#include "HttpStub.h"
#include "classroom/core/LuHttpClient.h"
#include "ProgramProfile.h"
#include "onetoone-student/LuCloudClassManagerAdapter.h"
#include "onetoone-student/StudentData.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using Adapter = onetoone_student::LuCloudClassManagerAdapter;

namespace {
// Stub replies and request counts are keyed by this path, so it has to match the one the adapter
// asks for exactly.
const QString kListPath = QStringLiteral("/api/lessonPlan/getLessonList");

// An unreadable fixture comes back as an empty array. The success rows would then serve an empty
// body, which the adapter counts as a failed try, so they fail instead of passing unnoticed.
QByteArray planList()
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/replies/services/lessonplan_list.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status and body vary by row while the content type stays JSON, even for the empty bodies of
// the 500 replies.
HttpStub::Reply reply(int status, const QByteArray &body)
{
    HttpStub::Reply r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", "application/json"}};
    return r;
}
} // namespace

// One stub server, one StudentData and one LuHttpClient serve all the cases. initTestCase fills in
// what stays the same. init puts back what a case may have changed: the address, the failure flag,
// the replies, the reports and the time-outs. A new case that alters other shared state must have
// it restored there too.
class TestDuopupilLessonPlans : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void creation_data();
    void creation();
    void secondTrySucceedsThenReloadsReport();
    void laterAdapterAfterATripleFailure();
    void silenceEndsEachTry();
    void refusedConnection();
    void onlyPlansOfTypeOne();

private:
    void pointAt(const QString &host);
    HttpStub m_stub;
    QList<QPair<QString, QJsonObject>> m_reports;
};

void TestDuopupilLessonPlans::initTestCase()
{
    ProgramProfile::setCurrent(DuopupilProfile::make());
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    // 2147483648 is one more than a signed 32-bit integer holds, so an id squeezed through an int
    // on its way to the request would show up in creation().
    d->m_lessonId = QStringLiteral("2147483648");
    d->m_token = QStringLiteral("tok-plans");
    d->m_apiVersion = QStringLiteral("2.5");
    d->m_appVersion = QStringLiteral("3.0.1");
    DuopupilRecords::handOut();
    // Before any request.
    QCOMPARE(LuHttpClient::getInstance()->statusCode(), 200);
    QVERIFY(m_stub.start());
    // The reporter is set on the class, not on an adapter, and it captures this object. Reports of
    // every adapter therefore land in m_reports, including those made inside a constructor.
    Adapter::setReporter([this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
}

// m_apiUrl takes host and port without a scheme, and adapters created afterwards send their
// requests there.
void TestDuopupilLessonPlans::pointAt(const QString &host)
{
    onetoone_student::StudentData::gestance()->m_apiUrl = host;
}

void TestDuopupilLessonPlans::init()
{
    pointAt(m_stub.baseUrl().mid(int(qstrlen("http://"))));
    // A triple failure leaves this flag set for the whole process. Without the reset, the adapter
    // of the next case would send no request at all.
    onetoone_student::StudentData::gestance()->m_cloudLessonFlag = false;
    m_stub.clearRequests();
    m_stub.clearReply(kListPath);
    m_reports.clear();
    // Undoes the 200 and 300 ms of silenceEndsEachTry, which could otherwise cut off an ordinary
    // reply in a later case.
    LuHttpClient::getInstance()->setTimeouts(LuHttpClient::kRequestTimeoutMs, LuHttpClient::kPostBackstopMs);
}

// Each row gives the replies in the order they are served, the number of requests that should use
// them up, and the message of the final report.
void TestDuopupilLessonPlans::creation_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<QByteArray>>("bodies");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("errMsg"); // empty: no report
    const QByteArray ok = planList();
    const QByteArray fail = R"({"success":false,"result":"fail","message":"no plan"})";
    QTest::newRow("first try succeeds") << QList<int>{200} << QList<QByteArray>{ok} << 1 << QString();
    QTest::newRow("three times 500") << QList<int>{500, 500, 500} << QList<QByteArray>{"", "", ""} << 3
                                     << QStringLiteral("接口服务器系统异常，接口返回500");
    // A 200 status alone is not a success: an empty body uses up all three tries and has its own
    // message.
    QTest::newRow("200, empty body") << QList<int>{200, 200, 200} << QList<QByteArray>{"", "", ""} << 3
                                     << QStringLiteral("接口返回数据异常，数据获取为空");
    QTest::newRow("200, result fail") << QList<int>{200, 200, 200} << QList<QByteArray>{fail, fail, fail} << 3
                                      << QStringLiteral("接口返回数据异常，result字段不为success");
    // The last permitted try still counts. After 500 and 404 the third reply is good, so three
    // requests are made and nothing is reported.
    QTest::newRow("fails twice, third succeeds") << QList<int>{500, 404, 200} << QList<QByteArray>{"", "", ok} << 3
                                                 << QString();
}

void TestDuopupilLessonPlans::creation()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QList<QByteArray>, bodies);
    QFETCH(int, requests);
    QFETCH(QString, errMsg);
    for (int i = 0; i < statuses.size(); ++i)
        m_stub.enqueueReply(kListPath, reply(statuses.at(i), bodies.at(i)));

    // The replies are queued beforehand because the constructor itself fetches the list and
    // returns after its last try. The counts can be compared at once, without waiting.
    Adapter adapter;
    QCOMPARE(m_stub.count(kListPath), requests);
    QCOMPARE(adapter.fetchCount(), requests);
    QVERIFY(m_stub.lastRequest(kListPath).signValid);
    QCOMPARE(m_stub.lastRequest(kListPath).param("lessonId"), QStringLiteral("2147483648"));
    QCOMPARE(m_stub.lastRequest(kListPath).param("userType"), QStringLiteral("STU"));
    // The spy can be attached only once the adapter exists, so it misses anything emitted during
    // construction. justGetCourseIsSuccess() is what raises the failure signal afterwards.
    QSignalSpy failed(&adapter, &::LuCloudClassManagerAdapter::sigGetLessonListFail);
    adapter.justGetCourseIsSuccess();
    if (errMsg.isEmpty()) {
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(failed.size(), 0);
        QVERIFY(!adapter.lessonListIsEmpty());
        return;
    }
    // Three failed tries make one report, not three.
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).first, QStringLiteral("lessonBaseInfo"));
    QCOMPARE(m_reports.at(0).second, (QJsonObject{{"result", "0"}, {"api_name", "getLessonPlanList"}, {"errMsg", errMsg}}));
    QCOMPARE(failed.size(), 1);
}

void TestDuopupilLessonPlans::secondTrySucceedsThenReloadsReport()
{
    m_stub.enqueueReply(kListPath, reply(500, ""));
    m_stub.enqueueReply(kListPath, reply(200, planList()));
    Adapter adapter;
    // 500 and then 200: the second try succeeds, the third is not used and the 500 leaves no
    // report.
    QCOMPARE(adapter.fetchCount(), 2);
    QVERIFY(m_reports.isEmpty());
    // The menu's two reloads fail: each is reported.
    m_stub.setStatus(kListPath, 503);
    adapter.getLessonList();
    adapter.getLessonList();
    // Two requests from creation and one from each reload make four. A reload does not try again
    // on its own.
    QCOMPARE(m_stub.count(kListPath), 4);
    QCOMPARE(m_reports.size(), 2);
    QCOMPARE(m_reports.at(1).second.value("errMsg").toString(), QStringLiteral("接口服务器系统异常，接口返回503"));
}

void TestDuopupilLessonPlans::laterAdapterAfterATripleFailure()
{
    // A standing status rather than a queue, so any number of requests gets the same 500.
    m_stub.setStatus(kListPath, 500);
    Adapter first;
    QCOMPARE(m_stub.count(kListPath), 3);
    // Clearing here lets the count of 0 below speak for the second adapter alone.
    m_stub.clearRequests();
    m_reports.clear();
    // The flag is the process's: the next adapter asks nothing.
    Adapter later;
    QCOMPARE(m_stub.count(kListPath), 0);
    QCOMPARE(later.fetchCount(), 0);
    QSignalSpy failed(&later, &::LuCloudClassManagerAdapter::sigGetLessonListFail);
    later.justGetCourseIsSuccess();
    QCOMPARE(failed.size(), 1);
    // With the counter at 0 its own reloads never report.
    later.getLessonList();
    QVERIFY(m_reports.isEmpty());
}

void TestDuopupilLessonPlans::silenceEndsEachTry()
{
    m_stub.setNeverAnswer(kListPath);
    // Three silent tries would otherwise each last the full default time-out.
    LuHttpClient::getInstance()->setTimeouts(200, 300);
    Adapter adapter;
    QCOMPARE(m_stub.count(kListPath), 3);
    // With no HTTP answer the client's status is 0, unlike the 200 it holds before its first
    // request.
    QCOMPARE(LuHttpClient::getInstance()->statusCode(), 0);
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).second.value("errMsg").toString(), QStringLiteral("客户端没有连接网络"));
}

void TestDuopupilLessonPlans::refusedConnection()
{
    // Listening and closing again yields a port number with no listener behind it, so the
    // connection is refused at once instead of timing out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    pointAt(QStringLiteral("127.0.0.1:%1").arg(port));
    Adapter adapter;
    QCOMPARE(adapter.fetchCount(), 3);
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).second.value("errMsg").toString(), QStringLiteral("客户端没有连接网络"));
}

void TestDuopupilLessonPlans::onlyPlansOfTypeOne()
{
    m_stub.setJson(kListPath, planList());
    Adapter adapter;
    // Plan 900 is of type 2, plan 101 of type 1 (fixture).
    QCOMPARE(adapter.getColumnItemNumber(QStringLiteral("900"), QStringLiteral("91")), QJsonArray());
    // Four columns are tried because the check needs plan 101 to have items in some column, no
    // matter which.
    bool anyColumn = false;
    for (const char *column : {"11", "12", "13", "14"})
        anyColumn = anyColumn || !adapter.getColumnItemNumber(QStringLiteral("101"), QLatin1String(column)).isEmpty();
    QVERIFY(anyColumn);
}

QTEST_MAIN(TestDuopupilLessonPlans)
#include "tst_duopupillessonplans.moc"
