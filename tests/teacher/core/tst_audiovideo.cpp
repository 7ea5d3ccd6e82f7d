// The teacher's audio/video side: the plug-in host on our stand-in plug-in
// (its engine's simulated room shared with this program), the channel
// facade for QML and the video tile.
#include "AudioVideoCenter.h"
#include "pc-common/log/DebugLog.h"
#include "DocumentsFolder.h"
#include "teacher/core/ExternalCallChanncel.h"
#include "HttpStub.h"
#include "IAudioVideoCtrl.h"
#include "ProcessEnd.h"
#include "RtcSimulation.h"
#include "SettingFile.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "VideoRender.h"

#include <QDir>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// LUMO_BIN_DIR has to be a quoted string from the build: it is joined to the file name at compile
// time. The tests with a center of their own load this path directly, while the facades find the
// plug-in by themselves.
const QString kPlugin = QStringLiteral(LUMO_BIN_DIR "/libLuAudioVideoManager.so");

// Asks the loaded plug-in for its record of calls by method name, so this program needs no plug-in
// header for it. The list stays empty when the call cannot be made, for instance with no plug-in
// loaded.
QStringList pluginCalls(AudioVideoCenter &center)
{
    QStringList calls;
    QMetaObject::invokeMethod(center.plugin(), "calls", Q_RETURN_ARG(QStringList, calls));
    return calls;
}

// Fetches the values of the last channel start as texts, in the order they were handed over;
// channelValues compares the whole list, so a swapped pair shows as well as a wrong value.
QStringList startValues(AudioVideoCenter &center)
{
    QStringList values;
    QMetaObject::invokeMethod(center.plugin(), "lastChannelValues", Q_RETURN_ARG(QStringList, values));
    return values;
}

// Replaces the device file as a whole: the folder goes first, so no key of an earlier test
// survives. The file is in INI format despite its ending. The values are on disk when this
// returns, because QSettings writes them out at the latest in its destructor.
void writeDeviceFile(const QMap<QString, QString> &values)
{
    const QString folder = DocumentsFolder::path() + QStringLiteral("/Lumo/temp");
    QDir(folder).removeRecursively();
    // In a helper a failed QVERIFY leaves just this function; the calling test is marked failed
    // but runs on.
    QVERIFY(QDir().mkpath(folder));
    QSettings file(folder + QStringLiteral("/deviceInfo.dll"), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    file.beginGroup(QStringLiteral("Device"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
}

// Gives a record the lesson the tests expect: the current user is the teacher, and uid 17 belongs
// to student 20002, the pair behind the join checks. The student list is replaced, not added to,
// and avRights is left as it was.
void fill(StudentData &record)
{
    record.currentUserId = QStringLiteral("10001");
    record.teacher.userId = record.currentUserId;
    record.agoraUid = QStringLiteral("501");
    record.liveroomId = QStringLiteral("9001");
    record.apiVersion = QStringLiteral("2.5");
    record.appVersion = QStringLiteral("2.4.001");
    record.token = QStringLiteral("tok-1");
    record.programPath = QStringLiteral("/opt/lumo/grouplead");
    record.programName = QStringLiteral("grouplead");
    record.channelKey = QStringLiteral("key-1");
    record.channelName = QStringLiteral("room-1");
    Student s;
    s.userId = QStringLiteral("20002");
    s.uid = 17;
    // Not in the room yet; joinReports watches this turn to "1".
    s.status3 = QStringLiteral("0");
    record.students = {s};
}

} // namespace

// Qt Test runs the slots in the order declared, and that order matters here. facadeBeforeAnyStart
// needs the shared center still without a plug-in, which facadesLoadOnceAndRelayOnce later loads
// for the rest of the process. The tests between them build centers of their own on local records,
// and closeAllWidget, which leaves the channel and replaces the process end, comes last.
class TestAudioVideo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void facadeBeforeAnyStart();
    void channelValues_data();
    void channelValues();
    void switches_data();
    void switches();
    void withoutPlugin();
    void joinReports();
    void facadesLoadOnceAndRelayOnce();
    void videoRender();
    void readDeviceSetting();
    void closeAllWidget();

private:
    QTemporaryDir m_dir;
    // Lends its pointer to each local StudentData. Declared after m_dir, so it is destroyed before
    // the folder holding its file is removed.
    std::unique_ptr<SettingFile> m_settings;
};

void TestAudioVideo::initTestCase()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    // The facades work on the shared center and are given no record by the tests, so the shared
    // one is filled before any of them starts.
    fill(*StudentData::getInstance());
    RtcSimulation::instance()->reset();
}

// Changing the channel before any start must do no harm and must not load the plug-in as a side
// effect.
void TestAudioVideo::facadeBeforeAnyStart()
{
    ExternalCallChanncel facade;
    facade.changeChanncel();
    QVERIFY(!AudioVideoCenter::getInstance()->isLoaded());
}

// The channel is the supplier text in the state, the type is the first value the plug-in gets for
// it: 1 and 2 pass unchanged, 3 becomes 4. With no rights entry for the teacher the microphone
// argument falls back to "1".
void TestAudioVideo::channelValues_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mute");    // the own microphone text in the rights, "" none
    QTest::addColumn<QString>("muteArg");
    QTest::newRow("channel 1, no rights") << "1" << "1" << "" << "1";
    QTest::newRow("channel 2, muted") << "2" << "2" << "0" << "0";
    QTest::newRow("channel 3 is type 4") << "3" << "4" << "1" << "1";
}

void TestAudioVideo::channelValues()
{
    QFETCH(QString, channel);
    QFETCH(QString, type);
    QFETCH(QString, mute);
    QFETCH(QString, muteArg);
    // Written before the start, since the three device names are expected among its values.
    writeDeviceFile({{"player_device_name", "Speaker A"}, {"recorder_device_name", "Mic B"}, {"carmer", "Cam C"}});
    StudentData record(m_settings.get());
    fill(record);
    // An empty text stands for no entry at all, not for an entry with empty text.
    if (!mute.isEmpty())
        record.avRights.insert(record.currentUserId, {QStringLiteral("1"), mute});
    record.avRights.insert(QStringLiteral("20002"), {QStringLiteral("1"), QStringLiteral("0")});
    TemporaryParameter state;
    state.m_supplier = channel;
    // The center works on the addresses of record and state; declared after them, it is destroyed
    // first.
    AudioVideoCenter center(&record, &state);
    center.loadPlugin(kPlugin);
    QVERIFY(center.isLoaded());
    center.initChannel();
    // The rights travel as one text of id=microphone pairs joined by semicolons. The row with "0"
    // gives "10001=0;20002=0"; without an entry for the teacher just "20002=0" remains.
    const QString mutes = mute.isEmpty() ? QStringLiteral("20002=0") : QStringLiteral("10001=%1;20002=0").arg(mute);
    QCOMPARE(startValues(center),
             (QStringList{type, "1", muteArg, "1", "1", "501", "9001", "2.5", "2.4.001", "tok-1",
                          "/opt/lumo/grouplead", "grouplead", "", "Speaker A", "Mic B", "Cam C", mutes, "0", "key-1",
                          "room-1", "1"}));
    // The spy is set up after initChannel, so the success has to arrive later through the event
    // loop; one sent during the call would be missed.
    QSignalSpy made(&center, &AudioVideoCenter::createRoomSucess);
    QTRY_COMPARE(made.count(), 1);
}

// Just the text "0" switches off; an empty or unknown text counts as on.
void TestAudioVideo::switches_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("0 switches off") << "0" << "close";
    QTest::newRow("1 switches on") << "1" << "open";
    QTest::newRow("empty switches on") << "" << "open";
    QTest::newRow("other text switches on") << "x" << "open";
}

void TestAudioVideo::switches()
{
    QFETCH(QString, status);
    QFETCH(QString, suffix);
    StudentData record(m_settings.get());
    fill(record);
    TemporaryParameter state;
    AudioVideoCenter center(&record, &state);
    center.loadPlugin(kPlugin);
    center.closeVideo(status);
    center.closeAudio(status);
    const QStringList calls = pluginCalls(center);
    // Video is switched before audio, so the audio call is the last entry and the video call the
    // one before it. Status "0" must end the list with closeLocalVideo, closeLocalAudio; earlier
    // entries are not looked at.
    QVERIFY2(calls.endsWith(QStringLiteral("%1LocalAudio").arg(suffix)), qPrintable(calls.join(',')));
    QCOMPARE(calls.at(calls.size() - 2), QStringLiteral("%1LocalVideo").arg(suffix));
}

// With a path that leads nowhere the center stays unloaded, and each call below must simply
// return; the two beauty calls answer 0 and false.
void TestAudioVideo::withoutPlugin()
{
    StudentData record(m_settings.get());
    fill(record);
    TemporaryParameter state;
    AudioVideoCenter center(&record, &state);
    center.loadPlugin(QStringLiteral(LUMO_BIN_DIR "/nothing/libLuAudioVideoManager.so"));
    QVERIFY(!center.isLoaded());
    center.initChannel();
    center.closeVideo(QStringLiteral("0"));
    center.closeAudio(QStringLiteral("1"));
    center.exitChannel();
    center.setStayInclassroom();
    QCOMPARE(center.enableBeauty(1), 0);
    QCOMPARE(center.getBeautyIsOn(), false);
}

void TestAudioVideo::joinReports()
{
    StudentData record(m_settings.get());
    fill(record);
    TemporaryParameter state;
    AudioVideoCenter center(&record, &state);
    QSignalSpy joined(&center, &AudioVideoCenter::sigJoinroom);

    // No student has uid 99, so the report is dropped: no signal and no change to the record.
    center.slotJoinroom(99, 1);
    QCOMPARE(joined.count(), 0);
    QVERIFY(record.usersInRoom.isEmpty());

    // A leave report of a student not in the room passes on and adds nobody.
    center.slotJoinroom(17, 0);
    QCOMPARE(joined.count(), 1);
    QCOMPARE(joined.at(0), (QVariantList{17u, QStringLiteral("20002"), 0}));
    QCOMPARE(record.students.at(0).status3, QStringLiteral("0"));
    QVERIFY(record.usersInRoom.isEmpty());

    // A join passes on with the uid turned into the user id, and also marks the student present in
    // both places, status3 and usersInRoom.
    center.slotJoinroom(17, 1);
    QCOMPARE(joined.count(), 2);
    QCOMPARE(joined.at(1), (QVariantList{17u, QStringLiteral("20002"), 1}));
    QCOMPARE(record.students.at(0).status3, QStringLiteral("1"));
    QVERIFY(record.usersInRoom.contains(QStringLiteral("20002")));

    // A later leave report passes on; presence is never taken away here.
    center.slotJoinroom(17, 0);
    QCOMPARE(joined.count(), 3);
    QCOMPARE(joined.at(2).at(2).toInt(), 0);
    QCOMPARE(record.students.at(0).status3, QStringLiteral("1"));
    QVERIFY(record.usersInRoom.contains(QStringLiteral("20002")));
}

void TestAudioVideo::facadesLoadOnceAndRelayOnce()
{
    // Clears what the earlier centers left in the simulated room, which is shared by the whole
    // process.
    RtcSimulation::instance()->reset();
    ExternalCallChanncel first;
    ExternalCallChanncel second;
    QSignalSpy joinedFirst(&first, &ExternalCallChanncel::sigJoinroom);
    QSignalSpy joinedSecond(&second, &ExternalCallChanncel::sigJoinroom);
    QSignalSpy failedFirst(&first, &ExternalCallChanncel::createRoomFail);
    QSignalSpy failedSecond(&second, &ExternalCallChanncel::createRoomFail);
    QSignalSpy made(&first, &ExternalCallChanncel::createRoomSucess);
    // Also a check: the test fails if this message, ending in the plug-in's path, is never
    // printed.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^=====ExternalCallChanncel::initVideoChancel===== .*/libLuAudioVideoManager.so$"));
    first.initVideoChancel();
    QTRY_COMPARE(made.count(), 1);
    second.initVideoChancel();
    // The spy sits on the first facade, yet counts the start asked for by the second: both hear
    // the one shared center.
    QTRY_COMPARE(made.count(), 2);
    AudioVideoCenter *center = AudioVideoCenter::getInstance();
    QVERIFY(center->isLoaded());

    RtcSimulation::instance()->addRemoteUser(QStringLiteral("17"));
    QTRY_COMPARE(joinedFirst.count(), 1);
    QTRY_COMPARE(joinedSecond.count(), 1);
    QTest::qWait(50); // a doubled wiring would show by now
    QCOMPARE(joinedFirst.count(), 1);
    QCOMPARE(joinedSecond.count(), 1);
    QCOMPARE(joinedFirst.at(0).at(1).toString(), QStringLiteral("20002"));

    // An audio-quality report changes nothing; a refused join reaches each facade once.
    RtcSimulation::instance()->reportAudioQuality(QStringLiteral("17"), 3, 20, 1);
    RtcSimulation::instance()->setJoinResult(-1);
    first.changeChanncel();
    QTRY_COMPARE(failedFirst.count(), 1);
    // Compared without waiting: the same report must have reached the second facade by the time
    // the first has it.
    QCOMPARE(failedSecond.count(), 1);
    // Put back so that the channel start in closeAllWidget is not refused.
    RtcSimulation::instance()->setJoinResult(0);
}

void TestAudioVideo::videoRender()
{
    AudioVideoCenter *center = AudioVideoCenter::getInstance();
    VideoRender tile;
    tile.setSize(QSizeF(230, 133));
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(Qt::red);
    emit center->renderVideoFrameImage(17, frame, 90);
    QVERIFY(tile.currentImage().isNull()); // no id: nothing taken
    QCOMPARE(tile.imageId(), QStringLiteral("-1"));

    tile.setImageId(QStringLiteral("17"));
    emit center->renderVideoFrameImage(18, frame, 0);
    QVERIFY(tile.currentImage().isNull());
    emit center->renderVideoFrameImage(17, frame, 90);
    // The frame is scaled to cover the tile with its proportions kept: 640 x 480 at width 230
    // gives height 172, more than the tile's 133. Turned by 90 degrees it would be taller than
    // wide.
    QCOMPARE(tile.currentImage().size(), QSize(230, 172)); // rotation not applied
    // The overhang is split between top and bottom: (133 - 172) / 2 is -19.5, cut to -19.
    QCOMPARE(VideoRender::paintOrigin(tile.currentImage().size(), QSize(230, 133)), QPoint(0, -19));

    tile.setImageId(QStringLiteral("abc"));
    // A text that is no number becomes id 0, not the initial -1.
    QCOMPARE(tile.imageId(), QStringLiteral("0"));
}

void TestAudioVideo::readDeviceSetting()
{
    const QString folder = DocumentsFolder::path() + QStringLiteral("/Lumo/temp");
    QDir(folder).removeRecursively();
    // Reading with the folder gone gives an empty text and creates the folder, as the next line
    // checks.
    QCOMPARE(AudioVideoCenter::readDeviceSetting(QStringLiteral("carmer")), QString());
    QVERIFY(QDir(folder).exists());
    writeDeviceFile({{"carmer", "Cam C"}});
    QCOMPARE(AudioVideoCenter::readDeviceSetting(QStringLiteral("carmer")), QStringLiteral("Cam C"));
    QCOMPARE(AudioVideoCenter::readDeviceSetting(QStringLiteral("player_device_name")), QString());
}

void TestAudioVideo::closeAllWidget()
{
    HttpStub stub;
    QVERIFY(stub.start());
    // The uploads get no reply, so the close has to go on once its own wait runs out.
    stub.setNeverAnswer(QStringLiteral("/log/logUpload"));
    QTemporaryDir logs;
    const QString previous = logs.filePath(QStringLiteral("grouplead_before.log"));
    QFile before(previous);
    QVERIFY(before.open(QIODevice::WriteOnly));
    before.write("a line\n");
    before.close();
    DebugLog *log = DebugLog::getInstance();
    log->setUploadSource([&] {
        DebugLog::Upload u;
        u.apiUrl = QStringLiteral("127.0.0.1:%1").arg(stub.port());
        u.lessonId = QStringLiteral("9001");
        u.token = QStringLiteral("tok-1");
        u.channelLogPath = previous;
        return u;
    });
    // The caller's wait shortened from the program's 5000 ms; the worker's own
    // bound is long, so that even on a busy machine each upload reaches the
    // stub (the stub going at the end ends them).
    log->setUploadTimeouts(400, 20000);
    log->setProgramFolder(logs.path());
    QVERIFY(log->openLogFile(QStringLiteral("grouplead")));
    QFile current(log->logFilePath());
    QVERIFY(current.open(QIODevice::Append));
    current.write("a line\n");
    current.close();
    // Opening uploaded the earlier channel log; that upload reaches the stub
    // after its wait ended: counted here, not below.
    QTRY_COMPARE_WITH_TIMEOUT(stub.count(QStringLiteral("/log/logUpload")), 1, 20000);
    stub.clearRequests();
    int ended = -1;
    // Stands in for ending the process, which would otherwise take the test program with it; ended
    // turning from -1 to 0 shows that the close got that far.
    ExternalCallChanncel::setProcessEnd([&ended] { ended = 0; });

    ExternalCallChanncel facade;
    // Makes sure a plug-in is loaded to record exitChannel, even when this test is run by itself.
    facade.initVideoChancel();
    facade.closeAlllWidget();
    QCOMPARE(ended, 0);
    QVERIFY(!log->isLogFileOpen());
    // The requests were cleared above, so these two come from the close alone. They are waited for
    // because the close may return before they reach the stub.
    QTRY_COMPARE_WITH_TIMEOUT(stub.count(QStringLiteral("/log/logUpload")), 2, 20000);
    QVERIFY(pluginCalls(*AudioVideoCenter::getInstance()).endsWith(QStringLiteral("exitChannel")));
}

QTEST_MAIN(TestAudioVideo)
#include "tst_audiovideo.moc"
