/*
 * Calls each LuQosApiMannager method and checks which event name and JSON data it passes to
 * LuQosManager. The manager is replaced by a subclass that records the events, so the mapping is
 * tested without sending anything. The events table covers the methods that report an event, and a
 * separate test covers the one that only forwards the server address. Each test builds the
 * PingbackManager first, then the recording manager, then the object under test, because each
 * takes a pointer to the one before and must be destroyed ahead of it.
 */
#include "HttpStub.h"
#include "LuQosApiMannager.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Call = std::function<void(LuQosApiMannager &)>;
// Allows a callable to be a table cell, so each row can carry a method call with its own
// arguments.
Q_DECLARE_METATYPE(Call)

namespace {
// Keeps what the front hands over instead of mapping it.
class RecordingQos : public LuQosManager
{
public:
    using LuQosManager::LuQosManager;
    // Appends to both lists on every call, so an event and its data share the same index. The base
    // version isn't called, so the event goes no further.
    void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData) override
    {
        events.append(msgHeaderType);
        data.append(msgData);
    }
    QStringList events;
    QList<QJsonObject> data;
};
}

class TestLuQosApiMannager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    HttpStub m_api;

    // Both files are placed in the temporary directory, where the tests create neither. The sender
    // is passed as a plain pointer, so the caller has to keep it alive for as long as the manager
    // built from this config.
    LuQosManager::Config config(lumopingback::PingbackManager *sender) const
    {
        LuQosManager::Config c;
        c.environmentFile = m_dir.filePath(QStringLiteral("Dodud.dll"));
        c.bufferFile = m_dir.filePath(QStringLiteral("crash.dll"));
        // Both hosts are the same unresolvable name, so the choice of environment makes no
        // difference here.
        c.formalHost = c.testHost = QStringLiteral("qos.invalid");
        // The port is known only once the stub has started, so initTestCase has to run first.
        c.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api.port());
        c.sender = sender;
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
    }

    void events_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("data");
        const QString ip = QStringLiteral("10.0.0.1");
        // Expected data is parsed and compared as JSON objects, so the order of keys in these
        // strings doesn't matter.
        const QByteArray ipOnly = R"({"socketIp":"10.0.0.1"})";
        const QByteArray withStudent = R"({"socketIp":"10.0.0.1","student_id":"42"})";

        // The lambdas capture ip by value because they run after events_data has returned. A
        // captured reference would point to a destroyed string.
        QTest::newRow("clickClass") << Call([ip](LuQosApiMannager &a) { a.clickClass(ip); })
            << "LUMCloudClassroom_teacher_click_class" << ipOnly;
        QTest::newRow("clickPointer true") << Call([ip](LuQosApiMannager &a) { a.clickPointer(ip, true); })
            << "LUMCloudClassroom_teacher_click_pointer" << ipOnly;
        // The flag picks the event name and is not part of the data.
        QTest::newRow("clickPointer false") << Call([ip](LuQosApiMannager &a) { a.clickPointer(ip, false); })
            << "LUMCloudClassroom_teacher_remove_pointer" << ipOnly;
        QTest::newRow("clickTimer") << Call([ip](LuQosApiMannager &a) { a.clickTimer(ip); })
            << "LUMCloudClassroom_teacher_click_timer" << ipOnly;
        QTest::newRow("clickSelection") << Call([ip](LuQosApiMannager &a) { a.clickSelection(ip); })
            << "LUMCloudClassroom_teacher_click_selection" << ipOnly;
        QTest::newRow("clickResponder") << Call([ip](LuQosApiMannager &a) { a.clickResponder(ip); })
            << "LUMCloudClassroom_teacher_click_responder" << ipOnly;
        // The student calls take no address, so their data is an empty object, without even a
        // socketIp key.
        QTest::newRow("clickStuResponder") << Call([](LuQosApiMannager &a) { a.clickStuResponder(); })
            << "LUMCloudClassroom_student_click_responder" << QByteArray("{}");
        QTest::newRow("clickStuResponderSuccess") << Call([](LuQosApiMannager &a) { a.clickStuResponderSuccess(); })
            << "LUMCloudClassroom_student_result_responder" << QByteArray("{}");
        QTest::newRow("clickCountdown") << Call([ip](LuQosApiMannager &a) { a.clickCountdown(ip); })
            << "LUMCloudClassroom_teacher_click_countdown" << ipOnly;
        QTest::newRow("clickReward") << Call([ip](LuQosApiMannager &a) { a.clickReward(QStringLiteral("42"), ip); })
            << "LUMCloudClassroom_teacher_click_reward" << withStudent;
        QTest::newRow("clickAuthorization") << Call([ip](LuQosApiMannager &a) { a.clickAuthorization(QStringLiteral("42"), ip); })
            << "LUMCloudClassroom_teacher_click_authorization" << withStudent;
        QTest::newRow("clickMute") << Call([ip](LuQosApiMannager &a) { a.clickMute(QStringLiteral("42"), ip); })
            << "LUMCloudClassroom_teacher_click_mute" << withStudent;
        QTest::newRow("clickAullmute") << Call([ip](LuQosApiMannager &a) { a.clickAullmute(ip); })
            << "LUMCloudClassroom_teacher_click_Allmute" << ipOnly;
        // Only status 1 means DownStage. 0 and 2 both report OnStage, and the status itself isn't
        // sent. Formatting it into the row name keeps the three rows apart.
        for (int status : {0, 1, 2}) {
            QTest::addRow("clickGoingdown %d", status)
                << Call([ip, status](LuQosApiMannager &a) { a.clickGoingdown(QStringLiteral("42"), status, ip); })
                << (status == 1 ? "LUMCloudClassroom_teacher_click_DownStage" : "LUMCloudClassroom_teacher_click_OnStage")
                << withStudent;
        }
        // Shares its event name with clickResponder, so only student_id and ifSelected tell the
        // two apart. ifSelected must be a JSON boolean, as the text "true" would not compare
        // equal.
        QTest::newRow("responderIsSuccess") << Call([ip](LuQosApiMannager &a) { a.responderIsSuccess(QStringLiteral("42"), true, ip); })
            << "LUMCloudClassroom_teacher_click_responder"
            << QByteArray(R"({"socketIp":"10.0.0.1","student_id":"42","ifSelected":true})");
        // The address is sent twice, as socketIp and as currentSocketIp. Loss and delay stay
        // strings and are not turned into numbers.
        QTest::newRow("networkQuality") << Call([ip](LuQosApiMannager &a) { a.networkQuality(QStringLiteral("0.2"), QStringLiteral("35"), ip); })
            << "LUMsocketIpNetworkQuality"
            << QByteArray(R"({"socketIp":"10.0.0.1","currentSocketIp":"10.0.0.1","lost":"0.2","delay":"35"})");
        QTest::newRow("enterClassroomSuccess")
            << Call([ip](LuQosApiMannager &a) { a.enterClassroomSuccess(QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("1"), QStringLiteral("ok"), ip); })
            << "LUMenterClassroomFinished"
            << QByteArray(R"({"socketIp":"10.0.0.1","lessonPlanStartTime":"100","lessonPlanEndTime":"200","result":"1","errMsg":"ok"})");
        // Takes no address, so there is no socketIp. The lesson id and type are part of the event
        // data.
        QTest::newRow("JoinClassroom")
            << Call([](LuQosApiMannager &a) { a.JoinClassroom(QStringLiteral("77"), QStringLiteral("ORDER"), QStringLiteral("100"), QStringLiteral("200")); })
            << "LUMenterClassroom"
            << QByteArray(R"({"lessonId":"77","lessonType":"ORDER","lessonPlanStartTime":"100","lessonPlanEndTime":"200"})");
        // 0 means open and 1 means close, the reverse of the usual reading of a flag.
        QTest::newRow("openCameraStatus 0") << Call([ip](LuQosApiMannager &a) { a.openCameraStatus(0, ip); })
            << "LUMcamera" << QByteArray(R"({"socketIp":"10.0.0.1","cameraStatus":"open"})");
        QTest::newRow("openCameraStatus 1") << Call([ip](LuQosApiMannager &a) { a.openCameraStatus(1, ip); })
            << "LUMcamera" << QByteArray(R"({"socketIp":"10.0.0.1","cameraStatus":"close"})");
        QTest::newRow("socketDisconnect") << Call([ip](LuQosApiMannager &a) { a.socketDisconnect(QStringLiteral("lost"), ip); })
            << "LUMsocketDisconnect" << QByteArray(R"({"socketIp":"10.0.0.1","currentSocketIp":"10.0.0.1","errMsg":"lost"})");
        // The arguments are all strings, so the compiler can't catch a swapped pair. Each has a
        // different value here, so a swap shows up in the comparison.
        QTest::newRow("audioQuality")
            << Call([ip](LuQosApiMannager &a) { a.audioQuality("A", "1", "2", "15", "3", "4", ip); })
            << "LUMaudioQuality"
            << QByteArray(R"({"socketIp":"10.0.0.1","channel":"A","sendLossRate":"1","recvLossRate":"2","receivedFrameRate":"15","videoLost":"3","audioLost":"4"})");
        QTest::newRow("coursewareReport")
            << Call([ip](LuQosApiMannager &a) { a.coursewareReport("u", "1", "2", "f", "pdf", "ok", ip); })
            << "LUMcourseware"
            << QByteArray(R"({"socketIp":"10.0.0.1","coursewareUrl":"u","startDownLoadTime":"1","endDownLoadTime":"2","fileName":"f","fileType":"pdf","downLoadResult":"ok"})");
    }
    void events()
    {
        QFETCH(Call, call);
        QFETCH(QString, event);
        QFETCH(QByteArray, data);
        lumopingback::PingbackManager::Config pc;
        pc.environmentFile = m_dir.filePath(QStringLiteral("Dodud.dll"));
        // An unresolvable host here too, so this sender can't reach a real service.
        pc.formalHost = pc.testHost = QStringLiteral("usage.invalid");
        lumopingback::PingbackManager sender(pc);
        RecordingQos qos(config(&sender));
        LuQosApiMannager api(&qos);
        call(api);
        // Comparing the whole list also fails when a call reports a second event.
        QCOMPARE(qos.events, QStringList{event});
        // value(0) returns an empty object when the list is empty, where at(0) would assert.
        QCOMPARE(qos.data.value(0), QJsonDocument::fromJson(data).object());
    }

    // The last method reports nothing; it hands the server address on.
    void registerClassroomInfoForwards()
    {
        lumopingback::PingbackManager::Config pc;
        pc.environmentFile = m_dir.filePath(QStringLiteral("Dodud.dll"));
        pc.formalHost = pc.testHost = QStringLiteral("usage.invalid");
        lumopingback::PingbackManager sender(pc);
        RecordingQos qos(config(&sender));
        // The first argument holds two JSON texts joined by "###". The lesson id is given in the
        // first one, and no lesson type is given.
        qos.initQosManager(QStringLiteral(R"({"data":{"lessonId":"9"}}###{})"), QStringLiteral("stu"));
        LuQosApiMannager api(&qos);
        api.registerClassroomInfo(QStringLiteral("10.9.9.9"));
        QVERIFY(qos.events.isEmpty());
        // The result joins both calls: the lesson id comes from initQosManager and the server
        // address from registerClassroomInfo. ORDER is expected although the input names no lesson
        // type.
        QCOMPARE(sender.liveInfo(), (QJsonObject{{"lessonId", "9"}, {"lessonType", "ORDER"}, {"serverip", "10.9.9.9"}}));
    }

    // QML reaches every event method by name.
    void invokableFromQml()
    {
        const QMetaObject &mo = LuQosApiMannager::staticMetaObject;
        QStringList names;
        // Starting at methodOffset leaves out what is inherited from QObject, such as deleteLater.
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            // Q_INVOKABLE functions have this type, while signals and slots have their own and are
            // not counted.
            if (mo.method(i).methodType() == QMetaMethod::Method)
                names.append(QString::fromLatin1(mo.method(i).name()));
        }
        // The 21 methods in the events table plus registerClassroomInfo. A default argument would
        // add an entry as well, since moc lists the shorter call separately.
        QCOMPARE(names.size(), 22);
        // moc keeps the order of declaration, so this and the next check fix the first and last
        // methods of the class.
        QCOMPARE(names.first(), QStringLiteral("clickClass"));
        QCOMPARE(names.last(), QStringLiteral("registerClassroomInfo"));
    }
};

QTEST_GUILESS_MAIN(TestLuQosApiMannager)
#include "tst_luqosapimannager.moc"
