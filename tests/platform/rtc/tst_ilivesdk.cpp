/*
 * Drives the one ILiveSdk object through login, rooms, external capture and remote pictures, and
 * checks what its callbacks report. The tests pass onSuccess and onError with the operation's
 * name, and these append name and outcome to reported(); the device and picture callbacks
 * installed in initTestCase fill lists of their own. Answers arrive later, so the event loop has
 * to run, by settle or a QTRY macro, before a result is compared. As the SDK object outlives each
 * test, init empties the lists, and cleanup leaves the room and logs out.
 */
#include <ILiveSdk.h>
#include <I420Frame.h>
#include <RtcCallLog.h>
#include <RtcScript.h>
#include <RtcSentFrames.h>
#include <RtcSimulation.h>

#include <QThread>
#include <QtTest>

namespace {
// What the SDK reported, and on which thread.
struct Outcomes
{
    QStringList results;
    QSet<QThread *> threads;
};

// The data pointer of a callback already carries the operation's name, so results are gathered in
// a static. init replaces it before each test.
Outcomes &reported()
{
    static Outcomes o;
    return o;
}

void onSuccess(void *data)
{
    // data must be a string that still exists when the answer comes, as the literals passed here
    // do. A login gives "login ok".
    reported().results << QStringLiteral("%1 ok").arg(static_cast<const char *>(data));
    reported().threads.insert(QThread::currentThread());
}

void onError(int code, const char *, void *data)
{
    reported().results << QStringLiteral("%1 %2").arg(static_cast<const char *>(data)).arg(code);
    reported().threads.insert(QThread::currentThread());
}

QVector<QPair<int, int>> &deviceOperations()
{
    static QVector<QPair<int, int>> ops;
    return ops;
}

QVector<ILiveVideoFrame> &remoteFrames()
{
    static QVector<ILiveVideoFrame> frames;
    return frames;
}

QByteArray &firstPixel()
{
    static QByteArray b;
    return b;
}
} // namespace

class tst_ILiveSdk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answersLaterOnTheGuiThread();
    void outcomes_data();
    void outcomes();
    void silentOperationNeverAnswers();
    void externalCapture_data();
    void externalCapture();
    void remotePicturesOfSimulatedUsers();

private:
    void login(const char *sig = "sig");
    void createRoom(quint32 room = 9001);
    void settle();
};

void tst_ILiveSdk::initTestCase()
{
    ILiveSdk *sdk = GetILive();
    QCOMPARE(sdk->init(1400011111, 3686, 0), int(ILiveOk));
    sdk->setDeviceOperationCallback([](int op, int result, void *) { deviceOperations().append({op, result}); },
                                    nullptr);
    sdk->setRemoteVideoCallBack(
        [](const ILiveVideoFrame &f, void *) {
            // Copying the frame copies just the pointer to the picture, so it is cleared before
            // the frame is kept. The first three bytes are copied separately while the picture is
            // still there.
            ILiveVideoFrame copy = f;
            copy.data = nullptr;
            remoteFrames().append(copy);
            firstPixel() = QByteArray(reinterpret_cast<const char *>(f.data), 3);
        },
        nullptr);
}

void tst_ILiveSdk::init()
{
    RtcSimulation::instance()->reset();
    RtcSimulation::instance()->setFrameIntervalMs(10);
    RtcScript::instance()->reset();
    RtcCallLog::instance()->clear();
    RtcSentFrames::instance()->clear();
    reported() = Outcomes();
    deviceOperations().clear();
    remoteFrames().clear();
}

void tst_ILiveSdk::cleanup()
{
    // Scripted results go first, so that quitting and logging out are not answered by what the
    // test had set. The null callbacks keep these calls out of the results.
    RtcScript::instance()->reset();
    GetILive()->quitRoom(nullptr, nullptr, nullptr);
    GetILive()->logout(nullptr, nullptr, nullptr);
    // logout takes effect later; without the wait the next test could start logged in and get 8024
    // for its first login.
    QTRY_VERIFY(!GetILive()->isLoggedIn());
}

void tst_ILiveSdk::settle()
{
    // Every answer is one posted event away.
    QCoreApplication::processEvents();
    // A second pass handles what the first left queued, such as an event posted by a handler.
    QCoreApplication::processEvents();
}

void tst_ILiveSdk::login(const char *sig)
{
    GetILive()->login("1234|1700000000", sig, onSuccess, onError, const_cast<char *>("login"));
}

void tst_ILiveSdk::createRoom(quint32 room)
{
    ILiveRoomOption option;
    option.roomId = room;
    option.controlRole = "LiveMaster";
    GetILive()->createRoom(option, onSuccess, onError, const_cast<char *>("createRoom"));
}

void tst_ILiveSdk::answersLaterOnTheGuiThread()
{
    login();
    QCOMPARE(reported().results, QStringList()); // not inside the call
    QTRY_COMPARE(reported().results, QStringList{"login ok"});
    QCOMPARE(reported().threads, (QSet<QThread *>{QThread::currentThread()}));
    // The log tells that a signature was given, not its text.
    QCOMPARE(RtcCallLog::instance()->calls().first(), QStringLiteral("iLive.login 1234|1700000000 sig=set"));
}

void tst_ILiveSdk::outcomes_data()
{
    // Each step is a word read by outcomes(), and each expected entry is one answer, in order.
    // force1003 only sets a script and adds no answer, so the three steps of its row give two
    // entries.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("login, room") << QStringList{"login", "create"} << QStringList{"login ok", "createRoom ok"};
    QTest::newRow("room before login") << QStringList{"create"} << QStringList{"createRoom 8020"};
    QTest::newRow("login twice: repeated") << QStringList{"login", "login"} << QStringList{"login ok", "login 8024"};
    QTest::newRow("room twice: repeated") << QStringList{"login", "create", "create"}
                                         << QStringList{"login ok", "createRoom ok", "createRoom 8024"};
    QTest::newRow("no signature") << QStringList{"loginNoSig"} << QStringList{"login 70013"};
    QTest::newRow("room 0") << QStringList{"login", "create0"} << QStringList{"login ok", "createRoom 1004"};
    QTest::newRow("quit outside a room") << QStringList{"quit"} << QStringList{"quitRoom 8021"};
    QTest::newRow("enter, quit, log out") << QStringList{"login", "create", "quit", "logout"}
                                          << QStringList{"login ok", "createRoom ok", "quitRoom ok", "logout ok"};
    QTest::newRow("forced room error") << QStringList{"login", "force1003", "create"}
                                       << QStringList{"login ok", "createRoom 1003"};
}

void tst_ILiveSdk::outcomes()
{
    QFETCH(QStringList, steps);
    ILiveSdk *sdk = GetILive();
    for (const QString &step : steps) {
        if (step == "login")
            login();
        else if (step == "loginNoSig")
            login("");
        else if (step == "create")
            createRoom();
        else if (step == "create0")
            createRoom(0);
        else if (step == "quit")
            sdk->quitRoom(onSuccess, onError, const_cast<char *>("quitRoom"));
        else if (step == "logout")
            sdk->logout(onSuccess, onError, const_cast<char *>("logout"));
        else if (step == "force1003")
            RtcScript::instance()->setResult(QStringLiteral("ilive.createRoom"), 1003);
        // Each step is settled before the next, so a room is requested only after the login has
        // had its answer; otherwise the rows would not test the order they spell out.
        settle();
    }
    QTEST(reported().results, "expected");
}

void tst_ILiveSdk::silentOperationNeverAnswers()
{
    RtcScript::instance()->setSilent(QStringLiteral("ilive.login"));
    login();
    // A QTRY comparison with an empty list would pass at once, so the events are run first and the
    // list is checked afterwards.
    settle();
    QCOMPARE(reported().results, QStringList());
    QVERIFY(!GetILive()->isLoggedIn());
}

void tst_ILiveSdk::externalCapture_data()
{
    QTest::addColumn<bool>("inRoom");
    QTest::addColumn<bool>("captureOn");
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<int>("result");
    QTest::newRow("in the room, capture on") << true << true << 640 * 360 * 3 << int(ILiveOk);
    QTest::newRow("outside the room") << false << true << 640 * 360 * 3 << int(ILiveErrNotInRoom);
    QTest::newRow("capture off") << true << false << 640 * 360 * 3 << int(ILiveErrCaptureOff);
    // RGB24 takes three bytes a pixel, so 640 x 360 needs 691200; a stated 460800 must be refused.
    QTest::newRow("size does not match") << true << true << 640 * 360 * 2 << int(ILiveErrInvalidArgument);
}

void tst_ILiveSdk::externalCapture()
{
    QFETCH(bool, inRoom);
    QFETCH(bool, captureOn);
    QFETCH(int, dataSize);
    ILiveSdk *sdk = GetILive();
    if (inRoom) {
        login();
        createRoom();
        QTRY_VERIFY(sdk->isInRoom());
    }
    if (captureOn) {
        sdk->enableExternalCapture();
        QTRY_COMPARE(deviceOperations(), (QVector<QPair<int, int>>{{ILiveOpenExternalCapture, 0}}));
    }
    // The buffer has the full 691200 bytes in each row. The mismatch is only in the stated
    // dataSize, so reading that many bytes stays inside it.
    QByteArray pixels(640 * 360 * 3, '\x11');
    ILiveVideoFrame frame;
    frame.identifier = "1234";
    frame.colorFormat = ILiveColorRGB24;
    frame.width = 640;
    frame.height = 360;
    frame.dataSize = dataSize;
    frame.data = reinterpret_cast<const uchar *>(pixels.constData());
    QTEST(sdk->fillExternalCaptureFrame(frame), "result");
    // Whatever came is written down.
    const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames(QStringLiteral("ilive"));
    // Refused frames are logged as well, with the size the caller stated.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().format, QStringLiteral("RGB24"));
    QCOMPARE(sent.first().dataSize, dataSize);
    if (captureOn) {
        // cleanup does not turn capture off and the SDK object is shared, so it is done here for
        // the row that expects it off. The last entry stays the opening one until the closing is
        // reported.
        sdk->disableExternalCapture();
        QTRY_COMPARE(deviceOperations().last(), qMakePair(int(ILiveCloseExternalCapture), 0));
    }
}

void tst_ILiveSdk::remotePicturesOfSimulatedUsers()
{
    RtcSimulation *sim = RtcSimulation::instance();
    sim->addRemoteUser(QStringLiteral("123|1700000000"));
    login();
    createRoom();
    QTRY_VERIFY(GetILive()->isInRoom());
    I420Frame red(4, 2);
    // Y 81, U 90, V 240 is red, which must come out as RGB24 of 4 * 2 * 3 = 24 bytes.
    red.fill(81, 90, 240);
    sim->sendRemoteFrame(QStringLiteral("123|1700000000"), red);
    sim->sendRemoteFrame(QStringLiteral("not-in-room"), red);
    // Compared without a wait: the picture is delivered before sendRemoteFrame returns, and the
    // user not in the room adds nothing.
    QCOMPARE(remoteFrames().size(), 1);
    QCOMPARE(remoteFrames().first().identifier, QByteArray("123|1700000000"));
    QCOMPARE(remoteFrames().first().colorFormat, int(ILiveColorRGB24));
    QCOMPARE(remoteFrames().first().dataSize, 4 * 2 * 3);
    // Blue first: blue low, red high.
    QVERIFY(uchar(firstPixel()[0]) < 40 && uchar(firstPixel()[2]) > 200);

    // A user sending video is drawn by the stand-in until it leaves.
    sim->addRemoteUser(QStringLiteral("77"), true);
    // One picture is there already, so four means at least three drawn ones.
    QTRY_VERIFY(remoteFrames().size() >= 4);
    QCOMPARE(remoteFrames().last().identifier, QByteArray("77"));
    QCOMPARE(QSize(remoteFrames().last().width, remoteFrames().last().height), QSize(320, 240));
    sim->removeRemoteUser(QStringLiteral("77"));
    // The test runs no event loop between here and the last check, so a timed picture cannot
    // change the count; only the frame sent next could.
    const int seen = remoteFrames().size();
    sim->sendRemoteFrame(QStringLiteral("77"), red);
    QCOMPARE(remoteFrames().size(), seen);
}

QTEST_MAIN(tst_ILiveSdk)
#include "tst_ilivesdk.moc"
