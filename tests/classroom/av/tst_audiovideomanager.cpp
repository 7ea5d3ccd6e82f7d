/*
 * Checks how AudioVideoManager switches between channels and what ExternalCallChanncel passes on
 * to the screen. Supplier 1 is the real channel class on the simulated engine, whose calls land in
 * RtcCallLog; supplier 2 is a fake that writes down what it is asked. Manager, record and channels
 * outlive a case, so init() refills the shared data and cleanup() leaves the channel and releases
 * the engine. Taking a call list also empties it, so each comparison covers only what happened
 * since the last one.
 */
#include "AvTestEnvironment.h"

#include <AudioVideoManager.h>
#include "classroom/av/ExternalCallChanncel.h"
#include <Processing_A_Channel.h>
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <DocumentsFolder.h>
#include <GroupdeskRecords.h>

#include <QDate>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A service that only writes down what the switch asks of it.
class FakeChannel : public AudioVideoBase
{
public:
    bool initChannel(int mode, int role, const QString &userId, const QString &roomId, const QString &camera,
                     const QString &mic, const QString &player, const QString &recorder, const QString &cameraId,
                     const QString &, const QString &, const QString &, const QString &, const QString &,
                     QString &) override
    {
        // Empty values still get their separator: the expected "init 1 1 77 9001 1 1   " ends in
        // three spaces because player, recorder and cameraId arrived empty.
        calls << QStringList{"init", QString::number(mode), QString::number(role), userId, roomId, camera, mic,
                             player, recorder, cameraId}.join(' ');
        return true;
    }
    bool enterChannel(const char *key, const char *name, const char *info, quint32 uid, AvRights &, int) override
    {
        // The brackets make an empty info visible: "enter k room [] 77".
        calls << QStringLiteral("enter %1 %2 [%3] %4").arg(key, name, info).arg(uid);
        // The result is signalled before the function returns, so a test can count signals right
        // after changeChannel() without waiting.
        if (joinSucceeds)
            emit createRoomSucess();
        else
            emit createRoomFail();
        return joinSucceeds;
    }
    bool leaveChannel() override { calls << "leave"; return true; }
    bool openLocalVideo() override { calls << "openVideo"; return true; }
    bool closeLocalVideo() override { calls << "closeVideo"; return true; }
    bool openLocalAudio() override { calls << "openAudio"; return true; }
    bool closeLocalAudio() override { calls << "closeAudio"; return true; }

    // The swap hands over the calls and leaves the list empty for the next check.
    QStringList take() { QStringList out; out.swap(calls); return out; }
    QStringList calls;
    bool joinSucceeds = true;
};

FakeChannel *fake()
{
    // Created on first use and never deleted, so the accessor of supplier 2 gives the manager the
    // same object in each case.
    static FakeChannel *channel = new FakeChannel;
    return channel;
}

QString todayLogPath()
{
    // Expected twice: as the argument of setLogFile and as the record's m_channelLogPath.
    return DocumentsFolder::path() + QStringLiteral("/Lumo/teaLog/")
           + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("log.log");
}

} // namespace

class tst_AudioVideoManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changeChanncelEntersChannelA();
    void reenteringRelaysEachSignalOnce();
    void localMediaAfterEntry_data();
    void localMediaAfterEntry();
    void unknownSupplierChangesNothing();
    void failedJoinReportsFailure();
    void switchingLeavesTheOldChannel();
    void listenerKeepsMediaClosed();
    void closeAudioAndVideo();
    void defaultDevicesId_data();
    void defaultDevicesId();
    void joinedUsers_data();
    void joinedUsers();

private:
    // With role 1 the fake is told to open audio and video, with role 2 to close them.
    ChannelParams fakeParams(int roleCode = 1) const;

    AvTestEnvironment *m_env = nullptr;
    AudioVideoManager *m_manager = AudioVideoManager::getInstance();
};

void tst_AudioVideoManager::initTestCase()
{
    // Accessors are registered once for the whole run; the channel object is fetched when the
    // lambda is called.
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
    // The channel handle reads groupdesk's record, filled by each case.
    GroupdeskRecords::handOut();
    AudioVideoManager::setChannelAccessor(2, [] { return static_cast<AudioVideoBase *>(fake()); });
}

void tst_AudioVideoManager::init()
{
    // Clears the log and simulation after the previous cleanup(), whose leave and release may have
    // added calls.
    AvTestEnvironment::resetWorld();
    m_env = new AvTestEnvironment;
    StudentData *record = StudentData::gestance();
    record->m_agoraUid = QStringLiteral("1234");
    record->m_lessonId = QStringLiteral("9001");
    // An empty key shows up as "key=empty" in the expected joinChannel line.
    record->m_channelKey.clear();
    record->m_channelName = QStringLiteral("lesson-9");
    record->m_appPath = m_env->appPath();
    record->m_appName = m_env->appName();
    record->m_token = QStringLiteral("secret");
    record->m_self.userId = QStringLiteral("stu-self");
    // Without an entry for the own user the microphone is expected to be open;
    // localMediaAfterEntry() adds entries where it needs them.
    record->m_avRights.clear();
    record->m_cameraAllowed = QStringLiteral("1");
    record->m_channelLogPath.clear();
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
    TemporaryParameter::gestance()->m_videoType = QStringLiteral("1");
    // Drops what the fake recorded when the previous cleanup() left its channel.
    fake()->take();
    fake()->joinSucceeds = true;
}

void tst_AudioVideoManager::cleanup()
{
    // Done while m_env still exists, so leaving runs with valid settings. Without it the manager
    // would keep its supplier, and entering the same one again does nothing.
    m_manager->leaveCurrentChannel();
    // Leaving alone keeps the engine: a re-entry then starts with "release async", which would
    // break the exact list expected from a first entry.
    Processing_A_Channel::getInstance()->releaseEngine();
    // Frames already queued for the channel must not reach the next case.
    QCoreApplication::processEvents();
    delete m_env;
    m_env = nullptr;
}

ChannelParams tst_AudioVideoManager::fakeParams(int roleCode) const
{
    // The fake logs these as "init 1 1 77 9001 ..." and "enter k room [] 77": the role is the
    // second number, and the user id text 77 becomes the numeric uid.
    ChannelParams p;
    p.supplier = 2;
    p.videoType = QStringLiteral("1");
    p.microphoneRight = QStringLiteral("1");
    p.cameraPermission = QStringLiteral("1");
    p.roleCode = roleCode;
    p.userId = QStringLiteral("77");
    p.roomId = QStringLiteral("9001");
    p.channelKey = QStringLiteral("k");
    p.channelName = QStringLiteral("room");
    return p;
}

// Walks through entering, entering again, leaving and re-entering with one screen object. The
// signal counts run on through all stages, so the final 2 means one signal for each real entry.
void tst_AudioVideoManager::changeChanncelEntersChannelA()
{
    ExternalCallChanncel screen;
    QSignalSpy success(m_manager, &AudioVideoManager::createRoomSucess);
    QSignalSpy finish(m_manager, &AudioVideoManager::sigAisleFinish);
    QSignalSpy finished(&screen, &ExternalCallChanncel::sigAisleFinished);

    screen.changeChanncel();
    // Built once and used for both entries: initialisation, the join, then audio and video opened.
    const QStringList entry = AvTestEnvironment::liveInitCalls(QLatin1String(AvTestEnvironment::kAppId), todayLogPath())
                              + QStringList{QStringLiteral("joinChannel lesson-9 1234 key=empty"),
                                            AvTestEnvironment::audioCall(true), AvTestEnvironment::videoCall(true)};
    QCOMPARE(RtcCallLog::instance()->take(), entry);
    QCOMPARE(m_manager->currentSupplier(), 1);
    QCOMPARE(success.count(), 1);
    QCOMPARE(finish.count(), 1);
    QCOMPARE(finish.at(0).at(0).toBool(), true);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(StudentData::gestance()->m_channelLogPath, todayLogPath());
    QVERIFY(RtcSimulation::instance()->localState().joined);

    // Again on the same supplier: nothing at all.
    screen.changeChanncel();
    screen.initVideoChancel();
    // The list was emptied by the first comparison, so an empty one proves that neither call
    // reached the engine.
    QCOMPARE(RtcCallLog::instance()->take(), QStringList());
    QCOMPARE(finished.count(), 1);

    // Staying in the classroom leaves; the next call enters again.
    screen.setStayInclassroom();
    // Leaving has a fixed order: media are closed and disabled first, then the channel is left,
    // and the frame observer is detached last.
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{AvTestEnvironment::audioCall(false), AvTestEnvironment::videoCall(false),
                          QStringLiteral("disableAudio"), QStringLiteral("disableVideo"),
                          QStringLiteral("leaveChannel"), QStringLiteral("registerVideoFrameObserver null")}));
    QCOMPARE(m_manager->currentSupplier(), 0);
    QVERIFY(!RtcSimulation::instance()->localState().joined);

    screen.changeChanncel();
    QStringList again = RtcCallLog::instance()->take();
    // The engine of the first visit is still there and is released first; with that line taken
    // off, the second entry must equal the first.
    QCOMPARE(again.takeFirst(), QStringLiteral("release async"));
    QCOMPARE(again, entry);
    QCOMPARE(success.count(), 2);
    QCOMPARE(finished.count(), 2);
}

// Guards against connections piling up: if leaving did not undo them, the second entry would
// connect again and each signal would arrive twice.
void tst_AudioVideoManager::reenteringRelaysEachSignalOnce()
{
    StudentData *record = StudentData::gestance();
    record->m_student.clear();
    Student a;
    a.userId = QStringLiteral("stu-a");
    a.uid = 2001;
    // Copied from a, so both the user id and the uid must be replaced.
    Student b = a;
    b.userId = QStringLiteral("stu-b");
    b.uid = 2002;
    record->m_student << a << b;

    ExternalCallChanncel screen;
    screen.changeChanncel();
    screen.setStayInclassroom();
    screen.changeChanncel();

    Processing_A_Channel *channel = Processing_A_Channel::getInstance();
    // The spies start after the second entry, so they see only signals sent through the
    // connections of that entry.
    QSignalSpy joins(&screen, &ExternalCallChanncel::sigJoinroom);
    QSignalSpy channelFrames(channel, &AudioVideoBase::renderVideoFrameImage);
    QSignalSpy frames(m_manager, &AudioVideoManager::renderVideoFrameImage);
    QSignalSpy channelVolumes(channel, &AudioVideoBase::sigAudioVolumeIndication);
    QSignalSpy volumes(&screen, &ExternalCallChanncel::sigAudioVolumeIndication);

    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("2001"), true);
    sim->setSpeakers({{QStringLiteral("2001"), 120}}, 128);
    sim->addRemoteUser(QStringLiteral("2002"));
    QTRY_COMPARE(joins.count(), 2);
    // Frames and volumes come at the simulation's own pace, so the test waits for a minimum
    // instead of an exact number.
    QTRY_VERIFY(frames.count() >= 3 && volumes.count() >= 1);
    // Stops the source, and the events still queued are then delivered, so both ends of the relay
    // have settled before their counts are compared.
    channel->releaseEngine();
    QCoreApplication::processEvents();

    QCOMPARE(joins.count(), 2);
    QCOMPARE(joins.at(0), (QList<QVariant>{2001u, "stu-a", 1}));
    QCOMPARE(joins.at(1), (QList<QVariant>{2002u, "stu-b", 1}));
    // How many frames arrive depends on timing, so the relay is compared with the channel's own
    // count: equal means one for one.
    QCOMPARE(frames.count(), channelFrames.count());
    QCOMPARE(volumes.count(), channelVolumes.count());
    // The simulated volume of 120 reaches the screen as level 4.
    QCOMPARE(volumes.at(0), (QList<QVariant>{2001u, 4}));
    QCOMPARE(record->m_student.at(0).avJoined, QStringLiteral("1"));
    QVERIFY(record->m_usersInRoom.contains(QStringLiteral("stu-b")));
}

void tst_AudioVideoManager::localMediaAfterEntry_data()
{
    QTest::addColumn<QString>("audioRight"); // empty: no entry for the own user
    QTest::addColumn<QString>("videoType");
    QTest::addColumn<QString>("cameraAllowed");
    QTest::addColumn<bool>("audioMuted");
    QTest::addColumn<bool>("cameraOn");
    // In these rows only right "0" mutes the microphone, while the camera needs both videoType "1"
    // and cameraAllowed "1".
    QTest::newRow("microphone right 0") << "0" << "1" << "1" << true << true;
    QTest::newRow("microphone right 1") << "1" << "1" << "1" << false << true;
    QTest::newRow("no rights entry") << "" << "1" << "1" << false << true;
    QTest::newRow("audio-only lesson") << "1" << "0" << "1" << false << false;
    QTest::newRow("camera not allowed") << "" << "1" << "0" << false << false;
}

void tst_AudioVideoManager::localMediaAfterEntry()
{
    QFETCH(QString, audioRight);
    QFETCH(QString, videoType);
    QFETCH(QString, cameraAllowed);
    StudentData *record = StudentData::gestance();
    // An empty column means no entry at all, which differs from an entry of "0": the first leaves
    // the microphone open, the second mutes it. The audio right is the second half of the pair.
    if (!audioRight.isEmpty())
        record->m_avRights.insert(record->m_self.userId, qMakePair(QStringLiteral("1"), audioRight));
    // Another user's closed rights must not affect the own media.
    record->m_avRights.insert(QStringLiteral("someone-else"), qMakePair(QStringLiteral("0"), QStringLiteral("0")));
    TemporaryParameter::gestance()->m_videoType = videoType;
    record->m_cameraAllowed = cameraAllowed;

    ExternalCallChanncel screen;
    screen.changeChanncel();
    const RtcLocalState state = RtcSimulation::instance()->localState();
    QVERIFY(state.joined);
    QTEST(state.audioMuted, "audioMuted");
    // The camera counts as on only when it both captures and sends.
    QTEST(state.captureOn && state.sendOn, "cameraOn");
}

void tst_AudioVideoManager::unknownSupplierChangesNothing()
{
    // No accessor is registered for 9, so the manager must stay without a channel and the engine
    // untouched.
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("9");
    ExternalCallChanncel screen;
    screen.changeChanncel();
    QCOMPARE(RtcCallLog::instance()->take(), QStringList());
    QCOMPARE(m_manager->currentSupplier(), 0);
    QVERIFY(!m_manager->currentChannel());
}

void tst_AudioVideoManager::failedJoinReportsFailure()
{
    // Makes the simulated join fail. The failure must reach the screen and also end the switch,
    // with false as the argument of sigAisleFinish.
    RtcSimulation::instance()->setJoinResult(-17);
    ExternalCallChanncel screen;
    QSignalSpy fail(&screen, &ExternalCallChanncel::createRoomFail);
    QSignalSpy finish(m_manager, &AudioVideoManager::sigAisleFinish);
    QSignalSpy success(m_manager, &AudioVideoManager::createRoomSucess);
    screen.changeChanncel();
    QCOMPARE(fail.count(), 1);
    QCOMPARE(finish.count(), 1);
    QCOMPARE(finish.at(0).at(0).toBool(), false);
    QCOMPARE(success.count(), 0);
    QVERIFY(!RtcSimulation::instance()->localState().joined);

    // Leaving and trying again works once the engine lets us in.
    RtcSimulation::instance()->setJoinResult(0);
    // A repeated call for the current supplier does nothing, so the retry goes through a leave
    // first.
    screen.setStayInclassroom();
    screen.changeChanncel();
    QCOMPARE(success.count(), 1);
    QVERIFY(RtcSimulation::instance()->localState().joined);
}

void tst_AudioVideoManager::switchingLeavesTheOldChannel()
{
    ExternalCallChanncel screen;
    screen.changeChanncel();
    // Removes the calls of the entry, leaving only those caused by the switch.
    RtcCallLog::instance()->clear();
    QSignalSpy success(m_manager, &AudioVideoManager::createRoomSucess);

    m_manager->changeChannel(fakeParams());
    // The same six calls as an ordinary leave. Engine and fake keep separate lists, so this does
    // not check whether the old channel is left before the new one is initialised.
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{AvTestEnvironment::audioCall(false), AvTestEnvironment::videoCall(false),
                          QStringLiteral("disableAudio"), QStringLiteral("disableVideo"),
                          QStringLiteral("leaveChannel"), QStringLiteral("registerVideoFrameObserver null")}));
    QCOMPARE(fake()->take(), (QStringList{"init 1 1 77 9001 1 1   ", "enter k room [] 77", "openAudio", "openVideo"}));
    QCOMPARE(m_manager->currentSupplier(), 2);
    QCOMPARE(success.count(), 1);

    // The old channel no longer reaches the screen.
    emit Processing_A_Channel::getInstance()->createRoomSucess();
    QCOMPARE(success.count(), 1);
    emit fake()->createRoomSucess();
    QCOMPARE(success.count(), 2);

    m_manager->leaveCurrentChannel();
    QCOMPARE(fake()->take(), (QStringList{"closeAudio", "closeVideo", "leave"}));
    // After leaving, the manager must ignore this channel too.
    emit fake()->createRoomSucess();
    QCOMPARE(success.count(), 2);
}

void tst_AudioVideoManager::listenerKeepsMediaClosed()
{
    // The join is refused, yet the manager is still expected to set the local media afterwards.
    // Both rights in fakeParams() are "1", but with role 2 the expected calls are the two closes.
    fake()->joinSucceeds = false;
    QSignalSpy finish(m_manager, &AudioVideoManager::sigAisleFinish);
    m_manager->changeChannel(fakeParams(2));
    QCOMPARE(fake()->take(), (QStringList{"init 1 2 77 9001 1 1   ", "enter k room [] 77", "closeAudio", "closeVideo"}));
    QCOMPARE(finish.count(), 1);
    QCOMPARE(finish.at(0).at(0).toBool(), false);
}

void tst_AudioVideoManager::closeAudioAndVideo()
{
    ExternalCallChanncel screen;
    screen.closeAudio(QStringLiteral("0")); // no channel yet: nothing to do
    m_manager->changeChannel(fakeParams());
    // Drops the calls made on entry, so only the four requests below are compared.
    fake()->take();
    screen.closeAudio(QStringLiteral("0"));
    screen.closeAudio(QStringLiteral("1"));
    screen.closeVideo(QStringLiteral("0"));
    // Of the values tried only "0" closes; "1" and even "yes" open.
    screen.closeVideo(QStringLiteral("yes"));
    QCOMPARE(fake()->take(), (QStringList{"closeAudio", "openAudio", "closeVideo", "openVideo"}));
}

void tst_AudioVideoManager::defaultDevicesId_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no folder yet") << false << "carmer" << "";
    QTest::newRow("camera id") << true << "carmer" << "cam-2";
    QTest::newRow("device name") << true << "player_device_name" << "Speaker B";
    // The file exists in this row but lacks the key, and the answer is an empty string, as it is
    // without a folder.
    QTest::newRow("missing key") << true << "recorder_device_name" << "";
}

void tst_AudioVideoManager::defaultDevicesId()
{
    QFETCH(bool, folderExists);
    QFETCH(QString, key);
    // init() removes only the file, so the folder is removed here to make the first row start
    // without one.
    QDir(DeviceChoiceFile::folderPath()).removeRecursively();
    if (folderExists)
        AvTestEnvironment::writeDeviceChoice({{QStringLiteral("carmer"), QStringLiteral("cam-2")},
                                              {QStringLiteral("player_device_name"), QStringLiteral("Speaker B")}});
    QTEST(m_manager->getDefaultDevicesId(key), "expected");
    // Holds for the first row too: asking for a device must create the folder when it is missing.
    QVERIFY(QDir(DeviceChoiceFile::folderPath()).exists());
}

void tst_AudioVideoManager::joinedUsers_data()
{
    QTest::addColumn<uint>("uid");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("userId"); // empty: no signal
    QTest::newRow("teacher") << 100u << 1 << "tea-1";
    QTest::newRow("student joins") << 2001u << 1 << "stu-a";
    QTest::newRow("student leaves") << 2002u << 0 << "stu-b";
    QTest::newRow("stranger") << 999u << 1 << "";
}

void tst_AudioVideoManager::joinedUsers()
{
    QFETCH(uint, uid);
    QFETCH(int, status);
    QFETCH(QString, userId);
    StudentData *record = StudentData::gestance();
    record->m_teacher.uid = 100;
    record->m_teacher.userId = QStringLiteral("tea-1");
    record->m_student.clear();
    record->m_usersInRoom.clear();
    Student a;
    a.userId = QStringLiteral("stu-a");
    a.uid = 2001;
    Student b = a;
    b.userId = QStringLiteral("stu-b");
    b.uid = 2002;
    record->m_student << a << b;

    ExternalCallChanncel screen;
    QSignalSpy spy(&screen, &ExternalCallChanncel::sigJoinroom);
    // Emitted on the manager directly, with no channel entered: the screen listens to it from
    // construction and turns the uid into a user id.
    emit m_manager->sigJoinOrLeaveRoom(uid, status);
    // Uid 999 belongs to neither teacher nor student, so it must give no signal and leave no trace
    // in the record.
    if (userId.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        QVERIFY(record->m_usersInRoom.isEmpty());
        return;
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), (QList<QVariant>{uid, userId, status}));
    if (userId.startsWith(QLatin1String("stu"))) {
        // Seen in the room, whatever the status.
        QVERIFY(record->m_usersInRoom.contains(userId));
        // Students sit in the order they were added: uid 2001 at index 0, 2002 at index 1. The
        // leaving student, status 0, is also expected to be marked "1".
        QCOMPARE(record->m_student.at(uid == 2001 ? 0 : 1).avJoined, QStringLiteral("1"));
    }
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_AudioVideoManager)
#include "tst_audiovideomanager.moc"
