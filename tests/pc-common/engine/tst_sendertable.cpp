// The sender table on its own: rows with their sender kinds, the fallback,
// several teacher ids and the server's sender forms of both message forms.
#include "SenderTable.h"

#include <QtTest>

using S = SenderTable;

// Lets addColumn() and QFETCH carry a set of sender flags inside a QVariant. It has to stand at
// global scope, ahead of the first use of the type as test data.
Q_DECLARE_METATYPE(SenderTable::Senders)

class TestSenderTable : public QObject
{
    Q_OBJECT
private slots:
    void allows_data();
    void allows();
    void rowsAndFallback();
};

// The senders are read against the ids built in allows(): 1001 is the own user, 2002 and 2010 are
// teachers, and the empty string, "0" and "null" are the server. 1003 belongs to none of these
// groups.
void TestSenderTable::allows_data()
{
    QTest::addColumn<SenderTable::Senders>("rule");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("allowed");

    const S::Senders teacherOrSelf = S::Teacher | S::Self;
    QTest::newRow("teacher or self: the teacher") << teacherOrSelf << "2002" << true;
    QTest::newRow("teacher or self: the teacher in the room") << teacherOrSelf << "2010" << true;
    QTest::newRow("teacher or self: the own user") << teacherOrSelf << "1001" << true;
    QTest::newRow("teacher or self: a student") << teacherOrSelf << "1003" << false;
    // An empty sender counts as the server, so a rule without the Server flag refuses it just as
    // it refuses "0" in the next row.
    QTest::newRow("teacher or self: no sender") << teacherOrSelf << "" << false;
    QTest::newRow("teacher or self: the server") << teacherOrSelf << "0" << false;

    const S::Senders server = S::Server;
    QTest::newRow("server: its id") << server << "0" << true;
    QTest::newRow("server: no sender") << server << "" << true;
    QTest::newRow("server: the text-frame form") << server << "null" << true;
    QTest::newRow("server: the own user") << server << "1001" << false;
    QTest::newRow("server: the teacher") << server << "2002" << false;

    QTest::newRow("self only: the own user") << S::Senders(S::Self) << "1001" << true;
    QTest::newRow("self only: the teacher") << S::Senders(S::Self) << "2002" << false;
    QTest::newRow("anyone: a student") << S::Senders(S::Anyone) << "1003" << true;
    QTest::newRow("anyone: no sender") << S::Senders(S::Anyone) << "" << true;
    // An empty flag set is a rule of its own that shuts out even the teacher; it does not lead to
    // the fallback.
    QTest::newRow("nobody") << S::Senders() << "2002" << false;
}

void TestSenderTable::allows()
{
    QFETCH(SenderTable::Senders, rule);
    QFETCH(QString, sender);
    QFETCH(bool, allowed);
    SenderTable table;
    // The command asked for has its own row, so the table's fallback plays no part in the result.
    table.allow({"auth"}, rule);
    const S::Ids ids{"1001", {"2002", "2010"}, {QString(), "0", "null"}};
    QCOMPARE(table.allows("auth", sender, ids), allowed);
}

void TestSenderTable::rowsAndFallback()
{
    const S::Ids ids{"1001", {"2002"}, {QString(), "0"}};
    // Without a constructor argument the fallback lets in a plain student, even for a command that
    // has no row.
    SenderTable open;
    QVERIFY(open.allows("anything", "1003", ids));

    SenderTable closed(S::Teacher);
    // allow() can be chained, and one call gives several commands the same rule. "page" is left
    // out on purpose for the checks below: it gets the Teacher fallback, so 2002 passes and 1003
    // does not.
    closed.allow({"trail", "point"}, S::Anyone).allow({"finish"}, S::Server | S::Teacher);
    QVERIFY(!closed.allows("page", "1003", ids));
    QVERIFY(closed.allows("page", "2002", ids));
    QVERIFY(closed.allows("point", "1003", ids));
    QVERIFY(closed.allows("finish", "0", ids));
    QVERIFY(!closed.allows("finish", "1001", ids));
    // A later row replaces the earlier one.
    closed.allow({"trail"}, S::Self);
    // The student was allowed under the earlier Anyone row, so a refusal here shows that the new
    // flags are not merged with the old ones.
    QVERIFY(!closed.allows("trail", "1003", ids));
    QCOMPARE(closed.rule("trail"), S::Senders(S::Self));
    QCOMPARE(closed.rule("unknown"), S::Senders(S::Teacher));
}

QTEST_GUILESS_MAIN(TestSenderTable)
#include "tst_sendertable.moc"
