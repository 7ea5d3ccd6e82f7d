// The student reporter and the record core under it: records, queue, push
// and buffer file against a plain API stub and a TLS collection stub.
#include "HttpStub.h"
#include "LuQosManagerForStuM.h"
#include "TlsHttpStub.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kClient = QStringLiteral("/client");
const QString kNow = QStringLiteral("/v2.4/now");
// The fixed local time that config() gives to the reporter. With it, time differences and action
// times can be compared exactly.
const qint64 kLocalMs = 1588059012345;

// Text that does not parse gives an empty object, so later lookups yield empty values and the
// comparison fails instead of the test crashing.
QJsonObject parsed(const QString &record)
{
    return QJsonDocument::fromJson(record.toUtf8()).object();
}

// A file that cannot be opened comes back as an empty array, not as a failure of its own.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/qos/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestQosStudentReporter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    HttpStub m_api;
    TlsHttpStub m_tls;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads the ports of the running stubs, so it may be called only after initTestCase(). Tests
    // take the returned copy and change single values, such as a shorter timeout or another
    // variant.
    QosRecordReporter::Config config() const
    {
        QosRecordReporter::Config c;
        c.environmentFile = path(QStringLiteral("Dodud.dll"));
        c.bufferFile = path(QStringLiteral("crash.dll"));
        // The .invalid domain is reserved and does not resolve, so a push to the formal endpoint
        // could not reach a real host.
        c.formalHost = QStringLiteral("formal.invalid");
        c.testHost = m_tls.hostAndPort();
        c.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api.port());
        // A short interval, so that long runs such as the 26 requests of notFoundStopsThePump fit
        // into their wait.
        c.pumpIntervalMs = 10;
        c.timeRequestTimeoutMs = 3000;
        c.pushTimeoutMs = 2000; // a TLS handshake under the sanitizers or load can take more than 300 ms
        c.clockMs = [] { return kLocalMs; };
        return c;
    }

    // True only if the whole content was written. Empty content passes too (0 bytes of 0) and
    // leaves an empty file, which the "empty" row of badBuffer needs.
    static bool writeFile(const QString &file, const QByteArray &content)
    {
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
        QVERIFY(m_tls.start());
        // The reporter pushes over https, so the stub's certificate has to be accepted before the
        // first push.
        m_tls.trustInThisProcess();
        // The stub checks the signature of the server-time request in this encoding;
        // construction() relies on the result through signValid.
        m_api.setSignEncoding(HttpStub::SignEncoding::Latin1);
    }

    // The stubs and the folder are shared by all tests. A buffer file left behind would become the
    // first record of the next reporter, and old requests would spoil the counts.
    void init()
    {
        QFile::remove(path(QStringLiteral("crash.dll")));
        QFile::remove(path(QStringLiteral("Dodud.dll")));
        m_api.clearRequests();
        m_api.clearReply(kNow);
        m_tls.http().clearRequests();
        m_tls.http().clearReply(kClient);
        // The standing answer is success. Replies that a test enqueues come before it, so pushes
        // after those are accepted.
        m_tls.http().setJson(kClient, R"({"result":"success"})");
    }

    // Construction: the formal endpoint first, the join id, then one signed
    // server-time request with an empty token.
    void construction()
    {
        // The server is 1500 ms ahead of the fixed local clock, and the difference is server time
        // minus local time: 1500.
        m_api.setJson(kNow, R"({"success":true,"data":)" + QByteArray::number(kLocalMs + 1500) + "}");
        LuQosManagerForStuM stu(config());
        // Before initQosManager() the formal endpoint is in use; the switch to the test endpoint
        // is checked further down, after that call.
        QCOMPARE(stu.reporter()->pushUrl(), QStringLiteral("https://formal.invalid/client"));
        // The id that stands until makeJoinMicActionId() draws a new one.
        QCOMPARE(stu.getJoinMicActionId(), QStringLiteral("123456"));
        QVERIFY(!stu.getIsChangeChannel());
        QCOMPARE(stu.getTimeDifference(), qlonglong(1500));
        // Nothing has waited since the constructor, so the request was sent and answered inside
        // it.
        QCOMPARE(m_api.count(kNow), 1);
        const HttpStub::Request now = m_api.lastRequest(kNow);
        // The empty token still has its key in the body, directly before the signature.
        QVERIFY(now.body.contains("&token=&sign="));
        QVERIFY(now.signValid);

        // Environment type 0: the test endpoint; the common fields of an empty start text.
        stu.initQosManager(QString(), QStringLiteral("stu"));
        QCOMPARE(stu.reporter()->pushUrl(), "https://" + m_tls.hostAndPort() + kClient);
        const QJsonObject common = stu.reporter()->commonFields();
        // toString() gives an empty string for a missing key as well, so the five empty fields
        // below would not reveal a dropped one; the total does.
        QCOMPARE(common.size(), 14);
        for (const char *key : {"appVersion", "lessonType", "userName", "userId", "operatorType"})
            QCOMPARE(common.value(QLatin1String(key)).toString(), QString());
        QCOMPARE(common.value("lessonId").toString(), QStringLiteral("0"));
        QCOMPARE(common.value("userType").toString(), QStringLiteral("stu"));
        QCOMPARE(common.value("appType").toString(), QStringLiteral("lumo"));
    }

    // The constructor waits for the server time, so a server that never answers would hold up the
    // start without a limit.
    void silentServerTimeIsBounded()
    {
        m_api.setNeverAnswer(kNow);
        QosRecordReporter::Config c = config();
        c.timeRequestTimeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        LuQosManagerForStuM stu(c);
        // At least 250 ms shows that the constructor did wait for the answer; less than 3000 ms
        // shows that the 300 ms set here ended the wait and not the 3000 ms of config().
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(clock.elapsed() < 3000);
        // Without an answer the difference stays 0.
        QCOMPARE(stu.getTimeDifference(), qlonglong(0));
    }

    // event and msgData are the input of getPushMsg(). The keys in present must be in the record's
    // data with exactly these values, other keys may be there too, and those in absent must be
    // missing.
    void records_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("msgData");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("msgType");
        QTest::addColumn<QByteArray>("present"); // these keys with these values
        QTest::addColumn<QStringList>("absent");
        // The variant travels through the table as an int and is cast back in records().
        const int student = int(QosEventRecords::Variant::Student);
        const int classroom = int(QosEventRecords::Variant::Classroom);
        const QByteArray schedule = R"({"userId":"42","userName":"abc","appVersion":"5.04.01.131","actionType":"lessonList"})";
        // lessonType and lessonId are not in the message, yet they appear as empty strings; result
        // is not added.
        QTest::newRow("loadScheduleData from the home") << "loadScheduleData" << schedule << student << "loadScheduleData"
            << QByteArray(R"({"lessonType":"","lessonId":"","userId":"42","userName":"abc","appVersion":"5.04.01.131","actionType":"lessonList"})")
            << QStringList{"result"};
        QTest::newRow("loadScheduleDataFinished") << "loadScheduleDataFinished"
            << QByteArray(R"({"userId":"42","result":"1","errMsg":""})") << student << "loadScheduleDataFinished"
            << QByteArray(R"({"lessonId":"","userId":"42","result":"1","errMsg":""})") << QStringList{"userName", "actionType"};
        // The event lessonBaseInfo goes out under the message type enterClassroomFinished. The
        // student variant drops api_name and server_ip and adds lessonType and
        // lessonPlanStartTime.
        QTest::newRow("lessonBaseInfo: student sends no server fields") << "lessonBaseInfo"
            << QByteArray(R"({"api_name":"enter","server_ip":"10.0.0.1","result":"0","errMsg":"x"})") << student
            << "enterClassroomFinished" << QByteArray(R"({"lessonType":"0","lessonPlanStartTime":"","result":"0","errMsg":"x"})")
            << QStringList{"api_name", "server_ip"};
        // The classroom variant copies both server fields but does not make up an errMsg that the
        // message lacks.
        QTest::newRow("lessonBaseInfo: classroom copies them") << "lessonBaseInfo"
            << QByteArray(R"({"api_name":"enter","server_ip":"10.0.0.1","result":"0"})") << classroom
            << "enterClassroomFinished" << QByteArray(R"({"api_name":"enter","server_ip":"10.0.0.1","result":"0"})")
            << QStringList{"errMsg"};
        // The expected object is empty, so this row checks only the message type and the absent
        // keys.
        QTest::newRow("lessonBaseInfo: empty api_name left out") << "lessonBaseInfo"
            << QByteArray(R"({"api_name":"","result":"0"})") << classroom << "enterClassroomFinished" << QByteArray("{}")
            << QStringList{"api_name", "server_ip"};
        // Unlike lessonBaseInfo, this event passes api_name on for the student variant too.
        QTest::newRow("enterClassroomFinished keeps api_name") << "enterClassroomFinished"
            << QByteArray(R"({"lessonId":"7","api_name":"enter","result":"0","errMsg":"e"})") << student << "enterClassroomFinished"
            << QByteArray(R"({"lessonId":"7","api_name":"enter","result":"0","errMsg":"e"})") << QStringList{"userId", "lessonType"};
        QTest::newRow("enterClassroom without lessonId") << "enterClassroom" << QByteArray(R"({"userId":"42"})") << student
            << "enterClassroom" << QByteArray(R"({"userId":"42"})") << QStringList{"lessonId", "appVersion"};
        // The event arrives in one spelling and leaves in another. Channel "2" is turned into a
        // name, "9" has none and passes unchanged, and audio type "1" becomes "2".
        QTest::newRow("audio channel names") << "changeAuidoChannel"
            << QByteArray(R"({"currentChannel":"2","doChangeChannel":"9","currentAudioType":"1"})") << student << "changeAudioChannel"
            << QByteArray(R"({"currentChannel":"tencent","doChangeChannel":"9","currentAudioType":"2"})") << QStringList{"actionType"};
        // A number is not read as text: channel 1 gives an empty string. The missing beforeChannel
        // is also written, as an empty string.
        QTest::newRow("numeric channel is empty") << "changeAuidoChannelFinished" << QByteArray(R"({"currentChannel":1})") << student
            << "changeAudioChannelFinished" << QByteArray(R"({"currentChannel":"","beforeChannel":""})") << QStringList();
        // An actionType in the message is not passed on, and doChangeSocketIp is left out because
        // it was not given.
        QTest::newRow("passive becomes actionType") << "changeSocketNetwork"
            << QByteArray(R"({"actionType":"mine","currentSocketIp":"1.1.1.1"})") << student << "changeSocketNetwork"
            << QByteArray(R"({"currentSocketIp":"1.1.1.1"})") << QStringList{"actionType", "doChangeSocketIp"};
        QTest::newRow("socketip renamed") << "submitFinished" << QByteArray(R"({"socketip":"2.2.2.2","url":"u"})") << student
            << "submitFinished" << QByteArray(R"({"socketIp":"2.2.2.2","url":"u"})") << QStringList{"socketip"};
        // The spelling of the event is changed in the message type here as well, and the numeric
        // time 3 becomes an empty string.
        QTest::newRow("appLanuch with a numeric time") << "appLanuch" << QByteArray(R"({"time":3,"appVersion":"5"})") << student
            << "appLaunch" << QByteArray(R"({"time":"","appVersion":"5"})") << QStringList();
        // Nothing of the message itself is taken over; lessonId "0" is the common field of an
        // empty start text.
        QTest::newRow("camera: common fields only") << "camera" << QByteArray(R"({"result":"1"})") << student << "camera"
            << QByteArray(R"({"appType":"lumo","lessonId":"0"})") << QStringList{"result"};
        // An unknown event still yields a record with the common fields, but without the msgType
        // key.
        QTest::newRow("unknown event: no msgType") << "somethingElse" << QByteArray(R"({"a":"1"})") << student << ""
            << QByteArray(R"({"userType":"stu"})") << QStringList{"a"};
    }

    void records()
    {
        QFETCH(QString, event);
        QFETCH(QByteArray, msgData);
        QFETCH(int, variant);
        QFETCH(QString, msgType);
        QFETCH(QByteArray, present);
        QFETCH(QStringList, absent);
        // The server is 5 ms ahead, so each record must carry an actionTime of kLocalMs + 5, the
        // corrected time and not the local one.
        m_api.setJson(kNow, R"({"success":true,"data":)" + QByteArray::number(kLocalMs + 5) + "}");
        QosRecordReporter::Config c = config();
        c.variant = QosEventRecords::Variant(variant);
        QosRecordReporter reporter(c);
        reporter.initQosManager(QString(), QStringLiteral("stu"));

        const QString text = reporter.getPushMsg(event, QJsonDocument::fromJson(msgData).object());
        const QJsonObject record = parsed(text);
        QCOMPARE(record.value("msgType").toString(), msgType);
        // The comparison above cannot tell a missing msgType from an empty one; this line requires
        // the key itself to be missing when no type is expected.
        QCOMPARE(record.contains("msgType"), !msgType.isEmpty());
        const QJsonObject data = record.value("data").toObject();
        // JSON numbers are doubles here. The time has 13 digits, far below 2^53, so the comparison
        // is exact.
        QCOMPARE(data.value("actionTime").toDouble(), double(kLocalMs + 5));
        const QJsonObject expected = QJsonDocument::fromJson(present).object();
        // A missing key gives an undefined value, which is not equal to an empty string, so an
        // expected "" also proves that the key is there.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(data.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" in ") + text));
        for (const QString &key : absent)
            QVERIFY2(!data.contains(key), qPrintable(key + QStringLiteral(" in ") + text));
        // Compact, keys in order: the text is what the document writes.
        QCOMPARE(text, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    }

    // The lesson and connection documents of a start text feed the common fields.
    void startText()
    {
        // The start text is two JSON documents joined by ###: the lesson first, then the
        // connection with version, user name and id.
        QosRecordReporter reporter(config());
        reporter.initQosManager(
            R"({"data":{"lessonId":"900000000000000001","lessonType":"1","startTime":"s"}}###{"appVersion":"3","userName":"n","id":"9"})",
            QStringLiteral("audit"));
        const QJsonObject common = reporter.commonFields();
        // An id of 18 digits survives because it is kept as text; a double holds whole numbers
        // exactly only up to 2^53, about 9.0e15.
        QCOMPARE(common.value("lessonId").toString(), QStringLiteral("900000000000000001"));
        // The lesson type is not copied as it stands: "1" in the start text becomes "0" in the
        // common fields.
        QCOMPARE(common.value("lessonType").toString(), QStringLiteral("0"));
        QCOMPARE(common.value("appVersion").toString(), QStringLiteral("3"));
        QCOMPARE(common.value("userId").toString(), QStringLiteral("9"));
        // The message is empty, so both values checked below come from the start text: startTime
        // of the lesson document and appVersion of the connection document.
        const QJsonObject data = parsed(reporter.getPushMsg("lessonBaseInfo", {})).value("data").toObject();
        QCOMPARE(data.value("lessonPlanStartTime").toString(), QStringLiteral("s"));
        QCOMPARE(data.value("appVersion").toString(), QStringLiteral("3"));
        // The text begins with &, so section 0 is empty and sections 6 and 7 are the sixth and
        // seventh pairs.
        QCOMPARE(reporter.getH5NeedBasicData().section('&', 6, 7), QStringLiteral("appVersion=3&operatorType="));
    }

    // Posted as JSON to the reporter's own endpoint; an identical pending text is queued once.
    void pushAndDuplicates()
    {
        LuQosManagerForStuM stu(config());
        stu.initQosManager(QString(), QStringLiteral("stu"));
        const QJsonObject report{{"userId", "42"}, {"actionType", "lessonList"}};
        // A check with an empty queue must not stop the timer, or the records added next would not
        // be sent.
        stu.checkPushMsgToServe(); // nothing queued yet: the timer runs on
        stu.addBePushedMsg(QStringLiteral("loadScheduleData"), report);
        // The clock is fixed, so both records have the same actionTime and are equal to the last
        // byte. The event loop has not run in between, so the first is still pending when the
        // second is compared with it.
        stu.addBePushedMsg(QStringLiteral("loadScheduleData"), report);
        QCOMPARE(stu.reporter()->pendingRecords().size(), 1);
        // Waiting runs the event loop, and with it the timer that sends the queued record.
        QVERIFY(m_tls.http().waitForRequests(kClient, 1));
        const HttpStub::Request request = m_tls.http().lastRequest(kClient);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(parsed(QString::fromUtf8(request.body)).value("msgType").toString(), QStringLiteral("loadScheduleData"));
        QTRY_VERIFY(stu.reporter()->recordInFlight().isEmpty());
        // 300 ms is about thirty pump intervals, enough for a second copy to show up if one had
        // been queued.
        QVERIFY(!m_tls.http().waitForRequests(kClient, 2, 300));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("neverAnswer");
        QTest::addColumn<bool>("sentAgain");
        // With status 200 the record is finished, whatever the body says. Only a failed exchange,
        // as in the last two rows, puts it back in the queue.
        QTest::newRow("result other than success: dropped") << 200 << QByteArray(R"({"result":"fail"})") << false << false;
        QTest::newRow("answer not JSON: dropped") << 200 << QByteArray("<html>busy</html>") << false << false;
        QTest::newRow("server error: back in the queue") << 500 << QByteArray("{}") << false << true;
        // The push is given up after the 2000 ms of pushTimeoutMs and then treated like a server
        // error.
        QTest::newRow("never answers: bounded, back in the queue") << 200 << QByteArray() << true << true;
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, neverAnswer);
        QFETCH(bool, sentAgain);
        HttpStub::Reply r;
        r.status = status;
        r.body = body;
        r.neverAnswer = neverAnswer;
        // This reply serves the first push only; the later ones get the success set in init().
        m_tls.http().enqueueReply(kClient, r);
        LuQosManagerForStuM stu(config());
        stu.initQosManager(QString(), QStringLiteral("stu"));
        // Two records with different lesson ids, so the order of the requests can be read from
        // their bodies.
        stu.addBePushedMsg(QStringLiteral("enterClassroom"), {{"lessonId", "1"}});
        stu.addBePushedMsg(QStringLiteral("enterClassroom"), {{"lessonId", "2"}});
        // A dropped record gives the requests 1, 2; one that is put back gives 1, 2, 1. The long
        // wait leaves room for the push timeout of the row that is never answered.
        QVERIFY(m_tls.http().waitForRequests(kClient, sentAgain ? 3 : 2, 20000));
        const auto requests = m_tls.http().requests(kClient);
        const auto lessonOf = [&](int i) {
            return parsed(QString::fromUtf8(requests.at(i).body)).value("data").toObject().value("lessonId").toString();
        };
        QCOMPARE(lessonOf(0), QStringLiteral("1"));
        QCOMPARE(lessonOf(1), QStringLiteral("2"));
        if (sentAgain)
            QCOMPARE(lessonOf(2), QStringLiteral("1")); // at the end, after the record queued behind it
        // Queue and record in flight are both empty before the last check, so a further request
        // could only be an unwanted repeat.
        QTRY_VERIFY(stu.reporter()->pendingRecords().isEmpty() && stu.reporter()->recordInFlight().isEmpty());
        QVERIFY(!m_tls.http().waitForRequests(kClient, (sentAgain ? 3 : 2) + 1, 200));
    }

    // Twenty 404 replies in a row stop the pump; a success between resets the count.
    void notFoundStopsThePump()
    {
        HttpStub::Reply notFound;
        notFound.status = 404;
        notFound.body = "{}";
        HttpStub::Reply ok;
        ok.body = R"({"result":"success"})";
        // Five 404 replies, one success, then 404 for good. If the success did not reset the
        // count, the pump would stop after 21 requests (5 + 1 + 15) and the wait for 26 would
        // fail.
        for (int i = 0; i < 5; ++i)
            m_tls.http().enqueueReply(kClient, notFound);
        m_tls.http().enqueueReply(kClient, ok);
        m_tls.http().setStatus(kClient, 404, "{}");
        LuQosManagerForStuM stu(config());
        stu.initQosManager(QString(), QStringLiteral("stu"));
        stu.addBePushedMsg(QStringLiteral("camera"), {});
        stu.addBePushedMsg(QStringLiteral("cameraCall"), {});
        // 5 not found, 1 success, then 20 not found in a row.
        QVERIFY(m_tls.http().waitForRequests(kClient, 26, 10000));
        // One of the two records was accepted. The other is either queued or in flight, because
        // the stub counts the last request before the reporter has handled its reply.
        QCOMPARE(stu.reporter()->pendingRecords().size() + int(!stu.reporter()->recordInFlight().isEmpty()), 1);
        QTRY_COMPARE(stu.reporter()->notFoundCount(), QosRecordReporter::kMaxNotFoundReplies);
        // Only when the pump has stopped does the check for a 27th request mean anything.
        QTRY_VERIFY(!stu.reporter()->isPumping());
        QVERIFY(!m_tls.http().waitForRequests(kClient, 27, 300));
        // Nothing is lost: the record stays queued.
        QCOMPARE(stu.reporter()->pendingRecords().size(), 1);
    }

    // The crash record goes to the buffer file, whole, and is the first record of the next start.
    void bufferFile()
    {
        {
            // The inner block ends this reporter before the next one starts, as a restart of the
            // program would.
            LuQosManagerForStuM stu(config());
            stu.initQosManager(R"({"data":{}}###{"appVersion":"5.04.01.131"})", QStringLiteral("stu"));
            stu.addBePushedMsg(QStringLiteral("camera"), {});
            stu.writeMsgToLocalBuffer(QStringLiteral("crash"), {{"crashTime", "t"}, {"crashMsg", "m"}, {"crashType", "11"}});
            // The second crash replaces the first: the file is read back below as one single
            // record, with time t2.
            stu.writeMsgToLocalBuffer(QStringLiteral("crash"), {{"crashTime", "t2"}, {"crashMsg", "m"}, {"crashType", "11"}});
            // The one pending record is the camera event; crash records go to the file and do not
            // join the queue.
            QCOMPARE(stu.reporter()->pendingRecords().size(), 1);
        }
        QFile f(path(QStringLiteral("crash.dll")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        f.close();
        // The file holds the bare record, because its bytes are later sent unchanged as the body
        // of a request.
        QVERIFY(!written.endsWith('\n'));
        const QJsonObject crash = parsed(QString::fromUtf8(written));
        QCOMPARE(crash.value("msgType").toString(), QStringLiteral("crash"));
        QCOMPARE(crash.value("data").toObject().value("crashTime").toString(), QStringLiteral("t2"));
        QCOMPARE(crash.value("data").toObject().value("appVersion").toString(), QStringLiteral("5.04.01.131"));

        m_tls.http().clearRequests();
        LuQosManagerForStuM next(config());
        next.initQosManager(QString(), QStringLiteral("stu"));
        // initQosManager() takes the record over and removes the file, so a later start does not
        // send it again.
        QVERIFY(!QFile::exists(path(QStringLiteral("crash.dll"))));
        next.addBePushedMsg(QStringLiteral("camera"), {});
        // Two requests, the stored crash record and the new camera event; the stored one has to
        // come first and match the file byte for byte.
        QVERIFY(m_tls.http().waitForRequests(kClient, 2));
        QCOMPARE(m_tls.http().requests(kClient).first().body, written);
    }

    void badBuffer_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("valid record") << fixture("crash.dll");
        QTest::newRow("not JSON") << fixture("crash-not-json.dll");
        QTest::newRow("empty") << QByteArray();
    }

    void badBuffer()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeFile(path(QStringLiteral("crash.dll")), content));
        QosRecordReporter reporter(config());
        reporter.initQosManager(QString(), QStringLiteral("stu"));
        // The file is removed in each row, the unusable content included, so it is not read again
        // at every start.
        QVERIFY(!QFile::exists(path(QStringLiteral("crash.dll"))));
        // Both broken text and an empty file parse to a null document, so only valid JSON is
        // expected in the queue.
        const bool valid = !QJsonDocument::fromJson(content).isNull();
        QCOMPARE(reporter.pendingRecords(), valid ? QStringList{QString::fromUtf8(content)} : QStringList());
    }

    void utilities()
    {
        LuQosManagerForStuM stu(config());
        // Before initQosManager() most values are empty, but each key is present and in a fixed
        // order.
        QCOMPARE(stu.getH5NeedBasicData(),
                 QStringLiteral("&appType=lumo&appDeviceType=PC&deviceInfo=&deviceIdentity=&osVersion=&appVersion=&operatorType=&netType="));
        // A new id has six digits and is kept: getJoinMicActionId() returns the one made last.
        const QString id = stu.makeJoinMicActionId();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(id).hasMatch());
        QCOMPARE(stu.getJoinMicActionId(), id);
        stu.setChangeChannelValue(true);
        QVERIFY(stu.getIsChangeChannel());
        // The slots keep the order callers of the one-to-one classrooms rely on.
        const QMetaObject *meta = stu.metaObject();
        QStringList names;
        // methodOffset() skips the methods inherited from the base classes. A signal or slot
        // added, removed or moved in the class changes this list.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            names << QString::fromLatin1(meta->method(i).name());
        QCOMPARE(names, (QStringList{"initQosManager", "addBePushedMsg", "checkPushMsgToServe", "onPushMsgToServerReply",
                                     "writeMsgToLocalBuffer", "getTimeDifference", "getIsChangeChannel",
                                     "setChangeChannelValue", "makeJoinMicActionId", "getJoinMicActionId",
                                     "getH5NeedBasicData"}));
    }
};

QTEST_MAIN(TestQosStudentReporter)
#include "tst_qosstudentreporter.moc"
