// Link drops, rejoining with the room history, and the end after the
// lesson's finish, on the real classroom link against the server stand-in on
// 127.0.0.1.
#include "ClassroomRoomStub.h"
#include "EngineFixture.h"
#include "LongLinkKit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using mars::stn::LongLinkKit;
using F = EngineFixture;

namespace {

QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toString());
    return out;
}

QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toInt());
    return out;
}

// What the server received after the last room entry.
QStringList cmdsAfterLastEntry(const ClassroomRoomStub &room)
{
    const QStringList all = room.cmds();
    return all.mid(all.lastIndexOf("enterRoom") + 1);
}

int acks(const ClassroomRoomStub &room, qint64 sn)
{
    int n = 0;
    for (const ClassroomRoomStub::Message &m : room.messages("ack"))
        if (m.object.value("content").toObject().value("sn").toInt() == sn)
            ++n;
    return n;
}

} // namespace

class TestSocketHandlerRejoin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dropsBeforeClassSwitchThenRejoin();
    void finishEndsOnlyTheOwnProcess();

private:
    bool startProbe(QProcess &probe, ClassroomRoomStub &room, const QString &logFolder);

    ClassroomRoomStub *m_room = nullptr;
    SocketHandler *m_engine = nullptr;
    QList<QProcess *> m_probes;
};

void TestSocketHandlerRejoin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
}

void TestSocketHandlerRejoin::init()
{
    LongLinkKit::onCreate();
    m_room = new ClassroomRoomStub;
    QVERIFY(m_room->start());
    QVERIFY(m_room->startHistory());
    F::resetRecords();
    StudentData *sd = StudentData::gestance();
    sd->m_address = ClassroomServerStub::address();
    sd->m_tcpPort = m_room->port();
    sd->m_httpPort = m_room->historyPort();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_longLinkIpList = QJsonArray();
    tp->m_serverAddressItems.clear();
}

void TestSocketHandlerRejoin::cleanup()
{
    for (QProcess *probe : qAsConst(m_probes)) {
        if (probe->state() != QProcess::NotRunning) {
            probe->kill();
            probe->waitForFinished(5000);
        }
        delete probe;
    }
    m_probes.clear();
    delete m_engine;
    m_engine = nullptr;
    LongLinkKit::onDestroy();
    delete m_room;
    m_room = nullptr;
}

void TestSocketHandlerRejoin::dropsBeforeClassSwitchThenRejoin()
{
    m_room->setDropOnEntry(3);
    m_room->setHistory(ClassroomRoomStub::strokeHistory(250, F::teacher, "000000"), 300, 250);
    SocketHandlerTiming timing;
    timing.sendIntervalMs = 30;
    timing.resendCheckMs = 30;
    timing.resendAfterMs = 300;
    timing.syncTimeoutMs = 3000;
    m_engine = new SocketHandler(nullptr, timing);
    m_engine->setSession(StudentSession::read());
    QSignalSpy status(m_engine, &SocketHandler::autoChangeIpResult);
    QSignalSpy entry(m_engine, &SocketHandler::sigEnterOrSync);

    // Three drops at the room entry switch (to the same, only address); the
    // fourth link stays and ends the switch.
    QTRY_COMPARE_WITH_TIMEOUT(texts(status), QStringList({"showAutoChangeIpview", "autoChangeIpSuccess"}), 10000);
    QTRY_VERIFY(m_engine->entered());
    QCOMPARE(m_room->messages("enterRoom").size(), 4);
    QCOMPARE(StudentData::gestance()->m_address, ClassroomServerStub::address());

    // The history is asked for once, after the echo, and replayed.
    QCOMPARE(m_room->historyRequests().size(), 1);
    QCOMPARE(m_room->historyRequests().first().body,
             QByteArray(R"({"includeSelf":1,"lid":"9001","synMn":0,"uid":"1001"})"));
    QCOMPARE(codes(entry), QList<int>({1, 201, 2}));
    QTRY_COMPARE(cmdsAfterLastEntry(*m_room), QStringList({"synFin", "hb", "hb", "hb"}));
    QCOMPARE(m_engine->pages("DEFAULT").first().getMsgs().size(), 250);

    // Numbering goes on from the server's.
    m_engine->sendLocalMessage(m_engine->sendTrail({{"n", "after"}}), true, false);
    QTRY_COMPARE(m_room->messages("trail").size(), 1);
    QCOMPARE(m_room->messages("trail").first().object.value("sn").toInt(), 301);
}

bool TestSocketHandlerRejoin::startProbe(QProcess &probe, ClassroomRoomStub &room, const QString &logFolder)
{
    room.setAckOnTry(0);
    QDir().mkpath(logFolder);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(LUMO_BIN_DIR "/lumo_finishprobe"), {QString::number(room.port()), logFolder});
    return probe.waitForStarted(5000);
}

void TestSocketHandlerRejoin::finishEndsOnlyTheOwnProcess()
{
    // Two classrooms of the same program from the same folder, each in its own room.
    ClassroomRoomStub &lesson = *m_room;
    ClassroomRoomStub other;
    QVERIFY(other.start());
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    auto *ending = new QProcess;
    auto *staying = new QProcess;
    m_probes = {ending, staying};
    QVERIFY(startProbe(*ending, lesson, logs.filePath("ending")));
    QVERIFY(startProbe(*staying, other, logs.filePath("staying")));
    QTRY_VERIFY_WITH_TIMEOUT(!lesson.messages("trail").isEmpty() && !other.messages("trail").isEmpty(), 10000);
    const int lessonStroke = lesson.messages("trail").first().object.value("sn").toInt();
    const int otherStroke = other.messages("trail").first().object.value("sn").toInt();

    // Another participant's finish, then the ack of the stroke: still running.
    QVERIFY(other.pushCommand("finish", F::studentB));
    QVERIFY(other.pushCommand("ack", "0", {{"rwnd", 1}, {"sn", otherStroke}}));
    QVERIFY(other.pushCommand("timer", F::teacher, {{"t", 1}}, 20));
    QTRY_COMPARE(acks(other, 20), 1);
    QVERIFY(other.messages("finish").isEmpty());

    // The teacher's finish: the own finish goes out, the program waits for
    // the next acknowledgement.
    QVERIFY(lesson.pushCommand("finish", F::teacher));
    QTRY_COMPARE(lesson.messages("finish").size(), 1);
    QVERIFY(lesson.pushCommand("timer", F::teacher, {{"t", 1}}, 21));
    QTRY_COMPARE(acks(lesson, 21), 1);
    QCOMPARE(ending->state(), QProcess::Running);

    // Waiting with the event loop running: the stand-in has to send the ack.
    QSignalSpy ended(ending, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
    QVERIFY(lesson.pushCommand("ack", "0", {{"rwnd", 1}, {"sn", lessonStroke}}));
    QVERIFY(ended.wait(10000));
    QCOMPARE(ending->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ending->exitCode(), 0);

    // The other classroom of the same name lives on.
    QVERIFY(other.pushCommand("timer", F::teacher, {{"t", 2}}, 22));
    QTRY_COMPARE(acks(other, 22), 1);
    QCOMPARE(staying->state(), QProcess::Running);

    // The log was flushed and closed before the end.
    const QStringList files = QDir(logs.filePath("ending")).entryList({"*.log"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile log(logs.filePath("ending") + "/" + files.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("SocketHandler::killProcess"));
}

QTEST_GUILESS_MAIN(TestSocketHandlerRejoin)
#include "tst_sockethandler_rejoin.moc"
