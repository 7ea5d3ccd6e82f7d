// The home's device test on the channel-A stand-in: device lists and
// choices in deviceInfo.dll (read back by the classroom's reader), the
// preview snapshots, the conversion of odd and broken frames, the volume
// and line reports, and the release calls in their order.
#include "DeviceChoiceFile.h"
#include "pc-common/devicetest/AgoraEngineEventHandler.h"
#include "DeviceChoiceWriter.h"
#include "DeviceTestCore.h"
#include "I420Snapshot.h"
#include "LuDeviceTesting.h"
#include "RtcCallLog.h"
#include "RtcSimulation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace devicetest;

namespace {
const QString kAppId = QStringLiteral("5d0c4b5a3f8e4e0f9a1b2c3d4e5f6a7b");

// Filled by recordingHandler and emptied in init(), so a test finds only the messages logged since
// its own start.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
// Passes the message on after recording it, so the normal test output stays. The null check covers
// a message that arrives after the handler is installed but before its predecessor has been stored
// in g_previous.
void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

using Devices = QVector<RtcDeviceInfo>;

// The padding at the end of a row has the same value as the picture bytes. plane(640, 4, 128)
// gives 2560 bytes of 128.
QByteArray plane(int stride, int rows, uchar value)
{
    return QByteArray(stride * rows, char(value));
}

// An entry that isn't a string becomes an empty string, so it shows up as a mismatch in the
// comparison.
QStringList jsonNames(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &v : array)
        out << v.toString();
    return out;
}
} // namespace

// Lets QTest carry the list as a data column. It specializes a Qt template, so it has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Devices)

class TestHomeDeviceTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Only a path: the folder isn't created here, and init() removes it, so the class under test
    // has to create it.
    QString snapshots() const { return m_dir.filePath("snapshots"); }
    QStringList snapshotFiles() const { return QDir(snapshots()).entryList({"*.jpg"}, QDir::Files); }
    // The preview on, its own frames too far apart to come during a test.
    static void previewWithoutFrames(LuDeviceTesting &test)
    {
        RtcSimulation::instance()->setDevices(RtcSimulation::Camera, {{"Test picture", "lumo-test-picture"}});
        // 600000 ms is ten minutes, which replaces the 20 ms set in init(). Frames then come only
        // from the test's own renderVideoFrame() calls.
        RtcSimulation::instance()->setFrameIntervalMs(600000);
        test.startOrStopVideoTest(true);
    }
    // A missing file and an empty one both give an empty array. Comparing the bytes before and
    // after a call shows whether it wrote anything.
    static QByteArray choiceFile()
    {
        QFile f(DeviceChoiceWriter::filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_previous = qInstallMessageHandler(recordingHandler);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    // The simulation, the call log and the choice file outlive a single test object. Without this
    // reset, a device choice or a recorded call from one test would show up in the next.
    void init()
    {
        RtcSimulation::instance()->reset();
        RtcSimulation::instance()->setFrameIntervalMs(20);
        RtcCallLog::instance()->clear();
        QFile::remove(DeviceChoiceWriter::filePath());
        QDir(snapshots()).removeRecursively();
        g_messages.clear();
    }

    void construction()
    {
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        // Compares the whole list, so an additional call or a changed order fails as well.
        QCOMPARE(RtcCallLog::instance()->calls(),
                 (QStringList{"create", "initialize appId=" + kAppId, "enableVideo", "enableAudio",
                              "registerVideoFrameObserver set", "enableAudioVolumeIndication 200 10"}));
    }

    void lists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("logLine");
        const Devices two{{"麦克风 (USB)", "mic-1"}, {"Line in", "mic-2"}};
        QTest::newRow("cameras in order") << 1 << false << Devices{{"前置摄像头", "/dev/video2"}, {"Cam", "/dev/video0"}}
                                          << QStringList{"前置摄像头", "Cam"} << QString();
        QTest::newRow("microphones") << 3 << false << two << QStringList{"麦克风 (USB)", "Line in"} << QString();
        // A missing collection gives one placeholder entry and a log line, whereas an empty
        // collection, further down, gives an empty list and expects no log line.
        QTest::newRow("no speakers collection") << 2 << true << Devices() << QStringList{"无可用设备"} << "未发现播放设备";
        QTest::newRow("no cameras collection") << 1 << true << Devices() << QStringList{"无可用设备"} << "未发现摄像设备";
        QTest::newRow("no microphone collection") << 3 << true << Devices() << QStringList{"无可用设备"} << "未发现录音设备";
        QTest::newRow("an empty collection") << 2 << false << Devices() << QStringList() << QString();
        // For a type outside 1 to 3, lists() fills the recording devices, so the empty result
        // comes from the type and not from a lack of devices.
        QTest::newRow("type 4") << 4 << false << two << QStringList() << QString();
    }

    void lists()
    {
        QFETCH(int, type);
        QFETCH(bool, missing);
        QFETCH(Devices, devices);
        QFETCH(QString, logLine);
        RtcSimulation *sim = RtcSimulation::instance();
        // Follows the type numbers of getUserDeviceList(): 1 is camera, 2 is playback, and the
        // rest falls to recording.
        const RtcSimulation::DeviceKind kind =
            type == 1 ? RtcSimulation::Camera : type == 2 ? RtcSimulation::Playback : RtcSimulation::Recording;
        sim->setDevices(kind, devices);
        sim->setDeviceCollectionMissing(kind, missing);
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QTEST(jsonNames(test.getUserDeviceList(type)), "names");
        // Rows with an empty log line skip this check; they don't prove that nothing was logged.
        if (!logLine.isEmpty())
            QVERIFY(!g_messages.filter(logLine).isEmpty());
    }

    // A choice writes its own keys only; equal names are each chosen in turn.
    void choices()
    {
        RtcSimulation *sim = RtcSimulation::instance();
        // Same name, different ids: the name alone can't tell these two cameras apart.
        sim->setDevices(RtcSimulation::Camera, {{"USB Camera", "/dev/video0"}, {"USB Camera", "/dev/video4"}});
        sim->setDevices(RtcSimulation::Playback, {{"扬声器", "spk-1"}});
        sim->setDevices(RtcSimulation::Recording, {{"麦克风 (USB)", "mic-1"}, {"Line in", "mic-2"}});
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        test.setCarmerDevice("USB Camera");
        test.setPlayerDevice("扬声器");
        // Drops the calls of the construction and of the first two choices, so the next take()
        // shows the recorder's call alone.
        RtcCallLog::instance()->clear();
        QCOMPARE(DeviceChoiceFile::value("carmer"), QString("/dev/video4"));

        test.setRecorderDevice("麦克风 (USB)");
        QCOMPARE(RtcCallLog::instance()->take(), QStringList{"setRecordingDevice mic-1"});
        QCOMPARE(DeviceChoiceFile::value("recorder"), QString("mic-1"));
        QCOMPARE(DeviceChoiceFile::value("recorder_device_name"), QString("麦克风 (USB)"));
        // The camera and speaker values written before must survive the microphone's choice.
        QCOMPARE(DeviceChoiceFile::value("carmer"), QString("/dev/video4"));
        QCOMPARE(DeviceChoiceFile::value("player"), QString("spk-1"));
        QCOMPARE(DeviceChoiceFile::value("player_device_name"), QString("扬声器"));
        {
            QSettings raw(DeviceChoiceWriter::filePath(), QSettings::IniFormat);
            // The microphone and the speaker are saved with id and name, the camera with its id
            // only.
            QVERIFY(!raw.contains("Device/carmer_device_name"));
        }
        // Written without a codec: the bytes are ASCII escapes, the UTF-8 reader gets the text back.
        const QByteArray bytes = choiceFile();
        for (const char c : bytes)
            QVERIFY(uchar(c) < 0x80);

        // Two cameras of one name: both selected, the last one kept.
        test.setCarmerDevice("USB Camera");
        // take() also empties the log, so the earlier microphone call doesn't appear here.
        QCOMPARE(RtcCallLog::instance()->take(),
                 (QStringList{"setVideoDevice /dev/video0", "setVideoDevice /dev/video4"}));
        QCOMPARE(DeviceChoiceFile::value("carmer"), QString("/dev/video4"));

        // No match: nothing selected, nothing written.
        const QByteArray before = choiceFile();
        // This is the placeholder that a list shows when there are no devices. Picking it must
        // have no more effect than picking an unknown name.
        test.setRecorderDevice("无可用设备");
        test.setCarmerDevice("Nobody");
        QVERIFY(RtcCallLog::instance()->take().isEmpty());
        QCOMPARE(choiceFile(), before);
    }

    // What the dialog shows as chosen: the present device of the saved id,
    // by its name; nothing for no choice or a device that is gone.
    void chosenDevices()
    {
        RtcSimulation *sim = RtcSimulation::instance();
        sim->setDevices(RtcSimulation::Camera, {{"USB Camera", "/dev/video0"}, {"HD Camera", "/dev/video2"}});
        sim->setDevices(RtcSimulation::Playback, {{"扬声器", "spk-1"}});
        sim->setDevices(RtcSimulation::Recording, {{"麦克风 (USB)", "mic-1"}, {"Line in", "mic-2"}});
        {
            LuDeviceTesting test(kAppId, snapshots(), nullptr);
            // The choice file was removed in init(), so nothing is chosen yet.
            for (int type : {1, 2, 3})
                QCOMPARE(test.getChosenDevice(type), QString());
            test.setCarmerDevice("HD Camera");
            test.setRecorderDevice("Line in");
        }
        // A second object, built after the first is gone, can know the choices only from the file.
        LuDeviceTesting later(kAppId, snapshots(), nullptr);
        QCOMPARE(later.getChosenDevice(1), QString("HD Camera"));
        // No speaker was chosen, so none is reported, although one is present.
        QCOMPARE(later.getChosenDevice(2), QString());
        QCOMPARE(later.getChosenDevice(3), QString("Line in"));
        QCOMPARE(later.getChosenDevice(4), QString());
        // Its name as the device reports it now; a device unplugged is not shown.
        sim->setDevices(RtcSimulation::Camera, {{"HD Camera (2)", "/dev/video2"}});
        // mic-2, the saved microphone, is gone. The remaining mic-1 must not be offered in its
        // place.
        sim->setDevices(RtcSimulation::Recording, {{"麦克风 (USB)", "mic-1"}});
        QCOMPARE(later.getChosenDevice(1), QString("HD Camera (2)"));
        QCOMPARE(later.getChosenDevice(3), QString());
    }

    void noCamera_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("logLine");
        // The two blanks belong to the logged text, as filter() searches for this string as it
        // stands.
        QTest::newRow("no collection") << true << "无可用camera  22";
        QTest::newRow("an empty collection") << false << "无可用camera";
    }

    void noCamera()
    {
        QFETCH(bool, missing);
        QFETCH(QString, logLine);
        RtcSimulation::instance()->setDevices(RtcSimulation::Camera, {});
        RtcSimulation::instance()->setDeviceCollectionMissing(RtcSimulation::Camera, missing);
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QSignalSpy none(&test, &LuDeviceTesting::noCarmerDevices);
        // Cleared after the construction, so the calls looked at below come from the start of the
        // preview.
        RtcCallLog::instance()->clear();
        test.startOrStopVideoTest(true);
        QCOMPARE(none.count(), 1);
        QVERIFY(!RtcCallLog::instance()->calls().contains("startPreview"));
        QVERIFY(!g_messages.filter(logLine).isEmpty());
    }

    // The stand-in camera: ready at the first frame, then one snapshot file at a time.
    void preview()
    {
        RtcSimulation::instance()->setDevices(RtcSimulation::Camera, {{"Test picture", "lumo-test-picture"}});
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QSignalSpy ready(&test, &LuDeviceTesting::carmerReady);
        QSignalSpy images(&test, &LuDeviceTesting::imageChange);
        int mostFiles = 0;
        // Counts the files at the moment of each signal. The maximum of 1 checked below means that
        // the new file is there when the signal comes and that the old one is already gone.
        connect(&test, &LuDeviceTesting::imageChange, this,
                [&] { mostFiles = qMax(mostFiles, snapshotFiles().size()); });
        test.setCarmerDevice("Test picture");
        test.startOrStopVideoTest(true);
        QTRY_COMPARE(ready.count(), 1);
        QTRY_VERIFY(images.count() >= 3);
        // Checked again after three images, as later frames must not repeat the ready signal.
        QCOMPARE(ready.count(), 1);
        const QString path = images.last().first().toString();
        QVERIFY(path.startsWith(snapshots() + "/"));
        QVERIFY(path.endsWith(".jpg"));
        QCOMPARE(mostFiles, 1);
        // Loading the file shows that it holds a readable picture and not just the right name.
        QImage picture(path);
        QVERIFY(!picture.isNull());

        RtcCallLog::instance()->clear();
        test.releaseDevice();
        // The release calls are compared as a whole list, so their order is part of the check.
        QCOMPARE(RtcCallLog::instance()->calls(),
                 (QStringList{"disableAudio", "disableLastmileTest", "disableVideo", "stopEchoTest", "stopPreview"}));
        // Delivers what was already queued at the release; after that the folder has to become and
        // stay empty enough for the check to see no file.
        QCoreApplication::processEvents();
        QTRY_COMPARE(snapshotFiles().size(), 0);
    }

    void conversion_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("ys");
        QTest::addColumn<int>("us");
        QTest::addColumn<int>("vs");
        QTest::addColumn<QByteArray>("y");
        QTest::addColumn<QByteArray>("u");
        QTest::addColumn<QByteArray>("v");
        QTest::addColumn<int>("width"); // 0: dropped
        // The Y rows carry two bytes of padding. The chroma planes are 319 samples wide in rows of
        // 320.
        QTest::newRow("638 wide, Y stride 640") << 638 << 4 << 640 << 320 << 320 << plane(640, 4, 128)
                                                << plane(320, 2, 128) << plane(320, 2, 128) << 638;
        // Odd sizes round up for chroma: 5 by 3 pixels need (5 + 1) / 2 = 3 by (3 + 1) / 2 = 2
        // samples.
        QTest::newRow("odd sizes") << 5 << 3 << 5 << 3 << 3 << plane(5, 3, 90) << plane(3, 2, 128) << plane(3, 2, 128) << 5;
        QTest::newRow("width 0") << 0 << 4 << 8 << 4 << 4 << plane(8, 4, 1) << plane(4, 2, 1) << plane(4, 2, 1) << 0;
        QTest::newRow("height 0") << 8 << 0 << 8 << 4 << 4 << plane(8, 4, 1) << plane(4, 2, 1) << plane(4, 2, 1) << 0;
        // The plane has its full 32 bytes, so the stride of 6 against a width of 8 is the only
        // reason to drop the frame.
        QTest::newRow("Y stride below the width") << 8 << 4 << 6 << 4 << 4 << plane(8, 4, 1) << plane(4, 2, 1) << plane(4, 2, 1) << 0;
        // A width of 8 needs 4 chroma samples per row, and a stride of 3 can't hold them.
        QTest::newRow("U stride below the chroma width") << 8 << 4 << 8 << 3 << 4 << plane(8, 4, 1) << plane(4, 2, 1) << plane(4, 2, 1) << 0;
        QTest::newRow("no V plane") << 8 << 4 << 8 << 4 << 4 << plane(8, 4, 1) << plane(4, 2, 1) << QByteArray() << 0;
        // Three rows give 24 bytes where 8 * 4 = 32 are needed, so reading the fourth row would
        // run past the end.
        QTest::newRow("Y plane cut short") << 8 << 4 << 8 << 4 << 4 << plane(8, 3, 1) << plane(4, 2, 1) << plane(4, 2, 1) << 0;
    }

    void conversion()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, ys);
        QFETCH(int, us);
        QFETCH(int, vs);
        QFETCH(QByteArray, y);
        QFETCH(QByteArray, u);
        QFETCH(QByteArray, v);
        QFETCH(int, width);
        const QImage image = I420Snapshot::toImage(w, h, ys, y, us, u, vs, v);
        if (width == 0) {
            QVERIFY(image.isNull());
            // Through the screen's object too: nothing shown, nothing written.
            LuDeviceTesting test(kAppId, snapshots(), nullptr);
            // The preview is on, so a missing image is due to the broken frame and not to a
            // stopped preview.
            previewWithoutFrames(test);
            QSignalSpy images(&test, &LuDeviceTesting::imageChange);
            test.renderVideoFrame(0, w, h, ys, y, us, u, vs, v);
            QCOMPARE(images.count(), 0);
            QCOMPARE(snapshotFiles().size(), 0);
            return;
        }
        QCOMPARE(image.width(), width);
        QCOMPARE(image.height(), h);
        // The bottom right pixel depends on the last row and column, where a wrong stride or wrong
        // rounding of the chroma size shows first.
        const QColor c = image.pixelColor(w - 1, h - 1);
        const int expected = uchar(y.at(0));
        // Chroma 128 means no colour, so red, green and blue equal the Y value, give or take 1 for
        // rounding. Y counts as full range: 90 must stay about 90, while a conversion from the 16
        // to 235 range would give about 86.
        QVERIFY(qAbs(c.red() - expected) <= 1 && qAbs(c.green() - expected) <= 1 && qAbs(c.blue() - expected) <= 1);
    }

    // Each chroma plane is read by its own stride, not by half the Y stride.
    void chromaStrides()
    {
        // The chroma stride of 8 is far from half the Y stride, which is 2, so the two ways of
        // reading give different pictures.
        const int w = 4, h = 4, ys = 4, cs = 8;
        QByteArray y = plane(ys, h, 128);
        QByteArray u = plane(cs, 2, 128);
        QByteArray v = plane(cs, 2, 128);
        // With a stride of 2, row 1 would be read from index 2, which holds 128, and the changed
        // sample at index 8 would be missed.
        v[cs] = char(228); // chroma row 1, column 0: the pixels of rows 2 and 3, columns 0 and 1
        const QImage image = I420Snapshot::toImage(w, h, ys, y, cs, u, cs, v);
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixelColor(0, 0).red(), 128);
        // Red is about 128 + 1.402 * (228 - 128) = 268, which is limited to 255.
        QCOMPARE(image.pixelColor(0, 2).red(), 255);
        QCOMPARE(image.pixelColor(1, 3).red(), 255);
        // Column 2 belongs to the next chroma sample, which is still 128, so this pixel stays
        // grey.
        QCOMPARE(image.pixelColor(2, 2).red(), 128);
    }

    // A frame's snapshot: 638 pixels wide, grey, the one JPEG in the folder, created when missing.
    void snapshotFile()
    {
        // Neither "new" nor "level" exists at this point, so more than one folder level has to be
        // created.
        LuDeviceTesting test(kAppId, snapshots() + "/new/level", nullptr);
        previewWithoutFrames(test);
        QSignalSpy images(&test, &LuDeviceTesting::imageChange);
        test.renderVideoFrame(0, 638, 8, 640, plane(640, 8, 128), 320, plane(320, 4, 128), 320, plane(320, 4, 128));
        // Checked without waiting: the signal comes before renderVideoFrame() returns.
        QCOMPARE(images.count(), 1);
        const QImage saved(images.last().first().toString());
        QCOMPARE(saved.width(), 638);
        const QColor c = saved.pixelColor(300, 4);
        // JPEG is lossy, so the tolerance is 2 here and not the 1 used for the direct conversion.
        QVERIFY(qAbs(c.red() - 128) <= 2 && qAbs(c.green() - 128) <= 2 && qAbs(c.blue() - 128) <= 2);
        // A second frame with a different grey must replace the first file, not add another one.
        test.renderVideoFrame(0, 638, 8, 640, plane(640, 8, 60), 320, plane(320, 4, 128), 320, plane(320, 4, 128));
        QCOMPARE(QDir(snapshots() + "/new/level").entryList({"*.jpg"}, QDir::Files).size(), 1);
        test.releaseDevice();
        // By the time releaseDevice() returns, the last snapshot must be deleted.
        QCOMPARE(QDir(snapshots() + "/new/level").entryList({"*.jpg"}, QDir::Files).size(), 0);
        // A frame still on its way after the release makes no file.
        test.renderVideoFrame(0, 638, 8, 640, plane(640, 8, 60), 320, plane(320, 4, 128), 320, plane(320, 4, 128));
        QCOMPARE(QDir(snapshots() + "/new/level").entryList({"*.jpg"}, QDir::Files).size(), 0);
    }

    void volume()
    {
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QSignalSpy volumes(&test, &LuDeviceTesting::speakerVolume);
        test.startOrStopAudioTest(true);
        QVERIFY(RtcCallLog::instance()->calls().contains("startEchoTest"));
        // An empty report names nobody: nothing to show.
        test.core()->handler()->onAudioVolumeIndication(nullptr, 0, 0);
        QCOMPARE(volumes.count(), 0);
        RtcSimulation::instance()->setSpeakers({{"0", 180}, {"77", 40}}, 180);
        QTRY_VERIFY(volumes.count() >= 2);
        // Both values match the entry {"0", 180}: the volume comes first, then the 0. The quieter
        // speaker 77 must not take its place.
        QCOMPARE(volumes.last().at(0).toInt(), 180);
        QCOMPARE(volumes.last().at(1).toInt(), 0);
    }

    void lastMile()
    {
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QSignalSpy quality(&test, &LuDeviceTesting::netQuailty);
        test.startOrStopNetTest(true);
        // Reported only after the test was started; the result may arrive later, hence the wait
        // below.
        RtcSimulation::instance()->reportLastmileQuality(5);
        QTRY_COMPARE(quality.count(), 1);
        QCOMPARE(quality.first().first().toInt(), 5);
        test.startOrStopNetTest(false);
        // The filter leaves out the construction calls and keeps the two that switch the network
        // test on and off.
        QCOMPARE(RtcCallLog::instance()->calls().filter("LastmileTest"),
                 (QStringList{"enableLastmileTest", "disableLastmileTest"}));
    }

    // A failed initialisation is logged; the screen's calls go on.
    void initialisationFails()
    {
        // Has to be set before the object is built, because the constructor is what initialises
        // the engine.
        RtcSimulation::instance()->setInitializeResult(-7);
        RtcSimulation::instance()->setDevices(RtcSimulation::Playback, {{"扬声器", "spk-1"}});
        LuDeviceTesting test(kAppId, snapshots(), nullptr);
        QVERIFY(!g_messages.filter("声网 初始化失败").isEmpty());
        QVERIFY(!test.core()->initialized());
        // Device lists must still work on an engine whose initialisation failed.
        QCOMPARE(jsonNames(test.getUserDeviceList(2)), QStringList{"扬声器"});
        // Nothing is compared after this; the test passes when both calls return.
        test.startOrStopVideoTest(true);
        test.releaseDevice();
    }
};

QTEST_MAIN(TestHomeDeviceTest)
#include "tst_homedevicetest.moc"
