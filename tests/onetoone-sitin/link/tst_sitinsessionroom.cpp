// The one-to-one session over its real link against the one-to-one room
// stand-in: the entry with history batches and the online check, the queue
// with a withheld response, the server's frames acknowledged and
// de-duplicated, a dropped link entered again with the command in flight
// renumbered, and the link closed by disconnectSocket.
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "LumoSettings.h"
#include "OneToOneRoomStub.h"
#include "CountingEngine.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "TextFrame.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using mars::stn::LongLinkKit;
using namespace onetoone_sitin;

namespace {
const QString kSelf = QStringLiteral("900101");
const QString kTeacher = QStringLiteral("501");
const QString kStudent = QStringLiteral("8001");

using Engine = CountingEngine;

QString goTo(int page)
{
    return OneToOneRoomStub::object(QStringLiteral("page"), QStringLiteral("goto"),
                                    {{QStringLiteral("page"), QString::number(page)}});
}

QStringList numbers(const QList<OneToOneRoomStub::Frame> &frames)
{
    QStringList out;
    for (const OneToOneRoomStub::Frame &f : frames)
        out << f.number;
    return out;
}
} // namespace

class TestSitinSessionRoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entryThroughHistoryBatches();
    void withheldResponseResentUntilTheLateAnswer();
    void inboundAcknowledgedAndDeduplicated();
    void droppedLinkEntersAgain();
    void disconnectClosesTheLink();

private:
    Engine *make(int resendAfterMs = 300);
    QTemporaryDir m_dir;
    OneToOneRoomStub *m_room = nullptr;
    Engine *m_engine = nullptr;
    QList<QPair<QString, QJsonObject>> m_reports;
};

void TestSitinSessionRoom::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
    LongLinkManager::getInstance();
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = kSelf;
    d->m_lessonId = QStringLiteral("7001");
    d->m_teacher.userId = kTeacher;
    d->m_teacher.roomTeacherId = kTeacher;
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = kStudent;
    d->m_studentList[0].type = QStringLiteral("A");
}

void TestSitinSessionRoom::init()
{
    LongLinkKit::onCreate();
    m_room = new OneToOneRoomStub;
    QVERIFY(m_room->start());
    m_room->setOnlineIds({kTeacher, kStudent, kSelf});
    const QString ini = m_dir.filePath(QStringLiteral("lumo-%1.ini").arg(QTest::currentTestFunction()));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[OneToOne]\nlongLinkPort=%1\n").arg(m_room->port()).toUtf8());
    f.close();
    LumoSettings::setFilePath(ini);
    StudentData::gestance()->m_address = OneToOneRoomStub::address();
    StudentData::gestance()->m_usersInRoom.clear();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_preferredAddresses = {QVariantMap{{"ip", OneToOneRoomStub::address()}, {"port", "5122"}}};
    tp->m_enterFlag = QStringLiteral("N");
    tp->m_leaving = false;
    m_reports.clear();
}

void TestSitinSessionRoom::cleanup()
{
    delete m_engine;
    m_engine = nullptr;
    LongLinkKit::onDestroy();
    delete m_room;
    m_room = nullptr;
}

Engine *TestSitinSessionRoom::make(int resendAfterMs)
{
    SessionTiming timing;
    timing.pumpMs = 10;
    timing.resendAfterMs = resendAfterMs;
    timing.networkPollMs = timing.audioQualityMs = 1000000;
    timing.disconnectMs = 20;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    m_engine = new Engine(nullptr, nullptr, timing,
                          [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
    return m_engine;
}

// Five history entries in batches of two: three synchronize requests, each
// from the last inbound number, all five entries applied, then the online
// check opens the queue with everyone present.
void TestSitinSessionRoom::entryThroughHistoryBatches()
{
    for (int page = 1; page <= 5; ++page)
        m_room->addHistory(kTeacher, goTo(page), 1700000000000 + page);
    m_room->setBatchSize(2);
    make();
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->queueOpen(), 20000);

    const QList<OneToOneRoomStub::Frame> entries = m_room->frames(QStringLiteral("enterRoom"));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().number, QStringLiteral("1"));
    QCOMPARE(entries.first().content.value("userType").toString(), QStringLiteral("audit"));
    QCOMPARE(entries.first().content.value("flag").toString(), QStringLiteral("N"));
    QVERIFY(entries.first().text.endsWith(R"("userId":"900101","lessonId":"7001"})"));

    const QList<OneToOneRoomStub::Frame> syncs = m_room->frames(QStringLiteral("synchronize"));
    QCOMPARE(numbers(syncs), (QStringList{"2", "3", "4"}));
    QCOMPARE(syncs.first().content.value("currentIndex").toString(), QStringLiteral("0"));
    QCOMPARE(syncs.first().content.value("includeSelfMsg").toString(), QStringLiteral("1"));
    QCOMPARE(m_engine->historyEntriesApplied(), 5);
    QCOMPARE(m_room->frames(QStringLiteral("onlineState")).size(), 1);
    QCOMPARE(numbers(m_room->frames(QStringLiteral("onlineState"))), QStringList{"5"});
    QVERIFY(TemporaryParameter::gestance()->m_teacherOnline);
    QVERIFY(TemporaryParameter::gestance()->m_studentOnline);
    QVERIFY(StudentData::gestance()->m_usersInRoom.contains(kSelf));
    // The room's own frames are numbered 0: none was acknowledged.
    QVERIFY(m_room->acknowledgements().isEmpty());
    bool entered = false;
    for (const auto &r : m_reports)
        entered |= r.first == QLatin1String("lessonBaseInfo") && r.second.value("result").toString() == QLatin1String("1");
    QVERIFY(entered);
}

// Nothing answers: the same text again after each resend age, the next one
// waits; the late answer lets it out.
void TestSitinSessionRoom::withheldResponseResentUntilTheLateAnswer()
{
    make();
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->queueOpen(), 20000);
    m_room->setWithholdAll(true);
    m_engine->setLessonStarted(true);
    m_engine->sendLocalMessage(goTo(1), true, false);
    m_engine->sendLocalMessage(goTo(2), true, false);
    QTRY_VERIFY_WITH_TIMEOUT(m_room->frames(QStringLiteral("goto")).size() >= 3, 10000);
    const QList<OneToOneRoomStub::Frame> tries = m_room->frames(QStringLiteral("goto"));
    for (const OneToOneRoomStub::Frame &g : tries)
        QCOMPARE(g.text, tries.first().text);
    QCOMPARE(tries.first().content.value("page").toString(), QStringLiteral("1"));
    QVERIFY(m_room->releaseWithheld() >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_room->frames(QStringLiteral("goto")).last().content.value("page").toString(),
                              QStringLiteral("2"), 10000);
    QCOMPARE(m_room->frames(QStringLiteral("goto")).last().number.toInt(), tries.first().number.toInt() + 1);
}

// A numbered frame twice is acknowledged twice and applied once; lines
// without the frame shape get no acknowledgement; a frame numbered 0 none.
void TestSitinSessionRoom::inboundAcknowledgedAndDeduplicated()
{
    make();
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->queueOpen(), 20000);
    const QString trail = OneToOneRoomStub::object(QStringLiteral("draw"), QStringLiteral("trail"));
    const QString repeated = OneToOneRoomStub::frameText(QStringLiteral("7"), kTeacher, 1700000000000, trail);
    QVERIFY(m_room->pushLine(repeated));
    QVERIFY(m_room->pushLine(repeated));
    for (const char *bad : {"abc", "5#", "5#{}", "x#{1:2}#{}"})
        QVERIFY(m_room->pushLine(QString::fromLatin1(bad)));
    QVERIFY(m_room->pushUnnumbered(trail));
    QVERIFY(m_room->pushLine(OneToOneRoomStub::frameText(QStringLiteral("8"), kTeacher, 1700000000001, trail)));
    QTRY_COMPARE_WITH_TIMEOUT(m_room->acknowledgements(), (QStringList{"7", "7", "8"}), 10000);
    QTRY_COMPARE(m_engine->classCommands, (QStringList{"draw/trail", "draw/trail", "draw/trail"}));
    QCOMPARE(m_engine->lastInboundNumber(), QStringLiteral("8"));
}

// The room drops the link under a command in flight: the link comes back,
// the observer enters again with the history asked without its own
// messages, and the command goes again, renumbered, once the queue reopens.
void TestSitinSessionRoom::droppedLinkEntersAgain()
{
    // Entry, synchronize and online check are the first three numbered
    // frames; the fourth, the command, stays unanswered (and is not resent
    // before the drop).
    m_room->withholdResponse(4);
    make(1000000);
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->queueOpen(), 20000);
    m_engine->setLessonStarted(true);
    m_engine->sendLocalMessage(goTo(3), true, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_room->withheldNumbers().size(), 1, 10000);
    const OneToOneRoomStub::Frame first = m_room->frames(QStringLiteral("goto")).first();

    m_room->dropLink();
    QTRY_COMPARE_WITH_TIMEOUT(m_room->frames(QStringLiteral("enterRoom")).size(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_room->frames(QStringLiteral("goto")).size(), 2, 20000);
    const QList<OneToOneRoomStub::Frame> syncs = m_room->frames(QStringLiteral("synchronize"));
    QCOMPARE(syncs.last().content.value("includeSelfMsg").toString(), QStringLiteral("0"));
    const OneToOneRoomStub::Frame again = m_room->frames(QStringLiteral("goto")).last();
    QCOMPARE(again.content.value("page").toString(), QStringLiteral("3"));
    QVERIFY(again.number.toInt() > syncs.last().number.toInt());
    QVERIFY(again.connection != first.connection);
    QVERIFY(again.arrivalMs >= m_room->frames(QStringLiteral("onlineState")).last().arrivalMs);
}

// After its pause the link is closed and no later push reaches the engine.
void TestSitinSessionRoom::disconnectClosesTheLink()
{
    make();
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->queueOpen(), 20000);
    QSignalSpy gone(m_room, &ClassroomServerStub::clientDisconnected);
    m_engine->disconnectSocket(true);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, 20000);
    QCOMPARE(m_room->connectionCount(), 0);
    QVERIFY(!m_room->pushServer(OneToOneRoomStub::object(QStringLiteral("server"), QStringLiteral("kickOut"))));
    QTest::qWait(100);
    QVERIFY(m_engine->classCommands.isEmpty());
}

QTEST_MAIN(TestSitinSessionRoom)
#include "tst_sitinsessionroom.moc"
