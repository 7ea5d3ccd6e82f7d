// Link drops of the observer's engine on the real classroom link against the
// room stand-in on 127.0.0.1 (one server in the list): the stand-in drops the
// link at each room entry as often as a row says; what the engine reports,
// its link flag, and that its queued messages keep flowing afterwards.
// Each row runs in a process of its own, like the program, which starts the
// link kit once: the parent runs this program again for one row and checks it.
#include "ClassroomRoomStub.h"
#include "LongLinkKit.h"
#include "LumoSettings.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "sitin-small/sitin_small/SocketHandler.h"

#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using mars::stn::LongLinkKit;

class TestSitinMiniDrops : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropsAtEntry_data();
    void dropsAtEntry();

private:
    static bool isRowProcess() { return qEnvironmentVariableIsSet("LUMO_DROPS_ROW"); }
    QTemporaryDir m_dir;
    std::unique_ptr<ClassroomRoomStub> m_room;
    std::unique_ptr<sitin_small::SocketHandler> m_engine;
};

void TestSitinMiniDrops::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
}

void TestSitinMiniDrops::init()
{
    if (!isRowProcess())
        return;
    LongLinkKit::onCreate();
    m_room = std::make_unique<ClassroomRoomStub>();
    QVERIFY(m_room->start());
    QVERIFY(m_room->startHistory());
    // The history port is a setting: here the stand-in's.
    const QString ini = m_dir.filePath("lumo.ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[SitIn]\nhistoryPort=%1\n").arg(m_room->historyPort()).toUtf8());
    f.close();
    LumoSettings::setFilePath(ini);

    StudentData *sd = StudentData::gestance();
    sd->m_currentUserId = QStringLiteral("3001");
    sd->m_self = Student();
    sd->m_liveroomId = sd->m_lessonId = QStringLiteral("9001");
    sd->m_token = QStringLiteral("tok-drops");
    sd->m_appVersion = QStringLiteral("2.4.001");
    sd->m_address = ClassroomServerStub::address();
    sd->m_tcpPort = m_room->port();
    sd->m_httpPort = m_room->historyPort();
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->m_socketFlag = true;
    sd->m_currentServerLost = sd->m_currentServerDelay = 0;
    TemporaryParameter *tp = TemporaryParameter::gestance();
    tp->m_classStarted = false;
    tp->m_endLessonRequested = false;
    tp->m_ipChangeState.clear();
    tp->m_longLinkIpList = QJsonArray();
    tp->m_serverAddressItems.clear();
}

void TestSitinMiniDrops::cleanup()
{
    if (!isRowProcess())
        return;
    m_engine.reset();
    LongLinkKit::onDestroy();
    m_room.reset();
    LumoSettings::setFilePath(QString());
    TemporaryParameter::gestance()->m_classStarted = false;
    StudentData::gestance()->m_currentServerLost = 0;
}

void TestSitinMiniDrops::dropsAtEntry_data()
{
    QTest::addColumn<int>("drops");
    QTest::addColumn<bool>("classStarted");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<bool>("flagInverted");
    const QString show = QStringLiteral("showAutoChangeIpview");
    const QString success = QStringLiteral("autoChangeIpSuccess");
    QTest::newRow("two drops: no switch") << 2 << false << 0 << QStringList() << false;
    QTest::newRow("three drops switch") << 3 << false << 0 << QStringList{show, success} << false;
    QTest::newRow("six drops invert the flag") << 6 << false << 0 << QStringList{show, success, show, success} << true;
    QTest::newRow("class started: no switch") << 4 << true << 0 << QStringList() << false;
    QTest::newRow("class started on a poor line: no switch") << 4 << true << 5 << QStringList() << false;
}

void TestSitinMiniDrops::dropsAtEntry()
{
    QFETCH(int, drops);
    QFETCH(bool, classStarted);
    QFETCH(int, lost);
    QFETCH(QStringList, results);
    QFETCH(bool, flagInverted);
    if (!isRowProcess()) {
        QProcess row;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMO_DROPS_ROW"), QStringLiteral("1"));
        row.setProcessEnvironment(env);
        row.setProcessChannelMode(QProcess::MergedChannels);
        row.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                   QStringLiteral("dropsAtEntry:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(row.waitForStarted());
        const bool ended = row.waitForFinished(60000);
        const QByteArray out = row.readAll();
        if (!ended || row.exitStatus() != QProcess::NormalExit || row.exitCode() != 0) {
            if (!ended)
                row.kill();
            qWarning().noquote() << QString::fromUtf8(out.right(4000));
            QFAIL("the row's own process failed");
        }
        return;
    }
    TemporaryParameter::gestance()->m_classStarted = classStarted;
    StudentData::gestance()->m_currentServerLost = lost;
    m_room->setDropOnEntry(drops);

    sitin_small::SocketHandler::Timing timing;
    timing.sendIntervalMs = 30;
    timing.resendCheckMs = 30;
    timing.resendAfterMs = 300;
    timing.syncTimeoutMs = 3000;
    m_engine = std::make_unique<sitin_small::SocketHandler>(nullptr, nullptr, timing);
    QSignalSpy status(m_engine.get(), &SocketHandler::autoChangeIpResult);

    // Every drop is followed by a new link and a new entry, the last one stays.
    QTRY_COMPARE_WITH_TIMEOUT(m_room->messages(QStringLiteral("enterRoom")).size(), drops + 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_room->messages(QStringLiteral("synFin")).isEmpty(), 10000);
    QStringList seen;
    for (const QList<QVariant> &args : status)
        seen.append(args.first().toString());
    QCOMPARE(seen, results);
    QCOMPARE(StudentData::gestance()->m_socketFlag, !flagInverted);

    // The pump still runs: a message queued now reaches the server.
    m_engine->sendLocalMessage(m_engine->sendTrail({{"n", "after"}}), true, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_room->messages(QStringLiteral("trail")).size(), 1, 10000);
}

QTEST_MAIN(TestSitinMiniDrops)
#include "tst_sitinminidrops.moc"
