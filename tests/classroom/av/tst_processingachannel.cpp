/*
 * Drives the one shared channel object against a simulated engine and checks three results: the
 * call lines the engine recorded, the Qt signals the channel emitted, and the log files left on
 * disk. The channel outlives the cases, so init() sets up a new environment for each one and
 * cleanup() releases the engine and empties the event queue. A case prepares the simulation, calls
 * initChannel(), enters if it needs a running stream, and then reads spies or call lines. Frames
 * and reports arrive through the engine's thread and the event queue, which is why such cases poll
 * with the QTRY macros or release the engine before they read a spy.
 */
#include "AvTestEnvironment.h"

#include "classroom/av/AgoraEngineEventHandler.h"
#include "classroom/av/AgoraPacketObserver.h"
#include <DocumentsFolder.h>
#include <Processing_A_Channel.h>

#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class tst_ProcessingAChannel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initialisesAsLiveBroadcast_data();
    void initialisesAsLiveBroadcast();
    void communicationModeUsesTheLargerPreview();
    void secondInitReleasesTheFirstEngine();
    void appIdFollowsTheEnvironment_data();
    void appIdFollowsTheEnvironment();
    void devicesFromTheChoiceFile_data();
    void devicesFromTheChoiceFile();
    void enterChannel_data();
    void enterChannel();
    void leaveWaitsForConfirmationOrTimeOut_data();
    void leaveWaitsForConfirmationOrTimeOut();
    void framesBecomeImages();
    void remoteIdsThatAreNoNumberNeverShowAsOwnCamera();
    void eventsBecomeSignals();
    void volumeLevel_data();
    void volumeLevel();
    void volumeIndicationWithoutSpeakers();
    void oldLogsRemoved_data();
    void oldLogsRemoved();

private:
    void initChannel(int mode = 1, int role = 1);
    void enter();
    QString todayLogPath() const;

    // Owned by the running case: made in init(), deleted in cleanup(). It supplies the path and
    // name that initChannel() passes on.
    AvTestEnvironment *m_env = nullptr;
    // Shared by all the cases and not owned here. Whatever a case sets on it stays set until
    // somebody sets it again.
    Processing_A_Channel *m_channel = Processing_A_Channel::getInstance();
    // Handed to initChannel(), which writes the engine's log path into it. init() empties it, so a
    // path found in it comes from the running case.
    QString m_logPath;
    AvRights m_rights;
};

void tst_ProcessingAChannel::init()
{
    AvTestEnvironment::resetWorld();
    m_env = new AvTestEnvironment;
    m_logPath.clear();
    // Puts back the default after leaveWaitsForConfirmationOrTimeOut(), which leaves 10000 or 200
    // on the shared channel.
    m_channel->setLeaveWaitMs(5000);
}

void tst_ProcessingAChannel::cleanup()
{
    // The engine has to stop first. While its thread runs, it could queue further frames behind
    // those that processEvents() delivers.
    m_channel->releaseEngine();
    // Frames already queued for the channel must not reach the next case.
    QCoreApplication::processEvents();
    delete m_env;
    m_env = nullptr;
}

// Builds the name the channel is expected to give today's log: on 1 January 2017 it would end in
// /Lumo/teaLog/20170101log.log. oldLogsRemoved_data() uses the same date pattern for its file
// names.
QString tst_ProcessingAChannel::todayLogPath() const
{
    return DocumentsFolder::path() + QStringLiteral("/Lumo/teaLog/")
           + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("log.log");
}

// The defaults, mode 1 and role 1, give a live broadcast with a sending client. A failed QVERIFY
// here returns from this helper alone; the calling case is marked as failed but goes on with its
// next line.
void tst_ProcessingAChannel::initChannel(int mode, int role)
{
    QVERIFY(m_channel->initChannel(mode, role, QStringLiteral("1234"), QStringLiteral("9001"), QStringLiteral("1"),
                                   QStringLiteral("1"), QString(), QString(), QString(), QStringLiteral("2.5"),
                                   QStringLiteral("2.4.001"), QStringLiteral("secret-token"), m_env->appPath(),
                                   m_env->appName(), m_logPath));
}

// The key and the info are empty strings rather than null pointers, because enterChannel() turns
// null down before it reaches the engine.
void tst_ProcessingAChannel::enter()
{
    QVERIFY(m_channel->enterChannel("", "lesson-9", "", 1234, m_rights, 0));
}

void tst_ProcessingAChannel::initialisesAsLiveBroadcast_data()
{
    // Roles 0 and 1 both become client role 1; role 2 alone becomes client role 2.
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("clientRole");
    QTest::newRow("student") << 1 << 1;
    QTest::newRow("role 0") << 0 << 1;
    QTest::newRow("listener") << 2 << 2;
}

// Compares the whole list of recorded calls, so a call that is added, missing or moved makes the
// case fail. A deliberate change to the start sequence therefore needs the expected list changed
// with it.
void tst_ProcessingAChannel::initialisesAsLiveBroadcast()
{
    QFETCH(int, role);
    QFETCH(int, clientRole);
    initChannel(1, role);
    QStringList expected =
        AvTestEnvironment::liveInitCalls(QLatin1String(AvTestEnvironment::kAppId), todayLogPath(), clientRole);
    // A listener gets two more calls at the very end, audio before video. The order counts,
    // because the lists are compared item by item.
    if (role == 2)
        expected << AvTestEnvironment::audioCall(false) << AvTestEnvironment::videoCall(false);
    QCOMPARE(RtcCallLog::instance()->take(), expected);
    // The record learns where the engine logs, for the final upload.
    QCOMPARE(m_logPath, todayLogPath());
    QVERIFY(QFileInfo::exists(todayLogPath()));
    // The engine's log and its folder are this user's only.
    const QFile::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // The negation is true only if none of the six group and other bits is set. A file with mode
    // 0640 would leave ReadGroup in the mask and fail, while 0600 passes; a folder with 0700
    // passes the same test below.
    QVERIFY(!(QFile::permissions(todayLogPath()) & others));
    QVERIFY(!(QFile::permissions(QFileInfo(todayLogPath()).path()) & others));
    QCOMPARE(m_channel->frameObserver()->previewWidth(), 160);
    QCOMPARE(m_channel->frameObserver()->previewHeight(), 120);
}

// Looks for single calls instead of comparing the full list, and so pins just what sets mode 0
// apart: its own channel profile and video profile, no client role, no FEC parameter, and a
// preview of 320 x 180 instead of 160 x 120.
void tst_ProcessingAChannel::communicationModeUsesTheLargerPreview()
{
    initChannel(0, 1);
    const QStringList calls = RtcCallLog::instance()->take();
    QVERIFY(calls.contains(QStringLiteral("setChannelProfile 0")));
    QVERIFY(calls.contains(QStringLiteral("setVideoProfile 10 false")));
    QVERIFY(!calls.contains(QStringLiteral("setClientRole 1")));
    QVERIFY(!calls.contains(QStringLiteral("setParameters {\"che.video.moreFecSchemeEnable\":true}")));
    QCOMPARE(m_channel->frameObserver()->previewWidth(), 320);
    QCOMPARE(m_channel->frameObserver()->previewHeight(), 180);
}

void tst_ProcessingAChannel::secondInitReleasesTheFirstEngine()
{
    initChannel();
    AgoraPacketObserver *first = m_channel->frameObserver();
    // Drops the calls of the first initialisation, so that the list read below starts with the
    // second one.
    RtcCallLog::instance()->clear();
    initChannel();
    const QStringList calls = RtcCallLog::instance()->take();
    // The first two calls of the second initialisation must be the release of the old engine and
    // then the creation of the new one, in that order.
    QCOMPARE(calls.mid(0, 2), (QStringList{QStringLiteral("release async"), QStringLiteral("create")}));
    // A repeated initialisation keeps the observer object, unlike leaveChannel(), after which
    // frameObserver() is null.
    QCOMPARE(m_channel->frameObserver(), first);

    // One observer and one event sink, each connected once: every frame
    // and every volume report still arrives once.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("61"), true);
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    // Listens at the source, while the next spy listens to the channel that passes the signal on.
    // With one connection the counts agree; with a second one, 3 reports at the source would
    // arrive as 6.
    QSignalSpy sunk(m_channel->eventHandler(), &AgoraEngineEventHandler::sigAudioVolumeIndication);
    QSignalSpy volumes(m_channel, &AudioVideoBase::sigAudioVolumeIndication);
    enter();
    // With the own camera closed, neighbouring frames in the spy belong to the one remote user and
    // can be compared with each other.
    m_channel->closeLocalVideo();
    RtcSimulation::instance()->setSpeakers({{QStringLiteral("61"), 9}}, 255);
    QTRY_VERIFY(volumes.count() >= 1 && frames.count() >= 6);
    m_channel->releaseEngine(); // the engine thread has ended: the spies are ours alone
    QCoreApplication::processEvents();
    QCOMPARE(volumes.count(), sunk.count());
    // The level comes from the total of 255, which gives 8, and not from the speaker's own volume
    // of 9.
    QCOMPARE(volumes.at(0), (QList<QVariant>{61u, 8}));
    // The test picture moves every frame: a frame seen twice came twice.
    for (int i = 1; i < frames.count(); ++i)
        QVERIFY(frames.at(i).at(1).value<QImage>() != frames.at(i - 1).at(1).value<QImage>());
}

// Just the "pre" host selects the other application id; stage and production share one.
void tst_ProcessingAChannel::appIdFollowsTheEnvironment_data()
{
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("appId");
    QTest::newRow("pre") << "pre-api.lumo.test/v2.4" << QString::fromLatin1(AvTestEnvironment::kAppIdPre);
    QTest::newRow("stage") << "stage-api.lumo.test/v2.4" << QString::fromLatin1(AvTestEnvironment::kAppId);
    QTest::newRow("production") << "api.lumo.test/v2.4" << QString::fromLatin1(AvTestEnvironment::kAppId);
}

void tst_ProcessingAChannel::appIdFollowsTheEnvironment()
{
    QFETCH(QString, apiBase);
    QFETCH(QString, appId);
    // Has to come before initChannel(), since the id is already part of the initialize call made
    // there.
    m_env->writeEnvironment(apiBase);
    initChannel();
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("initialize appId=") + appId));
}

// An empty expected value means that no device was selected and the engine's default stays. In the
// last row the display name "Speaker B" selects no player, yet the valid microphone id beside it
// still takes effect: each device is decided separately.
void tst_ProcessingAChannel::devicesFromTheChoiceFile_data()
{
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("recorder");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("expectedPlayer");
    QTest::addColumn<QString>("expectedRecorder");
    QTest::addColumn<QString>("expectedCamera");
    QTest::newRow("all chosen") << "spk-b" << "mic-a" << "cam-2" << "spk-b" << "mic-a" << "cam-2";
    QTest::newRow("no ids: defaults stay") << "" << "" << "" << "" << "" << "";
    QTest::newRow("unknown ids: defaults stay") << "spk-x" << "mic-x" << "cam-x" << "" << "" << "";
    QTest::newRow("names are not ids") << "Speaker B" << "mic-a" << "" << "" << "mic-a" << "";
}

void tst_ProcessingAChannel::devicesFromTheChoiceFile()
{
    QFETCH(QString, player);
    QFETCH(QString, recorder);
    QFETCH(QString, camera);
    RtcSimulation *sim = RtcSimulation::instance();
    // The device lists must be in place before initChannel(), which looks up the chosen ids in
    // them.
    sim->setDevices(RtcSimulation::Playback, {{QStringLiteral("Speaker A"), QStringLiteral("spk-a")},
                                              {QStringLiteral("Speaker B"), QStringLiteral("spk-b")}});
    sim->setDevices(RtcSimulation::Recording, {{QStringLiteral("Mic A"), QStringLiteral("mic-a")}});
    sim->setDevices(RtcSimulation::Camera, {{QStringLiteral("Cam 1"), QStringLiteral("cam-1")},
                                            {QStringLiteral("Cam 2"), QStringLiteral("cam-2")}});
    // The camera's key is spelled "carmer" in the choice file, and the lookup depends on that
    // spelling. The stored name "Speaker B" is there in every row, so the rows that expect no
    // player also show that this name alone selects nothing.
    AvTestEnvironment::writeDeviceChoice({{QStringLiteral("player"), player},
                                          {QStringLiteral("recorder"), recorder},
                                          {QStringLiteral("carmer"), camera},
                                          {QStringLiteral("player_device_name"), QStringLiteral("Speaker B")}});
    initChannel();
    QTEST(sim->localState().playbackDevice, "expectedPlayer");
    QTEST(sim->localState().recordingDevice, "expectedRecorder");
    QTEST(sim->localState().camera, "expectedCamera");
}

void tst_ProcessingAChannel::enterChannel_data()
{
    QTest::addColumn<int>("missing");    // 0 key, 1 name, 2 info, -1 none
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("joinResult");
    // Two separate outcomes: "engineAsked" tells whether a join call was made, "entered" whether
    // it succeeded. The row with -17 is the one where the engine is asked and the entry still
    // fails.
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("engineAsked");
    QTest::newRow("empty key still reaches the engine") << -1 << QByteArray("") << 0 << true << true;
    QTest::newRow("with a key") << -1 << QByteArray("k3y") << 0 << true << true;
    QTest::newRow("null key fails first") << 0 << QByteArray() << 0 << false << false;
    QTest::newRow("null name fails first") << 1 << QByteArray("k") << 0 << false << false;
    QTest::newRow("null info fails first") << 2 << QByteArray("k") << 0 << false << false;
    QTest::newRow("engine refuses the join") << -1 << QByteArray("k") << -17 << false << true;
}

void tst_ProcessingAChannel::enterChannel()
{
    QFETCH(int, missing);
    QFETCH(QByteArray, key);
    QFETCH(int, joinResult);
    QFETCH(bool, entered);
    QFETCH(bool, engineAsked);
    initChannel();
    RtcSimulation::instance()->setJoinResult(joinResult);
    RtcCallLog::instance()->clear();
    // Both counts are read straight after the call without an event loop, so the result signal has
    // to be emitted before enterChannel() returns. Exactly one of the two signals is expected in
    // every row.
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    QSignalSpy failure(m_channel, &AudioVideoBase::createRoomFail);
    // The null pointers come from "missing" and not from the key column: constData() of a null
    // QByteArray still points to an empty string, so it could not stand for a null key.
    const bool ok = m_channel->enterChannel(missing == 0 ? nullptr : key.constData(),
                                            missing == 1 ? nullptr : "lesson-9", missing == 2 ? nullptr : "",
                                            1234, m_rights, 0);
    QCOMPARE(ok, entered);
    QCOMPARE(success.count(), entered ? 1 : 0);
    QCOMPARE(failure.count(), entered ? 0 : 1);
    const bool asked = !RtcCallLog::instance()->calls().filter(QStringLiteral("joinChannel")).isEmpty();
    QCOMPARE(asked, engineAsked);
    QCOMPARE(RtcSimulation::instance()->localState().joined, entered);
}

void tst_ProcessingAChannel::leaveWaitsForConfirmationOrTimeOut_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("never confirmed: time-out") << false;
}

void tst_ProcessingAChannel::leaveWaitsForConfirmationOrTimeOut()
{
    QFETCH(bool, confirmed);
    initChannel();
    enter();
    RtcSimulation::instance()->setLeaveConfirmed(confirmed);
    // The two limits tell the ways out apart. A confirmed leave may wait 10000 ms but must be back
    // before 5000, so it cannot have run into the time-out; an unconfirmed one has a time-out of
    // 200 ms and must have used at least 150 of it.
    m_channel->setLeaveWaitMs(confirmed ? 10000 : 200);
    RtcCallLog::instance()->clear();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_channel->leaveChannel());
    if (confirmed)
        QVERIFY(clock.elapsed() < 5000);
    else
        QVERIFY(clock.elapsed() >= 150); // coarse timers may fire a little early
    // Audio and video are switched off before the channel is left, and the frame observer is taken
    // off the engine after that. The same four calls are expected whether or not the leave was
    // confirmed.
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{QStringLiteral("disableAudio"), QStringLiteral("disableVideo"),
                          QStringLiteral("leaveChannel"), QStringLiteral("registerVideoFrameObserver null")}));
    QVERIFY(!m_channel->frameObserver());
    QVERIFY(!RtcSimulation::instance()->localState().joined);

    // The next initialisation brings a fresh observer.
    initChannel();
    QVERIFY(m_channel->frameObserver());
}

void tst_ProcessingAChannel::framesBecomeImages()
{
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("77"), true);
    initChannel();
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    enter();
    m_channel->openLocalVideo();
    QMap<uint, QSize> sizes;
    // The lambda runs again at each attempt and goes through all frames received so far. The map
    // keeps the latest size for each uid and the wait ends once both uids have shown up.
    QTRY_VERIFY([&] {
        for (const QList<QVariant> &f : frames)
            sizes.insert(f.at(0).toUInt(), f.at(1).value<QImage>().size());
        return sizes.contains(0) && sizes.contains(77);
    }());
    // Uid 0 stands for the own camera, which arrives in the small preview size. The remote picture
    // keeps its 320 x 240.
    QCOMPARE(sizes.value(0), QSize(160, 120));
    QCOMPARE(sizes.value(77), QSize(320, 240));
    // Rules out frames under a third uid, which the wait above would let through.
    QCOMPARE(sizes.size(), 2);
}

void tst_ProcessingAChannel::remoteIdsThatAreNoNumberNeverShowAsOwnCamera()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("abc"), true);
    sim->addRemoteUser(QStringLiteral("88"), true);
    initChannel();
    enter();
    // With the own camera closed, a frame on uid 0 could come only from "abc" being turned into a
    // number: Qt's toUInt() returns 0 for text it cannot convert.
    m_channel->closeLocalVideo();
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    // "abc" streams as often as 88 does; none of it may land on uid 0.
    QTRY_VERIFY(frames.count() >= 10);
    // Stops the source before the spy is read; processEvents() then delivers what was still
    // queued, so late frames are checked too.
    m_channel->releaseEngine();
    QCoreApplication::processEvents();
    for (const QList<QVariant> &f : frames)
        QCOMPARE(f.at(0).toUInt(), 88u);
}

void tst_ProcessingAChannel::eventsBecomeSignals()
{
    RtcSimulation *sim = RtcSimulation::instance();
    initChannel();
    QSignalSpy joins(m_channel, &AudioVideoBase::sigJoinOrLeaveRoom);
    QSignalSpy quality(m_channel, &AudioVideoBase::pushAudioQualityToQos);
    QSignalSpy frameRate(m_channel, &AudioVideoBase::pushFrameRateToQos);
    enter();
    sim->addRemoteUser(QStringLiteral("501"));
    // Each event is awaited before the next is triggered, so that every count belongs to one known
    // cause.
    QTRY_COMPARE(joins.count(), 1);
    QCOMPARE(joins.at(0), (QList<QVariant>{501u, 1}));
    sim->reportAudioQuality(QStringLiteral("501"), 2, 80, 3);
    QTRY_COMPARE(quality.count(), 1);
    // The values arrive as strings and in another order than they were reported: the report (2,
    // 80, 3) becomes "3", "80", "2", with the last value first.
    QCOMPARE(quality.at(0), (QList<QVariant>{"agora", "3", "80", "2"}));
    sim->reportRemoteVideoStats(QStringLiteral("501"), 14, 320, 240, 200);
    QTRY_COMPARE(frameRate.count(), 1);
    // Of the four reported numbers only the frame rate, 14, is passed on; the size and the last
    // value are not part of the signal.
    QCOMPARE(frameRate.at(0), (QList<QVariant>{"agora", "14"}));
    sim->removeRemoteUser(QStringLiteral("501"));
    QTRY_COMPARE(joins.count(), 2);
    // The second argument is 1 for a user who joins and 0 for one who leaves.
    QCOMPARE(joins.at(1), (QList<QVariant>{501u, 0}));
}

// The rows inside the range fit total * 8 / 255 in whole numbers: 32 * 8 = 256 gives 1, 31 * 8 =
// 248 gives 0, and 128 * 8 = 1024 gives 4. Totals outside 0 to 255 are held at the ends, so 400
// gives 8 and -3 gives 0.
void tst_ProcessingAChannel::volumeLevel_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("level");
    QTest::newRow("255") << 255 << 8;
    QTest::newRow("32") << 32 << 1;
    QTest::newRow("31") << 31 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("128") << 128 << 4;
    QTest::newRow("above the range") << 400 << 8;
    QTest::newRow("below the range") << -3 << 0;
}

void tst_ProcessingAChannel::volumeLevel()
{
    QFETCH(int, total);
    QFETCH(int, level);
    QCOMPARE(AgoraEngineEventHandler::volumeLevel(total), level);
}

// Calls the handler directly, without a channel or an engine. With no speakers nothing is emitted,
// even though the total is 200, both for a null array and for a real array with a count of 0.
void tst_ProcessingAChannel::volumeIndicationWithoutSpeakers()
{
    AgoraEngineEventHandler handler;
    QSignalSpy spy(&handler, &AgoraEngineEventHandler::sigAudioVolumeIndication);
    handler.onAudioVolumeIndication(nullptr, 0, 200);
    const RtcASpeaker none[1] = {};
    handler.onAudioVolumeIndication(none, 0, 200);
    QCOMPARE(spy.count(), 0);
    const RtcASpeaker speakers[2] = {{9, 100}, {10, 50}};
    handler.onAudioVolumeIndication(speakers, 2, 255);
    QCOMPARE(spy.count(), 1);
    // Two speakers still make one signal. It carries the uid of the first, 9, and the level of the
    // total: 255 gives 8, whereas the volumes 100 and 50 play no part.
    QCOMPARE(spy.at(0), (QList<QVariant>{9u, 8}));
}

// Pins the age limit and the name pattern. A log 14 days old stays and one 15 days old goes; an
// impossible date such as month 13, day 45 counts as old; files that do not end in the log pattern
// stay, whatever date they begin with.
void tst_ProcessingAChannel::oldLogsRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    const QDate today = QDate::currentDate();
    const auto day = [&](int back) { return today.addDays(-back).toString(QStringLiteral("yyyyMMdd")); };
    QTest::newRow("1 January 2017") << "20170101log.log" << true;
    QTest::newRow("old second part") << "20170101log_1.log" << true;
    QTest::newRow("old third part") << "20170101log_2.log" << true;
    QTest::newRow("today") << day(0) + "log.log" << false;
    QTest::newRow("14 days ago") << day(14) + "log.log" << false;
    QTest::newRow("15 days ago") << day(15) + "log_1.log" << true;
    QTest::newRow("our pattern, no real date") << "20171345log.log" << true;
    QTest::newRow("someone else's file") << "notes.txt" << false;
    QTest::newRow("no date before the suffix") << "agorasdklog.log" << false;
    QTest::newRow("old date, other suffix") << "20170101log.log.bak" << false;
}

void tst_ProcessingAChannel::oldLogsRemoved()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    // The file has to exist before initChannel(), because the old logs are removed during the
    // initialisation.
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/teaLog"));
    QFile f(folder + "/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    initChannel();
    QCOMPARE(!QFileInfo::exists(folder + "/" + name), removed);
    // Rows that expect the file to stay would otherwise leave it for the following rows. Where it
    // is already gone, remove() just returns false.
    QFile::remove(folder + "/" + name);
}

// Runs without a GUI application, so no display is needed; the pictures compared here are QImage
// values, which can be used without one.
QTEST_GUILESS_MAIN(tst_ProcessingAChannel)
#include "tst_processingachannel.moc"
