// Link loss, server switching and eviction, on a fake link: the test plays
// the link's up and down reports and watches the engine's status texts, the
// current server and the quality events.
#include "EngineFixture.h"

#include <QtTest>

using F = EngineFixture;

namespace {

// The UDP port is one above the TCP port, so a test can tell from the ports alone whether both
// were taken from the same entry.
QVariantMap item(const QString &ip, int port)
{
    return QVariantMap{{"ip", ip}, {"port", port}, {"udpPort", port + 1}};
}

// Ports follow the position in the list: the first address gets 6000 and 6001, the second 6001 and
// 6002. An entry therefore keeps its own TCP port when the list is reordered, which lets a test
// recognise it afterwards.
QVariantList items(const QStringList &ips)
{
    QVariantList out;
    for (int i = 0; i < ips.size(); ++i)
        out.append(item(ips.at(i), 6000 + i));
    return out;
}

QStringList ipsOf(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.toMap().value("ip").toString());
    return out;
}

// Keeps just the first argument of each emission, in order of arrival. The spy is left untouched,
// so callers clear it themselves when they want a fresh count.
QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.first().toString());
    return out;
}

const QString kShow = QStringLiteral("showAutoChangeIpview");
const QString kSuccess = QStringLiteral("autoChangeIpSuccess");
const QString kFail = QStringLiteral("autoChangeIpFail");

} // namespace

class TestSocketHandlerLinkLoss : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. Test mode moves the QStandardPaths locations away from the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void preparingTheList_data();
    void preparingTheList();
    void switchingRounds_data();
    void switchingRounds();
    void switchOutcome_data();
    void switchOutcome();
    void lossesDuringLessonNeverSwitch();
    void lessonStartsAfterTwoLosses_data();
    void lessonStartsAfterTwoLosses();
    void emptyListFailsAtOnce();
    void qualityEventsAtLinkUp();
    void nothingWhileLeaving();
    void kickOut_data();
    void kickOut();

private:
    // Reports n losses in a row with no link-up between them. Three bring on a switch when no
    // lesson is running and nobody is leaving.
    void drops(int n)
    {
        for (int i = 0; i < n; ++i)
            f.transport.link(false);
    }
    // The engine is replaced for every test and data row, so this pointer must not be kept from
    // one to the next.
    SocketHandler *e() { return f.engine.get(); }

    F f;
    // Log of the service callbacks in call order, one line per call, filled by the lambdas that
    // init() installs.
    QStringList qos;
};

// Qt Test calls this before every data row. The parameter objects are singletons that outlive a
// row, so what an earlier row left in them is overwritten before the engine is made.
void TestSocketHandlerLinkLoss::init()
{
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_serverAddressItems.clear();
    tp->m_endLessonRequested = false;
    tp->m_ipChangeState = "N";
    StudentData *sd = StudentData::gestance();
    // These ports lie outside the 6000 range of items(), so an entry made from the current server
    // can be told from a listed one.
    sd->m_tcpPort = 5122;
    sd->m_udpPort = 5120;
    sd->m_socketFlag = true;
    sd->m_httpPort = 0;
    f.make();

    qos.clear();
    SocketHandlerServices services;
    services.endOwnProcess = [this] { ++f.exits; };
    services.registerClassroomInfo = [this](const QString &ip) { qos.append("register " + ip); };
    services.enterClassroomSuccess = [this](const QString &start, const QString &end, const QString &result,
                                            const QString &msg, const QString &ip) {
        qos.append(QStringList{"enter", start, end, result, msg, ip}.join(' '));
    };
    services.socketDisconnect = [this](const QString &msg, const QString &ip) {
        qos.append("disconnect " + msg + " " + ip);
    };
    f.engine->setServices(services);
}

void TestSocketHandlerLinkLoss::cleanup()
{
    // The engine goes first, so it never sees the leaving flag being lowered.
    f.engine.reset();
    TemporaryParameter::gestance()->m_endLessonRequested = false;
}

// Whatever the start, the current server A must end up last, so that a round tries the others
// before coming back to it. A trades places with the last entry: A, B, C becomes C, B, A and not
// B, C, A.
void TestSocketHandlerLinkLoss::preparingTheList_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("empty: the current server is added") << QStringList() << QStringList({"A"});
    QTest::newRow("only the current server") << QStringList({"A"}) << QStringList({"A"});
    QTest::newRow("current first: swapped to the end") << QStringList({"A", "B", "C"}) << QStringList({"C", "B", "A"});
    QTest::newRow("current in the middle") << QStringList({"B", "A", "C"}) << QStringList({"B", "C", "A"});
    QTest::newRow("current missing: appended") << QStringList({"B", "C"}) << QStringList({"B", "C", "A"});
}

void TestSocketHandlerLinkLoss::preparingTheList()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    StudentData::gestance()->m_address = "A";
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_serverAddressItems = items(before);
    e()->restGoodIpList();
    QCOMPARE(ipsOf(tp->m_serverAddressItems), after);
    // An added entry carries the current server's ports.
    if (!before.contains("A"))
        QCOMPARE(tp->m_serverAddressItems.last().toMap(),
                 (QVariantMap{{"ip", "A"}, {"port", 5122}, {"udpPort", 5120}}));
}

void TestSocketHandlerLinkLoss::switchingRounds_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<int>("flipAt");
    // With n addresses: n moves, the mode flip with move n + 1, n more, and
    // the failure report with the last move.
    QTest::newRow("only the starting address") << QStringList({"A"}) << QStringList({"A", "A", "A"}) << 2;
    QTest::newRow("three addresses, current first")
        << QStringList({"A", "B", "C"}) << QStringList({"C", "B", "A", "C", "B", "A", "C"}) << 4;
    // The two listed addresses become three once the current one is appended, so n is 3 here:
    // seven moves, with the flip at the fourth.
    QTest::newRow("two others, current not listed")
        << QStringList({"B", "C"}) << QStringList({"B", "C", "A", "B", "C", "A", "B"}) << 4;
}

void TestSocketHandlerLinkLoss::switchingRounds()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, moves);
    QFETCH(int, flipAt);
    StudentData *sd = StudentData::gestance();
    TemporaryParameter *tp = TemporaryParameter::gestance();
    sd->m_address = "A";
    tp->m_serverAddressItems = items(list);
    e()->restGoodIpList();
    // Taken after the reordering. It serves to look up the ports expected for each move, and at
    // the end to show that switching leaves the list as it was.
    const QVariantList prepared = tp->m_serverAddressItems;
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);

    for (int k = 0; k < moves.size(); ++k) {
        const bool last = k == moves.size() - 1;
        const bool flagBefore = sd->m_socketFlag;
        status.clear();
        // Two losses stay silent and the third acts. This holds in each round, so a switch must
        // also set the loss count back to zero.
        drops(2);
        QCOMPARE(status.count(), 0);
        drops(1);
        // The last move reports failure but is still carried out, as the address and port checks
        // below show for it too.
        QCOMPARE(texts(status), last ? QStringList({kShow, kFail}) : QStringList({kShow}));
        QCOMPARE(sd->m_address, moves.at(k));
        // In the row without A in its list, the third move goes back to A and must restore 5122
        // and 5120, the ports stored when A was appended.
        const QVariantMap taken = prepared.at(ipsOf(prepared).indexOf(moves.at(k))).toMap();
        QCOMPARE(sd->m_tcpPort, taken.value("port").toInt());
        QCOMPARE(sd->m_udpPort, taken.value("udpPort").toInt());
        // The flag has to change in the flip round and stay put in all the others, so both a
        // missing and a second flip are caught.
        QCOMPARE(sd->m_socketFlag != flagBefore, k + 1 == flipAt);
        QCOMPARE(tp->m_ipChangeState, QString("C"));

        // The next link-up after a switch reports success, with the new server.
        qos.clear();
        f.transport.link(true);
        // Only the last text is compared, since the spy still holds those of the switch. Success
        // is expected even after the move that reported failure.
        QCOMPARE(texts(status).last(), kSuccess);
        QCOMPARE(qos.first(), "register " + moves.at(k));
    }
    QCOMPARE(tp->m_serverAddressItems, prepared);

    // Every later switch fails at once.
    status.clear();
    drops(3);
    QCOMPARE(texts(status), QStringList({kShow, kFail}));
}

void TestSocketHandlerLinkLoss::switchOutcome_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("link back: success") << true;
    QTest::newRow("still down: a link-loss report") << false;
}

void TestSocketHandlerLinkLoss::switchOutcome()
{
    QFETCH(bool, back);
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);
    // Link-ups between the losses do not reset the count.
    f.transport.link(false);
    f.transport.link(true);
    f.transport.link(false);
    f.transport.link(true);
    f.transport.link(false);
    QCOMPARE(texts(status), QStringList({kShow}));
    // The two link-ups above logged events of their own, which must not mix with those of the
    // outcome.
    qos.clear();

    f.transport.link(back);
    if (back) {
        QCOMPARE(texts(status), QStringList({kShow, kSuccess}));
        QCOMPARE(qos.size(), 2);
        QVERIFY(qos.first().startsWith("register "));
    } else {
        QCOMPARE(texts(status), QStringList({kShow}));
        QCOMPARE(qos, QStringList({"disconnect 连接失败! 127.0.0.1"}));
    }

    // The count starts again: the loss that ended the switch was not counted.
    status.clear();
    // With the link still down, four losses have been reported by now: three made the switch and
    // the fourth ended it. Had the fourth been counted, the second loss here would already start
    // another switch.
    drops(2);
    QCOMPARE(status.count(), 0);
    drops(1);
    QCOMPARE(texts(status), QStringList({kShow}));
}

// Link-ups come after losses 0, 3, 6, 9, 12, 15 and 18, so there are runs of three losses that
// would cause a switch outside a lesson. The 20 losses and 7 link-ups are all still relayed, which
// gives 27.
void TestSocketHandlerLinkLoss::lossesDuringLessonNeverSwitch()
{
    TemporaryParameter::gestance()->m_classStarted = true;
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);
    QSignalSpy relayed(e(), &SocketHandler::justNetConnect);
    const QVariantList list = TemporaryParameter::gestance()->m_serverAddressItems;
    for (int i = 0; i < 20; ++i) {
        f.transport.link(false);
        if (i % 3 == 0)
            f.transport.link(true);
    }
    QCOMPARE(status.count(), 0);
    QCOMPARE(relayed.count(), 27);
    QCOMPARE(StudentData::gestance()->m_address, QString("127.0.0.1"));
    QCOMPARE(TemporaryParameter::gestance()->m_serverAddressItems, list);
    // The link-ups may log their usual events, so the log is searched for a disconnect and not
    // expected to be empty.
    QVERIFY(!qos.join('\n').contains("disconnect"));
}

void TestSocketHandlerLinkLoss::lessonStartsAfterTwoLosses_data()
{
    QTest::addColumn<bool>("nextReport");
    QTest::addColumn<int>("lossesToSwitchAfterwards");
    QTest::newRow("a link-up resets the count") << true << 3;
    // Zero means the switch has already happened by the time the lesson flag is lowered.
    QTest::newRow("a further loss starts the switch") << false << 0;
}

// A lesson keeps a count from starting but does not stop one that has reached two: the next loss
// still switches. A link-up during the lesson clears the count, unlike one outside it, and three
// new losses are then needed.
void TestSocketHandlerLinkLoss::lessonStartsAfterTwoLosses()
{
    QFETCH(bool, nextReport);
    QFETCH(int, lossesToSwitchAfterwards);
    TemporaryParameter *tp = TemporaryParameter::gestance();
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);
    drops(2);
    tp->m_classStarted = true;
    f.transport.link(nextReport);
    // Lowered before the counting below, because losses during a lesson would not add up to a
    // switch.
    tp->m_classStarted = false;

    if (lossesToSwitchAfterwards == 0) {
        QCOMPARE(texts(status), QStringList({kShow}));
        return;
    }
    QCOMPARE(status.count(), 0);
    drops(lossesToSwitchAfterwards - 1);
    QCOMPARE(status.count(), 0);
    drops(1);
    QCOMPARE(texts(status), QStringList({kShow}));
}

void TestSocketHandlerLinkLoss::emptyListFailsAtOnce()
{
    // Has to follow init(), which builds the engine, so that the list is empty when the third loss
    // comes.
    TemporaryParameter::gestance()->m_serverAddressItems.clear();
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);
    drops(3);
    QCOMPARE(texts(status), QStringList({kShow, kFail}));
    QCOMPARE(StudentData::gestance()->m_address, QString("127.0.0.1"));
    // No switch is under way, so the next link-up is no success.
    f.transport.link(true);
    QCOMPARE(texts(status), QStringList({kShow, kFail}));
}

void TestSocketHandlerLinkLoss::qualityEventsAtLinkUp()
{
    StudentData *sd = StudentData::gestance();
    sd->m_startTimeNumber = 1234.5;
    sd->m_endTimeNumber = 1700000000;
    f.reread();
    f.transport.link(false);
    // A loss outside a switch logs nothing; a disconnect is logged only when the link fails again
    // during one.
    QVERIFY(qos.isEmpty());
    f.transport.link(true);
    // The second link-up comes without a loss before it and must still log both events again.
    f.transport.link(true);
    // The end time appears as 1.7e+09 because the number is written with six significant digits,
    // while 1234.5 fits unchanged.
    const QStringList once = {"register 127.0.0.1", "enter 1234.5 1.7e+09 1 进入教室成功 127.0.0.1"};
    QCOMPARE(qos, once + once);
}

void TestSocketHandlerLinkLoss::nothingWhileLeaving()
{
    TemporaryParameter::gestance()->m_endLessonRequested = true;
    QSignalSpy status(e(), &SocketHandler::autoChangeIpResult);
    QSignalSpy relayed(e(), &SocketHandler::justNetConnect);
    // Four losses are one more than a switch needs, so the silence comes from the leaving flag.
    // The reports are still relayed, four losses and one link-up making five.
    drops(4);
    f.transport.link(true);
    QCOMPARE(status.count(), 0);
    QVERIFY(qos.isEmpty());
    QCOMPARE(relayed.count(), 5);
    QCOMPARE(TemporaryParameter::gestance()->m_ipChangeState, QString("N"));
}

void TestSocketHandlerLinkLoss::kickOut_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("evicted");
    QTest::newRow("from the server") << "0" << true;
    QTest::newRow("from a student: ignored") << QString(F::studentB) << false;
}

void TestSocketHandlerLinkLoss::kickOut()
{
    QFETCH(QString, from);
    QFETCH(bool, evicted);
    // Entering comes before the spy is set up, so codes sent on entry are not counted.
    f.enter();
    QSignalSpy codes(e(), &SocketHandler::sigEnterOrSync);
    f.transport.push(F::in("kickOut", from, QJsonObject(), 5));
    QCOMPARE(codes.count(), evicted ? 1 : 0);
    if (evicted)
        QCOMPARE(codes.first().first().toInt(), 80);
    // Not acknowledged, and the program neither leaves nor ends.
    QVERIFY(f.transport.sent.isEmpty());
    QCOMPARE(f.exits, 0);
    QVERIFY(!e()->exitPending());
    // A later command from the teacher is still acknowledged in both rows, which shows that the
    // engine goes on working after the eviction notice.
    f.transport.push(F::in("timer", F::teacher, {{"t", 1}}, 6));
    QCOMPARE(f.transport.cmds(), QStringList({"ack"}));
}

// Runs the tests with an event loop but no GUI. The moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSocketHandlerLinkLoss)
#include "tst_sockethandler_linkloss.moc"
