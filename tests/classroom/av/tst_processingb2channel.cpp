/*
 * Tests a channel that first fetches a signature over HTTP and then enters a room through an SDK
 * library loaded at run time. An HTTP stub plays the server, a simulation plays the SDK, and both
 * the recorded calls and the sent frames are compared. init() prepares a good signature reply and
 * default waits, and a case overrides these before the step that uses them. The channel is one
 * shared object whose settings outlast a case, so init() sets library path, waits and clock again
 * each time. Room results come from the SDK's own thread, which is why cases wait for them instead
 * of trusting the return value of enterChannel().
 */
#include "ChannelTestSupport.h"

#include <LiteAVVideoRenderCallback.h>
#include <LuHttpClientUtils.h>
#include <Processing_B2_Channel.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class tst_ProcessingB2Channel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void libraryMissing_data();
    void libraryMissing();
    void applicationIdFollowsTheEnvironment_data();
    void applicationIdFollowsTheEnvironment();
    void signatureRequest_data();
    void signatureRequest();
    void signatureThatNeverComesEndsAtTheBound();
    void entersOnTheSdkThread_data();
    void entersOnTheSdkThread();
    void roomErrors_data();
    void roomErrors();
    void ownPicturesAsI420AtSizeAndPace();
    void remoteFrames_data();
    void remoteFrames();
    void simulatedUserReachesItsUid();
    void leavingTwiceActsOnce();

private:
    bool initChannel(int role = 1);
    void signatureReply(const QByteArray &json);

    // Owned by the running case; holds the HTTP stub and the environment that initChannel() reads
    // from.
    ChannelWorld *m_world = nullptr;
    Processing_B2_Channel *m_channel = Processing_B2_Channel::getInstance();
    AvRights m_rights;
    // Time in milliseconds for cases that replace the channel's clock. The clock function reads it
    // at each call, so assigning a new value moves time without any waiting.
    qint64 m_now = 0;
};

void tst_ProcessingB2Channel::init()
{
    m_world = new ChannelWorld;
    m_world->stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
    // By default the signature is granted. A case that needs another answer calls signatureReply()
    // again for the same path before it asks.
    signatureReply("{\"result\":\"success\",\"data\":{\"qqNewSign\":\"new-sig\"}}");
    // Undoes the path that libraryMissing() leaves behind on the shared channel.
    m_channel->setLibraryPath(QString());
    // Keeps each leave short, since leaveChannel() waits this long before the exit.
    // leavingTwiceActsOnce() raises it to make the wait measurable.
    m_channel->setSdkWaitMs(50);
    m_channel->setSignatureTimeoutMs(5000);
    // Brings real time back. Other cases leave a clock that stands at 0 or one that reads m_now.
    m_channel->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

void tst_ProcessingB2Channel::cleanup()
{
    m_channel->leaveChannel();
    // The exit from the room completes some time after leaveChannel() returns. The world may be
    // deleted only when the simulation no longer counts as joined.
    QTRY_VERIFY(!RtcSimulation::instance()->localState().joined);
    // Queued events of this case must not reach the next one.
    QCoreApplication::processEvents();
    delete m_world;
    m_world = nullptr;
}

void tst_ProcessingB2Channel::signatureReply(const QByteArray &json)
{
    m_world->stub.setJson(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")), json);
}

// Returns the result instead of checking it, because libraryMissing() expects a failure. The log
// path is of no interest here and is dropped.
bool tst_ProcessingB2Channel::initChannel(int role)
{
    QString logPath;
    return m_channel->initChannel(1, role, QStringLiteral("1234"), QStringLiteral("9001"), QStringLiteral("1"),
                                  QStringLiteral("1"), QString(), QString(), QString(), QStringLiteral("2.5"),
                                  QStringLiteral("2.4.001"), QStringLiteral("secret-token"), m_world->env->appPath(),
                                  m_world->env->appName(), logPath);
}

// Two different failures: a file that does not exist, and a library that is there but lacks the
// entry function. The log line tells which of the two steps stopped the loading.
void tst_ProcessingB2Channel::libraryMissing_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("no library") << "LiteAV/nothing-here.so" << QStringLiteral("载入liteav.dll失败: ");
    QTest::newRow("library without the entry") << "libnim.so" << QStringLiteral("载入函数getTRTCShareInstance失败");
}

void tst_ProcessingB2Channel::libraryMissing()
{
    QFETCH(QString, library);
    QFETCH(QString, logLine);
    // The path is used during initChannel(), so it has to be set before.
    m_channel->setLibraryPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + library);
    LogCapture log;
    QVERIFY(!initChannel());
    QVERIFY(log.contains(logLine));
    // After a failed initialisation the audio and leave calls must return false instead of using
    // an SDK that was not loaded.
    QVERIFY(!m_channel->openLocalAudio());
    QVERIFY(!m_channel->closeLocalAudio());
    QVERIFY(!m_channel->leaveChannel());
    // The signature is still asked for, then the entry fails quietly.
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    QVERIFY(!m_channel->enterChannel("", "", "", 1234, m_rights, 0));
    QCOMPARE(m_world->stub.count(ChannelWorld::path(QStringLiteral("/lesson/getQQSign"))), 1);
    QCOMPARE(fail.count(), 0);
}

// The environments fall into two pairs: api and test share one id, stage and pre the other.
void tst_ProcessingB2Channel::applicationIdFollowsTheEnvironment_data()
{
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<QString>("appId");
    QTest::newRow("api") << "api.lumo.test/v2.4" << "1400022222";
    QTest::newRow("test") << "test-api.lumo.test/v2.4" << "1400022222";
    QTest::newRow("stage") << "stage-api.lumo.test/v2.4" << "1400033333";
    QTest::newRow("pre") << "pre-api.lumo.test/v2.4" << "1400033333";
}

void tst_ProcessingB2Channel::applicationIdFollowsTheEnvironment()
{
    QFETCH(QString, apiBase);
    m_world->env->writeEnvironment(apiBase);
    QVERIFY(initChannel());
    QTEST(m_channel->sdkAppId(), "appId");
}

// The result word is compared without regard to case. A refusal and a reply that is not JSON both
// end as false.
void tst_ProcessingB2Channel::signatureRequest_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("success") << QByteArray("{\"result\":\"success\",\"data\":{\"qqNewSign\":\"s\"}}") << true;
    QTest::newRow("SUCCESS in capitals") << QByteArray("{\"result\":\"SUCCESS\",\"data\":{\"qqNewSign\":\"s\"}}") << true;
    QTest::newRow("refused") << QByteArray("{\"result\":\"fail\",\"message\":\"Token Expired\"}") << false;
    QTest::newRow("no JSON") << QByteArray("<html>") << false;
}

void tst_ProcessingB2Channel::signatureRequest()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    signatureReply(reply);
    QVERIFY(initChannel());
    // The audio name is announced after a granted signature only, so this spy must stay empty in
    // the failing rows.
    QSignalSpy names(m_channel, &AudioVideoBase::sigAudioName);
    LogCapture log;
    QCOMPARE(m_channel->getQQSign(), ok);

    const HttpStub::Request r = m_world->stub.lastRequest(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")));
    QVERIFY(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    QVERIFY(r.signValid);
    // Collects the parameter names in the order they were sent. The comparison fixes that order:
    // alphabetical, with the signature last.
    QStringList keys;
    for (const auto &p : r.params)
        keys << p.first;
    QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "key", "token", "umengAppKey", "sign"}));
    QCOMPARE(r.param("key"), QStringLiteral("1234"));
    // The request itself is checked for all rows above this point; from here on the failing rows
    // need just their log line and the absence of a name.
    if (!ok) {
        QVERIFY(log.contains(QStringLiteral("=====Processing_B2_Channel::getQQSign() ========= post fail =========")));
        QCOMPARE(names.count(), 0);
        return;
    }
    QCOMPARE(names.count(), 1);
    // The hashed text holds the room number 9001 twice and not the user number 1234.
    QCOMPARE(names.at(0).at(0).toString(),
             QStringLiteral("8525_") + LuHttpClientUtils::getMd5Latin1(QStringLiteral("9001_9001_main")));
}

void tst_ProcessingB2Channel::signatureThatNeverComesEndsAtTheBound()
{
    m_world->stub.setNeverAnswer(ChannelWorld::path(QStringLiteral("/lesson/getQQSign")));
    // The limit of 3000 ms below lies under the 5000 ms that init() sets, so the case passes only
    // if this shorter bound is the one in force.
    m_channel->setSignatureTimeoutMs(300);
    QVERIFY(initChannel());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!m_channel->enterChannel("", "", "", 1234, m_rights, 0));
    QVERIFY(clock.elapsed() < 3000);
    // Without a signature the SDK must not be asked to enter the room at all.
    QVERIFY(RtcCallLog::instance()->calls().filter(QStringLiteral("trtc.enterRoom")).isEmpty());
}

// The record id carries the reserved value above the low 25 bits, since 33554432 is 2 to the power
// of 25. Reserved 2 with room 9001 gives 67108864 + 9001 = 67117865. The ULL suffixes keep the sum
// in 64 bits.
void tst_ProcessingB2Channel::entersOnTheSdkThread_data()
{
    QTest::addColumn<int>("reserved");
    QTest::addColumn<QString>("recordId");
    QTest::newRow("reserved 0") << 0 << "9001";
    QTest::newRow("reserved 2") << 2 << QString::number(9001ULL + 2ULL * 33554432ULL);
}

void tst_ProcessingB2Channel::entersOnTheSdkThread()
{
    QFETCH(int, reserved);
    QFETCH(QString, recordId);
    QVERIFY(initChannel());
    QThread *emittedOn = nullptr;
    // A direct connection runs the lambda on the thread that emits the signal, which is what the
    // case wants to learn. A queued one would run on this object's thread and hide it.
    connect(m_channel, &AudioVideoBase::createRoomSucess, this, [&] { emittedOn = QThread::currentThread(); },
            Qt::DirectConnection);
    // Connected after the lambda. Slots run in the order they were connected, so once the spy has
    // counted the signal the thread has been stored.
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    QVERIFY(m_channel->enterChannel("", "", "", 1234, m_rights, reserved));
    QTRY_COMPARE(success.count(), 1);
    // The lambda holds a reference to a local variable and the channel lives on after this case,
    // so the connection must be cut before the function returns.
    disconnect(m_channel, &AudioVideoBase::createRoomSucess, this, nullptr);
    QVERIFY(emittedOn && emittedOn != QThread::currentThread());
    const QStringList enter = RtcCallLog::instance()->calls().filter(QStringLiteral("trtc.enterRoom"));
    QCOMPARE(enter.size(), 1);
    // Pins the whole entry call. The user is 1234, the room is the 9001 given at initialisation,
    // and the record id in the business text is the part that changes with the reserved value.
    QCOMPARE(enter.first(), QStringLiteral("trtc.enterRoom app=1400022222 user=1234 sig=set room=9001 role=null "
                                           "business={\"Str_uc_params\":{\"uc_biz_type\":10001,\"record_id\":%1}} "
                                           "scene=0")
                                .arg(recordId));
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("trtc.enableCustomVideoCapture 1")));
}

// Codes from -3301 down to -3316, both ends included, count as a failed entry, and so do -70020
// and -70398. The rows -1 and -3317 lie outside and must cause no signal.
void tst_ProcessingB2Channel::roomErrors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fails");
    QTest::newRow("-3308") << -3308 << true;
    QTest::newRow("-3301 first of the range") << -3301 << true;
    QTest::newRow("-3316 last of the range") << -3316 << true;
    QTest::newRow("-70020") << -70020 << true;
    QTest::newRow("-70398") << -70398 << true;
    QTest::newRow("-1 only logged") << -1 << false;
    QTest::newRow("-3317 only logged") << -3317 << false;
}

void tst_ProcessingB2Channel::roomErrors()
{
    QFETCH(int, code);
    QFETCH(bool, fails);
    RtcScript::instance()->setResult(QStringLiteral("trtc.enterRoom"), code);
    QVERIFY(initChannel());
    QSignalSpy fail(m_channel, &AudioVideoBase::createRoomFail);
    LogCapture log;
    m_channel->enterChannel("", "", "", 1234, m_rights, 0);
    // The log line appears for every code, so it is a sure sign that the error has arrived.
    // Without this wait a count of 0 could merely mean that it was read too early.
    QTRY_VERIFY(log.contains(QStringLiteral("=====Processing_B2_Channel::errCode= %1 =====").arg(code)));
    QCoreApplication::processEvents();
    QCOMPARE(fail.count(), fails ? 1 : 0);
}

void tst_ProcessingB2Channel::ownPicturesAsI420AtSizeAndPace()
{
    m_channel->setClock([this] { return m_now; });
    m_now = 2000000;
    QVERIFY(initChannel());
    RtcSentFrames::instance()->clear();
    QSignalSpy preview(m_channel, &AudioVideoBase::renderVideoFrameImage);
    // The format says red, green, blue, but the channel takes the bytes as blue, green, red. The
    // fill (10, 20, 200) therefore means red 200, green 20, blue 10.
    QImage camera(640, 480, QImage::Format_RGB888);
    camera.fill(QColor(10, 20, 200)); // blue first: a red picture
    // The gaps are measured from the last picture sent. 2000101 goes out, 2000150 is 49 ms later
    // and is dropped, 2000202 and 2000303 each come 101 ms after the one before and go out: three
    // in all.
    for (qint64 t : {2000101, 2000150, 2000202, 2000303}) {
        m_now = t;
        m_channel->uploadCameraImage(camera);
    }
    const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames(QStringLiteral("trtc"));
    QCOMPARE(sent.size(), 3);
    for (const RtcSentFrame &f : sent) {
        // The camera's 640 x 480 becomes 640 x 368, and 368 is a multiple of 16. I420 needs one
        // and a half bytes for each pixel: 640 * 368 = 235520, and with the two colour planes
        // 353280.
        QCOMPARE(QSize(f.width, f.height), QSize(640, 368));
        QCOMPARE(f.format, QStringLiteral("I420"));
        QCOMPARE(f.dataSize, 353280);
    }
    const QByteArray i420 = RtcSentFrames::instance()->lastData(QStringLiteral("trtc"));
    QCOMPARE(i420.size(), 353280);
    // The U plane starts behind the 235520 bytes of brightness. The V plane follows after another
    // quarter of that, at 294400, which is 5/4 of 235520. A red picture has a high V and a low U;
    // with red and blue swapped it would be the other way round.
    const int u = uchar(i420.at(640 * 368));
    const int v = uchar(i420.at(640 * 368 * 5 / 4));
    QVERIFY2(v > 190 && u < 110, qPrintable(QStringLiteral("u %1 v %2").arg(u).arg(v)));
    QCOMPARE(preview.count(), 3);
    // The preview arrives with the bytes put into true RGB order, so (10, 20, 200) shows as (200,
    // 20, 10).
    QCOMPARE(preview.at(0).at(1).value<QImage>().pixelColor(0, 0), QColor(200, 20, 10));

    // Nothing from the camera for more than 500 ms: the placeholder goes out.
    m_now += 501;
    // Calls the timer's slot by hand, so the case does not depend on when a real timer fires.
    m_channel->onUploadImage();
    QCOMPARE(RtcSentFrames::instance()->count(QStringLiteral("trtc")), 4);
}

// A picture narrower than it is high, such as 360 x 640, is reported with a rotation of 90. User
// "0" is dropped like a name, because uid 0 belongs to the own camera.
void tst_ProcessingB2Channel::remoteFrames_data()
{
    QTest::addColumn<QByteArray>("userId");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("uid");      // -1: dropped
    QTest::addColumn<int>("rotation");
    QTest::newRow("123, wide") << QByteArray("123") << 4 << 2 << 123 << 0;
    QTest::newRow("360 x 640 turns") << QByteArray("123") << 360 << 640 << 123 << 90;
    QTest::newRow("no number: dropped") << QByteArray("teacher") << 4 << 2 << -1 << 0;
    QTest::newRow("zero: dropped") << QByteArray("0") << 4 << 2 << -1 << 0;
}

void tst_ProcessingB2Channel::remoteFrames()
{
    QFETCH(QByteArray, userId);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, uid);
    QFETCH(int, rotation);
    LiteAVVideoRenderCallback callback;
    QSignalSpy frames(&callback, &LiteAVVideoRenderCallback::renderVideoFrameImage);
    QByteArray bgra(width * height * 4, '\0');
    // The pixels are stored as blue, green, red, alpha, so index 2 is the red byte of the first
    // one.
    bgra[2] = char(250); // red of the first pixel
    TrtcVideoFrame frame;
    frame.pixelFormat = TrtcPixelFormatBgra32;
    frame.bufferType = TrtcBufferMemory;
    frame.data = bgra.data();
    // Has to cover width * height * 4 bytes, which is 32 for the 4 x 2 picture.
    frame.length = uint32_t(bgra.size());
    frame.width = uint32_t(width);
    frame.height = uint32_t(height);
    callback.onRenderVideoFrame(userId.constData(), 0, &frame);
    if (uid < 0) {
        QCOMPARE(frames.count(), 0);
        return;
    }
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toUInt(), uint(uid));
    QCOMPARE(frames.at(0).at(2).toInt(), rotation);
    // Overwrites the source before the image is read. The red of 250 survives only if the callback
    // made its own copy of the pixels.
    bgra.fill('\0'); // the SDK's buffer is gone after the call
    const QImage image = frames.at(0).at(1).value<QImage>();
    QCOMPARE(image.size(), QSize(width, height));
    QCOMPARE(image.pixelColor(0, 0).red(), 250);

    // Four bytes hold a single pixel. The callback must compare the length with the picture's size
    // before it reads, and the signal count stays at 1.
    frame.length = 4; // shorter than the picture: refused
    callback.onRenderVideoFrame(userId.constData(), 0, &frame);
    QCOMPARE(frames.count(), 1);
}

void tst_ProcessingB2Channel::simulatedUserReachesItsUid()
{
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("123"), true);
    // Streams like user 123 but has no number for a name. The loop below shows that none of these
    // frames comes through under any uid.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("guest"), true);
    m_channel->setClock([] { return qint64(0); }); // no own picture passes
    QVERIFY(initChannel());
    QSignalSpy frames(m_channel, &AudioVideoBase::renderVideoFrameImage);
    m_channel->enterChannel("", "", "", 1234, m_rights, 0);
    QTRY_VERIFY(frames.count() >= 3);
    for (const QList<QVariant> &f : frames) {
        QCOMPARE(f.at(0).toUInt(), 123u);
        QCOMPARE(f.at(1).value<QImage>().size(), QSize(320, 240));
    }
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("trtc.setRemoteVideoRenderCallback 123 3 1 set")));
}

void tst_ProcessingB2Channel::leavingTwiceActsOnce()
{
    // Long enough to be measured: the first leave must take at least 280 ms of it, the second less
    // than 100.
    m_channel->setSdkWaitMs(300);
    QVERIFY(initChannel());
    QSignalSpy success(m_channel, &AudioVideoBase::createRoomSucess);
    m_channel->enterChannel("", "", "", 1234, m_rights, 0);
    // The leave is tested from inside a room, so the entry has to be confirmed first.
    QTRY_COMPARE(success.count(), 1);
    // Starts the camera so that the check after the leave proves that leaving stops it.
    m_channel->openLocalVideo();
    RtcCallLog::instance()->clear();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_channel->leaveChannel());
    QVERIFY(clock.elapsed() >= 280); // the wait comes before the exit (timers may be a little early)
    QCOMPARE(RtcCallLog::instance()->take(), (QStringList{"trtc.stopLocalAudio", "trtc.exitRoom"}));
    QVERIFY(!m_channel->isCameraRunning());
    clock.restart();
    // A second leave still reports success, but it neither waits nor calls the SDK again.
    QVERIFY(m_channel->leaveChannel());
    QVERIFY(clock.elapsed() < 100);
    QCOMPARE(RtcCallLog::instance()->take(), QStringList());
}

QTEST_MAIN(tst_ProcessingB2Channel)
#include "tst_processingb2channel.moc"
