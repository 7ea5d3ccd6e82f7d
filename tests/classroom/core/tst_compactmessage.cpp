/*
 * Puts awkward values into a small JSON frame with CompactMessage::fillFrame, parses the frame
 * again and expects each value back unchanged. A second test covers how placeholder numbers are
 * read and what stays as text.
 */
#include "CompactMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Frame templates filled with values: each value must come back out of the
// JSON as it went in, whatever it holds, and the template's own text stays.
class TestCompactMessage : public QObject
{
    Q_OBJECT
private slots:
    void filledValueReadsBack_data();
    void filledValueReadsBack();
    void placeholdersWithoutValueStay();
};

void TestCompactMessage::filledValueReadsBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("digits") << QStringLiteral("1700000000123");
    QTest::newRow("empty") << QString();
    QTest::newRow("quote") << QStringLiteral("a\"b");
    QTest::newRow("backslash") << QStringLiteral("C:\\temp\\x");
    QTest::newRow("newline and tab") << QStringLiteral("one\ntwo\tthree");
    QTest::newRow("control character") << QString(QChar(0x01)) + QStringLiteral("x");
    QTest::newRow("delete character") << QString(QChar(0x7f));
    QTest::newRow("non-ASCII") << QStringLiteral("学生 Wang");
    // This value looks like a placeholder itself and must come out as it is, not be filled a
    // second time.
    QTest::newRow("braces and percent") << QStringLiteral("{%1}");
}

void TestCompactMessage::filledValueReadsBack()
{
    QFETCH(QString, value);
    const QString frame = CompactMessage::fillFrame(QStringLiteral("0#SYSTEM{\"a\":\"%1\",\"b\":\"%2\"}"), {value, QStringLiteral("z")});
    QVERIFY(frame.startsWith(QLatin1String("0#SYSTEM{\"a\":\"")));
    QJsonParseError error;
    // The first eight characters are 0#SYSTEM, which is not JSON; the parser gets the text from
    // the opening brace on.
    const QJsonObject o = QJsonDocument::fromJson(frame.mid(8).toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value(QStringLiteral("a")).toString(), value);
    QCOMPARE(o.value(QStringLiteral("b")).toString(), QStringLiteral("z"));
}

void TestCompactMessage::placeholdersWithoutValueStay()
{
    // The values run from 100 to 1000, so %99 gives 900 followed by a plain 9, which reads 9009.
    QStringList values;
    for (int i = 1; i <= 10; ++i)
        values << QString::number(i * 100);
    // %10 takes the tenth value, %99 the ninth and a 9; %0 and a lone % are text.
    QCOMPARE(CompactMessage::fillFrame(QStringLiteral("%10|%1|%0|%99|50%|%"), values),
             QStringLiteral("1000|100|%0|9009|50%|%"));
    // With a single value %3 has nothing to take and stays, while the %1 after it is still filled.
    QCOMPARE(CompactMessage::fillFrame(QStringLiteral("%3 %1"), {QStringLiteral("x")}), QStringLiteral("%3 x"));
}

QTEST_GUILESS_MAIN(TestCompactMessage)
#include "tst_compactmessage.moc"
