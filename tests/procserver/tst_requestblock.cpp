#include "LogUploadRequest.h"
#include "RequestBlock.h"

#include <QtEndian>
#include <QtTest>

namespace {
// The test's own writer of the block: size field, byte length, UTF-16BE.
QByteArray block(const QString &text, int sizeField = -1)
{
    QByteArray body;
    for (const QChar c : text) {
        body += char(c.unicode() >> 8);
        body += char(c.unicode() & 0xFF);
    }
    uchar len[4];
    qToBigEndian(quint32(body.size()), len);
    const int size = sizeField >= 0 ? sizeField : 4 + body.size();
    QByteArray out;
    out += char((size >> 8) & 0xFF);
    out += char(size & 0xFF);
    out += QByteArray(reinterpret_cast<const char *>(len), 4);
    return out + body;
}

QByteArray header(int sizeField, quint32 length)
{
    uchar len[4];
    qToBigEndian(length, len);
    QByteArray out;
    out += char((sizeField >> 8) & 0xFF);
    out += char(sizeField & 0xFF);
    return out + QByteArray(reinterpret_cast<const char *>(len), 4);
}

const QString kText38 = QStringLiteral("127.0.0.1/v2.4;/a/b_2024-01-01.log;T;;");
}

Q_DECLARE_METATYPE(RequestBlock::Status)

// The request block as bytes arrive, and the six fields of its text.
class tst_RequestBlock : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void fields_data();
    void fields();
    void maskedText_data();
    void maskedText();
};

void tst_RequestBlock::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("peerClosed");
    QTest::addColumn<RequestBlock::Status>("status");
    QTest::addColumn<QString>("text");

    QCOMPARE(kText38.size(), 38);
    const QByteArray whole = block(kText38);
    QCOMPARE(whole.size(), 2 + 4 + 76);
    QCOMPARE(whole.left(2), QByteArray::fromHex("0050")); // 80 bytes follow
    QTest::newRow("38 units in 2 + 4 + 76 bytes") << whole << false << RequestBlock::Complete << kText38;
    QTest::newRow("wrong size field") << block(kText38, 7) << false << RequestBlock::Complete << kText38;
    QTest::newRow("size field overflowed") << block(QString(20000, QLatin1Char('a')), 40004 & 0xFFFF) << false
                                           << RequestBlock::Complete << QString(20000, QLatin1Char('a'));
    QTest::newRow("bytes after the block") << whole + "junk" << false << RequestBlock::Complete << kText38;
    QTest::newRow("surrogate pair") << block(QStringLiteral("a\U0001F600b")) << false << RequestBlock::Complete << QStringLiteral("a\U0001F600b");
    QTest::newRow("empty text") << block(QString()) << false << RequestBlock::Complete << QString();

    QTest::newRow("null text") << header(4, 0xFFFFFFFFu) << false << RequestBlock::Complete << QString();
    QTest::newRow("odd byte length") << header(7, 3) + "abc" << false << RequestBlock::Complete << QString();
    QTest::newRow("odd byte length, nothing of it yet") << header(7, 3) << false << RequestBlock::Complete << QString();

    QTest::newRow("text still arriving") << whole.left(40) << false << RequestBlock::NeedMore << QString();
    QTest::newRow("cut text") << whole.left(40) << true << RequestBlock::Complete << QString();
    QTest::newRow("only the size") << whole.left(2) << false << RequestBlock::NeedMore << QString();
    QTest::newRow("only the size, then closed") << whole.left(2) << true << RequestBlock::Abandoned << QString();
    QTest::newRow("one byte") << whole.left(1) << false << RequestBlock::NeedMore << QString();
    QTest::newRow("nothing, closed") << QByteArray() << true << RequestBlock::Abandoned << QString();
    QTest::newRow("half a length field") << whole.left(4) << false << RequestBlock::NeedMore << QString();
    QTest::newRow("half a length field, closed") << whole.left(4) << true << RequestBlock::Complete << QString();

    QTest::newRow("length above the cap, nothing of it yet") << header(0, 65538) << false << RequestBlock::Refused << QString();
    QTest::newRow("length above the cap, closed") << header(0, 65538) << true << RequestBlock::Refused << QString();
    QTest::newRow("length at the cap") << block(QString(32768, QLatin1Char('z'))) << false << RequestBlock::Complete
                                       << QString(32768, QLatin1Char('z'));
}

void tst_RequestBlock::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, peerClosed);
    QFETCH(RequestBlock::Status, status);
    QFETCH(QString, text);
    const RequestBlock::Result r = RequestBlock::decode(bytes, 65536, peerClosed);
    QCOMPARE(r.status, status);
    QCOMPARE(r.text, text);
}

void tst_RequestBlock::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("six fields") << "h/v2.4;/p/s_2024-01-01.log;tok;1001_Tom;1;2;"
                                << QStringList{"h/v2.4", "/p/s_2024-01-01.log", "tok", "1001_Tom", "1", "2"};
    QTest::newRow("empty fields stay empty") << ";;tok;;;;" << QStringList{"", "", "tok", "", "", ""};
    QTest::newRow("missing fields") << "h/v2.4;/p/x.log" << QStringList{"h/v2.4", "/p/x.log", "", "", "", ""};
    QTest::newRow("empty text") << "" << QStringList{"", "", "", "", "", ""};
    // Nothing is escaped: a ";" in the user name moves the later fields.
    QTest::newRow("a ';' in the lesson field") << "h;/p/x.log;tok;7_a;b;1;2;" << QStringList{"h", "/p/x.log", "tok", "7_a", "b", "1"};
}

void tst_RequestBlock::fields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    const LogUploadRequest r = LogUploadRequest::fromText(text);
    QCOMPARE((QStringList{r.apiBase, r.logFile, r.token, r.lessonId, r.appVersion, r.apiVersion}), fields);
}

void tst_RequestBlock::maskedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("token") << "h;/p/x.log;T&k=1;7;1;2;" << "h;/p/x.log;***;7;1;2;";
    QTest::newRow("no token") << "h;/p/x.log;;7;1;2;" << "h;/p/x.log;;7;1;2;";
    QTest::newRow("short text") << "h;/p" << "h;/p";
}

void tst_RequestBlock::maskedText()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(LogUploadRequest::maskedText(text), masked);
}

QTEST_APPLESS_MAIN(tst_RequestBlock)
#include "tst_requestblock.moc"
