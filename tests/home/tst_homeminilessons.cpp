// The home's small-group service against the platform stub: the signed GETs
// and what they answer, the group-classroom entry with the launch recorders
// standing in for the classrooms, the previewer files, and the recording
// downloads with the player's command line and environment.
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "home/LuMiniLessonManager.h"
#include "pc-common/qos/LuQosManager.h"
#include "LumoSettings.h"
#include "SuiteProcess.h"
#include "TlsHttpStub.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Runs LuMiniLessonManager against local HTTP servers and checks what it requests, signals, writes
// to disk and starts. The client, the event recorder and the launcher are built once in
// initTestCase() and shared, while init() resets the session, request logs, recorded events and
// output folders before each test function and data row. A test sets the replies it needs, builds
// a manager from options(), calls it and then reads the request log, signal spies, launch files
// and program records. Many checks follow the call directly and so rely on it returning after its
// requests are done; started programs run on their own and must be waited for.
const QByteArray kDesKey = "Tk7#pQ2z";
const QString kMini = QStringLiteral("/v1.0.0/marketing/app/api/s");
const QString kRoom = kMini + QStringLiteral("/enter/room");
const QString kDomain = kMini + QStringLiteral("/agora/domain");
const QString kGo = kMini + QStringLiteral("/catalog/go");
const QString kNotice = kMini + QStringLiteral("/notice/class");
const QString kPreview = kMini + QStringLiteral("/catalog/preview/courseware");
const QString kPlayback = kMini + QStringLiteral("/playback");
const QByteArray kAudio = QByteArray("ID3\x03\x00audio-bytes", 16);

// Filled by recordingHandler() and emptied in init(), so a test sees the log lines of its own row.
// h5Url() searches it for the masked token.
QStringList g_messages;
QtMessageHandler g_previous = nullptr;
// Stores the text and then passes the message on, so the normal test output stays complete.
// g_previous is still null between the installation of this handler and the assignment of its
// result, which is why the pointer is tested.
void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

// DES-ECB with PKCS#5 padding by the openssl program, as lower-case hex.
QByteArray opensslDes(const QByteArray &plain)
{
    // Encrypting with a separate program gives lookups() an expected value that does not come from
    // the code under test.
    QProcess p;
    // -K takes the raw key as hex, so no password derivation and no salt header come into the
    // output. DES sits in OpenSSL's legacy provider, and naming one provider stops the default one
    // from loading by itself, so both are named.
    p.start("openssl", {"enc", "-e", "-des-ecb", "-K", QString::fromLatin1(kDesKey.toHex()), "-provider", "legacy",
                        "-provider", "default"});
    if (!p.waitForStarted(5000))
        return QByteArray();
    p.write(plain);
    // End of input tells openssl to write the padded last block and exit. With the channel left
    // open it would wait for more data until the timeout below.
    p.closeWriteChannel();
    p.waitForFinished(5000);
    return p.readAllStandardOutput().toHex();
}

// Replaces the push of an event with an entry in a list, so tests can check type and payload
// directly. The rest of LuQosManager stays in place; refusedEntry() reads lessonId() and
// userType() from it.
class RecordingQos : public LuQosManager
{
public:
    using LuQosManager::LuQosManager;
    void addBePushedMsg(const QString &type, const QJsonObject &data) override { events.append({type, data}); }
    // Kept in order of arrival. The object is shared by all tests, so init() has to empty this
    // list.
    QList<QPair<QString, QJsonObject>> events;
};

// A file that is missing or can't be opened gives an empty array, the same as an empty file. Tests
// use this to show that a launch file was not written.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Undoes the hex form in which the player gets its title and folder: "e4b880" becomes three bytes
// and then the single character 一.
QString unhex(const QJsonValue &v)
{
    return QString::fromUtf8(QByteArray::fromHex(v.toString().toLatin1()));
}
} // namespace

class TestHomeMiniLessons : public QObject
{
    Q_OBJECT
private:
    // The servers and the temporary folder are declared before the objects that use them. Members
    // are destroyed in reverse order, so the launcher, recorder, event manager and client go
    // first.
    HttpStub m_stub;
    // A second plain server for the DNS-over-HTTP lookups, so their requests are counted apart
    // from those to the service.
    HttpStub m_dns;
    TlsHttpStub m_tls;
    QTemporaryDir m_dir;
    std::unique_ptr<LuHttpClient> m_client;
    std::unique_ptr<RecordingQos> m_qos;
    std::unique_ptr<LaunchRecorderFolder> m_folder;
    std::unique_ptr<HomeLauncher> m_launcher;

    // The manager gets plain pointers to objects owned by this class, so it must not outlive them;
    // the tests keep it as a local variable. The defaults are a fixed draw of 7, which makes the
    // parent's id predictable, and a stall limit long enough not to disturb a normal download.
    LuMiniLessonManager::Options options(int draw = 7, int stallMs = 15000) const
    {
        LuMiniLessonManager::Options o;
        o.client = m_client.get();
        o.launcher = m_launcher.get();
        o.qos = m_qos.get();
        o.parentDraw = [draw] { return draw; };
        o.downloadStallMs = stallMs;
        return o;
    }
    // The adapter is a temporary and is gone after this line, yet managers built later act on the
    // type it set. The setting therefore outlives both objects, and init() has to put it back to
    // student.
    void setStudent(bool student) const
    {
        LuLessonManagerAdapter::Options o;
        o.client = m_client.get();
        LuLessonManagerAdapter(o, nullptr).setUserType(student);
    }
    static QByteArray launchFile(const QString &name)
    {
        return fileBytes(HomeLauncher::launchFolder() + name);
    }
    // A launch file holds two JSON objects with "###" between them; index 0 picks the first and
    // another index the second. For {"a":1}###{"b":2} the marker is at 7, so the parts are left(7)
    // and mid(10).
    static QJsonObject document(const QString &name, int index)
    {
        const QByteArray text = launchFile(name);
        const int at = text.indexOf("###");
        return QJsonDocument::fromJson(index == 0 ? text.left(at) : text.mid(at + 3)).object();
    }
    // Copies the payloads of one event type in the order they were pushed, so a test can check
    // both their number and their content.
    QList<QJsonObject> qosEvents(const QString &type) const
    {
        QList<QJsonObject> out;
        for (const auto &e : m_qos->events)
            if (e.first == type)
                out.append(e.second);
        return out;
    }
    void setRoom(const QByteArray &answer) { m_stub.setJson(kRoom, answer); }
    // Type 0 uses the domain itself as the address, type 1 resolves it through m_dns and the 5 in
    // lookups() leads to the configured fallback. The ports go out as JSON numbers, while the
    // launch file is expected to hold them as text.
    void setDomain(int domainType, const QString &domain = QStringLiteral("127.0.0.1"))
    {
        m_stub.setJson(kDomain, json({{"data", QJsonObject{{"domain", domain}, {"tcpPort", 6122}, {"udpPort", 6120},
                                                           {"httpPort", 6121}, {"domainType", domainType}}}}));
    }
    // Platform 2 leads to the installed classroom and platform 1 to the web classroom. The result
    // text is a parameter so that refusedEntry() can change its letter case and leave the rest
    // intact.
    static QByteArray roomAnswer(int platform, const QString &result = QStringLiteral("success"))
    {
        return json({{"code", 200},
                     {"message", "ok"},
                     {"result", result},
                     {"success", "true"},
                     {"data", QJsonObject{{"platform", platform},
                                          {"liveRoomDto", QJsonObject{{"liveroomId", 88001}, {"title", "小组课"}}}}}});
    }
    // The room is passed as text, unlike the number in roomAnswer(), because recordings() needs
    // rooms such as "a/b".
    static QJsonObject segment(const QString &room, int number, const QString &voiceUrl, const QString &trailUrl)
    {
        return {{"id", 900 + number}, {"liveroomId", room}, {"number", number}, {"voiceUrl", voiceUrl},
                {"trailUrl", trailUrl}};
    }
    void setPlayback(int platform, const QJsonArray &list)
    {
        m_stub.setJson(kPlayback, json({{"data", QJsonObject{{"platform", platform}, {"list", list}}}}));
    }
    // init() does not clear the program records, so this count grows over the run. Callers take it
    // before the call and compare with that.
    int rewinderStarts() const { return m_folder->records("rewinder").size(); }

private slots:
    void initTestCase()
    {
        // The servers must be listening before the settings below are written, because their port
        // numbers go into those files.
        QVERIFY(m_dir.isValid());
        QVERIFY(m_stub.start());
        QVERIFY(m_dns.start());
        QVERIFY(m_tls.start());
        // Lets the client in this process accept the TLS server's certificate; otherwise the
        // segment that recordings() fetches over TLS would fail.
        m_tls.trustInThisProcess();
        m_stub.setDefaultReplies();
        const QString ini = m_dir.filePath("lumo.ini");
        // The tests change a copy, so the lumo.ini in the build folder keeps its values for other
        // programs.
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini));
        {
            // QSettings writes its values out at the latest when it is destroyed. The inner block
            // ends its life before LumoSettings is pointed at the file.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Home/httpDnsServiceAddress", QString("127.0.0.1:%1").arg(m_dns.port()));
            s.setValue("Home/httpDnsDesKey", QString::fromLatin1(kDesKey));
            // lookups() expects this address when the domain type is neither 0 nor 1.
            s.setValue("Home/fallbackClassroomServer", "10.9.8.7");
            s.setValue("Home/previewServerAddress", "10.20.30.40");
        }
        LumoSettings::setFilePath(ini);
        const QString env = m_dir.filePath("Dodud.dll");
        {
            // The file is in INI format whatever its suffix says. It must be complete before
            // LuHttpClient gets its path below.
            QSettings s(env, QSettings::IniFormat);
            s.setValue("EnvironmentType/type", 1);
            s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
            s.setValue("DoviReraz/miniUrl", m_stub.url("/v1.0.0"));
            // h5Url() expects this path in the URL it gets back. That test only builds and parses
            // the URL and fetches nothing.
            s.setValue("DoviReraz/miniH5", "http://127.0.0.1:9/classAssignment");
        }
        m_client = std::make_unique<LuHttpClient>(env);
        // Short limits keep a request without an answer from holding up the whole run.
        m_client->setTimeouts(800, 800);
        LuQosManager::Config c;
        c.apiAddress = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
        c.timeRequestTimeoutMs = 2000;
        c.bufferFile = m_dir.filePath("crash.dll");
        m_qos = std::make_unique<RecordingQos>(c);
        m_folder = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
        // These take the names of the four programs the launcher starts, and note arguments,
        // environment and launch files instead of opening windows.
        QVERIFY(m_folder->addRecorders({"groupdesk", "sitinmini", "glancer", "rewinder"}));
        m_launcher = std::make_unique<HomeLauncher>();
        m_launcher->setProgramFolder(m_folder->path());
        // Installed once the setup is done; the handler returned here is the one that
        // recordingHandler() passes messages on to and that cleanupTestCase() restores.
        g_previous = qInstallMessageHandler(recordingHandler);
    }

    void cleanupTestCase()
    {
        // Restored first, so messages from the rest of the shutdown no longer go into g_messages.
        qInstallMessageHandler(g_previous);
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded(QString()));
        LumoSettings::setFilePath(QString());
    }

    void init()
    {
        // The session is a single shared object, and parentEntry() and preview() change fields in
        // it. Setting the fields again here keeps one test's values out of the next.
        HomeSession &s = HomeSession::instance();
        s.token = "tok-5566778899aa";
        s.userId = "1234567";
        s.loginName = "abc";
        s.passwordDigest = "d1p7pj1ha1wru5sj";
        s.location = "121.4768,31.2243";
        s.loginTime = "2020-04-28 09:00:00";
        s.mobileNo = "13800000000";
        s.deviceDescription = "Maker|SKU";
        // Comes before the logs are cleared, so whatever this call might send or print does not
        // count towards the test.
        setStudent(true);
        m_stub.clearRequests();
        m_dns.clearRequests();
        m_tls.http().clearRequests();
        m_qos->events.clear();
        g_messages.clear();
        // Several tests prove that nothing was written by finding no file, so leftovers of an
        // earlier test must go. The recordings folder matters too, because files already there are
        // not downloaded again.
        QDir(HomeLauncher::launchFolder()).removeRecursively();
        QDir(DocumentsFolderLumo()).removeRecursively();
    }

    // Takes the parent of one room's folder, so the location is derived from the manager and not
    // repeated here. QtTest runs private slots that return void, so this helper is not taken for a
    // test.
    static QString DocumentsFolderLumo()
    {
        return QFileInfo(LuMiniLessonManager::recordFolder("x")).absolutePath();
    }

    // Every call is a GET with the token and the signed common parameters.
    void commonRequest()
    {
        // The reply is empty on purpose: only the request matters here, and it has gone out
        // whatever comes back.
        setRoom(QByteArray());
        LuMiniLessonManager mini(options(), nullptr);
        mini.getEnterClass(QStringLiteral("42"));
        const HttpStub::Request r = m_stub.lastRequest(kRoom);
        QCOMPARE(r.method, QByteArray("GET"));
        // The comparison covers the whole query, so it also shows that handleStatus is left out
        // when the caller gives none.
        QCOMPARE(r.rawQuery, QByteArray("executionPlanId=42"));
        QCOMPARE(r.header("X-AUTH-TOKEN"), QByteArray("tok-5566778899aa"));
        const QString common = QString::fromLatin1(r.header("Common-Params"));
        // The pattern fixes the order of the parameters and the shape of the signature and time,
        // which change from call to call. The value of the signature is checked by the server's
        // signValid below.
        QVERIFY2(QRegularExpression("^apiVersion=2\\.4&appVersion=5\\.04\\.01\\.131&sign=[0-9A-F]{32}&timestamp=\\d{14}$")
                     .match(common)
                     .hasMatch(),
                 qPrintable(common));
        QVERIFY(r.signValid);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("catalogue") << "list" << kMini + "/course/list" << QByteArray("page=1&pageSize=6");
        QTest::newRow("course") << "info" << kMini + "/course/info" << QByteArray("courseId=77");
        // queries() calls this with page 3 and size 10. The row shows that both arguments are
        // ignored and the full list is requested.
        QTest::newRow("my classes ask everything") << "my" << kMini + "/myclass" << QByteArray("page=1&pageSize=-1");
        QTest::newRow("timetable") << "catalogs" << kMini + "/catalogs" << QByteArray("classId=5&type=0");
        QTest::newRow("homework notice") << "homework" << kNotice << QByteArray("type=1&classId=5");
        QTest::newRow("web classroom") << "go" << kGo << QByteArray("executionPlanId=42&handleStatus=1");
        // The id is 4&2. Sent raw, the & would end the value after 4 and start another parameter,
        // so it has to travel as %26.
        QTest::newRow("a value holding & stays one value") << "go&" << kGo
                                                           << QByteArray("executionPlanId=4%262&handleStatus=1");
    }

    void queries()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy loaded(&mini, &LuMiniLessonManager::lodingFinished);
        // The data rows name the call by a short word because the methods differ in their
        // parameters. The last branch serves the "go&" row.
        if (call == "list")
            mini.getMiniLessonList("1", "6");
        else if (call == "info")
            mini.getMiniLessonItemInfo("77");
        else if (call == "my")
            mini.getMiniLessonMyLesson("3", "10");
        else if (call == "catalogs")
            mini.getMiniLessonMyLessonItemInfo("5", "0");
        else if (call == "homework")
            mini.getDoHomeWorkTips("5");
        else if (call == "go")
            mini.getEnterClass(QStringLiteral("42"), QStringLiteral("1"));
        else
            mini.getEnterClass(QStringLiteral("4&2"), QStringLiteral("1"));
        // Exactly one request: neither a repeat nor a missing call passes.
        QCOMPARE(m_stub.count(path), 1);
        QTEST(m_stub.lastRequest(path).rawQuery, "query");
        QVERIFY(m_stub.lastRequest(path).signValid);
        // The homework notice runs without the loading signal, while the other calls in this table
        // emit it once.
        QCOMPARE(loaded.count(), call == "homework" ? 0 : 1);
    }

    void requestType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("requestType");
        QTest::newRow("timetable") << "0" << 0;
        QTest::newRow("homework") << "1" << 1;
        // Text that can't be read as a number falls back to 0, the timetable.
        QTest::newRow("not a number") << "abc" << 0;
    }

    void requestType()
    {
        QFETCH(QString, type);
        QFETCH(int, requestType);
        // The reply carries no requestType, so the one found in the answer was added by the
        // manager.
        m_stub.setJson(kMini + "/catalogs", R"({"data":{"list":[{"title":"a"}]}})");
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy changed(&mini, &LuMiniLessonManager::myMiniLessonItemInfoChanged);
        const QJsonObject answer = mini.getMiniLessonMyLessonItemInfo("5", type);
        // The default of -1 tells a missing field from a real 0, which two of the three rows
        // expect.
        QCOMPARE(answer.value("requestType").toInt(-1), requestType);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(1).toInt(), requestType);
        // The signal must carry the same object as the return value, with requestType already
        // added.
        QCOMPARE(changed.first().at(0).toJsonObject(), answer);
    }

    void tips_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QJsonObject>("tips");
        // The shape expected when there is nothing to show: all three fields are present, so a
        // receiver need not test for missing ones. Null data, an array or an empty reply lead to
        // it.
        const QJsonObject none{{"isShow", false}, {"executionPlanId", ""}, {"handleStatus", 0}};
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << none;
        QTest::newRow("data an array") << QByteArray(R"({"data":[{"handleStatus":1}]})") << none;
        QTest::newRow("no answer") << QByteArray() << none;
        // The plan id is above 2147483647, so passing it through a 32-bit int would damage it; it
        // must come out as plain digits in text. handleStatus goes the other way, from the text
        // "20" to the number 20.
        QTest::newRow("a waiting lesson") << QByteArray(R"({"data":{"executionPlanId":4200000001,"handleStatus":"20","title":"t"}})")
                                          << QJsonObject{{"isShow", true}, {"executionPlanId", "4200000001"},
                                                         {"handleStatus", 20}, {"title", "t"}};
        // 1e300 fits no integer type, so there are no digits to give and the id becomes empty. The
        // notice is still shown with its status.
        QTest::newRow("plan id 1e300: none") << QByteArray(R"({"data":{"executionPlanId":1e300,"handleStatus":20}})")
                                             << QJsonObject{{"isShow", true}, {"executionPlanId", ""}, {"handleStatus", 20}};
    }

    void tips()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QJsonObject, tips);
        m_stub.setJson(kNotice, answer);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy signalled(&mini, &LuMiniLessonManager::enterClassTips);
        // The waiting-lesson check reports by signal and the homework check by return value. Both
        // use the same path and must reduce an answer to the same object.
        mini.getEnterClassTips();
        QCOMPARE(signalled.count(), 1);
        QCOMPARE(signalled.first().first().toJsonObject(), tips);
        QCOMPARE(mini.getDoHomeWorkTips("5"), tips);
    }

    void tipsTimer()
    {
        LuMiniLessonManager::Options o = options();
        // No method is called in this test, so the signals come from the timer the constructor
        // starts. Two of them show that it repeats and is not a single shot.
        o.tipsIntervalMs = 50;
        LuMiniLessonManager mini(o, nullptr);
        QSignalSpy signalled(&mini, &LuMiniLessonManager::enterClassTips);
        QTRY_VERIFY(signalled.count() >= 2);
        QVERIFY(m_stub.count(kNotice) >= 2);
    }

    void talkEnterClass_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("accepted");
        // Upper case is accepted here, whereas getEnterClass() refuses "Success", as
        // refusedEntry() shows. The two entry calls therefore compare the result differently.
        QTest::newRow("SUCCESS") << json({{"result", "SUCCESS"}, {"data", QJsonArray{QJsonObject{{"path", "http://127.0.0.1/x"}}}}}) << 0 << true;
        QTest::newRow("refused") << QByteArray(R"({"result":"fail"})") << 1 << false;
        QTest::newRow("result not text") << QByteArray(R"({"result":1})") << 1 << false;
        // An empty reply is reported two times in one call. The count is fixed here, so a change
        // in the number of signals shows up.
        QTest::newRow("empty answer: twice") << QByteArray() << 2 << false;
    }

    void talkEnterClass()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        m_stub.setJson(kGo, answer);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy failed(&mini, &LuMiniLessonManager::sigJoinroomfail);
        const QJsonObject got = mini.getTalkEnterClass("42", "1");
        QTEST(failed.count(), "failures");
        // An accepted answer comes back whole, and a refused one as an empty object, so callers
        // can tell them apart without the signal.
        QCOMPARE(got, accepted ? QJsonDocument::fromJson(answer).object() : QJsonObject());
    }

    // Encoded values, the token masked in the log.
    void h5Url()
    {
        LuMiniLessonManager mini(options(), nullptr);
        // The class name holds & and =, which would split the query if they were not encoded.
        const QString url = mini.getH5Url("42", "20", "一班&x=1", "");
        const QUrl parsed(url);
        const QUrlQuery query(parsed);
        QCOMPARE(parsed.path(), QString("/classAssignment"));
        QCOMPARE(query.queryItemValue("executionPlanId"), QString("42"));
        QCOMPARE(query.queryItemValue("handleStatus"), QString("20"));
        QCOMPARE(query.queryItemValue("token"), QString("tok-5566778899aa"));
        QCOMPARE(query.queryItemValue("className", QUrl::FullyDecoded), QString("一班&x=1"));
        // Had the class name gone in raw, its "&x=1" would have become a parameter of its own.
        QVERIFY(!query.hasQueryItem("x"));
        // One line must exist before the masking is checked; with no line at all, the absence of
        // the token would prove nothing.
        const QStringList lines = g_messages.filter("getH5Url(");
        QCOMPARE(lines.size(), 1);
        QVERIFY(!lines.first().contains("tok-5566778899aa"));
    }

    // Student: miniStuTemp.ini, the report, groupdesk started; its end refreshes the list.
    void studentEntry()
    {
        setRoom(roomAnswer(2));
        setDomain(0);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy joined(&mini, &LuMiniLessonManager::sigJoinClassroom);
        QSignalSpy hidden(&mini, &LuMiniLessonManager::hideEnterClassRoomItem);
        QSignalSpy renewed(&mini, &LuMiniLessonManager::lessonlistRenewSignal);
        const int before = m_folder->records("groupdesk").size();
        // Start and end in milliseconds, one hour apart. They return as text in the event checked
        // below.
        mini.setQosStartTime(1588035600000LL, 1588039200000LL);
        const QJsonObject room = mini.getEnterClass(QStringLiteral("42"));
        QCOMPARE(room.value("liveroomId").toInt(), 88001);
        // Both signals have come by the time the call returns, start before finish, although the
        // classroom itself is still running.
        QCOMPARE(joined.count(), 2);
        QCOMPARE(joined.at(0).first().toString(), QString("startClassroom"));
        QCOMPARE(joined.at(1).first().toString(), QString("finshClassroom"));
        QCOMPARE(hidden.count(), 1);

        const QJsonObject lesson = document("miniStuTemp.ini", 0);
        // The file keeps the outer fields of the room answer, but its data is now liveRoomDto
        // itself, without the platform level around it.
        QCOMPARE(lesson, (QJsonObject{{"code", 200}, {"message", "ok"}, {"result", "success"}, {"success", "true"},
                                      {"data", room}}));
        const QByteArray text = launchFile("miniStuTemp.ini");
        const QByteArray second = text.mid(text.indexOf("###") + 3);
        // Comparing parsed objects says nothing about the order of keys, so the order in the file
        // is checked on the raw text.
        QVERIFY(second.indexOf("\"httpPort\"") < second.indexOf("\"tcpPort\""));
        QVERIFY(second.indexOf("\"tcpPort\"") < second.indexOf("\"udpPort\""));
        const QJsonObject connection = document("miniStuTemp.ini", 1);
        // The session's location is split at the comma into lng and lat, and the ports have turned
        // from numbers into text.
        const QJsonObject expected{{"address", "127.0.0.1"}, {"httpPort", "6121"}, {"tcpPort", "6122"},
                                   {"udpPort", "6120"}, {"token", "tok-5566778899aa"}, {"apiVersion", "2.4"},
                                   {"appVersion", "5.04.01.131"}, {"deviceInfo", "Maker|SKU"},
                                   {"logTime", "2020-04-28 09:00:00"}, {"userName", "abc"}, {"plat", "S"},
                                   {"lessonType", ""}, {"lng", "121.4768"}, {"lat", "31.2243"}, {"id", "1234567"},
                                   {"mobileNo", "13800000000"}, {"MD5Pwd", "d1p7pj1ha1wru5sj"}};
        QCOMPARE(connection, expected);

        const QList<QJsonObject> entered = qosEvents("LUMenterClassroom");
        QCOMPARE(entered.size(), 1);
        // The lesson id reported is the room's 88001, not the plan id 42 that was passed in.
        QCOMPARE(entered.first(), (QJsonObject{{"lessonId", "88001"}, {"lessonType", "ORDER"},
                                               {"lessonPlanStartTime", "1588035600000"},
                                               {"lessonPlanEndTime", "1588039200000"}}));
        QVERIFY(qosEvents("LUMenterClassroomFinished").isEmpty());

        // The program starts on its own time, so its record may not exist yet when getEnterClass()
        // returns.
        QVERIFY(m_folder->waitForRecords("groupdesk", before + 1));
        const QJsonObject record = m_folder->records("groupdesk").last();
        // Everything reaches the classroom through the file, which holds the token and password
        // digest. Mode 600 below lets only the owner read or write it.
        QCOMPARE(record.value("arguments").toArray().size(), 0);
        QCOMPARE(record.value("launchFiles").toObject().value("miniStuTemp.ini").toObject().value("mode").toString(),
                 QString("600"));
        // Checked while the classroom runs: a refresh sent at launch instead of at exit would fail
        // here. Stopping the program must then bring exactly one.
        QCOMPARE(renewed.count(), 0);
        m_folder->stop("groupdesk");
        QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, 10000);
    }

    // Parent: the sit-in file, "id" with two digits, sitinmini; no location gives 0, 0.
    void parentEntry()
    {
        setStudent(false);
        // There is no comma to split at, so both coordinates fall back to "0".
        HomeSession::instance().location = "nowhere";
        setRoom(roomAnswer(2));
        setDomain(0);
        LuMiniLessonManager mini(options(7), nullptr);
        const int before = m_folder->records("sitinmini").size();
        mini.getEnterClass(QStringLiteral("42"));
        // The sit-in has a file of its own; the student's file must not appear as well.
        QVERIFY(launchFile("miniStuTemp.ini").isEmpty());
        const QJsonObject connection = document("MiniStuTempAttend.ini", 1);
        // The draw of 7 is padded to two digits and added to the user id: 1234567 and 07 give
        // 123456707.
        QCOMPARE(connection.value("id").toString(), QString("123456707"));
        QCOMPARE(connection.value("lng").toString(), QString("0"));
        QCOMPARE(connection.value("lat").toString(), QString("0"));
        QCOMPARE(document("MiniStuTempAttend.ini", 0).value("data").toObject().value("liveroomId").toInt(), 88001);
        QVERIFY(m_folder->waitForRecords("sitinmini", before + 1));
        m_folder->stop("sitinmini");
        QVERIFY(m_folder->waitUntilEnded("sitinmini"));
    }

    // Sit-ins of one account started one after the other each get their own
    // two digits: more of them than the clock's seconds the launches took.
    void parentIdsWithinASecondDiffer()
    {
        setStudent(false);
        setRoom(roomAnswer(2));
        setDomain(0);
        LuMiniLessonManager::Options o = options();
        // Without a fixed draw the manager picks the digits itself, which is what this test is
        // about.
        o.parentDraw = nullptr;
        LuMiniLessonManager mini(o, nullptr);
        QSet<QString> digits;
        QSet<int> seconds;
        const int before = m_folder->records("sitinmini").size();
        for (int i = 0; i < 10; ++i) {
            // The clock is read before and after the call because a launch can cross into the next
            // second. The set then holds the different seconds seen.
            seconds.insert(QTime::currentTime().msecsSinceStartOfDay() / 1000);
            mini.getEnterClass(QStringLiteral("42"));
            seconds.insert(QTime::currentTime().msecsSinceStartOfDay() / 1000);
            const QString id = document("MiniStuTempAttend.ini", 1).value("id").toString();
            QVERIFY2(QRegularExpression("^1234567\\d\\d$").match(id).hasMatch(), qPrintable(id));
            digits.insert(id.right(2));
        }
        QVERIFY(m_folder->waitForRecords("sitinmini", before + 10));
        m_folder->stop("sitinmini");
        QVERIFY(m_folder->waitUntilEnded("sitinmini"));
        // Digits taken from the clock's seconds could give no more values than seconds seen: ten
        // launches over two seconds would give two, and the test wants at least three. It does not
        // ask for ten different values, because a draw from a hundred may repeat.
        QVERIFY2(digits.size() > seconds.size(), qPrintable(QStringList(digits.values()).join(' ')));
    }

    void refusedEntry_data()
    {
        QTest::addColumn<QByteArray>("room");
        QTest::addColumn<QByteArray>("domain");
        // True where the rejected room answer itself is returned. For the other rows the return
        // value is left unchecked.
        QTest::addColumn<bool>("wholeAnswerBack");
        QTest::newRow("Success is not success") << roomAnswer(2, "Success") << QByteArray() << true;
        QTest::newRow("no answer") << QByteArray() << QByteArray() << false;
        // Text that isn't JSON parses to an empty object, so the "whole answer" expected for this
        // row is an empty object.
        QTest::newRow("room answer not JSON") << QByteArray("<html>") << QByteArray() << true;
        // The room is accepted and the failure comes one step later. It must still end in one
        // signal, one event and no launch file.
        QTest::newRow("lookup without data") << roomAnswer(2) << QByteArray(R"({"code":1})") << false;
    }

    void refusedEntry()
    {
        QFETCH(QByteArray, room);
        QFETCH(QByteArray, domain);
        QFETCH(bool, wholeAnswerBack);
        setRoom(room);
        m_stub.setJson(kDomain, domain);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy failed(&mini, &LuMiniLessonManager::sigJoinroomfail);
        const int before = m_folder->records("groupdesk").size();
        mini.setQosStartTime(1, 2);
        const QJsonObject got = mini.getEnterClass(QStringLiteral("42"));
        QCOMPARE(failed.count(), 1);
        if (wholeAnswerBack)
            QCOMPARE(got, QJsonDocument::fromJson(room).object());
        const QList<QJsonObject> finished = qosEvents("LUMenterClassroomFinished");
        // A failed entry reports the finished event with result "0" and the start times as text.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first(), (QJsonObject{{"socketIp", ""}, {"lessonPlanStartTime", "1"},
                                                {"lessonPlanEndTime", "2"}, {"result", "0"},
                                                {"errMsg", QStringLiteral("进入教室失败!")}}));
        // The plan id is kept as the lesson id, even in the last row, where the room answer does
        // carry 88001.
        QCOMPARE(m_qos->lessonId(), QString("42"));
        QCOMPARE(m_qos->userType(), QString("STU"));
        QVERIFY(launchFile("miniStuTemp.ini").isEmpty());
        QCOMPARE(m_folder->records("groupdesk").size(), before);
    }

    void lookups_data()
    {
        QTest::addColumn<int>("domainType");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("tcpPort");
        QTest::addColumn<QString>("udpPort");
        QTest::newRow("DNS over HTTP") << 1 << "10.1.2.3" << "6122" << "6120";
        // The fallback brings its own TCP and UDP ports as well as its address, while the HTTP
        // port still comes from the lookup answer.
        QTest::newRow("other: the fallback") << 5 << "10.9.8.7" << "5122" << "5120";
    }

    void lookups()
    {
        QFETCH(int, domainType);
        setRoom(roomAnswer(2));
        setDomain(domainType, "cls.example");
        // The reply is encrypted and lists several addresses with mixed separators. The first,
        // before the semicolon, is the one expected.
        m_dns.setJson("/d", opensslDes("10.1.2.3;10.1.2.9,10.1.2.4"));
        LuMiniLessonManager mini(options(), nullptr);
        mini.getEnterClass(QStringLiteral("42"));
        QTEST(mini.serverAddress(), "address");
        const QJsonObject connection = document("miniStuTemp.ini", 1);
        QTEST(connection.value("address").toString(), "address");
        QTEST(connection.value("tcpPort").toString(), "tcpPort");
        QTEST(connection.value("udpPort").toString(), "udpPort");
        QCOMPARE(connection.value("httpPort").toString(), QString("6121"));
        // The name service is asked once for type 1 and not at all for the fallback. For type 1
        // the host name in the query is encrypted as well, with the same key.
        QCOMPARE(m_dns.count("/d"), domainType == 1 ? 1 : 0);
        if (domainType == 1)
            QCOMPARE(m_dns.lastRequest("/d").rawQuery, "dn=" + opensslDes("cls.example") + "&id=191&ttl=1");
        // Both rows start groupdesk, so it is ended here and does not run on into the next test.
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("groupdesk"));
    }

    // The outside web classroom: nothing looked up, written or started.
    void webClassroomEntry()
    {
        setRoom(roomAnswer(1));
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy joined(&mini, &LuMiniLessonManager::sigJoinClassroom);
        QSignalSpy loaded(&mini, &LuMiniLessonManager::lodingFinished);
        mini.getEnterClass(QStringLiteral("42"));
        // The interface still gets its start and finish signals, so it leaves the waiting state
        // although no program is started.
        QCOMPARE(joined.count(), 2);
        QCOMPARE(joined.last().first().toString(), QString("finshClassroom"));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(m_stub.count(kDomain), 0);
        QVERIFY(qosEvents("LUMenterClassroom").isEmpty());
        QVERIFY(launchFile("miniStuTemp.ini").isEmpty());
    }

    void preview()
    {
        // The line end is part of the answer. The file is compared byte for byte below, so parsing
        // and writing the JSON anew would fail.
        const QByteArray answer = "{\"data\":[{\"name\":\"课件 1\",\"url\":\"http://127.0.0.1/a.pdf\"}]}\r\n";
        m_stub.setJson(kPreview, answer);
        // A quote, a backslash and %5 would upset text put together by hand or with
        // QString::arg(). The file must still parse, and its userName is the fixed preview name,
        // not this one.
        HomeSession::instance().loginName = "王\"小\\明%5";
        LuMiniLessonManager mini(options(), nullptr);
        const int before = m_folder->records("glancer").size();
        mini.getLookCourse("4200000001");
        QCOMPARE(m_stub.lastRequest(kPreview).rawQuery, QByteArray("executionPlanId=4200000001"));
        QCOMPARE(launchFile("miniCourware.ini"), answer);
        const QByteArray text = launchFile("courware.ini");
        // The raw text is searched because a parsed number no longer shows how it was written: the
        // id must be full digits without quotes, not exponent form.
        QVERIFY(text.contains("\"lessonId\":4200000001,"));
        const int at = text.indexOf("###");
        const QJsonObject first = QJsonDocument::fromJson(text.left(at)).object();
        const QJsonObject second = QJsonDocument::fromJson(text.mid(at + 3)).object();
        QCOMPARE(first.value("data").toObject().value("isDoviReraz").toInt(), 2);
        QCOMPARE(first.value("data").toObject().value("lessonId").toDouble(), 4200000001.0);
        // toString() gives an empty string for a missing field too, so the type is checked first
        // to prove that the field is there.
        QVERIFY(second.value("lessonStatus").isString());
        QCOMPARE(second.value("lessonStatus").toString(), QString());
        QCOMPARE(second.value("userName").toString(), QString(LuMiniLessonManager::kPreviewUserName));
        QCOMPARE(second.value("token").toString(), QString("tok-5566778899aa"));
        QCOMPARE(second.value("id").toString(), QString("1234567"));
        QVERIFY(m_folder->waitForRecords("glancer", before + 1));
        QCOMPARE(m_folder->records("glancer").last().value("arguments").toArray().size(), 0);
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("glancer"));
    }

    // Three segments: three audio files (one over TLS) and the last trail, then
    // the player with nine arguments and the token in its environment only.
    void recordings_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << "88001" << "88001";
        QTest::newRow("non-ASCII") << "房间7" << "房间7";
        QTest::newRow("a slash") << "a/b" << "a_b";
        // Neither a slash nor ".." is left in the name, so the folder stays directly below the
        // recordings folder, as the parent check in recordings() confirms.
        QTest::newRow("climbing up") << "../../etc" << "_._etc";
    }

    void recordings()
    {
        QFETCH(QString, room);
        QFETCH(QString, folderName);
        // Segment 1 is left out because the TLS server supplies it below. The number added to the
        // body tells the files apart.
        for (int n : {0, 2}) {
            HttpStub::Reply audio;
            audio.body = kAudio + QByteArray::number(n);
            m_stub.setReply(QString("/files/%1.mp3").arg(n), audio);
        }
        HttpStub::Reply tlsAudio;
        tlsAudio.body = kAudio + "1";
        m_tls.http().setReply("/files/1.mp3", tlsAudio);
        // Only the last segment's trail gets a reply here. The trail URLs of segments 0 and 1 are
        // in the list too, but their files are not expected on disk.
        m_stub.setJson("/files/2.txt", "{\"cmd\":\"trail\"}\r\n");
        const QJsonArray list{segment(room, 0, m_stub.url("/files/0.mp3"), m_stub.url("/files/0.txt")),
                              segment(room, 1, m_tls.url("/files/1.mp3"), m_stub.url("/files/1.txt")),
                              segment(room, 2, m_stub.url("/files/2.mp3"), m_stub.url("/files/2.txt"))};
        setPlayback(2, list);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy range(&mini, &LuMiniLessonManager::setDownValue);
        QSignalSpy changed(&mini, &LuMiniLessonManager::downloadChanged);
        QSignalSpy finished(&mini, &LuMiniLessonManager::downloadFinished);
        const int before = rewinderStarts();
        const QJsonObject data = mini.getPlayBack("42");
        QCOMPARE(data.value("platform").toInt(), 2);
        QCOMPARE(range.count(), 1);
        QCOMPARE(range.first().at(0).toInt(), 0);
        QCOMPARE(range.first().at(1).toInt(), 3);
        // The progress values are the segment indexes 0 to 2 within an announced range of 0 to 3,
        // so the range end is the segment count.
        QList<int> seen;
        for (const auto &c : changed)
            seen << c.first().toInt();
        QCOMPARE(seen, (QList<int>{0, 1, 2}));
        QCOMPARE(finished.count(), 1);

        const QString folder = LuMiniLessonManager::recordFolder(room);
        QCOMPARE(QFileInfo(folder).fileName(), folderName);
        QCOMPARE(QFileInfo(folder).absolutePath(), DocumentsFolderLumo());
        // Hidden files are listed as well, so a partial download left under another name would
        // also show up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"0.mp3", "1.mp3", "2.mp3", "2.txt"}));
        QCOMPARE(fileBytes(folder + "/1.mp3"), kAudio + "1");
        QCOMPARE(fileBytes(folder + "/2.txt"), QByteArray("{\"cmd\":\"trail\"}\r\n"));
        QCOMPARE(m_tls.http().count("/files/1.mp3"), 1);

        QVERIFY(m_folder->waitForRecords("rewinder", before + 1));
        const QJsonObject record = m_folder->records("rewinder").last();
        const QJsonArray args = record.value("arguments").toArray();
        QCOMPARE(args.size(), 9);
        QCOMPARE(args.at(0).toString(), room);
        // Title and folder travel as hex of their UTF-8 bytes, so a room such as 房间7 passes the
        // command line unchanged in plain ASCII.
        QCOMPARE(unhex(args.at(1)), QStringLiteral("【编号") + room + QStringLiteral("】"));
        QCOMPARE(unhex(args.at(2)), folder);
        QCOMPARE(args.at(3).toString(), QString("2.txt"));
        QCOMPARE(args.at(4).toString(), QString("STU"));
        QCOMPARE(args.at(5).toString(), QString());
        QCOMPARE(args.at(6).toString(), QString("2.4"));
        QCOMPARE(args.at(7).toString(), QString("5.04.01.131"));
        QCOMPARE(args.at(8).toString(), QString("1234567"));
        // A process's arguments can be seen by other users of the machine, which is why the token
        // goes into the environment instead.
        for (const QJsonValue &a : args)
            QVERIFY(!a.toString().contains("tok-5566778899aa"));
        QCOMPARE(record.value("environment").toObject().value("LUMO_REWINDER_TOKEN").toString(),
                 QString("tok-5566778899aa"));

        // Again: everything is there already.
        m_stub.clearRequests();
        m_tls.http().clearRequests();
        // The files on disk replace the downloads, so no request is made for them, but the player
        // must still start a second time.
        mini.getPlayBack("42");
        QCOMPARE(m_stub.count("/files/0.mp3") + m_stub.count("/files/2.mp3") + m_stub.count("/files/2.txt"), 0);
        QCOMPARE(m_tls.http().count("/files/1.mp3"), 0);
        QVERIFY(m_folder->waitForRecords("rewinder", before + 2));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("rewinder"));
    }

    // The real classroom, copied beside the home, reads the home's launch
    // file and enters the room at the classroom-server stand-in; its end
    // refreshes the class list.
    void endToEndWithGroupdesk()
    {
        ClassroomRoomStub room;
        QVERIFY(room.start());
        QVERIFY(room.startHistory());
        // A separate folder, so the real groupdesk does not meet the recorder of the same name in
        // m_folder.
        LaunchRecorderFolder programs{QStringLiteral(LUMO_BIN_DIR)};
        QVERIFY(programs.addFromBin("groupdesk"));
        QVERIFY(programs.addFromBin("lumo.ini"));
        // The classroom reads its server addresses from this file beside it. arg() fills every %1
        // with the port and every %2 with the base URL, so its calls arrive at m_stub.
        QVERIFY(programs.writeFile("Dodud.dll", QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n"
                                                               "[Study]\nformal=127.0.0.1:%1\n[DoviReraz]\nminiUrl=%2\nminiH5=%2\n")
                                                    .arg(m_stub.port())
                                                    .arg(m_stub.baseUrl())
                                                    .toUtf8()));
        m_stub.setJson("/marketing/app/api/s/agora/ip/list", R"({"result":"success","code":0,"data":[]})");
        HomeLauncher launcher;
        launcher.setProgramFolder(programs.path());

        const QJsonObject dto = QJsonDocument::fromJson(
            R"({"lessonId":7001,"liveroomId":"900007001","socketFlag":1,"startTime":"2026-12-16 10:00:00",)"
            R"("endTime":"2026-12-16 10:45:00","title":"E2E lesson","title_short":"E2E","currentUserId":"1234567",)"
            R"("agoraAuth":{"channelKey":"","channelName":"e2e","recordingKey":"","token":"","uid":1234567},)"
            R"("teacher":{"userId":"10001","userName":"Teacher Li","headImage":"","phone":"","uid":10001},)"
            R"("students":[{"userId":"1234567","userName":"abc","headImage":"","type":"A","uid":1234567}]})")
                                  .object();
        // A slip in the joined JSON text would leave an empty object; stopping here avoids a long
        // wait for a classroom that can't enter.
        QVERIFY(!dto.isEmpty());
        setRoom(json({{"code", 200}, {"message", "ok"}, {"result", "success"}, {"success", true},
                      {"data", QJsonObject{{"platform", 2}, {"liveRoomDto", dto}}}}));
        // The TCP port is that of the room server, where enterRoom must arrive, and the HTTP port
        // is that of its history service. Type 0 avoids a name lookup.
        m_stub.setJson(kDomain, json({{"data", QJsonObject{{"domain", "127.0.0.1"}, {"tcpPort", room.port()},
                                                          {"udpPort", 5120}, {"httpPort", room.historyPort()},
                                                          {"domainType", 0}}}}));
        LuMiniLessonManager::Options o = options();
        o.launcher = &launcher;
        LuMiniLessonManager mini(o, nullptr);
        QSignalSpy renewed(&mini, &LuMiniLessonManager::lessonlistRenewSignal);
        mini.getEnterClass(QStringLiteral("42"));

        // A real program has to start and connect first, hence the limit of a minute.
        QTRY_VERIFY_WITH_TIMEOUT(!room.messages(QStringLiteral("enterRoom")).isEmpty(), 60000);
        const QByteArray entry = room.messages(QStringLiteral("enterRoom")).first().text;
        // The token and room id were handed over in the launch file, so finding them in the
        // message shows that the classroom read it.
        QVERIFY2(entry.contains("tok-5566778899aa"), entry.constData());
        QVERIFY2(entry.contains("900007001"), entry.constData());
        QCOMPARE(renewed.count(), 0);
        // At least one process must have been ended; otherwise the refresh awaited below could not
        // be due to the classroom's exit.
        QVERIFY(SuiteProcess::end(QStringLiteral("groupdesk"), programs.path()) >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(renewed.count(), 1, 15000);
    }

    void nothingToPlay_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The list is not empty here, but platform 1 holds web recordings, which are neither
        // downloaded nor given to the player.
        QTest::newRow("web classroom recordings") << json({{"data", QJsonObject{{"platform", 1},
            {"list", QJsonArray{QJsonObject{{"path", "http://127.0.0.1/r"}, {"fileName", "r1"}}}}}}});
        QTest::newRow("empty list") << json({{"data", QJsonObject{{"platform", 2}, {"list", QJsonArray()}}}});
        QTest::newRow("list not an array") << json({{"data", QJsonObject{{"platform", 2}, {"list", "x"}}}});
        QTest::newRow("data an array") << QByteArray(R"({"data":[1,2]})");
        QTest::newRow("no answer") << QByteArray();
    }

    void nothingToPlay()
    {
        QFETCH(QByteArray, answer);
        m_stub.setJson(kPlayback, answer);
        LuMiniLessonManager mini(options(), nullptr);
        QSignalSpy range(&mini, &LuMiniLessonManager::setDownValue);
        const int before = rewinderStarts();
        mini.getPlayBack("42");
        QCOMPARE(range.count(), 0);
        // The recordings folder may be missing or present without subfolders; either way no room
        // folder was made.
        QVERIFY(!QDir(DocumentsFolderLumo()).exists() || QDir(DocumentsFolderLumo()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // Handles events already queued, so a start put off to the event loop would be counted
        // below.
        QTest::qWait(0);
        QCOMPARE(rewinderStarts(), before);
    }

    // A failed download leaves no file, so the next replay fetches it again; every wait is bounded.
    void downloadFailures_data()
    {
        QTest::addColumn<int>("status");
        // -1 leaves the body whole; the "cut off" row sends five bytes under status 200, so the
        // status alone does not reveal the failure.
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<bool>("silent");
        QTest::newRow("404") << 404 << -1 << false;
        QTest::newRow("cut off") << 200 << 5 << false;
        QTest::newRow("silent") << 200 << -1 << true;
    }

    void downloadFailures()
    {
        QFETCH(int, status);
        QFETCH(int, cutAt);
        QFETCH(bool, silent);
        HttpStub::Reply audio;
        audio.status = status;
        audio.body = kAudio;
        audio.cutBodyAt = cutAt;
        audio.neverAnswer = silent;
        m_stub.setReply("/files/bad.mp3", audio);
        m_stub.setJson("/files/0.txt", "{}\r\n");
        setPlayback(2, QJsonArray{segment("77", 0, m_stub.url("/files/bad.mp3"), m_stub.url("/files/0.txt"))});
        // A stall limit of 300 ms ends the silent row quickly, well inside the ten seconds checked
        // below.
        LuMiniLessonManager mini(options(7, 300), nullptr);
        const int before = rewinderStarts();
        QElapsedTimer clock;
        clock.start();
        mini.getPlayBack("42");
        QVERIFY(clock.elapsed() < 10000);
        const QString folder = LuMiniLessonManager::recordFolder("77");
        // The trail is still fetched after the audio has failed. An incomplete audio file must not
        // stay, because a later replay would take it for finished.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"0.txt"});
        // The replay goes on with what exists; a detached player is ended once it is seen.
        QVERIFY(m_folder->waitForRecords("rewinder", before + 1));
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded("rewinder"));
    }
};

// Supplies main() with an application object, whose event loop the timers, signals and waits
// depend on. The .moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestHomeMiniLessons)
#include "tst_homeminilessons.moc"
