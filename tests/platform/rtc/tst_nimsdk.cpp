/*
 * Calls the NIM client and video functions by name through NimSdk::call and checks return values,
 * callbacks, log entries and printed messages. Requests that answer later get a plain callback and
 * the address of m_recorder; the callback turns its arguments into one line of text, and the test
 * waits for the lines it expects. Callbacks run on a thread of the library, so Recorder locks its
 * lists. Login follows initClient, and the room and picture tests wait for its third step before
 * going on. init and cleanup between them reset the simulation, the library path and the recorder.
 */
#include <NimSdk.h>
#include <RtcCallLog.h>
#include <RtcScript.h>
#include <RtcSimulation.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {
constexpr const char *kAppKey = "00112233445566778899aabbccddeeff";

// What the library called back with, and on which threads.
struct Recorder
{
    // Called from the library's thread while the test reads, hence the lock. The thread is noted
    // so that tests can check it is not their own.
    void add(const QString &e)
    {
        QMutexLocker lock(&mutex);
        threads.insert(QThread::currentThread());
        events << e;
    }
    QStringList all() const
    {
        QMutexLocker lock(&mutex);
        return events;
    }
    // prefix is a regular expression, so braces in expected JSON must be escaped. The lock must
    // not be taken here as well: all() takes it, and a QMutex is not recursive by default.
    int count(const QString &prefix) const { return all().filter(QRegularExpression("^" + prefix)).size(); }

    mutable QMutex mutex;
    QStringList events;
    QSet<QThread *> threads;
};

Recorder *recorderOf(const void *data)
{
    // Casting const away is allowed because the object behind the pointer, m_recorder, is not
    // const.
    return static_cast<Recorder *>(const_cast<void *>(data));
}

void onJson(const char *json, const void *data)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    recorderOf(data)->add(QStringLiteral("step %1 %2").arg(o.value("login_step").toInt()).arg(o.value("err_code").toInt()));
}

void onRoom(int code, int64_t channelId, const char *, const void *data)
{
    recorderOf(data)->add(QStringLiteral("room %1 %2").arg(code).arg(channelId));
}

void onDevices(bool, int type, const char *json, const void *data)
{
    recorderOf(data)->add(QStringLiteral("devices %1 %2").arg(type).arg(QString::fromUtf8(json)));
}

void onVideo(uint64_t, const char *, uint32_t size, uint32_t w, uint32_t h, const char *json, const void *data)
{
    // The JSON is filled in last, so a percent sign in it cannot be taken for a place marker.
    recorderOf(data)->add(QStringLiteral("video %1x%2 %3 %4").arg(w).arg(h).arg(size).arg(QString::fromUtf8(json)));
}

QString capturedStdout(const std::function<void()> &run)
{
    // Text already buffered must go to the real output first, or it would end up in the file.
    std::fflush(stdout);
    QTemporaryFile file;
    // run is not called in this case, so the caller's result keeps its starting value of true and
    // its check fails.
    if (!file.open())
        return QString();
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    run();
    // Flushing before descriptor 1 is put back sends the captured text to the file; later it would
    // go to the real output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The duplicated descriptor shares its position with the file, which now stands after the
    // written text.
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

void initClient()
{
    NimSdk::call<nim_client_init_func>("nim_client_init", kAppKey, "NIM_EDU_LUMO", "", "{}");
    NimSdk::call<nim_vchat_init_func>("nim_vchat_init", "");
}
} // namespace

class tst_NimSdk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingFunctionsPrintTheirName_data();
    void missingFunctionsPrintTheirName();
    void loginSteps_data();
    void loginSteps();
    void roomsOnTheLibraryThread();
    void pictures();
    void deviceList();

private:
    // A member rather than a local, so a callback that comes late, after a test function has
    // returned, still finds a living object.
    Recorder m_recorder;
};

void tst_NimSdk::init()
{
    RtcSimulation::instance()->reset();
    RtcSimulation::instance()->setFrameIntervalMs(10);
    RtcScript::instance()->reset();
    RtcCallLog::instance()->clear();
    NimSdk::setLibraryPath(QString());
    QMutexLocker lock(&m_recorder.mutex);
    m_recorder.events.clear();
    m_recorder.threads.clear();
}

void tst_NimSdk::cleanup()
{
    // Both picture callbacks are taken away before the camera and the call are ended, so that
    // pictures stop going to the recorder. The path is reset last, because these calls still go to
    // the library the test had set.
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", true, "", nullptr, nullptr);
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", false, "", nullptr, nullptr);
    NimSdk::call<nim_vchat_end_device_func>("nim_vchat_end_device", int(NimDeviceCamera), "");
    NimSdk::call<nim_vchat_end_func>("nim_vchat_end", "{}");
    NimSdk::setLibraryPath(QString());
}

void tst_NimSdk::missingFunctionsPrintTheirName_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("another library") << "LiteAV/libliteav.so";
    QTest::newRow("no library") << "libnothing.so";
}

void tst_NimSdk::missingFunctionsPrintTheirName()
{
    QFETCH(QString, library);
    NimSdk::setLibraryPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + library);
    bool result = true;
    const QString out = capturedStdout([&] {
        result = NimSdk::call<nim_vchat_init_func>("nim_vchat_init", "");
        NimSdk::call<nim_vchat_end_func>("nim_vchat_end", "{}");
    });
    QVERIFY(!result);
    // The test's own log lines share standard output.
    QStringList printed;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("function [")))
            printed << line;
    }
    QCOMPARE(printed, (QStringList{"function [ nim_vchat_init ] not found ", "function [ nim_vchat_end ] not found "}));
    // An empty log shows that the calls did not reach another library in place of the one asked
    // for.
    QCOMPARE(RtcCallLog::instance()->calls(), QStringList());
}

void tst_NimSdk::loginSteps_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("logged in") << QByteArray(kAppKey) << QByteArray("t") << QStringList{"step 1 200", "step 2 200", "step 3 200"};
    // An error ends the sequence: step 2 fails with 403 and no step 3 is expected.
    QTest::newRow("other key") << QByteArray("ff") << QByteArray("t") << QStringList{"step 1 200", "step 2 403"};
    QTest::newRow("no token") << QByteArray(kAppKey) << QByteArray("") << QStringList{"step 1 200", "step 2 302"};
}

void tst_NimSdk::loginSteps()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, token);
    QFETCH(QStringList, steps);
    initClient();
    QVERIFY(NimSdk::call<nim_client_login_func>("nim_client_login", key.constData(), "stu_1", token.constData(), "",
                                                &onJson, &m_recorder));
    QTRY_COMPARE(m_recorder.all(), steps);
    QVERIFY(!m_recorder.threads.contains(QThread::currentThread()));
    // The record never holds the token.
    QVERIFY(RtcCallLog::instance()->calls().contains(
        QStringLiteral("nim.client_login stu_1 token=%1").arg(token.isEmpty() ? "empty" : "set")));
}

void tst_NimSdk::roomsOnTheLibraryThread()
{
    initClient();
    NimSdk::call<nim_client_login_func>("nim_client_login", kAppKey, "stu_1", "t", "", &onJson, &m_recorder);
    QTRY_COMPARE(m_recorder.count("step 3"), 1);
    // The time in milliseconds makes a fresh name, so the first creation succeeds and the second,
    // with the same name, gives 417.
    const QByteArray room = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    NimSdk::call<nim_vchat_create_room_func>("nim_vchat_create_room", room.constData(), "custom_info", "", &onRoom,
                                             &m_recorder);
    NimSdk::call<nim_vchat_create_room_func>("nim_vchat_create_room", room.constData(), "custom_info", "", &onRoom,
                                             &m_recorder);
    // Three login lines come first, so mid(3) leaves just the room answers.
    QTRY_COMPARE(m_recorder.all().mid(3), (QStringList{"room 200 0", "room 417 0"}));

    RtcScript::instance()->setResult(QStringLiteral("nim.joinRoom.channelId"), 42);
    QVERIFY(NimSdk::call<nim_vchat_join_room_func>("nim_vchat_join_room", 2, room.constData(), "{}", &onRoom,
                                                   &m_recorder));
    QTRY_COMPARE(m_recorder.all().last(), QStringLiteral("room 200 42"));
    QVERIFY(!m_recorder.threads.contains(QThread::currentThread()));
    QVERIFY(RtcSimulation::instance()->localState().joined);
    // An empty room name is refused at once through the return value, so nothing is waited for.
    QVERIFY(!NimSdk::call<nim_vchat_join_room_func>("nim_vchat_join_room", 2, "", "{}", &onRoom, &m_recorder));
}

void tst_NimSdk::pictures()
{
    initClient();
    NimSdk::call<nim_client_login_func>("nim_client_login", kAppKey, "stu_1", "t", "", &onJson, &m_recorder);
    QTRY_COMPARE(m_recorder.count("step 3"), 1);
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", true, "", &onVideo, &m_recorder);
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", false, "", &onVideo, &m_recorder);
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("lumo_9"), true);
    NimSdk::call<nim_vchat_join_room_func>("nim_vchat_join_room", 2, "pictures", "{}", &onRoom, &m_recorder);
    // 320 * 240 * 3 / 2 = 115200 bytes: a full brightness plane and two quarter-size colour
    // planes. The JSON names the remote account.
    QTRY_VERIFY(m_recorder.count("video 320x240 115200 \\{\"account\":\"lumo_9\"\\}") >= 2);
    QCOMPARE(m_recorder.count("video 352"), 0); // the camera is not on yet

    NimSdk::call<nim_vchat_start_device_func>("nim_vchat_start_device", int(NimDeviceCamera), "", 400u, 352, 288, "",
                                              nullptr, nullptr);
    // 352 * 288 * 3 / 2 = 152064. Pictures of the own camera carry an empty object, which tells
    // them from those of a remote account.
    QTRY_VERIFY(m_recorder.count("video 352x288 152064 \\{\\}") >= 2);
}

void tst_NimSdk::deviceList()
{
    RtcSimulation::instance()->setDevices(RtcSimulation::Recording, {{"Mic A", "mic-a"}});
    RtcSimulation::instance()->setDevices(RtcSimulation::Camera, {{"Cam 1", "cam-1"}, {"Cam 2", "cam-2"}});
    NimSdk::call<nim_vchat_enum_device_devpath_func>("nim_vchat_enum_device_devpath", int(NimDeviceMicrophone), "",
                                                     &onDevices, &m_recorder);
    NimSdk::call<nim_vchat_enum_device_devpath_func>("nim_vchat_enum_device_devpath", int(NimDeviceCamera), "",
                                                     &onDevices, &m_recorder);
    // The reported types are 0 for the microphone and 3 for the camera, and the two answers must
    // keep the order of the requests.
    QTRY_COMPARE(m_recorder.all(),
                 (QStringList{"devices 0 [{\"name\":\"Mic A\",\"path\":\"mic-a\"}]",
                              "devices 3 [{\"name\":\"Cam 1\",\"path\":\"cam-1\"},{\"name\":\"Cam 2\",\"path\":\"cam-2\"}]"}));
}

QTEST_MAIN(tst_NimSdk)
#include "tst_nimsdk.moc"
