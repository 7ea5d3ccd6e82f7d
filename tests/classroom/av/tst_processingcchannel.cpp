/*
 * Drives the channel singleton through initialising, entering and leaving a room, with a stub
 * answering the platform's HTTP requests and a simulated RTC SDK underneath. Most cases script the
 * answers first, then compare the signed requests, the SDK call log and the emitted signals with
 * what is expected. The channel object is shared by the cases, while the stubbed world and the
 * room id are new for each run, so a room must be left before its world is deleted. A few cases
 * skip the channel's life cycle and call the microphone matching, the picture callback or the
 * frame store directly.
 */
#include "ChannelTestSupport.h"

#include <LuHttpClientUtils.h>
#include <Processing_C_Channel.h>
#include <TestPicture.h>
#include <VideoFrameStore.h>

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstring>

namespace {
// Copies the Y, U and V planes into one block without gaps, row by row, because a plane's stride
// may be wider than its visible width. A 64x48 frame gives 3072 + 768 + 768 = 4608 bytes. The
// tests rely on this exact length when they pass one byte too few.
QByteArray packed(const I420Frame &f)
{
    QByteArray out;
    for (int r = 0; r < f.height(); ++r)
        out.append(reinterpret_cast<const char *>(f.y()) + r * f.yStride(), f.width());
    for (int r = 0; r < f.chromaHeight(); ++r)
        out.append(reinterpret_cast<const char *>(f.u()) + r * f.uStride(), f.chromaWidth());
    for (int r = 0; r < f.chromaHeight(); ++r)
        out.append(reinterpret_cast<const char *>(f.v()) + r * f.vStride(), f.chromaWidth());
    return out;
}
} // namespace

class tst_ProcessingCChannel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after each test function, and once per row where a
    // _data function supplies rows.
    void init();
    void cleanup();

    void platformRequests_data();
    void platformRequests();
    void failedRequestsEndTheInitialisation_data();
    void failedRequestsEndTheInitialisation();
    void presenterCreatesJoinsAndReports();
    void createResults_data();
    void createResults();
    void creatingTheSameRoomAgainIsASuccess();
    void teacherAccountCreatesAtLogin();
    void guestJoinFails();
    void devicesAfterTheJoin();
    void microphoneNames_data();
    void microphoneNames();
    void receivedPictures_data();
    void receivedPictures();
    void simulatedUserReachesItsUid();
    void leavingTwiceActsOnce();
    void leavingWhileTheJoinIsOnItsWay();
    void frameStoreFit_data();
    void frameStoreFit();
    void frameStoreAgeAndInput();

private:
    // Returns the channel's own result, so a case can expect failure as well as success. Role 1 is
    // the presenter path, which also asks for a live room; role 2 does not.
    bool initChannel(int role = 1);
    void enter();

    ChannelWorld *m_world = nullptr;
    // Fetched once, when QTEST_MAIN constructs the test object after the application object. It
    // outlives each ChannelWorld, so state left in it would carry over into the next case.
    Processing_C_Channel *m_channel = Processing_C_Channel::getInstance();
    AvRights m_rights;
    QString m_roomId;
    // Grows by one with each init(), so data rows get separate rooms too: the first run uses 9100,
    // the next 9101.
    int m_nextRoom = 9100;
};

void tst_ProcessingCChannel::init()
{
    // Has to come first: the stub configured below belongs to this world, and initChannel() reads
    // the app path and name from it.
    m_world = new ChannelWorld;
    HttpStub &stub = m_world->stub;
    // Default answers for a successful run. A case that needs another answer sets the same path
    // again before it calls initChannel(). The account's prefix matters: a "tea_" account makes
    // the channel create its room at login, without enterChannel().
    stub.setJson(ChannelWorld::path(QStringLiteral("/im/getToken")),
                 "{\"result\":\"success\",\"data\":{\"token\":\"im-token\",\"accid\":\"stu_1234\"}}");
    stub.setJson(ChannelWorld::path(QStringLiteral("/im/createLiveRoom")),
                 "{\"result\":\"success\",\"data\":{\"pushUrl\":\"rtmp://127.0.0.1/live/9001\"}}");
    stub.setJson(ChannelWorld::path(QStringLiteral("/im/saveRoomInfo")), "{\"result\":\"success\"}");
    // Rooms stay created in the library: every case has its own.
    m_roomId = QString::number(m_nextRoom++);
}

void tst_ProcessingCChannel::cleanup()
{
    // Leaves while the stub and the simulation still exist. Cases that have already left can pass
    // through here too, since a second leave does nothing.
    m_channel->leaveChannel();
    // The simulation's joined state is polled with the event loop running, so an end of chat that
    // completes later is still waited for.
    QTRY_VERIFY(!RtcSimulation::instance()->localState().joined);
    // Delivers events still queued from the leave before the world they may refer to is gone.
    QCoreApplication::processEvents();
    delete m_world;
    m_world = nullptr;
}

bool tst_ProcessingCChannel::initChannel(int role)
{
    QString logPath = QStringLiteral("/tmp/channel.log");
    // The device names are chosen for devicesAfterTheJoin(): "Mic A (Realtek)" is in that case's
    // list, while "Speaker B" and "cam-2" are not.
    return m_channel->initChannel(1, role, QStringLiteral("1234"), m_roomId, QStringLiteral("1"), QStringLiteral("1"),
                                  QStringLiteral("Speaker B"), QStringLiteral("Mic A (Realtek)"), QStringLiteral("cam-2"),
                                  QStringLiteral("2.5"), QStringLiteral("2.4.001"), QStringLiteral("secret-token"),
                                  m_world->env->appPath(), m_world->env->appName(), logPath);
}

void tst_ProcessingCChannel::enter()
{
    // The outcome arrives later through signals, so callers create their spies before this call
    // and wait with the QTRY macros.
    m_channel->enterChannel("", "", "", 1234, m_rights, 0);
}

void tst_ProcessingCChannel::platformRequests_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("liveRoom");
    QTest::newRow("presenter: account, then live room") << 1 << true;
    QTest::newRow("role 2: account only") << 2 << false;
}

// The requests are read straight after initChannel() returns, without waiting. Both platform
// requests must therefore be finished, in the order account then live room, by the time it
// returns.
void tst_ProcessingCChannel::platformRequests()
{
    QFETCH(int, role);
    QFETCH(bool, liveRoom);
    QVERIFY(initChannel(role));

    const QList<HttpStub::Request> requests = m_world->stub.requests();
    QCOMPARE(requests.size(), liveRoom ? 2 : 1);
    const HttpStub::Request account = requests.at(0);
    QCOMPARE(account.path, ChannelWorld::path(QStringLiteral("/im/getToken")));
    QVERIFY(account.header("Content-Type").startsWith("multipart/form-data"));
    QVERIFY(account.signValid);
    QCOMPARE(account.param("type"), QStringLiteral("2"));
    QCOMPARE(account.param("token"), QStringLiteral("secret-token"));
    // Signed over timestamp, token and type, in that order.
    QCOMPARE(account.sign, LuHttpClientUtils::getMd5(QStringLiteral("timestamp=%1&token=secret-token&type=2")
                                                         .arg(account.param("timestamp")))
                               .toUpper());
    if (liveRoom) {
        const HttpStub::Request room = requests.at(1);
        QCOMPARE(room.path, ChannelWorld::path(QStringLiteral("/im/createLiveRoom")));
        QVERIFY(room.signValid);
        QCOMPARE(room.param("lessonId"), m_roomId);
    }
    const QStringList calls = RtcCallLog::instance()->calls();
    // The log shows the length of the database key and "set" for the token, not their values, so
    // these two checks prove that something was passed on, not what it was.
    QVERIFY(calls.contains(QStringLiteral("nim.client_init appKey=00112233445566778899aabbccddeeff dir=NIM_EDU_LUMO "
                                          "install= dbKeyLength=7")));
    QVERIFY(calls.contains(QStringLiteral("nim.client_login stu_1234 token=set")));
}

// An empty logLine marks the row in which initialisation is expected to succeed; the other rows
// name the message that must be logged.
void tst_ProcessingCChannel::failedRequestsEndTheInitialisation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("account refused") << "/im/getToken" << QByteArray("{\"result\":\"fail\"}")
                                     << "========== Processing_C_Channel doGet_User_Name_pwd() failed";
    QTest::newRow("live room refused") << "/im/createLiveRoom" << QByteArray("{\"result\":\"error\"}")
                                       << "========== Processing_C_Channel doGet_Push_Url() failed";
    QTest::newRow("SUCCESS in capitals passes") << "/im/getToken"
                                                << QByteArray("{\"result\":\"SUCCESS\",\"data\":{\"accid\":\"stu_1\","
                                                              "\"token\":\"t\"}}")
                                                << "";
}

void tst_ProcessingCChannel::failedRequestsEndTheInitialisation()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    QFETCH(QString, logLine);
    m_world->stub.setJson(ChannelWorld::path(path), reply);
    // Must exist before initChannel(), or the failure message would be logged before capturing
    // starts.
    LogCapture log;
    // Expected to be true exactly when no failure message is expected. "SUCCESS" in the reply
    // therefore has to be accepted just like "success".
    QCOMPARE(initChannel(), logLine.isEmpty());
    if (!logLine.isEmpty()) {
        QVERIFY(log.contains(logLine));
        // The SDK is not touched.
        QVERIFY(RtcCallLog::instance()->calls().filter(QStringLiteral("nim.client_init")).isEmpty());
    }
}

void tst_ProcessingCChannel::presenterCreatesJoinsAndReports()
{
    // Scripted before the join so that the number can be recognised at the end of the case, in the
    // "42;;42" carried by sigAudioName.
    RtcScript::instance()->setResult(QStringLiteral("nim.joinRoom.channelId"), 42);
    QVERIFY(initChannel());
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    QSignalSpy names(m_channel, &AudioVideoBase::sigAudioName);
    QSignalSpy changes(m_channel, &Processing_C_Channel::sigChangeChannel);
    QThread *reportedOn = nullptr;
    // With a direct connection the lambda runs in whichever thread emits the signal, so reportedOn
    // records the emitter's thread. A queued connection would run it in this object's thread and
    // the check below would prove nothing.
    connect(m_channel, &Processing_C_Channel::sigChangeChannel, this, [&] { reportedOn = QThread::currentThread(); },
            Qt::DirectConnection);
    enter();
    // Created (1), then joined (2).
    QTRY_COMPARE(success.count(), 2);
    // The lambda holds a reference to the local reportedOn. Left connected, it would write to a
    // dead variable when a later case emits the signal from the shared channel.
    disconnect(m_channel, &Processing_C_Channel::sigChangeChannel, this, nullptr);
    // No wait here: the change must have been reported by the time the second success signal
    // arrives, and only once although there are two successes.
    QCOMPARE(changes.count(), 1);
    const QJsonObject change = changes.at(0).at(0).toJsonObject();
    QCOMPARE(change, (QJsonObject{{"currentChannel", "3"}, {"result", "1"}, {"errMsg", ""}}));
    // The join and the report ran on the GUI thread, not in the SDK's callback.
    QCOMPARE(reportedOn, QThread::currentThread());

    const HttpStub::Request report = m_world->stub.lastRequest(ChannelWorld::path(QStringLiteral("/im/saveRoomInfo")));
    QVERIFY(report.signValid);
    QCOMPARE(report.param("lessonId"), m_roomId);
    QCOMPARE(report.param("roomId"), m_roomId);
    QCOMPARE(report.param("token"), QStringLiteral("secret-token"));
    QCOMPARE(report.param("timestamp").size(), 14);

    const QStringList calls = RtcCallLog::instance()->calls();
    QVERIFY(calls.contains(QStringLiteral("nim.vchat_create_room %1 custom_info").arg(m_roomId)));
    QVERIFY(calls.contains(QStringLiteral("nim.vchat_join_room 2 %1 {\"bypass_rtmp\":1,\"high_rate\":1,\"rtmp_record\":1,"
                                          "\"rtmp_url\":\"set\",\"session_id\":\"\",\"split_mode\":2}")
                               .arg(m_roomId)));
    // The name signal may come after the join's success, so it gets its own wait.
    QTRY_COMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).toString(), QStringLiteral("42;;42"));
    QVERIFY(m_channel->wrapper()->isJoined());
}

// Code 417 counts as created, so the presenter goes on to report and join; 403 stops the run
// before either.
void tst_ProcessingCChannel::createResults_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("created");
    QTest::newRow("417: the room exists, go on") << 417 << true;
    QTest::newRow("403: refused") << 403 << false;
}

void tst_ProcessingCChannel::createResults()
{
    QFETCH(int, code);
    QFETCH(bool, created);
    RtcScript::instance()->setResult(QStringLiteral("nim.createRoom"), code);
    QVERIFY(initChannel());
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    QSignalSpy changes(m_channel, &Processing_C_Channel::sigChangeChannel);
    enter();
    // Waits on sigChangeChannel because it is emitted for both outcomes, with result "1" or "0",
    // whereas the success and fail signals each belong to one of them.
    QTRY_COMPARE(changes.count(), 1);
    const QJsonObject change = changes.at(0).at(0).toJsonObject();
    QCOMPARE(change.value("result").toString(), created ? QStringLiteral("1") : QStringLiteral("0"));
    if (created) {
        QCOMPARE(change.value("errMsg").toString(), QString());
        QCOMPARE(m_world->stub.count(ChannelWorld::path(QStringLiteral("/im/saveRoomInfo"))), 1);
        // The second success comes from the join, whose answer can arrive after the change has
        // been reported, so this count is waited for while the report's count above is not.
        QTRY_COMPARE(success.count(), 2);
        QCOMPARE(fail.count(), 0);
    } else {
        // Only the start of the message is compared; what follows the brace is left open.
        QVERIFY(change.value("errMsg").toString().startsWith(QStringLiteral("createChannel fail {")));
        QCOMPARE(fail.count(), 1);
        QCOMPARE(success.count(), 0);
        QCOMPARE(m_world->stub.count(ChannelWorld::path(QStringLiteral("/im/saveRoomInfo"))), 0);
        QVERIFY(RtcCallLog::instance()->calls().filter(QStringLiteral("nim.vchat_join_room")).isEmpty());
    }
}

// m_roomId changes only in init(), so both rounds ask for the same room, and the library still
// knows it from the first. The second round must report success again and send its own
// saveRoomInfo, which makes two requests in all.
void tst_ProcessingCChannel::creatingTheSameRoomAgainIsASuccess()
{
    QVERIFY(initChannel());
    QSignalSpy changes(m_channel, &Processing_C_Channel::sigChangeChannel);
    enter();
    QTRY_COMPARE(changes.count(), 1);
    m_channel->leaveChannel();
    QVERIFY(initChannel());
    enter();
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).toJsonObject().value("result").toString(), QStringLiteral("1"));
    QCOMPARE(m_world->stub.count(ChannelWorld::path(QStringLiteral("/im/saveRoomInfo"))), 2);
}

void tst_ProcessingCChannel::teacherAccountCreatesAtLogin()
{
    // Replaces the default "stu_" account before initChannel() fetches it.
    m_world->stub.setJson(ChannelWorld::path(QStringLiteral("/im/getToken")),
                          "{\"result\":\"success\",\"data\":{\"token\":\"im-token\",\"accid\":\"tea_77\"}}");
    // Created before initChannel(), because here the login alone leads to the room; enter() is
    // never called in this case.
    QSignalSpy changes(m_channel, &Processing_C_Channel::sigChangeChannel);
    QVERIFY(initChannel());
    QTRY_COMPARE(changes.count(), 1);
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("nim.vchat_create_room %1 custom_info").arg(m_roomId)));
}

// A guest whose join is refused with 404 gets the fail signal, stays outside the room and at no
// point tries to create it.
void tst_ProcessingCChannel::guestJoinFails()
{
    RtcScript::instance()->setResult(QStringLiteral("nim.joinRoom"), 404);
    QVERIFY(initChannel(2));
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    LogCapture log;
    enter();
    QTRY_COMPARE(fail.count(), 1);
    QVERIFY(log.contains(QStringLiteral("chanel_wangyi OnJoinChannelCallback failed")));
    QVERIFY(!m_channel->wrapper()->isJoined());
    QVERIFY(RtcCallLog::instance()->calls().filter(QStringLiteral("nim.vchat_create_room")).isEmpty());
    // Empties the log so that the comparison below sees only what leaving does. After a refused
    // join there is nothing to end, so no SDK call may appear; a join still waiting for its answer
    // is different, see leavingWhileTheJoinIsOnItsWay().
    RtcCallLog::instance()->clear();
    m_channel->leaveChannel();
    QCOMPARE(RtcCallLog::instance()->calls(), QStringList());
}

void tst_ProcessingCChannel::devicesAfterTheJoin()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // Each entry is a display name followed by a device path. The lists are in place before
    // initChannel(), so the channel finds them when it looks up its configured names after the
    // join.
    sim->setDevices(RtcSimulation::Recording, {{"Mic A (Realtek)", "Mic A (Realtek) #1"}, {"Mic B", "Mic B #2"}});
    sim->setDevices(RtcSimulation::Playback, {{"Speaker A", "spk-a"}});
    sim->setDevices(RtcSimulation::Camera, {{"Cam 1", "cam-1"}});
    QVERIFY(initChannel(2));
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    enter();
    QTRY_COMPARE(success.count(), 1);
    // Devices are started after the success signal, one call each for microphone, speaker and
    // camera, hence the separate wait for three.
    QTRY_COMPARE(RtcCallLog::instance()->calls().filter(QStringLiteral("nim.vchat_start_device")).size(), 3);
    const QStringList started = RtcCallLog::instance()->calls().filter(QStringLiteral("nim.vchat_start_device"));
    // The microphone's name found its path; the unlisted speaker and camera fall back to the defaults.
    QVERIFY(started.contains(QStringLiteral("nim.vchat_start_device 0 [Mic A (Realtek) #1] 50 0x0")));
    QVERIFY(started.contains(QStringLiteral("nim.vchat_start_device 2 [] 50 0x0")));
    QVERIFY(started.contains(QStringLiteral("nim.vchat_start_device 3 [] 400 352x288")));
    // A name that was not found is cleared, so the wrapper does not claim a device that is not in
    // use.
    QCOMPARE(m_channel->wrapper()->speakerName(), QString());
    QCOMPARE(m_channel->wrapper()->cameraName(), QString());
}

// Long names are matched by their beginning only: of the 12 characters in "Mi0123456789" just "Mi"
// is searched for, which finds "Mi: built-in". Without a match, or with a blank name, the name
// comes back unchanged, spaces included.
void tst_ProcessingCChannel::microphoneNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QStringList paths{"Headset 9", "Mi: built-in", "Array (USB)"};
    QTest::newRow("12 characters: the first 2 decide") << "Mi0123456789" << "Mi: built-in";
    QTest::newRow("shorter than 10: the whole name") << "Array" << "Array (USB)";
    QTest::newRow("no path matches: kept") << "Nothing here at all" << "Nothing here at all";
    QTest::newRow("blank: kept") << "  " << "  ";
}

void tst_ProcessingCChannel::microphoneNames()
{
    QFETCH(QString, name);
    // QTEST compares with the current row's "expected" column itself, which is why that column is
    // not fetched above.
    QTEST(chanel_wangyi::matchMicrophone(name, {"Headset 9", "Mi: built-in", "Array (USB)"}), "expected");
}

// The uid is the number after the last underscore, or the whole account if there is none:
// "lumo_1234" gives 1234 and "77" gives 77. "stu_12_x" ends in "x", so it is dropped and the 12 is
// not used instead. Dropping matters because uid 0 stands for the own camera.
void tst_ProcessingCChannel::receivedPictures_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("uid"); // -1: dropped
    QTest::addColumn<int>("rotation");
    QTest::newRow("letters, underscore, 1234") << "lumo_1234" << 64 << 36 << 1234 << 0;
    QTest::newRow("no underscore: read whole") << "77" << 64 << 36 << 77 << 0;
    QTest::newRow("tall picture turns") << "stu_5" << 36 << 64 << 5 << 90;
    QTest::newRow("no number: dropped, not the own camera") << "guest" << 64 << 36 << -1 << 0;
    QTest::newRow("number after the last underscore only") << "stu_12_x" << 64 << 36 << -1 << 0;
}

void tst_ProcessingCChannel::receivedPictures()
{
    QFETCH(QString, account);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, uid);
    QFETCH(int, rotation);
    chanel_wangyi *wrapper = m_channel->wrapper();
    QSignalSpy frames(wrapper, &chanel_wangyi::renderVideoFrameImage);
    I420Frame frame(width, height);
    frame.fill(200, 128, 128);
    const QByteArray data = packed(frame);
    const QByteArray json = "{\"account\":\"" + account.toUtf8() + "\"}";
    // Calls the SDK callback directly with the wrapper as its user data, so no login or join is
    // needed. The signal is emitted within the call, so the spy can be read at once.
    chanel_wangyi::onReceiveVideoData(0, data.constData(), uint32_t(data.size()), uint32_t(width), uint32_t(height),
                                      json.constData(), wrapper);
    if (uid < 0) {
        QCOMPARE(frames.count(), 0);
        return;
    }
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toUInt(), uint(uid));
    QCOMPARE(frames.at(0).at(2).toInt(), rotation);
    const QImage image = frames.at(0).at(1).value<QImage>();
    // Every picture is delivered at 512x288, whatever its size on arrival. A 64x36 picture is
    // enlarged eight times; the 36x64 one has the same proportions once turned by 90 degrees.
    QCOMPARE(image.size(), QSize(512, 288));
    // In video range, Y 200 with neutral chroma becomes (200 - 16) * 255 / 219, about 214. The
    // tolerance of 3 leaves room for rounding in conversion and scaling.
    QVERIFY(qAbs(image.pixelColor(10, 10).green() - 214) <= 3); // Y 200 is a light grey

    // Fewer bytes than the picture needs: nothing is read past them.
    chanel_wangyi::onReceiveVideoData(0, data.constData(), uint32_t(data.size() / 2), uint32_t(width),
                                      uint32_t(height), json.constData(), wrapper);
    QCOMPARE(frames.count(), 1);
}

void tst_ProcessingCChannel::simulatedUserReachesItsUid()
{
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("lumo_123"), true);
    QVERIFY(initChannel(2));
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    enter();
    // Asks for at least three pictures from the remote user, so that a single picture followed by
    // silence does not pass.
    QTRY_VERIFY(std::count_if(frames.cbegin(), frames.cend(), [](const QList<QVariant> &f) {
                    return f.at(0).toUInt() == 123u;
                }) >= 3);
    // The own camera runs too, as uid 0; nobody else appears.
    QTRY_VERIFY(std::any_of(frames.cbegin(), frames.cend(), [](const QList<QVariant> &f) {
        return f.at(0).toUInt() == 0u;
    }));
    // Checks every picture captured so far, not just the latest. No events are processed inside
    // the loop, so the list does not grow while it is read.
    for (const QList<QVariant> &f : frames) {
        QVERIFY(f.at(0).toUInt() == 0u || f.at(0).toUInt() == 123u);
        QCOMPARE(f.at(1).value<QImage>().size(), QSize(512, 288));
    }
}

void tst_ProcessingCChannel::leavingTwiceActsOnce()
{
    QVERIFY(initChannel(2));
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    enter();
    QTRY_COMPARE(success.count(), 1);
    RtcCallLog::instance()->clear();
    QVERIFY(m_channel->leaveChannel());
    // take() also empties the log, so the second leave is compared with an empty list without
    // another clear(). The order matters: both devices end before the chat does.
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{"nim.vchat_end_device 0", "nim.vchat_end_device 3", "nim.vchat_end"}));
    // A repeated leave still returns true, although it has nothing to do.
    QVERIFY(m_channel->leaveChannel());
    QCOMPARE(RtcCallLog::instance()->take(), QStringList());
}

// A leave before the join's answer still ends the chat: the room is not
// entered behind the student's back when the answer comes late.
void tst_ProcessingCChannel::leavingWhileTheJoinIsOnItsWay()
{
    // The join's answer is held back, so no success signal can be waited for. The case watches the
    // call log instead to know that the request has gone out.
    RtcScript::instance()->setSilent(QStringLiteral("nim.joinRoom"));
    QVERIFY(initChannel(2));
    enter();
    QTRY_VERIFY(RtcCallLog::instance()->calls().filter(QStringLiteral("nim.vchat_join_room")).size() == 1);
    RtcCallLog::instance()->clear();
    QVERIFY(m_channel->leaveChannel());
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("nim.vchat_end")));
    QVERIFY(!m_channel->wrapper()->isJoined());
    RtcScript::instance()->setSilent(QStringLiteral("nim.joinRoom"), false);
}

// The stored picture is fitted inside the request with its proportions kept, then both sides are
// rounded down to even numbers. For 640x360 in 640x100 the height decides: 640 * 100 / 360 is
// 177.8, which becomes 176. For 640x480 in 100x100 the height would be 75 and becomes 74.
void tst_ProcessingCChannel::frameStoreFit_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("request");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("own size") << QSize(640, 360) << QSize(0, 0) << QSize(640, 360);
    QTest::newRow("one side below 1: own size") << QSize(640, 360) << QSize(320, 0) << QSize(640, 360);
    QTest::newRow("width decides") << QSize(640, 360) << QSize(320, 320) << QSize(320, 180);
    QTest::newRow("height decides") << QSize(640, 360) << QSize(640, 100) << QSize(176, 100);
    QTest::newRow("rounded down to even") << QSize(640, 480) << QSize(100, 100) << QSize(100, 74);
    QTest::newRow("odd own size") << QSize(351, 287) << QSize(0, 0) << QSize(350, 286);
}

void tst_ProcessingCChannel::frameStoreFit()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, request);
    QTEST(VideoFrameStore::fitSize(stored, request.width(), request.height()), "expected");
}

// The store takes the current time as an argument, so ages are tested with plain numbers and no
// waiting.
void tst_ProcessingCChannel::frameStoreAgeAndInput()
{
    VideoFrameStore store;
    const I420Frame big = TestPicture::frame(64, 48, 3);
    const QByteArray bigData = packed(big);
    QVERIFY(store.store("a", bigData.constData(), bigData.size(), 64, 48, 1000));
    QByteArray out;
    QSize size;
    QVERIFY(store.read("a", 0, 0, VideoFrameStore::I420, 2000, &out, &size)); // 1000 ms: still fresh
    QCOMPARE(out, bigData);
    // An age of 1001 ms is one past the limit, so the read fails although the picture was readable
    // a millisecond earlier.
    QVERIFY(!store.read("a", 0, 0, VideoFrameStore::I420, 2001, &out, &size));
    QVERIFY(!store.read("b", 0, 0, VideoFrameStore::I420, 1000, &out, &size));
    QVERIFY(!store.read(QString(), 0, 0, VideoFrameStore::I420, 1000, &out, &size)); // no own picture yet
    // One byte below the 4608 that 64x48 needs, so the picture is refused.
    QVERIFY(!store.store("a", bigData.constData(), bigData.size() - 1, 64, 48, 1000));

    // A smaller picture after a bigger one is read at its own size.
    const QByteArray small = packed(TestPicture::frame(32, 24, 1));
    QVERIFY(store.store("a", small.constData(), small.size(), 32, 24, 3000));
    QVERIFY(store.read("a", 0, 0, VideoFrameStore::Argb, 3000, &out, &size));
    QCOMPARE(size, QSize(32, 24));
    // out held 4608 bytes after the first read and must now hold exactly 3072, with nothing left
    // over from the bigger picture.
    QCOMPARE(out.size(), 32 * 24 * 4);
    QVERIFY(store.read("a", 16, 16, VideoFrameStore::I420, 3000, &out, &size));
    // 32x24 fitted into 16x16 is halved by its width, giving 16x12 rather than a stretched square.
    QCOMPARE(size, QSize(16, 12));
    QCOMPARE(out.size(), VideoFrameStore::i420Size(16, 12));
}

// Creates the application object and runs the private slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ProcessingCChannel)
#include "tst_processingcchannel.moc"
