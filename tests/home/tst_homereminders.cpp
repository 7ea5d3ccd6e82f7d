// The reminder service against the platform stub: what each request sends,
// which signal an answer raises, the poll and the environment hand-over.
#include "HomeSession.h"
#include "HttpStub.h"
#include "home/LuHttpClient.h"
#include "LuMassgeRemindManager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const char kRemindPath[] = "/v2.4/app/student/remind";
const char kTagPath[] = "/v2.4/app/student/remind/tag";
// The result word is upper case here and lower case in markRead, and "list" still counts as a
// success. The third remindTime is text instead of a number, and that entry must stay in the list,
// since the size is checked to be 3.
const char kList[] = R"json({"result":"SUCCESS","data":{"total":3,"remindList":[
 {"lessonId":4175511,"remindId":12,"remindStatus":1,"remindType":2,"content":"录播已生成(4175511)","remindTime":1765951200000},
 {"lessonId":4175512,"remindId":7,"remindStatus":0,"remindType":2,"content":"录播已生成(4175512)","remindTime":1765954800000},
 {"lessonId":4175513,"remindId":30,"remindStatus":0,"remindType":2,"content":"课程即将开始","remindTime":"soon"}]}})json";
}

class TestHomeReminders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void remindRequestAndAnswers_data();
    void remindRequestAndAnswers();
    void markRead_data();
    void markRead();
    void pollsEveryInterval();
    void currentStage();

private:
    // The default interval is an hour, so in the tests that do not ask for polling no timer
    // request mixes with the one they send.
    std::unique_ptr<LuMassgeRemindManager> make(int pollMs = 3600000);
    HttpStub m_stub;
    QTemporaryDir m_dir;
    // The managers get this as a raw pointer. They are locals of the test methods, so they are
    // gone before the client is.
    std::unique_ptr<LuHttpClient> m_client;
};

void TestHomeReminders::initTestCase()
{
    QVERIFY(m_stub.start());
    // An ini file in spite of its suffix: the format is passed to QSettings explicitly. The inner
    // block closes the settings object, which writes the values out before the client reads the
    // path.
    const QString env = m_dir.filePath("Dodud.dll");
    {
        QSettings s(env, QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 0);
        s.setValue("EnvironmentType/name", "stage2");
        // Both addresses lead to the stub, so requests arrive there whichever of the two the
        // environment type selects.
        s.setValue("V2.4/stage", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
        s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
    }
    m_client = std::make_unique<LuHttpClient>(env);
    m_client->setTimeouts(600, 800);
    HomeSession::instance().token = QStringLiteral("tok-remind-0011223344");
    HomeSession::instance().userId = QStringLiteral("900101");
}

// Runs before each data row. Without it lastRequest could return the request of the row before,
// and a row would inherit that row's answer.
void TestHomeReminders::init()
{
    m_stub.clearRequests();
    m_stub.clearReply(kRemindPath);
}

std::unique_ptr<LuMassgeRemindManager> TestHomeReminders::make(int pollMs)
{
    LuMassgeRemindManager::Options o;
    o.client = m_client.get();
    o.pollMs = pollMs;
    return std::make_unique<LuMassgeRemindManager>(o, nullptr);
}

// An empty answer goes out through remindChange with an empty object, even when the new ones were
// asked for; remindNewChange is expected just for a filled list. A failure or an unreadable answer
// raises neither signal.
void TestHomeReminders::remindRequestAndAnswers_data()
{
    QTest::addColumn<bool>("newOnes");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("changes");     // remindChange
    QTest::addColumn<int>("newChanges");  // remindNewChange
    QTest::addColumn<bool>("emptyData");
    QTest::newRow("list") << false << QByteArray(kList) << 1 << 0 << false;
    QTest::newRow("list, empty answer") << false << QByteArray() << 1 << 0 << true;
    QTest::newRow("list, failure") << false << QByteArray(R"({"result":"fail","message":"x"})") << 0 << 0 << false;
    QTest::newRow("new ones") << true << QByteArray(kList) << 0 << 1 << false;
    QTest::newRow("new ones, empty answer") << true << QByteArray() << 1 << 0 << true;
    QTest::newRow("new ones, not JSON") << true << QByteArray("<html>") << 0 << 0 << false;
}

void TestHomeReminders::remindRequestAndAnswers()
{
    QFETCH(bool, newOnes);
    QFETCH(QByteArray, answer);
    QFETCH(int, changes);
    QFETCH(int, newChanges);
    QFETCH(bool, emptyData);
    // The empty case is a proper 200 with a body of zero bytes, not a failed request.
    if (answer.isEmpty())
        m_stub.setStatus(kRemindPath, 200, QByteArray());
    else
        m_stub.setJson(kRemindPath, answer);
    auto manager = make();
    QSignalSpy change(manager.get(), &LuMassgeRemindManager::remindChange);
    QSignalSpy fresh(manager.get(), &LuMassgeRemindManager::remindNewChange);
    if (newOnes)
        manager->getNewRemind(1, 1);
    else
        manager->getRemind(2, 3);
    // The counts are read straight after the call, with no event loop in between, so the request
    // has to be answered and the signal raised before getRemind or getNewRemind returns.
    QCOMPARE(change.count(), changes);
    QCOMPARE(fresh.count(), newChanges);
    if (changes)
        QCOMPARE(change.at(0).at(0).toJsonObject().isEmpty(), emptyData);
    if (newChanges)
        QCOMPARE(fresh.at(0).at(0).toJsonObject().value("total").toInt(), 3);
    if (changes && !emptyData)
        QCOMPARE(change.at(0).at(0).toJsonObject().value("remindList").toArray().size(), 3);

    const HttpStub::Request r = m_stub.lastRequest(kRemindPath);
    // getRemind(2, 3) must arrive as type 2 and pageIndex 3. The two numbers differ so that
    // swapped arguments would show.
    QCOMPARE(r.param("type"), newOnes ? QString("1") : QString("2"));
    QCOMPARE(r.param("pageIndex"), newOnes ? QString("1") : QString("3"));
    QCOMPARE(r.param("userId"), QString("900101"));
    QCOMPARE(r.param("token"), QString("tok-remind-0011223344"));
    QVERIFY(!r.hasParam("timestamp"));
    QVERIFY(!r.hasParam("appVersion"));
    QVERIFY(!r.hasParam("apiVersion"));
    QVERIFY(r.signValid);
    // Equality with its own upper-case form means that the signature holds no lower-case letter.
    QCOMPARE(r.sign, r.sign.toUpper());
}

void TestHomeReminders::markRead_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QString>("sent");
    // The ids travel as one comma-separated parameter in the order given. Text and whole doubles
    // come out as plain integers, so "41" and 5.0 give "41,5". An id that does not fit becomes 0
    // and keeps its place.
    QTest::newRow("three ids") << QVariantList{12, 7, 30} << "12,7,30";
    QTest::newRow("one id") << QVariantList{12} << "12";
    QTest::newRow("ids as text") << QVariantList{"41", 5.0} << "41,5";
    QTest::newRow("an id beyond 64 bits is 0") << QVariantList{12, 1e300} << "12,0";
}

void TestHomeReminders::markRead()
{
    QFETCH(QVariantList, ids);
    QFETCH(QString, sent);
    m_stub.setJson(kTagPath, R"({"result":"success"})");
    auto manager = make();
    QSignalSpy change(manager.get(), &LuMassgeRemindManager::remindChange);
    manager->getRemindTag(QJsonArray::fromVariantList(ids));
    const HttpStub::Request r = m_stub.lastRequest(kTagPath);
    QCOMPARE(r.param("remindIds"), sent);
    QCOMPARE(r.param("userId"), QString("900101"));
    QCOMPARE(r.param("token"), QString("tok-remind-0011223344"));
    QVERIFY(r.signValid);
    // Marking as read does not raise remindChange, so a caller cannot wait for that signal after
    // getRemindTag.
    QCOMPARE(change.count(), 0);
}

void TestHomeReminders::pollsEveryInterval()
{
    m_stub.setJson(kRemindPath, kList);
    auto manager = make(150);
    QSignalSpy fresh(manager.get(), &LuMassgeRemindManager::remindNewChange);
    // Nothing is sent at construction; the first poll comes one interval later.
    QCOMPARE(m_stub.count(kRemindPath), 0);
    QTRY_COMPARE(fresh.count(), 1);
    // Three signals show that the timer repeats instead of firing once. Each poll must ask for the
    // same thing as getNewRemind(1, 1).
    QTRY_VERIFY(fresh.count() >= 3);
    for (const HttpStub::Request &r : m_stub.requests(kRemindPath)) {
        QCOMPARE(r.param("type"), QString("1"));
        QCOMPARE(r.param("pageIndex"), QString("1"));
    }
}

void TestHomeReminders::currentStage()
{
    auto manager = make();
    QSignalSpy stage(manager.get(), &LuMassgeRemindManager::sigStageInfo);
    manager->getCurrentStage();
    QCOMPARE(stage.count(), 1);
    // The expected values are taken from the client, not from the literals in initTestCase,
    // because the point is that the manager passes on what the client holds. The signal has to
    // come during the call.
    QCOMPARE(stage.at(0).at(0).toInt(), m_client->environmentType());
    QCOMPARE(stage.at(0).at(1).toString(), m_client->environmentName());
}

QTEST_MAIN(TestHomeReminders)
#include "tst_homereminders.moc"
