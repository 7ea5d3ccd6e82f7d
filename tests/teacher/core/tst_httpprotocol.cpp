// The HTTP message channel's exchange with the class server's "/httpMsg",
// against the classroom-server stand-in's HTTP side on 127.0.0.1.
#include "ClassroomRoomStub.h"
#include "HttpProtocol.h"
#include "SettingFile.h"
#include "teacher/core/StudentData.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kPath = QString::fromLatin1(ClassroomRoomStub::kHttpMessagePath);
}

// The server and the record are set up once and shared, while each test makes its own channel.
// Message numbers and the count of time-outs belong to the channel, so no test inherits them from
// another.
class TestHttpProtocol : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void numbering();
    void form();
    void exchanges_data();
    void exchanges();

private:
    std::unique_ptr<HttpProtocol> channel();

    ClassroomRoomStub m_room;
    // A reference into m_room, so it has to be declared after it.
    HttpStub &m_stub = m_room.http();
    QTemporaryDir m_dir;
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
};

void TestHttpProtocol::initTestCase()
{
    QVERIFY(m_room.startHistory());
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->liveroomId = QStringLiteral("9001");
    m_record->teacher.userId = QStringLiteral("10001");
    m_record->serverAddress = QStringLiteral("127.0.0.1");
}

// The port is known only once the server runs, so initTestCase() must have succeeded. The time-out
// is short because silent answers are waited out in full: a row with two of them takes about 600
// ms.
std::unique_ptr<HttpProtocol> TestHttpProtocol::channel()
{
    auto c = std::make_unique<HttpProtocol>(m_record.get());
    c->setPort(m_stub.port());
    c->setTimeoutMs(300);
    return c;
}

void TestHttpProtocol::numbering()
{
    auto c = channel();
    QCOMPARE(c->numbered(QStringLiteral("abc")), QStringLiteral("1#abc"));
    QCOMPARE(c->numbered(QStringLiteral("def")), QStringLiteral("2#def"));
    // A one-digit number already in front is replaced by the channel's next one, 3 here. The
    // heartbeat and the text starting with "10#" pass unchanged and use up no number, so "ghi"
    // gets 4.
    QCOMPARE(c->numbered(QStringLiteral("5#x")), QStringLiteral("3#x"));
    QCOMPARE(c->numbered(QLatin1String(HttpProtocol::kHeartBeat)), QLatin1String(HttpProtocol::kHeartBeat));
    QCOMPARE(c->numbered(QStringLiteral("10#y")), QStringLiteral("10#y"));
    QCOMPARE(c->numbered(QStringLiteral("ghi")), QStringLiteral("4#ghi"));
}

void TestHttpProtocol::form()
{
    auto c = channel();
    c->setServerNumber(3);
    const QByteArray body = c->formBody(QStringLiteral("1#{\"a\":\"b c\"}"));
    // The message is percent-encoded, with a space as %20 and not as a plus sign. lessonId is the
    // live-room id, number the server number set above. The signature is the upper-case hex MD5 of
    // exactly this text, so the order of fields and the encoding both count.
    const QByteArray text = "lessonId=9001&message=1%23%7B%22a%22%3A%22b%20c%22%7D&number=3&userId=10001";
    QCOMPARE(body, text + "&sign=" + QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper());
    // A status other than 200 gives nothing.
    m_stub.setStatus(kPath, 404);
    QCOMPARE(c->getServerData(QStringLiteral("{}")), QByteArray());
    const HttpStub::Request request = m_stub.lastRequest(kPath);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

// results runs parallel to answers, one entry per call. A first time-out gives an empty result, a
// second in a row gives the time-out text.
void TestHttpProtocol::exchanges_data()
{
    QTest::addColumn<QList<bool>>("answers"); // true: the server answers, false: silence
    QTest::addColumn<QList<QByteArray>>("results");
    QTest::addColumn<int>("relogins");
    QTest::addColumn<int>("connects");
    // Success after exactly one time-out asks for a new login. In the last row the second time-out
    // has already been reported, and the success after it asks for none.
    QTest::newRow("one time-out, then success") << QList<bool>{false, true} << QList<QByteArray>{"", "[ok]"} << 1 << 1;
    QTest::newRow("two time-outs") << QList<bool>{false, false} << QList<QByteArray>{"", "Timeoutqzv"} << 0 << 0;
    // Two successes but one signal: the connection is announced when it comes up, not for every
    // answer.
    QTest::newRow("success first") << QList<bool>{true, true} << QList<QByteArray>{"[ok]", "[ok]"} << 0 << 1;
    QTest::newRow("two time-outs, then success") << QList<bool>{false, false, true}
                                                 << QList<QByteArray>{"", "Timeoutqzv", "[ok]"} << 0 << 1;
}

void TestHttpProtocol::exchanges()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QList<QByteArray>, results);
    QFETCH(int, relogins);
    QFETCH(int, connects);
    auto c = channel();
    QSignalSpy read(c.get(), &HttpProtocol::readMessage);
    QSignalSpy connected(c.get(), &HttpProtocol::hasNetConnects);
    // One channel serves the whole row, because what a success triggers depends on the time-outs
    // before it.
    for (int i = 0; i < answers.size(); ++i) {
        if (answers.at(i))
            m_room.setHttpMessageAnswer("[ok]");
        else
            m_room.setHttpMessageSilent();
        QCOMPARE(c->getServerData(QStringLiteral("msg")), results.at(i));
    }
    QCOMPARE(read.count(), relogins);
    // Rows that expect no login have an empty spy, and reading its first entry would be out of
    // range.
    if (relogins)
        QCOMPARE(read.at(0).at(0).toString(),
                 QStringLiteral(R"(8#{gzng:9454955692}#{"bjufsp":"eodiox","xxvnhsl":"reLogin"})"));
    QCOMPARE(connected.count(), connects);
}

QTEST_GUILESS_MAIN(TestHttpProtocol)
#include "tst_httpprotocol.moc"
