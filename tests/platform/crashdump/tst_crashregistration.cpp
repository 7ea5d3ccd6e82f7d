/*
 * Encodes crash registrations, decodes the bytes again and compares the two, with no process or
 * socket involved. The decoder answers on two levels: a status says whether the block has arrived,
 * is still short or is refused, and a separate flag says whether the entries inside could be read
 * to the end. The damaged inputs are mostly made from bytes that encode itself wrote, so the
 * offsets used there must move along with the layout.
 */
#include "CrashRegistration.h"

#include <QtEndian>
#include <QtTest>

// The registration a crash client sends: what the server reads back from it,
// and how the caps keep a registration from failing.
class tst_CrashRegistration : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void caps();
    void cutKeepsCharacters_data();
    void cutKeepsCharacters();
    void partialAndBroken_data();
    void partialAndBroken();
};

void tst_CrashRegistration::roundTrip()
{
    // An empty value has to come back as an entry and not vanish. QString treats null and empty as
    // equal, so the null string here matches whichever of the two decode returns.
    const CrashRegistration::Entries entries = {{QStringLiteral("lessonId"), QStringLiteral("7")},
                                                {QStringLiteral("userName"), QStringLiteral("安")},
                                                {QStringLiteral("empty"), QString()}};
    const QByteArray bytes = CrashRegistration::encode(4242, entries);
    // One extra byte follows the registration, so decode has to find the end from the data itself
    // and not from the size of its input.
    const auto d = CrashRegistration::decode(bytes + "D");
    QCOMPARE(d.status, CrashRegistration::Complete);
    QCOMPARE(d.pid, qint64(4242));
    QCOMPARE(d.entries, entries);
    QVERIFY(d.entriesComplete);
    QCOMPARE(d.consumed, bytes.size()); // what follows is not the registration's
}

void tst_CrashRegistration::caps()
{
    CrashRegistration::Entries entries;
    entries.append({QStringLiteral("token"), QString(300, QLatin1Char('t'))});
    entries.append({QStringLiteral("big"), QString(5000, QLatin1Char('b'))});
    for (int i = 0; i < 300; ++i)
        entries.append({QStringLiteral("k%1").arg(i), QString::number(i)});
    const auto d = CrashRegistration::decode(CrashRegistration::encode(1, entries));
    QCOMPARE(d.status, CrashRegistration::Complete);
    // A registration shortened by the caps still counts as complete; the flag is for damaged
    // blocks.
    QVERIFY(d.entriesComplete);
    QCOMPARE(d.entries.size(), CrashRegistration::kMaxEntries);
    QCOMPARE(d.entries.at(0).second.size(), 300);
    QCOMPARE(d.entries.at(1).second, QString(4096, QLatin1Char('b')));
    // Surplus entries are dropped from the end: of the 302 appended, token, big and k0 to k253
    // make up the 256 that stay.
    QCOMPARE(d.entries.last().first, QStringLiteral("k253"));
}

void tst_CrashRegistration::cutKeepsCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("bytes");
    QTest::newRow("fits") << QStringLiteral("abc") << 3 << 3;
    QTest::newRow("ascii cut") << QStringLiteral("abcd") << 3 << 3;
    // "安" is three bytes: a cut inside it drops the whole character.
    QTest::newRow("inside a character") << QStringLiteral("a安") << 3 << 1;
    QTest::newRow("after a character") << QStringLiteral("a安b") << 4 << 4;
}

void tst_CrashRegistration::cutKeepsCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(int, bytes);
    const QByteArray cut = CrashRegistration::cutUtf8(text, max);
    QCOMPARE(cut.size(), bytes);
    // The size alone can't show a damaged character. Half of one would decode to a replacement
    // character, and the text would no longer start with the result.
    QVERIFY(text.startsWith(QString::fromUtf8(cut)));
}

void tst_CrashRegistration::partialAndBroken_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("complete");

    const QByteArray whole = CrashRegistration::encode(9, {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
    QTest::newRow("nothing yet") << QByteArray() << int(CrashRegistration::NeedMore) << 0 << false;
    QTest::newRow("part of the header") << whole.left(7) << int(CrashRegistration::NeedMore) << 0 << false;
    QTest::newRow("part of the entries") << whole.left(whole.size() - 1) << int(CrashRegistration::NeedMore) << 0 << false;
    QTest::newRow("wrong start") << QByteArray("GET / HTTP/1.1\r\n") << int(CrashRegistration::Malformed) << 0 << false;
    // Two bytes are enough to refuse: decode doesn't wait for a full header once the start can't
    // match.
    QTest::newRow("wrong start, short") << QByteArray("LX") << int(CrashRegistration::Malformed) << 0 << false;

    QByteArray huge = whole.left(8);
    // Puts a huge block length behind the first eight bytes. NeedMore would be the wrong answer
    // here, as the caller would go on collecting data for a block that is refused anyway.
    huge += QByteArray::fromHex("7fffffff");
    QTest::newRow("block beyond the cap") << huge << int(CrashRegistration::Malformed) << 0 << false;

    // A block whose second entry runs past its end: the first is kept.
    QByteArray broken = whole;
    // The last five bytes are the four-byte length of the second value and its single byte "2".
    // The length's last byte changes from 1 to 9, so the value claims more bytes than the block
    // has left.
    const int secondValueLength = broken.size() - 5;
    broken[secondValueLength + 3] = char(9);
    QTest::newRow("entry past the block's end") << broken << int(CrashRegistration::Complete) << 1 << false;
}

void tst_CrashRegistration::partialAndBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, entries);
    QFETCH(bool, complete);
    const auto d = CrashRegistration::decode(bytes);
    // The enum is compared as int because QFETCH needs the exact type the column was added with.
    QCOMPARE(int(d.status), status);
    QCOMPARE(d.entries.size(), entries);
    QCOMPARE(d.entriesComplete, complete);
}

QTEST_APPLESS_MAIN(tst_CrashRegistration)
#include "tst_crashregistration.moc"
