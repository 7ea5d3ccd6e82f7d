/*
 * Loads the LiteAV library at run time and checks the cloud object it hands out against the shared
 * simulation. One cloud serves the whole run: initTestCase() fetches it, while init() and
 * cleanup() only reset what surrounds it and add or remove the listener. A case that is still in
 * the room therefore has to exit before its listener goes. Remote users and frames are fed in
 * through RtcSimulation and forced results through RtcScript; the Listener records the callbacks
 * under a mutex, and the cases poll the recorded strings.
 */
#include <I420Frame.h>
#include <RtcCallLog.h>
#include <RtcScript.h>
#include <RtcSentFrames.h>
#include <RtcSimulation.h>
#include <TrtcCloud.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QThread>
#include <QtTest>

namespace {
// Records what the cloud reports, and on which thread.
class Listener : public ITRTCCloudCallback, public ITRTCVideoRenderCallback
{
public:
    void onError(int code, const char *, void *) override { add(QStringLiteral("error %1").arg(code)); }
    // Warnings are left out on purpose: several cases compare the complete event list, and a
    // warning would break the match.
    void onWarning(int, const char *, void *) override {}
    void onEnterRoom(int) override { add(QStringLiteral("entered")); }
    void onExitRoom(int) override { add(QStringLiteral("exited")); }
    void onUserEnter(const char *userId) override { add(QStringLiteral("user+ %1").arg(userId)); }
    void onUserExit(const char *userId, int) override { add(QStringLiteral("user- %1").arg(userId)); }
    void onRenderVideoFrame(const char *userId, int, TrtcVideoFrame *f) override
    {
        QMutexLocker lock(&m_mutex);
        m_threads.insert(QThread::currentThread());
        // Size, pixel format and byte length go into one string. A 4x2 picture at four bytes a
        // pixel reads "123 4x2 3 32".
        m_frames << QStringLiteral("%1 %2x%3 %4 %5").arg(userId).arg(f->width).arg(f->height).arg(f->pixelFormat)
                        .arg(f->length);
        // A deep copy of the first four bytes, one BGRA pixel, because the data pointer is not
        // kept beyond the callback.
        m_firstPixel = QByteArray(f->data, 4);
    }
    QStringList events() const { QMutexLocker lock(&m_mutex); return m_events; }
    QStringList frames() const { QMutexLocker lock(&m_mutex); return m_frames; }
    QByteArray firstPixel() const { QMutexLocker lock(&m_mutex); return m_firstPixel; }
    QSet<QThread *> threads() const { QMutexLocker lock(&m_mutex); return m_threads; }
    // The threads are dropped as well, so that eventsOnTheCloudThread() counts only those of its
    // own case. The first pixel stays, so read it only after a new frame has been recorded.
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
        m_frames.clear();
        m_threads.clear();
    }

private:
    void add(const QString &e)
    {
        QMutexLocker lock(&m_mutex);
        m_threads.insert(QThread::currentThread());
        m_events << e;
    }
    mutable QMutex m_mutex;
    QStringList m_events;
    QStringList m_frames;
    QByteArray m_firstPixel;
    QSet<QThread *> m_threads;
};
} // namespace

class tst_TrtcCloud : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneCloudFromTheLibrary();
    void entryChecks_data();
    void entryChecks();
    void eventsOnTheCloudThread();
    void remotePicturesAfterTheRenderCallback();
    void removedListenerHearsNothing();
    void customVideo_data();
    void customVideo();

private:
    // The defaults make a valid entry; entryChecks() passes one bad value at a time.
    void enter(const char *sig = "sig", uint32_t room = 9001);

    QLibrary m_library;
    // Belongs to the library: every case uses this one object, and the test neither deletes nor
    // destroys it.
    ITRTCCloud *m_cloud = nullptr;
    Listener m_listener;
};

void tst_TrtcCloud::initTestCase()
{
    // Built from the directory of the test binary, so the result does not depend on the working
    // directory.
    m_library.setFileName(QCoreApplication::applicationDirPath() + QStringLiteral("/LiteAV/libliteav.so"));
    // The library must use the same RtcSimulation, RtcScript and RtcSentFrames instances as the
    // test, or nothing set in a case would reach the cloud.
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    auto get = reinterpret_cast<GetTRTCShareInstanceFunction>(m_library.resolve("getTRTCShareInstance"));
    QVERIFY(get);
    // Only checks that the symbol is exported. It is not called, since the later cases still need
    // the cloud.
    QVERIFY(m_library.resolve("destroyTRTCShareInstance"));
    m_cloud = get();
    QVERIFY(m_cloud);
}

void tst_TrtcCloud::init()
{
    RtcSimulation::instance()->reset();
    RtcSimulation::instance()->setFrameIntervalMs(10);
    RtcScript::instance()->reset();
    RtcCallLog::instance()->clear();
    RtcSentFrames::instance()->clear();
    m_cloud->addCallback(&m_listener);
    // Cleared last, so anything that reached the listener while the case was being set up is
    // dropped.
    m_listener.clear();
}

void tst_TrtcCloud::cleanup()
{
    // The exit is confirmed before the listener goes, so it cannot reach the next case.
    if (RtcSimulation::instance()->localState().joined) {
        m_cloud->exitRoom();
        QTRY_VERIFY(m_listener.events().contains(QStringLiteral("exited")));
    }
    m_cloud->removeCallback(&m_listener);
}

void tst_TrtcCloud::enter(const char *sig, uint32_t room)
{
    TrtcEnterParams params;
    params.sdkAppId = 1400022222;
    params.userId = "1234";
    params.userSig = sig;
    params.roomId = room;
    params.businessInfo = "{}";
    // The outcome is not returned here; it arrives as an "entered" or "error" event, so callers
    // poll the listener.
    m_cloud->enterRoom(params, 0);
}

void tst_TrtcCloud::oneCloudFromTheLibrary()
{
    auto get = reinterpret_cast<GetTRTCShareInstanceFunction>(m_library.resolve("getTRTCShareInstance"));
    // A second call must give the same pointer, as all users of the library share one cloud.
    QCOMPARE(get(), m_cloud);
}

void tst_TrtcCloud::entryChecks_data()
{
    QTest::addColumn<QByteArray>("sig");
    QTest::addColumn<uint>("room");
    QTest::addColumn<int>("forced");
    QTest::addColumn<QString>("event");
    // A forced value of 0 means that no result is scripted, so the errors for the missing
    // signature and for room 0 come from the checks on the parameters.
    QTest::newRow("good") << QByteArray("sig") << 9001u << 0 << "entered";
    QTest::newRow("no signature") << QByteArray("") << 9001u << 0 << "error -3319";
    QTest::newRow("room 0") << QByteArray("sig") << 0u << 0 << "error -3318";
    QTest::newRow("forced -3308") << QByteArray("sig") << 9001u << -3308 << "error -3308";
}

void tst_TrtcCloud::entryChecks()
{
    QFETCH(QByteArray, sig);
    QFETCH(uint, room);
    QFETCH(int, forced);
    QFETCH(QString, event);
    // Scripted before the entry, because the result has to be in place when enterRoom() asks for
    // it.
    if (forced)
        RtcScript::instance()->setResult(QStringLiteral("trtc.enterRoom"), forced);
    enter(sig.constData(), room);
    // Comparing the whole list shows that a refusal brings one error and no "entered" beside it.
    QTRY_COMPARE(m_listener.events(), QStringList{event});
    QCOMPARE(RtcSimulation::instance()->localState().joined, event == QLatin1String("entered"));
}

void tst_TrtcCloud::eventsOnTheCloudThread()
{
    // The user is there before the entry, yet must be announced after "entered", as the list below
    // requires.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("123"));
    enter();
    QTRY_COMPARE(m_listener.events(), (QStringList{"entered", "user+ 123"}));
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("77"));
    RtcSimulation::instance()->removeRemoteUser(QStringLiteral("123"), 1);
    // mid(2) skips the two events already checked and leaves the arrival and the departure, in the
    // order they were made.
    QTRY_COMPARE(m_listener.events().mid(2), (QStringList{"user+ 77", "user- 123"}));
    m_cloud->exitRoom();
    QTRY_COMPARE(m_listener.events().last(), QStringLiteral("exited"));
    // Entry, users and exit must all have come from one and the same thread, and not from the
    // test's.
    QCOMPARE(m_listener.threads().size(), 1);
    QVERIFY(!m_listener.threads().contains(QThread::currentThread()));
}

void tst_TrtcCloud::remotePicturesAfterTheRenderCallback()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("123"));
    enter();
    QTRY_VERIFY(m_listener.events().contains(QStringLiteral("user+ 123")));
    // A uniform frame whose Y, U and V values stand for red, so each pixel of the converted
    // picture should look alike.
    I420Frame red(4, 2);
    red.fill(81, 90, 240);
    // I420 is refused with -1 for this callback and BGRA accepted with 0, so the picture below
    // must have been converted.
    QCOMPARE(m_cloud->setRemoteVideoRenderCallback("123", TrtcPixelFormatI420, TrtcBufferMemory, &m_listener), -1);
    QCOMPARE(m_cloud->setRemoteVideoRenderCallback("123", TrtcPixelFormatBgra32, TrtcBufferMemory, &m_listener), 0);
    sim->sendRemoteFrame(QStringLiteral("123"), red);
    QTRY_COMPARE(m_listener.frames(), QStringList{"123 4x2 3 32"});
    // Blue, green, red, alpha.
    const QByteArray px = m_listener.firstPixel();
    // The limits are loose because converting from YUV rounds; only alpha has to be exact.
    QVERIFY(uchar(px[0]) < 40 && uchar(px[2]) > 200 && uchar(px[3]) == 255);

    sim->addRemoteUser(QStringLiteral("77"), true);
    QTRY_VERIFY(m_listener.events().contains(QStringLiteral("user+ 77")));
    m_cloud->setRemoteVideoRenderCallback("77", TrtcPixelFormatBgra32, TrtcBufferMemory, &m_listener);
    // 320 x 240 x 4 bytes is 307200. The list already holds the red picture and keeps growing,
    // hence contains() rather than a comparison.
    QTRY_VERIFY(m_listener.frames().contains(QStringLiteral("77 320x240 3 307200")));
}

void tst_TrtcCloud::removedListenerHearsNothing()
{
    m_cloud->removeCallback(&m_listener);
    // A listener that stays shows when the cloud has delivered the exit, so
    // no late event of the first entry can reach the re-added one.
    Listener probe;
    m_cloud->addCallback(&probe);
    enter();
    QTRY_VERIFY(probe.events().contains(QStringLiteral("entered")));
    m_cloud->exitRoom();
    QTRY_VERIFY(probe.events().contains(QStringLiteral("exited")));
    m_cloud->removeCallback(&probe);
    // Means something only because the probe has heard both events by now: the cloud had delivered
    // them, but not to the removed listener.
    QVERIFY(m_listener.events().isEmpty());
    m_cloud->addCallback(&m_listener);
    enter();
    QTRY_COMPARE(m_listener.events(), QStringList{"entered"});
}

void tst_TrtcCloud::customVideo_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("result");
    // 353280 bytes is a full 640x368 I420 picture: 235520 of luma and half as much again for the
    // two chroma planes.
    QTest::newRow("I420 of its size") << true << int(TrtcPixelFormatI420) << 353280 << 0;
    QTest::newRow("custom capture off") << false << int(TrtcPixelFormatI420) << 353280 << int(TrtcErrCustomCaptureOff);
    QTest::newRow("length does not match") << true << int(TrtcPixelFormatI420) << 1000 << -1;
    QTest::newRow("other format") << true << int(TrtcPixelFormatBgra32) << 353280 << -1;
}

void tst_TrtcCloud::customVideo()
{
    QFETCH(bool, enabled);
    QFETCH(int, format);
    QFETCH(int, length);
    m_cloud->enableCustomVideoCapture(enabled);
    // Always the full size, even in the row that claims 1000 bytes; only the stated length
    // changes.
    QByteArray buffer(353280, '\x20');
    TrtcVideoFrame frame;
    frame.pixelFormat = format;
    frame.bufferType = TrtcBufferMemory;
    frame.data = buffer.data();
    frame.length = uint32_t(length);
    frame.width = 640;
    frame.height = 368;
    QTEST(m_cloud->sendCustomVideoData(&frame), "result");
    // One record is expected in every row, so a refused frame is recorded too, with the length the
    // caller stated. No room has been entered, so sending does not depend on that either.
    const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames(QStringLiteral("trtc"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().dataSize, length);
}

// Creates the application object that applicationDirPath() in initTestCase() depends on.
QTEST_MAIN(tst_TrtcCloud)
#include "tst_trtccloud.moc"
