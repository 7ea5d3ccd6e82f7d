// The lesson service against the platform stub and a DNS-over-HTTP stub whose
// answers the system's openssl program enciphers: schedule, list and report
// flag, the entry's failures, the server lookup and the classroom start with
// launch recorders standing in for the classrooms.
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpDnsCodec.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "LuQosManagerForStuM.h"
#include "LumoSettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Eight characters, as DES needs. The settings file and the openssl helper share it, so both sides
// encipher alike.
const QByteArray kDesKey = "Tk7#pQ2z";
const QString kEnter = QStringLiteral("/v2.4/lesson/enterClass");
const QString kLookup = QStringLiteral("/v2.4/server/getCloudServerIp");
// An answer that lets the entry go on. The offline, status 500 and refused connection rows carry
// it too, so that their failure cannot come from the body.
const QByteArray kEnterOk = R"({"result":"success","message":"SUCCESS","data":{"lessonId":4175511,"startFlag":1,)"
                            R"("title_short":"数学","teacher":{"realName":"李老师","teacherId":7}}})";

// The messages of the running test, emptied by init and searched afterwards for keys and tokens
// that must not be logged.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
// Keeps a copy and passes the message on, so that the handler installed before, and the test
// output with it, still works.
void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

// Gives the permission bits without the file type, or -1 when the path cannot be examined, which
// equals no real mode.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// DES-ECB with PKCS#5 padding by the openssl program, as lower-case hex.
QByteArray opensslDes(const QByteArray &plain, bool decrypt = false)
{
    QProcess p;
    // ECB needs a key but no initialisation vector, and -K takes the key in hex. OpenSSL 3 keeps
    // single DES in the legacy provider; once a provider is named, the default one is no longer
    // loaded by itself and has to be named as well.
    QStringList args{"enc", decrypt ? "-d" : "-e", "-des-ecb", "-K", QString::fromLatin1(kDesKey.toHex()),
                     "-provider", "legacy", "-provider", "default"};
    p.start("openssl", args);
    // Without an openssl program the result is empty, and the comparison in httpDnsCodec fails on
    // it.
    if (!p.waitForStarted(5000))
        return QByteArray();
    p.write(decrypt ? QByteArray::fromHex(plain) : plain);
    // The program reads its input to the end. With the channel left open it would go on waiting
    // and the next line would use up its 5 seconds.
    p.closeWriteChannel();
    p.waitForFinished(5000);
    const QByteArray out = p.readAllStandardOutput();
    return decrypt ? out : out.toHex();
}

// Text that is no JSON object gives an empty object, so a later value() yields an empty string or
// a default instead of an error.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
} // namespace

// The fixture keeps two stub servers, the client and the launcher for the whole run, while init
// renews the session, the shared flags, the reporter and the stub answers. A test sets its
// answers, makes its own adapter, and then reads signals, reporter records, launch files and
// recorder records.
class TestHomeLessons : public QObject
{
    Q_OBJECT
private:
    HttpStub m_stub;
    // A server of its own, with its own port, since the settings give the DNS service an address
    // separate from the platform's.
    HttpStub m_dns;
    QTemporaryDir m_dir;
    std::unique_ptr<LuHttpClient> m_client;
    std::unique_ptr<LuQosManagerForStuM> m_reporter;
    std::unique_ptr<LaunchRecorderFolder> m_folder;
    std::unique_ptr<HomeLauncher> m_launcher;
    QString m_oldCurrent;

    // The pointers are those of the moment. clearEvents replaces the reporter, so options taken
    // before it must not be used for an entry after it.
    LuLessonManagerAdapter::Options options(bool online = true, int draw = 7) const
    {
        LuLessonManagerAdapter::Options o;
        o.client = m_client.get();
        o.reporter = m_reporter.get();
        o.launcher = m_launcher.get();
        // Captured by value, because the lambdas are called long after this function's parameters
        // are gone.
        o.isOnline = [online] { return online; };
        o.sitInDraw = [draw] { return draw; };
        o.enterClassTimeoutMs = 2000;
        o.serverLookupTimeoutMs = 2000;
        return o;
    }
    // The student reporter's records of this test, oldest first (nothing is pushed).
    QList<QJsonObject> events(const QString &msgType = QString()) const
    {
        QList<QJsonObject> list;
        for (const QString &record : m_reporter->reporter()->pendingRecords()) {
            const QJsonObject r = parsed(record);
            // An empty msgType takes all records. Only the data part is returned, so a test that
            // needs the type itself has to read the raw record, as schedule does.
            if (msgType.isEmpty() || r.value("msgType").toString() == msgType)
                list.append(r.value("data").toObject());
        }
        return list;
    }
    // The new reporter is built before the old one is destroyed, and adapters made earlier keep a
    // pointer to the old one. The tests count from zero after this call, so initQosManager must
    // leave no record in the queue.
    void clearEvents()
    {
        // A fresh reporter: the old one's queue goes with it.
        QosRecordReporter::Config c;
        c.apiAddress = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
        c.formalHost = c.testHost = QStringLiteral("unused.invalid");
        // One hour: the records stay in the queue, where events reads them, instead of being sent
        // during a test.
        c.pumpIntervalMs = 3600 * 1000;
        c.timeRequestTimeoutMs = 2000;
        c.bufferFile = m_dir.filePath("crash.dll");
        c.environmentFile = m_dir.filePath("Dodud.dll");
        m_reporter = std::make_unique<LuQosManagerForStuM>(c);
        m_reporter->initQosManager(QString(), QStringLiteral("stu"));
    }
    // A missing file, one that cannot be opened and an empty one all give an empty result. The
    // tests take that as not written.
    static QByteArray launchFile(const QString &name)
    {
        QFile f(HomeLauncher::launchFolder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QJsonObject secondDocument(const QString &name)
    {
        const QByteArray text = launchFile(name);
        // A launch file is two JSON documents joined by "###"; the 3 skips that separator. An
        // empty file gives an empty object.
        return QJsonDocument::fromJson(text.mid(text.indexOf("###") + 3)).object();
    }
    // Enters with the lookup answer given; true when a classroom program was asked for.
    void enter(LuLessonManagerAdapter &adapter, const QString &lessonId = QStringLiteral("4175511"), int grade = 3)
    {
        // The spies come before the call, so that a signal sent from inside getEnterClass is not
        // missed.
        QSignalSpy done(&adapter, &LuLessonManagerAdapter::downloadFinished);
        QSignalSpy renew(&adapter, &LuLessonManagerAdapter::lessonlistRenewSignal);
        QSignalSpy finished(&adapter, &LuLessonManagerAdapter::requestTimerOut);
        const int before = events("enterClassroomFinished").size();
        adapter.getEnterClass(lessonId, grade);
        // The first sign of an outcome ends the wait: a start, a renewal, a time-out or one more
        // finished record than before. On failure the macro returns from this helper only; the
        // test is marked as failed, yet the caller's next lines still run.
        QTRY_VERIFY(!done.isEmpty() || !renew.isEmpty() || !finished.isEmpty()
                    || events("enterClassroomFinished").size() > before);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_stub.start());
        QVERIFY(m_dns.start());
        m_stub.setDefaultReplies();
        const QString ini = m_dir.filePath("lumo.ini");
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini));
        {
            // The inner block writes the file out before LumoSettings is pointed at it.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Home/httpDnsServiceAddress", QString("127.0.0.1:%1").arg(m_dns.port()));
            s.setValue("Home/httpDnsDesKey", QString::fromLatin1(kDesKey));
            // The address the type 3 rows expect to find in the launch file.
            s.setValue("Home/fallbackClassroomServer", "10.9.8.7");
            // A distinctive value: entryFailures checks that it reaches the server and that it
            // appears in no log message.
            s.setValue("Home/analyticsAppKey", "0123456789abcdef01234567");
        }
        LumoSettings::setFilePath(ini);
        const QString env = m_dir.filePath("Dodud.dll");
        {
            QSettings s(env, QSettings::IniFormat);
            s.setValue("EnvironmentType/type", 1);
            // The /v2.4 at the end is why the stub sees paths such as kEnter with that prefix.
            s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
        }
        m_client = std::make_unique<LuHttpClient>(env);
        // Both bounds stay under a second, so rows with a silent server end soon. The 400 ms
        // lookup limit in lookup has to remain below the larger one.
        m_client->setTimeouts(600, 800);
        m_folder = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
        QVERIFY(m_folder->addRecorders({"duopupil", "sitinroom"}));
        m_launcher = std::make_unique<HomeLauncher>();
        m_launcher->setProgramFolder(m_folder->path());
        // QtEnter.dll lies in the working directory.
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // From here on messages are collected; the handler returned is needed for passing them on
        // and for putting it back at the end.
        g_previous = qInstallMessageHandler(recordingHandler);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded(QString()));
        // The temporary folder is removed with the fixture, so the process must have left it by
        // then.
        QDir::setCurrent(m_oldCurrent);
        LumoSettings::setFilePath(QString());
    }

    // Runs before each test function and again before each data row, so rows do not depend on
    // their order.
    void init()
    {
        HomeSession &s = HomeSession::instance();
        s.token = "tok-5566778899aa";
        s.userId = "1234567";
        s.loginName = "abc";
        s.passwordDigest = "d1p7pj1ha1wru5sj";
        s.location = "121.4768,31.2243";
        s.loginTime = "2020-04-28 09:00:00";
        s.mobileNo = "13800000000";
        s.deviceDescription = "Maker|SKU";
        // This flag and the role below are static and outlive the adapters. Without the reset,
        // refusedEntryStartsNothing would leave entries refused and sitInLaunch would leave the
        // role of a parent.
        LuLessonManagerAdapter::setEnterRefused(false);
        LuLessonManagerAdapter(options(), nullptr).setUserType(true);
        m_stub.clearRequests();
        m_dns.clearRequests();
        // Drops delays, silence and error states along with the bodies, so a test meets only the
        // answers it sets itself.
        for (const QString &p : {kEnter, kLookup})
            m_stub.clearReply(p);
        m_dns.clearReply("/d");
        // A successful entry stores its server in this file. Left in place, it would serve as the
        // cached server in the rows that expect nothing cached.
        QFile::remove(m_dir.filePath("QtEnter.dll"));
        clearEvents();
        g_messages.clear();
    }

    // The call returns after the answer has been handled, so signals and records are checked
    // straight away without waiting. The empty body takes the failing path: the signals still come
    // once each, with an empty object.
    void schedule()
    {
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy info(&adapter, &LuLessonManagerAdapter::studentLessonInfoChanged);
        QSignalSpy loaded(&adapter, &LuLessonManagerAdapter::lodingFinished);
        m_stub.setJson("/v2.4/lesson/getStuLessonSchedule", "");
        adapter.getStudentLessonInfo("2020-04-28");
        const HttpStub::Request r = m_stub.lastRequest("/v2.4/lesson/getStuLessonSchedule");
        QCOMPARE(r.param("apiVersion"), QString("3.0"));
        QCOMPARE(r.param("queryDate"), QString("2020-04-28"));
        QVERIFY(r.signValid);
        // Equal to its own upper-case form, so the signature holds no lower-case letter.
        QCOMPARE(r.sign, r.sign.toUpper());
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toJsonObject(), QJsonObject());
        QCOMPARE(loaded.count(), 1);
        const QList<QJsonObject> all = events();
        // One record for the start of the request and one for its end, in that order.
        QCOMPARE(all.size(), 2);
        QCOMPARE(parsed(m_reporter->reporter()->pendingRecords().at(0)).value("msgType").toString(), QString("loadScheduleData"));
        QCOMPARE(all.at(0).value("actionType").toString(), QString("lessonSchedule"));
        QCOMPARE(all.at(1).value("result").toString(), QString("0"));
        // The blank at the end is part of the expected text.
        QCOMPARE(all.at(1).value("errMsg").toString(), QString("get lessonlist data fail "));
        QCOMPARE(all.at(1).value("userName").toString(), QString("abc"));
    }

    void lessonList()
    {
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy list(&adapter, &LuLessonManagerAdapter::studentLesonListInfoChanged);
        m_stub.setJson("/v2.4/lesson/getStuLesson", R"({"success":true,"data":{"total":1,"list":[{"lessonId":1}]}})");
        // Dates go in with slashes and must arrive with dashes, 2020/04/01 as 2020-04-01; the
        // numbers arrive as text.
        adapter.getStudentLessonListInfo({{"keywords", "数学"}, {"pageIndex", 2}, {"pageSize", 10}, {"querySubject", "1"},
                                          {"queryStartDate", "2020/04/01"}, {"queryEndDate", "2020/04/30"},
                                          {"queryStatus", "0"}, {"queryPeriod", "1"}});
        const HttpStub::Request r = m_stub.lastRequest("/v2.4/lesson/getStuLesson");
        QCOMPARE(r.param("queryStartDate"), QString("2020-04-01"));
        QCOMPARE(r.param("queryEndDate"), QString("2020-04-30"));
        QCOMPARE(r.param("pageIndex"), QString("2"));
        QCOMPARE(r.param("pageSize"), QString("10"));
        QCOMPARE(r.param("keywords"), QString("数学"));
        QCOMPARE(r.param("userId"), QString("1234567"));
        QCOMPARE(r.param("apiVersion"), QString("3.0"));
        QVERIFY(r.signValid);
        QCOMPARE(list.count(), 1);
        // The signal carries the answer's data object and not the whole answer, so total is found
        // at its top level.
        QCOMPARE(list.first().first().toJsonObject().value("total").toInt(), 1);
        QCOMPARE(events("loadScheduleDataFinished").last().value("result").toString(), QString("1"));
        QCOMPARE(events("loadScheduleDataFinished").last().value("actionType").toString(), QString("lessonList"));
    }

    // The result is 1 for applicationType 1 together with lessonType 0 or 1, and 0 in the other
    // rows. The second row has no reportFlag and still gives 1, so that field does not decide.
    void lessonComment_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("trial, type 0") << QByteArray(R"({"data":{"applicationType":1,"lessonType":0,"reportFlag":1}})") << 1;
        QTest::newRow("trial, type 1") << QByteArray(R"({"data":{"applicationType":1,"lessonType":1}})") << 1;
        QTest::newRow("trial, type 2") << QByteArray(R"({"data":{"applicationType":1,"lessonType":2}})") << 0;
        QTest::newRow("not a trial") << QByteArray(R"({"data":{"applicationType":0,"lessonType":0}})") << 0;
        // An answer without a usable data object counts as no report.
        QTest::newRow("empty answer") << QByteArray() << 0;
        QTest::newRow("data not an object") << QByteArray(R"({"data":[1]})") << 0;
    }

    void lessonComment()
    {
        QFETCH(QByteArray, answer);
        m_stub.setJson("/v2.4/lesson/getLessonComment", answer);
        LuLessonManagerAdapter adapter(options(), nullptr);
        // The call blocks and returns the flag itself; QTEST compares it with the row's column of
        // that name.
        QTEST(adapter.getLessonComment("4175511"), "expected");
        const HttpStub::Request r = m_stub.lastRequest("/v2.4/lesson/getLessonComment");
        QCOMPARE(r.param("lessonId"), QString("4175511"));
        // Schedule and list send 3.0, this request sends 2.4.
        QCOMPARE(r.param("apiVersion"), QString("2.4"));
    }

    // Each failure of the entry: one "enterClassroomFinished" with its text, and its signals.
    void entryFailures_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("apiName");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("errMsg");
        QTest::addColumn<QString>("heard"); // t: requestTimerOut, r: renew, m: message box, s: status tip
        // The stub's lookup answer has no data, so an entry that gets past enterClass fails at the
        // next step with this text. Rows that expect it prove that the first step let them
        // through.
        const QString lookupNoData = QStringLiteral("getCloudServerIp接口数据获取失败:  {\"result\":\"success\"}");
        // No request goes out here: offline with grade 0 ends before enterClass is asked.
        QTest::newRow("offline, grade 0") << true << false << 0 << 200 << kEnterOk << 0 << false << "enterClass" << 0
            << "客户端没有连接网络" << "t";
        // The same offline state with a grade other than 0 sends the request and reaches the
        // lookup.
        QTest::newRow("offline, grade 3 asks anyway") << true << false << 3 << 200 << kEnterOk << 0 << false
            << "getCloudServerIp" << 0 << lookupNoData << "";
        // The answer takes 2500 ms and entryFailures sets the limit to 1000 ms, so the time-out is
        // what gets recorded, and both the time-out and the renewal signal are heard.
        QTest::newRow("20 s time-out, late empty answer") << true << true << 3 << 200 << QByteArray() << 2500 << false
            << "enterClass" << 0 << "enterClass接口访问超时" << "tr";
        // The body alone would be accepted; the status decides.
        QTest::newRow("status 500") << true << true << 3 << 500 << kEnterOk << 0 << false << "enterClass" << 0
            << "接口服务器系统异常，接口返回500" << "r";
        // A connection closed without an answer has no HTTP status, so the text reports 0.
        QTest::newRow("refused connection") << true << true << 3 << 200 << kEnterOk << 0 << true << "enterClass" << 0
            << "接口服务器系统异常，接口返回0" << "r";
        QTest::newRow("empty body") << true << true << 3 << 200 << QByteArray() << 0 << false << "enterClass" << 0
            << "enterClass接口返回数据异常，接口返回数据为空" << "r";
        // This message is told apart by its text: the record says result 1 with no error text,
        // though the user still sees the message box. The next row, with another reason, records 0
        // and adds the reason to the text.
        QTest::newRow("refused: not open yet") << true << true << 3 << 200
            << QByteArray(R"({"result":"fail","message":"云教室尚未开放，请稍后"})") << 0 << false << "enterClass" << 1 << ""
            << "m";
        QTest::newRow("refused: another reason") << true << true << 3 << 200
            << QByteArray(R"({"result":"fail","message":"余额不足"})") << 0 << false << "enterClass" << 0
            << "接口返回错误码，接口返回错误码为余额不足" << "m";
        QTest::newRow("sit-in before the start") << false << true << 3 << 200
            << QByteArray(R"({"result":"success","message":"success","data":{"startFlag":0}})") << 0 << false
            << "enterClass" << 0 << "还未开始上课，暂时无法旁听" << "rs";
        // A missing flag counts as not started, just like 0.
        QTest::newRow("sit-in, no start flag") << false << true << 3 << 200
            << QByteArray(R"({"result":"success","message":"success","data":{}})") << 0 << false
            << "enterClass" << 0 << "还未开始上课，暂时无法旁听" << "rs";
        QTest::newRow("sit-in after the start goes on") << false << true << 3 << 200
            << QByteArray(R"({"result":"success","message":"success","data":{"startFlag":1}})") << 0 << false
            << "getCloudServerIp" << 0 << lookupNoData << "";
        // The same flag of 0 that turns a sit-in away lets the student pass.
        QTest::newRow("a student never checks the flag") << true << true << 3 << 200
            << QByteArray(R"({"result":"success","message":"success","data":{"startFlag":0}})") << 0 << false
            << "getCloudServerIp" << 0 << lookupNoData << "";
        QTest::newRow("message success, result SUCCESS") << true << true << 3 << 200
            << QByteArray(R"({"result":"SUCCESS","message":"success"})") << 0 << false
            << "getCloudServerIp" << 0 << lookupNoData << "";
        // Here message says success and the entry is still refused, so result is the field that
        // decides. The row above shows that its upper-case form is accepted too.
        QTest::newRow("result ok is a refusal") << true << true << 3 << 200
            << QByteArray(R"({"result":"ok","message":"success"})") << 0 << false
            << "enterClass" << 0 << "接口返回错误码，接口返回错误码为success" << "m";
        // Without JSON there is no message, so the box comes up with empty text. The record is the
        // same as for the lesson not open yet: result 1 and no error text.
        QTest::newRow("answer not JSON") << true << true << 3 << 200 << QByteArray("<html>busy</html>") << 0 << false
            << "enterClass" << 1 << "" << "m";
    }

    void entryFailures()
    {
        QFETCH(bool, student);
        QFETCH(bool, online);
        QFETCH(int, grade);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(bool, close);
        QFETCH(QString, apiName);
        QFETCH(int, result);
        QFETCH(QString, errMsg);
        QFETCH(QString, heard);
        HttpStub::Reply r;
        r.status = status;
        r.body = body;
        r.delayMs = delayMs;
        r.closeConnection = close;
        m_stub.setReply(kEnter, r);
        // Fixed for all rows and without data, so that an entry that goes on ends in a known
        // failure instead of starting a program.
        m_stub.setJson(kLookup, R"({"result":"success"})");

        auto o = options(online);
        // Has to stay below the 2500 ms delay of the late row and above what a prompt local answer
        // needs.
        o.enterClassTimeoutMs = 1000;
        LuLessonManagerAdapter adapter(o, nullptr);
        adapter.setUserType(student);
        // Set before the entry because the finished record must carry both values, which is
        // checked below.
        adapter.lessonType = "1";
        adapter.lessonPlanStartTime = "2020-04-28 10:00";
        QSignalSpy timerOut(&adapter, &LuLessonManagerAdapter::requestTimerOut);
        QSignalSpy renew(&adapter, &LuLessonManagerAdapter::lessonlistRenewSignal);
        QSignalSpy box(&adapter, &LuLessonManagerAdapter::sigMessageBoxInfo);
        QSignalSpy tip(&adapter, &LuLessonManagerAdapter::showEnterRoomStatusTips);
        adapter.getEnterClass("4175511", grade);
        QTRY_COMPARE_WITH_TIMEOUT(events("enterClassroomFinished").size(), 1, 6000);

        QCOMPARE(events("enterClassroom").size(), 1);
        QCOMPARE(events("enterClassroom").first().value("lessonId").toString(), QString("4175511"));
        // The start record names no interface; that key belongs to the record of the end.
        QVERIFY(!events("enterClassroom").first().contains("api_name"));
        const QJsonObject finished = events("enterClassroomFinished").first();
        QCOMPARE(finished.value("api_name").toString(), apiName);
        QCOMPARE(finished.value("errMsg").toString(), errMsg);
        // The default of -1 keeps a missing or non-numeric result from passing as the expected 0.
        QCOMPARE(finished.value("result").toInt(-1), result);
        QCOMPARE(finished.value("lessonType").toString(), QString("1"));
        QCOMPARE(finished.value("lessonPlanStartTime").toString(), QString("2020-04-28 10:00"));
        QCOMPARE(finished.value("userName").toString(), QString("abc"));
        // Each letter means exactly one signal and its absence none. For "tr" the four counts are
        // 1, 1, 0 and 0.
        QCOMPARE(timerOut.count(), int(heard.contains('t')));
        QCOMPARE(renew.count(), int(heard.contains('r')));
        QCOMPARE(box.count(), int(heard.contains('m')));
        QCOMPARE(tip.count(), int(heard.contains('s')));
        if (heard.contains('m'))
            QCOMPARE(box.first().first().toString(), parsed(QString::fromUtf8(body)).value("message").toString());
        // A dropped connection may be tried once more by the network layer.
        QCOMPARE(qMin(m_stub.count(kEnter), 1), online || grade ? 1 : 0);
        QCOMPARE(m_stub.count(kLookup), apiName == QLatin1String("getCloudServerIp") ? 1 : 0);
        // The rows with a message box are those that leave the shared flag set, which blocks a
        // later start.
        QCOMPARE(LuLessonManagerAdapter::enterRefused(), heard.contains('m'));
        // The offline row with grade 0 has no request to look at.
        if (m_stub.count(kEnter)) {
            const HttpStub::Request e = m_stub.lastRequest(kEnter);
            QCOMPARE(e.method, QByteArray("POST"));
            QCOMPARE(e.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            QVERIFY(e.signValid);
            QCOMPARE(e.param("sysInfo"), QString("WIN"));
            QCOMPARE(e.param("appSource"), QString("LUMO"));
            QCOMPARE(e.param("umengAppKey"), QString("0123456789abcdef01234567"));
        }
        // The key has just been seen in the request, so it is in use, but neither it nor the token
        // may show up in a log message. The offending line is printed on failure.
        for (const QString &line : g_messages)
            QVERIFY2(!line.contains("0123456789abcdef01234567") && !line.contains("tok-5566778899aa"), qPrintable(line));
    }

    // Padding adds 1 to 8 bytes to reach a multiple of 8, and a byte is two hex digits. The 11
    // characters of cls.example become 16 bytes and 32 digits, 7 become 8 bytes and 16, and 8 need
    // a whole extra block, which gives 32. The empty host is one block of padding.
    void httpDnsCodec_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("hexDigits");
        QTest::newRow("short host") << "cls.example" << 32;
        QTest::newRow("8 characters: a block of padding") << "abcdefgh" << 32;
        QTest::newRow("7 characters") << "abcdefg" << 16;
        QTest::newRow("empty") << "" << 16;
    }

    void httpDnsCodec()
    {
        QFETCH(QString, host);
        QFETCH(int, hexDigits);
        const QString hex = HttpDnsCodec::encodeHost(host, kDesKey);
        QCOMPARE(hex.size(), hexDigits);
        QCOMPARE(hex, hex.toLower());
        // The openssl program is a second implementation, so a mistake that encoding and decoding
        // share would still be noticed.
        QCOMPARE(hex.toLatin1(), opensslDes(host.toLatin1()));
        QCOMPARE(HttpDnsCodec::decodeAnswer(hex.toLatin1(), kDesKey), host);
        // A trailing partial block is dropped; invalid padding stays.
        QCOMPARE(HttpDnsCodec::decodeAnswer(hex.toLatin1() + "abcd", kDesKey), host);
        // Text that is not hex decodes to nothing, and a key of the wrong length below enciphers
        // nothing. QCOMPARE treats null and empty strings as equal.
        QCOMPARE(HttpDnsCodec::decodeAnswer("zz", kDesKey), QString());
        QCOMPARE(HttpDnsCodec::encodeHost(host, "short"), QString());
    }

    // What the lookup answers, and where the classroom is started then.
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("answer");   // empty: none (500)
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QByteArray>("dnsPlain"); // enciphered by openssl; "-": the DNS service stays silent
        QTest::addColumn<bool>("cached");         // QtEnter.dll holds a server
        QTest::addColumn<QString>("address");     // empty: no start
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("udpPort");
        QTest::addColumn<QString>("errMsg");
        // The reason is appended to this text: the deciphered DNS answer, the lookup answer
        // itself, or nothing when the DNS service stayed silent.
        const QString unresolved = QStringLiteral("dns解析失败并且无本地缓存IP，解析失败原因为");
        QTest::newRow("type 2: the address itself") << QByteArray(R"({"data":{"type":2,"ip":"10.1.2.3","port":5122,"udpPort":5120}})")
            << false << QByteArray() << false << "10.1.2.3" << "5122" << "5120" << "";
        // The first address before the semicolon is used. The second one and the part after the
        // comma do not reach the launch file.
        QTest::newRow("type 1: resolved by HTTPDNS") << QByteArray(R"({"data":{"type":1,"ip":"cls.example","port":5122,"udpPort":5120}})")
            << false << QByteArray("1.2.3.4;5.6.7.8,60") << false << "1.2.3.4" << "5122" << "5120" << "";
        // Nothing stands before the comma, so there is no address; the deciphered ",60" becomes
        // the reason.
        QTest::newRow("type 1: nothing resolved") << QByteArray(R"({"data":{"type":1,"ip":"cls.example","port":5122}})")
            << false << QByteArray(",60") << false << "" << "" << "" << unresolved + ",60";
        // The row passes only if the entry gives up within the 5 seconds that lookup waits for the
        // record.
        QTest::newRow("type 1: silent DNS service, bounded") << QByteArray(R"({"data":{"type":1,"ip":"cls.example"}})")
            << false << QByteArray("-") << false << "" << "" << "" << unresolved;
        // Address and ports of the answer are all ignored: the address comes from
        // Home/fallbackClassroomServer, and ports 1 and 2 become 5122 and 5120.
        QTest::newRow("type 3: the fallback") << QByteArray(R"({"data":{"type":3,"ip":"ignored","port":1,"udpPort":2}})")
            << false << QByteArray() << false << "10.9.8.7" << "5122" << "5120" << "";
        // The cache file holds an address and a port but no UDP port, so that value is empty in
        // the launch file.
        QTest::newRow("no answer, the cached server") << QByteArray() << false << QByteArray() << true
            << "10.5.5.5" << "6000" << "" << "";
        QTest::newRow("no answer, nothing cached") << QByteArray() << false << QByteArray() << false
            << "" << "" << "" << "getCloudServerIp接口数据获取失败: 数据为空";
        // Told apart from the row above by its text: there the server answered with an error, here
        // it did not answer in time.
        QTest::newRow("silent lookup, nothing cached") << QByteArray() << true << QByteArray() << false
            << "" << "" << "" << "getCloudServerIp接口访问超时";
        QTest::newRow("no data") << QByteArray(R"({"result":"fail"})") << false << QByteArray() << false
            << "" << "" << "" << "getCloudServerIp接口数据获取失败:  {\"result\":\"fail\"}";
        // An array in place of the object is treated like missing data, and the answer is quoted
        // in the text.
        QTest::newRow("data as an array") << QByteArray(R"({"data":[1,2]})") << false << QByteArray() << false
            << "" << "" << "" << "getCloudServerIp接口数据获取失败:  {\"data\":[1,2]}";
        // A number is not turned into the text "10". The address counts as empty, so the entry
        // fails even with type 2, and the whole answer is given as the reason.
        QTest::newRow("ip as a number") << QByteArray(R"({"data":{"type":2,"ip":10,"port":5122}})") << false << QByteArray()
            << false << "" << "" << "" << unresolved + R"({"data":{"type":2,"ip":10,"port":5122}})";
        // Ports are read as numbers, so the text "5122" and the missing udpPort both become 0. The
        // address is good, and the classroom is started all the same.
        QTest::newRow("port as text") << QByteArray(R"({"data":{"type":2,"ip":"10.1.2.3","port":"5122"}})") << false
            << QByteArray() << false << "10.1.2.3" << "0" << "0" << "";
    }

    void lookup()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, silent);
        QFETCH(QByteArray, dnsPlain);
        QFETCH(bool, cached);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, udpPort);
        QFETCH(QString, errMsg);
        m_stub.setJson(kEnter, kEnterOk);
        if (silent)
            m_stub.setNeverAnswer(kLookup);
        else if (answer.isEmpty())
            m_stub.setStatus(kLookup, 500);
        else
            m_stub.setJson(kLookup, answer);
        if (dnsPlain == "-")
            m_dns.setNeverAnswer("/d");
        else if (!dnsPlain.isEmpty())
            m_dns.setJson("/d", opensslDes(dnsPlain));
        // The block closes the settings and so writes the file before the entry reads it. The
        // current folder is the temporary one, which is where the adapter looks for QtEnter.dll.
        if (cached) {
            QSettings s(m_dir.filePath("QtEnter.dll"), QSettings::IniFormat);
            s.setValue("EnterIp/currentIpStu", "10.5.5.5");
            s.setValue("EnterIp/currentPortStu", "6000");
        }
        // A file left by an earlier row would otherwise hide that a failing row wrote nothing, or
        // a starting row nothing new.
        QFile::remove(HomeLauncher::launchFolder() + "stutemp.ini");
        const int started = m_folder->records("duopupil").size();

        auto o = options();
        o.serverLookupTimeoutMs = 400; // below the client's long bound: a silent lookup counts as timed out
        LuLessonManagerAdapter adapter(o, nullptr);
        QSignalSpy done(&adapter, &LuLessonManagerAdapter::downloadFinished);
        adapter.getEnterClass("4175511", 3);
        // A row without an address must end in one record and no launch. It returns here because
        // there is no classroom to wait for or to end.
        if (address.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(events("enterClassroomFinished").size(), 1, 5000);
            const QJsonObject finished = events("enterClassroomFinished").first();
            QCOMPARE(finished.value("api_name").toString(), QString("getCloudServerIp"));
            QCOMPARE(finished.value("errMsg").toString(), errMsg);
            QVERIFY(done.isEmpty());
            QVERIFY(launchFile("stutemp.ini").isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
        // On a start no finished record is written; in these tests it stands for an entry that
        // failed.
        QVERIFY(events("enterClassroomFinished").isEmpty());
        const HttpStub::Request l = m_stub.lastRequest(kLookup);
        QCOMPARE(l.param("appVersion"), QString("2.4"));
        QVERIFY(l.signValid);
        // The chosen server has to agree in three places: the adapter, the launch file and the
        // cache for the next entry.
        QCOMPARE(adapter.serverIp(), address);
        const QJsonObject second = secondDocument("stutemp.ini");
        QCOMPARE(second.value("address").toString(), address);
        // The ports are text in the launch file although the answer has them as numbers: 5122
        // becomes "5122".
        QCOMPARE(second.value("port").toString(), port);
        QCOMPARE(second.value("udpPort").toString(), udpPort);
        QSettings enter(m_dir.filePath("QtEnter.dll"), QSettings::IniFormat);
        QCOMPARE(enter.value("EnterIp/currentIpStu").toString(), address);
        QCOMPARE(enter.value("EnterIp/currentPortStu").toString(), port);
        if (answer.contains("\"type\":2")) {
            QSettings selected(HomeLauncher::launchFolder() + "stuconfig.ini", QSettings::IniFormat);
            QCOMPARE(selected.value("SelectItem/ipitem").toString(), address);
        }
        // Only the resolved row arrives here, since the two failing DNS rows have returned. The
        // raw query is compared, so the order of the parameters counts as well as the enciphered
        // host.
        if (!dnsPlain.isEmpty()) {
            const HttpStub::Request d = m_dns.lastRequest("/d");
            QCOMPARE(d.method, QByteArray("GET"));
            QCOMPARE(d.rawQuery, "dn=" + opensslDes("cls.example") + "&id=191&ttl=1");
        }
        // The program is waited for and then ended, so that none runs on into the next test.
        // studentLaunch counts running programs and expects exactly one.
        QVERIFY(m_folder->waitForRecords("duopupil", started + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("duopupil"));
    }

    // The student's launch document, byte for byte, and the classroom's start and end.
    void studentLaunch()
    {
        m_stub.setJson(kEnter, kEnterOk);
        m_stub.setJson(kLookup, R"({"data":{"type":2,"ip":"10.1.2.3","port":5122,"udpPort":5120}})");
        const int started = m_folder->records("duopupil").size();
        // On the heap, so that the test can destroy it while the classroom is still running.
        auto adapter = std::make_unique<LuLessonManagerAdapter>(options(), nullptr);
        adapter->lessonType = "1";
        QSignalSpy hide(adapter.get(), &LuLessonManagerAdapter::hideEnterClassRoomItem);
        QSignalSpy renew(adapter.get(), &LuLessonManagerAdapter::lessonlistRenewSignal);
        enter(*adapter);
        QCOMPARE(hide.count(), 1);

        const QByteArray text = launchFile("stutemp.ini");
        // The answer is parsed and written again, which sorts the keys and indents them. The
        // expected text takes the same route, since the raw bytes of kEnterOk would not match.
        const QByteArray first = QJsonDocument(QJsonDocument::fromJson(kEnterOk).object()).toJson();
        // MD5Pwd leads the second document because keys are sorted and capitals come before small
        // letters.
        QVERIFY(text.startsWith(first + "###{\n    \"MD5Pwd\": \"d1p7pj1ha1wru5sj\",\n"));
        const QJsonObject second = secondDocument("stutemp.ini");
        // The complete list is compared, so an additional key fails as surely as a missing one.
        QCOMPARE(second.keys(), (QStringList{"MD5Pwd", "address", "apiVersion", "appVersion", "deviceInfo", "id", "lat",
                                             "lessonType", "lng", "logTime", "mobileNo", "plat", "port", "token",
                                             "udpPort", "userName"}));
        QCOMPARE(second.value("id").toString(), QString("1234567"));
        // The session's location is split at the comma, longitude first.
        QCOMPARE(second.value("lng").toString(), QString("121.4768"));
        QCOMPARE(second.value("lat").toString(), QString("31.2243"));
        QCOMPARE(second.value("plat").toString(), QString("S"));
        QCOMPARE(second.value("lessonType").toString(), QString("1"));
        QCOMPARE(second.value("token").toString(), QString("tok-5566778899aa"));
        // The file holds the token and the password digest, so only the owner may read it, and
        // only the owner may enter its folder.
        QCOMPARE(modeOf(HomeLauncher::launchFolder() + "stutemp.ini"), 0600);
        QCOMPARE(modeOf(HomeLauncher::launchFolder()), 0700);

        QVERIFY(m_folder->waitForRecords("duopupil", started + 1));
        const QJsonObject record = m_folder->records("duopupil").last();
        // The classroom gets nothing on its command line, where other users' process lists could
        // show it. It has to find everything in the file.
        QCOMPARE(record.value("arguments").toArray().size(), 0);
        // The recorder read the same bytes at its start, so the file was complete before the
        // program was launched.
        QCOMPARE(record.value("launchFiles").toObject().value("stutemp.ini").toObject().value("text").toString().toUtf8(), text);

        // The screen goes; the classroom runs on.
        adapter.reset();
        // Gives a program tied to the adapter's lifetime the time to go down before the count.
        QTest::qWait(200);
        QCOMPARE(m_folder->runningPids("duopupil").size(), 1);
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("duopupil"));
        for (const QString &line : g_messages)
            QVERIFY2(!line.contains("tok-5566778899aa") && !line.contains("d1p7pj1ha1wru5sj"), qPrintable(line));
    }

    // A classroom that ends tells the screen that started it.
    void endOfTheClassroomRenewsTheList()
    {
        m_stub.setJson(kEnter, kEnterOk);
        // Type 3 alone is enough for a start, since address and ports come from the fallback.
        m_stub.setJson(kLookup, R"({"data":{"type":3}})");
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy renew(&adapter, &LuLessonManagerAdapter::lessonlistRenewSignal);
        const int started = m_folder->records("duopupil").size();
        enter(adapter);
        QVERIFY(m_folder->waitForRecords("duopupil", started + 1));
        // The start itself must not renew the list; the one signal expected comes after the
        // program has ended.
        QCOMPARE(renew.count(), 0);
        m_folder->endAll();
        QTRY_COMPARE(renew.count(), 1);
    }

    // The id is the user id followed by the draw in two digits: 1234567 with draw 7 gives
    // 123456707, with 0 it gives 123456700. A location counts only when it has exactly two parts;
    // one or three give 0 for both coordinates.
    void sitInLaunch_data()
    {
        QTest::addColumn<int>("draw");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("lng");
        QTest::addColumn<QString>("lat");
        QTest::newRow("draw 7") << 7 << "121.4768,31.2243" << "123456707" << "121.4768" << "31.2243";
        QTest::newRow("draw 42, no location yet") << 42 << "0,0" << "123456742" << "0" << "0";
        QTest::newRow("draw 0, location without a comma") << 0 << "121.4768" << "123456700" << "0" << "0";
        QTest::newRow("three parts") << 99 << "1,2,3" << "123456799" << "0" << "0";
    }

    void sitInLaunch()
    {
        QFETCH(int, draw);
        QFETCH(QString, location);
        // Overrides what init has just set, and init puts the usual location back before the next
        // row.
        HomeSession::instance().location = location;
        // A sit-in needs startFlag 1; with 0 or no flag it would end before the lookup.
        m_stub.setJson(kEnter, R"({"result":"success","message":"success","data":{"startFlag":1}})");
        m_stub.setJson(kLookup, R"({"data":{"type":3}})");
        const int started = m_folder->records("sitinroom").size();
        LuLessonManagerAdapter adapter(options(true, draw), nullptr);
        adapter.setUserType(false);
        enter(adapter);
        const QJsonObject second = secondDocument("stutempattend.ini");
        QTEST(second.value("id").toString(), "id");
        QTEST(second.value("lng").toString(), "lng");
        QTEST(second.value("lat").toString(), "lat");
        QVERIFY(m_folder->waitForRecords("sitinroom", started + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("sitinroom"));
    }

    // Refused in between: the file is written, nothing starts, the screen still hears the end.
    void refusedEntryStartsNothing()
    {
        m_stub.setJson(kEnter, kEnterOk);
        // The refusal of another screen arrives while this entry looks the server up.
        m_stub.setJson(kLookup, R"({"data":{"type":3}})");
        // The flag is set as soon as the lookup request arrives, and the answer follows 300 ms
        // later. So the refusal is in place when the adapter decides about the start.
        m_stub.setDelay(kLookup, 300);
        const auto connection = connect(&m_stub, &HttpStub::requestReceived, this, [](const HttpStub::Request &r) {
            if (r.path == kLookup)
                LuLessonManagerAdapter::setEnterRefused(true);
        });
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy done(&adapter, &LuLessonManagerAdapter::downloadFinished);
        QSignalSpy hide(&adapter, &LuLessonManagerAdapter::hideEnterClassRoomItem);
        QFile::remove(HomeLauncher::launchFolder() + "stutemp.ini");
        const int started = m_folder->records("duopupil").size();
        adapter.getEnterClass("4175511", 3);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
        // studentLaunch expects one such signal for a real start. Here downloadFinished comes
        // without it.
        QCOMPARE(hide.count(), 0);
        QVERIFY(!launchFile("stutemp.ini").isEmpty());
        // The stub outlives this test; a connection left in place would refuse the entries of
        // later tests at their lookup.
        disconnect(connection);
        // Proving that nothing starts means waiting for a while: half a second without a new
        // record counts as no start.
        QVERIFY(!m_folder->waitForRecords("duopupil", started + 1, 500));
    }

    // A launch file that cannot be written is recorded; the start is still tried.
    void unwritableLaunchFile()
    {
        m_stub.setJson(kEnter, kEnterOk);
        m_stub.setJson(kLookup, R"({"data":{"type":3}})");
        const QString path = HomeLauncher::launchFolder() + "stutemp.ini";
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy done(&adapter, &LuLessonManagerAdapter::downloadFinished);
        const int started = m_folder->records("duopupil").size();
        adapter.getEnterClass("4175511", 3);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
        // Removed before the checks below, any of which may leave the function, because later
        // tests need to write a file at this path. rmdir succeeds only on an empty folder.
        QVERIFY(QDir().rmdir(path));
        const QList<QJsonObject> finished = events("enterClassroomFinished");
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().value("errMsg").toString(), QString("进入教室失败，配置文件不存在"));
        // The failure lies in the local file and not in a server call, so no interface is named.
        QVERIFY(!finished.first().contains("api_name"));
        QVERIFY(m_folder->waitForRecords("duopupil", started + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("duopupil"));
    }

    // A lesson id beyond every integer type, in the request and in the answer.
    void hugeIds()
    {
        // As a JSON number this id exceeds 64 bits and becomes a rounded double. The test asks
        // only that parsing it, and the port of 20 digits below, does not stop the start.
        m_stub.setJson(kEnter, R"({"result":"success","message":"success","data":{"lessonId":123456789012345678901234567890}})");
        m_stub.setJson(kLookup, R"({"data":{"type":2,"ip":"10.1.2.3","port":99999999999999999999}})");
        LuLessonManagerAdapter adapter(options(), nullptr);
        QSignalSpy done(&adapter, &LuLessonManagerAdapter::downloadFinished);
        const int started = m_folder->records("duopupil").size();
        adapter.getEnterClass("123456789012345678901234567890", 3);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
        // The id given by the caller travels as text from end to end, so all 30 digits arrive
        // unchanged.
        QCOMPARE(m_stub.lastRequest(kEnter).param("lessonId"), QString("123456789012345678901234567890"));
        QVERIFY(!launchFile("stutemp.ini").isEmpty());
        QVERIFY(m_folder->waitForRecords("duopupil", started + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("duopupil"));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestHomeLessons)
#include "tst_homelessons.moc"
