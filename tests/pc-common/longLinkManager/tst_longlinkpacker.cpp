/*
 * Checks the packet codec of the long link byte by byte: a header of five big-endian 32-bit
 * numbers, 20 bytes in all, then the body. The two helpers build wire bytes without the packer, so
 * unpacking is tested against a separate encoding. Packing is compared with written-out hex and
 * then fed back into unpacking. Further tests fix the heartbeat's content, how answers are told
 * apart, and the text of a short link request.
 */
#include "LinkBuffer.h"
#include "LongLinkPacker.h"

#include <QtEndian>
#include <QtTest>

namespace {

// The header length, version and body length are free arguments, so a row can build a header that
// contradicts its packet. The array starts uninitialized; the five writes at offsets 0, 4, 8, 12
// and 16 cover all 20 bytes.
QByteArray header(quint32 headerLength, quint32 version, quint32 cmd, quint32 seq, quint32 bodyLength)
{
    QByteArray h(20, Qt::Uninitialized);
    uchar *p = reinterpret_cast<uchar *>(h.data());
    qToBigEndian(headerLength, p);
    qToBigEndian(version, p + 4);
    qToBigEndian(cmd, p + 8);
    qToBigEndian(seq, p + 12);
    qToBigEndian(bodyLength, p + 16);
    return h;
}

// A well-formed packet: its body length is taken from the body itself. A body of "one" gives 20 +
// 3 = 23 bytes.
QByteArray packet(quint32 cmd, quint32 seq, const QByteArray &body)
{
    return header(20, 0, cmd, seq, quint32(body.size())) + body;
}

} // namespace

class TestLongLinkPacker : public QObject
{
    Q_OBJECT
private slots:
    void unpack_data();
    void unpack();
    void packWritesHeaderAndBody_data();
    void packWritesHeaderAndBody();
    void packThenUnpackRoundTrip();
    void heartbeat();
    void pushAndNoopTests_data();
    void pushAndNoopTests();
    void shortLinkPackIsPlainPost();
};

void TestLongLinkPacker::unpack_data()
{
    // A result of 0 is a whole packet, -2 asks for more bytes and -1 rejects the packet. The
    // expected packageLength is 0 while the header is incomplete or is itself refused; otherwise
    // it is header plus body, even if the body has not arrived or is too large.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<qulonglong>("packageLength");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<quint32>("cmd");
    QTest::addColumn<quint32>("seq");

    const QByteArray none;
    QTest::newRow("19 bytes: wait for more") << QByteArray(19, '\0') << -2 << 0ull << none << 0u << 0u;
    // The length and both ids are reported before the body is there: 20 + 5 = 25, with 20 bytes at
    // hand.
    QTest::newRow("header of a 5-byte body only") << header(20, 0, 1001, 3, 5) << -2 << 25ull << none << 1001u << 3u;
    // The version is judged from the header alone: two body bytes are missing here, yet the result
    // is -1 and not -2.
    QTest::newRow("client version 1, header only") << header(20, 1, 1001, 0, 2) << -1 << 0ull << none << 0u << 0u;
    QTest::newRow("client version 1, whole packet")
        << header(20, 1, 1001, 0, 2) + "ab" + QByteArray(100, 'x') << -1 << 0ull << none << 0u << 0u;

    // The limit counts the header too, so the largest body is 1048576 - 20 = 1048556 bytes. One
    // more byte, the 'c' below, takes the packet over it.
    const QByteArray biggest(0x100000 - 20, 'b');
    QTest::newRow("exactly 1048576 bytes") << packet(1001, 0, biggest) << 0 << 1048576ull << biggest << 1001u << 0u;
    QTest::newRow("1048577 bytes, complete")
        << packet(1001, 0, biggest + 'c') << -1 << 1048577ull << none << 1001u << 0u;
    // The announced body of 0x100000 - 19 bytes makes 1048577 with the header. A result of -2
    // would have the reader collect a megabyte for a packet that is refused in the end.
    QTest::newRow("1048577 bytes, header only: no waiting")
        << header(20, 0, 1001, 0, 0x100000 - 19) << -1 << 1048577ull << none << 1001u << 0u;

    QTest::newRow("the 22-byte packet of ab") << packet(1001, 0x01020304, "ab") << 0 << 22ull << QByteArray("ab")
                                              << 1001u << 0x01020304u;
    // The input holds 46 bytes, but the reported length is 23, which tells the caller where the
    // second packet starts.
    QTest::newRow("only the first of two packets") << packet(1001, 0, "one") + packet(1001, 0, "two") << 0 << 23ull
                                                   << QByteArray("one") << 1001u << 0u;
    QTest::newRow("empty body") << packet(6, 0xFFFFFFFFu, QByteArray()) << 0 << 20ull << none << 6u << 0xFFFFFFFFu;
    // The length sum must not wrap into a small "valid" packet.
    QTest::newRow("body length near 4 GiB")
        << header(20, 0, 1001, 0, 0xFFFFFFF0u) + "ab" << -1 << (20ull + 0xFFFFFFF0u) << none << 1001u << 0u;

    // A header length other than 20 overlaps the body or wraps the sum.
    QTest::newRow("header length 0") << header(0, 0, 1001, 0, 2) + "ab" << -1 << 0ull << none << 0u << 0u;
    // 16 + 6 is 22, just the number of bytes at hand, and in the next row 24 + 2 is 26, again the
    // exact size. The sums look right, so only a check of the header length itself catches these
    // two.
    QTest::newRow("header length 16") << header(16, 0, 1001, 0, 6) + "ab" << -1 << 0ull << none << 0u << 0u;
    QTest::newRow("header length 24") << header(24, 0, 1001, 0, 2) + "abcdef" << -1 << 0ull << none << 0u << 0u;
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 16, less than the 52 bytes given, so a check of the
    // sum alone would let it pass.
    QTest::newRow("header length wraps the sum")
        << header(0xFFFFFFF0u, 0, 1001, 0, 0x20) + QByteArray(0x20, 'z') << -1 << 0ull << none << 0u << 0u;
}

// Sends each row through two decoders, longlink_unpack and unpackTest, which must agree on the
// result code.
void TestLongLinkPacker::unpack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(qulonglong, packageLength);
    QFETCH(QByteArray, body);
    QFETCH(quint32, cmd);
    QFETCH(quint32, seq);

    // Exactly the bytes there are: a read past them shows under the sanitizer run.
    const LinkBuffer in = LinkBuffer::view(bytes.constData(), size_t(bytes.size()));
    uint32_t gotCmd = 0;
    uint32_t gotSeq = 0;
    // Starts at 99 so that a decoder which leaves the length untouched cannot pass in the rows
    // that expect 0.
    size_t gotLength = 99;
    LinkBuffer gotBody;
    LinkBuffer extension;
    const int rc = LongLinkPacker::instance()->longlink_unpack(in, gotCmd, gotSeq, gotLength, gotBody, extension,
                                                               nullptr);
    QCOMPARE(rc, result);
    QCOMPARE(qulonglong(gotLength), packageLength);
    // In the -1 and -2 rows the body must come back empty, with no partial bytes.
    QCOMPARE(QByteArray(gotBody.ptr(), int(gotBody.length())), body);
    QCOMPARE(gotCmd, cmd);
    QCOMPARE(gotSeq, seq);

    uint32_t c = 0;
    uint32_t s = 0;
    size_t p = 0;
    size_t b = 99;
    QCOMPARE(LongLinkPacker::unpackTest(bytes.constData(), size_t(bytes.size()), c, s, p, b), result);
    // Covers the rows whose header is refused outright; the 99 set above shows that the 0 was
    // really written. Packets that are only too large report a packageLength and are not checked
    // here.
    if (result == -1 && packageLength == 0)
        QCOMPARE(b, size_t(0));
}

void TestLongLinkPacker::packWritesHeaderAndBody_data()
{
    QTest::addColumn<quint32>("cmd");
    QTest::addColumn<quint32>("seq");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("wire");
    // Read in groups of four bytes: 0x14 is the header length 20, then version 0, 0x3E9 is 1001,
    // the sequence, a body length of 2, and 61 62 for "ab".
    QTest::newRow("ab") << 1001u << 0x0A0B0C0Du << QByteArray("ab")
                        << QByteArray::fromHex("00000014" "00000000" "000003E9" "0A0B0C0D" "00000002" "6162");
    QTest::newRow("no body") << 6u << 0xFFFFFFFFu << QByteArray()
                             << QByteArray::fromHex("00000014" "00000000" "00000006" "FFFFFFFF" "00000000");
}

void TestLongLinkPacker::packWritesHeaderAndBody()
{
    QFETCH(quint32, cmd);
    QFETCH(quint32, seq);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, wire);
    LinkBuffer in(body.constData(), size_t(body.size()));
    LinkBuffer out;
    LongLinkPacker::instance()->pack(cmd, seq, in, LinkBuffer(), out, nullptr);
    QCOMPARE(QByteArray(out.ptr(), int(out.length())), wire);
    // After packing the position must be 0, not the end of what was written.
    QCOMPARE(out.position(), size_t(0));
}

void TestLongLinkPacker::packThenUnpackRoundTrip()
{
    // The two Chinese characters and the check mark take three bytes each in UTF-8, so a length
    // counted in characters would fail here.
    const QByteArray text = QStringLiteral("{\"cmd\":\"trail\",\"content\":\"课堂 ✓\"}").toUtf8();
    LinkBuffer out;
    LongLinkPacker::instance()->pack(1001, 42, LinkBuffer(text.constData(), size_t(text.size())), LinkBuffer(), out,
                                     nullptr);
    uint32_t cmd = 0;
    uint32_t seq = 0;
    size_t length = 0;
    LinkBuffer body;
    LinkBuffer extension;
    QCOMPARE(LongLinkPacker::instance()->longlink_unpack(out, cmd, seq, length, body, extension, nullptr), 0);
    QCOMPARE(length, size_t(text.size() + 20));
    QCOMPARE(QByteArray(body.ptr(), int(body.length())), text);
    QCOMPARE(cmd, 1001u);
    QCOMPARE(seq, 42u);
}

void TestLongLinkPacker::heartbeat()
{
    LongLinkPacker *packer = LongLinkPacker::instance();
    LinkBuffer body;
    LinkBuffer extension;
    packer->noopRequestBody(body, extension);
    const QByteArray expected("0#SYSTEM{\"command\":\"heartBeat\",\"domain\":\"system\"}");
    // Pins the literal itself to 49 bytes, so a slip in its escapes shows before the packer is
    // compared with it.
    QCOMPARE(expected.size(), 49);
    QCOMPARE(QByteArray(body.ptr(), int(body.length())), expected);
    QCOMPARE(packer->noopCmdId(), 6u);
    QCOMPARE(packer->noopInterval(), 5000u);
    QCOMPARE(packer->signallingCmdId(), 243u);
    QVERIFY(!packer->complexConnectNeedsVerify());
}

void TestLongLinkPacker::pushAndNoopTests_data()
{
    QTest::addColumn<quint32>("cmd");
    QTest::addColumn<quint32>("seq");
    QTest::addColumn<bool>("push");
    QTest::addColumn<bool>("noopAnswer");
    // Sequence 0 alone makes a push, whatever the command: 1001, 1002 and even 6 count as one.
    QTest::newRow("message push") << 1001u << 0u << true << false;
    QTest::newRow("other command, sequence 0") << 1002u << 0u << true << false;
    QTest::newRow("task answer") << 1001u << 5u << false << false;
    QTest::newRow("noop answer, noop sequence") << 6u << 0xFFFFFFFFu << false << true;
    // The kit asks with the noop task id, so the packet's own sequence does not matter.
    QTest::newRow("noop answer, any sequence") << 6u << 17u << false << true;
    // The two tests do not exclude each other: this packet passes both, so the order in which a
    // caller asks matters.
    QTest::newRow("noop answer, sequence 0") << 6u << 0u << true << true;
}

void TestLongLinkPacker::pushAndNoopTests()
{
    QFETCH(quint32, cmd);
    QFETCH(quint32, seq);
    QFETCH(bool, push);
    QFETCH(bool, noopAnswer);
    LongLinkPacker *packer = LongLinkPacker::instance();
    const LinkBuffer none;
    QCOMPARE(packer->isPush(cmd, seq, none, none), push);
    QCOMPARE(packer->isNoopResponse(LongLinkPacker::kNoopTaskId, cmd, seq, none, none), noopAnswer);
    // Under any task id but the noop's, here 1, even command 6 is no noop answer.
    QVERIFY(!packer->isNoopResponse(1, cmd, seq, none, none));
    // An identify answer must carry the sequence that was asked with, and 0 does not count even
    // when it matches. In the last check 0xFFFFFFFF + 1 wraps to 0, which still differs from seq.
    QCOMPARE(packer->isIdentifyResponse(seq, cmd, seq, none, none), seq != 0);
    QVERIFY(!packer->isIdentifyResponse(seq, cmd, seq + 1, none, none));
}

// Compares the exact text, so the order of the headers counts as well: the caller's X-Extra
// follows the built-in ones, and Content-Length is the 3 bytes of the payload.
void TestLongLinkPacker::shortLinkPackIsPlainPost()
{
    const QByteArray payload("xyz");
    LinkBuffer out;
    LongLinkPacker::instance()->shortLinkPack("/flow/windows", {{"X-Extra", "1"}},
                                              LinkBuffer(payload.constData(), 3), LinkBuffer(), out, nullptr);
    QCOMPARE(QByteArray(out.ptr(), int(out.length())),
             QByteArray("POST /flow/windows HTTP/1.1\r\n"
                        "Accept: */*\r\n"
                        "User-Agent: MicroMessenger Client\r\n"
                        "Cache-Control: no-cache\r\n"
                        "Content-Type: application/octet-stream\r\n"
                        "Connection: close\r\n"
                        "Content-Length: 3\r\n"
                        "X-Extra: 1\r\n"
                        "\r\n"
                        "xyz"));
}

// Creates no application object: the tests call the packer directly and need no event loop.
QTEST_APPLESS_MAIN(TestLongLinkPacker)
#include "tst_longlinkpacker.moc"
