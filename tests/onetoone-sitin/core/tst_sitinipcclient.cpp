// The local link to the process server: one block on the user's socket.
#include "IpcClient.h"
#include "LocalEndpoint.h"
#include "RequestValues.h"
#include "onetoone-sitin/core/StudentData.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

using onetoone_sitin::IpcClient;
using onetoone_sitin::StudentData;

// Plays the process server's part: it listens on the same socket path as the real one, gathers the
// bytes of a connection until the client closes it, and takes the block apart again. A second test
// leaves the socket without a listener and checks that the client returns quickly, stays silent
// and drops its delivery. The last one checks the text of the log-upload request, which is built
// from the shared records and cut into fields by semicolons.
class TestSitinIpcClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deliversOneBlock();
    void noServer();
    void fieldsKeepTheirPlaces_data();
    void fieldsKeepTheirPlaces();

private:
    void receiveOne(const std::function<void()> &send, QByteArray *bytes);
};

void TestSitinIpcClient::initTestCase()
{
    // A failure in initTestCase() stops the run, so the socket tests do not start without a folder
    // for their socket.
    QVERIFY(!LocalEndpoint::folder().isEmpty());
}

// Listens first, then runs send(), then waits for the connection to end. A failed check in here
// leaves only this helper; the caller goes on with what arrived so far and has to check the size
// itself.
void TestSitinIpcClient::receiveOne(const std::function<void()> &send, QByteArray *bytes)
{
    QLocalServer server;
    const QString path = LocalEndpoint::socketPath(QStringLiteral("server-listen"));
    QVERIFY(LocalEndpoint::listen(&server, path));
    bool closed = false;
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *s = server.nextPendingConnection();
        connect(s, &QLocalSocket::readyRead, this, [bytes, s] { *bytes += s->readAll(); });
        // The last bytes can arrive together with the close, so the rest is read once more before
        // the block counts as complete.
        connect(s, &QLocalSocket::disconnected, this, [&closed, bytes, s] {
            *bytes += s->readAll();
            closed = true;
        });
    });
    send();
    QTRY_VERIFY_WITH_TIMEOUT(closed, 5000);
    // The count of open deliveries outlives the client object. Waiting for 0 keeps this delivery
    // from running into the next test.
    QTRY_COMPARE(IpcClient::pendingDeliveries(), 0);
}

void TestSitinIpcClient::deliversOneBlock()
{
    const QString text = QStringLiteral("127.0.0.1/v2.4;/p/sitinroom_2024-01-01.log;tok;7001_ann;2.4.001;2.5;");
    QByteArray bytes;
    receiveOne([&] {
        // Gone right after the call: the delivery does not need it.
        IpcClient client;
        client.sendToServer(QStringLiteral("server-listen"), text);
    }, &bytes);
    // The first two bytes are the length field, so a longer block is needed before anything can be
    // read from it.
    QVERIFY(bytes.size() > 2);
    QDataStream in(bytes);
    // Reader and writer must use the same stream version, or the text may be decoded differently.
    in.setVersion(7);
    quint16 size = 0;
    QString got;
    in >> size >> got;
    // The length leaves out its own two bytes. For "x;" the stream writes a four-byte length and
    // four bytes of UTF-16, so the field says 8 and the block has 10 bytes.
    QCOMPARE(int(size), bytes.size() - 2);
    QCOMPARE(got, text);
}

void TestSitinIpcClient::noServer()
{
    // Clears a socket left at this path, so that the connection attempt below finds nobody.
    QLocalServer::removeServer(LocalEndpoint::socketPath(QStringLiteral("server-listen")));
    // Every message of the call and of its failed connection, whatever its kind.
    static QStringList logged;
    // The list is static because a message handler is a plain function pointer and its lambda can
    // capture nothing; hence the clearing at the start.
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
    QElapsedTimer t;
    t.start();
    {
        // The inner scope destroys the client before the failure has been handled, so the measured
        // time covers the destructor as well as the call.
        IpcClient client;
        client.sendToServer(QStringLiteral("server-listen"), QStringLiteral("x;"));
    }
    const qint64 returnedAfter = t.elapsed();
    // The outcome is kept in a variable because a failing check returns at once, which would leave
    // the handler installed.
    const bool released = QTest::qWaitFor([] { return IpcClient::pendingDeliveries() == 0; }, 5000);
    qInstallMessageHandler(previous);
    QVERIFY(returnedAfter < 1000);
    QVERIFY(released);
    QVERIFY2(logged.isEmpty(), qPrintable(logged.join(QLatin1Char('\n'))));
}

void TestSitinIpcClient::fieldsKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("field4");
    QTest::newRow("plain") << "ann" << "7001_ann";
    // The semicolon separates the fields, so one inside the name has to be replaced. Left in, it
    // would make eight parts out of seven and push both versions one place on.
    QTest::newRow("a ';' in the name") << "A;B" << "7001_A_B";
}

void TestSitinIpcClient::fieldsKeepTheirPlaces()
{
    QFETCH(QString, userName);
    StudentData *d = StudentData::gestance();
    d->m_apiUrl = QStringLiteral("127.0.0.1:9/v2.4");
    d->m_logFilePath = QStringLiteral("/p/sitinroom_2024-01-01.log");
    d->m_token = QStringLiteral("tok");
    d->m_lessonId = QStringLiteral("7001");
    d->m_userName = userName;
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    RequestValues::apiVersion() = QStringLiteral("2.5");
    const QString text = IpcClient::logUploadRequest();
    const QStringList fields = text.split(QLatin1Char(';'));
    // Six fields, each closed by a semicolon, split into seven parts, the last of them empty.
    QCOMPARE(fields.size(), 7);
    QVERIFY(fields.last().isEmpty());
    QFETCH(QString, field4);
    QCOMPARE(fields.mid(0, 6), (QStringList{"127.0.0.1:9/v2.4", "/p/sitinroom_2024-01-01.log", "tok", field4, "2.4.001", "2.5"}));
}

QTEST_MAIN(TestSitinIpcClient)
#include "tst_sitinipcclient.moc"
