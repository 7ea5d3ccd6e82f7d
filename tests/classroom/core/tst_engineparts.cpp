// Two message engines in one process: the student classroom's engine and a
// second one composed from the same parts the way another program (here a
// stand-in for the teacher's) composes its own, with its own profile, queue
// rules, timing, sender table and page store and no lesson record. Neither
// touches the other's state.
#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "ContentReader.h"
#include "CoursewarePageStore.h"
#include "EngineFixture.h"
#include "ProgramProfile.h"
#include "SendQueue.h"
#include "SenderTable.h"
#include "ServerSwitcher.h"

#include <QtTest>

using F = EngineFixture;

namespace {

// The teacher's side of a lesson, composed from the parts.
class TeacherEngine
{
public:
    // The own user is the teacher here, so a message from this id counts as both in the sender
    // table.
    static constexpr const char *self = F::teacher;

    // The class is no QObject, so m_queue serves as context for the connections. They end with the
    // queue, and no lambda runs later with a dead this. The link is held by reference and must
    // outlive the engine.
    TeacherEngine(const ProgramProfile &profile, MessageTransport &link, const std::function<qint64()> &clock)
        : m_profile(profile), m_link(link), m_queue(rules(), timing(clock)), m_senders(table()),
          m_pages(QStringLiteral("2"))
    {
        QObject::connect(&m_queue, &SendQueue::transmit, &m_queue, [this](const QString &t) { m_link.sendMsg(t); });
        QObject::connect(&m_link, &MessageTransport::readMsg, &m_queue, [this](const QString &t) { receive(t); });
        QObject::connect(&m_link, &MessageTransport::marsLongLinkStatus, &m_queue, [this](bool up) {
            // Link ups are recorded as well as losses, so the last entry is the report on the
            // latest change.
            reports.append(m_switcher.linkReport(up, false));
            if (up) {
                // Restarted before enterRoom goes in, so the entry message is put into the queue
                // after the restart and not before it.
                m_queue.restart();
                enqueue(build("enterRoom", {{"userType", m_profile.roomUserType}}));
            }
        });
    }

    // Takes a number from the queue at each call for a numbered command, even if the text is then
    // not enqueued.
    QString build(const QString &cmd, const QJsonObject &content = QJsonObject())
    {
        return CompactMessage::build(cmd, m_queue.takeNumber(cmd), 9001, 2002, content);
    }
    void enqueue(const QString &text)
    {
        // Command and number are read back from the text, so the queue's record agrees with what
        // goes over the link. A message without "sn" gives 0.
        const QJsonObject o = F::parse(text);
        m_queue.enqueue(text, o.value("cmd").toString(), o.value("sn").toVariant().toLongLong());
    }
    void pump() { m_queue.pump(); }
    void resendCheck() { m_queue.resendCheck(); }
    QString inFlight() const { return m_queue.inFlight(); }
    const CoursewarePageStore &pages() const { return m_pages; }

    // Commands in order of arrival. Acknowledgements and the own enterRoom appear in neither list,
    // since receive returns before it gets to them.
    QStringList applied;
    QStringList refused;
    QList<ServerSwitcher::Report> reports;

private:
    // enterRoom stands in both lists: it waits in the queue but has no number, which is why
    // receive acknowledges it by command name.
    static SendQueue::Rules rules()
    {
        SendQueue::Rules r;
        r.queued = QStringList{"enterRoom", "doc", "page", "auth", "muteAll", "av", "trail", "zoom", "finish"};
        r.unnumbered = QStringList{"ack", "enterRoom", "hb", "synFin", "point"};
        return r;
    }
    static SendQueue::Timing timing(const std::function<qint64()> &clock)
    {
        SendQueue::Timing t;
        // One hour, so the queue's timers stay quiet during the test and pump() and resendCheck()
        // set the pace by hand.
        t.pumpMs = t.resendCheckMs = 3600 * 1000;
        t.resendAfterMs = 3000;
        t.now = clock;
        return t;
    }
    // Rights and pages from the teacher or the own user, the server's
    // notices (and the lesson's end) from the server, drawing from anyone.
    static SenderTable table()
    {
        // Anyone is the default for commands not listed below, such as zoom and trail. The calls
        // that follow narrow single commands.
        SenderTable t(SenderTable::Anyone);
        t.allow({"auth", "muteAll", "page", "doc", "av"}, SenderTable::Teacher | SenderTable::Self);
        t.allow({"kickOut", "enterFailed", "usersStatus"}, SenderTable::Server);
        t.allow({"finish"}, SenderTable::Server | SenderTable::Teacher);
        return t;
    }

    void receive(const QString &text)
    {
        QJsonObject o;
        if (!CompactMessage::parse(text, &o))
            return;
        const QString cmd = o.value("cmd").toString();
        const QString uid = o.value("uid").toString();
        // The room's echo of the own entry is its acknowledgement. An enterRoom from another user
        // goes on to the sender table.
        if (cmd == "enterRoom" && uid == self) {
            m_queue.acknowledgeCommand(cmd);
            return;
        }
        if (cmd == "ack") {
            qint64 sn = -1;
            ContentReader::toInteger64(o.value("content").toObject().value("sn"), &sn);
            m_queue.acknowledge(sn);
            return;
        }
        // The own id is also given as the only teacher, and an empty sender or "0" as the server.
        if (!m_senders.allows(cmd, uid, {self, {self}, {QString(), "0"}})) {
            refused.append(cmd);
            return;
        }
        // Noted before the command is looked at, so zoom and finish are recorded although nothing
        // below acts on them.
        applied.append(cmd);
        const QJsonObject c = o.value("content").toObject();
        if (cmd == "doc") {
            QStringList urls;
            for (const QJsonValue &u : c.value("urls").toArray())
                urls.append(u.toString());
            m_pages.insertCoursewarePages(urls, CoursewarePageStore::listId(c.value("dockId").toString()));
        } else if (cmd == "page") {
            m_pages.turnTo(c.value("pageNo").toInt());
        }
    }

    // A copy, so later changes to the caller's profile don't reach this engine.
    const ProgramProfile m_profile;
    MessageTransport &m_link;
    SendQueue m_queue;
    SenderTable m_senders;
    CoursewarePageStore m_pages;
    ServerSwitcher m_switcher;
};

QString docFrom(const QString &uid, const QString &dockId, const QStringList &urls, qint64 sn)
{
    return F::in("doc", uid, {{"dockId", dockId}, {"urls", QJsonArray::fromStringList(urls)}}, sn);
}

} // namespace

class TestEngineParts : public QObject
{
    Q_OBJECT
private slots:
    // Points the standard paths at test locations, away from the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void sideBySide();
};

// One continuous scenario: numbers, unacknowledged messages and clocks carry over from step to
// step, so the order of the blocks matters.
void TestEngineParts::sideBySide()
{
    F f;
    f.make();
    SocketHandler *student = f.engine.get();
    FakeTransport teacherLink;
    qint64 teacherClock = 5000;
    ProgramProfile teacherProfile;
    teacherProfile.programName = "grouplead";
    teacherProfile.roomUserType = "TEA";
    // The clock is captured by reference, so raising teacherClock moves this engine's time and
    // leaves the student's alone.
    TeacherEngine teacher(teacherProfile, teacherLink, [&teacherClock] { return teacherClock; });

    // Both enter their rooms, each with its own role.
    f.transport.link(true);
    f.pump();
    teacherLink.link(true);
    teacher.pump();
    QCOMPARE(f.transport.last().value("content").toObject().value("userType").toString(), QString("STU"));
    QCOMPARE(teacherLink.last().value("content").toObject().value("userType").toString(), QString("TEA"));
    // The teacher's profile was handed to its engine only; the process-wide one must still be the
    // student's.
    QCOMPARE(ProgramProfile::current().roomUserType, QString("STU"));
    // Each entry message is sent back over its own link, which is how the room confirms it.
    f.transport.push(f.transport.sent.last());
    teacherLink.push(teacherLink.sent.last());
    QVERIFY(student->entered());
    QVERIFY(teacher.inFlight().isEmpty());

    // Each numbers its own messages.
    const QString stroke = student->sendTrail({{"x", 1}});
    const QString page = teacher.build("page", {{"type", 1}, {"pageNo", 1}});
    QCOMPARE(F::parse(stroke).value("sn").toInt(), 1);
    QCOMPARE(F::parse(page).value("sn").toInt(), 1);
    // Built just to take a number; this text is not sent.
    QCOMPARE(F::parse(teacher.build("auth")).value("sn").toInt(), 2);
    QCOMPARE(F::parse(student->sendTrail({{"x", 2}})).value("sn").toInt(), 2);

    // Each queue waits for its own acknowledgement.
    student->sendLocalMessage(stroke, true, false);
    f.pump();
    teacher.enqueue(page);
    teacher.pump();
    QCOMPARE(student->inFlight(), stroke);
    QCOMPARE(teacher.inFlight(), page);
    // Each resends by its own clock and its own age.
    f.transport.sent.clear();
    teacherLink.sent.clear();
    // The teacher's message reaches its resend age of 3000 ms exactly and goes out again. The
    // student's clock moves 1999 ms, which must not be enough.
    teacherClock += 3000;
    f.clock += 1999;
    teacher.resendCheck();
    f.resendCheck();
    QCOMPARE(teacherLink.sent, QStringList{page});
    QVERIFY(f.transport.sent.isEmpty());
    // Both waiting messages carry number 1, so an acknowledgement that leaked to the other engine
    // would release the student's stroke too.
    teacherLink.push(F::in("ack", "0", {{"sn", 1}}));
    QVERIFY(teacher.inFlight().isEmpty());
    QCOMPARE(student->inFlight(), stroke);
    f.transport.push(F::in("ack", "0", {{"sn", 1}}));
    QVERIFY(student->inFlight().isEmpty());

    // Each applies its own sender table: a student may zoom the teacher's
    // board, but not the student's; the server ends the teacher's lesson.
    QSignalSpy zoomed(student, &SocketHandler::sigZoomInOut);
    const QJsonObject zoom{{"dockId", "000000"}, {"ratio", 2000000}, {"offsetX", 0}, {"offsetY", 0}};
    f.transport.push(F::in("zoom", F::studentA, zoom, 7));
    teacherLink.push(F::in("zoom", F::studentA, zoom, 7));
    f.transport.push(F::in("finish", "0"));
    teacherLink.push(F::in("finish", "0"));
    QCOMPARE(zoomed.count(), 0);
    QVERIFY(!student->exitPending());
    QCOMPARE(teacher.applied, (QStringList{"zoom", "finish"}));

    // Each keeps its own pages; the teacher's engine writes no record.
    TemporaryParameter *tp = TemporaryParameter::gestance();
    // Copied before the teacher's messages arrive, to compare with afterwards.
    const QSet<QString> usersInRoom = StudentData::gestance()->m_usersInRoom;
    teacherLink.push(docFrom(F::teacher, "X", {"a", "b"}, 8));
    // A doc is accepted from the teacher or the own user, so this one is refused and "Z" must not
    // show up among the pages.
    teacherLink.push(docFrom(F::studentA, "Z", {"z"}, 9));
    QCOMPARE(teacher.refused, QStringList{"doc"});
    QCOMPARE(teacher.pages().dockIds(), QStringList{"X"});
    // "2" is the value given to the page store in the engine's constructor.
    QCOMPARE(teacher.pages().pages("X").at(1).currentCoursewareType, QString("2"));
    QCOMPARE(student->dockIds(), QStringList{"DEFAULT"});
    QCOMPARE(tp->m_currentCoursewareId, QString("DEFAULT"));
    QCOMPARE(StudentData::gestance()->m_usersInRoom, usersInRoom);

    f.transport.push(docFrom(F::teacher, "Y", {"c"}, 10));
    // The first real document takes the place of "DEFAULT" instead of joining it, and the
    // teacher's "X" stays as it was.
    QCOMPARE(student->dockIds(), QStringList{"Y"});
    QCOMPARE(tp->m_currentCoursewareId, QString("Y"));
    QCOMPARE(teacher.pages().dockIds(), QStringList{"X"});
    QCOMPARE(teacher.pages().currentDockId(), QString("X"));

    // Each counts its own link losses.
    QSignalSpy switching(student, &SocketHandler::autoChangeIpResult);
    // Three losses in a row make the teacher's engine start a switch. The student's link then
    // loses two, so with a shared count it would be at five and would have switched as well.
    for (int i = 0; i < 3; ++i)
        teacherLink.link(false);
    QCOMPARE(teacher.reports.last(), ServerSwitcher::Report::StartSwitch);
    QCOMPARE(switching.count(), 0);
    for (int i = 0; i < 2; ++i)
        f.transport.link(false);
    QCOMPARE(switching.count(), 0);
}

QTEST_GUILESS_MAIN(TestEngineParts)
#include "tst_engineparts.moc"
