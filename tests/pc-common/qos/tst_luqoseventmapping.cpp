/*
 * Checks how a QoS event name and its JSON data turn into a type code and extra fields, and how
 * that result reaches a sent usage record. The table rows call LuQosEventMapping::map() directly,
 * and a second test pins the ids that count as live. The last test takes the whole path:
 * LuQosManager passes the event to a PingbackManager, the TLS stub keeps the request body, and the
 * decoder flattens it to text lines. That path needs the start text and the classroom address to
 * be set before the event is pushed.
 */
#include "HttpStub.h"
#include "LuQosEventMapping.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"
#include "ProtocDecoder.h"
#include "TlsHttpStub.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using lumopingback::PingbackManager;

namespace {
// QMap iterates in ascending key order, so the result is sorted by key whatever the order in the
// JSON. Expected lists in the rows must be written in that order too, with capitals before small
// letters: "sendLossRate" comes before "sender_userid".
QStringList pairs(const QMap<QString, QString> &extras)
{
    QStringList out;
    for (auto it = extras.constBegin(); it != extras.constEnd(); ++it)
        out.append(it.key() + QLatin1Char('=') + it.value());
    return out;
}
}

class TestLuQosEventMapping : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    HttpStub m_api;
    TlsHttpStub m_tls;
    ProtocDecoder m_decoder{QStringLiteral(LUMO_PROTOC), QStringLiteral(LUMO_PINGBACK_PROTO), QStringLiteral("LogEntry")};

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
        QVERIFY(m_tls.start());
        m_tls.trustInThisProcess();
        // The usage record test waits for requests on this path; the empty object is the stub's
        // standing answer to them.
        m_tls.http().setJson(QStringLiteral("/buryPoint/pc"), "{}");
    }

    // Every event of the table with data that holds all its fields plus the
    // socket address, which only the network events report.
    void table_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QStringList>("extras");

        // These events must yield no extras at all, so the address in the data shows that it is
        // dropped and not passed on.
        const QByteArray ip = R"({"socketIp":"10.0.0.9"})";
        const QByteArray student = R"({"socketIp":"10.0.0.9","student_id":"42"})";
        const char *plain[] = {
            "LUMCloudClassroom_teacher_click_class", "LUMCloudClassroom_teacher_click_pointer",
            "LUMCloudClassroom_teacher_remove_pointer", "LUMCloudClassroom_teacher_click_timer",
            "LUMCloudClassroom_teacher_click_selection", "LUMCloudClassroom_teacher_click_responder",
            "LUMCloudClassroom_teacher_click_countdown", "LUMCloudClassroom_teacher_click_Allmute",
            "LUMCloudClassroom_student_click_responder", "LUMCloudClassroom_student_result_responder",
            "LUMcameraCall"};
        // The event name doubles as the row name, so a failure names the event. QTest turns the
        // const char pointer into the QString that the column holds.
        for (const char *name : plain)
            QTest::newRow(name) << name << ip << 1 << QStringList();
        const char *withStudent[] = {
            "LUMCloudClassroom_teacher_click_reward", "LUMCloudClassroom_teacher_click_authorization",
            "LUMCloudClassroom_teacher_click_mute", "LUMCloudClassroom_teacher_click_OnStage",
            "LUMCloudClassroom_teacher_click_DownStage"};
        for (const char *name : withStudent)
            QTest::newRow(name) << name << student << 1 << QStringList{"student_id=42"};

        QTest::newRow("LUMsocketIpNetworkQuality") << "LUMsocketIpNetworkQuality"
            << QByteArray(R"({"socketIp":"s","currentSocketIp":"10.0.0.9","lost":"0.1","delay":"30"})") << 3
            << QStringList{"currentSocketIp=10.0.0.9", "delay=30", "lost=0.1"};
        QTest::newRow("LUMenterClassroom") << "LUMenterClassroom"
            << QByteArray(R"({"lessonId":"77","lessonType":"ORDER","lessonPlanStartTime":"1","lessonPlanEndTime":"2","socketIp":"s"})") << 1
            << QStringList{"lessonId=77", "lessonPlanEndTime=2", "lessonPlanStartTime=1", "lessonType=ORDER"};
        QTest::newRow("LUMenterClassroomFinished") << "LUMenterClassroomFinished"
            << QByteArray(R"({"socketIp":"s","lessonPlanStartTime":"1","lessonPlanEndTime":"2","result":"1","errMsg":"ok"})") << 1
            << QStringList{"errMsg=ok", "lessonPlanEndTime=2", "lessonPlanStartTime=1", "result=1"};
        // A JSON number is accepted for this field: 1 becomes the text "1". The next row gives the
        // same field as text, and both forms have to work.
        QTest::newRow("LUMcamera number") << "LUMcamera" << QByteArray(R"({"cameraStatus":1})") << 1
            << QStringList{"cameraStatus=1"};
        QTest::newRow("LUMcamera text from QML") << "LUMcamera" << QByteArray(R"({"socketIp":"s","cameraStatus":"close"})") << 1
            << QStringList{"cameraStatus=close"};
        QTest::newRow("LUMsocketDisconnect") << "LUMsocketDisconnect"
            << QByteArray(R"({"socketIp":"s","currentSocketIp":"10.0.0.9","errMsg":"down"})") << 3
            << QStringList{"currentSocketIp=10.0.0.9", "errMsg=down"};
        // The data has seven keys. socketIp is left out and the two sender keys are added with
        // empty values, which gives the eight extras expected here.
        QTest::newRow("LUMaudioQuality from QML: sender fields empty") << "LUMaudioQuality"
            << QByteArray(R"({"socketIp":"s","channel":"A","sendLossRate":"1","recvLossRate":"2","receivedFrameRate":"15","videoLost":"3","audioLost":"4"})") << 3
            << QStringList{"audioLost=4", "channel=A", "receivedFrameRate=15", "recvLossRate=2", "sendLossRate=1",
                           "sender_userid=", "sender_usertype=", "videoLost=3"};
        QTest::newRow("LUMcourseware") << "LUMcourseware"
            << QByteArray(R"({"coursewareUrl":"u","startDownLoadTime":"1","endDownLoadTime":"2","fileName":"f","fileType":"pdf","downLoadResult":"ok"})") << 1
            << QStringList{"coursewareUrl=u", "downLoadResult=ok", "endDownLoadTime=2", "fileName=f", "fileType=pdf", "startDownLoadTime=1"};
        // Carries lessonId and socketIp besides the three reported fields; neither may show up
        // among the extras of the two feedback events.
        const QByteArray feedback = R"({"lessonId":"1","socketIp":"s","className":"c","help_user":"u","help_content":"h"})";
        QTest::newRow("teacher feedback") << "LUMCloudClassroom_teacher_click_feedback" << feedback << 1
            << QStringList{"className=c", "help_content=h", "help_user=u"};
        QTest::newRow("student feedback") << "LUMCloudClassroom_student_click_feedback" << feedback << 1
            << QStringList{"className=c", "help_content=h", "help_user=u"};
        QTest::newRow("switchIdentity") << "switchIdentity" << QByteArray(R"({"switchRole":"student"})") << 1
            << QStringList{"switchRole=student"};

        // A field that the data lacks still appears, with an empty value, so the set of keys
        // depends on the event and not on what was sent.
        QTest::newRow("missing field reads empty") << "LUMsocketDisconnect" << QByteArray("{}") << 3
            << QStringList{"currentSocketIp=", "errMsg="};
        // Unlike cameraStatus, this field is read as text only: the number 5 gives an empty value,
        // not "5".
        QTest::newRow("numeric lost reads empty") << "LUMsocketIpNetworkQuality"
            << QByteArray(R"({"currentSocketIp":"ip","lost":5,"delay":"9"})") << 3
            << QStringList{"currentSocketIp=ip", "delay=9", "lost="};
        // An event outside the table falls back to type code 1 without extras, even though its
        // data holds fields.
        QTest::newRow("unknown event") << "appLanuch" << QByteArray(R"({"appVersion":"1","time":"3"})") << 1 << QStringList();
        // Event names are matched with letter case. A match that ignored case would give type code
        // 3 and three extras here.
        QTest::newRow("letter case differs: unknown") << "lumsocketipnetworkquality"
            << QByteArray(R"({"currentSocketIp":"ip"})") << 1 << QStringList();
    }
    void table()
    {
        QFETCH(QString, event);
        QFETCH(QByteArray, data);
        QFETCH(int, typeCode);
        QFETCH(QStringList, extras);
        const LuQosEventMapping::Mapped mapped = LuQosEventMapping::map(event, QJsonDocument::fromJson(data).object());
        QCOMPARE(mapped.typeCode, typeCode);
        QCOMPARE(pairs(mapped.extras), extras);
    }

    void liveEvents()
    {
        const QStringList ids = LuQosEventMapping::liveEventIds();
        // The 22 ids are 14 click events, at indexes 0 to 13, followed by the 8 listed from index
        // 14 on. The comparisons below fix both the border between the groups and the order of the
        // second one.
        QCOMPARE(ids.size(), 22);
        QCOMPARE(ids.first(), QStringLiteral("LUMCloudClassroom_teacher_click_class"));
        QCOMPARE(ids.at(13), QStringLiteral("LUMCloudClassroom_student_click_responder"));
        QCOMPARE(ids.mid(14), (QStringList{"LUMsocketIpNetworkQuality", "LUMenterClassroom", "LUMcamera",
                                           "LUMsocketDisconnect", "LUMaudioQuality", "LUMcourseware",
                                           "LUMCloudClassroom_teacher_click_feedback",
                                           "LUMCloudClassroom_student_click_feedback"}));
        // Each of these has a row in the mapping table above, so being mapped does not by itself
        // make an event live.
        for (const char *notLive : {"LUMCloudClassroom_student_result_responder", "LUMenterClassroomFinished",
                                    "LUMcameraCall", "switchIdentity"})
            QVERIFY(!ids.contains(QLatin1String(notLive)));
    }

    // From the reporter's entry point to the record the service decodes.
    void eventBecomesUsageRecord_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("tail");   // decoded lines from "liveInfo"/"extraInfo" on
        QTest::addColumn<QString>("type");
        // Type code 3 of the mapping shows up as HEARTBEAT. The lesson id comes from the start
        // text and serverIp from registerClassroomInfo(), not from the event data; the extras
        // follow in key order.
        QTest::newRow("network quality: live, heartbeat, three extras") << "LUMsocketIpNetworkQuality"
            << QByteArray(R"({"socketIp":"10.0.0.9","currentSocketIp":"10.0.0.9","lost":"1","delay":"25"})")
            << QStringList{"liveInfo", "liveInfo.lessonId: \"900000000000000001\"", "liveInfo.lessonType: ORDER",
                           "liveInfo.serverIp: \"10.0.0.9\"",
                           "extraInfo", "extraInfo.key: \"currentSocketIp\"", "extraInfo.value: \"10.0.0.9\"",
                           "extraInfo", "extraInfo.key: \"delay\"", "extraInfo.value: \"25\"",
                           "extraInfo", "extraInfo.key: \"lost\"", "extraInfo.value: \"1\""}
            << "HEARTBEAT";
        // This id is not in the live list, so no liveInfo block is expected although the test has
        // registered a classroom. Type code 1 shows up as CLICK.
        QTest::newRow("unknown event: click, nothing else") << "appLanuch" << QByteArray(R"({"time":"3"})")
            << QStringList() << "CLICK";
    }
    void eventBecomesUsageRecord()
    {
        QFETCH(QString, event);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, tail);
        QFETCH(QString, type);

        PingbackManager::Config pc;
        pc.environmentFile = m_dir.filePath(QStringLiteral("none.ini"));
        pc.testHost = m_tls.hostAndPort();
        // The .invalid domain is reserved and does not resolve, so a record sent to the formal
        // host could not reach the stub and the wait below would fail.
        pc.formalHost = QStringLiteral("formal.invalid");
        PingbackManager sender(pc);
        LuQosManager::Config qc;
        qc.environmentFile = pc.environmentFile;
        qc.bufferFile = m_dir.filePath(QStringLiteral("crash.dll"));
        qc.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api.port());
        qc.testHost = QStringLiteral("qos.invalid");
        // The manager gets a plain pointer. Declaring sender before qos makes qos go first at the
        // end of the function, so the pointer stays valid for the manager's whole life.
        qc.sender = &sender;
        LuQosManager qos(qc);
        // The text before ### holds the lesson data and the text after it the application data.
        // The lesson id is written as text and must reach the record with all its digits.
        qos.initQosManager(QStringLiteral(R"({"data":{"lessonId":"900000000000000001"}}###{"appVersion":"2.4.001"})"),
                           QStringLiteral("stu"));
        qos.registerClassroomInfo(QStringLiteral("10.0.0.9"));

        // Drops whatever earlier rows or the set-up above have sent, so that the wait and
        // lastRequest() below see the request of this event.
        m_tls.http().clearRequests();
        qos.addBePushedMsg(event, QJsonDocument::fromJson(data).object());
        QVERIFY(m_tls.http().waitForRequests(QStringLiteral("/buryPoint/pc")));
        const QStringList fields = ProtocDecoder::flatten(m_decoder.decode(m_tls.http().lastRequest().body));
        QVERIFY(fields.contains(QStringLiteral("baseInfo.eventId: \"%1\"").arg(event)));
        QVERIFY(fields.contains(QStringLiteral("baseInfo.type: ") + type));
        // indexOf() compares whole strings, so it finds the bare line that opens the block and not
        // "liveInfo.lessonId: ...". For an event that is not live, the search moves on to the
        // first extraInfo line.
        int start = fields.indexOf(QStringLiteral("liveInfo"));
        if (start < 0)
            start = fields.indexOf(QStringLiteral("extraInfo"));
        // mid() runs to the end of the record, so an unexpected line after the extras fails the
        // row as well. With neither block present, start is -1 and the tail must be empty.
        QCOMPARE(start < 0 ? QStringList() : fields.mid(start), tail);
    }
};

QTEST_GUILESS_MAIN(TestLuQosEventMapping)
#include "tst_luqoseventmapping.moc"
