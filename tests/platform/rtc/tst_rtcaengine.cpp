/*
 * Drives an RtcAEngine against the shared RtcSimulation and checks what comes back through its
 * callbacks. init() gives each case a reset simulation, an empty call log, a new Recorder and a
 * new engine; most cases then call joinedEngine(), which initialises, registers the observer,
 * enables audio and video and joins. Callbacks arrive on another thread, so the Recorder stores
 * them under a mutex, mostly as strings, and the cases poll those with the QTRY macros. To show
 * that something did not happen, a case either uses a remote stream as its clock or releases the
 * engine before it looks.
 */
#include <CameraI420Surface.h>
#include <RtcAEngine.h>
#include <RtcCallLog.h>
#include <RtcSimulation.h>
#include <TestPicture.h>

#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QVideoFrame>
#include <QtTest>

namespace {

// Records what the engine reports, and on which thread.
class Recorder : public RtcAEventHandler, public RtcAFrameObserver
{
public:
    // The cases compare these strings literally, so the wording is a contract with them: channel
    // "room-1" and uid 42 must give "joined room-1 42".
    void onJoinChannelSuccess(const QByteArray &channel, quint32 uid, int) override
    {
        add(QStringLiteral("joined %1 %2").arg(QString::fromLatin1(channel)).arg(uid));
    }
    void onLeaveChannel(const RtcALeaveStats &) override { add(QStringLiteral("left")); }
    void onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost) override
    {
        add(QStringLiteral("quality %1 %2 %3 %4").arg(uid).arg(quality).arg(delay).arg(lost));
    }
    void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned count, int total) override
    {
        // The last word tells a null speaker pointer from a real list, which the count alone
        // cannot show. Speakers 5 at 200 and 6 at 10 with total 255 give "volume [5:200,6:10] 255
        // list"; a report with no speakers and a null pointer gives "volume [] 0 null".
        QStringList parts;
        for (unsigned i = 0; i < count; ++i)
            parts << QStringLiteral("%1:%2").arg(speakers[i].uid).arg(speakers[i].volume);
        add(QStringLiteral("volume [%1] %2 %3").arg(parts.join(',')).arg(total).arg(speakers ? "list" : "null"));
    }
    void onUserJoined(quint32 uid, int) override { add(QStringLiteral("user+ %1").arg(uid)); }
    void onUserOffline(quint32 uid, int reason) override { add(QStringLiteral("user- %1 %2").arg(uid).arg(reason)); }
    void onRemoteVideoStats(const RtcARemoteVideoStats &s) override
    {
        add(QStringLiteral("stats %1 fps %2").arg(s.uid).arg(s.receivedFrameRate));
    }
    bool onCaptureVideoFrame(RtcAVideoFrame &f) override
    {
        // The frame callbacks take the lock themselves and note the thread directly. Calling add()
        // from here would deadlock, because it locks the same non-recursive mutex.
        QMutexLocker lock(&m_mutex);
        m_threads.insert(QThread::currentThread());
        m_local.append(QSize(f.width, f.height));
        return true;
    }
    bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &f) override
    {
        QMutexLocker lock(&m_mutex);
        m_threads.insert(QThread::currentThread());
        // Everything needed is read out during the callback, so no pointer into the frame's
        // buffers is kept. A 33x17 frame from user 21 becomes "21 33x17 40/24/24 y0=99": size, the
        // Y, U and V strides, then the first luma byte.
        m_remote.append(QStringLiteral("%1 %2x%3 %4/%5/%6 y0=%7")
                            .arg(uid).arg(f.width).arg(f.height).arg(f.yStride).arg(f.uStride).arg(f.vStride)
                            .arg(f.yBuffer[0]));
        return true;
    }

    // The getters return copies made under the lock, so a case can search or count them while the
    // engine goes on recording.
    QStringList events() const { QMutexLocker lock(&m_mutex); return m_events; }
    // Matches a whole event, not a part of one; the lock is taken inside events().
    bool has(const QString &e) const { return events().contains(e); }
    int localFrames() const { QMutexLocker lock(&m_mutex); return m_local.size(); }
    // Before the first frame this is an invalid QSize, which equals no real frame size, so a poll
    // on it simply keeps waiting.
    QSize lastLocalSize() const { QMutexLocker lock(&m_mutex); return m_local.isEmpty() ? QSize() : m_local.last(); }
    QStringList remote() const { QMutexLocker lock(&m_mutex); return m_remote; }
    QSet<QThread *> threads() const { QMutexLocker lock(&m_mutex); return m_threads; }
    // The thread set is left alone, so threads() covers everything since the Recorder was made,
    // including events cleared here.
    void clear() { QMutexLocker lock(&m_mutex); m_events.clear(); m_local.clear(); m_remote.clear(); }

private:
    void add(const QString &e)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(e);
        m_threads.insert(QThread::currentThread());
    }
    mutable QMutex m_mutex;
    QStringList m_events;
    QVector<QSize> m_local;
    QStringList m_remote;
    // Used for identity only: the pointers are compared with the test's own thread and are not
    // dereferenced.
    QSet<QThread *> m_threads;
};

} // namespace

class tst_RtcAEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void joinAndLeaveReportOnTheEngineThread();
    void joinRefused_data();
    void joinRefused();
    void initializeFailures_data();
    void initializeFailures();
    void remoteUsersJoinAndLeave();
    void localFramesFollowVideoState();
    void remoteFramesKeepTheirStrides();
    void generatedRemoteStreams();
    void volumeIndications();
    void qualityAndStats();
    void parametersAndMute();
    void devices();
    void leaveWithoutConfirmation();
    void releaseStopsCallbacks();
    void logFileWritten();
    void testPictureMoves();
    void cameraSurfaceConverts();

private:
    RtcAEngine *joinedEngine(quint32 uid = 7);
    void expectLocalFramesStopped();
    // Releases synchronously in the middle of a case. The pointer is nulled so that cleanup() does
    // not release the same engine a second time.
    void releaseEngine()
    {
        m_engine->release(true);
        m_engine = nullptr;
    }

    // Null once a case has released the engine itself; cleanup() relies on that.
    RtcAEngine *m_engine = nullptr;
    // Owned by the test. The engine holds it as a raw pointer, both as event handler and as frame
    // observer, so it has to outlive the engine.
    Recorder *m_rec = nullptr;
};

void tst_RtcAEngine::init()
{
    // The simulation and the call log are single instances shared by all cases; without the reset,
    // the users, devices and forced results of one case would leak into the next.
    RtcSimulation::instance()->reset();
    // A short interval keeps the polling cases quick: five frames at 10 ms take about 50 ms.
    RtcSimulation::instance()->setFrameIntervalMs(10);
    RtcCallLog::instance()->clear();
    m_rec = new Recorder;
    m_engine = RtcAEngine::create();
}

void tst_RtcAEngine::cleanup()
{
    // The engine goes before the Recorder, since its thread may still be calling into it. This
    // also runs after a failed case, when the engine is usually still in the channel.
    if (m_engine)
        m_engine->release(true);
    m_engine = nullptr;
    delete m_rec;
    m_rec = nullptr;
}

// Returns null as soon as initialising or joining is refused, so callers wrap it in QVERIFY.
// Success only means that the join was accepted: the "joined" event comes later from the engine's
// thread and has to be polled for.
RtcAEngine *tst_RtcAEngine::joinedEngine(quint32 uid)
{
    RtcAEngineContext ctx;
    ctx.eventHandler = m_rec;
    ctx.appId = QStringLiteral("0123456789abcdef0123456789abcdef");
    if (m_engine->initialize(ctx) != 0)
        return nullptr;
    m_engine->registerVideoFrameObserver(m_rec);
    m_engine->enableAudio();
    m_engine->enableVideo();
    // The key and the info are empty strings rather than null, because joinChannel refuses null
    // for either, as joinRefused() checks.
    if (m_engine->joinChannel("", "room-1", "", uid) != 0)
        return nullptr;
    return m_engine;
}

void tst_RtcAEngine::joinAndLeaveReportOnTheEngineThread()
{
    QVERIFY(joinedEngine(42));
    QTRY_VERIFY(m_rec->has(QStringLiteral("joined room-1 42")));
    QVERIFY(RtcSimulation::instance()->localState().joined);
    QCOMPARE(RtcSimulation::instance()->localState().channel, QStringLiteral("room-1"));

    QCOMPARE(m_engine->leaveChannel(), 0);
    // Checked without polling: the simulation must have left the channel by the time
    // leaveChannel() returns, although the "left" event may still be on its way.
    QVERIFY(!RtcSimulation::instance()->localState().joined);
    QTRY_VERIFY(m_rec->has(QStringLiteral("left")));

    const QSet<QThread *> threads = m_rec->threads();
    QVERIFY(!threads.isEmpty());
    // By now at least the joined and left events are recorded, so this covers both; neither may
    // have been called from the test's own thread.
    QVERIFY(!threads.contains(QThread::currentThread()));
}

// The kind number selects the one thing joinRefused() does differently in that row; everything
// else in the call stays valid, so the expected code can only come from that difference.
void tst_RtcAEngine::joinRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("null key") << 0 << int(RtcAInvalidArgument);
    QTest::newRow("null channel name") << 1 << int(RtcAInvalidArgument);
    QTest::newRow("null info") << 2 << int(RtcAInvalidArgument);
    QTest::newRow("empty channel name") << 3 << int(RtcAInvalidArgument);
    QTest::newRow("not initialised") << 4 << int(RtcANotInitialized);
    QTest::newRow("simulated refusal") << 5 << -17;
    QTest::newRow("already in the channel") << 6 << int(RtcARefused);
}

void tst_RtcAEngine::joinRefused()
{
    QFETCH(int, kind);
    QFETCH(int, expected);
    RtcAEngineContext ctx{m_rec, QStringLiteral("id")};
    // Kind 4 leaves initialisation out while key, name and info are all valid.
    if (kind != 4)
        QCOMPARE(m_engine->initialize(ctx), 0);
    // Forced only after initialize() has succeeded. The engine has to hand the simulation's -17 on
    // unchanged.
    if (kind == 5)
        RtcSimulation::instance()->setJoinResult(-17);
    // This first join must succeed, so that the identical call below is the second one and gets
    // RtcARefused.
    if (kind == 6)
        QCOMPARE(m_engine->joinChannel("k", "room", "", 1), 0);
    const char *key = kind == 0 ? nullptr : "k";
    const char *name = kind == 1 ? nullptr : kind == 3 ? "" : "room";
    const char *info = kind == 2 ? nullptr : "";
    QCOMPARE(m_engine->joinChannel(key, name, info, 1), expected);
    // Kind 6 is left out because its first join still stands; in the other rows a refused join
    // must leave the simulation outside the channel.
    if (kind != 6)
        QVERIFY(!RtcSimulation::instance()->localState().joined);
}

void tst_RtcAEngine::initializeFailures_data()
{
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<int>("forced");
    QTest::addColumn<int>("expected");
    // The two middle failures force nothing, so their codes come from checks on the context
    // itself. In the last row the context is good and the forced -3 must come back as it is.
    QTest::newRow("ok") << true << "abc" << 0 << 0;
    QTest::newRow("no app id") << true << "" << 0 << int(RtcAInvalidAppId);
    QTest::newRow("no handler") << false << "abc" << 0 << int(RtcAInvalidArgument);
    QTest::newRow("simulated failure") << true << "abc" << -3 << -3;
}

void tst_RtcAEngine::initializeFailures()
{
    QFETCH(bool, withHandler);
    QFETCH(QString, appId);
    QFETCH(int, forced);
    QFETCH(int, expected);
    RtcSimulation::instance()->setInitializeResult(forced);
    RtcAEngineContext ctx{withHandler ? m_rec : nullptr, appId};
    QCOMPARE(m_engine->initialize(ctx), expected);
    // The simulation may count as initialised only when the call returned 0, so a refused context
    // must not leave it half set up.
    QCOMPARE(RtcSimulation::instance()->localState().initialized, expected == 0);
}

void tst_RtcAEngine::remoteUsersJoinAndLeave()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("11"));
    QVERIFY(joinedEngine());
    // Whoever was there first is announced after the own join.
    QTRY_VERIFY(m_rec->has(QStringLiteral("user+ 11")));
    QVERIFY(m_rec->events().indexOf(QStringLiteral("joined room-1 7")) < m_rec->events().indexOf(QStringLiteral("user+ 11")));

    sim->addRemoteUser(QStringLiteral("12"));
    QTRY_VERIFY(m_rec->has(QStringLiteral("user+ 12")));
    // The reason travels through to the event: user 11 removed with reason 1 is recorded as "user-
    // 11 1".
    sim->removeRemoteUser(QStringLiteral("11"), 1);
    QTRY_VERIFY(m_rec->has(QStringLiteral("user- 11 1")));

    m_engine->leaveChannel();
    QTRY_VERIFY(m_rec->has(QStringLiteral("left")));
    // Cleared only once "left" has arrived; otherwise that event could land after the clear and
    // spoil the empty list expected at the end.
    m_rec->clear();
    sim->addRemoteUser(QStringLiteral("13"));
    sim->removeRemoteUser(QStringLiteral("12"));
    // Releasing runs every event posted before it: nothing came outside the channel.
    releaseEngine();
    QCOMPARE(m_rec->events(), QStringList());
}

void tst_RtcAEngine::localFramesFollowVideoState()
{
    // A remote stream on the same pace shows that time passed on the engine thread.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("3"), true);
    QVERIFY(joinedEngine());
    // Profile 10 is expected to give 320x180. The size is polled below because frames made before
    // the change took effect may still come first.
    QCOMPARE(m_engine->setVideoProfile(10, false), 0);
    QTRY_VERIFY(m_rec->localFrames() > 0);
    QTRY_COMPARE(m_rec->lastLocalSize(), QSize(320, 180));

    // Capture is stopped here through parameters and further down through disableVideo(); both
    // ways must end the local frames.
    QCOMPARE(m_engine->setParameters(QStringLiteral("{\"rtc.video.capture\":false,\"che.video.local.capture\":false}")), 0);
    QVERIFY(!RtcSimulation::instance()->localState().captureOn);
    expectLocalFramesStopped();
    // A failing QVERIFY inside the helper returns from the helper only, so the case has to look
    // for the failure itself before going on.
    if (QTest::currentTestFailed())
        return;

    const int stopped = m_rec->localFrames();
    QCOMPARE(m_engine->setParameters(QStringLiteral("{\"rtc.video.capture\":true,\"che.video.local.capture\":true}")), 0);
    // One late frame could still raise the count by one, so two more are required: with 12 counted
    // at the stop, 14 proves that capture runs again.
    QTRY_VERIFY(m_rec->localFrames() > stopped + 1);
    QCOMPARE(m_engine->disableVideo(), 0);
    expectLocalFramesStopped();
}

// Needs a generated remote stream that is already running, since it measures time by remote frames
// instead of sleeping. With 12 local and 4 remote frames at the start, it waits for 9 remote ones
// and then accepts 12 or 13 local ones.
void tst_RtcAEngine::expectLocalFramesStopped()
{
    // One frame may already be past the check when the switch happens.
    const int before = m_rec->localFrames();
    const int remote = m_rec->remote().size();
    QTRY_VERIFY(m_rec->remote().size() >= remote + 5);
    QVERIFY(m_rec->localFrames() <= before + 1);
}

void tst_RtcAEngine::remoteFramesKeepTheirStrides()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("21"));
    // The odd size and the padded rows are deliberate: 33 luma bytes sit in a stride of 40, and
    // the 17 chroma bytes in one of 24. Strides worked out again from the width would not match
    // the expected text.
    I420Frame frame(33, 17, 40, 24);
    frame.fill(99, 128, 128);
    sim->sendRemoteFrame(QStringLiteral("21"), frame); // before the join: dropped
    QVERIFY(joinedEngine());
    QTRY_VERIFY(m_rec->has(QStringLiteral("user+ 21")));
    sim->sendRemoteFrame(QStringLiteral("21"), frame);
    sim->sendRemoteFrame(QStringLiteral("99"), frame); // not in the room
    // The whole list is compared, so the frame sent before the join would show up as an extra
    // entry.
    QTRY_COMPARE(m_rec->remote(), QStringList{QStringLiteral("21 33x17 40/24/24 y0=99")});
}

void tst_RtcAEngine::generatedRemoteStreams()
{
    // With true as second argument the simulation produces this user's frames itself; no
    // sendRemoteFrame() is needed.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("31"), true);
    QVERIFY(joinedEngine());
    QTRY_VERIFY(!m_rec->remote().isEmpty());
    // Only the user and the size are fixed. Strides and first luma byte follow in the same string
    // and are left open.
    QVERIFY(m_rec->remote().first().startsWith(QStringLiteral("31 320x240 ")));
}

void tst_RtcAEngine::volumeIndications()
{
    RtcSimulation *sim = RtcSimulation::instance();
    QVERIFY(joinedEngine());
    QTRY_VERIFY(m_rec->has(QStringLiteral("joined room-1 7")));
    sim->setSpeakers({{QStringLiteral("5"), 200}, {QStringLiteral("6"), 10}}, 255);
    QTRY_VERIFY(m_rec->has(QStringLiteral("volume [5:200,6:10] 255 list")));
    sim->setSpeakers({}, 0);
    QTRY_VERIFY(m_rec->has(QStringLiteral("volume [] 0 null")));

    // The interval parameter makes the reports periodic.
    m_rec->clear();
    // The earlier "volume [] 0 null" had to be cleared first, as it would count as one of the two.
    // No speakers are set from here on, so a second report can only come from the interval.
    QCOMPARE(m_engine->setParameterObject(QStringLiteral("che.audio.volume_indication"),
                                          QStringLiteral("{\"interval\":20,\"smooth\":3}")), 0);
    QTRY_VERIFY(m_rec->events().count(QStringLiteral("volume [] 0 null")) >= 2);
}

void tst_RtcAEngine::qualityAndStats()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("8"));
    QVERIFY(joinedEngine());
    QTRY_VERIFY(m_rec->has(QStringLiteral("user+ 8")));
    sim->reportAudioQuality(QStringLiteral("8"), 3, 120, 4);
    // Of these figures the Recorder keeps only the frame rate, so the size and the last number are
    // not compared.
    sim->reportRemoteVideoStats(QStringLiteral("8"), 15, 320, 240, 300);
    QTRY_VERIFY(m_rec->has(QStringLiteral("quality 8 3 120 4")));
    QTRY_VERIFY(m_rec->has(QStringLiteral("stats 8 fps 15")));
}

void tst_RtcAEngine::parametersAndMute()
{
    QVERIFY(joinedEngine());
    QCOMPARE(m_engine->setParameters(QStringLiteral("not json")), int(RtcAInvalidArgument));
    // "[1]" parses as JSON but is an array; a parameter object has to be a JSON object.
    QCOMPARE(m_engine->setParameterObject(QStringLiteral("k"), QStringLiteral("[1]")), int(RtcAInvalidArgument));
    QCOMPARE(m_engine->setParameters(QStringLiteral("{\"rtc.audio.mute_me\":true,\"che.audio.mute_me\":true}")), 0);
    // Read straight after the call: the mute state must be in place when setParameters() returns.
    QVERIFY(RtcSimulation::instance()->localState().audioMuted);
    QCOMPARE(m_engine->setParameters(QStringLiteral("{\"rtc.audio.mute_me\":false,\"che.audio.mute_me\":false}")), 0);
    QVERIFY(!RtcSimulation::instance()->localState().audioMuted);
}

void tst_RtcAEngine::devices()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // Lists must be available before initialize() and before the case sets any devices, so the
    // simulation has to offer some of its own after a reset.
    QVERIFY(!m_engine->enumeratePlaybackDevices().isEmpty());
    QVERIFY(!m_engine->enumerateVideoDevices().isEmpty());
    sim->setDevices(RtcSimulation::Playback, {{QStringLiteral("Speaker A"), QStringLiteral("spk-a")},
                                              {QStringLiteral("Speaker B"), QStringLiteral("spk-b")}});
    sim->setDevices(RtcSimulation::Camera, {{QStringLiteral("Cam"), QStringLiteral("cam-1")}});
    QVERIFY(joinedEngine());
    // Exactly two shows that setDevices() replaces the list instead of adding to it.
    QCOMPARE(m_engine->enumeratePlaybackDevices().size(), 2);
    QCOMPARE(m_engine->setPlaybackDevice(QStringLiteral("spk-b")), 0);
    QCOMPARE(m_engine->setPlaybackDevice(QStringLiteral("nothing")), int(RtcAInvalidArgument));
    QCOMPARE(m_engine->setPlaybackDevice(QString()), int(RtcAInvalidArgument));
    QCOMPARE(m_engine->setVideoDevice(QStringLiteral("cam-1")), 0);
    // Still "spk-b" after the two refused calls: an unknown or empty id must not disturb the
    // earlier choice.
    QCOMPARE(sim->localState().playbackDevice, QStringLiteral("spk-b"));
    QCOMPARE(sim->localState().camera, QStringLiteral("cam-1"));
    // A camera id Qt Multimedia does not know still gives the test picture.
    QTRY_VERIFY(m_rec->localFrames() > 0);
}

void tst_RtcAEngine::leaveWithoutConfirmation()
{
    QVERIFY(joinedEngine());
    QTRY_VERIFY(m_rec->has(QStringLiteral("joined room-1 7")));
    // Switched off after the join is confirmed, so that the leave below is accepted with 0 but
    // never answered.
    RtcSimulation::instance()->setLeaveConfirmed(false);
    QCOMPARE(m_engine->leaveChannel(), 0);
    // Release runs the events posted before it, so a "left" that was merely late would be recorded
    // by now, and its absence is conclusive.
    releaseEngine();
    QVERIFY(!m_rec->has(QStringLiteral("left")));
}

void tst_RtcAEngine::releaseStopsCallbacks()
{
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("41"), true);
    QVERIFY(joinedEngine());
    // Local and remote frames must both be flowing first, or the silence after the release would
    // prove nothing.
    QTRY_VERIFY(m_rec->localFrames() > 0 && !m_rec->remote().isEmpty());
    m_engine->release(false);
    m_engine = nullptr;
    // Comes after release(false), because frames and events up to that call are legitimate.
    // Whatever is recorded from here on counts as an error.
    m_rec->clear();
    // The engine's thread has ended: nothing can reach the handler any more.
    RtcSimulation::instance()->setSpeakers({{QStringLiteral("41"), 1}}, 1);
    RtcSimulation::instance()->sendRemoteFrame(QStringLiteral("41"), I420Frame(8, 8));
    // Gives anything that was queued for the test's own thread the chance to arrive before the
    // lists are checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_rec->localFrames(), 0);
    QCOMPARE(m_rec->remote(), QStringList());
    QCOMPARE(m_rec->events(), QStringList());
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("release async")));
}

void tst_RtcAEngine::logFileWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20240101log.log"));
    // Set before initialize(), so the engine must accept a log path that early.
    QCOMPARE(m_engine->setLogFile(QFile::encodeName(path)), 0);
    QVERIFY(joinedEngine());
    QFile f(path);
    // The file is read while the engine is still running, so the join line has to be on disk by
    // the time joinChannel() returns.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("joinChannel room-1"));
    // The call log is separate from the file; it notes the channel, the uid and that the key was
    // empty.
    QVERIFY(RtcCallLog::instance()->calls().contains(QStringLiteral("joinChannel room-1 7 key=empty")));
}

void tst_RtcAEngine::testPictureMoves()
{
    // a and b differ only in the third argument, a and c only in the fourth, so each comparison
    // below isolates one of them.
    const I420Frame a = TestPicture::frame(64, 48, 0, 1);
    const I420Frame b = TestPicture::frame(64, 48, 1, 1);
    const I420Frame c = TestPicture::frame(64, 48, 0, 2);
    QCOMPARE(a.width(), 64);
    QCOMPARE(a.height(), 48);
    // Copies one plane, including any stride padding, into a byte array so that planes can be
    // compared by value. U and V share one size, taken from the U stride and the chroma height.
    const auto plane = [](const I420Frame &f, int which) {
        const uchar *p = which == 0 ? f.y() : which == 1 ? f.u() : f.v();
        const int size = which == 0 ? f.yStride() * f.height() : f.uStride() * f.chromaHeight();
        return QByteArray(reinterpret_cast<const char *>(p), size);
    };
    QVERIFY(plane(a, 0) != plane(b, 0));                             // it moves
    QVERIFY(plane(a, 1) != plane(c, 1) || plane(a, 2) != plane(c, 2)); // users differ in colour
    // A zero width must give a null frame, not an empty one that claims to have a size.
    QVERIFY(TestPicture::frame(0, 10, 0).isNull());
}

void tst_RtcAEngine::cameraSurfaceConverts()
{
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const I420Frame f = CameraI420Surface::toI420(QVideoFrame(red));
    QCOMPARE(f.width(), 64);
    QCOMPARE(f.height(), 48);
    // Red in BT.601 limited range: Y about 82, V high, U low.
    QVERIFY(qAbs(int(f.y()[0]) - 82) <= 2);
    QVERIFY(f.v()[0] > 200);
    QVERIFY(f.u()[0] < 110);
    // An invalid video frame has no pixels to map and must come out as a null frame.
    QVERIFY(CameraI420Surface::toI420(QVideoFrame()).isNull());
}

// The guiless main makes only a QCoreApplication, so no display is needed; QImage works without
// one. As the Q_OBJECT class is defined in a source file, the moc output has to be included below
// it.
QTEST_GUILESS_MAIN(tst_RtcAEngine)
#include "tst_rtcaengine.moc"
