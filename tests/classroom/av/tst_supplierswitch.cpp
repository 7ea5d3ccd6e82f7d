/*
 * Puts the channels registered for suppliers 2 to 4 through one lesson each by way of
 * AudioVideoManager: join, pictures in both directions, leave. The accessors are registered once,
 * then each data row gets a new ChannelWorld with canned HTTP answers, and cleanup leaves the
 * channel before that world is deleted. A row names the signature path, the form of the remote
 * user id and the expected size of the own picture. Results are read from the manager's signals,
 * the requests the stub recorded and the process-wide RTC singletons.
 */
#include "ChannelTestSupport.h"

#include <AudioVideoManager.h>
#include <Processing_A_Channel.h>
#include <Processing_B2_Channel.h>
#include <Processing_B_Channel.h>
#include <Processing_C_Channel.h>

#include <QSignalSpy>
#include <QtTest>

// Every supplier number of the switch enters its service, shows video both
// ways and leaves, each behind its stand-in.
class tst_SupplierSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entersShowsVideoAndLeaves_data();
    void entersShowsVideoAndLeaves();

private:
    ChannelWorld *m_world = nullptr;
    // A process-wide instance that is not owned here. What it holds carries over from row to row,
    // so cleanup has to leave the channel.
    AudioVideoManager *m_manager = AudioVideoManager::getInstance();
};

void tst_SupplierSwitch::initTestCase()
{
    // The lambda runs getInstance() only when it is called, and the cast gives it the base pointer
    // as its return type.
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(2, [] { return static_cast<AudioVideoBase *>(Processing_B_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(3, [] { return static_cast<AudioVideoBase *>(Processing_B2_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(4, [] { return static_cast<AudioVideoBase *>(Processing_C_Channel::getInstance()); });
    // Set on the singleton channels, so the values hold for all rows.
    Processing_B_Channel::getInstance()->setSdkWaitMs(100);
    Processing_B2_Channel::getInstance()->setSdkWaitMs(50);
}

void tst_SupplierSwitch::init()
{
    m_world = new ChannelWorld;
    HttpStub &stub = m_world->stub;
    stub.setJson(ChannelWorld::path("/lesson/getQQSign"),
                 "{\"result\":\"success\",\"data\":{\"qqSign\":\"s1\",\"qqNewSign\":\"s2\"}}");
    stub.setJson(ChannelWorld::path("/im/getToken"),
                 "{\"result\":\"success\",\"data\":{\"token\":\"im\",\"accid\":\"stu_1234\"}}");
    stub.setJson(ChannelWorld::path("/im/createLiveRoom"),
                 "{\"result\":\"success\",\"data\":{\"pushUrl\":\"rtmp://127.0.0.1/live\"}}");
    stub.setJson(ChannelWorld::path("/im/saveRoomInfo"), "{\"result\":\"success\"}");
}

void tst_SupplierSwitch::cleanup()
{
    // The channel leaves and queued events run while the stub and environment still exist. QtTest
    // also calls cleanup after a failed row, where the test's own leave may not have been reached.
    m_manager->leaveCurrentChannel();
    QCoreApplication::processEvents();
    delete m_world;
    m_world = nullptr;
}

void tst_SupplierSwitch::entersShowsVideoAndLeaves_data()
{
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QString>("signaturePath");
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<QString>("remoteId");
    QTest::addColumn<QString>("service"); // own pictures handed to the SDK; empty: the SDK's own camera
    QTest::addColumn<QSize>("ownSize");
    // All id forms must arrive as uid 123: this one loses the part from the bar on, "lumo_123" in
    // the last row loses its prefix.
    QTest::newRow("2: iLive") << 2 << "/lesson/getQQSign" << true << "123|1700000000" << "ilive" << QSize(640, 360);
    QTest::newRow("3: TRTC") << 3 << "/lesson/getQQSign" << true << "123" << "trtc" << QSize(640, 368);
    QTest::newRow("4: NetEase live") << 4 << "/im/getToken" << false << "lumo_123" << "" << QSize(512, 288);
}

void tst_SupplierSwitch::entersShowsVideoAndLeaves()
{
    QFETCH(int, supplier);
    QFETCH(QString, signaturePath);
    QFETCH(bool, latin1);
    QFETCH(QString, remoteId);
    QFETCH(QString, service);
    QFETCH(QSize, ownSize);
    // Has to be set before changeChannel() sends the request whose signValid is checked below.
    m_world->stub.setSignEncoding(latin1 ? HttpStub::SignEncoding::Latin1 : HttpStub::SignEncoding::Utf8);
    RtcSimulation::instance()->addRemoteUser(remoteId, true);
    // A second user whose id holds no number. The loop over the frames fails if its picture turns
    // up under a uid other than 0 and 123.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("guest"), true);

    // The spies are attached before the switch, since signals sent while changeChannel() runs
    // would otherwise be missed.
    QSignalSpy success(m_manager, &AudioVideoManager::createRoomSucess);
    QSignalSpy finished(m_manager, &AudioVideoManager::sigAisleFinish);
    QSignalSpy frames(m_manager, &AudioVideoManager::renderVideoFrameImage);
    ChannelParams p;
    p.supplier = supplier;
    p.videoType = QStringLiteral("1");
    p.microphoneRight = QStringLiteral("1");
    p.cameraPermission = QStringLiteral("1");
    p.roleCode = 1;
    p.userId = QStringLiteral("1234");
    p.roomId = QString::number(9500 + supplier);
    p.apiVersion = QStringLiteral("2.5");
    p.appVersion = QStringLiteral("2.4.001");
    p.token = QStringLiteral("secret-token");
    p.appPath = m_world->env->appPath();
    p.appName = m_world->env->appName();
    m_manager->changeChannel(p);
    QCOMPARE(m_manager->currentSupplier(), supplier);

    // Read without waiting, so the signature request must have been made by the time
    // changeChannel() returns.
    const HttpStub::Request r = m_world->stub.lastRequest(ChannelWorld::path(signaturePath));
    QVERIFY2(r.signValid, qPrintable(r.path));
    QCOMPARE(r.param("token"), QStringLiteral("secret-token"));
    QTRY_VERIFY(success.count() >= 1);
    QVERIFY(finished.count() >= 1 && finished.at(0).at(0).toBool());

    auto count = [&frames](uint uid) {
        return std::count_if(frames.cbegin(), frames.cend(),
                             [uid](const QList<QVariant> &f) { return f.at(0).toUInt() == uid; });
    };
    // QTRY keeps the event loop running until enough pictures have come; uid 0 stands for the own
    // camera.
    QTRY_VERIFY(count(123) >= 3);
    QTRY_VERIFY(count(0) >= 2);
    for (const QList<QVariant> &f : frames) {
        const uint uid = f.at(0).toUInt();
        QVERIFY2(uid == 0 || uid == 123, qPrintable(QString::number(uid)));
        if (uid == 0)
            QCOMPARE(f.at(1).value<QImage>().size(), ownSize);
    }
    if (!service.isEmpty()) {
        QTRY_VERIFY(RtcSentFrames::instance()->count(service) >= 3);
        const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames(service);
        // The pace (one picture per 101 ms) is checked against a test clock in
        // the channels' own tests: here the stand-in stamps pictures after a
        // conversion whose time varies with the machine's load.
        for (const RtcSentFrame &f : sent)
            QCOMPARE(QSize(f.width, f.height), ownSize);
    }

    // Kept so that the second leave below reaches the same channel after the manager has left it.
    AudioVideoBase *channel = m_manager->currentChannel();
    m_manager->leaveCurrentChannel();
    QTRY_VERIFY(!RtcSimulation::instance()->localState().joined);
    QCoreApplication::processEvents();
    // Cleared only after the pending events ran, so that late calls of the first leave are not
    // counted against the second. Leaving again must return true and log no call.
    RtcCallLog::instance()->clear();
    QVERIFY(channel->leaveChannel());
    QCOMPARE(RtcCallLog::instance()->calls(), QStringList());
}

QTEST_MAIN(tst_SupplierSwitch)
#include "tst_supplierswitch.moc"
