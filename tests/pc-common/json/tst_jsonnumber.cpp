// Integers from the numbers of parsed JSON texts, as every reader of outside
// JSON takes them: what a double cannot hold as an integer is no integer.
#include "JsonNumber.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {
// The member "v" of {"v": <json>} as the parser gives it.
QJsonValue parsed(const QByteArray &json)
{
    // Wrapped because a QJsonDocument holds an object or an array, not a bare value. Text that
    // does not parse ends as an undefined value, without an error.
    return QJsonDocument::fromJson("{\"v\":" + json + "}").object().value(QStringLiteral("v"));
}
} // namespace

// The readers differ in what they accept: toInt64 takes whole JSON numbers only, toInt64OrText
// also decimal text, and the variant readers convert the way QVariant does, with 0 where that
// fails. Each data slot feeds the test named like it.
class TestJsonNumber : public QObject
{
    Q_OBJECT
private slots:
    void toInt64_data();
    void toInt64();
    void toInt_data();
    void toInt();
    void texts_data();
    void texts();
    void doubles_data();
    void doubles();
    void variant_data();
    void variant();
};

void TestJsonNumber::toInt64_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    // Only meaningful where ok is true; the failing rows carry 0 as a filler.
    QTest::addColumn<qint64>("value");
    // The text of the number with its fraction dropped, empty where no 64-bit integer results. It
    // can be filled although ok is false, as for 1.5.
    QTest::addColumn<QString>("cut");
    QTest::newRow("small") << QByteArray("42") << true << qint64(42) << QStringLiteral("42");
    QTest::newRow("negative") << QByteArray("-7") << true << qint64(-7) << QStringLiteral("-7");
    QTest::newRow("whole with exponent") << QByteArray("1e3") << true << qint64(1000) << QStringLiteral("1000");
    QTest::newRow("whole with point") << QByteArray("5.0") << true << qint64(5) << QStringLiteral("5");
    // 2^53 + 1 is the first integer a double cannot hold; read through a double it would come out
    // as 9007199254740992.
    QTest::newRow("above 2^53, exact") << QByteArray("9007199254740993") << true << qint64(9007199254740993LL)
                                       << QStringLiteral("9007199254740993");
    QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true << qint64(9223372036854775807LL)
                               << QStringLiteral("9223372036854775807");
    // Written as -max - 1 because 9223372036854775808 does not fit a signed 64-bit literal before
    // the minus is applied.
    QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << true << qint64(-9223372036854775807LL - 1)
                               << QStringLiteral("-9223372036854775808");
    // One above the int64 maximum: refused, neither wrapped to the minimum nor clamped.
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << qint64(0) << QString();
    QTest::newRow("1e19") << QByteArray("1e19") << false << qint64(0) << QString();
    QTest::newRow("1e300") << QByteArray("1e300") << false << qint64(0) << QString();
    QTest::newRow("-1e300") << QByteArray("-1e300") << false << qint64(0) << QString();
    QTest::newRow("fraction") << QByteArray("1.5") << false << qint64(0) << QStringLiteral("1");
    // The cut goes towards zero, so -2.7 gives -2 and not -3.
    QTest::newRow("negative fraction") << QByteArray("-2.7") << false << qint64(0) << QStringLiteral("-2");
    QTest::newRow("tiny") << QByteArray("1e-300") << false << qint64(0) << QStringLiteral("0");
    // Digits in quotes are refused here; texts() covers the reader that accepts them.
    QTest::newRow("text") << QByteArray("\"42\"") << false << qint64(0) << QString();
    QTest::newRow("null") << QByteArray("null") << false << qint64(0) << QString();
    QTest::newRow("true") << QByteArray("true") << false << qint64(0) << QString();
    QTest::newRow("object") << QByteArray("{}") << false << qint64(0) << QString();
}

void TestJsonNumber::toInt64()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const QJsonValue v = parsed(json);
    // A failed call must leave the output as it was, so -1 has to survive in the failing rows.
    qint64 out = -1;
    QCOMPARE(JsonNumber::toInt64(v, &out), ok);
    QCOMPARE(out, ok ? value : qint64(-1));
    // -3 is no row's value and differs from the -1 above, so the fallback cannot be mistaken for a
    // result.
    QCOMPARE(JsonNumber::int64Or(v, -3), ok ? value : qint64(-3));
    QCOMPARE(JsonNumber::integerText(v), ok ? QString::number(value) : QString());
    QFETCH(QString, cut);
    QCOMPARE(JsonNumber::truncatedText(v), cut);
}

void TestJsonNumber::toInt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << QByteArray("2147483647") << -1 << 2147483647;
    QTest::newRow("lowest") << QByteArray("-2147483648") << -1 << int(-2147483647 - 1);
    // Gives the fallback -1; a plain narrowing would wrap to -2147483648.
    QTest::newRow("2^31") << QByteArray("2147483648") << -1 << -1;
    // The low 32 bits of 2^53 + 1 are 1, so the expected 0 shows that the value is not simply cut
    // down to an int.
    QTest::newRow("a 64-bit id") << QByteArray("9007199254740993") << 0 << 0;
    QTest::newRow("1e300") << QByteArray("1e300") << 0 << 0;
    QTest::newRow("fraction") << QByteArray("2.25") << 0 << 0;
}

void TestJsonNumber::toInt()
{
    QFETCH(QByteArray, json);
    QFETCH(int, fallback);
    QFETCH(int, value);
    QCOMPARE(JsonNumber::intOr(parsed(json), fallback), value);
}

void TestJsonNumber::texts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("number") << QByteArray("12") << true << qint64(12);
    // Blanks around the digits are allowed, and the value is exact, so the text cannot have been
    // read through a double.
    QTest::newRow("decimal text") << QByteArray("\" 9007199254740993 \"") << true << qint64(9007199254740993LL);
    QTest::newRow("text too long for 64 bits") << QByteArray("\"9223372036854775808\"") << false << qint64(0);
    // An exponent is fine in a JSON number but not in text, where only decimal integers count.
    QTest::newRow("text of a double") << QByteArray("\"1e300\"") << false << qint64(0);
    QTest::newRow("1e300") << QByteArray("1e300") << false << qint64(0);
    QTest::newRow("empty text") << QByteArray("\"\"") << false << qint64(0);
}

void TestJsonNumber::texts()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 out = 0;
    QCOMPARE(JsonNumber::toInt64OrText(parsed(json), &out), ok);
    // The failing rows hold a filler value, so the output is compared only after a success.
    if (ok)
        QCOMPARE(out, value);
}

void TestJsonNumber::doubles_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("truncated");
    // Serves both wholeOf and truncatedOf: cutting a whole number changes nothing.
    QTest::addColumn<qint64>("cut");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<qint64>("round");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("2.5") << 2.5 << false << true << qint64(2) << true << qint64(3);
    // Halves go towards positive infinity, so -2.5 becomes -2, where std::round would give -3.
    QTest::newRow("-2.5: halves upward") << -2.5 << false << true << qint64(-2) << true << qint64(-2);
    QTest::newRow("-2.6") << -2.6 << false << true << qint64(-2) << true << qint64(-3);
    // A power of two, so the double is exact: the lowest value that still fits.
    QTest::newRow("-2^63") << -9223372036854775808.0 << true << true << qint64(-9223372036854775807LL - 1) << true
                           << qint64(-9223372036854775807LL - 1);
    // Doubles just below 2^63 lie 1024 apart, so this is 2^63 - 1024, the highest one that fits.
    QTest::newRow("largest below 2^63") << 9223372036854774784.0 << true << true << qint64(9223372036854774784LL)
                                        << true << qint64(9223372036854774784LL);
    // The int64 maximum itself becomes 2^63 when turned into a double, so an upper bound that lets
    // equality through would accept this row.
    QTest::newRow("2^63") << 9223372036854775808.0 << false << false << qint64(0) << false << qint64(0);
    QTest::newRow("1e300") << 1e300 << false << false << qint64(0) << false << qint64(0);
    QTest::newRow("-inf") << -inf << false << false << qint64(0) << false << qint64(0);
    // NaN fails every ordered comparison, so a range check has to be written such that a false
    // result means refusal.
    QTest::newRow("NaN") << nan << false << false << qint64(0) << false << qint64(0);
}

void TestJsonNumber::doubles()
{
    QFETCH(double, d);
    QFETCH(bool, whole);
    QFETCH(bool, truncated);
    QFETCH(qint64, cut);
    QFETCH(bool, rounded);
    QFETCH(qint64, round);
    // Shared by the three calls; each result is compared only after its own call succeeded, so an
    // earlier value cannot pass for a new one.
    qint64 out = 0;
    QCOMPARE(JsonNumber::wholeOf(d, &out), whole);
    if (whole)
        QCOMPARE(out, cut);
    QCOMPARE(JsonNumber::truncatedOf(d, &out), truncated);
    if (truncated)
        QCOMPARE(out, cut);
    QCOMPARE(JsonNumber::roundedOf(d, &out), rounded);
    if (rounded)
        QCOMPARE(out, round);
}

void TestJsonNumber::variant_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("value");
    // The int reader's answer: 0 where the 64-bit value does not fit an int, as for 2^31.
    QTest::addColumn<int>("small");
    // Where the variant's conversion is defined, its own answer is checked too.
    QTest::addColumn<bool>("defined");
    QTest::newRow("number") << QByteArray("5122") << qint64(5122) << 5122 << true;
    QTest::newRow("above 2^53, exact") << QByteArray("9007199254740993") << qint64(9007199254740993LL) << 0 << true;
    QTest::newRow("2.5 rounds up") << QByteArray("2.5") << qint64(3) << 3 << true;
    QTest::newRow("-2.5 rounds up") << QByteArray("-2.5") << qint64(-2) << -2 << true;
    QTest::newRow("decimal text") << QByteArray("\"5121\"") << qint64(5121) << 5121 << true;
    QTest::newRow("text with blanks") << QByteArray("\" 77 \"") << qint64(77) << 77 << true;
    // The text "1e3" gives 0, although the bare number 1e3 counts as 1000 in toInt64_data.
    QTest::newRow("text not decimal") << QByteArray("\"1e3\"") << qint64(0) << 0 << true;
    QTest::newRow("true") << QByteArray("true") << qint64(1) << 1 << true;
    QTest::newRow("null") << QByteArray("null") << qint64(0) << 0 << true;
    QTest::newRow("array") << QByteArray("[1]") << qint64(0) << 0 << true;
    QTest::newRow("2^31") << QByteArray("2147483648") << qint64(2147483648LL) << 0 << true;
    // Converting a double outside the integer's range is undefined in C++, so from here on only
    // JsonNumber's own 0 is checked.
    QTest::newRow("1e300") << QByteArray("1e300") << qint64(0) << 0 << false;
    QTest::newRow("-1e300") << QByteArray("-1e300") << qint64(0) << 0 << false;
    QTest::newRow("1e19") << QByteArray("1e19") << qint64(0) << 0 << false;
}

void TestJsonNumber::variant()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, value);
    QFETCH(int, small);
    QFETCH(bool, defined);
    const QJsonValue v = parsed(json);
    QCOMPARE(JsonNumber::variantInt64(v), value);
    QCOMPARE(JsonNumber::variantInt(v), small);
    // Ties the reader to the conversion it stands in for: both must give the same number.
    if (defined)
        QCOMPARE(v.toVariant().toLongLong(), value);
}

QTEST_APPLESS_MAIN(TestJsonNumber)
#include "tst_jsonnumber.moc"
