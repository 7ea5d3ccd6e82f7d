// The teacher's class messages: acknowledgements, entries and the end, the
// command handlers on the page store, the send step with the builders, and
// the start of class, through an in-process socket plug-in.
#include "ClassroomRoomStub.h"
#include "CompactMessage.h"
#include "FakeSocketCtrl.h"
#include "Msg.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherCommands.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Exercises SocketHandler without a network: incoming messages go as text into readMessage(),
// outgoing ones are built by a send method and passed to sendMessage(). Effects are read from
// signals, the page store, the shared record and the fake controller's two lists, sent and
// replies. init() gives each test and data row a new record and state, and handler() builds a
// SocketHandler on them, so a test changes the record through the members. The handler works on
// plain pointers to these members and must be gone before the next init().
const QString kSelf = QStringLiteral("10001");
// init() lists this id with type B and the next one with type A. The difference matters on entry,
// where only type A is reported through sigSendUserId.
const QString kStudent = QStringLiteral("20002");
const QString kSitIn = QStringLiteral("20003");
const QString kServer = QStringLiteral("0");

// Left at 0, sn makes the message unnumbered, and its acknowledgement then repeats the last number
// received. Tests that look at acknowledgements pass a number.
QString text(const QString &cmd, const QString &uid, const QJsonObject &content = QJsonObject(), qint64 sn = 0)
{
    return QString::fromUtf8(ClassroomRoomStub::compact(cmd, uid, content, sn));
}

// Text that is no JSON object gives an empty object, so a check on one of its values fails in the
// ordinary way.
QJsonObject object(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// n tells strokes of one sender apart, so a test can see which of them an undo has left.
QJsonObject stroke(const QString &dockId, int n = 0)
{
    return QJsonObject{{"dockId", dockId}, {"pageId", "0"}, {"n", n}};
}

// A missing page gives -1 and an empty page 0, so a lost page cannot pass for a cleared one.
int messagesOnShownPage(SocketHandler &h)
{
    MessageModel *page = h.pages().clampedPage();
    return page ? page->getMsgs().size() : -1;
}

} // namespace

class TestTeacherClass : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a data function before init() for its rows. builders_data() already builds a
    // handler, so the record must exist even when that test runs alone.
    void initTestCase() { init(); }
    void init();
    void acknowledgements_data();
    void acknowledgements();
    void entries_data();
    void entries();
    void finishFromServer_data();
    void finishFromServer();
    void trailOnBlankBoard();
    void docRenamesBlankBoard_data();
    void docRenamesBlankBoard();
    void auth_data();
    void auth();
    void muteAll();
    void pageCommands();
    void refusedDeletionIsHeldBackAlone();
    void zoomAndOperation();
    void ownResponder();
    void usersStatus();
    void builders_data();
    void builders();
    void sendStep();
    void startClass();
    void startClassCache_data();
    void startClassCache();
    void endOnConfirmation();
    void endWithoutConfirmation_data();
    void endWithoutConfirmation();
    void undoAndQueuedCopies();
    void badInput_data();
    void badInput();

private:
    std::unique_ptr<SocketHandler> handler(bool bound = true);

    // Shared by all tests in the run, so a file left here by one test is visible to the next
    // unless init() removes it.
    QTemporaryDir m_dir;
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
    std::unique_ptr<TemporaryParameter> m_state;
    // Belongs to the handler built last and is null when that one was built unbound. A second call
    // of handler() in one test redirects it.
    FakeSocketCtrl *m_ctrl = nullptr;
    int m_ended = 0;
    int m_histories = 0;
};

// Runs before each test function and each data row. The settings come first because the record is
// built on a pointer to them.
void TestTeacherClass::init()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->currentUserId = kSelf;
    m_record->teacher.userId = kSelf;
    m_record->liveroomId = QStringLiteral("9001");
    m_record->lessonId = QStringLiteral("9001");
    Student b;
    b.userId = kStudent;
    b.type = QStringLiteral("B");
    Student a;
    a.userId = kSitIn;
    a.type = QStringLiteral("A");
    m_record->students = {b, a};
    m_state = std::make_unique<TemporaryParameter>();
    // Starts as true so that finishFromServer() can see an accepted finish turn it to false.
    m_state->m_isHavingClass = true;
    m_ended = 0;
    m_histories = 0;
    // A remembered lesson 9001 from an earlier test would make the next start of class count as a
    // repeat, and the expected reset would not happen.
    QFile::remove(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
}

// The path and the callbacks are set before the controller is bound, so whatever binding sets off
// already finds them. With bound false the handler can still build messages, which is what
// builders_data() uses.
std::unique_ptr<SocketHandler> TestTeacherClass::handler(bool bound)
{
    auto h = std::make_unique<SocketHandler>(m_record.get(), m_state.get(), QString());
    h->setClassStartPath(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
    h->setProcessEnd([this] { ++m_ended; });
    h->setHistorySync({[this] { ++m_histories; }, nullptr});
    m_ctrl = nullptr;
    if (bound) {
        m_ctrl = new FakeSocketCtrl;
        h->bindSocketPlugin(m_ctrl, QStringLiteral("in-process"));
    }
    return h;
}

void TestTeacherClass::acknowledgements_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("sn");
    QTest::addColumn<int>("acked"); // -1: no acknowledgement
    // These come under the teacher's own id with number 7 and must be acknowledged with 7, a
    // command the handler does not know included.
    for (const char *cmd : {"trail", "doc", "page", "zoom", "operation", "av", "auth", "muteAll", "responder",
                            "unknownCmd"})
        QTest::newRow(cmd) << cmd << kSelf << 7 << 7;
    QTest::newRow("usersStatus") << "usersStatus" << kServer << 7 << 7;
    // The test sends number 5 first, so an unnumbered stroke is acknowledged with 5 and not with
    // 0.
    QTest::newRow("sn 0 repeats the previous") << "trail" << kStudent << 0 << 5;
    QTest::newRow("point") << "point" << kStudent << 7 << -1;
    QTest::newRow("hb") << "hb" << kServer << 0 << -1;
    // Relayed copies of these are acknowledged like the others, but must not act a second time on
    // rewards, animations or the board.
    for (const char *cmd : {"reward", "startClass", "playAnimation", "roll", "timer", "exitRoom"})
        QTest::newRow(cmd) << cmd << kSelf << 7 << 7;
}

void TestTeacherClass::acknowledgements()
{
    QFETCH(QString, cmd);
    QFETCH(QString, uid);
    QFETCH(int, sn);
    QFETCH(int, acked);
    auto h = handler();
    QSignalSpy cleared(h.get(), &SocketHandler::sigClearScreen);
    // Leaves exactly one reply and sets the last received number to 5. The message under test then
    // either adds a second reply or leaves the count at 1.
    h->readMessage(text(QStringLiteral("unknownCmd"), kServer, {}, 5));
    QCOMPARE(m_ctrl->replies.size(), 1);
    // One content serves all rows: it carries the fields of a reward and of an animation step, so
    // a relayed copy would have the data to take effect if it were applied.
    h->readMessage(text(cmd, uid, {{"uid", kStudent}, {"type", 1}, {"time", 5000}, {"step", 2}}, sn));
    if (acked < 0) {
        QCOMPARE(m_ctrl->replies.size(), 1);
    } else {
        QCOMPARE(m_ctrl->replies.size(), 2);
        const QJsonObject ack = object(m_ctrl->replies.last());
        QCOMPARE(ack.value("cmd").toString(), QStringLiteral("ack"));
        // The acknowledgement itself is unnumbered; the number it confirms stands in its content,
        // next to rwnd.
        QCOMPARE(ack.value("sn").toInt(), 0);
        QCOMPARE(ack.value("content").toObject(), (QJsonObject{{"rwnd", 1}, {"sn", acked}}));
    }
    // What the server relays of these changes nothing here.
    QVERIFY(m_record->rewardCounts.isEmpty());
    QVERIFY(h->commands().animations().isEmpty());
    QCOMPARE(cleared.count(), 0);
    // Acknowledgements leave through the reply path. A numbered send here would itself call for an
    // acknowledgement.
    QVERIFY(m_ctrl->sent.isEmpty());
}

void TestTeacherClass::entries_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("uid");
    // The sigEnterOrSync codes in order of arrival; an empty list means that the message must not
    // raise the signal at all.
    QTest::addColumn<QList<int>>("syncs");
    QTest::addColumn<QString>("sentUser");
    QTest::addColumn<bool>("inRoom");
    QTest::addColumn<bool>("classBegun");
    // Only the first own entry adds 201 after 1; the test sends a second one to show that 1 then
    // comes alone.
    QTest::newRow("own entry") << "enterRoom" << kSelf << QList<int>{1, 201} << "" << true << false;
    QTest::newRow("sit-in student") << "enterRoom" << kSitIn << QList<int>{3} << kSitIn << true << false;
    // Back after a drop: named again, and the class is not offered for a start.
    QTest::newRow("sit-in student in a running class") << "enterRoom" << kSitIn << QList<int>{} << kSitIn << true << true;
    QTest::newRow("other student") << "enterRoom" << kStudent << QList<int>{} << "" << true << false;
    QTest::newRow("enterFailed") << "enterFailed" << kServer << QList<int>{0} << "" << false << false;
    QTest::newRow("kickOut") << "kickOut" << kServer << QList<int>{88} << "" << false << false;
    // The command counts only from the server, so the same text under a student's id gives no
    // code.
    QTest::newRow("kickOut from a student") << "kickOut" << kStudent << QList<int>{} << "" << false << false;
}

void TestTeacherClass::entries()
{
    QFETCH(QString, cmd);
    QFETCH(QString, uid);
    QFETCH(QList<int>, syncs);
    QFETCH(QString, sentUser);
    QFETCH(bool, inRoom);
    QFETCH(bool, classBegun);
    auto h = handler();
    // Done before the spies are attached, so signals raised by the start of class do not count
    // towards the entry.
    if (classBegun)
        h->sendMessage(h->sendStartClass(), true, false);
    QSignalSpy sync(h.get(), &SocketHandler::sigEnterOrSync);
    QSignalSpy users(h.get(), &SocketHandler::sigSendUserId);
    h->readMessage(text(cmd, uid));
    QList<int> seen;
    for (const auto &args : sync)
        seen.append(args.at(0).toInt());
    QCOMPARE(seen, syncs);
    QCOMPARE(users.count(), sentUser.isEmpty() ? 0 : 1);
    if (!sentUser.isEmpty())
        QCOMPARE(users.at(0).at(0).toString(), sentUser);
    QCOMPARE(m_record->usersInRoom.contains(uid), inRoom);
    if (uid == kSelf) {
        // The own entry is checked off with the controller and asks for the history once. Both are
        // read before the second entry changes the counts.
        QCOMPARE(m_ctrl->checks, QStringList{"enterRoom|0"});
        QCOMPARE(m_histories, 1);
        // A second entry syncs again, without 201.
        h->readMessage(text(cmd, uid));
        // Since 201 follows 1 on a first entry, finding 1 in last place shows that 201 was not
        // repeated.
        QCOMPARE(sync.last().at(0).toInt(), 1);
        QCOMPARE(m_histories, 2);
    }
    QCOMPARE(m_ended, 0);
}

// Both the server and the lesson's teacher may end the class; a student's finish must leave
// everything as it was.
void TestTeacherClass::finishFromServer_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("applied");
    QTest::newRow("server") << kServer << true;
    QTest::newRow("lesson teacher") << kSelf << true;
    QTest::newRow("a student's finish") << kStudent << false;
}

void TestTeacherClass::finishFromServer()
{
    QFETCH(QString, uid);
    QFETCH(bool, applied);
    auto h = handler();
    // No entry is sent in this test, so the own id is put in by hand; otherwise its removal could
    // not be seen.
    m_record->usersInRoom.insert(kSelf);
    h->readMessage(text(QStringLiteral("finish"), uid, {}, 4));
    QCOMPARE(h->isLeaving(), applied);
    QCOMPARE(m_record->usersInRoom.contains(kSelf), !applied);
    QCOMPARE(m_state->m_isHavingClass, !applied);
    QVERIFY(m_ctrl->sent.isEmpty());
    if (applied) {
        QCOMPARE(m_ctrl->replies.size(), 1);
        const QJsonObject reply = object(m_ctrl->replies.at(0));
        // The answer is a finish of its own and not an ack, and it goes out as a reply. Its
        // positive number lets the server confirm it, which endWithoutConfirmation() relies on
        // when no confirmation comes.
        QCOMPARE(reply.value("cmd").toString(), QStringLiteral("finish"));
        QCOMPARE(reply.value("lid").toString(), QStringLiteral("9001"));
        QVERIFY(reply.value("sn").toInt() > 0);
    } else {
        QVERIFY(m_ctrl->replies.isEmpty());
    }
}

void TestTeacherClass::trailOnBlankBoard()
{
    auto h = handler();
    QSignalSpy drawn(h.get(), &SocketHandler::sigDrawPage);
    h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000")), 3));
    // The blank board is called 000000 in messages and DEFAULT in the store. A stroke for 000000
    // must land on the existing page and not open a second document.
    QCOMPARE(h->pages().dockIds(), QStringList{"DEFAULT"});
    const QList<const Msg *> msgs = h->pages().pages(QStringLiteral("DEFAULT")).at(0).getMsgs();
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs.at(0)->userId, kStudent);
    QCOMPARE(drawn.count(), 1);
    // The page travels inside the signal by value and already holds the new stroke.
    QCOMPARE(drawn.at(0).at(0).value<MessageModel>().getMsgs().size(), 1);
}

void TestTeacherClass::docRenamesBlankBoard_data()
{
    QTest::addColumn<int>("docType");
    QTest::addColumn<QString>("question");
    QTest::newRow("images") << 1 << "1";
    QTest::newRow("h5") << 3 << "h5";
}

// The first document opened takes over the blank board: DEFAULT disappears, and its page stays in
// front of the courseware pages.
void TestTeacherClass::docRenamesBlankBoard()
{
    QFETCH(int, docType);
    QFETCH(QString, question);
    auto h = handler();
    QSignalSpy types(h.get(), &SocketHandler::sigSynCoursewareType);
    h->readMessage(text(QStringLiteral("doc"), kSelf,
                        {{"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}}, {"pageNo", 0}, {"totalNum", 2},
                         {"h5Url", "h"}, {"docType", docType}},
                        3));
    QCOMPARE(h->pages().dockIds(), QStringList{"D1"});
    QCOMPARE(h->pages().currentDockId(), QStringLiteral("D1"));
    // Message page numbers leave out the blank page, so pageNo 0 is shown as store page 1.
    QCOMPARE(h->pages().currentPage(), 1);
    QCOMPARE(m_state->m_currentCoursewareId, QStringLiteral("D1"));
    const QList<MessageModel> pages = h->pages().pages(QStringLiteral("D1"));
    // One blank page plus two urls give three pages, with the images at 1 and 2.
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0).isCourseware, 0);
    QCOMPARE(pages.at(1).bgimg, QStringLiteral("a"));
    QCOMPARE(pages.at(2).bgimg, QStringLiteral("b"));
    QCOMPARE(pages.at(1).questionId, question);
    QCOMPARE(pages.at(1).currentCoursewareType, QStringLiteral("0"));
    QCOMPARE(h->commands().currentPlanId(), QStringLiteral("D1"));
    QCOMPARE(types.count(), 1);
    // A known document is shown at the page it names, limited to its pages.
    h->readMessage(text(QStringLiteral("doc"), kSelf, {{"dockId", "D1"}, {"pageNo", 9}, {"docType", docType}}, 4));
    // pageNo 9 would be store page 10 and is limited to the last one, 2. The message carries no
    // urls, and the pages from the first one stay.
    QCOMPARE(h->pages().currentPage(), 2);
    // A student cannot open courseware.
    h->readMessage(text(QStringLiteral("doc"), kStudent, {{"dockId", "D2"}, {"urls", QJsonArray{"c"}}}, 5));
    QCOMPARE(h->pages().dockIds(), QStringList{"D1"});
}

void TestTeacherClass::auth_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<bool>("applied");
    const QJsonObject full{{"uid", kStudent}, {"up", 1}, {"trail", 1}, {"audio", 0}, {"video", 1}};
    QTest::newRow("full") << kSelf << full << true;
    // Removes one right at a time: an incomplete message must be dropped as a whole and not
    // applied with a default for the missing right.
    for (const char *key : {"up", "trail", "audio", "video"}) {
        QJsonObject missing = full;
        missing.remove(QLatin1String(key));
        QTest::newRow(qPrintable(QStringLiteral("without %1").arg(key))) << kSelf << missing << false;
    }
    QTest::newRow("from a student") << kStudent << full << false;
}

void TestTeacherClass::auth()
{
    QFETCH(QString, sender);
    QFETCH(QJsonObject, content);
    QFETCH(bool, applied);
    auto h = handler();
    QSignalSpy rights(h.get(), &SocketHandler::sigUserAuth);
    h->readMessage(text(QStringLiteral("auth"), sender, content, 3));
    QCOMPARE(rights.count(), applied ? 1 : 0);
    QCOMPARE(m_record->trailRights.value(kStudent), applied ? QStringLiteral("1") : QString());
    using Rights = QPair<QString, QString>;
    // The pair holds video first and audio second, the reverse of the order in the message: audio
    // 0 and video 1 become ("1", "0").
    QCOMPARE(m_record->avRights.value(kStudent), (applied ? Rights("1", "0") : Rights()));
    QCOMPARE(m_record->stageStatus.value(kStudent), applied ? QStringLiteral("1") : QString());
    // The signal gives the user, then up, trail, audio and video, here 1, 1, 0, 1, followed by
    // false.
    if (applied)
        QCOMPARE(rights.at(0), (QVariantList{kStudent, 1, 1, 0, 1, false}));
}

void TestTeacherClass::muteAll()
{
    auto h = handler();
    // One student is on stage and the other is not, both with video and audio on, so the two cases
    // can be told apart after one message.
    m_record->stageStatus = {{kStudent, "1"}, {kSitIn, "0"}};
    m_record->avRights = {{kStudent, {"1", "1"}}, {kSitIn, {"1", "1"}}};
    h->readMessage(text(QStringLiteral("muteAll"), kSelf, {{"ret", 0}}, 3));
    // Muting changes only the second value, the audio, and only for the student on stage; video
    // stays at 1.
    QCOMPARE(m_record->avRights.value(kStudent), qMakePair(QStringLiteral("1"), QStringLiteral("0")));
    QCOMPARE(m_record->avRights.value(kSitIn), qMakePair(QStringLiteral("1"), QStringLiteral("1")));
    // Nobody but the teacher mutes.
    h->readMessage(text(QStringLiteral("muteAll"), kStudent, {{"ret", 1}}, 4));
    QCOMPARE(m_record->avRights.value(kStudent).second, QStringLiteral("0"));
}

void TestTeacherClass::pageCommands()
{
    auto h = handler();
    TeacherPageStore &pages = h->pages();
    // Type 1 turns to a page, 2 adds one and 3 deletes one. totalNum stays at 1 throughout, which
    // shows that the store counts its own pages.
    auto page = [&](int type, int pageNo) {
        h->readMessage(text(QStringLiteral("page"), kSelf, {{"type", type}, {"pageNo", pageNo}, {"totalNum", 1}}, 3));
    };
    // A new page goes in behind the shown one and is shown at once: one page becomes two and the
    // current index moves from 0 to 1.
    page(2, 0);
    QCOMPARE(pages.pageCount(), 2);
    QCOMPARE(pages.currentPage(), 1);
    page(1, 99);
    // 99 is limited to the last page, 1, and the -4 that follows to the first, 0.
    QCOMPARE(pages.currentPage(), 1);
    page(1, -4);
    QCOMPARE(pages.currentPage(), 0);
    page(2, 0);
    QCOMPARE(pages.currentPage(), 1);
    QCOMPARE(pages.pageCount(), 3);
    // From three pages the first deletion leaves two, the second one, and the third meets the last
    // page, which is replaced and not removed.
    page(3, 0);
    QCOMPARE(pages.pageCount(), 2);
    page(3, 0);
    page(3, 0);
    // The only page gives way to one blank page with question text "0".
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(pages.pages(QStringLiteral("DEFAULT")).at(0).questionId, QStringLiteral("0"));
    QCOMPARE(pages.pages(QStringLiteral("DEFAULT")).at(0).isCourseware, 0);
    // A student turns no pages.
    h->readMessage(text(QStringLiteral("page"), kStudent, {{"type", 2}, {"pageNo", 0}}, 4));
    QCOMPARE(pages.pageCount(), 1);
}

void TestTeacherClass::refusedDeletionIsHeldBackAlone()
{
    auto h = handler();
    QSignalSpy refused(h.get(), &SocketHandler::sigIsCourseWare);
    h->readMessage(text(QStringLiteral("doc"), kSelf, {{"dockId", "D1"}, {"urls", QJsonArray{"a"}}}, 3));
    // Page 0 is the blank one, so index 1 is a courseware page, the kind whose deletion can be
    // refused.
    QCOMPARE(h->pages().currentPage(), 1);
    // After a history sync a courseware page stays, and its deletion stays here.
    h->commands().setSynStatus(true);
    // Kept as text so that the very same message is refused here and accepted further down; only
    // the sync status differs.
    const QString deletion = h->sendPage(3, 1, 2, QStringLiteral("D1"));
    h->sendMessage(deletion, true, true);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toBool(), true);
    QCOMPARE(h->pages().pageCount(), 2);
    // A refused deletion must not reach the others, or their page count would differ from the one
    // kept here.
    QVERIFY(m_ctrl->sent.isEmpty());
    // What follows is sent again.
    h->sendMessage(h->sendTrail(QJsonObject{{"pts", QJsonArray{1, 2}}}), true, false);
    QCOMPARE(m_ctrl->sent.size(), 1);
    // The refusal must not leave the lock set, as it would hold back later messages too.
    QVERIFY(!h->pageLocked());
    // Before any sync it may go.
    h->commands().setSynStatus(false);
    // With the status cleared the deletion is applied and sent: two pages become one, and the
    // stroke and the deletion make two sent messages.
    h->sendMessage(deletion, true, true);
    QCOMPARE(h->pages().pageCount(), 1);
    QCOMPARE(m_ctrl->sent.size(), 2);
}

void TestTeacherClass::zoomAndOperation()
{
    auto h = handler();
    h->readMessage(text(QStringLiteral("zoom"), kStudent,
                        {{"dockId", "000000"}, {"ratio", 0}, {"offsetX", 0}, {"offsetY", 1500000}}, 3));
    // Offsets travel as whole millionths: 1500000 becomes 1.5.
    QCOMPARE(h->pages().clampedPage()->offsetY, 1.5);
    // ratio and offsetX are missing, so the message is ignored and 1.5 stays; applied, it would
    // have given 0.25.
    h->readMessage(text(QStringLiteral("zoom"), kStudent, {{"dockId", "000000"}, {"offsetY", 250000}}, 4));
    QCOMPARE(h->pages().clampedPage()->offsetY, 1.5);

    // Strokes of the two students alternate, so removing those of one sender has to pick them out
    // from between the other's.
    for (int i = 0; i < 2; ++i) {
        h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000"), i), 5 + i));
        h->readMessage(text(QStringLiteral("trail"), kSitIn, stroke(QStringLiteral("000000"), i), 7 + i));
    }
    QCOMPARE(messagesOnShownPage(*h), 4);
    QSignalSpy drawn(h.get(), &SocketHandler::sigDrawPage);
    // Type 2 takes back the sender's latest stroke only, leaving three of four.
    h->readMessage(text(QStringLiteral("operation"), kStudent, {{"type", 2}, {"pageNo", 0}, {"totalNum", 1}}, 9));
    QCOMPARE(messagesOnShownPage(*h), 3);
    QVERIFY(drawn.count() >= 1);
    // Type 1 removes all strokes of its sender. The other student keeps the one with n 0, as n 1
    // was undone before.
    h->readMessage(text(QStringLiteral("operation"), kSitIn, {{"type", 1}, {"pageNo", 0}, {"totalNum", 1}}, 10));
    const QList<const Msg *> left = h->pages().clampedPage()->getMsgs();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0)->userId, kStudent);
    QVERIFY(left.at(0)->msg.contains(QLatin1String("\"n\":0")));
}

void TestTeacherClass::ownResponder()
{
    // The responder starts from the handler's own send; no message from the server is needed. The
    // signal data names the sender and the type.
    auto h = handler();
    QSignalSpy responder(h.get(), &SocketHandler::sigStartResponder);
    h->sendMessage(h->sendResponder(1, 30), true, false);
    QCOMPARE(responder.count(), 1);
    const QJsonObject data = responder.at(0).at(0).toJsonObject();
    QCOMPARE(data.value("userId").toString(), kSelf);
    QCOMPARE(data.value("type").toInt(), 1);
    QCOMPARE(m_ctrl->sent.size(), 1);
}

void TestTeacherClass::usersStatus()
{
    auto h = handler();
    QSignalSpy online(h.get(), &SocketHandler::sigIsOnline);
    QSignalSpy joined(h.get(), &SocketHandler::sigJoinClassroom);
    // This is 2 to the power 53 plus 1, which a double cannot hold. An id that passed through a
    // number would come out as 9007199254740992.
    const QString wide = QStringLiteral("9007199254740993");
    // This list does not name the own id and nothing is taken from it. The next one does and is
    // applied to all three users.
    h->readMessage(QStringLiteral(R"({"cmd":"usersStatus","content":[{"isOnline":1,"uid":"20002"}],"sn":3,"uid":"0"})"));
    QCOMPARE(online.count(), 0);
    QVERIFY(m_record->usersInRoom.isEmpty());
    h->readMessage(QStringLiteral(R"({"cmd":"usersStatus","content":[{"isOnline":1,"uid":"10001"},)"
                                  R"({"isOnline":1,"uid":"9007199254740993"},{"isOnline":0,"uid":"20002"}],"sn":4,"uid":"0"})"));
    QCOMPARE(online.count(), 3);
    QCOMPARE(online.at(1), (QVariantList{wide, "1"}));
    // Of the three only the wide id counts as joining: the own id is no newcomer and 20002 is
    // offline.
    QCOMPARE(joined.count(), 1);
    QCOMPARE(joined.at(0).at(0).toString(), wide);
    QVERIFY(m_record->usersInRoom.contains(wide));
    QVERIFY(!m_record->usersInRoom.contains(kStudent));
}

void TestTeacherClass::builders_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QJsonObject>("content");
    // One unbound handler builds all rows. The texts are finished when the rows are stored, so it
    // may go at the end of this function.
    auto h = handler(false);
    QTest::newRow("trail on the blank board")
        << h->sendTrail({{"pts", QJsonArray{1}}}) << "trail" << true
        << QJsonObject{{"pts", QJsonArray{1}}, {"dockId", "000000"}, {"pageId", "0"}};
    // An empty stroke gives an empty text and no message; builders() recognises the row by its
    // empty cmd.
    QTest::newRow("empty stroke") << h->sendTrail({}) << "" << false << QJsonObject();
    // An animation names the blank board by its store name DEFAULT, while strokes and zooms use
    // 000000.
    QTest::newRow("its playAnimation") << h->sendPlayAnimation(2) << "playAnimation" << true
                                       << QJsonObject{{"pageNo", 0}, {"dockId", "DEFAULT"}, {"pageId", "0"}, {"step", 2}};
    QTest::newRow("scroll 1.5") << h->sendZoom("000000", 0, 0, 1.5) << "zoom" << true
                                << QJsonObject{{"dockId", "000000"}, {"pageId", "0"}, {"ratio", 0}, {"offsetX", 0},
                                               {"offsetY", 1500000}};
    QTest::newRow("scroll 0.25") << h->sendZoom("000000", 0, 0, 0.25) << "zoom" << true
                                 << QJsonObject{{"dockId", "000000"}, {"pageId", "0"}, {"ratio", 0}, {"offsetX", 0},
                                                {"offsetY", 250000}};
    // Times a million this is -0.4, which must come out as a plain 0.
    QTest::newRow("scroll -0.0000004") << h->sendZoom("000000", 0, 0, -0.0000004) << "zoom" << true
                                       << QJsonObject{{"dockId", "000000"}, {"pageId", "0"}, {"ratio", 0},
                                                      {"offsetX", 0}, {"offsetY", 0}};
    // The only unnumbered message among these builders.
    QTest::newRow("point") << h->sendPointerPosition(12, -3) << "point" << false << QJsonObject{{"x", 12}, {"y", -3}};
    // The caller gives only the user and the name; type 1 and time 5000 are filled in by the
    // builder.
    QTest::newRow("reward") << h->sendReward(kStudent, "Mia") << "reward" << true
                            << QJsonObject{{"uid", kStudent}, {"type", 1}, {"time", 5000}, {"name", "Mia"}};
    QTest::newRow("operation") << h->sendPageOperation(1, 0, 1, "000000") << "operation" << true
                               << QJsonObject{{"type", 1}, {"pageNo", 0}, {"totalNum", 1}, {"pageId", "0"},
                                              {"dockId", "000000"}};
    QTest::newRow("page") << h->sendPage(1, 2, 3, "D1") << "page" << true
                          << QJsonObject{{"type", 1}, {"pageNo", 2}, {"totalNum", 3}, {"dockId", "D1"}, {"pageId", "0"}};
    QTest::newRow("doc") << h->sendDoc(0, 2, "D1", {"a", "b"}, "h", 3) << "doc" << true
                         << QJsonObject{{"pageNo", 0}, {"totalNum", 2}, {"dockId", "D1"}, {"urls", QJsonArray{"a", "b"}},
                                        {"h5Url", "h"}, {"docType", 3}};
    QTest::newRow("auth") << h->sendAuth(kStudent, 1, 0, 1, 0) << "auth" << true
                          << QJsonObject{{"uid", kStudent}, {"up", 1}, {"trail", 0}, {"audio", 1}, {"video", 0}};
    QTest::newRow("muteAll") << h->sendMuteAll(1) << "muteAll" << true << QJsonObject{{"ret", 1}};
    QTest::newRow("av") << h->sendAv(1, 20, "F1", "p", "mp3") << "av" << true
                        << QJsonObject{{"flag", 1}, {"time", 20}, {"dockId", "F1"}, {"path", "p"}, {"suffix", "mp3"}};
    QTest::newRow("roll") << h->sendRoll(kStudent, 2, "Mia") << "roll" << true
                          << QJsonObject{{"uid", kStudent}, {"type", 2}, {"name", "Mia"}};
    QTest::newRow("responder") << h->sendResponder(4, 9) << "responder" << true << QJsonObject{{"type", 4}, {"time", 9}};
    QTest::newRow("timer") << h->sendTimer(2, 3, 0) << "timer" << true
                           << QJsonObject{{"type", 2}, {"flag", 3}, {"time", 0}};
    QTest::newRow("startClass") << h->sendStartClass() << "startClass" << true << QJsonObject();
}

void TestTeacherClass::builders()
{
    QFETCH(QString, built);
    QFETCH(QString, cmd);
    QFETCH(bool, numbered);
    QFETCH(QJsonObject, content);
    if (cmd.isEmpty()) {
        QVERIFY(built.isEmpty());
        return;
    }
    const QJsonObject o = object(built);
    QCOMPARE(o.value("cmd").toString(), cmd);
    // Numbers run on from row to row as one handler builds them all, so only above zero or not is
    // checked.
    QCOMPARE(o.value("sn").toInt() > 0, numbered);
    QCOMPARE(o.value("content").toObject(), content);
    // Empty content is left out of the message altogether. The comparison above cannot show this,
    // since a missing object also reads as an empty one.
    QCOMPARE(o.contains("content"), !content.isEmpty());
    QCOMPARE(o.value("uid").toString(), kSelf);
    QCOMPARE(o.value("lid").toString(), QStringLiteral("9001"));
}

void TestTeacherClass::sendStep()
{
    auto h = handler();
    // "page" and "doc" are drawn before they leave.
    QList<int> sentWhenDrawn;
    // Notes how many messages had left at each drawing. Drawing first gives 0 and then 1; sending
    // first would give 1 and 2.
    connect(h.get(), &SocketHandler::sigDrawPage, this, [&] { sentWhenDrawn.append(m_ctrl->sent.size()); });
    h->sendMessage(h->sendPage(2, 0, 1, QStringLiteral("000000")), true, true);
    h->sendMessage(h->sendDoc(0, 1, QStringLiteral("D1"), {"a"}, QString(), 1), true, true);
    QCOMPARE(sentWhenDrawn, (QList<int>{0, 1}));
    QCOMPARE(m_ctrl->sent.size(), 2);
    QCOMPARE(h->pages().currentDockId(), QStringLiteral("D1"));

    // "point" unnumbered and "playAnimation" numbered, both as replies.
    h->sendMessage(h->sendPointerPosition(1, 2), false, false);
    h->sendMessage(h->sendPlayAnimation(4), false, false);
    // The second argument of sendMessage() chooses the path: true fills sent, false fills replies.
    // Numbering does not depend on it.
    QCOMPARE(m_ctrl->replies.size(), 2);
    QCOMPARE(object(m_ctrl->replies.at(0)).value("sn").toInt(), 0);
    QVERIFY(object(m_ctrl->replies.at(1)).value("sn").toInt() > 0);
    QCOMPARE(h->commands().lastAnimStep(), 4);

    // A document without pages: neither drawn nor sent.
    QSignalSpy sync(h.get(), &SocketHandler::sigEnterOrSync);
    // Empties the document that is being shown, so the page command finds nothing to draw. The
    // test expects code 18 and an unchanged count of sent messages.
    h->pages().setPages(QStringLiteral("D1"), {});
    h->sendMessage(h->sendPage(1, 0, 0, QStringLiteral("D1")), true, true);
    QCOMPARE(sync.count(), 1);
    QCOMPARE(sync.at(0).at(0).toInt(), 18);
    QCOMPARE(m_ctrl->sent.size(), 2);

    // A courseware list names the blank board's page count.
    auto blank = handler();
    // handler() has just redirected m_ctrl to the new controller. Two added pages bring the blank
    // board from one to three.
    blank->sendMessage(blank->sendPage(2, 0, 1, QStringLiteral("000000")), true, true);
    blank->sendMessage(blank->sendPage(2, 0, 1, QStringLiteral("000000")), true, true);
    // The list is built with page count 1, and sendMessage() must replace it: the text that leaves
    // says 3.
    const QString list = blank->buildMessage(QStringLiteral("LUMcourseware"), 9001, 10001,
                                             {{"courware", QJsonArray{QJsonObject{{"pageIndex", "1"}}}}});
    blank->sendMessage(list, true, false);
    QVERIFY(m_ctrl->sent.last().contains(QLatin1String(R"("pageIndex":"3")")));
}

void TestTeacherClass::startClass()
{
    auto h = handler();
    QSignalSpy cleared(h.get(), &SocketHandler::sigClearScreen);
    QSignalSpy drawn(h.get(), &SocketHandler::sigDrawPage);
    // Together with the stroke below this gives the reset something to clear; on an untouched
    // board it could not be seen.
    m_record->rewardCounts.insert(kStudent, 2);
    h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000")), 3));
    h->sendMessage(h->sendStartClass(), true, false);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(messagesOnShownPage(*h), 0);
    QVERIFY(m_record->rewardCounts.isEmpty());
    // The page drawn last is the emptied one: one page in total, index 0, and question text 1.
    const MessageModel shown = drawn.last().at(0).value<MessageModel>();
    QCOMPARE(shown.getTotalPage(), 1);
    QCOMPARE(shown.getCurrentPage(), 0);
    QCOMPARE(shown.questionId, QStringLiteral("1"));
    // The same lesson again keeps the board and the rewards.
    h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000")), 4));
    // A reward counts when it is sent from here, so after the reset the student has 1 again.
    h->sendMessage(h->sendReward(kStudent, QStringLiteral("Mia")), true, false);
    h->sendMessage(h->sendStartClass(), true, false);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(messagesOnShownPage(*h), 1);
    QCOMPARE(m_record->rewardCounts.value(kStudent), 1);
    // Another lesson resets again.
    m_record->lessonId = QStringLiteral("9002");
    // The remembered lesson is 9001 by now, so 9002 counts as a new lesson and clears board and
    // rewards.
    h->sendMessage(h->sendStartClass(), true, false);
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(messagesOnShownPage(*h), 0);
    // Three starts of class and one reward. The strokes were received, so they add nothing to this
    // list.
    QCOMPARE(m_ctrl->sent.size(), 4);
}

// A start of class resets only if the file does not already hold this lesson's id. The rows give
// the file before and after, and whether a reset is expected.
void TestTeacherClass::startClassCache_data()
{
    QTest::addColumn<QByteArray>("before"); // "<dir>": a folder in the file's place
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("absent") << QByteArray() << "123" << true << QByteArray("123");
    // The shorter id must replace the whole content; writing over the start alone would leave
    // 12365.
    QTest::newRow("older longer id") << QByteArray("98765") << "123" << true << QByteArray("123");
    // The ids are compared as a whole: 12365 ends in 65 but is not lesson 65.
    QTest::newRow("old concatenated content") << QByteArray("12365") << "65" << true << QByteArray("65");
    QTest::newRow("this lesson") << QByteArray("65") << "65" << false << QByteArray("65");
    // Spaces and line ends around the id are ignored in the comparison, and the file is left as it
    // is when the lesson matches.
    QTest::newRow("this lesson, with a line end") << QByteArray(" 65\r\n") << "65" << false << QByteArray(" 65\r\n");
    // If the file cannot be read or written, the class still starts and the board is reset.
    QTest::newRow("unopenable") << QByteArray("<dir>") << "65" << true << QByteArray();
}

void TestTeacherClass::startClassCache()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, lesson);
    QFETCH(bool, reset);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/teaClassBegin.dll"));
    // QFile creates a file but not the folder around it, so the folder has to exist before the
    // content is written.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    if (before == "<dir>") {
        QDir().mkpath(path);
    } else if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    auto h = handler();
    h->setClassStartPath(path);
    m_record->lessonId = lesson;
    QSignalSpy cleared(h.get(), &SocketHandler::sigClearScreen);
    h->sendMessage(h->sendStartClass(), true, false);
    QCOMPARE(cleared.count(), reset ? 1 : 0);
    // Without an expected content the path is a folder, and there is nothing to read back.
    if (!after.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), after);
    }
}

// A sent finish ends the teacher only when the acknowledgement with its own number arrives. The
// limit of 60 seconds keeps the timer from ending it first.
void TestTeacherClass::endOnConfirmation()
{
    auto h = handler();
    h->setLeaveConfirmMs(60000);
    const QString finish = h->sendFinish();
    const int sn = object(finish).value("sn").toInt();
    // Gives the fake controller the number as it appears in an acknowledgement, so the one with sn
    // + 5 does not match and the one with sn does.
    m_ctrl->confirmKey = QStringLiteral("\"sn\":%1").arg(sn);
    h->sendMessage(finish, true, false);
    QVERIFY(h->leaveBoundRunning());
    // Another acknowledgement does not end it.
    h->readMessage(QStringLiteral(R"({"cmd":"ack","content":{"rwnd":1,"sn":%1},"sn":0,"uid":"0"})").arg(sn + 5));
    QCOMPARE(m_ended, 0);
    h->readMessage(QStringLiteral(R"({"cmd":"ack","content":{"rwnd":1,"sn":%1},"sn":0,"uid":"0"})").arg(sn));
    QCOMPARE(m_ended, 1);
    // The end also releases the plug-in and stops the running time limit, so it cannot end the
    // teacher a second time.
    QVERIFY(!h->isBound());
    QVERIFY(!h->leaveBoundRunning());
}

void TestTeacherClass::endWithoutConfirmation_data()
{
    QTest::addColumn<QString>("leave"); // "exitRoom", "finish", or "server": the answer to the server's finish
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("reenter");
    QTest::newRow("no confirmation") << "exitRoom" << true << false;
    QTest::newRow("no plug-in") << "exitRoom" << false << false;
    QTest::newRow("back in the room") << "exitRoom" << true << true;
    QTest::newRow("own finish") << "finish" << true << false;
    QTest::newRow("answer to the server's finish") << "server" << true << false;
    QTest::newRow("answered, back in the room") << "server" << true << true;
}

// If no confirmation comes, the time limit ends the teacher, whichever way the leaving began.
// Getting back into the room first calls the end off.
void TestTeacherClass::endWithoutConfirmation()
{
    QFETCH(QString, leave);
    QFETCH(bool, bound);
    QFETCH(bool, reenter);
    auto h = handler(bound);
    // Short enough for QTRY_COMPARE to see the end well within its default wait.
    h->setLeaveConfirmMs(30);
    if (leave == QLatin1String("server"))
        h->readMessage(text(QStringLiteral("finish"), kServer, {}, 4));
    else
        h->sendMessage(leave == QLatin1String("finish") ? h->sendFinish() : h->sendExitRoom(), true, false);
    QVERIFY(h->leaveBoundRunning());
    if (reenter) {
        // Plays the plug-in's report of a restored link. It must stop the time limit at once, or
        // the teacher would be ended while back in the room.
        m_ctrl->callback->onAutoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        QVERIFY(!h->leaveBoundRunning());
        QCOMPARE(m_ended, 0);
        return;
    }
    QTRY_COMPARE(m_ended, 1);
}

void TestTeacherClass::undoAndQueuedCopies()
{
    MessageModel page;
    page.addMsg(kStudent, QStringLiteral("first"));
    page.addMsg(kSitIn, QStringLiteral("other"));
    page.addMsg(kStudent, QStringLiteral("second"));
    // Searches from the end for this sender's latest stroke: "second" goes, "first" and the other
    // student's stroke stay.
    page.undo(kStudent);
    QCOMPARE(page.getMsgs().size(), 2);
    QCOMPARE(page.getMsgs().at(0)->msg, QStringLiteral("first"));
    // A sender without strokes changes nothing.
    page.undo(QStringLiteral("nobody"));
    QCOMPARE(page.getMsgs().size(), 2);

    auto h = handler();
    int received = 0;
    // A queued connection stores a copy of the page in the event queue and delivers it later, so
    // copies outlive the moment of the signal.
    connect(
        h.get(), &SocketHandler::sigDrawPage, this,
        [&](MessageModel copy) {
            // Adds to the copy and then clears it. If copies shared their messages with the store,
            // this would take away the stroke that the last check still expects there.
            copy.addMsg(kSitIn, QStringLiteral("scribble"));
            copy.clearMsgs();
            ++received;
        },
        Qt::QueuedConnection);
    h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000")), 3));
    QTRY_COMPARE(received, 1);
    QCOMPARE(messagesOnShownPage(*h), 1);
}

void TestTeacherClass::badInput_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << "{\"cmd\":\"trail\",";
    QTest::newRow("an array") << "[1,2]";
    QTest::newRow("no cmd") << R"({"content":{"dockId":"000000"},"sn":3,"uid":"20002"})";
    QTest::newRow("cmd a number") << R"({"cmd":5,"sn":3,"uid":"20002"})";
    QTest::newRow("no sender") << R"({"cmd":"trail","content":{"dockId":"000000"},"sn":3})";
    QTest::newRow("content not an object") << R"({"cmd":"page","content":"x","sn":3,"uid":"10001"})";
    QTest::newRow("page type a text") << R"({"cmd":"page","content":{"type":"add"},"sn":3,"uid":"10001"})";
    // 1e12 does not fit into an int. It must be refused, not cut down to some page number, and no
    // page may be added.
    QTest::newRow("huge page") << R"({"cmd":"page","content":{"type":2,"pageNo":1e12},"sn":3,"uid":"10001"})";
    QTest::newRow("auth with texts")
        << R"({"cmd":"auth","content":{"uid":"20002","up":"x","trail":1,"audio":1,"video":1},"sn":3,"uid":"10001"})";
    // No document D9 has been opened, so the stroke must neither create one nor fall onto the
    // blank board.
    QTest::newRow("stroke for an unknown document")
        << R"({"cmd":"trail","content":{"dockId":"D9","pageId":"0"},"sn":3,"uid":"20002"})";
    QTest::newRow("zoom offset a text")
        << R"({"cmd":"zoom","content":{"dockId":"000000","ratio":0,"offsetX":0,"offsetY":"far"},"sn":3,"uid":"20002"})";
    QTest::newRow("usersStatus not an array") << R"({"cmd":"usersStatus","content":{"uid":1},"sn":3,"uid":"0"})";
}

// Each row feeds in one malformed message, which must be dropped without a trace in the pages, the
// rights or the users.
void TestTeacherClass::badInput()
{
    QFETCH(QString, message);
    auto h = handler();
    QSignalSpy rights(h.get(), &SocketHandler::sigUserAuth);
    h->readMessage(message);
    // The state of a new handler: one empty blank page, shown at index 0 and not scrolled.
    QCOMPARE(h->pages().dockIds(), QStringList{"DEFAULT"});
    QCOMPARE(h->pages().pageCount(), 1);
    QCOMPARE(h->pages().currentPage(), 0);
    QCOMPARE(messagesOnShownPage(*h), 0);
    QCOMPARE(h->pages().clampedPage()->offsetY, 0.0);
    QCOMPARE(rights.count(), 0);
    QVERIFY(m_record->trailRights.isEmpty());
    QVERIFY(m_record->usersInRoom.isEmpty());
    // The dispatcher keeps working.
    h->readMessage(text(QStringLiteral("trail"), kStudent, stroke(QStringLiteral("000000")), 9));
    QCOMPARE(messagesOnShownPage(*h), 1);
}

QTEST_GUILESS_MAIN(TestTeacherClass)
#include "tst_teacherclass.moc"
