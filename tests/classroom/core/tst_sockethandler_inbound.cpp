// Inbound class commands: acknowledgements, room entry, page lists, rights,
// sender checks and garbage, on a fake link.
#include "EngineFixture.h"
#include "LogCapture.h"
#include "Msg.h"

#include <QtTest>

using F = EngineFixture;

namespace {
// Lists a page's strokes in their stored order as sender and label, such as "2002:t1", so that one
// comparison covers order, sender and content.
QStringList strokes(const MessageModel &page)
{
    QStringList out;
    for (const Msg *m : page.getMsgs())
        out.append(m->userId + ":" + F::parse(m->msg).value("content").toObject().value("n").toString());
    return out;
}

// With no urls the key is left out altogether, which turns to a page of a known list instead of
// replacing the list. So doc("X", {}, 2) shows page 2 of the list X already has.
QString doc(const QString &dockId, const QStringList &urls, int pageNo = 0, const QString &from = F::teacher)
{
    QJsonObject c{{"dockId", dockId}, {"pageNo", pageNo}, {"totalNum", urls.size()}};
    if (!urls.isEmpty())
        c.insert("urls", QJsonArray::fromStringList(urls));
    return F::in("doc", from, c, 10);
}

// In these tests type 1 turns to pageNo, 2 inserts a page and 3 deletes the current one. The sn is
// the same for each call, and the engine still applies several in a row, so a repeated number does
// not suppress a command.
QString page(int type, int pageNo = 0)
{
    return F::in("page", F::teacher, {{"type", type}, {"pageNo", pageNo}, {"totalNum", 0}}, 11);
}

// The pageId is fixed at "1" and does not choose the page: the stroke lands on the current page.
// At the end of garbage() such a stroke is found on page 2.
QString trail(const QString &from, const QString &n, const QString &dockId = "X")
{
    return F::in("trail", from, {{"dockId", dockId}, {"pageId", "1"}, {"n", n}}, 12);
}
} // namespace

// The fake link delivers each push within the call, so the checks can follow directly without
// waiting. Only what the engine sends from its queue needs f.pump(). A new engine is made for each
// data row, too.
class TestSocketHandlerInbound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { f.make(); }
    void cleanup() { f.engine.reset(); }

    void acknowledgement_data();
    void acknowledgement();
    void roomEntry();
    void otherParticipantsEnter();
    void docPageLists();
    void pageCommands_data();
    void pageCommands();
    void operationTouchesOnlyTheSender();
    void authFillsRights();
    void point_data();
    void point();
    void zoom();
    void mediaAndClassTools();
    void lessonEnd_data();
    void lessonEnd();
    void startClassOncePerLesson();
    void usersStatus();
    void senderChecks_data();
    void senderChecks();
    void garbage_data();
    void garbage();
    void boardSlots();
    void historyReplay();

private:
    EngineFixture f;
};

void TestSocketHandlerInbound::acknowledgement_data()
{
    QTest::addColumn<QString>("message");
    // The number expected in the acknowledgement's content. Most rows send 41; 7 stands for the
    // number that acknowledgement() delivers before the row's own message.
    QTest::addColumn<qint64>("ackSn"); // -1: no acknowledgement

    const QJsonObject tr{{"dockId", "000000"}, {"pageId", "0"}};
    QTest::newRow("trail") << F::in("trail", F::teacher, tr, 41) << qint64(41);
    QTest::newRow("doc") << F::in("doc", F::teacher, {{"dockId", "X"}}, 41) << qint64(41);
    QTest::newRow("page") << F::in("page", F::teacher, {{"type", 1}}, 41) << qint64(41);
    QTest::newRow("operation") << F::in("operation", F::teacher, {{"type", 1}}, 41) << qint64(41);
    for (const char *c : {"av", "auth", "muteAll", "zoom", "playAnimation", "reward", "roll", "responder", "timer",
                          "startClass", "usersStatus", "exitRoom"})
        QTest::newRow(c) << F::in(c, F::teacher, QJsonObject(), 41) << qint64(41);
    QTest::newRow("unknown command") << F::in("whatever", F::teacher, QJsonObject(), 41) << qint64(41);
    QTest::newRow("no cmd") << R"({"sn":41,"uid":"2002"})" << qint64(41);
    QTest::newRow("cmd that is no text") << R"({"cmd":7,"sn":41})" << qint64(41);
    // An ack is exempt from being acknowledged when it names a number, as in the row with sn 3
    // below. Without content it is answered like an ordinary command.
    QTest::newRow("ack without content") << F::in("ack", "0", QJsonObject(), 41) << qint64(41);
    QTest::newRow("without sn: the previous number") << F::in("timer", F::teacher) << qint64(7);
    QTest::newRow("sn 0: the previous number") << R"({"cmd":"timer","sn":0,"uid":"2002"})" << qint64(7);
    QTest::newRow("sn as decimal text") << R"({"cmd":"timer","sn":"42","uid":"2002"})" << qint64(42);
    QTest::newRow("point") << F::in("point", F::teacher, {{"x", 1}, {"y", 1}}, 41) << qint64(-1);
    for (const char *c : {"hb", "enterRoom", "enterFailed", "kickOut"})
        QTest::newRow(c) << F::in(c, "0", QJsonObject(), 41) << qint64(-1);
    QTest::newRow("ack") << F::in("ack", "0", {{"sn", 3}}, 41) << qint64(-1);
    QTest::newRow("finish") << F::in("finish", F::studentB, QJsonObject(), 41) << qint64(-1);
}

void TestSocketHandlerInbound::acknowledgement()
{
    QFETCH(QString, message);
    QFETCH(qint64, ackSn);
    // Gives the engine a previous number, 7, for the rows whose sn is absent or 0. Its own
    // acknowledgement is then cleared so that it is not counted with the row's.
    f.transport.push(F::in("timer", F::teacher, QJsonObject(), 7));
    f.transport.sent.clear();

    f.transport.push(message);
    QStringList acks;
    for (const QString &s : f.transport.sent)
        if (F::parse(s).value("cmd").toString() == "ack")
            acks.append(s);
    if (ackSn < 0) {
        QVERIFY2(acks.isEmpty(), qPrintable(acks.join('\n')));
        return;
    }
    QCOMPARE(acks.size(), 1);
    const QJsonObject ack = F::parse(acks.first());
    // The acknowledgement itself carries sn 0; the number it confirms is inside the content.
    QCOMPARE(ack.value("sn").toInt(), 0);
    QCOMPARE(ack.value("content").toObject(), (QJsonObject{{"rwnd", 1}, {"sn", double(ackSn)}}));
    // For the rows without a usable number this stays at 7, so neither an absent sn nor 0 resets
    // the counter.
    QCOMPARE(f.engine->lastRecvSn(), ackSn);
}

void TestSocketHandlerInbound::roomEntry()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy codes(e, &SocketHandler::sigEnterOrSync);
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    f.transport.link(true);
    f.pump();
    // The server confirms an entry by echoing it, so the engine's own message is pushed back as
    // the confirmation.
    const QString entry = f.transport.sent.last();
    f.transport.push(entry);
    // Empties the spy after reading, so each comparison sees only the codes since the one before.
    // That shows when they come: linking and pumping again add none, and 1 and 2 appear only with
    // the echo.
    auto list = [&] {
        QList<int> out;
        for (const QList<QVariant> &args : codes)
            out.append(args.first().toInt());
        codes.clear();
        return out;
    };
    QCOMPARE(list(), QList<int>({1, 201, 2}));
    QVERIFY(e->entered());
    QVERIFY(TemporaryParameter::gestance()->m_roomEntered);
    QVERIFY(StudentData::gestance()->m_usersInRoom.contains(F::self));
    QVERIFY2(e->inFlight().isEmpty(), "the echo releases the room entry");
    QCOMPARE(drawn.count(), 1);

    // A reconnection: 1 and 2 again, 201 only ever once.
    f.transport.link(true);
    f.pump();
    // The new link puts an entry in flight again although the engine had already entered, and the
    // refusal that follows must release it just as the echo does.
    QVERIFY(!e->inFlight().isEmpty());
    f.transport.push(F::in("enterFailed", "0"));
    QCOMPARE(list(), QList<int>({0}));
    QVERIFY(e->inFlight().isEmpty());
    // The echo of the first entry is still accepted after the refusal, when nothing is in flight
    // any more.
    f.transport.push(entry);
    QCOMPARE(list(), QList<int>({1, 2}));
}

void TestSocketHandlerInbound::otherParticipantsEnter()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy codes(e, &SocketHandler::sigEnterOrSync);
    QSignalSpy ids(e, &SocketHandler::sigSendUserId);
    // Both students are outside the confirmation of the own entry, but only studentA's arrival is
    // signalled, with code 3 and the id. For studentB the list of users in the room is the only
    // trace.
    f.transport.push(F::in("enterRoom", F::studentB));
    QCOMPARE(codes.count(), 0);
    QVERIFY(StudentData::gestance()->m_usersInRoom.contains(F::studentB));
    f.transport.push(F::in("enterRoom", F::studentA));
    QCOMPARE(ids.count(), 1);
    QCOMPARE(ids.first().first().toString(), QString(F::studentA));
    QCOMPARE(codes.first().first().toInt(), 3);
    QVERIFY(!e->entered());
}

void TestSocketHandlerInbound::docPageLists()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    QSignalSpy h5(e, &SocketHandler::sigH5Courseware);

    f.transport.push(doc("X", {"a", "b"}));
    QCOMPARE(e->dockIds(), QStringList({"X"}));
    // A blank page is put in front of the two urls, giving indexes 0 to 2 and a total of 3. The
    // message's pageNo 0 therefore shows index 1, the first url.
    QCOMPARE(F::backgrounds(e->pages("X")), QStringList({"blank", "a", "b"}));
    QCOMPARE(e->currentDockId(), QString("X"));
    QCOMPARE(e->currentPage(), 1);
    QCOMPARE(TemporaryParameter::gestance()->m_currentCoursewareId, QString("X"));
    QCOMPARE(drawn.last().first().value<MessageModel>().bgimg, QString("a"));
    QCOMPARE(drawn.last().first().value<MessageModel>().getTotalPage(), 3);
    QCOMPARE(drawn.last().first().value<MessageModel>().getCurrentPage(), 1);
    QCOMPARE(h5.count(), 1);
    QCOMPARE(e->pages("X").at(1).questionId, QString("X"));

    // A second courseware gets a blank page and a list of its own, and X keeps its list meanwhile:
    // the later command without urls still finds "b" there.
    f.transport.push(doc("Y", {"c"}));
    QCOMPARE(F::backgrounds(e->pages("Y")), QStringList({"blank", "c"}));
    QCOMPARE(e->pages("Y").first().questionId, QString("Y"));
    QCOMPARE(e->currentPage(), 1);

    f.transport.push(doc("X", {}, 2));
    QCOMPARE(e->currentDockId(), QString("X"));
    QCOMPARE(drawn.last().first().value<MessageModel>().bgimg, QString("b"));

    // The blank courseware by its wire id keeps a page list of its own.
    f.make();
    e = f.engine.get();
    f.transport.push(doc("000000", {}, 0));
    // The wire id "000000" is stored under "DEFAULT", so lookups with pages() need the latter
    // while messages keep using the former.
    QCOMPARE(e->dockIds(), QStringList({"DEFAULT"}));
    QCOMPARE(e->pages("DEFAULT").size(), 1);
    f.transport.push(trail(F::teacher, "t1", "000000"));
    QCOMPARE(strokes(e->pages("DEFAULT").first()), QStringList({"2002:t1"}));
}

void TestSocketHandlerInbound::pageCommands_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("current");

    // Each row starts from the pages blank, a, b with index 1 current. A turn to 99 ends at the
    // last index, 2.
    QTest::newRow("turn beyond the last page clamps") << QStringList{page(1, 99)} << QStringList{"blank", "a", "b"} << 2;
    QTest::newRow("turn below 0 gives 0") << QStringList{page(1, -4)} << QStringList{"blank", "a", "b"} << 0;
    // The new page goes in at index 2, between "a" and "b", and becomes the current one.
    QTest::newRow("insert after the current page")
        << QStringList{page(2)} << QStringList{"blank", "a", "blank", "b"} << 2;
    // With three pages, 3 is one past the last index. The following insert must still append
    // exactly one page, at index 3, and not leave the list's range.
    QTest::newRow("insert after a turn to the count itself")
        << QStringList{page(1, 3), page(2)} << QStringList{"blank", "a", "b", "blank"} << 3;
    QTest::newRow("delete a courseware page is refused") << QStringList{page(3)} << QStringList{"blank", "a", "b"} << 1;
    // The insert after "b" makes index 3 current; deleting that page leaves three pages, so the
    // current index has to fall back to 2.
    QTest::newRow("delete an inserted page")
        << QStringList{page(1, 2), page(2), page(3)} << QStringList{"blank", "a", "b"} << 2;
    // The blank page in front may be deleted, unlike a courseware page. Index 0 stays current and
    // now shows "a".
    QTest::newRow("delete the first blank page")
        << QStringList{page(1, 0), page(3)} << QStringList{"a", "b"} << 0;
    QTest::newRow("unknown type only redraws") << QStringList{page(9)} << QStringList{"blank", "a", "b"} << 1;
    QTest::newRow("doc with a negative page on a known list")
        << QStringList{doc("X", {}, -5)} << QStringList{"blank", "a", "b"} << 0;
    // A page number from a doc is limited just like one from a turn, so 1000000 ends at index 2
    // and the list does not grow.
    QTest::newRow("doc with a page far beyond a known list")
        << QStringList{doc("X", {}, 1000000)} << QStringList{"blank", "a", "b"} << 2;
}

void TestSocketHandlerInbound::pageCommands()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, pages);
    QFETCH(int, current);
    SocketHandler *e = f.engine.get();
    // Sent before the spy exists, so that the spy counts only the row's messages. Each of them
    // must redraw exactly once, even a refused deletion or an unknown type.
    f.transport.push(doc("X", {"a", "b"}));
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    for (const QString &m : messages)
        f.transport.push(m);
    QCOMPARE(F::backgrounds(e->pages("X")), pages);
    QCOMPARE(e->currentPage(), current);
    QCOMPARE(drawn.count(), messages.size());
    const MessageModel shown = drawn.last().first().value<MessageModel>();
    // The drawn page carries its own index and total, so both must be brought up to date before
    // the signal, not just in the engine.
    QCOMPARE(shown.getCurrentPage(), current);
    QCOMPARE(shown.getTotalPage(), pages.size());
}

void TestSocketHandlerInbound::operationTouchesOnlyTheSender()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy sigPageOpera(e, &SocketHandler::sigPageOpera);
    QSignalSpy refused(e, &SocketHandler::sigIsCourseWare);

    // Page rules on the one blank page: deleting it leaves a fresh one.
    f.transport.push(trail(F::studentA, "gone", "000000"));
    // The board has only this page, so the deletion is accepted but the list must not become
    // empty: one page remains, without the student's stroke.
    f.transport.push(page(3));
    QCOMPARE(e->pages("DEFAULT").size(), 1);
    QVERIFY(e->pages("DEFAULT").first().getMsgs().isEmpty());
    QCOMPARE(e->pages("DEFAULT").first().currentCoursewareType, QString());

    f.transport.push(doc("X", {"a"}));
    const QList<QPair<QString, QString>> drawing = {
        {F::studentA, "1"}, {F::teacher, "2"}, {F::studentA, "3"}, {F::studentB, "4"}, {F::teacher, "5"}};
    for (const auto &s : drawing)
        f.transport.push(trail(s.first, s.second));
    QCOMPARE(strokes(e->pages("X").at(1)), QStringList({"1003:1", "2002:2", "1003:3", "1004:4", "2002:5"}));

    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    // Type 2 takes back the sender's latest stroke only. From studentA that is "3", although
    // strokes of others came after it, and the student's "1" stays.
    f.transport.push(F::in("operation", F::studentA, {{"type", 2}, {"pageNo", 1}, {"totalNum", 2}}, 20));
    QCOMPARE(strokes(e->pages("X").at(1)), QStringList({"1003:1", "2002:2", "1004:4", "2002:5"}));
    // Type 1 removes every stroke of the sender on the page, here the teacher's "2" and "5", and
    // leaves those of both students.
    f.transport.push(F::in("operation", F::teacher, {{"type", 1}, {"pageNo", 1}, {"totalNum", 2}}, 21));
    QCOMPARE(strokes(e->pages("X").at(1)), QStringList({"1003:1", "1004:4"}));
    // Two operations with two drawings each make four, so only the last drawing is compared as the
    // final state.
    QCOMPARE(drawn.count(), 4); // the handler's own page, then the redraw
    QCOMPARE(strokes(drawn.last().first().value<MessageModel>()), QStringList({"1003:1", "1004:4"}));

    // The current page now comes from the courseware, so this deletion is refused. The count is 1
    // because the deletion of the blank page above was accepted.
    f.transport.push(page(3));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(sigPageOpera.count(), 0);
}

void TestSocketHandlerInbound::authFillsRights()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy auth(e, &SocketHandler::sigAuthChange);
    QSignalSpy mute(e, &SocketHandler::sigMuteChange);
    // Audio and video differ on purpose, to expose swapped values. The signal gives up, trail,
    // audio, video in that order, whereas the stored pair has video first: audio 0 and video 1
    // become ("1", "0").
    f.transport.push(F::in("auth", F::teacher, {{"uid", F::studentA}, {"up", 1}, {"trail", 1}, {"audio", 0}, {"video", 1}}, 5));
    QCOMPARE(auth.count(), 1);
    const QList<QVariant> args = auth.first();
    QCOMPARE(args.at(0).toString(), QString(F::studentA));
    QCOMPARE(args.at(1).toInt(), 1);
    QCOMPARE(args.at(2).toInt(), 1);
    QCOMPARE(args.at(3).toInt(), 0);
    QCOMPARE(args.at(4).toInt(), 1);
    QCOMPARE(args.at(5).toBool(), false);
    StudentData *sd = StudentData::gestance();
    QCOMPARE(TemporaryParameter::gestance()->m_brushPermissions.value(F::studentA), QString("1"));
    QCOMPARE(sd->m_avRights.value(F::studentA), qMakePair(QString("1"), QString("0")));
    QCOMPARE(sd->m_userStatus.value(F::studentA), QString("1"));

    // Values as decimal texts work; a missing value changes nothing.
    f.transport.push(F::in("auth", F::teacher, {{"uid", F::studentB}, {"up", "0"}, {"trail", "0"}, {"audio", "1"}, {"video", "1"}}, 6));
    QCOMPARE(auth.count(), 2);
    // The video value is missing, so the whole command is ignored: no signal, and not even the
    // three values that are present are stored.
    f.transport.push(F::in("auth", F::teacher, {{"uid", F::self}, {"up", 1}, {"trail", 1}, {"audio", 1}}, 7));
    QCOMPARE(auth.count(), 2);
    QVERIFY(!sd->m_avRights.contains(F::self));

    // Mute all: only users who are up and have rights.
    f.transport.push(F::in("muteAll", F::teacher, {{"ret", 0}}, 8));
    // Only studentA qualifies. studentB has rights but is not up, so the audio right stays "1",
    // and the own user has no rights entry after the incomplete command.
    QCOMPARE(mute.count(), 1);
    QCOMPARE(mute.first().at(1).toInt(), 0);
    QCOMPARE(sd->m_avRights.value(F::studentA).second, QString("0"));
    QCOMPARE(sd->m_avRights.value(F::studentB).second, QString("1"));
}

void TestSocketHandlerInbound::point_data()
{
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // Coordinates travel as whole millionths of the board, so 500000 becomes 0.5 and 250000
    // becomes 0.25.
    QTest::newRow("half way") << QJsonObject{{"x", 500000}, {"y", 250000}} << 0.5 << 0.25;
    QTest::newRow("as texts") << QJsonObject{{"x", "1000000"}, {"y", "0"}} << 1.0 << 0.0;
    // A missing coordinate does not stop the signal. It is read as -1 and scaled like the others,
    // giving -0.000001, just outside the board.
    QTest::newRow("missing is -1") << QJsonObject{{"x", 500000}} << 0.5 << -0.000001;
}

void TestSocketHandlerInbound::point()
{
    QFETCH(QJsonObject, content);
    QFETCH(double, x);
    QFETCH(double, y);
    QSignalSpy pointer(f.engine.get(), &SocketHandler::sigPointerPosition);
    f.transport.push(F::in("point", F::teacher, content));
    QCOMPARE(pointer.count(), 1);
    QCOMPARE(pointer.first().at(0).type(), QVariant::Double);
    QCOMPARE(pointer.first().at(0).toDouble(), x);
    QCOMPARE(pointer.first().at(1).toDouble(), y);
}

void TestSocketHandlerInbound::zoom()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy zoomed(e, &SocketHandler::sigZoomInOut);
    f.transport.push(doc("X", {"a", "b"}));
    // The three pages end at index 2, so a turn to 3 asks for one beyond. The zoom that follows
    // must be stored on the last page instead of reaching past the list.
    f.transport.push(page(1, 3)); // current page is the count itself
    f.transport.push(F::in("zoom", F::teacher, {{"dockId", "X"}, {"ratio", 1500000}, {"offsetX", 100000}, {"offsetY", 200000}}, 3));
    QCOMPARE(zoomed.count(), 1);
    // Ratio and offsets use the same scale as the pointer: 1500000 gives 1.5, and 100000 gives an
    // offset of 0.1.
    QCOMPARE(zoomed.first().at(2).toDouble(), 1.5);
    const MessageModel last = e->pages("X").at(2);
    QCOMPARE(last.zoomRate, 1.5);
    QCOMPARE(last.offsetX, 0.1);
    QCOMPARE(last.offsetY, 0.2);

    // Without offsetY the command has no effect at all; the ratio of 2 is not applied on its own.
    f.transport.push(F::in("zoom", F::teacher, {{"dockId", "X"}, {"ratio", 2000000}, {"offsetX", 0}}, 4));
    QCOMPARE(zoomed.count(), 1);
}

void TestSocketHandlerInbound::mediaAndClassTools()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy av(e, &SocketHandler::sigPlayAv);
    QSignalSpy trophy(e, &SocketHandler::sigTrophy);
    QSignalSpy roll(e, &SocketHandler::sigStartRandomSelectView);
    QSignalSpy responder(e, &SocketHandler::sigStartResponder);
    QSignalSpy timer(e, &SocketHandler::sigResetTimerView);
    QSignalSpy animation(e, &SocketHandler::sigPlayAnimation);

    // Before the room is entered media and rewards are only kept.
    const QJsonObject media{{"flag", 1}, {"time", 30}, {"dockId", "F1"}, {"suffix", "mp3"}, {"path", "p"}};
    f.transport.push(F::in("av", F::teacher, media, 1));
    f.transport.push(F::in("reward", F::teacher, {{"uid", F::self}, {"type", 1}}, 2));
    QCOMPARE(av.count(), 0);
    QCOMPARE(trophy.count(), 0);
    // The reward is counted at once even though its signal is held back. Entering the room does
    // not make up for that signal: the trophy count is still 1 after the later reward.
    QCOMPARE(StudentData::gestance()->m_rewardCount.value(F::self), 1);

    f.enter();
    QCOMPARE(av.count(), 1); // the entry plays what it kept
    // What was kept is played with only its state and time, while a live command also passes
    // suffix and path on.
    QCOMPARE(av.first().first().toJsonObject(), (QJsonObject{{"flagState", 1}, {"playTimeSec", 30}}));
    f.transport.push(F::in("av", F::teacher, media, 3));
    QCOMPARE(av.last().first().toJsonObject(),
             (QJsonObject{{"suffix", "mp3"}, {"path", "p"}, {"flagState", 1}, {"playTimeSec", 30}}));
    // There is no time in this command, so it is ignored and the count stays at 2.
    f.transport.push(F::in("av", F::teacher, {{"flag", 1}, {"dockId", "F1"}}, 4));
    QCOMPARE(av.count(), 2);
    // A reward without a type is still valid, unlike media without a time.
    f.transport.push(F::in("reward", F::teacher, {{"uid", F::self}}, 5));
    QCOMPARE(trophy.count(), 1);
    QCOMPARE(StudentData::gestance()->m_rewardCount.value(F::self), 2);

    f.transport.push(F::in("roll", F::teacher, {{"uid", F::self}, {"type", 1}, {"name", "Lei"}}, 6));
    f.transport.push(F::in("roll", F::teacher, {{"type", 1}}, 7));
    QCOMPARE(roll.count(), 2);
    // The record names the sender, 2002, and not the user who was picked, so the roll without a
    // uid gives the same entry.
    QCOMPARE(f.qosRolls, QStringList({"2002 1 127.0.0.1", "2002 1 127.0.0.1"}));

    f.transport.push(F::in("responder", F::studentA, {{"type", 2}, {"time", 0}, {"name", "A"}}, 8));
    // The content has no user, so the id in the signal has to come from the message's sender.
    QCOMPARE(responder.first().first().toJsonObject().value("userId").toString(), QString(F::studentA));
    f.transport.push(F::in("timer", F::teacher, QJsonObject(), 9));
    // A timer without content starts nothing, although acknowledgement() shows that such a message
    // is still acknowledged.
    QCOMPARE(timer.count(), 0);
    f.transport.push(F::in("timer", F::teacher, {{"type", 1}, {"time", 60}}, 10));
    QCOMPARE(timer.count(), 1);

    f.transport.push(F::in("playAnimation", F::teacher, {{"step", 3}, {"pageId", "p2"}, {"pageNo", 2}, {"dockId", "X"}}, 11));
    QCOMPARE(animation.count(), 1);
    QCOMPARE(animation.first().at(0).toString(), QString("p2"));
    QCOMPARE(animation.first().at(1).toInt(), 3);
    QCOMPARE(e->animations().size(), 1);
    // The page number arrives as the number 2 but is kept as text.
    QCOMPARE(e->animations().first().pageNo, QString("2"));
}

void TestSocketHandlerInbound::lessonEnd_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("ends");
    QTest::newRow("the teacher ends the lesson") << QString(F::teacher) << true;
    QTest::newRow("another student only leaves") << QString(F::studentB) << false;
}

void TestSocketHandlerInbound::lessonEnd()
{
    QFETCH(QString, from);
    QFETCH(bool, ends);
    f.enter();
    SocketHandler *e = f.engine.get();
    TemporaryParameter::gestance()->m_classStarted = true;
    // The sender has to be in the room first, or the later check that finish removes the user
    // would pass without proving anything.
    StudentData::gestance()->addUserInRoom(from);
    QSignalSpy left(e, &SocketHandler::sigExitRoomIds);

    // A stroke is left in flight so that an acknowledgement is still to come after finish. The
    // exit at the end of the test depends on it.
    const QString stroke = e->sendTrail({{"x", 1}});
    e->sendLocalMessage(stroke, true, false);
    f.pump();
    f.transport.sent.clear();

    f.transport.push(F::in("finish", from));
    QCOMPARE(left.count(), 1);
    QCOMPARE(left.first().first().toString(), from);
    QVERIFY(!StudentData::gestance()->m_usersInRoom.contains(from));
    QCOMPARE(TemporaryParameter::gestance()->m_classStarted, !ends);
    QCOMPARE(e->exitPending(), ends);
    // Only the teacher's finish is answered with one of our own. It goes out at once, although the
    // stroke is still waiting for its acknowledgement.
    QCOMPARE(f.transport.cmds(), ends ? QStringList({"finish"}) : QStringList());

    // The program ends at the next acknowledgement, not before.
    QCOMPARE(f.exits, 0);
    const int sn = F::parse(stroke).value("sn").toInt();
    // Confirms the stroke by its own number. The fixture counts the exits, so the test program
    // itself keeps running: 1 for the teacher's finish, 0 for the student's.
    f.transport.push(F::in("ack", "0", {{"rwnd", 1}, {"sn", sn}}));
    QCOMPARE(f.exits, ends ? 1 : 0);
}

void TestSocketHandlerInbound::startClassOncePerLesson()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy cleared(e, &SocketHandler::sigClearScreen);
    QSignalSpy begun(e, &SocketHandler::sigClassBegin);
    // The courseware and the rights are set up so that the start of class has something to clear;
    // both must be gone afterwards.
    f.transport.push(doc("X", {"a"}));
    f.transport.push(F::in("auth", F::teacher, {{"uid", F::self}, {"up", 1}, {"trail", 1}, {"audio", 1}, {"video", 1}}, 2));
    f.transport.push(F::in("startClass", F::teacher, QJsonObject(), 3));
    QVERIFY(TemporaryParameter::gestance()->m_classStarted);
    QCOMPARE(cleared.count(), 1);
    // The room has not been entered in this test, so the lesson is marked as started and the board
    // is cleared, but the begin signal is not given.
    QCOMPARE(begun.count(), 0); // not yet synchronised
    QCOMPARE(e->dockIds(), QStringList({"DEFAULT"}));
    QCOMPARE(e->currentPage(), 0);
    QVERIFY(StudentData::gestance()->m_avRights.isEmpty());
    QVERIFY(TemporaryParameter::gestance()->m_brushPermissions.isEmpty());

    QFile record(F::recordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    // The record holds the bare lesson id, without a line end. It is what lets the engine
    // recognise a repeated start of the same lesson.
    QCOMPARE(record.readAll(), QByteArray("9001"));
    record.close();

    // The same lesson's start again (a restart or the replay) keeps the board.
    f.transport.push(doc("X", {"a"}));
    // The id on record is still 9001, so this start clears nothing and the courseware X opened
    // just before survives.
    f.transport.push(F::in("startClass", F::teacher, QJsonObject(), 4));
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(e->dockIds(), QStringList({"X"}));

    // A new lesson's id replaces the old text whole.
    QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Deliberately longer than the new id: if the engine wrote over it without truncating, the
    // file would read "98745".
    record.write("12345");
    record.close();
    StudentData::gestance()->m_lessonId = "987";
    // Changing StudentData alone is not enough; the session has to be read again before the engine
    // works with the new lesson id.
    f.reread();
    f.transport.push(F::in("startClass", F::teacher, QJsonObject(), 5));
    QCOMPARE(cleared.count(), 2);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("987"));
}

void TestSocketHandlerInbound::usersStatus()
{
    QSignalSpy online(f.engine.get(), &SocketHandler::sigTeaOnline);
    StudentData *sd = StudentData::gestance();
    f.transport.push(F::in("usersStatus", "0", QJsonObject(), 3));
    // A list with a single entry gives no signal, and neither does the message without a list
    // before it.
    const QString one = R"({"cmd":"usersStatus","sn":4,"content":[{"uid":"2002","isOnline":1}]})";
    f.transport.push(one);
    QCOMPARE(online.count(), 0);
    const QString two =
        R"({"cmd":"usersStatus","sn":5,"content":[{"uid":"2002","isOnline":1},{"uid":"1004","isOnline":"0"}]})";
    // Put in the room first so that the removal can be seen. The two entries also mix a number and
    // a text for isOnline, and both forms must be understood.
    sd->addUserInRoom(F::studentB);
    f.transport.push(two);
    // Two entries still give one signal. The room list follows both: the teacher is added and
    // studentB is taken out.
    QCOMPARE(online.count(), 1);
    QCOMPARE(online.first().at(1).toString(), QString("1"));
    QCOMPARE(online.first().at(2).toBool(), true);
    QVERIFY(sd->m_usersInRoom.contains(F::teacher));
    QVERIFY(!sd->m_usersInRoom.contains(F::studentB));
}

void TestSocketHandlerInbound::senderChecks_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("applied");

    const QJsonObject auth{{"uid", F::self}, {"up", 1}, {"trail", 1}, {"audio", 1}, {"video", 1}};
    const QJsonObject docY{{"dockId", "Y"}, {"urls", QJsonArray{"a"}}};
    const QJsonObject zoom{{"dockId", "X"}, {"ratio", 2000000}, {"offsetX", 0}, {"offsetY", 0}};
    const QJsonObject av{{"flag", 1}, {"time", 3}, {"dockId", "F"}};
    const QJsonObject anim{{"step", 1}, {"pageId", "1"}, {"pageNo", 1}, {"dockId", "X"}};
    struct Row { const char *cmd; QJsonObject content; };
    // Each of these nine commands gets three rows, from the teacher, from a student and with no
    // sender, and takes effect only in the first. A new command reserved for the teacher belongs
    // in this list.
    const QList<Row> teacherOnly = {{"auth", auth},           {"muteAll", {{"ret", 0}}}, {"startClass", {}},
                                    {"doc", docY},            {"page", {{"type", 2}}},   {"zoom", zoom},
                                    {"av", av},               {"playAnimation", anim},   {"reward", {{"uid", F::self}}}};
    for (const Row &r : teacherOnly) {
        QTest::addRow("%s from the teacher", r.cmd) << r.cmd << r.content << QString(F::teacher) << true;
        QTest::addRow("%s from a student", r.cmd) << r.cmd << r.content << QString(F::studentA) << false;
        QTest::addRow("%s with no sender", r.cmd) << r.cmd << r.content << QString() << false;
    }
    // These two are accepted with the uid "0", with none, or with the own id. Here even the
    // teacher is refused, so the check is not simply a matter of rank.
    for (const char *c : {"kickOut", "enterFailed"}) {
        QTest::addRow("%s from the server", c) << c << QJsonObject() << QString("0") << true;
        QTest::addRow("%s without uid", c) << c << QJsonObject() << QString() << true;
        QTest::addRow("%s for the own user", c) << c << QJsonObject() << QString(F::self) << true;
        QTest::addRow("%s from a student", c) << c << QJsonObject() << QString(F::studentA) << false;
        QTest::addRow("%s from the teacher", c) << c << QJsonObject() << QString(F::teacher) << false;
    }
    QTest::newRow("finish from the own user") << "finish" << QJsonObject() << QString(F::self) << true;
    QTest::newRow("trail from a student") << "trail" << QJsonObject{{"dockId", "X"}} << QString(F::studentA) << true;
    // A trail that names an unknown courseware and brings urls opens it as a side effect. A
    // student may draw on X, as in the row above, but must not open Z this way.
    const QJsonObject opening{{"dockId", "Z"}, {"urls", QJsonArray{"z"}}};
    QTest::newRow("trail opening a courseware from the teacher") << "trail" << opening << QString(F::teacher) << true;
    QTest::newRow("trail opening a courseware from a student") << "trail" << opening << QString(F::studentA) << false;
    QTest::newRow("responder from a student") << "responder" << QJsonObject{{"type", 2}} << QString(F::studentA) << true;
}

void TestSocketHandlerInbound::senderChecks()
{
    QFETCH(QString, cmd);
    QFETCH(QJsonObject, content);
    QFETCH(QString, from);
    QFETCH(bool, applied);
    // Before the entry, media and rewards are held back without a signal, so their accepted rows
    // would look as if they had been refused.
    f.enter();
    SocketHandler *e = f.engine.get();
    f.transport.push(doc("X", {"a"})); // courseware commands need one
    QSignalSpy codes(e, &SocketHandler::sigEnterOrSync);
    QSignalSpy auth(e, &SocketHandler::sigAuthChange);
    QSignalSpy mute(e, &SocketHandler::sigMuteChange);
    QSignalSpy cleared(e, &SocketHandler::sigClearScreen);
    QSignalSpy zoom(e, &SocketHandler::sigZoomInOut);
    QSignalSpy av(e, &SocketHandler::sigPlayAv);
    QSignalSpy anim(e, &SocketHandler::sigPlayAnimation);
    QSignalSpy trophy(e, &SocketHandler::sigTrophy);
    QSignalSpy opera(e, &SocketHandler::sigPageOpera);
    QSignalSpy responder(e, &SocketHandler::sigStartResponder);
    const QStringList docksBefore = e->dockIds();
    const int pagesBefore = e->pages("X").size();
    // value() returns a default page when the index is out of range, so the count is then 0 and
    // the test does not stop on an assertion.
    const int strokesBefore = e->pages(e->currentDockId()).value(e->currentPage()).getMsgs().size();
    f.transport.sent.clear();

    // Built by hand so that the uid can be absent altogether. A null QString means no uid key, and
    // an empty object means no content key.
    QJsonObject o{{"cmd", cmd}, {"sn", 50}};
    if (!from.isNull())
        o.insert("uid", from);
    if (!content.isEmpty())
        o.insert("content", content);
    f.transport.push(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));

    // Any visible effect counts, since the commands show themselves in different ways. A command
    // that acts through none of these signals or board changes would need its own term here, or
    // its accepted row fails.
    int effects = auth.count() + mute.count() + cleared.count() + zoom.count() + av.count() + anim.count()
        + trophy.count() + opera.count() + responder.count() + codes.count() + (e->exitPending() ? 1 : 0);
    if (e->dockIds() != docksBefore || e->pages("X").size() != pagesBefore)
        ++effects;
    if (e->pages(e->currentDockId()).value(e->currentPage()).getMsgs().size() != strokesBefore)
        ++effects;
    QCOMPARE(effects > 0, applied);

    const bool acknowledged = f.transport.cmds().contains("ack");
    // Acknowledging does not depend on the sender: a refused command is still confirmed. The three
    // exceptions stay unconfirmed whoever sends them.
    QCOMPARE(acknowledged, cmd != "kickOut" && cmd != "enterFailed" && cmd != "finish");
}

void TestSocketHandlerInbound::garbage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");

    // Compared with the engine's log text, so it has to match letter for letter. It covers input
    // that cannot be read as a JSON object, including a valid array.
    const QString readFailed = "Error:Json错误,与服务器联合检查!";
    const QString bad = "dropped";
    QTest::newRow("empty push") << "" << readFailed;
    QTest::newRow("not JSON") << "hello server" << readFailed;
    QTest::newRow("a JSON array") << "[1,2,3]" << readFailed;
    QTest::newRow("truncated JSON") << R"({"cmd":"page","content":{"type":1)" << readFailed;
    QTest::newRow("text frame") << R"(0#SYSTEM{"command":"enterRoom"})" << readFailed;
    QTest::newRow("JSON without cmd") << R"({"sn":3,"uid":"2002","content":{"type":2}})" << "does not apply";
    QTest::newRow("unknown command") << F::in("flyAway", F::teacher, {{"type", 2}}, 4) << "does not apply";
    // Numbers may arrive as decimal text elsewhere, but a word or a bool must not be turned into a
    // number: a silent 0 or 1 would be a valid-looking type.
    QTest::newRow("page type as a word") << F::in("page", F::teacher, {{"type", "two"}}, 5) << bad;
    QTest::newRow("page type as a bool") << F::in("page", F::teacher, {{"type", true}}, 5) << bad;
    // An int ends at 2147483647, so 1e12 does not fit. It is dropped rather than limited to the
    // last page, as 1000000 would be.
    QTest::newRow("page number too large for an int") << F::in("page", F::teacher, {{"type", 1}, {"pageNo", 1e12}}, 5) << bad;
    // Converting a double this large to an integer type is undefined in C++, so the range has to
    // be checked before the conversion.
    QTest::newRow("page number 1e300") << F::in("page", F::teacher, {{"type", 1}, {"pageNo", 1e300}}, 5) << bad;
    QTest::newRow("content as a text") << R"({"cmd":"doc","uid":"2002","sn":6,"content":"urls"})" << bad;
    QTest::newRow("content as an array") << R"({"cmd":"page","uid":"2002","sn":6,"content":[2]})" << bad;
    QTest::newRow("dock id as a number") << F::in("doc", F::teacher, {{"dockId", 7}, {"urls", QJsonArray{"a"}}}, 7) << bad;
    QTest::newRow("urls of numbers") << F::in("doc", F::teacher, {{"dockId", "Z"}, {"urls", QJsonArray{1, 2}}}, 7) << bad;
    QTest::newRow("urls as a text") << F::in("doc", F::teacher, {{"dockId", "Z"}, {"urls", "a,b"}}, 7) << bad;
    QTest::newRow("trail dock id as an object") << F::in("trail", F::teacher, {{"dockId", QJsonObject()}}, 8) << bad;
    QTest::newRow("auth value as an array") << F::in("auth", F::teacher, {{"uid", F::self}, {"up", QJsonArray{1}}, {"trail", 1}, {"audio", 1}, {"video", 1}}, 9) << bad;
    QTest::newRow("zoom ratio 1e40") << F::in("zoom", F::teacher, {{"dockId", "X"}, {"ratio", 1e40}, {"offsetX", 0}, {"offsetY", 0}}, 9) << bad;
    QTest::newRow("point beyond int") << F::in("point", F::teacher, {{"x", 1e20}, {"y", 0}}) << bad;
    // An unreadable sender counts as no sender, and the insert that only the teacher may order is
    // not carried out.
    QTest::newRow("sender id as an object") << R"({"cmd":"page","uid":{"id":1},"sn":9,"content":{"type":2}})" << "without a sender";
    QTest::newRow("sender id as a word") << R"({"cmd":"page","uid":"teacher","sn":9,"content":{"type":2}})" << "without a sender";
    // Far beyond the 64-bit range, which ends near 9.2e18, so it cannot be taken over as the last
    // received number.
    QTest::newRow("sn 1e30") << R"({"cmd":"timer","uid":"2002","sn":1e30})" << "unreadable sn";
    QTest::newRow("ack content as a number") << R"({"cmd":"ack","content":5})" << "unreadable ack";
    QTest::newRow("room entry without a user") << R"({"cmd":"enterRoom"})" << "without a user";
    QTest::newRow("users status of texts") << R"({"cmd":"usersStatus","sn":9,"content":["a","b"]})" << "unreadable entry";
}

void TestSocketHandlerInbound::garbage()
{
    QFETCH(QString, message);
    QFETCH(QString, logged);
    SocketHandler *e = f.engine.get();
    f.transport.push(doc("X", {"a", "b"}));
    // Sets a known state, X with page 1 current, so that a damaged message which did turn, insert
    // or open something would show in the comparisons below.
    f.transport.push(page(1, 1));
    const QStringList docks = e->dockIds();
    const QStringList pages = F::backgrounds(e->pages("X"));
    const int current = e->currentPage();
    QSignalSpy rights(e, &SocketHandler::sigAuthChange);
    QSignalSpy pointer(e, &SocketHandler::sigPointerPosition);
    QSignalSpy zoom(e, &SocketHandler::sigZoomInOut);

    {
        // The capture lives only for this one push, so the expected text cannot come from the
        // setup messages.
        LogCapture log;
        f.transport.push(message);
        QVERIFY2(log.contains(logged), qPrintable(LogCapture::lines().join('\n')));
    }
    QCOMPARE(e->dockIds(), docks);
    QCOMPARE(F::backgrounds(e->pages("X")), pages);
    QCOMPARE(e->currentPage(), current);
    QCOMPARE(rights.count(), 0);
    QCOMPARE(pointer.count(), 0);
    QCOMPARE(zoom.count(), 0);
    QVERIFY(StudentData::gestance()->m_avRights.isEmpty());

    // The engine keeps working.
    f.transport.push(page(1, 2));
    QCOMPARE(e->currentPage(), 2);
    f.transport.push(trail(F::teacher, "after"));
    // Shows that strokes still reach the current page after the damaged message, not only that
    // page turns work.
    QCOMPARE(strokes(e->pages("X").at(2)), QStringList({"2002:after"}));
}

void TestSocketHandlerInbound::boardSlots()
{
    SocketHandler *e = f.engine.get();
    f.enter();
    f.transport.push(doc("X", {"a"}));
    QSignalSpy drawn(e, &SocketHandler::sigDrawPage);
    QSignalSpy codes(e, &SocketHandler::sigEnterOrSync);
    f.transport.sent.clear();

    e->addPage();
    e->clearScreen();
    e->undo();
    // A quote in the address must not make the board text a command.
    e->picture(R"(x"},"cmd":"doc","uid":"2002","content":{"dockId":"EVIL","urls":["e"],"a":")", 0.5, 0.25);
    // Each of the four calls redraws once, and the empty send list and queue show that they stay
    // local. With the quote handled as plain text, no courseware "EVIL" appears either.
    QCOMPARE(drawn.count(), 4);
    QVERIFY(f.transport.sent.isEmpty());
    QVERIFY(e->queued().isEmpty());
    QCOMPARE(e->dockIds(), QStringList({"X"}));

    e->deletePage(); // page 1 is the image page
    QCOMPARE(codes.count(), 1);
    // The image page comes from the courseware, so the deletion is refused; here that is reported
    // as code 12.
    QCOMPARE(codes.first().first().toInt(), 12);

    // Before the lesson the student browses; during it only a redraw.
    drawn.clear();
    e->goPage(0);
    QCOMPARE(e->currentPage(), 0);
    QCOMPARE(drawn.count(), 1);
    // Both indexes are outside the list. Unlike a turn ordered by the teacher they are not limited
    // to the nearest page, but ignored without a redraw.
    e->goPage(5);
    e->goPage(-1);
    QCOMPARE(drawn.count(), 1);
    TemporaryParameter::gestance()->m_classStarted = true;
    e->goPage(1);
    // The student's choice is ignored once the class has started, so index 0 stays current, and
    // the redraw only restores what is shown.
    QCOMPARE(e->currentPage(), 0);
    QCOMPARE(drawn.count(), 2);
    QVERIFY(f.transport.sent.isEmpty());
}

void TestSocketHandlerInbound::historyReplay()
{
    SocketHandler *e = f.engine.get();
    QSignalSpy av(e, &SocketHandler::sigPlayAv);
    QJsonArray history;
    history.append(doc("X", {"a", "b"}));
    for (int i = 0; i < 248; ++i)
        history.append(trail(F::teacher, QString::number(i)));
    history.append(F::in("roll", F::teacher, {{"name", "x"}}, 1));
    // The other entries are message texts. This bare number must be skipped without ending the
    // replay.
    history.append(QJsonValue(5));
    history.append(F::in("av", F::teacher, {{"flag", 1}, {"time", 2}, {"dockId", "F"}}, 1));
    f.transport.sent.clear();
    e->replayHistory(history);

    // The replay announces itself once, ahead of everything else it sends. Its 252 entries then
    // bring three hb messages, so the link is kept busy, while none of the replayed commands is
    // acknowledged.
    QCOMPARE(f.transport.cmds().count("synFin"), 1);
    QCOMPARE(f.transport.cmds().first(), QString("synFin"));
    QCOMPARE(f.transport.cmds().count("hb"), 3);
    QCOMPARE(f.transport.cmds().count("ack"), 0);
    // All 248 strokes must arrive on the page that the first entry opened, so the order of the
    // history has to be kept.
    QCOMPARE(e->pages("X").at(1).getMsgs().size(), 248);
    // Replayed commands rebuild the state without repeating their side effects: the old roll is
    // not recorded again, and the media does not start to play.
    QCOMPARE(f.qosRolls.size(), 0);
    QCOMPARE(av.count(), 0);
}

QTEST_GUILESS_MAIN(TestSocketHandlerInbound)
#include "tst_sockethandler_inbound.moc"
