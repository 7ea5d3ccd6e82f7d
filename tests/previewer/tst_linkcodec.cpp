// The line codec, the datagram frame and its splitter, and the texts the
// link puts on the wire, checked against the stand-in's own codec.
#include "LineServerStub.h"
#include "previewer/link/DatagramSplitter.h"
#include "previewer/link/LuTCPSocket.h"
#include "previewer/core/StudentData.h"
#include "LineCodec.h"
#include "ScrambleFrame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using previewer::LuTCPSocket;
using previewer::splitDatagram;

// Compares the product's encoder, decoder and splitter with the separate implementation in
// LineServerStub, so a mistake made alike in encoding and decoding would still show. Client
// datagrams are a two-byte little-endian length, twelve id bytes, the text and a line feed; server
// frames have the same shape without the ids. The text and ids are scrambled by XOR, which is why
// applying scramble() again gives back the plain bytes. The last tests check outgoingText(), which
// builds the message before it is encoded.
class TestLinkCodec : public QObject
{
    Q_OBJECT
private:
    LineServerStub m_stub; // only its codec
    QByteArray frame(const QString &text) const { return m_stub.serverDatagram({text}); }

private slots:
    void emptyTexts()
    {
        QCOMPARE("AES" + encodeLine(QString()) + "\n", QStringLiteral("AES\n"));
        QCOMPARE(decodeLine(QString()), QString());
        const QByteArray d = encodeDatagram(QString(), QStringLiteral("1"), QStringLiteral("2"));
        // Two length bytes, twelve id bytes and the line feed make 15, or 0F 00 with the low byte
        // first. An empty text adds nothing.
        QCOMPARE(d.size(), 15);
        QCOMPARE(quint8(d.at(0)), quint8(0x0F));
        QCOMPARE(quint8(d.at(1)), quint8(0x00));
        QCOMPARE(d.at(14), '\n');
    }

    void datagramIds_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("lessonId");
        QTest::addColumn<quint64>("user");
        QTest::addColumn<quint64>("lesson");
        // 4294967296 is 2^32, so it needs the fifth id byte; an id cut to 32 bits would come out
        // as 0.
        QTest::newRow("plain") << "10002487" << "4294967296" << quint64(10002487) << quint64(4294967296ULL);
        QTest::newRow("not numbers: six zero bytes") << "abc" << "" << quint64(0) << quint64(0);
        QTest::newRow("2^48 + 5 keeps its low six bytes")
            << QString::number((quint64(1) << 48) + 5) << "7" << quint64(5) << quint64(7);
    }
    void datagramIds()
    {
        QFETCH(QString, userId);
        QFETCH(QString, lessonId);
        QFETCH(quint64, user);
        QFETCH(quint64, lesson);
        const QByteArray d = encodeDatagram(QStringLiteral("{\"a\":1}"), userId, lessonId);
        // The length counts the whole datagram, its own two bytes and the line feed included.
        QCOMPARE(int(quint8(d[0]) | (quint8(d[1]) << 8)), d.size());
        // The length and the line feed are not scrambled, so they are cut off first: 2 bytes in
        // front and 1 behind.
        const QByteArray plain = m_stub.scramble(d.mid(2, d.size() - 3));
        quint64 u = 0, l = 0;
        for (int i = 0; i < 6; ++i) {
            // Each id takes six bytes, lowest first: the user from byte 0, the lesson from byte 6,
            // and the text begins at byte 12.
            u |= quint64(quint8(plain[i])) << (8 * i);
            l |= quint64(quint8(plain[6 + i])) << (8 * i);
        }
        QCOMPARE(u, user);
        QCOMPARE(l, lesson);
        QCOMPARE(plain.mid(12), QByteArray("{\"a\":1}"));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("5#{\"domain\":\"page\",\"command\":\"goto\"}");
        QTest::newRow("chinese") << QString::fromUtf8("查看课件 线路一");
        // These characters take two QChars each in a QString, so a conversion one unit at a time
        // would break them.
        QTest::newRow("four-byte utf-8") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x93\x9A");
    }
    void roundTrips()
    {
        QFETCH(QString, text);
        QCOMPARE(decodeLine(encodeLine(text)), text);
        // The stand-in's own Base64 and scramble read what the product wrote, and the other way round.
        QCOMPARE(QString::fromUtf8(m_stub.scramble(LineServerStub::fromBase64(encodeLine(text).toLatin1()))), text);
        QCOMPARE(decodeLine(QString::fromLatin1(LineServerStub::toBase64(m_stub.scramble(text.toUtf8())))), text);
        QCOMPARE(splitDatagram(frame(text)), QStringList{text});
    }

    void zeroCharacterEndsTheText()
    {
        const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        // Five characters go in and two come out: decoding stops at the zero, so such a character
        // can't be carried in a text.
        QCOMPARE(decodeLine(encodeLine(text)), QStringLiteral("ab"));
    }

    void keyOrderDoesNotMatter()
    {
        const QByteArray key = LineServerStub::keyFromIni(QCoreApplication::applicationDirPath() + "/lumo.ini");
        QCOMPARE(key.size(), 8);
        QByteArray forward = QByteArray("\x01\x7f\x80 text", 8);
        QByteArray backward = forward;
        // Every byte is XORed with all eight key bytes. XOR gives the same result in any order, so
        // running through the key backwards must match.
        for (int k = 0; k < 8; ++k)
            for (char &c : forward)
                c = char(c ^ key[k]);
        for (int k = 7; k >= 0; --k)
            for (char &c : backward)
                c = char(c ^ key[k]);
        QCOMPARE(forward, backward);
        // The 0x80 byte is left out here: encodeLine() takes a QString, and as UTF-8 that
        // character would become two bytes and no longer match the raw input.
        QCOMPARE(QByteArray::fromBase64(encodeLine(QString::fromLatin1("\x01\x7f text")).toLatin1()),
                 m_stub.scramble("\x01\x7f text"));
    }

    void splitter_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QStringList>("texts");
        LineServerStub s;
        const QByteArray a = s.serverDatagram({QStringLiteral("first")});
        const QByteArray b = s.serverDatagram({QStringLiteral("second")});
        QTest::newRow("two frames in order") << a + b << QStringList{"first", "second"};
        // Frames already read are kept when a later one is cut short; just the rest is dropped.
        QTest::newRow("a frame then a truncated one") << a + b.left(b.size() - 2) << QStringList{"first"};
        // The smallest whole frame is 3 bytes, so 0, 1 and 2 are impossible lengths. With 0 a
        // splitter would also never move forward.
        for (int l = 0; l < 3; ++l) {
            QByteArray bad = a;
            bad += char(l);
            bad += '\0';
            bad += "\n\n";
            QTest::newRow(qPrintable(QStringLiteral("L of %1 stops at once").arg(l))) << bad << QStringList{"first"};
        }
        QByteArray over = a;
        // "first" makes a frame of 5 + 3 = 8 bytes; the length now says 9, one more than there is.
        over[0] = char(a.size() + 1);
        QTest::newRow("L larger than the rest") << over << QStringList();
        QByteArray noLf = a;
        noLf[noLf.size() - 1] = 'x';
        QTest::newRow("last byte not LF") << noLf << QStringList();
        // Three bytes alone give nothing, yet the same three bytes in front of another frame give
        // an empty text, as the next row shows.
        QTest::newRow("three bytes") << QByteArray("\x03\x00\n", 3) << QStringList();
        QTest::newRow("a frame of length 3 then another")
            << QByteArray("\x03\x00\n", 3) + a << QStringList{QString(), "first"};
        QTest::newRow("absurd length") << QByteArray("\xff\xff\x00\x00\x00", 5) << QStringList();
    }
    void splitter()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QStringList, texts);
        QCOMPARE(splitDatagram(datagram), texts);
    }

    void sendPath_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("wire");
        const QString tail = QStringLiteral(",\"userId\":\"10002487\",\"lessonId\":\"1234\"}");
        QTest::newRow("object") << "{\"a\":1}" << "N" << "{\"a\":1" + tail;
        QTest::newRow("not an object") << "abc" << "N" << "abcqzv__qzv" + tail;
        // The added fields go in front of the content already there, and the quotes in the user
        // name are escaped. The 1#SYSTEM prefix is kept.
        QTest::newRow("enterRoom first") << "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"x\":\"1\"},\"domain\":\"system\"}"
                                         << "N"
                                         << "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"flag\":\"N\",\"logTime\":"
                                            "\"2026-12-17\",\"plat\":\"T\",\"userName\":\"li \\\"x\\\"\",\"x\":\"1\"},"
                                            "\"domain\":\"system\""
                + tail;
        // k stays behind userName, although sorting would put it first, so the fields are inserted
        // and the object isn't rebuilt in key order.
        QTest::newRow("enterRoom after a drop") << "{\"command\":\"enterRoom\",\"content\":{\"k\":2}}" << "R"
                                                << "{\"command\":\"enterRoom\",\"content\":{\"flag\":\"R\",\"logTime\":"
                                                   "\"2026-12-17\",\"plat\":\"T\",\"userName\":\"li \\\"x\\\"\",\"k\":2}"
                + tail;
    }
    void sendPath()
    {
        QFETCH(QString, msg);
        QFETCH(QString, flag);
        QFETCH(QString, wire);
        // All values are passed in, so this needs neither a socket nor the shared record.
        const QString out = LuTCPSocket::outgoingText(msg, QStringLiteral("10002487"), QStringLiteral("1234"), flag,
                                                      QStringLiteral("2026-12-17"), QStringLiteral("li \"x\""));
        QCOMPARE(out, wire);
    }

    void enterRoomAfterAnAddressChangeParses()
    {
        const QString out = LuTCPSocket::outgoingText(
            QStringLiteral("{\"command\":\"enterRoom\",\"content\":{\"userType\":\"teacher\"},\"domain\":\"system\"}"),
            QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("C"), QStringLiteral("t"), QStringLiteral("n"));
        const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
        QCOMPARE(o.value("content").toObject().value("flag").toString(), QStringLiteral("C"));
        // The original userType plus flag, logTime, plat and userName make 5.
        QCOMPARE(o.value("content").toObject().keys().size(), 5);
        QCOMPARE(o.value("userId").toString(), QStringLiteral("7"));
        QCOMPARE(o.value("lessonId").toString(), QStringLiteral("8"));
    }
};

// The QCoreApplication made here is also what applicationDirPath() needs to find lumo.ini.
QTEST_GUILESS_MAIN(TestLinkCodec)
#include "tst_linkcodec.moc"
