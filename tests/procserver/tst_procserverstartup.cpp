#include "ForeignUser.h"
#include "ProcServerRun.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace procserver_test;

// Start-up of lumoPrcSvr: one per user, on the user's own socket, and back
// after a kill.
class tst_ProcServerStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneServerPerUser();
    void startsAfterKill();
    void socketIsTheUsers();
    void foreignUserCannotReach();

private:
    QTemporaryDir m_program;
};

void tst_ProcServerStartup::initTestCase()
{
    QVERIFY(makeRuntimeFolder());
    QVERIFY(installProgram(m_program.path(), {}));
}

void tst_ProcServerStartup::oneServerPerUser()
{
    ProcServerRun first(m_program.path());
    QVERIFY(first.start());
    QVERIFY(first.waitForLines(QStringLiteral("server listen on:")));
    QCOMPARE(first.line(QStringLiteral("server listen on:")), QStringLiteral("server listen on:") + socketPath());
    QCOMPARE(first.count(QStringLiteral("server is run.")), 0);

    ProcServerRun second(m_program.path());
    QVERIFY(second.start());
    QVERIFY(second.waitForLines(QStringLiteral("server is run."), 1, 3000));
    // The probe answers at once while a server lives; its bound is 1000 ms.
    QVERIFY2(second.sinceStart() < 1000 + 1000, qPrintable(QString::number(second.sinceStart())));
    QCOMPARE(second.process().state(), QProcess::Running);

    // Only the first serves; the second's probe was one connection to it.
    QVERIFY(first.waitForLines(QStringLiteral("get new connection"), 1));
    QCOMPARE(ipcsend({QStringLiteral("a;b;c;d;e;f;")}), QStringLiteral("sent 30"));
    QVERIFY(first.waitForLines(QStringLiteral("onRecieve msg:a;b;***;d;e;f;")));
    QCOMPARE(second.count(QStringLiteral("get new connection")), 0);
    QCOMPARE(second.count(QStringLiteral("onRecieve")), 0);
}

void tst_ProcServerStartup::startsAfterKill()
{
    {
        ProcServerRun killed(m_program.path());
        QVERIFY(killed.start());
        QVERIFY(killed.waitForLines(QStringLiteral("server listen on:")));
        ::kill(pid_t(killed.process().processId()), SIGKILL);
        QVERIFY(killed.process().waitForFinished(5000));
    }
    QVERIFY(QFileInfo::exists(socketPath()));

    ProcServerRun next(m_program.path());
    QVERIFY(next.start());
    QVERIFY(next.waitForLines(QStringLiteral("server listen on:")));
    QCOMPARE(ipcsend({QStringLiteral("x;y;z;;;;")}), QStringLiteral("sent 24"));
    QVERIFY(next.waitForLines(QStringLiteral("onRecieve msg:x;y;***;;;;")));
    QCOMPARE(next.count(QStringLiteral("server is run.")), 0);
}

void tst_ProcServerStartup::socketIsTheUsers()
{
    ProcServerRun server(m_program.path());
    QVERIFY(server.start());
    QVERIFY(server.waitForLines(QStringLiteral("server listen on:")));
    struct stat folder, socket;
    QVERIFY(::lstat(QFile::encodeName(QFileInfo(socketPath()).path()).constData(), &folder) == 0);
    QVERIFY(::lstat(QFile::encodeName(socketPath()).constData(), &socket) == 0);
    QCOMPARE(folder.st_mode & 07777, mode_t(0700));
    QCOMPARE(folder.st_uid, ::geteuid());
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_uid, ::geteuid());
}

void tst_ProcServerStartup::foreignUserCannotReach()
{
    const QString why = ForeignUser::unavailable(false);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    ProcServerRun server(m_program.path());
    QVERIFY(server.start());
    QVERIFY(server.waitForLines(QStringLiteral("server listen on:")));

    QProcess client;
    client.start(ForeignUser::program(), ForeignUser::arguments(binary(QStringLiteral("lumo_ipcsend")),
                                                                {QStringLiteral("--path"), socketPath(), QStringLiteral("a;b;c;d;e;f;")}, false));
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.readAllStandardOutput().trimmed(), QByteArray("cannot connect"));
    QCOMPARE(server.count(QStringLiteral("get new connection")), 0);
}

QTEST_GUILESS_MAIN(tst_ProcServerStartup)
#include "tst_procserverstartup.moc"
