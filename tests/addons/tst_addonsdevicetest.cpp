// The device-test plug-in on the channel-A stand-in: loaded as a host loads
// it, and constructed here (as a static plug-in) where a case needs a fresh
// start-up. The stand-in's room, script and call log are this program's
// (it lends them to the loaded plug-in).
#include "AddonHost.h"
#include "DeviceChoiceFile.h"
#include "DeviceTestCore.h"
#include "IDeviceTestCtrl.h"
#include "LuDeviceTestManager.h"
#include "RtcCallLog.h"
#include "RtcScript.h"
#include "RtcSimulation.h"
#include "VideoFrameCapture.h"

#include <CameraCapture.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVideoFrame>
#include <QtTest>

#include <memory>

namespace {

// LUMO_BIN_DIR has to be a string literal macro, since it is joined to the rest of the path at
// compile time. Both the in-process loader and the host's "load" command use this same path.
const QString kPlugin = QStringLiteral(LUMO_BIN_DIR "/addons/libLuDeviceTestManager.so");

// Turns a device list into one string, so a single comparison checks the names, their number and
// their order. Two microphones read ["Mic A","Mic B"], with no spaces around the comma.
QString compact(const QJsonArray &a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Gives bare file names, not paths. A folder that does not exist gives an empty list, so a check
// for "no snapshot" holds whether the file or its whole folder is gone.
QStringList jpegsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
}

// Where a selection is expected to be saved. Despite its suffix, the cases read and write it as an
// INI file with a [Device] group.
QString choiceFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Lumo/temp/deviceInfo.dll";
}

// Takes names and ids alternately: {"Cam Z", "z", "Cam A", "a"} gives two devices, at i = 0 and i
// = 2. A last name without an id is dropped, because the loop needs i + 1 to be in range.
QVector<RtcDeviceInfo> devices(const QStringList &namesAndIds)
{
    QVector<RtcDeviceInfo> list;
    for (int i = 0; i + 1 < namesAndIds.size(); i += 2)
        list.append({namesAndIds.at(i), namesAndIds.at(i + 1)});
    return list;
}

// Calls of `log` that are in `wanted`, in their order.
QStringList only(const QStringList &log, const QStringList &wanted)
{
    // Repeated calls are kept, and the order comes from the log rather than from `wanted`.
    // Comparing the result with an expected list therefore shows missing, doubled and misplaced
    // calls, while unrelated engine calls are ignored.
    QStringList kept;
    for (const QString &c : log)
        if (wanted.contains(c))
            kept << c;
    return kept;
}

// One I420 frame with every sample of a plane set to one value.
struct Planes
{
    QByteArray y, u, v;
};

// Builds planes by stride, so any padding at the end of a row is filled as well. Width plays no
// part here; the caller passes it to the renderer separately.
Planes flat(int yStride, int height, int chromaStride, uchar y, uchar u, uchar v)
{
    // Rounded up, so an odd last row still has chroma: height 3 gives 2 rows. With strides 5 and 3
    // that makes 15 bytes of Y and 6 each of U and V. Height 0 gives empty planes.
    const int chromaRows = (height + 1) / 2;
    return {QByteArray(yStride * height, char(y)), QByteArray(chromaStride * chromaRows, char(u)),
            QByteArray(chromaStride * chromaRows, char(v))};
}

} // namespace

// The cases share process-wide state: the simulated room, the script, the call log and the choice
// file. None may rely on what an earlier one left there, which is why init() resets them. Qt Test
// runs a slot once for each row of the slot with the same name plus _data.
class TestAddonsDeviceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadedAsAHostLoadsIt();
    void startUpCalls();
    void startUpFailureGoesOn();
    void deviceLists_data();
    void deviceLists();
    void choices_data();
    void choices();
    void choicesKeepOtherKeysAndNames();
    void echoAndNetworkTests();
    void speakerVolume();
    void cameraPreview();
    void cameraTruePicture();
    void noCamera_data();
    void noCamera();
    void stopAllLeavesNoSnapshot();
    void renderVideoFrame_data();
    void renderVideoFrame();
    void destructionOrder();
    void hostDrivesTheDeviceTest();
    void hostBadInput_data();
    void hostBadInput();

private:
    std::unique_ptr<LuDeviceTestManager> fresh();
};

// Runs before each data row too, not just once for each case. The snapshot folder is not emptied
// here, so a case that counts pictures from the very start has to clear it itself.
void TestAddonsDeviceTest::init()
{
    RtcSimulation::instance()->reset();
    RtcScript::instance()->reset();
    RtcCallLog::instance()->clear();
    QFile::remove(choiceFile());
}

// Qt Test calls this after a failed case as well, so a scripted failure or a missing device list
// does not outlive its case. The call log and the choice file wait for the next init().
void TestAddonsDeviceTest::cleanup()
{
    RtcSimulation::instance()->reset();
    RtcScript::instance()->reset();
}

// Start-up happens in the constructor, so devices, failures and frame intervals that it should
// meet must be set before this call. The caller owns the manager, and its destructor runs at the
// end of the case unless it is reset earlier.
std::unique_ptr<LuDeviceTestManager> TestAddonsDeviceTest::fresh()
{
    return std::make_unique<LuDeviceTestManager>();
}

void TestAddonsDeviceTest::loadedAsAHostLoadsIt()
{
    QPluginLoader loader(kPlugin);
    // The metadata is embedded in the library and can be read before the plug-in is instantiated,
    // so a host can check the interface id first.
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value("IID").toString(), QStringLiteral("org.qt-project.Qt.Plugin.IDeviceTestCtrl/1.0"));
    QCOMPARE(meta.value("className").toString(), QStringLiteral("LuDeviceTestManager"));
    QCOMPARE(QJsonDocument(meta.value("MetaData").toObject()).toJson(QJsonDocument::Compact),
             QByteArray("{\"Keys\":[]}"));
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    // Qt keeps one root object for each plug-in library, so a second loader on the same path has
    // to return the same pointer rather than a new manager.
    QCOMPARE(QPluginLoader(kPlugin).instance(), instance);
    // Gives null if the object does not implement the interface under the identifier the host was
    // built with, so it is checked before the first call through it.
    auto *ctrl = qobject_cast<IDeviceTestCtrl *>(instance);
    QVERIFY(ctrl);
    // The loaded plug-in sees this program's room.
    RtcSimulation::instance()->setDevices(RtcSimulation::Recording, devices({"Mic A", "a", "Mic B", "b"}));
    QCOMPARE(compact(ctrl->getDeviceList(3)), QStringLiteral("[\"Mic A\",\"Mic B\"]"));
    // Signals by name, as a host without moc reaches them.
    QSignalSpy quality(instance, SIGNAL(netQuailty(int)));
    // A signal named by a string is looked up at run time. A changed name or argument list would
    // still compile and only leave the spy invalid.
    QVERIFY(quality.isValid());
    ctrl->setNetworkTest(true);
    RtcSimulation::instance()->reportLastmileQuality(2);
    // The report comes through the engine's thread, so the case has to run the event loop until it
    // arrives instead of checking at once.
    QTRY_COMPARE(quality.size(), 1);
    ctrl->stopAllTests();
    // Unloading deletes the plug-in's root object, so `instance` and `ctrl` must not be used after
    // this line. The running tests are stopped first.
    QVERIFY(loader.unload());
}

// Compares the complete log, not a filtered one, so an added, dropped or reordered start-up call
// fails here. Changing the constructor's calls on purpose means changing this list too.
void TestAddonsDeviceTest::startUpCalls()
{
    auto m = fresh();
    QCOMPARE(RtcCallLog::instance()->take(),
             (QStringList{"create", "initialize appId=4c1e9a7b02d5f8e36a0b9c2d7e41f58a", "enableAudio",
                          "queryInterface 2", "queryInterface 1", "queryInterface 4", "registerVideoFrameObserver set",
                          "queryInterface 3",
                          R"(setParameterObject che.audio.volume_indication {"interval":200,"smooth":10})"}));
}

void TestAddonsDeviceTest::startUpFailureGoesOn()
{
    // Set before fresh(), because initialize is called during construction and a later change
    // would not affect it.
    RtcSimulation::instance()->setInitializeResult(-1);
    // ignoreMessage also makes the case fail if the message never appears, so these two lines
    // check that the failure is logged as well as keeping the output quiet.
    QTest::ignoreMessage(QtDebugMsg, "initialize failed");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("DeviceTestCore::DeviceTestCore"));
    auto m = fresh();
    // init() has restored the simulation's default room, so the expected number is read from the
    // simulation instead of being written here.
    QCOMPARE(m->getDeviceList(2).size(), RtcSimulation::instance()->devices(RtcSimulation::Playback).size());
    RtcCallLog::instance()->clear();
    m->setAudioTestA(true);
    // Every later call still goes to the engine.
    QCOMPARE(RtcCallLog::instance()->take(), (QStringList{"enableAudio", "startEchoTest"}));
}

// Types 1, 2 and 3 are cameras, speakers and microphones. The rows separate two results that are
// easy to confuse: an existing but empty collection gives [], while a missing collection or
// manager gives one placeholder entry. "Cam Z" stands before "Cam A" so that a sorted list would
// fail.
void TestAddonsDeviceTest::deviceLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("setup"); // "list", "empty", "missing", "interface <id>"
    QTest::addColumn<QString>("expected");
    QTest::newRow("cameras in the engine's order") << 1 << "list" << R"(["Cam Z","Cam A"])";
    QTest::newRow("speakers") << 2 << "list" << R"(["Cam Z","Cam A"])";
    QTest::newRow("microphones, no collection") << 3 << "missing" << R"(["No available devices."])";
    QTest::newRow("cameras, no collection") << 1 << "missing" << R"(["No available devices."])";
    QTest::newRow("empty collection") << 2 << "empty" << "[]";
    QTest::newRow("type 4") << 4 << "list" << "[]";
    QTest::newRow("type 0") << 0 << "list" << "[]";
    QTest::newRow("no video manager") << 1 << "interface 2" << R"(["No available devices."])";
    QTest::newRow("no audio manager: speakers") << 2 << "interface 1" << R"(["No available devices."])";
    QTest::newRow("no audio manager: microphones") << 3 << "interface 1" << R"(["No available devices."])";
    QTest::newRow("no audio manager: cameras still listed") << 1 << "interface 1" << R"(["Cam Z","Cam A"])";
}

void TestAddonsDeviceTest::deviceLists()
{
    QFETCH(int, type);
    QFETCH(QString, setup);
    RtcSimulation *sim = RtcSimulation::instance();
    // Types 0 and 4 fall through to Recording here, which does no harm: their rows use the "list"
    // setup, where `kind` is not needed.
    const auto kind = type == 1 ? RtcSimulation::Camera : type == 2 ? RtcSimulation::Playback : RtcSimulation::Recording;
    for (auto k : {RtcSimulation::Camera, RtcSimulation::Playback, RtcSimulation::Recording})
        sim->setDevices(k, devices({"Cam Z", "z", "Cam A", "a"}));
    // The setup changes one thing in a room that is otherwise full. For "interface 2", mid(10)
    // skips the ten characters of "interface " and leaves "2", so the scripted key is
    // rtca.queryInterface.2.
    if (setup == "empty")
        sim->setDevices(kind, {});
    else if (setup == "missing")
        sim->setDeviceCollectionMissing(kind, true);
    else if (setup.startsWith("interface "))
        RtcScript::instance()->setResult("rtca.queryInterface." + setup.mid(10), -1);
    // Built only now, because the managers are requested during start-up; a result scripted
    // afterwards would come too late.
    auto m = fresh();
    QTEST(compact(m->getDeviceList(type)), "expected");
    // Leaves the rows without an audio manager that ask for speakers or microphones. The camera
    // rows are excluded by their type.
    if (setup.startsWith("interface ") && type != 1) {
        // Selections do nothing without their manager.
        RtcCallLog::instance()->clear();
        m->setPlayerDevice("Cam A");
        m->setRecorderDevice("Cam A");
        QCOMPARE(RtcCallLog::instance()->take(), QStringList());
        // init() removed the file, so finding it here would mean that one of the two selections
        // had saved something.
        QVERIFY(!QFile::exists(choiceFile()));
    }
}

// Speakers and microphones are saved as an id and a name under two keys, a camera as its id alone.
// A name that matches nothing must cause neither an engine call nor a file.
void TestAddonsDeviceTest::choices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("written"); // key=value in [Device]
    QTest::newRow("microphone") << 3 << "Mic B" << QStringList{"setRecordingDevice mic-b"}
                                << QStringList{"recorder=mic-b", "recorder_device_name=Mic B"};
    QTest::newRow("speaker") << 2 << "Spk" << QStringList{"setPlaybackDevice spk-1"}
                             << QStringList{"player=spk-1", "player_device_name=Spk"};
    QTest::newRow("camera: its id") << 1 << "Cam" << QStringList{"setVideoDevice cam-1"} << QStringList{"carmer=cam-1"};
    // Each of one name selected and saved in turn: the last wins.
    QTest::newRow("two microphones of one name") << 3 << "Twin"
                                                 << QStringList{"setRecordingDevice twin-1", "setRecordingDevice twin-2"}
                                                 << QStringList{"recorder=twin-2", "recorder_device_name=Twin"};
    QTest::newRow("no match") << 3 << "Nobody" << QStringList() << QStringList();
}

void TestAddonsDeviceTest::choices()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, written);
    RtcSimulation *sim = RtcSimulation::instance();
    sim->setDevices(RtcSimulation::Recording, devices({"Mic A", "mic-a", "Mic B", "mic-b", "Twin", "twin-1", "Twin", "twin-2"}));
    sim->setDevices(RtcSimulation::Playback, devices({"Spk", "spk-1"}));
    sim->setDevices(RtcSimulation::Camera, devices({"Cam", "cam-1"}));
    // The folder is made when missing, Documents included.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).removeRecursively();
    auto m = fresh();
    RtcCallLog::instance()->clear();
    if (type == 1)
        m->setCameraDevice(name);
    else if (type == 2)
        m->setPlayerDevice(name);
    else
        m->setRecorderDevice(name);
    // The filter also lets through two selections that a wrong match could cause. In the "Mic B"
    // row, an extra "setRecordingDevice mic-a" would stay in the list and break the comparison,
    // while start-up or unrelated calls would not.
    QCOMPARE(only(RtcCallLog::instance()->take(), calls + QStringList{"setRecordingDevice mic-a", "setVideoDevice cam-1"}),
             calls);
    if (written.isEmpty()) {
        QVERIFY(!QFile::exists(choiceFile()));
        return;
    }
    // Read back through a separate QSettings object. Every key in the group is collected, so a
    // surplus key fails the case just as a missing one does.
    QSettings file(choiceFile(), QSettings::IniFormat);
    file.beginGroup("Device");
    QStringList got;
    for (const QString &k : file.childKeys())
        got << k + "=" + file.value(k).toString();
    // Both lists are sorted because only the content matters, not the order in which QSettings
    // returns the keys.
    got.sort();
    written.sort();
    QCOMPARE(got, written);
}

void TestAddonsDeviceTest::choicesKeepOtherKeysAndNames()
{
    // Characters outside ASCII, together with a space and brackets, show whether a name survives
    // being written to the INI file and read back.
    const QString name = QStringLiteral("麦克风 (USB 音频)");
    RtcSimulation::instance()->setDevices(RtcSimulation::Recording, devices({name, "usb-mic"}));
    RtcSimulation::instance()->setDevices(RtcSimulation::Playback, devices({"扬声器", "spk"}));
    QDir().mkpath(QFileInfo(choiceFile()).absolutePath());
    {
        // The enclosing block matters: the QSettings destructor writes pending changes, so the old
        // choices are on disk before the manager saves its own.
        QSettings file(choiceFile(), QSettings::IniFormat);
        file.setValue("Device/carmer", "cam-0");
        file.setValue("Device/player", "old-spk");
        file.setValue("Device/player_device_name", "Old speaker");
    }
    auto m = fresh();
    m->setRecorderDevice(name);
    // The classrooms' reader gets the names back intact, and the other choices stay.
    QCOMPARE(DeviceChoiceFile::value("recorder"), QStringLiteral("usb-mic"));
    QCOMPARE(DeviceChoiceFile::value("recorder_device_name"), name);
    QCOMPARE(DeviceChoiceFile::value("carmer"), QStringLiteral("cam-0"));
    QCOMPARE(DeviceChoiceFile::value("player"), QStringLiteral("old-spk"));
    // A second selection in the other direction: saving the speaker replaces its old name but must
    // leave the microphone saved just before.
    m->setPlayerDevice("扬声器");
    QCOMPARE(DeviceChoiceFile::value("player_device_name"), QStringLiteral("扬声器"));
    QCOMPARE(DeviceChoiceFile::value("recorder_device_name"), name);
}

void TestAddonsDeviceTest::echoAndNetworkTests()
{
    auto m = fresh();
    RtcCallLog::instance()->clear();
    m->setAudioTestA(true);
    // take() returns the calls and empties the log, so each comparison in this case sees only what
    // was called since the previous one.
    QCOMPARE(RtcCallLog::instance()->take(), (QStringList{"enableAudio", "startEchoTest"}));
    m->setAudioTestA(false);
    QCOMPARE(RtcCallLog::instance()->take(), QStringList{"stopEchoTest"});

    QSignalSpy quality(m.get(), &IDeviceTestCtrl::netQuailty);
    m->setNetworkTest(true);
    QCOMPARE(RtcCallLog::instance()->take(), QStringList{"enableLastmileTest"});
    for (int q : {1, 3, 6})
        RtcSimulation::instance()->reportLastmileQuality(q);
    QTRY_COMPARE(quality.size(), 3);
    QCOMPARE((QList<int>{quality.at(0).at(0).toInt(), quality.at(1).at(0).toInt(), quality.at(2).at(0).toInt()}),
             (QList<int>{1, 3, 6}));
    m->setNetworkTest(false);
    QCOMPARE(RtcCallLog::instance()->take(), QStringList{"disableLastmileTest"});
    // Sent after the network test was switched off, so it must not reach the host. Absence cannot
    // be waited for directly, which is why the case sends a later event and then checks that the
    // count is still 3.
    RtcSimulation::instance()->reportLastmileQuality(4);

    // The camera-ready event of the engine reaches the host, through the same
    // engine thread and sink after the quality report: once it is here, a
    // report that got through would be here too.
    QSignalSpy ready(m.get(), &IDeviceTestCtrl::carmeraReady);
    RtcSimulation::instance()->reportCameraReady();
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(quality.size(), 3);
}

void TestAddonsDeviceTest::speakerVolume()
{
    auto m = fresh();
    QSignalSpy volume(m.get(), &IDeviceTestCtrl::speakerVolume);
    QSignalSpy ready(m.get(), &IDeviceTestCtrl::carmeraReady);
    m->setAudioTestA(true);
    RtcSimulation::instance()->setSpeakers({}, 0);
    // An empty report gives nothing: the camera-ready event that follows it
    // through the engine thread arrives alone.
    RtcSimulation::instance()->reportCameraReady();
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(volume.size(), 0);
    // Two speakers with volumes 55 and 20 and a total of 75. The signal is expected to carry the
    // first speaker's volume and then its id as a number, so 55 and 7, not the total.
    RtcSimulation::instance()->setSpeakers({{"7", 55}, {"8", 20}}, 75);
    QTRY_VERIFY(!volume.isEmpty());
    // Reports may repeat while the test is on, so their number is left open and every one received
    // is checked.
    for (const QList<QVariant> &s : qAsConst(volume))
        QCOMPARE((QList<int>{s.at(0).toInt(), s.at(1).toInt()}), (QList<int>{55, 7}));
    m->stopAllTests();
}

void TestAddonsDeviceTest::cameraPreview()
{
    RtcSimulation::instance()->setFrameIntervalMs(15);
    auto m = fresh();
    const QString folder = m->core()->snapshotFolder();
    // Pictures left by an earlier case would spoil the count of at most one file. The folder goes
    // too, so the first snapshot has to be saved even though its folder is missing.
    QDir(folder).removeRecursively();
    QSignalSpy images(m.get(), &IDeviceTestCtrl::renderVideoImage);
    QSignalSpy noCamera(m.get(), &IDeviceTestCtrl::noCarmerDevices);
    RtcCallLog::instance()->clear();
    m->setCameraTest(true);
    QVERIFY(RtcCallLog::instance()->calls().contains("enableVideo"));
    int checked = 0;
    // `checked` counts the pictures already examined. If two arrive during one wait, the inner
    // loop takes it from 0 to 2, and the next round waits only when nothing new has been recorded.
    while (checked < 4) {
        QVERIFY(images.size() > checked || images.wait(10000));
        for (; checked < images.size(); ++checked) {
            const QString path = images.at(checked).at(0).toString();
            QVERIFY2(path.startsWith(folder + "/") && path.endsWith(".jpg"), qPrintable(path));
        }
        // Never more than one snapshot file.
        QVERIFY(jpegsIn(folder).size() <= 1);
    }
    // Loading the last path shows that the newest file is still on disk and is a complete picture,
    // not just a name that was announced.
    QCOMPARE(QImage(images.last().at(0).toString()).size(), QSize(640, 480));
    QCOMPARE(noCamera.size(), 0);
    m->setCameraTest(false);
    QVERIFY(!m->preview()->isRunning());
}

void TestAddonsDeviceTest::cameraTruePicture()
{
    // One picture only, the test's own: a red patch in its top left corner.
    RtcSimulation::instance()->setFrameIntervalMs(1000000);
    auto m = fresh();
    QSignalSpy images(m.get(), &IDeviceTestCtrl::renderVideoImage);
    m->setCameraTest(true);
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The patch covers x 0 to 159 and y 0 to 119. It lies off centre, so a picture that was not
    // turned, or was only mirrored, would have it in another corner.
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 160; ++c)
            picture.setPixel(c, r, qRgb(255, 0, 0));
    // Handed straight to the preview's surface, so the picture takes the path of a camera frame
    // while its content is known exactly.
    QVERIFY(static_cast<QAbstractVideoSurface *>(m->preview()->surface())->present(QVideoFrame(picture)));
    QTRY_COMPARE(images.size(), 1);
    const QImage saved(images.first().at(0).toString());
    // Turned by 180 degrees by the surface; red stays red after the second exchange.
    const QColor patch = saved.pixelColor(640 - 40, 480 - 30);
    QVERIFY2(patch.red() > 200 && patch.green() < 60 && patch.blue() < 60, qPrintable(patch.name()));
    // This point comes from (599, 449) of the source, which is white. It shows that the patch has
    // moved rather than been copied.
    const QColor rest = saved.pixelColor(40, 30);
    QVERIFY(rest.red() > 200 && rest.green() > 200 && rest.blue() > 200);
}

// An empty list and a collection that cannot be had at all are different engine answers, but the
// host must get the same signal for both.
void TestAddonsDeviceTest::noCamera_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty camera list") << false;
    QTest::newRow("no camera collection") << true;
}

void TestAddonsDeviceTest::noCamera()
{
    QFETCH(bool, missing);
    if (missing)
        RtcSimulation::instance()->setDeviceCollectionMissing(RtcSimulation::Camera, true);
    else
        RtcSimulation::instance()->setDevices(RtcSimulation::Camera, {});
    auto m = fresh();
    QSignalSpy noCamera(m.get(), &IDeviceTestCtrl::noCarmerDevices);
    m->setCameraTest(true);
    // Compared without waiting, so the signal has to be sent before setCameraTest returns, and
    // exactly once.
    QCOMPARE(noCamera.size(), 1);
    QVERIFY(!m->preview()->isRunning());
}

void TestAddonsDeviceTest::stopAllLeavesNoSnapshot()
{
    RtcSimulation::instance()->setFrameIntervalMs(10);
    auto m = fresh();
    const QString folder = m->core()->snapshotFolder();
    QSignalSpy images(m.get(), &IDeviceTestCtrl::renderVideoImage);
    m->setNetworkTest(true);
    m->setCameraTest(true);
    QVERIFY(images.wait(10000));
    QCOMPARE(jpegsIn(folder).size(), 1);
    RtcCallLog::instance()->clear();
    m->stopAllTests();
    QCOMPARE(jpegsIn(folder), QStringList());
    // All three calls are expected in this order even though the echo test was never started here:
    // stopping does not depend on which tests are running.
    QCOMPARE(only(RtcCallLog::instance()->take(), {"disableAudio", "disableLastmileTest", "stopEchoTest"}),
             (QStringList{"disableAudio", "disableLastmileTest", "stopEchoTest"}));
    // 100 ms is about ten frame intervals. A frame that was still on its way when the tests
    // stopped would show up in that time as another signal or a file written again.
    const int seen = images.size();
    QTest::qWait(100);
    QCOMPARE(images.size(), seen);
    QCOMPARE(jpegsIn(folder), QStringList());
}

// The rows differ in how stride relates to width. A stride may exceed the width, as 640 does for
// 638, but must not fall below it: 64 pixels need 64 bytes of Y and 32 of chroma, so 60 and 20 are
// refused. An odd width rounds up, so 5 pixels need 3 chroma bytes.
void TestAddonsDeviceTest::renderVideoFrame_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("yStride");
    QTest::addColumn<int>("chromaStride");
    QTest::addColumn<int>("cutPlane"); // 0 none, else the plane (1 Y, 2 U, 3 V) left empty
    QTest::addColumn<QSize>("snapshot"); // invalid: none
    QTest::newRow("638 wide, Y stride 640") << 638 << 480 << 640 << 320 << 0 << QSize(638, 480);
    QTest::newRow("chroma stride of its own") << 320 << 240 << 320 << 200 << 0 << QSize(320, 240);
    QTest::newRow("odd sizes") << 5 << 3 << 5 << 3 << 0 << QSize(5, 3);
    QTest::newRow("Y stride below the width") << 64 << 32 << 60 << 32 << 0 << QSize();
    QTest::newRow("chroma stride below half the width") << 64 << 32 << 64 << 20 << 0 << QSize();
    QTest::newRow("no Y plane") << 64 << 32 << 64 << 32 << 1 << QSize();
    QTest::newRow("no V plane") << 64 << 32 << 64 << 32 << 3 << QSize();
    QTest::newRow("zero height") << 64 << 0 << 64 << 32 << 0 << QSize();
}

void TestAddonsDeviceTest::renderVideoFrame()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, yStride);
    QFETCH(int, chromaStride);
    QFETCH(int, cutPlane);
    QFETCH(QSize, snapshot);
    auto m = fresh();
    QSignalSpy images(m.get(), &IDeviceTestCtrl::renderVideoImage);
    Planes p = flat(yStride, height, chromaStride, 128, 128, 128);
    if (cutPlane == 1)
        p.y.clear();
    else if (cutPlane == 3)
        p.v.clear();
    // Called directly on the test's thread, so the spy can be checked right after it without
    // running the event loop.
    m->renderVideoFrame(0, width, height, yStride, p.y, chromaStride, p.u, chromaStride, p.v);
    if (!snapshot.isValid()) {
        QCOMPARE(images.size(), 0);
        return;
    }
    QCOMPARE(images.size(), 1);
    const QImage saved(images.first().at(0).toString());
    // The picture has the frame's width, not its stride: 638 wide for a Y stride of 640, so the
    // padding must not appear as extra columns.
    QCOMPARE(saved.size(), snapshot);
    // Y = U = V = 128: grey.
    const QColor c = saved.pixelColor(width / 2, height / 2);
    // Chroma of 128 means no colour. Y = 128 becomes 128 in full range and about 130 in video
    // range, so a tolerance below 6 accepts both and leaves room for JPEG loss.
    QVERIFY2(qAbs(c.red() - 128) < 6 && qAbs(c.green() - 128) < 6 && qAbs(c.blue() - 128) < 6, qPrintable(c.name()));
    // The next frame replaces the file.
    m->renderVideoFrame(0, width, height, yStride, p.y, chromaStride, p.u, chromaStride, p.v);
    QCOMPARE(images.size(), 2);
    // Two pictures were announced but one file remains, so a host has to load a picture before the
    // next frame replaces it.
    QCOMPARE(jpegsIn(m->core()->snapshotFolder()).size(), 1);
}

void TestAddonsDeviceTest::destructionOrder()
{
    auto m = fresh();
    const QString folder = m->core()->snapshotFolder();
    Planes p = flat(16, 16, 8, 100, 90, 160);
    m->renderVideoFrame(0, 16, 16, 16, p.y, 8, p.u, 8, p.v);
    // Makes sure there is a snapshot to remove; without it the check after the reset would pass
    // for no reason.
    QCOMPARE(jpegsIn(folder).size(), 1);
    QSignalSpy quality(m.get(), &IDeviceTestCtrl::netQuailty);
    m->setNetworkTest(true);
    RtcCallLog::instance()->clear();
    // Destroys the manager while the network test is still on and without calling stopAllTests, so
    // the clean-up has to come from the destructor.
    m.reset();
    QCOMPARE(jpegsIn(folder), QStringList());
    // "release sync" is in the filter but not in the expected list, so a synchronous release would
    // show as a surplus entry. The tests must be stopped before the engine is released.
    QCOMPARE(only(RtcCallLog::instance()->take(),
                  {"disableAudio", "disableLastmileTest", "stopEchoTest", "release async", "release sync"}),
             (QStringList{"disableAudio", "disableLastmileTest", "stopEchoTest", "release async"}));
}

void TestAddonsDeviceTest::hostDrivesTheDeviceTest()
{
    // The host is a process of its own, so this program's simulation does not reach it and the
    // "sim" commands set up its room. Order counts: the devices come before the list and
    // selection, and each "waitfor" follows the command that causes its signal.
    const QStringList lines = host({"load " + kPlugin, "sim devices recorder Desk mic=m1,Head set=m2",
                                    "sim devices camera Test picture=lumo-test-picture", "sim interval 20",
                                    "device list 3", "device list 4", "device recorder Head set", "device nettest on",
                                    "sim lastmile 2", "waitfor netQuailty 10000", "device cameratest on",
                                    "waitfor renderVideoImage 10000", "device stop"});
    QCOMPARE(lines.value(0), QStringLiteral(R"(loaded LuDeviceTestManager org.qt-project.Qt.Plugin.IDeviceTestCtrl/1.0 {"Keys":[]})"));
    QVERIFY2(lines.contains(R"(list 3 ["Desk mic","Head set"])"), qPrintable(lines.join(" | ")));
    QVERIFY(lines.contains("list 4 []"));
    QVERIFY(lines.contains("signal netQuailty 2"));
    QVERIFY(!lines.contains("timeout netQuailty") && !lines.contains("timeout renderVideoImage"));
    QString preview;
    // The prefix is 24 characters long, so mid(24) leaves just the path. With several pictures the
    // last one is kept.
    for (const QString &l : lines)
        if (l.startsWith("signal renderVideoImage "))
            preview = l.mid(24);
    // Also guards the next check: if no picture had been announced, the empty path would not exist
    // either and that check would prove nothing.
    QVERIFY(preview.endsWith(".jpg"));
    // The host's own choice file, and its snapshot gone after the stop.
    QVERIFY(!QFile::exists(preview));
    // host() adds this line after a finished run. A host that did not start, hung or crashed gives
    // a different last line.
    QCOMPARE(lines.last(), QStringLiteral("exit normal 0"));
}

// Only the start of a line is compared. The row that loads a file which is not a library uses just
// "error ", because the rest of such a message depends on the system's loader.
void TestAddonsDeviceTest::hostBadInput_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("expected"); // a line the host must print
    QTest::newRow("device call before a load") << QStringList{"device list 1"} << "error no device-test plug-in loaded";
    QTest::newRow("unknown device call") << QStringList{"load " + kPlugin, "device frob"} << "error unknown device call";
    QTest::newRow("not a plug-in") << QStringList{"load " LUMO_FIXTURES_DIR "/proc/stat-sample"} << "error ";
    QTest::newRow("waiting for what never comes") << QStringList{"load " + kPlugin, "waitfor netQuailty 200"}
                                                  << "timeout netQuailty";
    QTest::newRow("empty page model") << QStringList{"relay empty"} << "signal sigSendUrl  1 1 false ";
}

void TestAddonsDeviceTest::hostBadInput()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, expected);
    const QStringList lines = host(commands);
    // Checked first for every row: a bad command may print an error or a timeout, but the host
    // must carry on to "quit" and end normally.
    QCOMPARE(lines.last(), QStringLiteral("exit normal 0"));
    bool seen = false;
    for (const QString &l : lines)
        seen = seen || l.startsWith(expected);
    QVERIFY2(seen, qPrintable(lines.join(" | ")));
}

// Supplies main() with the application object that the event loop, the signal waits and the timers
// need. The include that follows is required because a Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestAddonsDeviceTest)
#include "tst_addonsdevicetest.moc"
