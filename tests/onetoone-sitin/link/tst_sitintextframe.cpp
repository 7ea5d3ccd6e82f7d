// The one-to-one text frames: the templates, the id splice, the entry insert,
// both frame readers and the repeat filter.
#include "TextFrame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace onetoone_sitin;

// The two table-driven slots, templates and reader, run once per row of the function with the same
// name plus _data. The other two build their frames inline. No state is kept between slots, so
// they can run in any order.
class TestSitinTextFrame : public QObject
{
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void reader_data();
    void reader();
    void repeatTakenOnce();
    void spliceAndInsert();
};

// The builders run while the table is filled, so a row already holds the finished text. Expected
// values are whole strings rather than parsed JSON, so a changed key order or an added space fails
// the row.
void TestSitinTextFrame::templates_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // Values are given by position and come out in the same order in the expected text below: the
    // first as appVersion, the second as MD5Pwd, the last as lessonType.
    EnterRoomValues v{QStringLiteral("2.4.001"), QStringLiteral("pw"), QStringLiteral("900101"), QStringLiteral("audit"),
                      QStringLiteral("Debian"), QStringLiteral("138"), QStringLiteral("7001"), QStringLiteral("x86_64"),
                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("0")};
    QTest::newRow("enterRoom") << enterRoomFrame(v)
                               << R"(1#SYSTEM{"command":"enterRoom","content":{"qqvoiceVersion":"6.0.0","appVersion":"2.4.001","recordVersion":"2.3.2","MD5Pwd":"pw","agoraVersion":"1.8","userId":"900101","userType":"audit","sysInfo":"Debian","phone":"138","lessonId":"7001","deviceInfo":"x86_64","lat":"0","lng":"0","netType":"4","lessonType":"0","appSource":"LUMO"},"domain":"system"})";
    // The row above already holds its text, so changing v here affects just the next one. The 18
    // characters taken from sysInfo run through the escaped value to the first letter of the next
    // key, phone.
    v.sysInfo = QStringLiteral("a\"b");
    QTest::newRow("enterRoom, a quote escaped") << enterRoomFrame(v).mid(enterRoomFrame(v).indexOf("sysInfo"), 18)
                                                << QString::fromUtf8("sysInfo\":\"a\\\"b\",\"p");
    QTest::newRow("synchronize") << synchronizeFrame(2, "0", "1")
                                 << R"(2#SYSTEM{"command":"synchronize","content":{"currentIndex":"0","includeSelfMsg":"1"},"domain":"system"})";
    QTest::newRow("onlineState") << onlineStateFrame(4) << R"(4#SYSTEM{"command":"onlineState","domain":"system"})";
    // The acknowledged number travels in currentIndex, while the frame itself is numbered 0.
    QTest::newRow("response") << acknowledgement("5")
                              << R"(0#SYSTEM{"doamin":"system","command":"response","content":{"currentIndex":"5"}})";
    QTest::newRow("exitRoom") << exitRoomFrame() << R"(0#SYSTEM{"domain":"system","command":"exitRoom"})";
    // The numeric arguments come out as quoted JSON strings.
    QTest::newRow("c2cDelay") << c2cDelayFrame(11, 22, 1033)
                              << R"(0#SYSTEM{"command":"c2cDelay","content":{"tea_s":"11","server_s":"22","stu":"1033"},"domain":"system"})";
    // The second argument is split at its commas as quality, delay, lost: "3,40,2" gives quality
    // 3, delay 40 and lost 2, written in another order.
    QTest::newRow("audioQuality") << audioQualityFrame("7", "3,40,2", "96", "1", "0")
                                  << R"(0#SYSTEM{"command":"audioQuality","content":{"userId":"7","delay":"40","lost":"2","quality":"3","bitrate":"96","supplier":"1","videoType":"0"},"domain":"system"})";
    // With two parts instead of three no frame is built, and the result is an empty string.
    QTest::newRow("audioQuality of two parts") << audioQualityFrame("7", "3,40", "", "1", "0") << QString();
    // Unlike the SYSTEM frames above, this constant has the inbound shape,
    // number#{sender:time}#text, that the readers below take apart.
    QTest::newRow("link-up notice") << QString::fromLatin1(kLinkUpNotice)
                                    << R"(0#{null:0}#{"domain":"server","command":"reLogin"})";
}

void TestSitinTextFrame::templates()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// Rows with valid false carry blank fillers in the remaining columns, which reader() does not
// compare. The loose column picks which of the two readers gets the line.
void TestSitinTextFrame::reader_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("loose");

    QTest::newRow("numbered") << R"(12#{501:1700000000123}#{"domain":"draw"})" << true << "12" << "501" << qint64(1700000000123)
                              << R"({"domain":"draw"})" << false;
    // The sender is kept as text, so null arrives as the word "null" and need not be digits.
    QTest::newRow("server frame") << R"(0#{null:5}#{"a":1})" << true << "0" << "null" << qint64(5) << R"({"a":1})" << false;
    // 9454955692 is above the unsigned 32-bit limit of 4294967295, so a narrower time type would
    // truncate it.
    QTest::newRow("64-bit time") << "3#{1:9454955692}#x" << true << "3" << "1" << qint64(9454955692) << "x" << false;
    QTest::newRow("text not JSON is still a frame") << "7#{1:2}#abc" << true << "7" << "1" << qint64(2) << "abc" << false;
    QTest::newRow("abc") << "abc" << false << "" << "" << qint64(0) << "" << false;
    QTest::newRow("5#") << "5#" << false << "" << "" << qint64(0) << "" << false;
    QTest::newRow("5#{}") << "5#{}" << false << "" << "" << qint64(0) << "" << false;
    QTest::newRow("x#{1:2}#{}") << "x#{1:2}#{}" << false << "" << "" << qint64(0) << "" << false;
    QTest::newRow("no time") << "5#{1:}#{}" << false << "" << "" << qint64(0) << "" << false;
    // The strict reader refuses the whole frame when the time has a non-digit; the loose one
    // accepts such a time as 0.
    QTest::newRow("time not digits") << "5#{1:2a}#{}" << false << "" << "" << qint64(0) << "" << false;
    QTest::newRow("old injected form") << R"(8#{gzng:9454955692}#{"bjufsp":"eodiox"})" << true << "8" << "gzng"
                                       << qint64(9454955692) << R"({"bjufsp":"eodiox"})" << false;

    // The previewer's reading.
    QTest::newRow("loose: numbered") << R"(12#{501:1700000000123}#{"domain":"draw"})" << true << "12" << "501"
                                     << qint64(1700000000123) << R"({"domain":"draw"})" << true;
    // The second hash and the text may be missing here, which leaves json empty.
    QTest::newRow("loose: one hash, no text") << "7#{12:5}" << true << "7" << "12" << qint64(5) << "" << true;
    QTest::newRow("loose: time not a number") << "10#{1:abc}#{}" << true << "10" << "1" << qint64(0) << "{}" << true;
    QTest::newRow("loose: no time") << "5#{1:}#{}" << true << "5" << "1" << qint64(0) << "{}" << true;
    // Even the loose reader wants digits before the first hash.
    QTest::newRow("loose: number not digits") << "5a#{1:2}#{}" << false << "" << "" << qint64(0) << "" << true;
    QTest::newRow("loose: leading hash") << "#{1:2}#{}" << false << "" << "" << qint64(0) << "" << true;
    QTest::newRow("loose: no hash") << "12345" << false << "" << "" << qint64(0) << "" << true;
}

void TestSitinTextFrame::reader()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(bool, loose);
    const InboundFrame f = loose ? readLooseFrame(line) : readFrame(line);
    QCOMPARE(f.valid, valid);
    // A refused line ends here, because its other columns are fillers and not promises about the
    // fields.
    if (!valid)
        return;
    QTEST(f.number, "number");
    QTEST(f.senderId, "sender");
    QTEST(f.serverTime, "time");
    QTEST(f.json, "json");
}

// A repeat means the same number and the same text as the last frame remembered. Frames numbered 0
// pass each time and leave the remembered number at 5. The final take(a) succeeds because
// otherText had replaced a.
void TestSitinTextFrame::repeatTakenOnce()
{
    InboundTrail trail;
    const InboundFrame a = readFrame(R"(5#{1:2}#{"a":1})");
    const InboundFrame otherText = readFrame(R"(5#{1:2}#{"a":2})");
    const InboundFrame untracked = readFrame(R"(0#{null:0}#{"a":1})");
    QVERIFY(trail.take(a));
    QVERIFY(!trail.take(a));
    QVERIFY2(trail.take(otherText), "the same number with another text is news");
    QVERIFY(trail.take(untracked));
    QVERIFY(trail.take(untracked));
    QCOMPARE(trail.number, QStringLiteral("5"));
    QVERIFY2(trail.take(a), "only the last frame counts as a repeat");
}

void TestSitinTextFrame::spliceAndInsert()
{
    // The ids go in before the closing brace, and the quote in the user id must be escaped to keep
    // the JSON readable.
    const QString spliced = spliceIds(R"(0#{"domain":"page","command":"goto"})", "9\"1", "77");
    QCOMPARE(spliced, QString::fromUtf8("0#{\"domain\":\"page\",\"command\":\"goto\",\"userId\":\"9\\\"1\",\"lessonId\":\"77\"}"));
    // mid(2) drops the "0#" prefix. Finding four keys shows that the spliced text still parses,
    // since a failed parse would give an empty object.
    const QJsonObject o = QJsonDocument::fromJson(spliced.mid(2).toUtf8()).object();
    QCOMPARE(o.keys().size(), 4);
    QCOMPARE(spliceIds("no brace", "1", "2"), QStringLiteral("no brace"));

    // The four values land at the front of content, ahead of the existing "a", with the quote in
    // the name escaped.
    const QString entered = insertEnterRoom(R"(1#SYSTEM{"command":"enterRoom","content":{"a":"b"}})", "N", "99", "S", "O\"Neil");
    const QString expectedEntry = QString::fromUtf8("1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"flag\":\"N\",\"logTime\":\"99\",\"plat\":\"S\",\"userName\":\"O\\\"Neil\",\"a\":\"b\"}}");
    QCOMPARE(entered, expectedEntry);
    // The prefix "1#SYSTEM" is 8 characters long, so the JSON starts at index 8.
    QVERIFY(!QJsonDocument::fromJson(entered.mid(8).toUtf8()).isNull());
    // A frame with another command comes back unchanged, although it has a content object too.
    QCOMPARE(insertEnterRoom(R"({"command":"goto","content":{}})", "N", "1", "S", "u"), QStringLiteral(R"({"command":"goto","content":{}})"));
}

// No application object is created, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSitinTextFrame)
#include "tst_sitintextframe.moc"
