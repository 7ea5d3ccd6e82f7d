/*
 * Checks the private folder that holds the local sockets, the names allowed in it, the test of who
 * is at the other end of a connection, and listening over a leftover socket file. The expected
 * folder is "lumo" below XDG_RUNTIME_DIR, which initTestCase() prepares and cleanup() empties of
 * that folder after each test. Tests that need a bad folder must therefore plant it themselves
 * before calling LocalEndpoint.
 */
#include "LocalEndpoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses lstat(), so a link is judged as itself and not by its target. The mask keeps the permission
// bits with setuid, setgid and sticky; the failure value lies outside that mask and equals no real
// mode.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}
}

// The per-user folder of the local sockets and the peer check every server makes.
class tst_LocalEndpoint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void folderIsPrivate();
    void socketNames_data();
    void socketNames();
    void refusesUnsoundFolder_data();
    void refusesUnsoundFolder();
    void peerCheck();
    void listenReplacesStaleSocket();

private:
    QString m_run;
    QString m_folder;
};

void tst_LocalEndpoint::initTestCase()
{
    m_run = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    QVERIFY(!m_run.isEmpty());
    QDir().mkpath(m_run);
    // Also catches a failed mkpath(), since chmod() cannot succeed on a folder that is not there.
    QVERIFY(::chmod(QFile::encodeName(m_run).constData(), 0700) == 0);
    m_folder = m_run + QStringLiteral("/lumo");
}

void tst_LocalEndpoint::cleanup()
{
    // Has to come before the recursive removal: it unlinks a link without touching the target, so
    // the next line cannot empty the folder the link led to. On a real folder it fails harmlessly.
    QFile::remove(m_folder); // a link or file a test left
    QDir(m_folder).removeRecursively();
}

void tst_LocalEndpoint::folderIsPrivate()
{
    // With no umask in force, mode 0700 can only come from folder() itself; a umask of 077 would
    // hide a folder requested too open. The old mask is restored before the checks, because a
    // failed check returns at once.
    const mode_t old = ::umask(0);
    const QString folder = LocalEndpoint::folder();
    ::umask(old);
    QCOMPARE(folder, m_folder);
    QCOMPARE(modeOf(folder), mode_t(0700));
    // Found again as it is.
    QCOMPARE(LocalEndpoint::folder(), m_folder);
}

void tst_LocalEndpoint::socketNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("server-listen") << "server-listen" << "/lumo/server-listen";
    QTest::newRow("crash-services") << "crash-services" << "/lumo/crash-services";
    // An empty expected path means the name must be refused, giving a null or empty result.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("a path") << "../server-listen" << "";
    QTest::newRow("absolute") << "/tmp/server-listen" << "";
    QTest::newRow("dot dot") << ".." << "";
}

void tst_LocalEndpoint::socketNames()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(LocalEndpoint::socketPath(name), path.isEmpty() ? QString() : m_run + path);
}

void tst_LocalEndpoint::refusesUnsoundFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("open to the group") << "mode 0750";
    QTest::newRow("open to all") << "mode 0777";
    QTest::newRow("a link to a private folder") << "link";
    QTest::newRow("a file") << "file";
    QTest::newRow("another owner") << "owner";
}

// Plants one unsound thing at the folder's path per row, with everything else about it in order,
// so that a refusal can be put down to that one property.
void tst_LocalEndpoint::refusesUnsoundFolder()
{
    QFETCH(QString, kind);
    const QByteArray folder = QFile::encodeName(m_folder);
    QTemporaryDir elsewhere;
    if (kind.startsWith(QLatin1String("mode "))) {
        QVERIFY(QDir().mkdir(m_folder));
        // Drops "mode " and reads the rest as octal, so "mode 0750" gives 0750. The separate
        // chmod() is needed because the umask would trim the bits given at creation.
        QVERIFY(::chmod(folder.constData(), mode_t(kind.mid(5).toUInt(nullptr, 8))) == 0);
    } else if (kind == QLatin1String("link")) {
        // The target is made private, leaving the link itself as the reason to refuse.
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere.path(), m_folder));
    } else if (kind == QLatin1String("file")) {
        QFile f(m_folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // Giving a folder away takes root, so this row is skipped for ordinary users.
        if (::geteuid() != 0)
            QSKIP("needs root to give the folder to another user");
        QVERIFY(QDir().mkdir(m_folder));
        QVERIFY(::chmod(folder.constData(), 0700) == 0);
        QVERIFY(::chown(folder.constData(), 65534, 65534) == 0);
    }
    // One registration covers one message, and the test fails if it does not appear. The second
    // registration below shows that socketPath() meets the same refusal.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LocalEndpoint::folder refused")));
    QCOMPARE(LocalEndpoint::folder(), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LocalEndpoint::folder refused")));
    QCOMPARE(LocalEndpoint::socketPath(QStringLiteral("server-listen")), QString());
}

void tst_LocalEndpoint::peerCheck()
{
    QVERIFY(LocalEndpoint::isOwnUser(::geteuid()));
    QVERIFY(!LocalEndpoint::isOwnUser(::geteuid() + 1));
    QVERIFY(!LocalEndpoint::isOwnUser(65534 == ::geteuid() ? 0 : 65534));

    int pair[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    // Wrong starting values, so a call that reports success without filling them in is caught.
    // Both ends of the pair were made here, so the kernel must name this very process.
    uint uid = 12345;
    qint64 pid = 0;
    QVERIFY(LocalEndpoint::peerCredentials(pair[0], &uid, &pid));
    QCOMPARE(uid, uint(::geteuid()));
    QCOMPARE(pid, qint64(::getpid()));
    QVERIFY(LocalEndpoint::peerIsOwnUser(pair[1]));
    ::close(pair[0]);
    ::close(pair[1]);
    QVERIFY(!LocalEndpoint::peerCredentials(-1, &uid, &pid));
}

void tst_LocalEndpoint::listenReplacesStaleSocket()
{
    // Also brings the folder into being, which bind() below needs.
    const QString path = LocalEndpoint::socketPath(QStringLiteral("server-listen"));
    QVERIFY(!path.isEmpty());
    // A killed server leaves its socket file behind: bound, never removed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    // bind() creates the file, but without listen() nobody can connect, even before the descriptor
    // is closed.
    QVERIFY(::bind(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) == 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!LocalEndpoint::isServed(path, 200));

    QLocalServer server;
    // A plain bind to an existing path fails with "address in use", so the stale file must be gone
    // by the time the server binds.
    QVERIFY(LocalEndpoint::listen(&server, path));
    QCOMPARE(modeOf(path) & 0777, mode_t(0700));
    QVERIFY(LocalEndpoint::isServed(path, 1000));
    QVERIFY(!LocalEndpoint::isServed(QString(), 100));
}

QTEST_GUILESS_MAIN(tst_LocalEndpoint)
#include "tst_localendpoint.moc"
