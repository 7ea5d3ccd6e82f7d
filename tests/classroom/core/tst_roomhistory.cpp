// The history replay on its own: "synFin" first, a heartbeat after every
// hundredth element, and only the commands a program replays handed on.
#include "RoomHistory.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Gives the message as JSON text, because the elements of a history are strings holding JSON, not
// objects.
QString message(const QString &cmd, int n)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"sn", n}, {"uid", "2002"}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

class TestRoomHistory : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

// The steps column is the exact order of callbacks, with "hb" for a heartbeat and the command's
// name for a message handed on.
void TestRoomHistory::replay_data()
{
    QTest::addColumn<QJsonArray>("msgs");
    QTest::addColumn<QStringList>("replayed");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("empty history: only synFin") << QJsonArray() << QStringList{"trail"} << QStringList{"synFin"};
    // The heartbeat belongs to element 0 and follows its "trail". Element 1 is not in the
    // program's list and leaves no trace, then "doc" is handed on.
    QTest::newRow("a program's own list")
        << QJsonArray{message("trail", 1), message("playAnimation", 2), message("doc", 3)}
        << QStringList{"trail", "doc"} << QStringList{"synFin", "trail", "hb", "doc"};
    // Element 0 is a number and is not handed on, yet its heartbeat still comes.
    QTest::newRow("elements that are no message are skipped, still counted")
        << QJsonArray{QJsonValue(5), "no json", message("trail", 3)} << QStringList{"trail"}
        << QStringList{"synFin", "hb", "trail"};

    // The command "x" is not in the replayed list, so only heartbeats follow "synFin": at indexes
    // 0, 100 and 200, while the next would need index 300.
    QJsonArray many;
    for (int i = 0; i < 250; ++i)
        many.append(message("x", i));
    QStringList steps{"synFin"};
    steps << "hb" << "hb" << "hb";
    QTest::newRow("250 elements: heartbeats after 0, 100 and 200") << many << QStringList{"trail"} << steps;
}

void TestRoomHistory::replay()
{
    QFETCH(QJsonArray, msgs);
    QFETCH(QStringList, replayed);
    QFETCH(QStringList, steps);
    // All three callbacks write into one list, so their order relative to each other is compared,
    // not just how often each ran.
    QStringList got;
    RoomHistory::Steps s;
    s.synFin = [&got] { got << "synFin"; };
    s.heartbeat = [&got] { got << "hb"; };
    s.apply = [&got](const QString &cmd, const QJsonObject &m, const QString &text) {
        // A failed check here leaves only the lambda, not the test. The command is then not added
        // either.
        QCOMPARE(m.value("cmd").toString(), cmd);
        QVERIFY(text.contains(cmd));
        got << cmd;
    };
    RoomHistory(replayed).replay(msgs, s);
    QCOMPARE(got, steps);
}

QTEST_GUILESS_MAIN(TestRoomHistory)
#include "tst_roomhistory.moc"
