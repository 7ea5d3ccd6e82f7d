// The teacher's class history after the own room entry, against the
// classroom-server stand-in's "/socks/sync" on 127.0.0.1: the request, the
// reply rules, the replay and the announcement of the restored state.
#include "ClassroomRoomStub.h"
#include "FakeSocketCtrl.h"
#include "Msg.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherCommands.h"
#include "TeacherHistorySync.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// init() gives this id to both the current user and the teacher, so a message with uid kSelf is
// the teacher's own, while kStudent is somebody else in the room.
const QString kSelf = QStringLiteral("10001");
const QString kStudent = QStringLiteral("20002");
const QString kSync = QString::fromLatin1(ClassroomRoomStub::kSyncPath);

// Builds one room message as the text a socket would deliver. The same form serves for live
// messages passed to readMessage() and for entries of a history, whose msgs array holds texts and
// not objects.
QString text(const QString &cmd, const QString &uid, const QJsonObject &content = QJsonObject(), qint64 sn = 0)
{
    return QString::fromUtf8(ClassroomRoomStub::compact(cmd, uid, content, sn));
}

// Gives an empty string for text that is no JSON object or has no "cmd", so a comparison with an
// expected command then fails instead of crashing.
QString cmdOf(const QString &message)
{
    return QJsonDocument::fromJson(message.toUtf8()).object().value("cmd").toString();
}

// Wraps data the way the sync answer is read: code 0 is success, and announcements_data() passes 5
// to get a refusal around otherwise good data.
QByteArray reply(const QJsonObject &data, int code = 0)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test prepares the stub's answer first, then creates a handler, then lets it enter the room.
// The stub and the temporary directory live for the whole run, while settings, record and state
// are made anew by init() for every test and every data row.
class TestTeacherHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void request();
    void longReplay();
    void replayedCommands();
    void announcements_data();
    void announcements();
    void counters_data();
    void counters();
    void restoredState();
    void heldDuringTheWait();
    void badReplies_data();
    void badReplies();

private:
    std::unique_ptr<SocketHandler> handler();
    QList<int> enterAndSync(SocketHandler &h);

    ClassroomRoomStub m_room;
    QTemporaryDir m_dir;
    std::unique_ptr<SettingFile> m_settings;
    // Keeps a plain pointer to m_settings, so it is declared after it and is destroyed before it.
    std::unique_ptr<StudentData> m_record;
    std::unique_ptr<TemporaryParameter> m_state;
    // Set by handler() to the fake socket of the newest handler; its replies list holds what that
    // handler sent.
    FakeSocketCtrl *m_ctrl = nullptr;
};

void TestTeacherHistory::initTestCase()
{
    // Has to come before the first init(), which copies the stub's port into the record.
    QVERIFY(m_room.startHistory());
}

// Runs before every test and every data row, so nothing a row changes in the record or the state
// reaches the next one.
void TestTeacherHistory::init()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->currentUserId = kSelf;
    m_record->teacher.userId = kSelf;
    m_record->liveroomId = QStringLiteral("9001");
    // Equal to liveroomId, so the "lid" checked in request() does not show which of the two fields
    // was sent.
    m_record->lessonId = QStringLiteral("9001");
    m_record->token = QStringLiteral("tok-secret");
    m_record->serverAddress = QStringLiteral("127.0.0.1");
    m_record->httpPort = m_room.historyPort();
    m_state = std::make_unique<TemporaryParameter>();
    // request() expects exactly one recorded request, which those of earlier tests would spoil.
    m_room.http().clearRequests();
    // The answer for tests that set none of their own, such as request(): a successful sync with
    // nothing to replay.
    m_room.setHistory(QJsonArray());
    // m_dir is shared by all tests, so the file written by replayedCommands() would otherwise
    // still be there for the tests after it.
    QFile::remove(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
}

// The handler works on the record and state of the current init() through plain pointers, so the
// caller must drop it before the test ends; a local unique_ptr does that.
std::unique_ptr<SocketHandler> TestTeacherHistory::handler()
{
    auto h = std::make_unique<SocketHandler>(m_record.get(), m_state.get(), QString());
    h->setClassStartPath(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
    // An empty function takes the place of ending the process, so the test run survives if the
    // handler calls it.
    h->setProcessEnd([] {});
    // Short enough to keep the "silence" row quick, yet longer than the 300 ms delay in
    // heldDuringTheWait(), whose answer must still arrive in time.
    h->history().setTimeoutMs(500);
    m_ctrl = new FakeSocketCtrl;
    h->bindSocketPlugin(m_ctrl, QStringLiteral("in-process"));
    return h;
}

// Plays the teacher's own room entry and returns the first argument of each sigEnterOrSync in
// order, for example 1, 201, 2. The list is complete on return because readMessage() waits for the
// sync answer or its timeout before it comes back.
QList<int> TestTeacherHistory::enterAndSync(SocketHandler &h)
{
    // Local to the call, so a second entry on the same handler reports only its own signals.
    QSignalSpy sync(&h, &SocketHandler::sigEnterOrSync);
    h.readMessage(text(QStringLiteral("enterRoom"), kSelf));
    QList<int> seen;
    for (const auto &args : sync)
        seen.append(args.at(0).toInt());
    return seen;
}

void TestTeacherHistory::request()
{
    auto h = handler();
    // The number 6 becomes the last received one even though the command is unknown; the request
    // must then send it as synMn.
    h->readMessage(text(QStringLiteral("unknownCmd"), QStringLiteral("0"), {}, 6));
    QList<QString> lines;
    // A message handler is a plain function pointer, so its lambda cannot capture the local list
    // and reaches it through this static pointer instead.
    static QList<QString> *sink;
    sink = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { sink->append(m); });
    enterAndSync(*h);
    // Put back before the first check, since a failing check returns at once and would leave the
    // handler writing to a list that no longer exists.
    qInstallMessageHandler(previous);
    const QList<HttpStub::Request> requests = m_room.historyRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).header("TOKEN"), QByteArray("tok-secret"));
    // Compared byte for byte, which works because QJsonObject writes its keys in sorted order.
    QCOMPARE(requests.at(0).body, QByteArray(R"({"includeSelf":1,"lid":"9001","synMn":6,"uid":"10001"})"));
    bool logged = false;
    for (const QString &line : lines) {
        // The token belongs in the request header only and must not show up in any logged line.
        QVERIFY2(!line.contains(QLatin1String("tok-secret")), qPrintable(line));
        logged = logged || line.startsWith(QLatin1String("==syncUserHistroyReq=="));
    }
    QVERIFY(logged);
}

void TestTeacherHistory::longReplay()
{
    // Long enough to show what is sent during a replay: all 250 strokes go to one page.
    m_room.setHistory(ClassroomRoomStub::strokeHistory(250, kStudent, QStringLiteral("000000")));
    auto h = handler();
    QSignalSpy drawn(h.get(), &SocketHandler::sigDrawPage);
    enterAndSync(*h);
    QStringList replies;
    for (const QString &r : m_ctrl->replies)
        replies.append(cmdOf(r));
    // synFin goes out first and three hb follow. No ack is among them, so replayed strokes are not
    // acknowledged one by one as the live stroke in heldDuringTheWait() is.
    QCOMPARE(replies, (QStringList{"synFin", "hb", "hb", "hb"}));
    QCOMPARE(h->pages().clampedPage()->getMsgs().size(), 250);
    // One redraw, after the replay.
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(drawn.at(0).at(0).value<MessageModel>().getMsgs().size(), 250);
}

void TestTeacherHistory::replayedCommands()
{
    {
        // The block closes the file, and so flushes it, before the handler is created. Its content
        // is the id of the current lesson.
        QFile cache(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write("9001");
    }
    m_room.setHistory(QJsonArray{text("trail", kStudent, {{"dockId", "000000"}}, 1),
                                 text("reward", kSelf, {{"uid", kStudent}, {"type", 1}, {"time", 5000}}, 2),
                                 text("reward", kSelf, {{"uid", kStudent}, {"type", 1}, {"time", 5000}}, 3),
                                 text("startClass", kSelf, {}, 4),
                                 text("responder", kStudent, {{"type", 2}, {"time", 3}}, 5),
                                 text("usersStatus", "0", {}, 6)});
    auto h = handler();
    QSignalSpy responder(h.get(), &SocketHandler::sigStartResponder);
    QSignalSpy cleared(h.get(), &SocketHandler::sigClearScreen);
    enterAndSync(*h);
    // The two rewards differ only in their sequence number, 2 and 3, and both count.
    QCOMPARE(m_record->rewardCounts.value(kStudent), 2);
    // The replayed startClass must not clear the screen, or the stroke before it, number 1, would
    // be missing from the page checked next.
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(h->pages().clampedPage()->getMsgs().size(), 1);
    // A replayed responder belongs to the past and must not start a new one.
    QCOMPARE(responder.count(), 0);
}

void TestTeacherHistory::announcements_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<bool>("synFin");
    const QJsonObject ok{{"msgs", QJsonArray()}, {"isHavingClass", true}, {"isAlreadyClass", false}};
    QJsonObject already = ok;
    already.insert("isAlreadyClass", true);
    // The numbers are the announcements in order. 3 is added at the end only when the reply says
    // that the class had already begun; a failed sync still announces 1, 201 and 2.
    QTest::newRow("synced") << reply(ok) << QList<int>{1, 201, 2} << true;
    QTest::newRow("class already begun") << reply(already) << QList<int>{1, 201, 2, 3} << true;
    QTest::newRow("code not 0") << reply(ok, 5) << QList<int>{1, 201, 2} << false;
    QTest::newRow("no data") << QByteArray(R"({"code":0})") << QList<int>{1, 201, 2} << false;
    QTest::newRow("no msgs") << reply({{"isHavingClass", true}}) << QList<int>{1, 201, 2} << false;
    // The empty body is a marker: announcements() then makes the stub never answer, so the handler
    // runs into its 500 ms timeout.
    QTest::newRow("silence") << QByteArray() << QList<int>{1, 201, 2} << false;
}

void TestTeacherHistory::announcements()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, first);
    QFETCH(bool, synFin);
    if (body.isEmpty())
        m_room.setHistoryNeverAnswer();
    else
        m_room.setHistoryBody(body);
    auto h = handler();
    QCOMPARE(enterAndSync(*h), first);
    // For a good reply synFin must be the one and only message sent; for a failed one this
    // combination must not occur.
    QCOMPARE(m_ctrl->replies.size() == 1 && cmdOf(m_ctrl->replies.at(0)) == QLatin1String("synFin"), synFin);
    if (synFin)
        QVERIFY(m_state->m_isHavingClass);
    // Holds for the failing rows too: a refused or missing answer must not leave the handler
    // waiting for a sync.
    QVERIFY(h->commands().isSynStatus());
    // 201 is the first sync of the process only.
    QList<int> again = first;
    again.removeAll(201);
    // The second entry uses the same handler, so {1, 201, 2, 3} turns into {1, 2, 3}. Each row's
    // new handler announces 201 once again.
    QCOMPARE(enterAndSync(*h), again);
}

void TestTeacherHistory::counters_data()
{
    QTest::addColumn<QJsonValue>("mn");
    QTest::addColumn<QJsonValue>("sn");
    QTest::addColumn<int>("lastRecvSn");
    QTest::addColumn<int>("nextSn");
    // Taken over as they are: 40 becomes the last received number, and the next own message gets
    // 40 + 1 = 41.
    QTest::newRow("40") << QJsonValue(40) << QJsonValue(40) << 40 << 41;
    // From here on the counters are refused: the last received number stays at the 6 of the live
    // message and the own count starts at 1. Zero, negative and far too large values are treated
    // alike.
    QTest::newRow("0") << QJsonValue(0) << QJsonValue(0) << 6 << 1;
    QTest::newRow("-1") << QJsonValue(-1) << QJsonValue(-1) << 6 << 1;
    QTest::newRow("1e300") << QJsonValue(1e300) << QJsonValue(1e300) << 6 << 1;
    // An sn is used only together with a valid mn, so this 40 changes neither counter. The
    // undefined value tells counters() to leave the key out.
    QTest::newRow("sn without mn") << QJsonValue(QJsonValue::Undefined) << QJsonValue(40) << 6 << 1;
}

void TestTeacherHistory::counters()
{
    QFETCH(QJsonValue, mn);
    QFETCH(QJsonValue, sn);
    QFETCH(int, lastRecvSn);
    QFETCH(int, nextSn);
    QJsonObject data{{"msgs", QJsonArray()}};
    if (!mn.isUndefined())
        data.insert("mn", mn);
    data.insert("sn", sn);
    m_room.setHistoryBody(reply(data));
    auto h = handler();
    // Gives the handler a last received number of 6 before the sync, so a refused counter can be
    // told from one that was reset to 0.
    h->readMessage(text(QStringLiteral("unknownCmd"), QStringLiteral("0"), {}, 6));
    enterAndSync(*h);
    QCOMPARE(h->commands().lastRecvSn(), qint64(lastRecvSn));
    QCOMPARE(h->messageCounter(), nextSn);
}

void TestTeacherHistory::restoredState()
{
    // One message for each kind of state, and two av messages to show that the later one wins.
    QJsonArray msgs{
        text("auth", kSelf, {{"uid", kStudent}, {"up", 1}, {"trail", 1}, {"audio", 1}, {"video", 1}}, 1),
        text("doc", kSelf, {{"dockId", "H1"}, {"urls", QJsonArray{"a", "b"}}, {"docType", 3}, {"h5Url", "h5"}}, 2),
        text("playAnimation", kSelf, {{"dockId", "H1"}, {"pageNo", 2}, {"pageId", "2"}, {"step", 4}}, 3),
        text("av", kSelf, {{"flag", 1}, {"time", 30}, {"dockId", "F1"}}, 4),
        text("av", kSelf, {{"flag", 0}, {"time", 42}, {"dockId", "F2"}}, 5)};
    m_room.setHistory(msgs);
    auto h = handler();
    // The spies watch from before the entry because the restored state is announced while
    // readMessage() is still running.
    QSignalSpy rights(h.get(), &SocketHandler::sigAuthtrail);
    QSignalSpy drawn(h.get(), &SocketHandler::sigDrawPage);
    QSignalSpy media(h.get(), &SocketHandler::sigAvUrl);
    QSignalSpy offset(h.get(), &SocketHandler::sigOffsetY);
    QSignalSpy info(h.get(), &SocketHandler::sigSynCoursewareInfo);
    QSignalSpy auth(h.get(), &SocketHandler::sigUserAuth);
    enterAndSync(*h);
    QCOMPARE(auth.count(), 1);
    QCOMPARE(auth.at(0).at(5).toBool(), false);
    QCOMPARE(rights.count(), 1);
    using Rights = QMap<QString, QString>;
    QCOMPARE(rights.at(0).at(0).value<Rights>().value(kStudent), QStringLiteral("1"));
    // Only the last redraw is looked at, as it shows the state after everything was replayed.
    const MessageModel shown = drawn.last().at(0).value<MessageModel>();
    QCOMPARE(shown.getTotalPage(), 3);
    QCOMPARE(shown.getCurrentPage(), 1);
    QCOMPARE(media.count(), 1);
    // Flag, time and dockId of the second av message; the first one, F1 at 30, is not announced at
    // all.
    QCOMPARE(media.at(0), (QVariantList{0, 42, "F2"}));
    QCOMPARE(offset.count(), 1);
    QCOMPARE(offset.at(0).at(0).toDouble(), 0.0);
    QCOMPARE(info.count(), 1);
    const QJsonArray pages = info.at(0).at(0).toJsonObject().value("pageInfos").toArray();
    QCOMPARE(pages.size(), 3);
    // pageInfos counts from 0, and the step sent for pageNo 2 is found at index 2. Index 1 keeps
    // step 0, so the step is stored for its own page only.
    QCOMPARE(pages.at(2).toObject().value("currentAnimStep").toInt(), 4);
    QCOMPARE(pages.at(1).toObject().value("currentAnimStep").toInt(), 0);
    QCOMPARE(info.at(0).at(0).toJsonObject().value("courseWareId").toString(), QStringLiteral("H1"));
}

void TestTeacherHistory::heldDuringTheWait()
{
    m_room.setHistory(QJsonArray{text("trail", kStudent, {{"dockId", "000000"}, {"n", "history"}}, 1)});
    // The order in time is: live stroke at 50 ms, answer at 300 ms, timeout at 500 ms.
    m_room.http().setDelay(kSync, 300);
    auto h = handler();
    // A live stroke while the request waits comes after the history.
    QTimer::singleShot(50, h.get(), [&h] {
        h->readMessage(text(QStringLiteral("trail"), kStudent, {{"dockId", "000000"}, {"n", "live"}}, 9));
    });
    enterAndSync(*h);
    // Reset before the checks, since the stub is shared and a failing check would leave the delay
    // to later tests.
    m_room.http().setDelay(kSync, 0);
    // The held stroke may be handled only after enterAndSync() has returned, so the check polls
    // for it.
    QTRY_COMPARE(h->pages().clampedPage()->getMsgs().size(), 2);
    const QList<const Msg *> msgs = h->pages().clampedPage()->getMsgs();
    QVERIFY(msgs.at(0)->msg.contains(QLatin1String("history")));
    QVERIFY(msgs.at(1)->msg.contains(QLatin1String("live")));
    // The live stroke is acknowledged once it is handled.
    QCOMPARE(cmdOf(m_ctrl->replies.last()), QStringLiteral("ack"));
}

void TestTeacherHistory::badReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not JSON") << QByteArray("<html>");
    QTest::newRow("code a text") << QByteArray(R"({"code":"0","data":{"msgs":[]}})");
    QTest::newRow("data an array") << QByteArray(R"({"code":0,"data":[1]})");
    QTest::newRow("msgs an object") << QByteArray(R"({"code":0,"data":{"msgs":{"a":1}}})");
    // One readable stroke, then a number, an object where a text is expected, a text without "cmd"
    // and a text cut off in the middle. The bad entries must not stop the sync or add anything.
    QTest::newRow("entries not texts or without cmd")
        << reply({{"msgs", QJsonArray{text("trail", kStudent, {{"dockId", "000000"}}, 1), 17,
                                      QJsonObject{{"cmd", "trail"}}, R"({"content":{"dockId":"000000"}})",
                                      R"({"cmd":"trail",)"}}});
}

void TestTeacherHistory::badReplies()
{
    QFETCH(QByteArray, body);
    m_room.setHistoryBody(body);
    auto h = handler();
    // An unusable reply leads to the same announcements as a refused one, so entering the room is
    // completed either way.
    QCOMPARE(enterAndSync(*h), (QList<int>{1, 201, 2}));
    // At most the one readable stroke, once.
    QVERIFY(h->pages().clampedPage()->getMsgs().size() <= 1);
    // No entry may open a document of its own; even the readable stroke, with dockId "000000",
    // adds no new id here.
    QCOMPARE(h->pages().dockIds(), QStringList{"DEFAULT"});
}

// A core application without a GUI is enough: the tests need an event loop for timers and network,
// but no window.
QTEST_GUILESS_MAIN(TestTeacherHistory)
#include "tst_teacherhistory.moc"
