// From the lesson pop-up to the started classroom: the page's own real lesson
// service against the platform stub, launch recorders standing in for the
// classrooms. The role reaches the service when the pop-up is made, so a
// student's first press starts the student classroom, a parent's the sit-in.
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpStub.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "LuLessonManagerAdapter.h"
#include "LuQosManagerForStuM.h"
#include "LumoSettings.h"

#include <QDateTime>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQml>
#include <QtTest>

#include <memory>

namespace {
// The paths as the stub receives them. They begin with /v2.4 because the platform address that
// initTestCase writes ends in it.
const QString kEnter = QStringLiteral("/v2.4/lesson/enterClass");
const QString kLookup = QStringLiteral("/v2.4/server/getCloudServerIp");

// The QML engine makes the adapter with no argument beyond a parent, so the options wait here.
// initTestCase fills them before the first page is made; client, reporter and launcher are raw
// pointers and stay owned by the test.
LuLessonManagerAdapter::Options g_options;

// The pop-up on a stand-in of the window it reads.
const QByteArray kPopupPage = R"(
import QtQuick 2.15
Item {
    id: host
    width: 800; height: 600
    property bool isStudentUser: true
    property bool enterClassRoom: true
    property int interNetGrade: 3
    property int loginChecks: 0
    function askLoginStatus() { loginChecks++; }
    function showMessageBox(text) {}
    property alias popup: info
    LuLessonInfo { id: info; host: host }
}
)";
} // namespace

// The QML type the pages make, on this test's client, reporter and launcher.
class StubbedLessonAdapter : public LuLessonManagerAdapter
{
    Q_OBJECT
public:
    // qmlRegisterType needs a constructor that can be called without arguments, which is why the
    // options are not a parameter.
    explicit StubbedLessonAdapter(QObject *parent = nullptr) : LuLessonManagerAdapter(g_options, parent) {}
};

class TestHomeLessonEntry : public QObject
{
    Q_OBJECT
private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
    std::unique_ptr<LuHttpClient> m_client;
    std::unique_ptr<LuQosManagerForStuM> m_reporter;
    std::unique_ptr<LaunchRecorderFolder> m_folder;
    std::unique_ptr<HomeLauncher> m_launcher;
    // Declared after client, reporter and launcher, so it is destroyed before them.
    QQmlEngine m_engine;
    QString m_oldCurrent;

    // Makes a page for one role; the caller owns it, and a null result means the QML did not load.
    // The role is an initial property, so bindings see it from the start and not as a later change
    // from the default true.
    std::unique_ptr<QObject> makePage(bool student)
    {
        QQmlComponent component(&m_engine);
        // The text comes from memory, but the URL gives it a place: LuLessonInfo is looked up in
        // the folder LUMO_HOME_QML names.
        component.setData(kPopupPage, QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_QML "/tst_homelessonentry.qml")));
        QVariantMap initial{{QStringLiteral("isStudentUser"), student}};
        std::unique_ptr<QObject> page(component.createWithInitialProperties(initial));
        if (!page)
            qWarning() << component.errorString();
        return page;
    }
    static QVariantMap lessonNow()
    {
        // Times are relative to the clock so that the lesson is running whenever the test runs: at
        // 10:00 it spans 9:55 to 10:40.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return {{QStringLiteral("lessonId"), 4175511}, {QStringLiteral("lessonStatus"), 0},
                {QStringLiteral("lessonType"), QStringLiteral("O")}, {QStringLiteral("startTime"), now - 5 * 60000},
                {QStringLiteral("endTime"), now + 40 * 60000}, {QStringLiteral("teacherName"), QStringLiteral("王老师")},
                {QStringLiteral("subject"), QStringLiteral("数学")}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_stub.start());
        m_stub.setDefaultReplies();
        const QString ini = m_dir.filePath("lumo.ini");
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini));
        LumoSettings::setFilePath(ini);
        const QString env = m_dir.filePath("Dodud.dll");
        {
            // The inner block destroys the QSettings, which writes the file before the client
            // below is given its path.
            QSettings s(env, QSettings::IniFormat);
            s.setValue("EnvironmentType/type", 1);
            s.setValue("V2.4/formal", QString("127.0.0.1:%1/v2.4").arg(m_stub.port()));
        }
        m_client = std::make_unique<LuHttpClient>(env);
        m_client->setTimeouts(2000, 2000);
        QosRecordReporter::Config c;
        c.apiAddress = QString("127.0.0.1:%1/v2.4").arg(m_stub.port());
        c.formalHost = c.testHost = QStringLiteral("unused.invalid");
        // One hour in milliseconds, far longer than the test runs, so the pump timer does not come
        // due in between.
        c.pumpIntervalMs = 3600 * 1000;
        c.timeRequestTimeoutMs = 2000;
        c.bufferFile = m_dir.filePath("crash.dll");
        c.environmentFile = env;
        m_reporter = std::make_unique<LuQosManagerForStuM>(c);
        m_reporter->initQosManager(QString(), QStringLiteral("stu"));
        m_folder = std::make_unique<LaunchRecorderFolder>(QStringLiteral(LUMO_BIN_DIR));
        QVERIFY(m_folder->addRecorders({"duopupil", "sitinroom"}));
        m_launcher = std::make_unique<HomeLauncher>();
        m_launcher->setProgramFolder(m_folder->path());
        m_oldCurrent = QDir::currentPath();
        // Files that are opened by a bare name now land in the temporary folder. cleanupTestCase
        // goes back before that folder is removed.
        QVERIFY(QDir::setCurrent(m_dir.path()));

        g_options.client = m_client.get();
        g_options.reporter = m_reporter.get();
        g_options.launcher = m_launcher.get();
        g_options.isOnline = [] { return true; };
        g_options.sitInDraw = [] { return 7; };
        g_options.enterClassTimeoutMs = 5000;
        g_options.serverLookupTimeoutMs = 5000;
        // Has to come before makePage loads the pop-up, since the type name is resolved then.
        // Module, version and name are those the pages import.
        qmlRegisterType<StubbedLessonAdapter>("LuLessonManagerAdapter", 1, 0, "LuLessonManagerAdapter");

        HomeSession &s = HomeSession::instance();
        s.token = "tok-5566778899aa";
        s.userId = "1234567";
        s.loginName = "abc";
        s.passwordDigest = "d1p7pj1ha1wru5sj";
        s.location = "121.4768,31.2243";
        s.loginTime = "2020-04-28 09:00:00";
        s.mobileNo = "13800000000";
        // Both rows use this answer. The startFlag of 1 matters to the parent, whose sit-in is
        // turned away before the lesson has started.
        m_stub.setJson(kEnter, R"({"result":"success","message":"SUCCESS","data":{"lessonId":4175511,"startFlag":1,)"
                               R"("title_short":"数学","teacher":{"realName":"王老师","teacherId":7}}})");
        m_stub.setJson(kLookup, R"({"data":{"type":2,"ip":"127.0.0.1","port":5122,"udpPort":5120}})");
    }

    void cleanupTestCase()
    {
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded(QString()));
        QDir::setCurrent(m_oldCurrent);
        LumoSettings::setFilePath(QString());
    }

    void firstPressStartsTheRolesClassroom_data()
    {
        // Each row names both programs, so the test can show that one started and that the other
        // did not.
        QTest::addColumn<bool>("student");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("notStarted");
        QTest::addColumn<QString>("launchFile");
        QTest::newRow("student") << true << "duopupil" << "sitinroom" << "stutemp.ini";
        QTest::newRow("parent") << false << "sitinroom" << "duopupil" << "stutempattend.ini";
    }
    void firstPressStartsTheRolesClassroom()
    {
        QFETCH(bool, student);
        QFETCH(QString, started);
        QFETCH(QString, notStarted);
        QFETCH(QString, launchFile);
        // The flag the service shares starts as the other role.
        LuLessonManagerAdapter::setEnterRefused(false);
        // The temporary adapter is gone after this statement but the shared role stays. Were the
        // pop-up not to pass its own role on, the press would start the other classroom and the
        // row would fail.
        StubbedLessonAdapter().setUserType(!student);
        // With an old file gone, finding one after the press proves that this press wrote it.
        QFile::remove(HomeLauncher::launchFolder() + launchFile);
        const int before = m_folder->records(started).size();
        const int otherBefore = m_folder->records(notStarted).size();

        std::unique_ptr<QObject> page = makePage(student);
        QVERIFY(page);
        QObject *popup = page->property("popup").value<QObject *>();
        QVERIFY(popup);
        // A function declared in QML without parameter types takes QVariant arguments, so the map
        // has to be wrapped in one.
        QVERIFY(QMetaObject::invokeMethod(popup, "open", Q_ARG(QVariant, lessonNow())));
        QCOMPARE(popup->property("button").toMap().value("text").toString(), student ? QString("进入教室") : QString("进入旁听"));
        QVERIFY(QMetaObject::invokeMethod(popup, "press"));

        // The recorder is a separate process and reports some time after the press, so this waits
        // for one record more than before.
        QVERIFY(m_folder->waitForRecords(started, before + 1));
        QVERIFY(QFile::exists(HomeLauncher::launchFolder() + launchFile));
        QCOMPARE(m_folder->records(notStarted).size(), otherBefore);
        QCOMPARE(m_stub.lastRequest(kEnter).param("lessonId"), QString("4175511"));
        // The classroom's end reaches the page, which asks the login state again.
        m_folder->endAll();
        QVERIFY(m_folder->waitUntilEnded(started));
        // loginChecks starts at 0 on each new page, so exactly 1 means that the end was heard
        // once. The page has to live until here to hear it.
        QTRY_COMPARE_WITH_TIMEOUT(page->property("loginChecks").toInt(), 1, 15000);
    }
};

QTEST_MAIN(TestHomeLessonEntry)
#include "tst_homelessonentry.moc"
