// Way A on its empty engine handle: the channel key from the platform, the
// parameter texts, the event sink's records and the frame observer's images.
#include "HttpStub.h"
#include "previewer/av/ProcessingAchannel.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using previewer::ProcessingAchannel;

namespace {
// Used both to arm the stub's reply and to look up or count the requests it received, so the path
// must match the /v2.4 prefix written into the address file below.
const QString kKey = QStringLiteral("/v2.4/getDynamicKey");

QStringList g_log;
// A message handler is a plain function pointer and carries no object, so the log and the earlier
// handler live at file scope.
QtMessageHandler g_previous = nullptr;
// Keeps the text for the checks and passes the message on, so that it still reaches the output it
// had before.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

// Each case builds its own ProcessingAchannel on the stack, so no channel state passes from one
// case to the next. What they do share is the stub server and the StudentData record, both
// prepared by initTestCase, which Qt Test runs before the cases. The cases then call the channel,
// its event sink or its frame observer directly, in the place of an engine, and read the result
// from return values, records or signal spies.
class TestWayA : public QObject
{
    Q_OBJECT

private:
    HttpStub m_api;
    QTemporaryDir m_dir;

private slots:
    // The server starts first because its port goes into the address file. The record is filled
    // with the values that the key request must carry.
    void initTestCase()
    {
        QVERIFY(m_api.start());
        m_api.setSignEncoding(HttpStub::SignEncoding::Latin1);
        QFile file(m_dir.filePath("Dodud.dll"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1\n")
                       .arg(m_api.port()).toLatin1());
        // Closing writes the buffered text to disk before the path is handed to the client.
        file.close();
        previewer::LuHttpClient::setEnvironmentFilePath(file.fileName());
        // Follows the change of path, so that no address resolved earlier stays in use.
        previewer::LuHttpClient::clearRunUrlCache();
        previewer::StudentData *record = previewer::StudentData::getInstance();
        record->m_lessonId = "7001";
        record->m_apiVersion = "2.4";
        record->m_appVersion = "3.1.0";
        record->m_token = "tok-9";
        record->m_selfInfo.userId = "2002";
        g_previous = qInstallMessageHandler(collect);
    }

    // Asks twice on the same object: a successful reply replaces the key, a failed one leaves the
    // last key in force.
    void channelKeyFromThePlatform()
    {
        // Differs from the key in the reply, so getting k-123 shows that the reply was used and
        // not the stored value.
        previewer::StudentData::getInstance()->m_channelKey = "old-key";
        m_api.setJson(kKey, R"({"result":"success","data":{"channelKey":"k-123"}})");
        ProcessingAchannel way;
        QCOMPARE(way.getJoinChannelKey(), QString("k-123"));
        const HttpStub::Request r = m_api.lastRequest(kKey);
        // The channel name is the fixed prefix LumoThSd followed by the lesson id, here 7001.
        QCOMPARE(r.param("channelName"), QString("LumoThSd7001"));
        QCOMPARE(r.param("uId"), QString("2002"));
        QCOMPARE(r.param("apiVersion"), QString("2.4"));
        QCOMPARE(r.param("appVersion"), QString("3.1.0"));
        QCOMPARE(r.param("token"), QString("tok-9"));
        QVERIFY(r.hasParam("timestamp"));
        QVERIFY(r.signValid);

        m_api.setJson(kKey, R"({"result":"fail"})");
        // Cleared so that only a line logged by the second, failing call can satisfy the check on
        // the log.
        g_log.clear();
        QCOMPARE(way.getJoinChannelKey(), QString("k-123"));
        QVERIFY(!g_log.filter("ProcessingAchannel::getJoinChannelKey").isEmpty());
    }

    void noEngineJoinsNothingAndLeavesAtOnce()
    {
        m_api.setJson(kKey, R"({"result":"success","data":{"channelKey":"k-1"}})");
        ProcessingAchannel way;
        // A leave that waited for its full bound would take a minute and break the 1000 ms limit
        // below.
        way.setLeaveWaitMs(60000);
        QVERIFY(!way.enterChannel(QString(), QString(), 2002));
        // Counted after the call with an empty channel name, so the difference covers only the
        // next call.
        const int before = m_api.count(kKey);
        // An empty key makes the channel fetch one itself: exactly one request more. The join
        // still fails, although the platform delivers a key, because there is no engine.
        QVERIFY(!way.enterChannel("LumoThSd7001", QString(), 2002));
        QCOMPARE(m_api.count(kKey), before + 1);
        QElapsedTimer t;
        t.start();
        QVERIFY(way.leaveChannel());
        QVERIFY(t.elapsed() < 1000);
    }

    // The texts are compared whole, so key order and the lack of spaces count as well as the
    // values.
    void parameterTexts()
    {
        QCOMPARE(ProcessingAchannel::audioMuteText(true), QString("{\"rtc.audio.mute_me\":true,\"che.audio.mute_me\":true}"));
        QCOMPARE(ProcessingAchannel::audioMuteText(false), QString("{\"rtc.audio.mute_me\":false,\"che.audio.mute_me\":false}"));
        QCOMPARE(ProcessingAchannel::videoCaptureText(false),
                 QString("{\"rtc.video.capture\":false,\"che.video.local.capture\":false,"
                         "\"che.video.local.render\":false,\"che.video.local.send\":false}"));
        QCOMPARE(ProcessingAchannel::volumeIndicationText(), QString("{\"interval\":300,\"smooth\":3}"));
        ProcessingAchannel way;
        QVERIFY(!way.videoEnabled());
        // Turning on the volume indication also turns on the video state, which starts as off.
        way.enableVolumeIndication();
        QVERIFY(way.videoEnabled());
        way.disableVideoOnce();
        QVERIFY(!way.videoEnabled());
        way.enableVideoOnce();
        QVERIFY(way.videoEnabled());
    }

    // The sink is called on the thread that owns it, so its records can be read at once without
    // running the event loop.
    void eventSinkRecords()
    {
        ProcessingAchannel way;
        previewer::AgoraEngineEventHandler *sink = way.eventSink();
        sink->onAudioQuality(7, 2, 50, 0);
        // The user id becomes the key as text and the other three arguments are joined with
        // commas.
        QCOMPARE(sink->audioQuality().value("7"), QString("2,50,0"));
        sink->onUserJoined(9, 0);
        // A repeated join must not add a second entry, and the leave of the unknown id 11 below
        // must not remove 9.
        sink->onUserJoined(9, 0);
        QCOMPARE(sink->usersInChannel().size(), 1);
        sink->onUserOffline(11, 0);
        QCOMPARE(sink->usersInChannel().size(), 1);
        sink->onUserOffline(9, 0);
        QVERIFY(sink->usersInChannel().isEmpty());

        QSignalSpy volume(&way, &ProcessingAchannel::sigAudioVolumeIndication);
        // The speaker's own volume stays at 100 in all three calls, while the signalled level
        // changes with the total alone.
        const RtcASpeaker speaker{5, 100};
        // 31 gives level 0 and 32 gives level 1, while 255 gives 8, one more than the whole-number
        // division 255 / 32 would.
        for (int total : {255, 31, 32})
            sink->onAudioVolumeIndication(&speaker, 1, total);
        // An empty speaker list emits nothing, so four calls leave three signals.
        sink->onAudioVolumeIndication(nullptr, 0, 255);
        QCOMPARE(volume.size(), 3);
        QCOMPARE(volume[0].at(1).toInt(), 8);
        QCOMPARE(volume[1].at(1).toInt(), 0);
        QCOMPARE(volume[2].at(1).toInt(), 1);
        QCOMPARE(volume[0].at(0).toUInt(), 5u);
    }

    void recordsFromAnotherThreadLandOnTheGuiThread()
    {
        ProcessingAchannel way;
        previewer::AgoraEngineEventHandler *sink = way.eventSink();
        QThread *worker = QThread::create([sink] { sink->onAudioQuality(3, 1, 20, 1); sink->onUserJoined(3, 0); });
        worker->start();
        QVERIFY(worker->wait(5000));
        // Deleted only after wait() succeeded, since destroying a QThread that still runs aborts
        // the program.
        delete worker;
        // The QTRY macros run the event loop while they wait, which lets calls queued by the
        // finished worker arrive on this thread.
        QTRY_COMPARE(sink->audioQuality().value("3"), QString("1,20,1"));
        QTRY_VERIFY(sink->usersInChannel().contains(3));
    }

    void framesWithPaddedStrides()
    {
        // Planes are sized by stride, not by width: each luma row holds 640 picture bytes and 64
        // of padding. All planes at 128 mean neutral grey.
        QByteArray y(704 * 480, char(128)), u(352 * 240, char(128)), v(352 * 240, char(128));
        RtcAVideoFrame frame;
        frame.width = 640;
        frame.height = 480;
        frame.yStride = 704;
        frame.uStride = 352;
        frame.vStride = 352;
        // The frame only points into the byte arrays, which therefore have to outlive every
        // observer call.
        frame.yBuffer = reinterpret_cast<const uchar *>(y.constData());
        frame.uBuffer = reinterpret_cast<const uchar *>(u.constData());
        frame.vBuffer = reinterpret_cast<const uchar *>(v.constData());
        ProcessingAchannel way;
        QSignalSpy images(&way, &ProcessingAchannel::renderVideoFrameImage);
        QVERIFY(way.frameObserver()->onRenderVideoFrame(7, frame));
        QCOMPARE(images.size(), 1);
        const QImage image = images.first().at(1).value<QImage>();
        QCOMPARE(image.size(), QSize(640, 480));
        // The last pixel lies at byte 479 * 704 + 639 = 337855 of the luma plane. Luma 128 must
        // stay 128; a conversion from limited range would give about 130.
        QCOMPARE(image.pixelColor(639, 479), QColor(128, 128, 128));
        QCOMPARE(images.first().at(0).toUInt(), 7u);

        // The own camera only with the relay on.
        QVERIFY(way.frameObserver()->onCaptureVideoFrame(frame));
        // The observer accepts the frame but emits no image while the relay is off.
        QCOMPARE(images.size(), 1);
        way.setCaptureRelay(true);
        QVERIFY(way.frameObserver()->onCaptureVideoFrame(frame));
        QCOMPARE(images.size(), 2);
        // Images of the own camera carry the id 0, remote ones the id of their user.
        QCOMPARE(images.last().at(0).toUInt(), 0u);
    }

    void unreadableFrames_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("yStride");
        QTest::addColumn<bool>("chroma");
        QTest::newRow("size 0") << 0 << 0 << 0 << true;
        // Each row holds 32 bytes where the picture needs 64, so reading the last row by width
        // would end at byte 1056 of a 1024-byte plane.
        QTest::newRow("stride below width") << 64 << 32 << 32 << true;
        QTest::newRow("missing planes") << 64 << 32 << 64 << false;
    }
    void unreadableFrames()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, yStride);
        QFETCH(bool, chroma);
        // At least one byte, so that the size 0 row still has real buffers and is refused for its
        // size alone.
        QByteArray y(qMax(1, yStride * height), char(16)), c(qMax(1, yStride * height), char(128));
        RtcAVideoFrame frame;
        frame.width = width;
        frame.height = height;
        frame.yStride = yStride;
        frame.uStride = frame.vStride = yStride / 2;
        frame.yBuffer = reinterpret_cast<const uchar *>(y.constData());
        frame.uBuffer = chroma ? reinterpret_cast<const uchar *>(c.constData()) : nullptr;
        frame.vBuffer = chroma ? reinterpret_cast<const uchar *>(c.constData()) : nullptr;
        ProcessingAchannel way;
        QSignalSpy images(&way, &ProcessingAchannel::renderVideoFrameImage);
        // A refused frame shows twice: the observer returns false and no image is emitted.
        QVERIFY(!way.frameObserver()->onRenderVideoFrame(1, frame));
        QCOMPARE(images.size(), 0);
    }
};

QTEST_MAIN(TestWayA)
#include "tst_waya.moc"
