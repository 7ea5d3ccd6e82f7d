// The observer's audio/video bridge on the real channel-A service and its
// engine stand-in: joins and leaves of the simulated room's participants
// reach the screens only for the lesson's students (not the teacher, not the
// observer, not an unknown uid), and the channel number the supplier names
// is the one the stand-in joins.
#include "AudioVideoManager.h"
#include "AvTestEnvironment.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "GroupdeskRecords.h"
#include "Processing_A_Channel.h"
#include "ProgramProfile.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

Student student(const QString &id, int uid)
{
    Student s;
    s.userId = id;
    s.uid = uid;
    s.type = QStringLiteral("B");
    return s;
}

} // namespace

class TestSitinMiniStandIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roomReports_data();
    void roomReports();

private:
    AvTestEnvironment *m_env = nullptr;
};

void TestSitinMiniStandIn::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    GroupdeskRecords::handOut();
    ExternalCallChanncel::setOptions(SitinMiniProfile::channel());
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
}

void TestSitinMiniStandIn::init()
{
    AvTestEnvironment::resetWorld();
    m_env = new AvTestEnvironment;
    StudentData *sd = StudentData::gestance();
    sd->m_self = Student();
    sd->m_self.userId = sd->m_currentUserId = QStringLiteral("3001");
    sd->m_agoraUid = QStringLiteral("3001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->m_teacher.uid = 2002;
    // Two students share uid 1005: only the first is theirs.
    sd->m_student = {student("1003", 1003), student("1004", 1004), student("1005", 1005), student("1006", 1005),
                     student("1007", 1007)};
    sd->m_usersInRoom.clear();
    sd->m_lessonId = QStringLiteral("9001");
    sd->m_channelKey.clear();
    sd->m_channelName = QStringLiteral("lesson-9001");
    sd->m_appPath = m_env->appPath();
    sd->m_appName = m_env->appName();
    sd->m_cameraAllowed = QStringLiteral("1");
    sd->m_channelLogPath.clear();
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
    TemporaryParameter::gestance()->m_videoType = QStringLiteral("1");
}

void TestSitinMiniStandIn::cleanup()
{
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    Processing_A_Channel::getInstance()->releaseEngine();
    QCoreApplication::processEvents();
    delete m_env;
    m_env = nullptr;
}

void TestSitinMiniStandIn::roomReports_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("userId"); // empty: nothing reaches the screens
    QTest::newRow("a student") << "1004" << "1004";
    QTest::newRow("the teacher") << "2002" << "";
    QTest::newRow("the observer's own uid") << "3001" << "";
    QTest::newRow("an unknown uid") << "7777" << "";
    QTest::newRow("two students of one uid: the first") << "1005" << "1005";
}

void TestSitinMiniStandIn::roomReports()
{
    QFETCH(QString, who);
    QFETCH(QString, userId);
    ExternalCallChanncel bridge;
    bridge.changeChanncel();
    QSignalSpy joined(&bridge, &ExternalCallChanncel::sigJoinroom);
    RtcSimulation *sim = RtcSimulation::instance();
    // A student first: once reported, the channel is joined and reports come in order.
    sim->addRemoteUser(QStringLiteral("1003"));
    QTRY_VERIFY_WITH_TIMEOUT(!joined.isEmpty(), 15000);
    QCOMPARE(sim->localState().channel, QStringLiteral("lesson-9001"));

    // The participant, then another student who marks the end of the reports.
    joined.clear();
    sim->addRemoteUser(who);
    sim->addRemoteUser(QStringLiteral("1007"));
    QTRY_VERIFY_WITH_TIMEOUT(!joined.isEmpty() && joined.last().at(1).toString() == QStringLiteral("1007"), 15000);
    QCOMPARE(joined.size(), userId.isEmpty() ? 1 : 2);
    if (!userId.isEmpty()) {
        QCOMPARE(joined.first().at(0).toUInt(), who.toUInt());
        QCOMPARE(joined.first().at(1).toString(), userId);
        QCOMPARE(joined.first().at(2).toInt(), 1);
        QVERIFY(StudentData::gestance()->m_usersInRoom.contains(userId));
    }

    // Leaving: status 0 for a student, nothing for the others.
    joined.clear();
    sim->removeRemoteUser(who);
    sim->removeRemoteUser(QStringLiteral("1007"));
    QTRY_VERIFY_WITH_TIMEOUT(!joined.isEmpty() && joined.last().at(1).toString() == QStringLiteral("1007"), 15000);
    QCOMPARE(joined.size(), userId.isEmpty() ? 1 : 2);
    if (!userId.isEmpty()) {
        QCOMPARE(joined.first().at(1).toString(), userId);
        QCOMPARE(joined.first().at(2).toInt(), 0);
    }
    QCOMPARE(joined.last().at(2).toInt(), 0);
}

QTEST_MAIN(TestSitinMiniStandIn)
#include "tst_sitinministandin.moc"
