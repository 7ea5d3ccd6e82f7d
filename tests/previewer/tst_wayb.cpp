// The previewer's audio/video channel on the iLive stand-in and way A's
// empty handle: entering and leaving way B, the microphone table, way
// switching, the login with a fresh signature, the local frames and the
// facade's relays and end.
#include "HttpStub.h"
#include "ILiveSdk.h"
#include "LumoSettings.h"
#include "RtcCallLog.h"
#include "RtcScript.h"
#include "RtcSentFrames.h"
#include "RtcSimulation.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/av/ExternalCallChanncel.h"
#include "previewer/av/OperationChannel.h"
#include "previewer/av/ProcessingAchannel.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using previewer::ExternalCallChanncel;
using previewer::OperationChannel;
using previewer::StudentData;

namespace {
const QString kSign = QStringLiteral("/v2.4/lesson/getQQSign");
// The channel's clock in milliseconds, moved by hand so that no case has to sleep. It is not reset
// between cases and only moves forward.
qint64 g_now = 1000000;

// Picks the iLive calls out of the common call log in their order and cuts the six characters of
// the prefix: "iLive.quitRoom" becomes "quitRoom".
QStringList ilive(const QStringList &calls)
{
    QStringList out;
    for (const QString &c : calls) {
        if (c.startsWith(QLatin1String("iLive.")))
            out.append(c.mid(6));
    }
    return out;
}
} // namespace

class TestWayB : public QObject
{
    Q_OBJECT

private:
    HttpStub m_api;
    QTemporaryDir m_dir;
    std::unique_ptr<OperationChannel> m_channel;

    // Replaces the whole list of recording devices with mic-0, mic-1 and so on; 0 leaves it empty.
    void useMicrophones(int n)
    {
        QVector<RtcDeviceInfo> mics;
        for (int i = 0; i < n; ++i)
            mics.append({QStringLiteral("Mic %1").arg(i), QStringLiteral("mic-%1").arg(i)});
        RtcSimulation::instance()->setDevices(RtcSimulation::Recording, mics);
    }

private slots:
    void initTestCase()
    {
        // Comes first so that standard paths already lead to Qt's test locations when the code
        // under test asks for them.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_api.start());
        m_api.setSignEncoding(HttpStub::SignEncoding::Latin1);
        QFile file(m_dir.filePath("Dodud.dll"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1\n")
                       .arg(m_api.port()).toLatin1());
        file.close();
        previewer::LuHttpClient::setEnvironmentFilePath(file.fileName());
        previewer::LuHttpClient::clearRunUrlCache();
        QFile ini(m_dir.filePath("lumo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // These values come back in the checks: appId and accountType in the SDK's init call, the
        // key in the signature request and liveBizCode at the front of the audio name.
        ini.write("[ChannelB]\nappId=1400000001\naccountType=9001\n[Previewer]\numengAppKey=e0b7ba4f62b6fe270480a7cb\nliveBizCode=7106\n");
        ini.close();
        LumoSettings::setFilePath(ini.fileName());
        StudentData *record = StudentData::getInstance();
        record->m_lessonId = "7001";
        record->m_apiVersion = "2.5";
        record->m_appVersion = "2.4.001";
        record->m_token = "tok-9";
        record->m_selfInfo.userId = "2002";
        // Differs from the sig-1 of the stub's reply, so a login that fetched a new signature can
        // be told from one that did not.
        record->m_qqSign = "sig-0";
    }
    // Runs before each case and also before each row of a data-driven one, so rows do not see each
    // other's devices, calls or flags.
    void init()
    {
        RtcScript::instance()->reset();
        RtcSimulation::instance()->reset();
        RtcCallLog::instance()->clear();
        RtcSentFrames::instance()->clear();
        useMicrophones(0);
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_supplier = "2";
        t->m_videoType = "1";
        t->m_inClassroom = false;
        StudentData *record = StudentData::getInstance();
        record->m_userStatus.clear();
        // Flag A is the own video and flag B the own audio, "1" for on and "0" for off; cases
        // start with video on and audio off.
        record->m_channelFlagA = "1";
        record->m_channelFlagB = "0";
        // Armed anew each time because a case may replace the reply, as the one on staying in
        // class does.
        m_api.setJson(kSign, R"({"result":"success","data":{"qqSign":"sig-1"}})");
        OperationChannel::Timing timing;
        // Bounds the wait for an SDK answer, so a silent SDK costs a case 300 ms.
        timing.sdkWaitMs = 300;
        timing.now = [] { return g_now; };
        m_channel.reset(new OperationChannel(timing));
    }
    // The room is left before the logout, and the channel goes last because both steps run through
    // it.
    void cleanup()
    {
        // Leave the stand-in logged out and out of the room for the next case.
        if (GetILive()->isInRoom())
            m_channel->exitVideoViewWayB();
        if (GetILive()->isLoggedIn())
            m_channel->logout();
        m_channel.reset();
    }

    void enteringWayBLogsInFirstThenMakesTheRoom()
    {
        QSignalSpy created(m_channel.get(), &OperationChannel::sigCreateClassroom);
        m_channel->initChannelStatus();
        // Read without running the event loop here, so the room must be finished by the time
        // initChannelStatus() returns.
        QCOMPARE(created.count(), 1);
        QVERIFY(!m_channel->wayAActive());
        const QStringList calls = ilive(RtcCallLog::instance()->calls());
        // Guards the three index accesses below and prints the calls when there are too few.
        QVERIFY2(calls.size() >= 3, qPrintable(calls.join(" | ")));
        QCOMPARE(calls.at(0), QStringLiteral("init 1400000001 9001 0"));
        QVERIFY2(calls.at(1).startsWith("login 2002|"), qPrintable(calls.at(1)));
        QVERIFY2(calls.at(2).startsWith("createRoom 7001 "), qPrintable(calls.at(2)));
        QVERIFY(calls.at(2).contains("LiveMaster") || calls.at(2).contains("master"));
        // Every one of the 64 permission bits is set.
        QCOMPARE(GetILive()->lastRoomOption().authBits, ~quint64(0));
        QCOMPARE(GetILive()->lastRoomOption().roomId, 7001u);
        QVERIFY(calls.contains("enableExternalCapture"));
        QVERIFY(GetILive()->isInRoom());
        // The own entry of the map: video on, audio as it was.
        QCOMPARE(StudentData::getInstance()->m_userStatus.value("0"), qMakePair(QString("1"), QString("0")));
        // The signature request of the login.
        const HttpStub::Request r = m_api.lastRequest(kSign);
        // Only the part up to the bar is fixed; the rest is read back from the request further
        // down.
        QVERIFY2(r.param("key").startsWith("2002|"), qPrintable(r.param("key")));
        QCOMPARE(r.param("umengAppKey"), QString("e0b7ba4f62b6fe270480a7cb"));
        QCOMPARE(r.param("token"), QString("tok-9"));
        QVERIFY(r.hasParam("timestamp"));
        QVERIFY(r.signValid);
        QCOMPARE(StudentData::getInstance()->m_qqSign, QString("sig-1"));
        // The audio name is 7106_ plus the hexadecimal MD5 of lesson id, login key and "main"
        // joined by underscores. Taking the key from the request ties the name to the very login
        // that was signed.
        const QByteArray stream = "7001_" + r.param("key").toLatin1() + "_main";
        QCOMPARE(StudentData::getInstance()->m_audioName,
                 "7106_" + QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Md5).toHex()));
    }

    void facadeRelaysTheRoomResult()
    {
        // The facade talks to the process's channel.
        OperationChannel::Timing timing;
        // Only the wait is shortened; unlike in init(), the clock stays the default one.
        timing.sdkWaitMs = 300;
        OperationChannel::setTiming(timing);
        ExternalCallChanncel facade;
        QSignalSpy created(&facade, &ExternalCallChanncel::sigCreateClassroom);
        QSignalSpy failed(&facade, &ExternalCallChanncel::createRoomFail);
        QSignalSpy aisle(&facade, &ExternalCallChanncel::sigAisleFinished);
        // Makes the SDK answer with an error, so the facade must report one failure and no created
        // room.
        RtcScript::instance()->setResult("ilive.createRoom", ILiveErrNotInRoom);
        facade.initVideoChancel();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(created.count(), 0);
        facade.changeChanncel();
        // The switch reports its end even though no room could be made before.
        QCOMPARE(aisle.count(), 1);
        facade.exitWayB();
        // This login belongs to the process's channel and not to m_channel, so it is ended here.
        OperationChannel::getInstance()->logout();
    }

    // With no answer to createRoom, the 300 ms bound has to end the wait. The limit of 5000 ms
    // leaves room for a slow machine.
    void silentSdkEndsAtTheBound()
    {
        RtcScript::instance()->setSilent("ilive.createRoom");
        QSignalSpy created(m_channel.get(), &OperationChannel::sigCreateClassroom);
        QElapsedTimer clock;
        clock.start();
        m_channel->exchangeToWayB();
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(created.count(), 0);
        RtcScript::instance()->setSilent("ilive.createRoom", false);
    }

    // An empty expected text means that neither openMic nor closeMic may be called.
    void microphoneTable_data()
    {
        QTest::addColumn<int>("mics");
        QTest::addColumn<QString>("ownAudio");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on, microphones") << 2 << "1" << "openMic mic-0";
        QTest::newRow("off, microphones") << 2 << "0" << "closeMic";
        QTest::newRow("on, none") << 0 << "1" << "";
        QTest::newRow("off, none") << 0 << "0" << "";
    }
    void microphoneTable()
    {
        QFETCH(int, mics);
        QFETCH(QString, ownAudio);
        QFETCH(QString, expected);
        useMicrophones(mics);
        // Set before entering, because entering way B applies the stored audio state to the
        // microphone.
        StudentData::getInstance()->m_channelFlagB = ownAudio;
        m_channel->exchangeToWayB();
        const QStringList calls = ilive(RtcCallLog::instance()->calls());
        const QStringList micCalls = calls.filter(QRegularExpression("^(openMic|closeMic)"));
        // Joining the calls also fixes their number: a second openMic would add a comma and fail
        // the comparison.
        QCOMPARE(micCalls.join(","), expected);
        // The stored state survives, even where there is no microphone to apply it to.
        QCOMPARE(StudentData::getInstance()->m_channelFlagB, ownAudio);
    }

    // The argument is the wanted state, not a command to close: "1" opens the microphone and "0"
    // closes it.
    void closeAudioOnWayB()
    {
        StudentData *record = StudentData::getInstance();
        record->m_userStatus.insert("2002", qMakePair(QString("1"), QString("0")));
        m_channel->closeAudio("1");   // no microphones known yet: nothing changes
        QCOMPARE(record->m_channelFlagB, QString("0"));
        // The entry in the map does take the new audio value, from "0" to "1", while the flag
        // above stays as it was.
        QCOMPARE(record->m_userStatus.value("2002").second, QString("1"));
        useMicrophones(3);
        // Entering way B is what makes the three microphones known to the channel, so the same
        // call now takes effect.
        m_channel->exchangeToWayB();
        // Drops the calls made while entering, which include a closeMic for the audio state "0".
        RtcCallLog::instance()->clear();
        m_channel->closeAudio("1");
        QCOMPARE(record->m_channelFlagB, QString("1"));
        m_channel->closeAudio("0");
        // Of three microphones the first is opened.
        QCOMPARE(ilive(RtcCallLog::instance()->calls()).filter(QRegularExpression("^(openMic|closeMic)")),
                 (QStringList{"openMic mic-0", "closeMic"}));
        // On way B closeVideo only records.
        RtcCallLog::instance()->clear();
        m_channel->closeVideo("0");
        QCOMPARE(record->m_channelFlagA, QString("0"));
        QVERIFY(ilive(RtcCallLog::instance()->calls()).isEmpty());
    }

    // Unknown ids read as on for both audio and video, and writing to one creates no entry. For a
    // known id only the addressed half changes: "7" goes from 1,1 to 0,1.
    void userStatusOfUnknownIds()
    {
        StudentData *record = StudentData::getInstance();
        QCOMPARE(record->getUserAudioStatus("nobody"), QString("1"));
        QCOMPARE(record->getUserVideoStatus("nobody"), QString("1"));
        record->setUserAudioStatus("nobody", "0");
        QVERIFY(!record->m_userStatus.contains("nobody"));
        record->m_userStatus.insert("7", qMakePair(QString("1"), QString("1")));
        record->setUserVideoStatus("7", "0");
        QCOMPARE(record->m_userStatus.value("7"), qMakePair(QString("0"), QString("1")));
    }

    // Goes through A to A, A to B and B to A on one channel. The end of a switch is signalled even
    // when there was nothing to switch.
    void switchingWays()
    {
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_supplier = "1";
        QSignalSpy aisle(m_channel.get(), &OperationChannel::sigAisleFinish);
        m_channel->changeChanncel();   // way A already active: no switch
        QCOMPARE(aisle.count(), 1);
        QVERIFY(m_channel->wayAActive());
        QVERIFY(ilive(RtcCallLog::instance()->calls()).isEmpty());

        t->m_supplier = "2";          // A -> B
        m_channel->changeChanncel();
        QVERIFY(!m_channel->wayAActive());
        QVERIFY(GetILive()->isInRoom());
        QCOMPARE(aisle.count(), 2);

        t->m_supplier = "1";          // B -> A: microphone and speaker closed, room quit
        // Cleared so that the calls checked below come from leaving way B and not from entering
        // it.
        RtcCallLog::instance()->clear();
        m_channel->changeChanncel();
        const QStringList calls = ilive(RtcCallLog::instance()->calls());
        QVERIFY(calls.contains("closeMic"));
        QVERIFY(calls.contains("closeSpeaker"));
        QVERIFY(calls.contains("quitRoom"));
        QVERIFY(m_channel->wayAActive());
        QVERIFY(!GetILive()->isInRoom());
        QVERIFY(!m_channel->placeholderRunning());
    }

    void stayInClassLogsInAgainWithoutARoom()
    {
        m_channel->exchangeToWayB();
        // A success without data, so the second login has no new signature to take.
        m_api.setJson(kSign, R"({"result":"success"})");
        RtcCallLog::instance()->clear();
        m_channel->setStayInclassroom();
        const QStringList calls = ilive(RtcCallLog::instance()->calls());
        QVERIFY(calls.contains("quitRoom"));
        QVERIFY(calls.contains("logout"));
        // The bar is escaped because it would otherwise mean "or" in the expression.
        QVERIFY(!calls.filter(QRegularExpression("^login 2002\\|")).isEmpty());
        // The log was cleared after the first room was made, so a createRoom found here could only
        // come from staying in class.
        QVERIFY(calls.filter("createRoom").isEmpty());
        // A reply without "data" keeps the signature.
        QCOMPARE(StudentData::getInstance()->m_qqSign, QString("sig-1"));
        QVERIFY(GetILive()->isLoggedIn());
        QVERIFY(!GetILive()->isInRoom());
    }

    void framesAtMostTenASecond()
    {
        m_channel->exchangeToWayB();
        QSignalSpy preview(m_channel.get(), &OperationChannel::renderVideoFrameImage);
        QImage frame(640, 480, QImage::Format_RGB888);
        frame.fill(QColor(10, 20, 200));   // bytes as the surface hands them: blue first
        // Moves well past any earlier frame time, so the first frame is certain to be let through.
        g_now += 1000;
        m_channel->onCameraFrame(frame);
        g_now += 100;
        m_channel->onCameraFrame(frame);   // 100 ms: dropped
        // The third frame comes 201 ms after the first and 101 ms after the dropped one, so it is
        // beyond 100 ms from either.
        g_now += 101;
        m_channel->onCameraFrame(frame);
        QCOMPARE(preview.count(), 2);
        QCOMPARE(preview.at(0).at(0).toUInt(), 0u);
        // Red and blue change places on the way to the preview: 10, 20, 200 becomes 200, 20, 10.
        QCOMPARE(preview.at(0).at(1).value<QImage>().pixelColor(0, 0), QColor(200, 20, 10));
        const QVector<RtcSentFrame> sent = RtcSentFrames::instance()->frames("ilive");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).format, QString("RGB24"));
        QCOMPARE(sent.at(0).dataSize, 640 * 480 * 3);
        // An odd width: rows packed, never read past the picture.
        g_now += 200;
        // A row has 321 * 3 = 963 bytes, which QImage pads to 964. Seven packed rows make 6741
        // bytes, where a copy with padding would have 6748.
        m_channel->onCameraFrame(QImage(321, 7, QImage::Format_RGB888));
        QCOMPARE(RtcSentFrames::instance()->frames("ilive").last().dataSize, 321 * 7 * 3);
        QCOMPARE(RtcSentFrames::instance()->lastData("ilive").size(), 321 * 7 * 3);
        g_now += 200;
        m_channel->onCameraFrame(QImage());
        // The empty picture is not sent: two frames from above and the odd one make three.
        QCOMPARE(RtcSentFrames::instance()->count("ilive"), 3);
    }

    void placeholderAfterHalfASecond()
    {
        QSignalSpy preview(m_channel.get(), &OperationChannel::renderVideoFrameImage);
        // An active camera is no error and must not start the placeholder; the unavailable one
        // below does.
        m_channel->openCameraError(QCamera::ActiveStatus);
        QVERIFY(!m_channel->placeholderRunning());
        m_channel->openCameraError(QCamera::UnavailableStatus);
        QVERIFY(m_channel->placeholderRunning());
        g_now += 400;
        // Called by hand in the place of a timer. At 400 ms nothing is shown yet; at 600 ms the
        // half second is over and one 320 x 240 picture appears.
        m_channel->onUploadImageTime();
        QCOMPARE(preview.count(), 0);
        g_now += 200;
        m_channel->onUploadImageTime();
        QCOMPARE(preview.count(), 1);
        QCOMPARE(preview.at(0).at(1).value<QImage>().size(), QSize(320, 240));
    }

    // The index is -1 only without cameras. "usb" is contained in the first two names and the
    // later one wins, so the result is 1.
    void cameraChoice_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("index");
        QTest::newRow("none") << QStringList() << "" << -1;
        QTest::newRow("empty setting: the last") << QStringList{"/dev/video0", "/dev/video1"} << "" << 1;
        QTest::newRow("the last containing it") << QStringList{"usb-a", "usb-b", "web"} << "usb" << 1;
        QTest::newRow("no match: the first") << QStringList{"a", "b"} << "zzz" << 0;
    }
    void cameraChoice()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, setting);
        QFETCH(int, index);
        QCOMPARE(OperationChannel::chooseCamera(names, setting), index);
    }

    // Devices are matched by the first field, the id. An unknown id falls back to the first device
    // and an empty list gives -1.
    void deviceChoice()
    {
        const ILiveDeviceList list{{"a", "A"}, {"b", "B"}};
        QCOMPARE(OperationChannel::chooseDevice(list, "b"), 1);
        QCOMPARE(OperationChannel::chooseDevice(list, "x"), 0);
        QCOMPARE(OperationChannel::chooseDevice(ILiveDeviceList(), "a"), -1);
    }

    void wayAOnItsEmptyHandle()
    {
        TemporaryParameter::gestance()->m_supplier = "1";
        m_api.setJson("/v2.4/getDynamicKey", R"({"result":"success","data":{"channelKey":"k-1"}})");
        m_channel->initChannelStatus();
        QVERIFY(m_channel->wayAActive());
        QVERIFY(ilive(RtcCallLog::instance()->calls()).isEmpty());
        m_channel->closeAudio("1");
        // Audio on goes to the engine as "mute me: false", so the last parameter text contains
        // false. On way A this log is where the call can be seen, since iLive is not used.
        QVERIFY(m_channel->channelA()->parameterLog().last().contains("false"));
    }

    void closeAllEndsOnlyThroughTheHook()
    {
        int ended = 0;
        // Replaces the end of the program with a counter, so the test process survives closing
        // everything.
        ExternalCallChanncel::setProgramEnd([&ended] { ++ended; });
        ExternalCallChanncel facade;
        facade.closeAlllWidget();
        QCOMPARE(ended, 1);
        // The hook is static and refers to the local counter, so it has to be removed before this
        // function returns.
        ExternalCallChanncel::setProgramEnd({});
    }
};

QTEST_MAIN(TestWayB)
#include "tst_wayb.moc"
