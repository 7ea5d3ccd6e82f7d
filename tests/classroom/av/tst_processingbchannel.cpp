/*
 * Tests a channel that fetches a signature over HTTP, logs in to the SDK with it and then creates
 * a room, with the SDK's answers scripted or simulated. enterChannel() waits for the SDK itself,
 * so cases can read the room signals as soon as it returns. Pictures are covered in both
 * directions: the own ones with their size, byte order, pace and placeholder, the remote ones with
 * the uid taken from their identifier. Both the channel and the SDK outlive the cases, so init()
 * sets waits, clock and rights again, and cleanup() brings the SDK back to a state without room or
 * login.
 */
#include "ChannelTestSupport.h"

#include <ILiveSdk.h>
#include <LuHttpClientUtils.h>
#include <Processing_B_Channel.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class tst_ProcessingBChannel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signatureRequest_data();
    void signatureRequest();
    void signatureThatNeverComesEndsAtTheBound();
    void entersTheRoomWithTheRoleName_data();
    void entersTheRoomWithTheRoleName();
    void roomErrors_data();
    void roomErrors();
    void microphoneRight_data();
    void microphoneRight();
    void ownPicturesAtSizeFormatAndPace();
    void placeholderWhileTheCameraIsSilent();
    void listenersSendNoPictures();
    void remoteIdentifiers_data();
    void remoteIdentifiers();
    void simulatedUserReachesItsUid();
    void captureStartKeepsAClosedCamera();
    void leavingTwiceActsOnce();

private:
    // The defaults stand for a presenter with an open microphone right and the camera on.
    void initChannel(int role = 1, const QString &microphoneRight = QStringLiteral("0"),
                     const QString &camera = QStringLiteral("1"));
    bool enter();
    void signatureReply(const QByteArray &json = "{\"result\":\"success\",\"data\":{\"qqSign\":\"sig-1\"}}");

    ChannelWorld *m_world = nullptr;
    Processing_B_Channel *m_channel = Processing_B_Channel::getInstance();
    AvRights m_rights;
    // Time in milliseconds for cases that install their own clock; assigning to it moves the
    // channel's time.
    qint64 m_now = 0;
};

void tst_ProcessingBChannel::init()
{
    m_world = new ChannelWorld;
    m_world->stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
    signatureReply();
    // A good login uses up the whole wait, so nearly every case pays this time at least once.
    // roomErrors() sets a longer one to be able to measure it.
    m_channel->setSdkWaitMs(150);
    m_channel->setSignatureTimeoutMs(5000);
    m_channel->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    // enterChannel() writes the rights of the entered user into this map, so entries of the case
    // before have to go.
    m_rights.clear();
}

void tst_ProcessingBChannel::cleanup()
{
    m_channel->leaveChannel();
    // Asks the SDK directly as well, so that room and login end whatever state the case left the
    // channel in; signatureRequest(), for one, logs in without entering a room.
    GetILive()->quitRoom(nullptr, nullptr, nullptr);
    GetILive()->logout(nullptr, nullptr, nullptr);
    // The logout is confirmed later through the event loop. The next case must not start with a
    // login still in place.
    QTRY_VERIFY(!GetILive()->isLoggedIn());
    delete m_world;
    m_world = nullptr;
}

void tst_ProcessingBChannel::signatureReply(const QByteArray &json)
{
    m_world->stub.setJson(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")), json);
}

// Mind the order: this helper takes the microphone right before the camera, the channel takes the
// camera first. Both are strings, so the compiler would not notice a swap.
void tst_ProcessingBChannel::initChannel(int role, const QString &microphoneRight, const QString &camera)
{
    QString logPath;
    QVERIFY(m_channel->initChannel(1, role, QStringLiteral("1234"), QStringLiteral("9001"), camera, microphoneRight,
                                   QString(), QString(), QString(), QStringLiteral("2.5"), QStringLiteral("2.4.001"),
                                   QStringLiteral("secret-token"), m_world->env->appPath(), m_world->env->appName(),
                                   logPath));
}

// Hands the result back unchecked: with the microphone right "1" the call returns false although
// the room is entered.
bool tst_ProcessingBChannel::enter()
{
    return m_channel->enterChannel("", "lesson-9", "", 1234, m_rights, 0);
}

void tst_ProcessingBChannel::signatureRequest_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("withTime");
    QTest::newRow("presenter: key with time, timestamp sent") << 1 << true;
    QTest::newRow("guest: plain key, no timestamp") << 0 << false;
}

void tst_ProcessingBChannel::signatureRequest()
{
    QFETCH(int, role);
    QFETCH(bool, withTime);
    initChannel(role);
    QSignalSpy names(m_channel, &AudioVideoBase::sigAudioName);
    // Read before the login, so that the seconds inside the key can be compared with it; 5 seconds
    // of difference are allowed.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    m_channel->login();

    const HttpStub::Request r = m_world->stub.lastRequest(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")));
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    QVERIFY2(r.signValid, qPrintable(r.sign + " != " + r.expectedSign));
    QStringList keys;
    for (const auto &p : r.params)
        keys << p.first;
    QStringList expected{"apiVersion", "appVersion", "key", "token", "umengAppKey", "sign"};
    // Index 3 lies between "key" and "token", which keeps the names in alphabetical order with the
    // signature last.
    if (withTime)
        expected.insert(3, QStringLiteral("timestamp"));
    QCOMPARE(keys, expected);
    QCOMPARE(r.param("token"), QStringLiteral("secret-token"));
    QCOMPARE(r.param("umengAppKey"), QString::fromLatin1(ChannelWorld::kUmengKey));
    const QString key = r.param("key");
    if (withTime) {
        QVERIFY(key.startsWith(QStringLiteral("1234|")));
        // "1234|" has five characters, so what follows from index 5 is the time in seconds since
        // the epoch.
        QVERIFY(qAbs(key.mid(5).toLongLong() - before) <= 5);
        QCOMPARE(r.param("timestamp").size(), 14);
    } else {
        QCOMPARE(key, QStringLiteral("1234"));
    }
    // The login goes out under that key with the signature of the reply.
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("iLive.login %1 sig=set").arg(key)));
    QCOMPARE(names.count(), 1);
    // For a presenter the hashed text contains the whole key, time included: "9001_1234|" followed
    // by the seconds and "_main". A guest's text is "9001_1234_main".
    QCOMPARE(names.at(0).at(0).toString(),
             QStringLiteral("8525_") + LuHttpClientUtils::getMd5Latin1(QStringLiteral("9001_") + key + "_main"));
}

void tst_ProcessingBChannel::signatureThatNeverComesEndsAtTheBound()
{
    m_world->stub.setNeverAnswer(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")));
    // The limit of 3000 ms below is shorter than the 5000 ms from init(), so it also shows that
    // this setting is obeyed.
    m_channel->setSignatureTimeoutMs(300);
    initChannel();
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    m_channel->login();
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(log.contains(QStringLiteral("QQSignRequest::post time out")));
    // The login still goes out, with the signature it had before.
    QVERIFY(RtcCallLog::instance()->calls().last().startsWith(QStringLiteral("iLive.login 1234|")));
}

void tst_ProcessingBChannel::entersTheRoomWithTheRoleName_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("roleName");
    QTest::newRow("presenter") << 1 << "LiveMaster";
    QTest::newRow("role 0") << 0 << "LiveGuestA";
    QTest::newRow("listener") << 2 << "LiveGuestB";
}

void tst_ProcessingBChannel::entersTheRoomWithTheRoleName()
{
    QFETCH(int, role);
    QFETCH(QString, roleName);
    initChannel(role);
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    // The result is not needed, because the signals tell the outcome. They can be counted at once,
    // as the call returns after the SDK has answered.
    enter();
    QCOMPARE(success.count(), 1);
    QCOMPARE(fail.count(), 0);
    QVERIFY(GetILive()->isInRoom());
    const QStringList calls = RtcCallLog::instance()->calls();
    // The room is the number 9001 from the initialisation, not the name "lesson-9" given on entry.
    QVERIFY(calls.contains(QStringLiteral("iLive.createRoom 9001 ") + roleName));
    // The external capture must be switched on after the speaker was opened. The speaker call is
    // searched by its beginning, because a device may follow its name.
    QVERIFY(calls.indexOf(QStringLiteral("iLive.enableExternalCapture"))
            > calls.indexOf(QRegularExpression(QStringLiteral("^iLive.openSpeaker "))));
}

void tst_ProcessingBChannel::roomErrors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("reported");
    QTest::newRow("refused room: failure ends the wait") << 1003 << true;
    QTest::newRow("8024: only logged, the wait runs out") << 8024 << false;
}

void tst_ProcessingBChannel::roomErrors()
{
    QFETCH(int, code);
    QFETCH(bool, reported);
    RtcScript::instance()->setResult(QStringLiteral("ilive.createRoom"), code);
    // Makes the two waits measurable. The login takes its full 400 ms in both rows; a reported
    // failure ends the room's wait early and stays under 700 ms, while 8024 lets it run out as
    // well, near 800 ms.
    m_channel->setSdkWaitMs(400);
    initChannel();
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    enter();
    QCOMPARE(fail.count(), reported ? 1 : 0);
    QCOMPARE(success.count(), 0);
    // Written for both codes, so the missing signal for 8024 does not mean that the error went
    // unnoticed.
    QVERIFY(log.contains(QStringLiteral("Processing_B_Channel::oniLiveCreateRoomErr")));
    // A good login always waits the whole time; then the room's wait (timers may be 5 % early).
    if (reported)
        QVERIFY(clock.elapsed() < 700);
    else
        QVERIFY(clock.elapsed() >= 750);
}

// The right "1" keeps the microphone closed and makes the entry return false; "0" lets a presenter
// speak.
void tst_ProcessingBChannel::microphoneRight_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("lastMicCall");
    QTest::newRow("right 1: closed, false") << "1" << false << "iLive.closeMic";
    QTest::newRow("right 0: presenter opens the default") << "0" << true << "iLive.openMic mic-b";
}

void tst_ProcessingBChannel::microphoneRight()
{
    QFETCH(QString, right);
    QFETCH(bool, result);
    QFETCH(QString, lastMicCall);
    RtcSimulation::instance()->setDevices(RtcSimulation::Recording, {{"Mic A", "mic-a"}, {"Mic B", "mic-b"}});
    // Chooses the second microphone on purpose: taking the first of the list would open "mic-a"
    // and fail.
    AvTestEnvironment::writeDeviceChoice({{QStringLiteral("recorder"), QStringLiteral("mic-b")}});
    initChannel(1, right);
    QCOMPARE(enter(), result);
    // The filter catches the opening as well as the closing calls. The last of them decides the
    // state the microphone is left in.
    QStringList mic = RtcCallLog::instance()->calls().filter(QRegularExpression(QStringLiteral("Mic")));
    QCOMPARE(mic.last(), lastMicCall);
    // The entry leaves the user's rights in the map under "0", not under the user number 1234. The
    // pair holds the camera value, here the default "1", and then the microphone right.
    QCOMPARE(m_rights.value(QStringLiteral("0")), qMakePair(QStringLiteral("1"), right));
}

void tst_ProcessingBChannel::ownPicturesAtSizeFormatAndPace()
{
    m_channel->setClock([this] { return m_now; });
    m_now = 1000000;
    initChannel();
    enter();
    m_channel->closeLocalVideo(); // the pictures below are the only ones
    RtcSentFrames::instance()->clear();
    QSignalSpy preview(m_channel, &AudioVideoBase::renderVideoFrameImage);

    // Camera pictures hold blue, green, red: this one is red.
    QImage camera(640, 480, QImage::Format_RGB888);
    camera.fill(QColor(10, 20, 200));
    // 1000200 goes out, 1000250 comes 50 ms later and is dropped, 1000301 is 101 ms after the last
    // one sent and 1000401 exactly 100, so both go out; 1000402 is dropped. A gap of 100 ms is
    // therefore enough.
    const qint64 times[] = {1000200, 1000250, 1000301, 1000401, 1000402};
    for (qint64 t : times) {
        m_now = t;
        m_channel->uploadCameraImage(camera);
    }
    const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames(QStringLiteral("ilive"));
    QCOMPARE(sent.size(), 3); // 50 and 1 ms after the one before are dropped
    for (const RtcSentFrame &f : sent) {
        // The camera's 640 x 480 goes out as 640 x 360, with three bytes for each pixel: 691200 in
        // all.
        QCOMPARE(QSize(f.width, f.height), QSize(640, 360));
        QCOMPARE(f.format, QStringLiteral("RGB24"));
        QCOMPARE(f.dataSize, 640 * 360 * 3);
    }
    const QByteArray bytes = RtcSentFrames::instance()->lastData(QStringLiteral("ilive"));
    // The SDK gets the bytes in the camera's own order, blue first: 10, 20, 200. The preview below
    // has red and blue exchanged and shows (200, 20, 10).
    QCOMPARE(QByteArray(bytes.constData(), 3), QByteArray("\x0a\x14\xc8", 3));
    // The preview follows the same pace as the sending, so a dropped picture is not shown either.
    QCOMPARE(preview.count(), 3);
    QCOMPARE(preview.at(0).at(0).toUInt(), 0u);
    const QImage shown = preview.at(0).at(1).value<QImage>();
    QCOMPARE(shown.size(), QSize(640, 360));
    QCOMPARE(shown.pixelColor(5, 5), QColor(200, 20, 10));
}

void tst_ProcessingBChannel::placeholderWhileTheCameraIsSilent()
{
    m_channel->setClock([this] { return m_now; });
    m_now = 5000000;
    initChannel();
    enter();
    m_channel->closeLocalVideo();
    RtcSentFrames::instance()->clear();

    // Tries both sides of the limit: after exactly 500 ms of silence nothing is sent, one
    // millisecond later the placeholder is.
    m_now += 500;
    m_channel->onUploadImageTime();
    QCOMPARE(RtcSentFrames::instance()->count(QStringLiteral("ilive")), 0);
    m_now += 1;
    m_channel->onUploadImageTime();
    QCOMPARE(RtcSentFrames::instance()->count(QStringLiteral("ilive")), 1);
    // The placeholder's top left corner, blue first.
    const QByteArray bytes = RtcSentFrames::instance()->lastData(QStringLiteral("ilive"));
    // Takes the expected colour from the picture itself, so the case still holds if the
    // placeholder is replaced by another picture.
    const QColor corner = QImage(QStringLiteral(":/images/auvodio_sd_bg_onlinetwox.png")).pixelColor(0, 0);
    QCOMPARE(uchar(bytes[0]), uchar(corner.blue()));
    QCOMPARE(uchar(bytes[2]), uchar(corner.red()));
}

void tst_ProcessingBChannel::listenersSendNoPictures()
{
    m_channel->setClock([this] { return m_now; });
    m_now = 9000000;
    initChannel(2);
    enter();
    RtcSentFrames::instance()->clear();
    QSignalSpy preview(m_channel, &AudioVideoBase::renderVideoFrameImage);
    // More than the 100 ms between two pictures, so the pace cannot be the reason why nothing is
    // sent.
    m_now += 200;
    m_channel->uploadCameraImage(QImage(640, 480, QImage::Format_RGB888));
    QCOMPARE(preview.count(), 1); // seen by themselves only
    QCOMPARE(RtcSentFrames::instance()->count(QStringLiteral("ilive")), 0);
    // The microphone stays closed for them.
    QCOMPARE(RtcCallLog::instance()->calls().filter(QStringLiteral("Mic")).last(), QStringLiteral("iLive.closeMic"));
}

// An identifier may be the bare uid or the form used for the login, the uid followed by a bar and
// the seconds. Anything that gives no uid or gives 0 is dropped, since 0 is the own camera.
void tst_ProcessingBChannel::remoteIdentifiers_data()
{
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<int>("uid"); // -1: dropped
    QTest::newRow("uid, bar, seconds") << QByteArray("123|1700000000") << 123;
    QTest::newRow("plain number") << QByteArray("77") << 77;
    QTest::newRow("letters: dropped, not the own camera") << QByteArray("teacher") << -1;
    QTest::newRow("zero: dropped") << QByteArray("0|1700000000") << -1;
    QTest::newRow("empty: dropped") << QByteArray() << -1;
}

void tst_ProcessingBChannel::remoteIdentifiers()
{
    QFETCH(QByteArray, identifier);
    QFETCH(int, uid);
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    QByteArray pixels(4 * 2 * 3, '\0');
    // The first byte of a pixel is its blue, so the image must show (0, 0, 200) and not red.
    pixels[0] = char(200); // blue of the first pixel
    ILiveVideoFrame frame;
    frame.identifier = identifier;
    frame.colorFormat = ILiveColorRGB24;
    frame.width = 2;
    frame.height = 4;
    frame.dataSize = pixels.size();
    frame.data = reinterpret_cast<const uchar *>(pixels.constData());
    // Calls the SDK's callback directly with the channel as its user pointer; neither a login nor
    // a room is needed for this path.
    Processing_B_Channel::onRemoteVideoFrame(frame, m_channel);
    if (uid < 0) {
        QCOMPARE(frames.count(), 0);
        return;
    }
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toUInt(), uint(uid));
    const QImage image = frames.at(0).at(1).value<QImage>();
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 200));
    QCOMPARE(frames.at(0).at(2).toInt(), 90); // narrower than high
    // Gives up the source buffer. The colour read afterwards has to come from the image's own
    // memory.
    pixels.clear();
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 200)); // a copy of its own
}

void tst_ProcessingBChannel::simulatedUserReachesItsUid()
{
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("123|1700000000"), true);
    // Sends pictures as user 123 does, but its name holds no number. The loop below checks that
    // these frames stay out.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("guest"), true);
    m_channel->setClock([] { return qint64(0); }); // no own picture passes
    initChannel(1, QStringLiteral("0"), QStringLiteral("0"));
    enter();
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    QTRY_VERIFY(frames.count() >= 3);
    for (const QList<QVariant> &f : frames) {
        QCOMPARE(f.at(0).toUInt(), 123u);
        QCOMPARE(f.at(1).value<QImage>().size(), QSize(320, 240));
    }
}

void tst_ProcessingBChannel::captureStartKeepsAClosedCamera()
{
    initChannel(1, QStringLiteral("0"), QStringLiteral("0"));
    enter();
    // The SDK's capture start arrives after the entry.
    QTRY_VERIFY(m_channel->isUploadTimerActive());
    QVERIFY(!m_channel->isCameraRunning());

    m_channel->leaveChannel();
    QVERIFY(!m_channel->isUploadTimerActive());
    initChannel();
    enter();
    // Closes the camera after the entry but before the callback has been delivered. The callback
    // must respect this and not switch the camera on again.
    m_channel->closeLocalVideo();
    // Timer and camera are decided in the same callback.
    QTRY_VERIFY(m_channel->isUploadTimerActive());
    QVERIFY(!m_channel->isCameraRunning());
    m_channel->openLocalVideo();
    QVERIFY(m_channel->isCameraRunning());
}

void tst_ProcessingBChannel::leavingTwiceActsOnce()
{
    initChannel();
    enter();
    QVERIFY(GetILive()->isInRoom());
    RtcCallLog::instance()->clear();
    QVERIFY(m_channel->leaveChannel());
    // The own sources and the speaker are closed while the room still exists, then the room is
    // left, and the logout comes last.
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{"iLive.disableExternalCapture", "iLive.closeMic", "iLive.closeSpeaker", "iLive.quitRoom",
                          "iLive.logout"}));
    QVERIFY(!GetILive()->isInRoom());
    QVERIFY(!GetILive()->isLoggedIn());
    QVERIFY(!m_channel->isCameraRunning());
    QElapsedTimer clock;
    clock.start();
    // The second call still returns true, but it sends nothing to the SDK and returns in less time
    // than one wait of 150 ms.
    QVERIFY(m_channel->leaveChannel());
    QCOMPARE(RtcCallLog::instance()->take(), QStringList());
    QVERIFY(clock.elapsed() < 100);
}

QTEST_MAIN(tst_ProcessingBChannel)
#include "tst_processingbchannel.moc"
