// The student classroom's crash record and client, at a crash-dump server
// of the crash layer run here: what the server receives when the client
// registers, the dump of a crash, a normal end, and no server at all.
#include "CrashClientRecord.h"
#include "CrashDumpServer.h"
#include "StudentCrashRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
using Entries = CrashRegistration::Entries;

// What the server's callbacks saw, per kind, in order.
struct Seen
{
    // add(), kinds() and entries() take this lock, so a callback can add an event while a test is
    // polling.
    QMutex mutex;
    // Holds copies of the client records, so a client's pid and entries can still be read after
    // its process has ended.
    QList<QPair<QString, CrashClientRecord>> events;
    QString dumpPath;

    // Filtering by pid keeps other clients' events out of a test's result; the order is the order
    // of arrival.
    QStringList kinds(qint64 pid)
    {
        QMutexLocker lock(&mutex);
        QStringList out;
        for (const auto &e : events)
            if (e.second.pid() == pid)
                out.append(e.first);
        return out;
    }
    // Takes the entries from the first event of that pid. An unknown pid gives an empty list, the
    // same as a client that registered without entries.
    Entries entries(qint64 pid)
    {
        QMutexLocker lock(&mutex);
        for (const auto &e : events)
            if (e.second.pid() == pid)
                return e.second.entries();
        return {};
    }
    // A null dump leaves dumpPath as it was, so a later "exited" does not wipe the path a crash
    // has set.
    void add(const QString &kind, const CrashClientRecord *c, const QString *dump = nullptr)
    {
        QMutexLocker lock(&mutex);
        events.append({kind, *c});
        if (dump)
            dumpPath = *dump;
    }
    // Static functions, because the server takes plain callbacks with a context pointer. The
    // context must be the Seen object given in init().
    static void connected(void *ctx, const CrashClientRecord *c) { static_cast<Seen *>(ctx)->add(QStringLiteral("connected"), c); }
    static void crashed(void *ctx, const CrashClientRecord *c, const QString *d) { static_cast<Seen *>(ctx)->add(QStringLiteral("crashed"), c, d); }
    static void exited(void *ctx, const CrashClientRecord *c) { static_cast<Seen *>(ctx)->add(QStringLiteral("exited"), c); }
};

// Fills 14 names with recognisable values, such as "v-userId" for userId. With apiVersion,
// crashMsg, crashType and token added by the record, that makes the 18 entries the full row
// expects.
QJsonObject fullBase()
{
    QJsonObject base;
    for (const char *key : {"appType", "appDeviceType", "appVersion", "lessonType", "deviceType", "deviceInfo",
                            "deviceIdentity", "osVersion", "lessonId", "userType", "userName", "userId",
                            "networkType", "operatorType"})
        base.insert(QLatin1String(key), QStringLiteral("v-") + QLatin1String(key));
    return base;
}

Entries entriesOf(const StudentCrashRecord::Record &record)
{
    Entries out;
    for (auto it = record.constBegin(); it != record.constEnd(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QString probe()
{
    return QStringLiteral(LUMO_BIN_DIR "/duopupil_crashprobe");
}

// The probe reads its arguments in pairs of name and value. An empty lesson id or token is still
// passed as an empty argument, so the pairs after it do not shift.
QStringList probeArgs(const QJsonObject &base, const StudentCrashRecord::LaunchValues &launch, const QString &then)
{
    return {QStringLiteral("--base"), QString::fromUtf8(QJsonDocument(base).toJson(QJsonDocument::Compact)),
            QStringLiteral("--lesson-type"), QString::number(launch.lessonTypeValue),
            QStringLiteral("--lesson-id"), launch.lessonId, QStringLiteral("--token"), launch.token,
            QStringLiteral("--api-version"), launch.apiVersion, QStringLiteral("--then"), then};
}

// Starts the probe and reads its first line.
QString startProbe(QProcess &p, const QStringList &args)
{
    p.start(probe(), args);
    if (!p.waitForStarted(5000))
        return QString();
    // Waits up to 100 times 100 ms, about 10 seconds, for a complete line, since output may come
    // in pieces. A probe that prints nothing gives an empty string, which fails the callers'
    // prefix checks.
    for (int i = 0; i < 100 && !p.canReadLine(); ++i)
        p.waitForReadyRead(100);
    return QString::fromLatin1(p.readLine()).trimmed();
}
} // namespace

// Needed to use the struct as a test data column, and it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(StudentCrashRecord::LaunchValues)

class TestCrashRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordAtTheServer_data();
    void recordAtTheServer();
    void longTokenArrivesWhole();
    void crashLeavesDump();
    void normalEndLeavesNoDump();
    void noServer_data();
    void noServer();

private:
    QString runDir() const { return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")); }
    // One folder serves all tests, so cleanup() empties it; the dump counts depend on that.
    QTemporaryDir m_dumps;
    // Declared before m_server and so destroyed after it: the server's callbacks point here for as
    // long as it lives.
    Seen m_seen;
    std::unique_ptr<CrashDumpServer> m_server;
};

void TestCrashRecord::initTestCase()
{
    // A failure in this function stops the whole test program, as nothing below works without a
    // runtime folder and the built probe.
    QVERIFY(!runDir().isEmpty());
    QDir().mkpath(runDir());
    ::chmod(QFile::encodeName(runDir()).constData(), 0700);
    QVERIFY(QFileInfo::exists(probe()));
}

void TestCrashRecord::init()
{
    {
        // Cleared before the new server starts, so events of an earlier test are not counted in
        // this one.
        QMutexLocker lock(&m_seen.mutex);
        m_seen.events.clear();
        m_seen.dumpPath.clear();
    }
    ::chmod(QFile::encodeName(runDir() + QStringLiteral("/lumo")).constData(), 0700);
    CrashDumpServer::Callbacks cb;
    cb.connected = &Seen::connected;
    cb.crashed = &Seen::crashed;
    cb.exited = &Seen::exited;
    cb.context = &m_seen;
    m_server = std::make_unique<CrashDumpServer>(QStringLiteral("crash-services"), cb, m_dumps.path());
    QVERIFY(m_server->start());
}

// The server goes first, so it cannot write a dump while the folder is being emptied. noServer()
// may have dropped it already, and resetting an empty pointer does nothing.
void TestCrashRecord::cleanup()
{
    m_server.reset();
    QDir dir(m_dumps.path());
    for (const QString &f : dir.entryList(QDir::Files))
        dir.remove(f);
}

void TestCrashRecord::recordAtTheServer_data()
{
    QTest::addColumn<QJsonObject>("base");
    QTest::addColumn<StudentCrashRecord::LaunchValues>("launch");
    QTest::addColumn<QStringList>("expected"); // "name=value", in the order the server received them

    StudentCrashRecord::LaunchValues launch;
    launch.lessonTypeValue = 10;
    // 2147483648 is one more than a signed 32-bit integer holds, so the row shows that the id
    // travels as text.
    launch.lessonId = QStringLiteral("2147483648");
    launch.token = QStringLiteral("TOKEN-1");
    launch.apiVersion = QStringLiteral("2.5");
    // The four entries added to any base data that is not empty, in name order. Rows put their own
    // entry at its sorted place, for example lessonType between crashType and token.
    const QStringList fixed{QStringLiteral("apiVersion=2.5"), QStringLiteral("crashMsg=duopupil crash"),
                            QStringLiteral("crashType=1"), QStringLiteral("token=TOKEN-1")};

    // Without base data even the four fixed entries are left out, yet the client still registers.
    QTest::newRow("empty base data: no entries") << QJsonObject() << launch << QStringList();

    // A number where text is expected does not count as a value: the result is the launch's 10,
    // not 3.
    QJsonObject numberType{{QStringLiteral("lessonType"), 3}};
    QTest::newRow("lessonType a number: the launch's type")
        << numberType << launch
        << QStringList{fixed[0], fixed[1], fixed[2], QStringLiteral("lessonType=10"), fixed[3]};

    QJsonObject emptyLesson{{QStringLiteral("lessonId"), QString()}};
    QTest::newRow("empty lessonId: the launch's lesson id")
        << emptyLesson << launch
        << QStringList{fixed[0], fixed[1], fixed[2], QStringLiteral("lessonId=2147483648"), fixed[3]};

    // Fields missing from the base data are not filled from the launch: there is no lessonId entry
    // here, although the launch has one.
    QJsonObject noUser{{QStringLiteral("userName"), QStringLiteral("Tom")}};
    QTest::newRow("no userId: none, the four fixed ones present")
        << noUser << launch << QStringList{fixed[0], fixed[1], fixed[2], fixed[3], QStringLiteral("userName=Tom")};

    // The expected list comes from build() itself, so this row checks the way to the server; the
    // test adds checks on size and order for the content.
    QStringList all;
    const StudentCrashRecord::Record full = StudentCrashRecord::build(fullBase(), launch);
    for (auto it = full.constBegin(); it != full.constEnd(); ++it)
        all.append(it.key() + QLatin1Char('=') + it.value());
    QTest::newRow("full base data: 18 entries") << fullBase() << launch << all;
}

void TestCrashRecord::recordAtTheServer()
{
    QFETCH(QJsonObject, base);
    QFETCH(StudentCrashRecord::LaunchValues, launch);
    QFETCH(QStringList, expected);

    const StudentCrashRecord::Record record = StudentCrashRecord::build(base, launch);
    QProcess p;
    const QString line = startProbe(p, probeArgs(base, launch, QStringLiteral("exit")));
    QVERIFY2(line.startsWith(QLatin1String("registered ")), qPrintable(line));
    // Read while QProcess still knows the process, as processId() returns 0 once it has finished.
    const qint64 pid = p.processId();
    QVERIFY(p.waitForFinished(10000));
    // The server may notice the end a little after the process is gone, so the check is repeated
    // until both events are there.
    QTRY_COMPARE(m_seen.kinds(pid), (QStringList{QStringLiteral("connected"), QStringLiteral("exited")}));

    QStringList received;
    for (const auto &e : m_seen.entries(pid))
        received.append(e.first + QLatin1Char('=') + e.second);
    QCOMPARE(received, expected);
    QCOMPARE(m_seen.entries(pid), entriesOf(record));
    // Entries arrive sorted by name, so apiVersion comes first and userType last, after userId and
    // userName.
    if (QByteArray(QTest::currentDataTag()).startsWith("full")) {
        QCOMPARE(received.size(), 18);
        QVERIFY(received.first().startsWith(QLatin1String("apiVersion=")));
        QVERIFY(received.last().startsWith(QLatin1String("userType=")));
        QVERIFY(received.contains(QStringLiteral("crashMsg=duopupil crash")));
        QVERIFY(received.contains(QStringLiteral("crashType=1")));
    }
}

void TestCrashRecord::longTokenArrivesWhole()
{
    StudentCrashRecord::LaunchValues launch;
    // 80 characters, so that a shorter fixed-size field anywhere on the way would cut the token
    // and fail the comparison.
    launch.token = QString(80, QLatin1Char('t'));
    launch.lessonId = QStringLiteral("9");
    QProcess p;
    QVERIFY(startProbe(p, probeArgs(fullBase(), launch, QStringLiteral("exit"))).startsWith(QLatin1String("registered")));
    const qint64 pid = p.processId();
    QVERIFY(p.waitForFinished(10000));
    // Two events, connected and exited, mean that the client's whole run has been seen.
    QTRY_COMPARE(m_seen.kinds(pid).size(), 2);
    QString token;
    for (const auto &e : m_seen.entries(pid))
        if (e.first == QLatin1String("token"))
            token = e.second;
    QCOMPARE(token, QString(80, QLatin1Char('t')));
}

void TestCrashRecord::crashLeavesDump()
{
    StudentCrashRecord::LaunchValues launch;
    launch.lessonId = QStringLiteral("1001");
    QProcess p;
    QVERIFY(startProbe(p, probeArgs(fullBase(), launch, QStringLiteral("segv"))).startsWith(QLatin1String("registered")));
    const qint64 pid = p.processId();
    QVERIFY(p.waitForFinished(10000));
    // The crashed process ends with an ordinary exit code and not by the signal itself: 128 plus
    // 11 for SIGSEGV gives 139.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 139);
    QTRY_COMPARE(m_seen.kinds(pid),
                 (QStringList{QStringLiteral("connected"), QStringLiteral("crashed"), QStringLiteral("exited")}));

    const QStringList dumps = QDir(m_dumps.path()).entryList({QStringLiteral("*.dmp")}, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // 36 characters is the length of a UUID in text form, 32 hex digits and 4 hyphens.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.dmp$")).match(dumps.first()).hasMatch());
    QCOMPARE(QFileInfo(m_seen.dumpPath).fileName(), dumps.first());
    QFile dump(m_dumps.filePath(dumps.first()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(dump.readAll()).split(QLatin1Char('\n'));
    // value() gives an empty string for a missing line, so a dump that is too short fails the
    // comparison instead of stopping the test program.
    QCOMPARE(lines.value(0), QStringLiteral("LUMODUMP 1"));
    QCOMPARE(lines.value(1), QStringLiteral("signal: 11 SIGSEGV"));
}

void TestCrashRecord::normalEndLeavesNoDump()
{
    QProcess p;
    QVERIFY(startProbe(p, probeArgs(fullBase(), {}, QStringLiteral("exit"))).startsWith(QLatin1String("registered")));
    const qint64 pid = p.processId();
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QTRY_COMPARE(m_seen.kinds(pid), (QStringList{QStringLiteral("connected"), QStringLiteral("exited")}));
    QTRY_VERIFY(QDir(m_dumps.path()).entryList(QDir::Files).isEmpty());
}

// Two ways to have no usable server: none is running, or one is running but its socket folder is
// open to other users and the client refuses it.
void TestCrashRecord::noServer_data()
{
    QTest::addColumn<bool>("folderRefused");
    QTest::newRow("no crash-dump server") << false;
    QTest::newRow("socket folder open to others") << true;
}

// Nothing is sent and the start goes on within the bound.
void TestCrashRecord::noServer()
{
    QFETCH(bool, folderRefused);
    if (folderRefused)
        ::chmod(QFile::encodeName(runDir() + QStringLiteral("/lumo")).constData(), 0755);
    else
        m_server.reset();
    QProcess p;
    QElapsedTimer t;
    t.start();
    const QString line = startProbe(p, probeArgs(fullBase(), {}, QStringLiteral("exit")));
    QVERIFY2(line.startsWith(QLatin1String("not registered ")), qPrintable(line));
    // Split at spaces, "not registered 12" has the milliseconds at index 2. Giving up must take no
    // more than 1500 ms, so a missing server cannot hold up the classroom's start.
    QVERIFY(line.section(QLatin1Char(' '), 2).toInt() <= 1500);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(t.elapsed() < 8000);
    ::chmod(QFile::encodeName(runDir() + QStringLiteral("/lumo")).constData(), 0700);
    // Lets events already waiting in this process run before the list is checked for being empty.
    QTest::qWait(0);
    // The server, where one runs, never heard of it.
    QMutexLocker lock(&m_seen.mutex);
    QVERIFY(m_seen.events.isEmpty());
}

QTEST_MAIN(TestCrashRecord)
#include "tst_crashrecord.moc"
