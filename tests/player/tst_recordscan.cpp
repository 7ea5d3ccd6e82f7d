// The loader's line reader against Qt's JSON reader: the same lines taken
// as objects, and the same "cmd", "domain", "uid", "ts" and content "num",
// on lines at the edges of the grammar and on many broken copies of real
// records.
#include "RecordScanner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// What Qt's reader makes of a line, the side taken as right. The members are filled in only when
// object is true. After a refused line they keep their defaults and must not be compared.
struct Reference
{
    bool object = false;
    QJsonValue cmd, domain, uid, ts, num;
};

// A line that Qt refuses gives a document that is not an object, and so does an array such as
// "[1]". Both end as object = false, the same verdict the scanner has to reach.
Reference qtReads(const QString &line)
{
    Reference r;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8());
    if (!doc.isObject())
        return r;
    const QJsonObject o = doc.object();
    r.object = true;
    r.cmd = o.value(QStringLiteral("cmd"));
    r.domain = o.value(QStringLiteral("domain"));
    r.uid = o.value(QStringLiteral("uid"));
    r.ts = o.value(QStringLiteral("ts"));
    // The chain needs no checks: a missing "content", or one that is a number or an array, turns
    // into an empty object, and looking up "num" in that gives an undefined value.
    r.num = o.value(QStringLiteral("content")).toObject().value(QStringLiteral("num"));
    return r;
}

// Arrays and objects are compared by kind: the scanner reports no members of them.
bool same(const QJsonValue &a, const QJsonValue &b)
{
    // The type comes first, so that 1 and "1" differ, and so do a member that is missing
    // (undefined) and one written as null.
    if (a.type() != b.type())
        return false;
    if (a.isArray() || a.isObject())
        return true;
    // NaN is unequal even to itself, so two of them need their own test to count as the same.
    if (a.isDouble())
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    return a == b;
}

// Reads the line both ways and lists where the results part, the scanner's answer first and Qt's
// second. An empty string means full agreement, which is what both tests ask for.
QString differences(const QString &line)
{
    const Reference want = qtReads(line);
    const RecordScanner::Fields got = RecordScanner::scan(line);
    QStringList out;
    if (want.object != got.object)
        out << QStringLiteral("object %1 against %2").arg(got.object).arg(want.object);
    // In each inner pair the scanner's value stands first and Qt's second. The loops below rely on
    // that order for their messages.
    const QList<std::pair<const char *, std::pair<QJsonValue, QJsonValue>>> members{
        {"cmd", {got.cmd.value(), want.cmd}}, {"domain", {got.domain.value(), want.domain}},
        {"uid", {got.uid.value(), want.uid}}, {"ts", {got.ts.value(), want.ts}}, {"num", {got.num.value(), want.num}}};
    // When the two sides disagree about the object itself, one of them has no members, so only the
    // object line above is reported.
    if (want.object && got.object) {
        // The loader tells the commands apart without making the value.
        for (const char *name : {"trail", "start"}) {
            const bool is = want.cmd.isString() && want.cmd.toString() == QLatin1String(name);
            // The message is written only when the scanner's answer is not "is", so that answer
            // must have been !is.
            if (got.cmd.isString(QLatin1String(name)) != is)
                out << QStringLiteral("cmd is %1: %2").arg(QLatin1String(name)).arg(!is);
        }
        // A whole number taken as it is written only where Qt keeps that one
        // (Qt keeps some written otherwise, "1E5", as whole numbers too).
        const QList<std::pair<const char *, std::pair<RecordScanner::Member, QJsonValue>>> integers{
            {"ts", {got.ts, want.ts}}, {"num", {got.num, want.num}}};
        for (const auto &m : integers) {
            qint64 n = 0;
            // The members check further down compares doubles, which cannot see a small slip in a
            // big number: 9007199254740993 and 9007199254740992 become the same double. Here the
            // 64-bit values themselves are compared.
            const bool integer = m.second.first.isInteger(&n);
            const QVariant exact = m.second.second.toVariant();
            const bool kept = m.second.second.isDouble() && exact.type() == QVariant::LongLong;
            // The check goes one way. A scanner that declines a number as an integer is not
            // reported, since its value is still compared below. One that accepts must match the
            // whole number Qt kept, digit for digit.
            if (integer && (!kept || n != exact.toLongLong()))
                out << QStringLiteral("%1 as an integer: %2 against %3")
                           .arg(QLatin1String(m.first), integer ? QString::number(n) : QStringLiteral("none"),
                                kept ? exact.toString() : QStringLiteral("none"));
        }
        for (const auto &m : members) {
            // Compares what value() builds for each member, including members that are missing on
            // both sides.
            if (!same(m.second.first, m.second.second))
                out << QStringLiteral("%1: %2 against %3")
                           .arg(QLatin1String(m.first), QVariant(m.second.first.toVariant()).toString(),
                                QVariant(m.second.second.toVariant()).toString());
        }
    }
    return out.join(QStringLiteral("; "));
}

const QStringList &seeds()
{
    static const QStringList lines{
        QStringLiteral("{\"sn\":1,\"v\":1,\"cmd\":\"trail\",\"lid\":\"7001\",\"uid\":\"1001\",\"ts\":2000,\"content\":{\"pts\":[100000,200000,180000,230000],\"color\":\"ff0000\",\"width\":4000,\"type\":1}}"),
        QStringLiteral("{\"cmd\":\"start\",\"uid\":12345,\"ts\":\"1000\",\"content\":{\"num\":3}}"),
        QStringLiteral("{\"domain\":\"draw\",\"cmd\":\"trail\",\"uid\":\"2\",\"ts\":1.5e3,\"content\":{\"num\":-0,\"x\":[true,false,null,{}]}}"),
        QStringLiteral("{\"cmd\":\"doc\",\"uid\":\"1\",\"ts\":1200,\"content\":{\"dockId\":\"cd-42\",\"urls\":[\"http://h/1.png\"],\"h5Url\":\"\\u00e9\\n\"}}"),
        QStringLiteral("  {\"cmd\" : \"av\" , \"uid\" : \"\\\"1\\\"\" , \"ts\" : 9007199254740993 , \"content\" : { \"num\" : 12.0 } }  "),
        QStringLiteral("{\"c\\u006dd\":\"\\u0074rail\",\"uid\":\"\\u0032\",\"ts\":\"\\u0031\",\"content\":{\"n\\u0075m\":1}}"),
        QStringLiteral("{\"cmd\":\"") + QChar(0xfeff) + QStringLiteral("start\",\"uid\":\"") + QChar(0xfeff) + QStringLiteral("7\"}"),
    };
    return lines;
}

// One random change of the kind a broken file or a fuzzer makes.
QString mutated(QString line, QRandomGenerator &rng)
{
    // Mostly characters that mean something to a JSON reader: brackets, quotes, white space, the
    // parts of numbers and the letters of true, false and null. A change therefore often gives a
    // line that is nearly right. The rest are control characters and characters outside ASCII.
    static const QString alphabet = QStringLiteral("{}[]:,\"\\ \t\r\n-+.eE0123456789aeflnrstux/'") + QChar(0xfeff)
                                    + QChar(0x00e9) + QChar(0) + QChar(1) + QChar(0x4e2d);
    const int changes = 1 + int(rng.bounded(3));
    // A truncation at 0 can leave nothing, and an empty line has no position to draw, so the loop
    // ends early there.
    for (int c = 0; c < changes && !line.isEmpty(); ++c) {
        const int at = int(rng.bounded(line.size()));
        switch (rng.bounded(5)) {
        case 0: line.remove(at, 1); break;
        case 1: line.insert(at, alphabet.at(int(rng.bounded(alphabet.size())))); break;
        case 2: line[at] = alphabet.at(int(rng.bounded(alphabet.size()))); break;
        // Copies up to 11 characters from one place to another, which can repeat a name, double a
        // bracket or nest a piece in itself.
        case 3: line.insert(at, line.mid(int(rng.bounded(line.size())), int(rng.bounded(12)))); break;
        // The position is at most size - 1, so a cut takes off at least the last character.
        default: line.truncate(at); break;
        }
    }
    return line;
}
} // namespace

// Neither test holds expected results. Each line goes through differences, and Qt's reading of it
// decides, so a new case needs only its text.
class TestRecordScan : public QObject
{
    Q_OBJECT
private slots:
    void edges_data();
    void edges();
    void brokenRecords();
};

// Each line becomes a row of its own, so one failing case does not hide the others.
void TestRecordScan::edges_data()
{
    QTest::addColumn<QString>("line");
    const QString bom(QChar(0xfeff));
    const QStringList lines{
        bom + "{\"cmd\":\"a\"}", " " + bom + "{\"cmd\":\"a\"}", " \r\n\t{\"cmd\":\"a\"} \r\n\t", "\f{\"cmd\":\"a\"}",
        "\v{\"cmd\":\"a\"}", "{\"cmd\":\"a\"}x", "{\"cmd\":\"a\"}{}", QStringLiteral("{\"cmd\":\"a\"}") + QChar(0xa0), "[1]",
        "{}", "{ }", "{,}", "{\"a\":1,}", "{\"a\" 1}", "{\"a\":}", "{\"a\":[1,]}", "{\"a\":[,1]}", "{\"a\":[]}", "",
        "   ", "{\"a\":1", "{\"a\":\"open}", "{'a':1}", "{a:1}", "{\"a\":1 \"b\":2}", "{\"a\":1,,\"b\":2}",
        // Numbers: the reader's own leniencies, and what its conversions refuse.
        "{\"ts\":01}", "{\"ts\":-}", "{\"ts\":1.}", "{\"ts\":.5}", "{\"ts\":-.5}", "{\"ts\":.}", "{\"ts\":1e}", "{\"ts\":1e+}",
        "{\"ts\":-0}", "{\"ts\":1E5}", "{\"ts\":+1}", "{\"ts\":1e400}", "{\"ts\":-1e400}", "{\"ts\":1e-400}", "{\"ts\":4.9e-324}",
        "{\"ts\":1e-320}", "{\"ts\":1.7976931348623157e308}", "{\"ts\":1.8e308}", "{\"ts\":0e999}",
        "{\"ts\":123456789012345678901234567890}", "{\"ts\":" + QString(320, QLatin1Char('9')) + "}", "{\"ts\":00}",
        "{\"ts\":1.e5}", "{\"ts\":--1}", "{\"ts\":0x10}", "{\"ts\":Infinity}", "{\"ts\":NaN}", "{\"ts\":True}",
        "{\"ts\":9223372036854775807}", "{\"ts\":9223372036854775808}", "{\"ts\":-9223372036854775808}",
        "{\"ts\":-9223372036854775809}", "{\"ts\":999999999999999999}", "{\"ts\":1000000000000000000}", "{\"uid\":1e300}",
        "{\"uid\":12345}", "{\"uid\":-12.75}", "{\"uid\":[1]}", "{\"uid\":{\"a\":1}}", "{\"uid\":true}", "{\"uid\":null}",
        // Strings: raw control characters pass, any ASCII escape stands for itself.
        QStringLiteral("{\"cmd\":\"x\ty\"}"), QStringLiteral("{\"cmd\":\"x") + QChar(1) + "y\"}",
        QStringLiteral("{\"cmd\":\"x") + QChar(0) + "y\"}", "{\"cmd\":\"\\/\"}", "{\"cmd\":\"\\'\"}", "{\"cmd\":\"\\x\"}",
        QStringLiteral("{\"cmd\":\"\\") + QChar(0xe9) + "\"}", "{\"cmd\":\"\\u00zz\"}", "{\"cmd\":\"\\u12\"}",
        "{\"cmd\":\"\\u0074rail\"}", "{\"cmd\":\"\\ud83d\\ude00\"}", "{\"cmd\":\"\\u0000\"}", "{\"cmd\":\"\\\"\"}",
        QStringLiteral("{\"cmd\":\"") + QChar(0xfffe) + "\"}", QStringLiteral("{\"cmd\":\"中文\"}"),
        "{\"a\":tru}", "{\"a\":nulll}", "{\"a\":nul}", "{\"a\":true }", "{\"a\":false}", "{\"a\":null}",
        QStringLiteral("{\"a\":1") + QChar(0xe9) + "}", QStringLiteral("{") + QChar(0) + "}",
        QStringLiteral("{\"a\":1}") + QChar(0),
        // Names: the last of a repeated one counts, escaped names are names.
        "{\"cmd\":\"a\",\"cmd\":\"b\"}", "{\"cmd\":\"a\",\"cmd\":1}", "{\"c\\u006dd\":\"trail\"}", "{\"\":1}",
        "{\"content\":{\"num\":1},\"content\":2}", "{\"content\":{\"num\":1},\"content\":{\"x\":1}}",
        "{\"content\":{\"num\":1,\"num\":7}}", "{\"content\":{\"a\":{\"num\":1}}}", "{\"content\":[{\"num\":1}]}",
        "{\"content\":{\"num\":\"4\"}}", "{\"domain\":\"draw\",\"cmd\":\"trail\"}",
        // A byte order mark leading a plain string value is dropped, one in a name or an escaped string is not.
        "{\"cmd\":\"" + bom + "trail\"}", "{\"cmd\":\"" + bom + bom + "trail\"}", "{\"cmd\":\"" + bom + "\\ntrail\"}",
        "{\"cmd\":\"\\ufefftrail\"}", "{\"" + bom + "cmd\":\"trail\"}", "{\"uid\":\"" + bom + "\"}"};
    // Row names are percent-encoded so that control characters and a byte order mark stay visible
    // in the test output; the mark shows as %EF%BB%BF. Common JSON punctuation is left as it is
    // for reading.
    for (const QString &line : lines)
        QTest::newRow(qPrintable(line.left(60).toUtf8().toPercentEncoding(" {}[]:,\"'.-+"))) << line;
    // Qt's reader refuses more than 1024 levels.
    for (int depth : {1022, 1023, 1024}) {
        // The object around the arrays is a level too: 1022, 1023 and 1024 arrays make 1023, 1024
        // and 1025 levels, so the rows lie just below, on and just above the limit.
        const QString arrays = "{\"a\":" + QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')) + "}";
        QTest::newRow(qPrintable(QStringLiteral("%1 arrays deep").arg(depth))) << arrays;
        QString objects = QStringLiteral("{\"content\":");
        for (int i = 0; i < depth; ++i)
            objects += QStringLiteral("{\"num\":");
        // One closing brace more than the loop opened, for the object that holds "content".
        objects += QStringLiteral("1") + QString(depth + 1, QLatin1Char('}'));
        QTest::newRow(qPrintable(QStringLiteral("%1 objects deep").arg(depth))) << objects;
    }
}

void TestRecordScan::edges()
{
    QFETCH(QString, line);
    const QString diff = differences(line);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Runs 40000 damaged records through both readers, going round the seven seeds so that each is
// used over 5700 times.
void TestRecordScan::brokenRecords()
{
    // A fixed seed gives the same lines on each run, so a failure can be met again.
    QRandomGenerator rng(81);
    int objects = 0;
    for (int i = 0; i < 40000; ++i) {
        // mutated takes its line by value, so the shared seeds stay whole from round to round.
        const QString line = mutated(seeds().at(i % seeds().size()), rng);
        const QString diff = differences(line);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("%1\n  %2").arg(line, diff)));
        // The line above has already shown that Qt agrees with this verdict, so one count serves
        // for both.
        objects += RecordScanner::scan(line).object ? 1 : 0;
    }
    // Both kinds were met often.
    QVERIFY(objects > 2000 && objects < 38000);
}

// Nothing here needs an event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestRecordScan)
#include "tst_recordscan.moc"
