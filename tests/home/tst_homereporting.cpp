// The home's reporters as its start-up sets them up, in one process against
// a plain API stub and two TLS collection stubs: the quality-of-service
// reporter's and usage sender's, and the student reporter's own.
#include "HomeProfile.h"
#include "HomeReporting.h"
#include "HomeSession.h"
#include "HttpStub.h"
#include "pc-common/qos/LuQosManager.h"
#include "LuQosManagerForStuM.h"
#include "LumoSettings.h"
#include "PingbackManager.h"
#include "ProtocDecoder.h"
#include "TlsHttpStub.h"

#include <QDir>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Both TLS stubs serve this path, so a request count means something only together with the stub
// it is read from.
const QString kClient = QStringLiteral("/client");
const QString kUsage = QStringLiteral("/buryPoint/pc");
const QString kNow = QStringLiteral("/v2.4/now");

// An unreadable file gives the same empty array as an empty file.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/qos/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The reporters are process-wide singletons, so the slots build on each other and Qt Test runs
// them in the order declared. initTestCase() starts the stubs, writes their addresses to the
// settings and sets up the reporters; startUp() checks what that alone sent. Later slots read a
// stub's request count, trigger one event and wait for the count to grow by one, which keeps
// earlier traffic out of the result.
class TestHomeReporting : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The process must leave m_dir before the directory is removed with this object, hence the way
    // back is kept.
    QString m_oldCurrent;
    HttpStub m_api;
    TlsHttpStub m_qos; // LuQosManager's "/client" and the usage sender's "/buryPoint/pc"
    TlsHttpStub m_stu; // the student reporter's "/client"
    ProtocDecoder m_decoder{QStringLiteral(LUMO_PROTOC), QStringLiteral(LUMO_PINGBACK_PROTO), QStringLiteral("LogEntry")};

    // Gives one line per field, with the path, a colon and the value: strings stay quoted, as in
    // baseInfo.eventId: "appLanuch", enum values are bare, as in baseInfo.type: CLICK.
    QStringList decoded(const QByteArray &bytes) const { return ProtocDecoder::flatten(m_decoder.decode(bytes)); }
    // Returns the decoded fields of the first usage request with this event id, or an empty list
    // if there is none. The usage rows of events() use different ids, so one match identifies the
    // row's record.
    QStringList lastUsage(const QString &eventId)
    {
        for (const HttpStub::Request &r : m_qos.http().requests(kUsage)) {
            const QStringList fields = decoded(r.body);
            if (fields.contains(QStringLiteral("baseInfo.eventId: \"%1\"").arg(eventId)))
                return fields;
        }
        return QStringList();
    }

private slots:
    // The order matters: the ports exist only once the stubs run, the settings need the ports, and
    // the reporters need the settings, the replies and the crash record. If a check fails here, Qt
    // Test skips the test slots.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
        QVERIFY(m_qos.start());
        QVERIFY(m_stu.start());
        m_qos.trustInThisProcess();
        m_stu.trustInThisProcess();
        m_api.setSignEncoding(HttpStub::SignEncoding::Latin1);
        m_api.setDefaultReplies();
        // The replies are in place before the reporters start, because the crash record is sent as
        // part of their start.
        m_qos.http().setJson(kClient, R"({"result":"success"})");
        m_qos.http().setJson(kUsage, R"({"code":0})");
        m_stu.http().setJson(kClient, R"({"result":"success"})");
        const QString ini = m_dir.filePath(QStringLiteral("lumo.ini"));
        {
            // The inner scope ends the QSettings object, which writes its values out before the
            // file is handed to LumoSettings.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Environment/defaultApiUrl", QString("127.0.0.1:%1/v2.4").arg(m_api.port()));
            // Formal and test keys name the same stub, so the result doesn't hang on which of the
            // two the reporter picks.
            for (const char *key : {"usageFormalHost", "usageTestHost", "qosFormalHost", "qosTestHost"})
                s.setValue(QStringLiteral("Reporting/") + QLatin1String(key), m_qos.hostAndPort());
            // A stub of its own shows which reporter sent a record, although both post to the same
            // path.
            for (const char *key : {"stuQosFormalHost", "stuQosTestHost"})
                s.setValue(QStringLiteral("Reporting/") + QLatin1String(key), m_stu.hostAndPort());
        }
        LumoSettings::setFilePath(ini);
        // The crash record a one-to-one classroom left in the shared working directory.
        m_oldCurrent = QDir::currentPath();
        // The record's name below is relative, so the directory has to change before the file is
        // created.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QFile crash(QStringLiteral("crash.dll"));
        QVERIFY(crash.open(QIODevice::WriteOnly));
        crash.write(fixture("crash.dll"));
        // Closing flushes the bytes, so the reporter started next finds the whole record.
        crash.close();

        HomeReporting::initReporters(QStringLiteral("stu"));
        // This runs before any slot gives the session a user id; usageUserStaysEmpty() depends on
        // that.
        HomeReporting::setUsageValues(HomeProfile::make(), HomeSession::instance());
    }

    void cleanupTestCase()
    {
        QDir::setCurrent(m_oldCurrent);
        LumoSettings::setFilePath(QString());
    }

    // Two server-time requests, both with an empty token; the crash record goes
    // once to the quality-of-service reporter's own endpoint.
    void startUp()
    {
        // Read without waiting: both requests have to be through by the time initTestCase()
        // returns.
        QCOMPARE(m_api.count(kNow), 2);
        for (const HttpStub::Request &now : m_api.requests(kNow)) {
            // An empty token puts the two names side by side; a token abc would read
            // &token=abc&sign= instead.
            QVERIFY(now.body.contains("&token=&sign="));
            QVERIFY(now.signValid);
        }
        QVERIFY(!QFile::exists(QStringLiteral("crash.dll")));
        QVERIFY(m_qos.http().waitForRequests(kClient, 1));
        QCOMPARE(m_qos.http().lastRequest(kClient).body, fixture("crash.dll"));
        // Proving that nothing more comes takes the full 300 ms. The student stub's count is read
        // after it, so a stray record there has had the same time to arrive.
        QVERIFY(!m_qos.http().waitForRequests(kClient, 2, 300));
        QCOMPARE(m_stu.http().count(kClient), 0);
        QCOMPARE(LuQosManagerForStuM::getInstance()->reporter()->userType(), QStringLiteral("stu"));
        QVERIFY(LuQosManagerForStuM::getInstance()->reporter()->pendingRecords().isEmpty());
    }

    // Which reporter an event of the home reaches, and in what form.
    void events_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("msgData");
        QTest::addColumn<bool>("student");
        QTest::addColumn<QStringList>("expected"); // usage lines, or "key=value" of the JSON data
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("1 appLanuch: a usage record without extras") << "appLanuch" << QByteArray() << false
            << QStringList{"baseInfo.eventId: \"appLanuch\"", "baseInfo.type: CLICK", "baseInfo.userType: STU",
                           "baseInfo.company: LUMO", "baseInfo.business: \"rurUreze_2\"", "baseInfo.appVersion: \"5.04.01.131\""}
            << QStringList{"extraInfo", "baseInfo.userId"};
        // Only the extra's key is compared, not its value.
        QTest::newRow("2 switchIdentity reports switchRole") << "switchIdentity" << QByteArray(R"({"switchRole":"切换至家长"})")
            << false << QStringList{"baseInfo.eventId: \"switchIdentity\"", "extraInfo.key: \"switchRole\""}
            << QStringList{"baseInfo.userId"};
        // lessonType and lessonId aren't in the message data, yet both must arrive with empty
        // values, and userType must be added as well. A result key must not appear, since the data
        // has none; the next row passes one and expects it back.
        QTest::newRow("5 loadScheduleData: a student record") << "loadScheduleData"
            << QByteArray(R"({"userId":"42","userName":"abc","appVersion":"5.04.01.131","actionType":"getLessonList"})") << true
            << QStringList{"msgType=loadScheduleData", "lessonType=", "lessonId=", "userId=42", "userName=abc",
                           "appVersion=5.04.01.131", "actionType=getLessonList", "userType=stu"}
            << QStringList{"result"};
        QTest::newRow("5 loadScheduleDataFinished") << "loadScheduleDataFinished"
            << QByteArray(R"({"userId":"42","userName":"abc","appVersion":"5","actionType":"a","result":"1","errMsg":""})") << true
            << QStringList{"msgType=loadScheduleDataFinished", "lessonId=", "result=1", "errMsg="} << QStringList();
    }

    void events()
    {
        QFETCH(QString, event);
        QFETCH(QByteArray, msgData);
        QFETCH(bool, student);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const int usageBefore = m_qos.http().count(kUsage);
        const int stuBefore = m_stu.http().count(kClient);
        // Empty message data parses to a null document, whose object is empty.
        const QJsonObject fields = QJsonDocument::fromJson(msgData).object();

        // The launch has its own entry point and takes no message fields; the other rows go to the
        // singleton that their student flag selects.
        if (event == QLatin1String("appLanuch"))
            HomeReporting::reportLaunch(HomeSession::instance().appVersion, 3200);
        else if (student)
            LuQosManagerForStuM::getInstance()->addBePushedMsg(event, fields);
        else
            LuQosManager::getInstance()->addBePushedMsg(event, fields);

        if (!student) {
            QVERIFY(m_qos.http().waitForRequests(kUsage, usageBefore + 1));
            const QStringList lines = lastUsage(event);
            // Whole lines are compared, so a value that merely contains the expected one doesn't
            // pass.
            for (const QString &line : expected)
                QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in\n") + lines.join('\n')));
            // The prefix is escaped, so its dots are literal, and must end at a word boundary:
            // extraInfo finds extraInfo.key, while baseInfo.userId would not find a field named
            // baseInfo.userIdentity.
            for (const QString &prefix : absent)
                QVERIFY2(lines.filter(QRegularExpression("^" + QRegularExpression::escape(prefix) + "\\b")).isEmpty(),
                         qPrintable(prefix + QStringLiteral(" in\n") + lines.join('\n')));
            // The event must reach one reporter only, so the other stub is watched for 200 ms.
            QVERIFY(!m_stu.http().waitForRequests(kClient, stuBefore + 1, 200));
            return;
        }
        QVERIFY(m_stu.http().waitForRequests(kClient, stuBefore + 1));
        const HttpStub::Request request = m_stu.http().lastRequest(kClient);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject record = QJsonDocument::fromJson(request.body).object();
        const QJsonObject data = record.value("data").toObject();
        // msgType sits at the top level of the record, the other keys inside its data object.
        for (const QString &pair : expected) {
            const QString key = pair.section('=', 0, 0);
            // Everything after the first equals sign is the value, so lessonType= gives the key
            // lessonType and an empty value.
            const QString value = pair.section('=', 1);
            const QString got = key == QLatin1String("msgType") ? record.value(key).toString() : data.value(key).toString();
            // A missing key also reads as an empty string, so lessonId= would match a record
            // without it; contains() makes the key itself compulsory.
            QVERIFY2(got == value && (key == QLatin1String("msgType") || data.contains(key)),
                     qPrintable(pair + QStringLiteral(" not in ") + QString::fromUtf8(request.body)));
        }
        for (const QString &key : absent)
            QVERIFY(!data.contains(key));
        QVERIFY(!m_qos.http().waitForRequests(kUsage, usageBefore + 1, 200));
    }

    // The failure path of the small-group entry initialises the reporter again:
    // no buffer is consumed twice and the same live ids are registered.
    void secondInitialisation()
    {
        LuQosManager *qos = LuQosManager::getInstance();
        const QString startText = QStringLiteral(R"({"data":{"lessonId":77}}###{"appVersion":"5.04.01.131","userName":"abc"})");
        // The first call with this text sets the live ids that the second call is measured
        // against.
        qos->initQosManager(startText, QStringLiteral("STU"));
        const QStringList live = lumopingback::PingbackManager::getInstance()->liveEventIds();
        QVERIFY(!live.isEmpty());
        qos->initQosManager(startText, QStringLiteral("STU"));
        QCOMPARE(lumopingback::PingbackManager::getInstance()->liveEventIds(), live);
        QVERIFY(qos->pendingRecords().isEmpty());
        // The one request is the crash record from the start; neither call may send it again.
        QCOMPARE(m_qos.http().count(kClient), 1);
        const int usageBefore = m_qos.http().count(kUsage);
        qos->addBePushedMsg(QStringLiteral("LUMenterClassroomFinished"), {{"result", "0"}});
        QVERIFY(m_qos.http().waitForRequests(kUsage, usageBefore + 1));
        // The stub sees the request before the reporter has handled the reply, so this polls with
        // the event loop running instead of checking once.
        QTRY_VERIFY(qos->recordInFlight().isEmpty());
    }

    // A login sets the session's user; the usage records of the run keep the empty one.
    void usageUserStaysEmpty()
    {
        // The id is set long after setUsageValues() ran, so it must not show up in the record sent
        // next.
        HomeSession::instance().userId = QStringLiteral("1001");
        const int usageBefore = m_qos.http().count(kUsage);
        LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("switchIdentity"), {{"switchRole", "切换至学生"}});
        QVERIFY(m_qos.http().waitForRequests(kUsage, usageBefore + 1));
        const auto usage = m_qos.http().requests(kUsage);
        // Four come from the run so far: the launch and switchIdentity rows of events(), the
        // classroom event of secondInitialisation() and the record just sent. The slot therefore
        // needs those before it.
        QVERIFY(usage.size() >= 4);
        for (const HttpStub::Request &r : usage) {
            const QStringList lines = decoded(r.body);
            QVERIFY2(lines.contains(QStringLiteral("baseInfo.userType: STU")), qPrintable(lines.join('\n')));
            QVERIFY2(lines.filter(QStringLiteral("baseInfo.userId")).isEmpty(), qPrintable(lines.join('\n')));
        }
        // The session is shared by the whole process, so the id is taken back.
        HomeSession::instance().userId.clear();
    }
};

QTEST_MAIN(TestHomeReporting)
#include "tst_homereporting.moc"
