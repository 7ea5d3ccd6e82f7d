// The sit-in's lesson-plan service: the lesson list at creation with up to
// three tries, the failure flag of the record, the engine's reach to the
// plans, and the lesson values the shared services read from the record.
#include "FakeTransport.h"
#include "HttpStub.h"
#include "LessonValues.h"
#include "classroom/core/LuHttpClient.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/plan/LuCloudClassManagerAdapter.h"
#include "onetoone-sitin/plan/SitinRecords.h"

#include <QSignalSpy>
#include <QtTest>

using SitinPlans = onetoone_sitin::LuCloudClassManagerAdapter;
using onetoone_sitin::StudentData;

namespace {
const char *const kList = "/v2.4/api/lessonPlan/getLessonList";
// Well-formed JSON with success false uses up a try just as an unreadable body does: in "second
// call" it is followed by kPlans and two requests are counted.
const QByteArray kFail = R"({"success":false,"message":"busy"})";
// One plan, 11, with one item, 21, that holds one resource. engineReachesThePlans looks up these
// two ids and expects one entry, so the ids here and there change together.
const QByteArray kPlans = R"({"success":true,"data":[{"planType":1,"planInfo":{"planId":11,"items":[{"itemId":21,"itemType":0,"resourceContents":[{"imageUrl":"a.png"}]}]}}]})";
} // namespace

class TestSitinLessonPlan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void triesAtCreation_data();
    void triesAtCreation();
    void viewInstanceLoadsAfterTheBuild();
    void engineReachesThePlans();
    void recordValues();

private:
    HttpStub m_platform;
};

void TestSitinLessonPlan::initTestCase()
{
    QVERIFY(m_platform.start());
    // Done once for the whole run, before a test builds an adapter or reads LessonValues.
    onetoone_sitin::SitinRecords::handOut();
}

// Runs before each test and each data row. The record is one object shared by the whole process,
// so what a test leaves in it has to be put back: recordValues ends with lesson 7002, while
// triesAtCreation expects 7001.
void TestSitinLessonPlan::init()
{
    StudentData *d = StudentData::gestance();
    // The stub's port is known only after start(), so the address is put together here and not as
    // a constant.
    d->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_platform.port());
    d->m_lessonId = QStringLiteral("7001");
    d->m_cloudLessonFlag = false;
    m_platform.clearRequests();
    // The "three failures" row leaves its fourth answer unrequested; the path is cleared so that
    // the next test does not begin with it.
    m_platform.clearReply(QString::fromLatin1(kList));
}

void TestSitinLessonPlan::triesAtCreation_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("failed");
    QTest::newRow("first call") << QList<QByteArray>{kPlans} << 1 << false;
    QTest::newRow("second call") << QList<QByteArray>{kFail, kPlans} << 2 << false;
    // The fourth answer would succeed. Three requests and a set flag show that the adapter gives
    // up before asking for it.
    QTest::newRow("three failures") << QList<QByteArray>{kFail, kFail, kFail, kPlans} << 3 << true;
    // Plain text, an empty body and a cut-off object: none of them parses, and each costs one try.
    QTest::newRow("not json") << QList<QByteArray>{"<html>", "", "{"} << 3 << true;
}

void TestSitinLessonPlan::triesAtCreation()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, requests);
    QFETCH(bool, failed);
    for (const QByteArray &a : answers) {
        HttpStub::Reply r;
        r.headers = {{"Content-Type", "application/json"}};
        r.body = a;
        m_platform.enqueueReply(QString::fromLatin1(kList), r);
    }
    // With a parent the adapter loads inside its constructor, so the counts below are compared
    // without waiting. The owner is declared first and so destroyed last; the other way round it
    // would delete an adapter that lives on the stack.
    QObject owner;
    SitinPlans adapter(&owner);
    QCOMPARE(m_platform.count(QString::fromLatin1(kList)), requests);
    QCOMPARE(adapter.fetchCount(), requests);
    QCOMPARE(StudentData::gestance()->m_cloudLessonFlag, failed);
    QCOMPARE(adapter.lessonListIsEmpty(), failed);
    QCOMPARE(m_platform.lastRequest(QString::fromLatin1(kList)).param(QStringLiteral("lessonId")), QStringLiteral("7001"));
}

// Made by a view (no parent) while the screen is built: no wait inside the build.
void TestSitinLessonPlan::viewInstanceLoadsAfterTheBuild()
{
    m_platform.setJson(QString::fromLatin1(kList), kPlans);
    SitinPlans adapter;
    // No request yet when the constructor returns; the next line runs the event loop until the
    // delayed one arrives.
    QCOMPARE(m_platform.count(QString::fromLatin1(kList)), 0);
    QTRY_COMPARE(m_platform.count(QString::fromLatin1(kList)), 1);
    QVERIFY(!adapter.lessonListIsEmpty());
}

void TestSitinLessonPlan::engineReachesThePlans()
{
    m_platform.setJson(QString::fromLatin1(kList), kPlans);
    // A transport that goes nowhere: the engine's link is not under test here.
    onetoone_sitin::SocketHandler engine(nullptr, new FakeTransport, onetoone_sitin::SessionTiming(), {},
                                         [](onetoone_sitin::SocketHandler *e) { SitinPlans::attachTo(e); });
    // The callback given to the engine attaches the adapter as its child, and the single request
    // is already counted once the engine is constructed.
    auto *adapter = engine.findChild<SitinPlans *>();
    QVERIFY(adapter);
    QCOMPARE(m_platform.count(QString::fromLatin1(kList)), 1);
    QCOMPARE(adapter->getColumnItemNumber(QStringLiteral("11"), QStringLiteral("21")).size(), 1);
}

void TestSitinLessonPlan::recordValues()
{
    // The two user ids differ (501 and 900101), so a mix-up of teacher and own user would show.
    StudentData *d = StudentData::gestance();
    d->m_studyUrl = QStringLiteral("127.0.0.1:1/study");
    d->m_token = QStringLiteral("t-1");
    d->m_teacher.userId = QStringLiteral("501");
    d->m_selfInfo.userId = QStringLiteral("900101");
    const LessonValues v = LessonValues::current();
    QCOMPARE(v.apiUrl, d->m_apiUrl);
    QCOMPARE(v.studyUrl, d->m_studyUrl);
    QCOMPARE(v.lessonId, QStringLiteral("7001"));
    QCOMPARE(v.teacherId, QStringLiteral("501"));
    QCOMPARE(v.ownUserId, QStringLiteral("900101"));
    QCOMPARE(v.token, QStringLiteral("t-1"));
    // Read at call time: a later change of the record is seen.
    d->m_lessonId = QStringLiteral("7002");
    QCOMPARE(LessonValues::current().lessonId, QStringLiteral("7002"));
}

QTEST_MAIN(TestSitinLessonPlan)

#include "tst_sitinlessonplan.moc"
