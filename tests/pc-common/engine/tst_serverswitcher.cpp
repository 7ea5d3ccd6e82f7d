// The server switcher on its own, with the small-group and the one-to-one
// walk side by side: what each run of link reports means, and the moves over
// the preferred list with the mode flip and the final failure.
#include "ServerSwitcher.h"

#include <QtTest>

using R = ServerSwitcher::Report;

// The expected column holds a QList of reports, and Qt takes a list as test data once its element
// type is a declared metatype.
Q_DECLARE_METATYPE(ServerSwitcher::Report)

namespace {

// Ports follow from the position, so a port tells which entry it came from: in C, B, A the server
// A sits at index 2 and gets 7002 and 8002. Names must be distinct, since the tests look the index
// up by name.
QVariantList list(const QStringList &ips)
{
    QVariantList out;
    for (int i = 0; i < ips.size(); ++i)
        out.append(QVariantMap{{"ip", ips.at(i)}, {"port", 7000 + i}, {"udpPort", 8000 + i}});
    return out;
}

// Any name other than "one-to-one" yields the small-group rules, so rows must spell it exactly.
ServerSwitcher::Rules walk(const QString &name)
{
    return name == QLatin1String("one-to-one") ? ServerSwitcher::oneToOne() : ServerSwitcher::smallGroup();
}

} // namespace

class TestServerSwitcher : public QObject
{
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void moves_data();
    void moves();
    void prepare();
};

void TestServerSwitcher::reports_data()
{
    // Each report: 'd' down, 'u' up, 'D'/'U' the same during a lesson.
    QTest::addColumn<QString>("walk");
    QTest::addColumn<QString>("links");
    // One entry per letter of links, because the whole lists are compared.
    QTest::addColumn<QList<R>>("expected");
    const QString sg = QStringLiteral("small-group"), o2o = QStringLiteral("one-to-one");
    QTest::newRow("the third loss starts a switch")
        << sg << "ddd" << QList<R>{R::Nothing, R::Nothing, R::StartSwitch};
    // Losses are letters 1, 3 and 5; the fifth report is the third loss and starts the switch.
    QTest::newRow("link-ups between losses do not reset the count")
        << sg << "dudud" << QList<R>{R::Nothing, R::Nothing, R::Nothing, R::Nothing, R::StartSwitch};
    QTest::newRow("the link back after the switch") << sg << "dddu" << QList<R>{R::Nothing, R::Nothing, R::StartSwitch, R::Switched};
    // After StartSwitch the next report is the verdict. Here the fourth loss is SwitchFailed and
    // is not counted, so three more losses, reports 5 to 7, are needed for the next switch.
    QTest::newRow("still down after the switch, then counting again")
        << sg << "ddddddd"
        << QList<R>{R::Nothing, R::Nothing, R::StartSwitch, R::SwitchFailed, R::Nothing, R::Nothing, R::StartSwitch};
    QTest::newRow("a running lesson never switches")
        << sg << "DDDDDD" << QList<R>{R::Nothing, R::Nothing, R::Nothing, R::Nothing, R::Nothing, R::Nothing};
    // The link-up inside the lesson clears the two losses. Without that the fourth report would
    // already start a switch; instead it takes the sixth.
    QTest::newRow("two losses, then the lesson starts: a link-up resets")
        << sg << "ddUddd" << QList<R>{R::Nothing, R::Nothing, R::Nothing, R::Nothing, R::Nothing, R::StartSwitch};
    // Losses inside a lesson alone give nothing, as the row with six of them shows; it is the two
    // counted beforehand that let this one switch.
    QTest::newRow("two losses, then the lesson starts: a third loss switches")
        << sg << "ddD" << QList<R>{R::Nothing, R::Nothing, R::StartSwitch};
    QTest::newRow("one-to-one: the third loss starts a switch")
        << o2o << "ddd" << QList<R>{R::Nothing, R::Nothing, R::StartSwitch};
    QTest::newRow("one-to-one: two losses, a link-up, a loss")
        << o2o << "ddud" << QList<R>{R::Nothing, R::Nothing, R::Nothing, R::StartSwitch};
    // The move is the whole switch: the next losses count towards the next one.
    QTest::newRow("one-to-one: every third loss moves")
        << o2o << "ddddddu"
        << QList<R>{R::Nothing, R::Nothing, R::StartSwitch, R::Nothing, R::Nothing, R::StartSwitch, R::Nothing};
    QTest::newRow("one-to-one: a running lesson switches too")
        << o2o << "DDDDDD" << QList<R>{R::Nothing, R::Nothing, R::StartSwitch, R::Nothing, R::Nothing, R::StartSwitch};
}

void TestServerSwitcher::reports()
{
    QFETCH(QString, walk);
    QFETCH(QString, links);
    QFETCH(QList<R>, expected);
    // The fetched string hides the helper of the same name, hence the leading colons. Each row
    // gets a new switcher, so no losses carry over.
    ServerSwitcher switcher(::walk(walk));
    QList<R> got;
    for (const QChar c : links)
        got.append(switcher.linkReport(c.toLower() == 'u', c.isUpper()));
    QCOMPARE(got, expected);
}

void TestServerSwitcher::moves_data()
{
    QTest::addColumn<QString>("walk");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("start");
    // The last move is the failed one: the server still moves.
    QTest::addColumn<QStringList>("moves");
    // Counted from 1, the move that must ask for the mode flip; 0 matches no move and so means no
    // flip at all.
    QTest::addColumn<int>("flipAt");
    const QString sg = QStringLiteral("small-group"), o2o = QStringLiteral("one-to-one");
    QTest::newRow("only the current server") << sg << QStringList{"A"} << "A" << QStringList{"A", "A", "A"} << 2;
    // Small-group makes two rounds and one failed move, 2 * 3 + 1 = 7 here. A is last, so the walk
    // wraps to C, and the flip comes with move 4, the first of the second round.
    QTest::newRow("three servers") << sg << QStringList{"C", "B", "A"} << "A"
                                   << QStringList{"C", "B", "A", "C", "B", "A", "C"} << 4;
    QTest::newRow("current not listed starts at the first") << sg << QStringList{"B", "C"} << "X"
                                                            << QStringList{"B", "C", "B", "C", "B"} << 3;
    // One-to-one makes a single round and then the failed move, so three servers give 3 + 1 = 4
    // moves.
    QTest::newRow("one-to-one: one round, no flip") << o2o << QStringList{"A", "B", "C"} << "C"
                                                    << QStringList{"A", "B", "C", "A"} << 0;
    QTest::newRow("one-to-one: only the current server") << o2o << QStringList{"A"} << "A" << QStringList{"A", "A"} << 0;
    QTest::newRow("one-to-one: current not listed") << o2o << QStringList{"B", "C"} << "X"
                                                    << QStringList{"B", "C", "B"} << 0;
}

void TestServerSwitcher::moves()
{
    QFETCH(QString, walk);
    QFETCH(QStringList, items);
    QFETCH(QString, start);
    QFETCH(QStringList, moves);
    QFETCH(int, flipAt);
    ServerSwitcher switcher(::walk(walk));
    const QVariantList entries = list(items);
    QString current = start;
    for (int k = 0; k < moves.size(); ++k) {
        const ServerSwitcher::Move m = switcher.move(entries, current);
        const bool last = k == moves.size() - 1;
        // An exhausted move still names a server, so the checks below hold for the last move too.
        QCOMPARE(m.outcome, last ? ServerSwitcher::Move::Exhausted : ServerSwitcher::Move::Moved);
        QCOMPARE(m.server.ip, moves.at(k));
        // The expected ports are rebuilt from the server's index in the list, which shows that ip
        // and ports come from the same entry.
        QCOMPARE(m.server.port, 7000 + items.indexOf(moves.at(k)));
        QCOMPARE(m.server.udpPort, 8000 + items.indexOf(moves.at(k)));
        QCOMPARE(m.flipMode, k + 1 == flipAt);
        // The next step is worked out from the server passed in, so the result has to be fed back
        // for the walk to advance.
        current = m.server.ip;
    }
    // Once exhausted, a further move stays exhausted. An empty list is reported as NoServers even
    // then.
    QCOMPARE(switcher.move(entries, current).outcome, ServerSwitcher::Move::Exhausted);
    QCOMPARE(switcher.move(QVariantList(), current).outcome, ServerSwitcher::Move::NoServers);
}

void TestServerSwitcher::prepare()
{
    QVariantList items = list({"A", "B", "C"});
    // The ends trade places: C comes to the front, and A, the server passed in, closes the list.
    ServerSwitcher::prepare(items, {"A", 1, 2});
    QCOMPARE(items.first().toMap().value("ip").toString(), QString("C"));
    QCOMPARE(items.last().toMap().value("ip").toString(), QString("A"));
    QVariantList empty;
    // An empty list gains the server passed in as its only entry, here with numeric ports.
    ServerSwitcher::prepare(empty, {"A", 5122, 5120});
    QCOMPARE(empty, (QVariantList{QVariantMap{{"ip", "A"}, {"port", 5122}, {"udpPort", 5120}}}));
    // The one-to-one list holds its ports as text, and so does the server it gains.
    QVariantList text;
    // The member form applies the rules of its walk, where the static one above keeps numbers.
    ServerSwitcher(ServerSwitcher::oneToOne()).prepareList(text, {"A", 5122, 5120});
    // value(0) on an empty list gives an invalid variant and so an empty map: a missing entry
    // fails the checks below instead of crashing.
    const QVariantMap entry = text.value(0).toMap();
    // The type is checked by itself because a numeric 5122 would also read as the text "5122".
    QCOMPARE(entry.value("port").userType(), int(QMetaType::QString));
    QCOMPARE(entry.value("port").toString(), QString("5122"));
    QCOMPARE(entry.value("udpPort").toString(), QString("5120"));
}

QTEST_GUILESS_MAIN(TestServerSwitcher)
#include "tst_serverswitcher.moc"
