/*
 * Exercises the local request server inside the test process, with lumo_ipcsend run as a child to
 * send it blocks over the socket. For each test and data row init makes a new line catcher and a
 * new server with small limits and empties the recorder; cleanup deletes catcher and server, so
 * nothing carries over. A typical test starts a sender, lets the event loop run until the recorder
 * holds the text, then compares texts and log lines. The last test leaves the socket out and calls
 * the message handler directly.
 */
#include "ForeignUser.h"
#include "IHandleMsg.h"
#include "IpcMsgHandler.h"
#include "IpcServer.h"
#include "LineCatcher.h"
#include "ProcServerRun.h"
#include "SignalHandler.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace procserver_test;

namespace {
// Takes the place of the real message handler and keeps the texts in order of arrival. The server
// is given a pointer to it, so it has to outlive the server; cleanup deletes the server first.
class Recorder : public IHandleMsg
{
public:
    void handleMessage(const QString &msg) override { texts.append(msg); }
    QStringList texts;
};

QStringList lines()
{
    return LineCatcher::lines();
}

// 38 UTF-16 units: 14 for the host and path, 19 for the log path, 1 for T and 4 semicolons.
const QString kText38 = QStringLiteral("127.0.0.1/v2.4;/a/b_2024-01-01.log;T;;");

// lumo_ipcsend started, not waited for: the server in this process must run meanwhile.
QProcess *startSend(const QStringList &args, QObject *parent)
{
    // Owned by the parent, so a sender is still deleted when a failed check leaves the test early.
    auto *p = new QProcess(parent);
    p->start(binary(QStringLiteral("lumo_ipcsend")), args);
    return p;
}
}

// The local request server in this process, fed by lumo_ipcsend: blocks as
// they arrive, connections that stall or overrun, and who may connect.
class tst_IpcServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blocks_data();
    void blocks();
    void stalledConnectionBlocksNobody();
    void secondServerServesNothing();
    void staleSocketFile();
    void folderAndSocketAreTheUsers();
    void foreignUser();
    void handOverMasksTheToken();

private:
    Recorder m_recorder;
    IpcServer *m_server = nullptr;
    LineCatcher *m_catcher = nullptr;
};

void tst_IpcServer::initTestCase()
{
    QVERIFY(makeRuntimeFolder());
    // Checked once here, so a missing helper is reported as such and not as a timeout in each
    // test.
    QVERIFY(QFileInfo::exists(binary(QStringLiteral("lumo_ipcsend"))));
}

void tst_IpcServer::init()
{
    // Made before the server, because the server logs its listen line while it is constructed and
    // secondServerServesNothing expects that line first.
    m_catcher = new LineCatcher;
    m_recorder.texts.clear();
    m_server = new IpcServer(QStringLiteral("server-listen"), &m_recorder);
    m_server->setReadTimeout(400);
    m_server->setMaxTextBytes(1000);
    QVERIFY(m_server->isListening());
}

void tst_IpcServer::cleanup()
{
    delete m_server;
    // Set to null because init may fail before it makes a new server; the next cleanup then
    // deletes a null pointer, which does nothing.
    m_server = nullptr;
    delete m_catcher;
    m_catcher = nullptr;
}

void tst_IpcServer::blocks_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("handedOn");
    QTest::addColumn<QString>("text");
    QTest::newRow("38 units") << QStringList{kText38} << true << kText38;
    // The size field is not relied on: a wrong value in front of a good text changes nothing in
    // what is handed on.
    QTest::newRow("wrong size field") << QStringList{"--size", "7", kText38} << true << kText38;
    QTest::newRow("in four pieces") << QStringList{"--pieces", "4", "--gap", "40", kText38} << true << kText38;
    QTest::newRow("null text") << QStringList{"--null"} << true << "";
    // A text that cannot be read whole is handed on as an empty one, the same as a null text; the
    // connection is not simply dropped.
    QTest::newRow("cut text") << QStringList{"--cut", "11", kText38} << true << "";
    QTest::newRow("odd byte length") << QStringList{"--odd", kText38} << true << "";
    // 501 characters at two bytes each make 1002 bytes, just over the cap of 1000 set in init.
    QTest::newRow("above the cap") << QStringList{"--hold", "3000", QString(501, QLatin1Char('a'))} << false << "";
    QTest::newRow("garbage") << QStringList{"--raw", "00"} << false << "";
}

void tst_IpcServer::blocks()
{
    QFETCH(QStringList, args);
    QFETCH(bool, handedOn);
    QFETCH(QString, text);
    QProcess *send = startSend(args, this);
    QTRY_COMPARE_WITH_TIMEOUT(send->state(), QProcess::NotRunning, 10000);
    const QByteArray out = send->readAllStandardOutput();
    QVERIFY2(out.startsWith("sent "), out.constData());
    // Logged for each row, also for those whose block is rejected, which shows that the server did
    // see the connection.
    QTRY_VERIFY(lines().contains(QStringLiteral("get new connection")));
    if (handedOn) {
        QTRY_COMPARE(m_recorder.texts.size(), 1);
        QCOMPARE(m_recorder.texts.first(), text);
    } else {
        // Closed by the server (not after --hold), with nothing handed on.
        QVERIFY2(!out.contains("still open"), out.constData());
        QCOMPARE(m_recorder.texts, QStringList());
    }
}

void tst_IpcServer::stalledConnectionBlocksNobody()
{
    // Room enough for the second client to start on a loaded machine.
    m_server->setReadTimeout(3000);
    // Sends just the two bytes of the size field and then keeps the connection open, longer than
    // the server's limit of 3000 ms.
    QProcess *silent = startSend({QStringLiteral("--only-size"), QStringLiteral("--hold"), QStringLiteral("9000")}, this);
    QTRY_VERIFY(silent->canReadLine());
    QCOMPARE(silent->readLine().trimmed(), QByteArray("sent 2"));
    QTRY_COMPARE(lines().count(QStringLiteral("get new connection")), 1);

    // A second connection opened meanwhile is served at once.
    QProcess *second = startSend({kText38}, this);
    QTRY_COMPARE(m_recorder.texts, QStringList{kText38});
    // The silent client must still be connected at this point, or the second would not have been
    // served alongside it.
    QCOMPARE(silent->state(), QProcess::Running);

    // The silent one is read no further and closed after the read bound.
    QTRY_COMPARE_WITH_TIMEOUT(silent->state(), QProcess::NotRunning, 9000);
    const QString closed = QString::fromLatin1(silent->readAllStandardOutput()).trimmed();
    QVERIFY2(closed.startsWith(QLatin1String("closed after ")), qPrintable(closed));
    // "closed after " is 13 characters long, so "closed after 3010" gives 3010. Anything but a
    // number gives 0 and fails the lower bound below.
    const int ms = closed.mid(13).toInt();
    // The sender measures the time by its own clock, so 500 ms below the limit are allowed. At
    // 9000 its own hold would have ended, and the close would prove nothing about the server.
    QVERIFY2(ms >= 2500 && ms < 9000, qPrintable(closed));
    QCOMPARE(m_recorder.texts.size(), 1);
    QVERIFY(!lines().filter(QStringLiteral("closed a connection without a whole request after 3000 ms")).isEmpty());
    QTRY_COMPARE(second->state(), QProcess::NotRunning);
}

void tst_IpcServer::secondServerServesNothing()
{
    QCOMPARE(lines().value(0), QStringLiteral("server listen on:") + socketPath());
    Recorder other;
    IpcServer second(QStringLiteral("server-listen"), &other);
    QVERIFY(!second.isListening());
    // The first line belongs to the server made in init. The second server logs its two lines
    // within its constructor, so no wait is needed.
    QCOMPARE(lines().mid(1), (QStringList{QStringLiteral("server listen on:") + socketPath(), QStringLiteral("server is run.")}));

    // Its probe was a connection like any other; the first serves on.
    QProcess *send = startSend({kText38}, this);
    QTRY_COMPARE(m_recorder.texts, QStringList{kText38});
    QCOMPARE(other.texts, QStringList());
    QTRY_COMPARE(send->state(), QProcess::NotRunning);
}

void tst_IpcServer::staleSocketFile()
{
    // A server killed without a word leaves its socket behind.
    delete m_server;
    // If a check below fails before the new server exists, cleanup must not delete the old one a
    // second time.
    m_server = nullptr;
    // An ordinary file is enough here: the path is taken, but nobody answers on it.
    QFile stale(socketPath());
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    m_server = new IpcServer(QStringLiteral("server-listen"), &m_recorder);
    QVERIFY(m_server->isListening());
    QProcess *send = startSend({kText38}, this);
    QTRY_COMPARE(m_recorder.texts, QStringList{kText38});
    QTRY_COMPARE(send->state(), QProcess::NotRunning);
}

void tst_IpcServer::folderAndSocketAreTheUsers()
{
    struct stat folder, socket;
    // lstat does not follow links, so a link in place of the folder or socket would fail the type
    // checks below.
    QVERIFY(::lstat(QFile::encodeName(QFileInfo(socketPath()).path()).constData(), &folder) == 0);
    QVERIFY(::lstat(QFile::encodeName(socketPath()).constData(), &socket) == 0);
    QVERIFY(S_ISDIR(folder.st_mode));
    QCOMPARE(folder.st_mode & 07777, mode_t(0700));
    QCOMPARE(folder.st_uid, ::geteuid());
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_uid, ::geteuid());
    // Only the bits for group and others are checked; the owner's own bits are left open.
    QCOMPARE(socket.st_mode & 0077, mode_t(0));
}

void tst_IpcServer::foreignUser()
{
    const QString blockedWhy = ForeignUser::unavailable(false);
    if (!blockedWhy.isEmpty())
        QSKIP(qPrintable(blockedWhy));
    // The socket path is passed along, so the sender running as another user aims at this server's
    // socket.
    const QStringList send{QStringLiteral("--path"), socketPath(), kText38};

    // The folder alone keeps it out.
    QProcess blocked;
    blocked.start(ForeignUser::program(), ForeignUser::arguments(binary(QStringLiteral("lumo_ipcsend")), send, false));
    QTRY_COMPARE_WITH_TIMEOUT(blocked.state(), QProcess::NotRunning, 10000);
    QCOMPARE(blocked.readAllStandardOutput().trimmed(), QByteArray("cannot connect"));

    // Let through the folder, it is refused by the server, unread.
    const QString foreignWhy = ForeignUser::unavailable(true);
    // Asked separately, because getting through the folder may need more than changing the user;
    // the first half has been checked by then.
    if (!foreignWhy.isEmpty())
        QSKIP(qPrintable(foreignWhy));
    QProcess foreign;
    foreign.start(ForeignUser::program(), ForeignUser::arguments(binary(QStringLiteral("lumo_ipcsend")), send, true));
    QTRY_COMPARE_WITH_TIMEOUT(foreign.state(), QProcess::NotRunning, 10000);
    QTRY_VERIFY(!lines().filter(QRegularExpression(QStringLiteral("^IpcServer::ServerNewConnection refused a peer of uid %1").arg(ForeignUser::kUid))).isEmpty());
    // The refusal comes before anything is read, so the text must not reach the handler.
    QCOMPARE(m_recorder.texts, QStringList());
}

void tst_IpcServer::handOverMasksTheToken()
{
    IpcMsgHandler handler;
    // The spy must exist before the call, because the signal is emitted during handleMessage and
    // counted right after it without a wait.
    QSignalSpy open(SignalHandler::instance(), &SignalHandler::open);
    const QString text = requestText(QStringLiteral("127.0.0.1/v2.4"), QStringLiteral("/p/s_2024-01-01.log"), QStringLiteral("T&k=1"),
                                     QStringLiteral("1001_Tom"), QStringLiteral("1"), QStringLiteral("2"));
    handler.handleMessage(text);
    QCOMPARE(open.count(), 1);
    // The signal carries the full text with the token, which the upload needs; only the logged
    // line has it replaced by ***.
    QCOMPARE(open.first().first().toString(), text);
    QCOMPARE(lines().last(), QStringLiteral("handle msg:127.0.0.1/v2.4;/p/s_2024-01-01.log;***;1001_Tom;1;2;"));
}

QTEST_GUILESS_MAIN(tst_IpcServer)
#include "tst_ipcserver.moc"
