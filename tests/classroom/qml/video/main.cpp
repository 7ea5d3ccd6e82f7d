// Setup of the video strip tests: a lesson of a teacher, the own student and
// two other students in the records; the real CurriculumData,
// ExternalCallChanncel and VideoRender types; the simulated room of the
// stand-in engine reachable from QML as "room".
#include "tests/classroom/qml/support/QmlWarnings.h"
#include "AvTestEnvironment.h"

#include <AudioVideoManager.h>
#include "classroom/core/CurriculumData.h"
#include "classroom/av/ExternalCallChanncel.h"
#include <GroupdeskRecords.h>
#include <Processing_A_Channel.h>
#include <RequestValues.h>
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include <VideoRender.h>

#include <QtQml>
#include <QtQuickTest>

// The handle by which QML tests drive the simulated room and read the outcome. It has no state of
// its own: its calls work on shared records and singletons or on the item passed in, so a test has
// to call reset() to get rid of what an earlier one left there.
class Room : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void reset()
    {
        // The channel is left and the engine released before the simulated world is reset under
        // them.
        leave();
        AvTestEnvironment::resetWorld();
        StudentData *record = StudentData::gestance();
        // The teacher and the own student are present from the start; stu-a and stu-b are in the
        // lesson's lists but enter the room through setInRoom().
        record->m_usersInRoom = {QStringLiteral("tea-1"), QStringLiteral("stu-self")};
        record->m_avRights.clear();
        record->m_userStatus.clear();
        record->m_rewardCount.clear();
        TemporaryParameter::gestance()->m_brushPermissions.clear();
        TemporaryParameter::gestance()->m_videoType = QStringLiteral("1");
    }
    Q_INVOKABLE void leave()
    {
        AudioVideoManager::getInstance()->leaveCurrentChannel();
        Processing_A_Channel::getInstance()->releaseEngine();
        // Events queued by the two calls above are delivered now and not in the middle of the next
        // test function.
        QCoreApplication::processEvents();
    }
    Q_INVOKABLE void addRemoteUser(const QString &uid, bool video) { RtcSimulation::instance()->addRemoteUser(uid, video); }
    Q_INVOKABLE void removeRemoteUser(const QString &uid) { RtcSimulation::instance()->removeRemoteUser(uid); }
    Q_INVOKABLE void setSpeaker(const QString &uid, int volume)
    {
        RtcSimulation::instance()->setSpeakers({{uid, volume}}, volume);
    }
    Q_INVOKABLE void failJoins(bool fail) { RtcSimulation::instance()->setJoinResult(fail ? -17 : 0); }
    Q_INVOKABLE bool joined() const { return RtcSimulation::instance()->localState().joined; }
    Q_INVOKABLE bool microphoneOpen() const
    {
        const RtcLocalState s = RtcSimulation::instance()->localState();
        // The mute flag alone is not enough: an unmuted microphone counts as open only while the
        // channel is joined.
        return s.joined && !s.audioMuted;
    }
    // A level report as the channel switch relays it.
    Q_INVOKABLE void reportLevel(uint uid, int level)
    {
        emit AudioVideoManager::getInstance()->sigAudioVolumeIndication(uid, level);
    }
    Q_INVOKABLE bool renderHasPicture(QObject *item) const
    {
        // The cast gives null for a null item and for one of another type, so both read as "no
        // picture".
        auto *render = qobject_cast<VideoRender *>(item);
        return render && !render->currentImage().isNull();
    }
    Q_INVOKABLE void setRights(const QString &userId, const QString &video, const QString &audio)
    {
        // The pair holds the video right first and the audio right second.
        StudentData::gestance()->m_avRights.insert(userId, qMakePair(video, audio));
    }
    Q_INVOKABLE void setBrush(const QString &userId, const QString &value)
    {
        TemporaryParameter::gestance()->m_brushPermissions.insert(userId, value);
    }
    Q_INVOKABLE void setInRoom(const QString &userId, bool in)
    {
        if (in)
            StudentData::gestance()->addUserInRoom(userId);
        else
            StudentData::gestance()->removeUserInRoom(userId);
    }
};

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        // Created here and not together with Setup, which the test main constructs before there is
        // an application object.
        m_env = new AvTestEnvironment;
        StudentData *record = StudentData::gestance();
        // The same number as m_self.uid below, here as text; change the two together.
        record->m_agoraUid = QStringLiteral("1234");
        record->m_lessonId = QStringLiteral("9001");
        record->m_channelName = QStringLiteral("lesson-9");
        record->m_appPath = m_env->appPath();
        record->m_appName = m_env->appName();
        record->m_address = QStringLiteral("127.0.0.1");
        record->m_title = QStringLiteral("小组课 第三讲");
        record->m_lessonType = QStringLiteral("A");
        record->m_lessonMinutes = 45;
        record->m_teacher.userId = QStringLiteral("tea-1");
        record->m_teacher.userName = QStringLiteral("王老师");
        record->m_teacher.uid = 1001;
        record->m_self.userId = QStringLiteral("stu-self");
        record->m_self.userName = QStringLiteral("我");
        record->m_self.type = QStringLiteral("A");
        record->m_self.uid = 1234;
        Student a;
        a.userId = QStringLiteral("stu-a");
        a.userName = QStringLiteral("小明");
        a.uid = 2001;
        a.type = QStringLiteral("A");
        // The copy takes over type "A"; id, name and uid are then replaced.
        Student b = a;
        b.userId = QStringLiteral("stu-b");
        b.userName = QStringLiteral("小红");
        b.uid = 2002;
        // m_student leaves out the own student, while m_allStudents puts them first.
        record->m_student = {a, b};
        record->m_allStudents = {record->m_self, a, b};
        RequestValues::currentUserId() = QStringLiteral("stu-self");
        TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
        GroupdeskRecords::handOut();
        // The lambda asks for the instance at each call and keeps no pointer; the cast makes the
        // base class its return type. It is installed before m_room.reset(), because the leave()
        // in there already calls the manager.
        AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
        m_room.reset();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Types and "room" are set up before the test files load, so that their imports and names
        // resolve.
        qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
        qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
        qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
        collectQmlWarnings(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("room"), &m_room);
    }

    void cleanupTestCase()
    {
        // The channel is left while the environment still exists; deleting m_env first would leave
        // leave() without it.
        m_room.leave();
        delete m_env;
    }

private:
    AvTestEnvironment *m_env = nullptr;
    Room m_room;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_videostrip, Setup)

#include "main.moc"
