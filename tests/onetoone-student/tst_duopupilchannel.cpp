// The student's channel handle: which channel each supplier gives, the key
// of "/getDynamicKey" at the platform stub, the two-step way into the newer
// Tencent channel, the audio figures, the local media switches, and the way
// out through "server-listen" (in this process with the end replaced, and in
// a process of its own, which really ends).
#include "AudioVideoManager.h"
#include "AvTestEnvironment.h"
#include "pc-common/log/DebugLog.h"
#include "HttpStub.h"
#include "LocalEndpoint.h"
#include "RequestValues.h"
#include "ServerListenRecorder.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-student/ExternalCallChanncel.h"
#include "onetoone-student/StudentData.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using onetoone_sitin::TemporaryParameter;
using onetoone_student::ExternalCallChanncel;
using onetoone_student::StudentData;

namespace {
// A channel that only writes down what the switch asks of it.
class FakeChannel : public AudioVideoBase
{
public:
    // Notes seven of the arguments in one line, separated by spaces, and ignores the rest. For
    // example, "init 0 0 7 1001 1 1 cam-3" means mode 0, role 0, user 7, room 1001, camera and
    // microphone "1", and the device "cam-3".
    bool initChannel(int mode, int role, const QString &userId, const QString &roomId, const QString &camera,
                     const QString &mic, const QString &, const QString &, const QString &cameraId, const QString &,
                     const QString &, const QString &, const QString &, const QString &, QString &) override
    {
        calls << QStringList{"init", QString::number(mode), QString::number(role), userId, roomId, camera, mic, cameraId}
                     .join(' ');
        return true;
    }
    // Reports success before it returns, so a test can count the signal right after
    // changeChanncel() without running an event loop.
    bool enterChannel(const char *key, const char *name, const char *, quint32 uid, AvRights &, int) override
    {
        calls << QStringLiteral("enter %1 %2 %3").arg(key, name).arg(uid);
        emit createRoomSucess();
        return true;
    }
    bool leaveChannel() override { calls << "leave"; return true; }
    bool openLocalVideo() override { calls << "openVideo"; return true; }
    bool closeLocalVideo() override { calls << "closeVideo"; return true; }
    bool openLocalAudio() override { calls << "openAudio"; return true; }
    bool closeLocalAudio() override { calls << "closeAudio"; return true; }
    QStringList calls;
};

// One channel is made at the first call and shared by all tests. init() does not clear its list of
// calls, so a test that reads the list clears it first.
FakeChannel *fake()
{
    static FakeChannel *channel = new FakeChannel;
    return channel;
}
} // namespace

// Tests ExternalCallChanncel with its outward effects caught by hooks: switches are collected in
// m_switches, reports in m_reports, and ends of the process counted in m_ends. throughTheSwitch()
// leaves out the hook for switching, so its calls travel through AudioVideoManager to the fake
// channel. wayOutEndsTheProcess() uses a separate program, because there the process really ends.
class TestDuopupilChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void channelTable_data();
    void channelTable();
    void twoStepWayIn();
    void classNotStarted();
    void keyFailures_data();
    void keyFailures();
    void throughTheSwitch();
    void audioFigures();
    void wayOutInThisProcess_data();
    void wayOutInThisProcess();
    void wayOutEndsTheProcess_data();
    void wayOutEndsTheProcess();

private:
    // The prefix "/v2.4" comes from the address that init() writes into the environment; the two
    // have to be changed together.
    QString keyPath() const { return QStringLiteral("/v2.4/getDynamicKey"); }

    AvTestEnvironment *m_env = nullptr;
    HttpStub m_platform;
    QList<ChannelParams> m_switches;
    QList<QPair<QString, QJsonObject>> m_reports;
    int m_ends = 0;
};

// Only channel 1 is replaced by the fake, which is why throughTheSwitch() stays with supplier "1",
// the value set by init().
void TestDuopupilChannel::initTestCase()
{
    QVERIFY(!LocalEndpoint::folder().isEmpty());
    QVERIFY(m_platform.start());
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(fake()); });
}

// Prepares each row from the start: the environment files, the stub's reply for the key, the
// shared parameters and the hooks. The lesson "1001" and the user "7" return in the expected
// channel name and parameters.
void TestDuopupilChannel::init()
{
    AvTestEnvironment::resetWorld();
    m_env = new AvTestEnvironment;
    m_env->writeEnvironment(QStringLiteral("127.0.0.1:%1/v2.4").arg(m_platform.port()));
    AvTestEnvironment::writeDeviceChoice({{"carmer", "cam-3"}, {"player_device_name", "Speakers"},
                                          {"recorder_device_name", "Mic"}});
    m_platform.clearRequests();
    // keyFailures() leaves a refusing or silent reply on this path, so it is cleared before the
    // good one is set.
    m_platform.clearReply(keyPath());
    m_platform.setJson(keyPath(), R"({"result":"success","data":{"channelKey":"KEY-1"}})");
    ChannelHttpUtils::getInstance()->setPostTimeoutMs(15000);

    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_lessonId = QStringLiteral("1001");
    d->m_apiVersion = QStringLiteral("2.5");
    d->m_appVersion = QStringLiteral("3.0.1");
    d->m_token = QStringLiteral("T");
    d->m_programPath = m_env->appPath();
    d->m_programName = QStringLiteral("duopupil");
    d->m_channelText = QStringLiteral("1");
    d->m_userStatus.clear();
    d->m_enteredRoom = false;
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = QStringLiteral("1");
    t->m_videoType = QStringLiteral("1");
    t->m_clientVersion = QStringLiteral("6.0.0");
    t->m_classStarted = true;

    m_switches.clear();
    m_reports.clear();
    m_ends = 0;
    ExternalCallChanncel::Hooks hooks;
    hooks.changeChannel = [this](const ChannelParams &p) { m_switches.append(p); };
    hooks.report = [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); };
    // Counts the end instead of carrying it out, so the lines after closeAlllWidget() still run in
    // this process.
    hooks.endProcess = [this](int) { ++m_ends; };
    ExternalCallChanncel::setHooks(hooks);
}

// The hooks go first because they capture this object. The manager then leaves its channel while
// the environment is still there, and the environment is deleted last.
void TestDuopupilChannel::cleanup()
{
    ExternalCallChanncel::setHooks({});
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    delete m_env;
    m_env = nullptr;
}

// The channel number is not the supplier number: 3 leads to channel 4. Supplier 2 depends on the
// peer: with 1.8.2 it switches to channel 2 at once, with 6.0.0 it asks for the video span and
// neither fetches a key nor switches. An unknown supplier does none of this.
void TestDuopupilChannel::channelTable_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("peerVersion");
    QTest::addColumn<int>("channel"); // 0: no switch
    QTest::addColumn<int>("keyRequests");
    QTest::addColumn<bool>("asksSpan");
    QTest::newRow("1 agora") << "1" << "6.0.0" << 1 << 1 << false;
    QTest::newRow("3 netease") << "3" << "6.0.0" << 4 << 1 << false;
    QTest::newRow("2 with an older peer") << "2" << "1.8.2" << 2 << 1 << false;
    QTest::newRow("2 with 6.0.0: two steps") << "2" << "6.0.0" << 0 << 0 << true;
    QTest::newRow("unknown supplier") << "9" << "6.0.0" << 0 << 0 << false;
}

void TestDuopupilChannel::channelTable()
{
    QFETCH(QString, supplier);
    QFETCH(QString, peerVersion);
    QFETCH(int, channel);
    QFETCH(int, keyRequests);
    QFETCH(bool, asksSpan);
    TemporaryParameter::gestance()->m_supplier = supplier;
    TemporaryParameter::gestance()->m_clientVersion = peerVersion;
    // The pair holds the camera first and the microphone second. The two values differ, so
    // exchanging them would fail the checks below.
    StudentData::gestance()->m_userStatus.insert(QStringLiteral("7"), qMakePair(QStringLiteral("1"), QStringLiteral("0")));
    ExternalCallChanncel handle;
    QSignalSpy span(&handle, &ExternalCallChanncel::sigRequestVideoSpan);
    handle.changeChanncel();
    QCOMPARE(span.count(), asksSpan ? 1 : 0);
    QCOMPARE(m_platform.count(keyPath()), keyRequests);
    if (keyRequests) {
        const HttpStub::Request r = m_platform.lastRequest(keyPath());
        QVERIFY(!r.parts.isEmpty());
        QCOMPARE(r.param("uId"), QStringLiteral("7"));
        QCOMPARE(r.param("channelName"), QStringLiteral("LumoThSd1001"));
        QCOMPARE(r.param("token"), QStringLiteral("T"));
        QVERIFY(r.signValid);
    }
    if (!channel) {
        QVERIFY(m_switches.isEmpty());
        return;
    }
    QCOMPARE(m_switches.size(), 1);
    const ChannelParams &p = m_switches.first();
    QCOMPARE(p.supplier, channel);
    QCOMPARE(p.roleCode, 0);
    QCOMPARE(p.reserved, 0);
    QCOMPARE(p.channelKey, QStringLiteral("KEY-1"));
    QCOMPARE(p.channelName, QStringLiteral("LumoThSd1001"));
    QCOMPARE(p.userId, QStringLiteral("7"));
    QCOMPARE(p.roomId, QStringLiteral("1001"));
    QCOMPARE(p.microphoneRight, QStringLiteral("0"));
    QCOMPARE(p.cameraPermission, QStringLiteral("1"));
    QCOMPARE(p.camera, QStringLiteral("cam-3"));
    // Compares addresses: the parameters point at the student's own status map, not at a copy, so
    // later changes to the map are visible through them.
    QCOMPARE(p.avRights, &StudentData::gestance()->m_userStatus);
}

// enterChannelV2() takes the span as text and passes it on as a number in "reserved", here 5 and
// then 12. It switches to channel 3 with role 1, unlike the role 0 of the classic entry. One
// handle is used throughout, as the second half needs the key fetched by changeChanncel().
void TestDuopupilChannel::twoStepWayIn()
{
    ExternalCallChanncel handle;
    // Before any key: the span alone.
    handle.enterChannelV2(QStringLiteral("5"));
    QCOMPARE(m_switches.size(), 1);
    QCOMPARE(m_switches.last().supplier, 3);
    QCOMPARE(m_switches.last().roleCode, 1);
    QCOMPARE(m_switches.last().reserved, 5);
    QVERIFY(m_switches.last().channelKey.isEmpty());
    // The key of the last classic entry is the one passed; none is fetched.
    handle.changeChanncel();
    m_platform.clearRequests();
    handle.enterChannelV2(QStringLiteral("12"));
    QCOMPARE(m_platform.count(keyPath()), 0);
    QCOMPARE(m_switches.last().supplier, 3);
    QCOMPARE(m_switches.last().reserved, 12);
    QCOMPARE(m_switches.last().channelKey, QStringLiteral("KEY-1"));
    // Without a microphone entry of its own the student may speak.
    QCOMPARE(m_switches.last().microphoneRight, QStringLiteral("1"));
}

// The class state holds back the switch but not the request: changeChanncel() still fetches one
// key, and neither way in switches the channel.
void TestDuopupilChannel::classNotStarted()
{
    TemporaryParameter::gestance()->m_classStarted = false;
    ExternalCallChanncel handle;
    handle.changeChanncel();
    handle.enterChannelV2(QStringLiteral("5"));
    QCOMPARE(m_platform.count(keyPath()), 1);
    QVERIFY(m_switches.isEmpty());
}

void TestDuopupilChannel::keyFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("fail") << "fail";
    QTest::newRow("500") << "500";
    QTest::newRow("silence") << "silence";
}

// A failed key request does not stop the entry: the switch still takes place, with an empty key.
// The refusing replies carry the key "NO", so code that ignored the result or the HTTP status
// would be noticed.
void TestDuopupilChannel::keyFailures()
{
    QFETCH(QString, failure);
    if (failure == QLatin1String("fail"))
        m_platform.setJson(keyPath(), R"({"result":"fail","data":{"channelKey":"NO"}})");
    else if (failure == QLatin1String("500"))
        m_platform.setStatus(keyPath(), 500, R"({"result":"success","data":{"channelKey":"NO"}})");
    else
        m_platform.setNeverAnswer(keyPath());
    ExternalCallChanncel handle;
    // Keeps the row with the silent platform short.
    handle.setKeyTimeoutMs(300);
    handle.changeChanncel();
    QCOMPARE(m_switches.size(), 1);
    QVERIFY(m_switches.first().channelKey.isEmpty());
}

// The new hooks contain just the end of the process, so changeChanncel() reaches the real manager
// and, through it, the fake channel.
void TestDuopupilChannel::throughTheSwitch()
{
    ExternalCallChanncel::Hooks hooks;
    hooks.endProcess = [this](int) { ++m_ends; };
    ExternalCallChanncel::setHooks(hooks);
    fake()->calls.clear();
    ExternalCallChanncel handle;
    QSignalSpy joined(&handle, &ExternalCallChanncel::createRoomSucess);
    handle.changeChanncel();
    QCOMPARE(joined.count(), 1);
    QVERIFY(fake()->calls.size() >= 2);
    QCOMPARE(fake()->calls.at(0), QStringLiteral("init 0 0 7 1001 1 1 cam-3"));
    QCOMPARE(fake()->calls.at(1), QStringLiteral("enter KEY-1 LumoThSd1001 7"));
    // More calls may follow the first two, so the list is emptied before the switches are compared
    // as a whole.
    fake()->calls.clear();
    handle.closeAudio(QStringLiteral("0"));
    handle.closeAudio(QStringLiteral("1"));
    handle.closeAudio(QStringLiteral("x"));
    handle.closeVideo(QStringLiteral("0"));
    handle.closeVideo(QStringLiteral(""));
    // The text "0" closes and other text opens, including "x" and the empty string. Despite its
    // name, closeAudio("1") therefore opens the microphone.
    QCOMPARE(fake()->calls, (QStringList{"closeAudio", "openAudio", "openAudio", "closeVideo", "openVideo"}));
    fake()->calls.clear();
    handle.setStayInclassroom();
    QVERIFY(fake()->calls.contains(QStringLiteral("leave")));
}

// No method of the handle is called; the manager's signals alone must lead to the stored values.
// Loss 2, delay 40 and quality 5 arrive in that order but are joined the other way round, as
// "5,40,2".
void TestDuopupilChannel::audioFigures()
{
    ExternalCallChanncel handle;
    emit AudioVideoManager::getInstance()->pushAudioQualityToQos(QStringLiteral("A"), QStringLiteral("2"),
                                                                 QStringLiteral("40"), QStringLiteral("5"));
    const TemporaryParameter *t = TemporaryParameter::gestance();
    QCOMPARE(t->m_videoQuality, QStringLiteral("5"));
    QCOMPARE(t->m_videoDelay, QStringLiteral("40"));
    QCOMPARE(t->m_videoLoss, QStringLiteral("2"));
    QCOMPARE(t->m_audioQuality.value(QStringLiteral("0")), QStringLiteral("5,40,2"));
    emit AudioVideoManager::getInstance()->sigAudioName(QStringLiteral("agora"));
    QCOMPARE(StudentData::gestance()->m_audioName, QStringLiteral("agora"));
}

void TestDuopupilChannel::wayOutInThisProcess_data()
{
    QTest::addColumn<bool>("entered");
    QTest::newRow("never entered: reported") << false;
    QTest::newRow("entered: no report") << true;
}

// Leaving closes the log, sends one text to "server-listen" and asks for the end once. A report is
// added if the room was never entered.
void TestDuopupilChannel::wayOutInThisProcess()
{
    QFETCH(bool, entered);
    QTemporaryDir folder;
    StudentData *d = StudentData::gestance();
    d->m_enteredRoom = entered;
    d->m_address = QStringLiteral("127.0.0.5");
    d->m_userName = QStringLiteral("Tom");
    d->m_apiUrl = QStringLiteral("127.0.0.1:9/v2.4");
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::appVersion() = QStringLiteral("3.0.1");
    DebugLog *log = DebugLog::getInstance();
    d->m_logFilePath = folder.filePath(QStringLiteral("duopupil_day.log"));
    QVERIFY(log->openFile(d->m_logFilePath));

    ServerListenRecorder server;
    QVERIFY(server.start());
    ExternalCallChanncel handle;
    handle.closeAlllWidget();
    QCOMPARE(m_ends, 1);
    QVERIFY(!log->isLogFileOpen());
    // The text arrives through the event loop, so it has to be waited for, unlike the count of
    // ends, which is final when the call returns.
    QTRY_COMPARE(server.texts.size(), 1);
    QCOMPARE(server.malformed, 0);
    // Six fields, each closed by a semicolon: address, log file, token, lesson and user name
    // joined by an underscore, then the program's version before that of the interface.
    QCOMPARE(server.texts.first(),
             QStringLiteral("127.0.0.1:9/v2.4;%1;T;1001_Tom;3.0.1;2.5;").arg(folder.filePath("duopupil_day.log")));
    if (entered) {
        QVERIFY(m_reports.isEmpty());
    } else {
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().first, QStringLiteral("lessonBaseInfo"));
        QCOMPARE(m_reports.first().second, (QJsonObject{{"result", "0"}, {"server_ip", "127.0.0.5"}, {"errMsg", ""}}));
    }
    server.stop();
}

void TestDuopupilChannel::wayOutEndsTheProcess_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("the process server listens") << true;
    QTest::newRow("nothing listens") << false;
}

// Runs the way out in a helper program and looks at it from outside: how it ends, what it prints,
// how long it takes and what the server receives. Both rows demand a normal end with code 0, so a
// server that is not there must not hold it up.
void TestDuopupilChannel::wayOutEndsTheProcess()
{
    QFETCH(bool, listening);
    QTemporaryDir folder;
    ServerListenRecorder server;
    if (listening)
        QVERIFY(server.start());
    else
        QLocalServer::removeServer(LocalEndpoint::socketPath(QStringLiteral("server-listen")));

    // Another program of the same name, elsewhere: it must outlive our end.
    QTemporaryDir other;
    // A copy of sleep under the program's name, left running for a minute. Ending processes by
    // name would hit it too.
    const QString namesake = other.filePath(QStringLiteral("duopupil"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), namesake));
    QProcess bystander;
    bystander.start(namesake, {QStringLiteral("60")});
    QVERIFY(bystander.waitForStarted());

    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    // The helper is looked for beside this test program, so both have to be built into the same
    // folder.
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/duopupil_exitprobe"),
                {folder.path(), QStringLiteral("1")});
    QVERIFY(probe.waitForStarted());
    // The server answers its connection while we wait.
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 10000);
    // The wait above keeps the event loop running. A blocking waitForFinished() would keep the
    // recorder in this thread from accepting the helper's connection.
    const qint64 took = clock.elapsed();
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(out.endsWith(QLatin1String("exit 0\n")), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String("report")), qPrintable(out));
    // The limit is 5 seconds, start of the helper included. The 10 seconds of the wait above
    // merely stop a helper that hangs from blocking the test.
    QVERIFY2(took < 3000 + 2000, qPrintable(QString::number(took)));
    if (listening) {
        QTRY_COMPARE(server.texts.size(), 1);
        QCOMPARE(server.texts.first(), QStringLiteral("127.0.0.1:9/v2.4;%1;T;1001_Tom;3.0.1;2.5;")
                                           .arg(folder.filePath("duopupil_today.log")));
        server.stop();
    }
    QCOMPARE(bystander.state(), QProcess::Running);
    // The bystander is stopped and waited for here, before its QProcess and the folder holding its
    // program are destroyed.
    bystander.kill();
    bystander.waitForFinished();
}

QTEST_MAIN(TestDuopupilChannel)
#include "tst_duopupilchannel.moc"
