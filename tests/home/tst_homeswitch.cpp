// The environment switch: the file it writes, the programs it ends, and the
// one new instance that starts after the event loop ends with 773.
#include "HomeStart.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "LumoSettings.h"
#include "SingleInstanceLock.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {
using Values = QMap<QString, QString>;
}

// The settings file is written once, before the first test, while each test builds its own folder
// of recorder programs, so the processes of one test are not counted in another. The switch and
// the restart are tested apart: the first test stops at the result of the event loop, and the
// other two hand such a result straight to HomeStart::afterEventLoop.
class TestHomeSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void switchWritesEndsAndRestarts_data();
    void switchWritesEndsAndRestarts();
    void restartStartsOneInstanceThatPassesTheCheck();
    void otherResultsStartNothing();

private:
    // LumoSettings is given a path inside this directory, so it has to outlive every test;
    // QTemporaryDir removes it together with the test object.
    QTemporaryDir m_settingsDir;
};

// The expected addresses of the data rows are built from these hosts: "api.lumo.test" turns up as
// "pre-api.lumo.test/v2.4", "test-api.lumo.test/v2.4" or "api.lumo.test/v2.4". The default API
// address has a host of its own, "api.builtin.test", which no row expects, so a value taken from
// it would fail the comparison.
void TestHomeSwitch::initTestCase()
{
    const QString ini = m_settingsDir.filePath("lumo.ini");
    QSettings s(ini, QSettings::IniFormat);
    s.setValue("Home/productDisplayName", "Lumo Test");
    s.setValue("Home/productionApiHost", "api.lumo.test");
    s.setValue("Home/productionStudyHost", "study.lumo.test");
    s.setValue("Home/productionMiniHost", "mini.lumo.test");
    s.setValue("Home/productionWebHost", "web.lumo.test");
    s.setValue("Environment/defaultApiUrl", "api.builtin.test/v2.4");
    // QSettings may hold its writes back until it is destroyed, so they are forced to disk before
    // the path is handed on.
    s.sync();
    LumoSettings::setFilePath(ini);
}

// A row lists just the keys to compare afterwards: those the switch must write, and some that must
// keep the value the test put there beforehand.
void TestHomeSwitch::switchWritesEndsAndRestarts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stageName");
    QTest::addColumn<int>("publicTest");
    QTest::addColumn<Values>("written");

    // Type 0 writes the "stage" keys and puts the stage name before each host, giving
    // "pre-study.lumo.test" for the study host; the "formal" key keeps its old value.
    QTest::newRow("stage pre") << 0 << "pre" << 0
                               << Values{{"EnvironmentType/type", "0"},
                                         {"V2.4/stage", "pre-api.lumo.test/v2.4"},
                                         {"Study/stage", "pre-study.lumo.test"},
                                         {"DoviReraz/miniUrl", "http://pre-mini.lumo.test/v1.0.0"},
                                         {"DoviReraz/miniH5", "http://pre-web.lumo.test/classAssignment"},
                                         {"V2.4/formal", "old.formal/v2.4"}};
    // With the public test flag set, type 1 puts "test-" before the API and study hosts, but
    // leaves the mini and web hosts bare. The stage name "ignored" must appear in no value.
    QTest::newRow("formal, public test build") << 1 << "ignored" << 1
                                               << Values{{"EnvironmentType/type", "1"},
                                                         {"V2.4/formal", "test-api.lumo.test/v2.4"},
                                                         {"Study/formal", "test-study.lumo.test"},
                                                         {"DoviReraz/miniUrl", "http://mini.lumo.test/v1.0.0"},
                                                         {"DoviReraz/miniH5", "http://web.lumo.test/classAssignment"},
                                                         {"V2.4/stage", "old-stage/v2.4"}};
    QTest::newRow("formal") << 1 << "" << 0
                            << Values{{"EnvironmentType/type", "1"}, {"V2.4/formal", "api.lumo.test/v2.4"},
                                      {"Study/formal", "study.lumo.test"}};
    // An unknown type leaves the seeded 7 and the old addresses alone, yet the row runs through
    // the same checks as the others: the message, the exit code and the ended programs are still
    // expected.
    QTest::newRow("type 5 writes nothing") << 5 << "pre" << 0
                                           << Values{{"EnvironmentType/type", "7"},
                                                     {"V2.4/formal", "old.formal/v2.4"},
                                                     {"V2.4/stage", "old-stage/v2.4"},
                                                     {"DoviReraz/miniUrl", "http://old.mini"}};
}

void TestHomeSwitch::switchWritesEndsAndRestarts()
{
    QFETCH(int, type);
    QFETCH(QString, stageName);
    QFETCH(int, publicTest);
    QFETCH(Values, written);

    // Both folders hold a program named "duopupil", which shows that programs are ended by their
    // folder and not by their name alone.
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    LaunchRecorderFolder elsewhere(QStringLiteral(LUMO_BIN_DIR));
    // The first four are expected to end with the switch, the last three to go on running.
    const QStringList names{"duopupil", "glancer", "player", "sitinroom", "groupdesk", "sitinmini", "rewinder"};
    QVERIFY(folder.addRecorders(names));
    QVERIFY(elsewhere.addRecorder("duopupil"));
    {
        // The inner scope destroys this object, and so writes the file, before the client is given
        // the path. Type 7 is used by no row, so a 0 or 1 found later must come from the switch.
        QSettings s(folder.filePath("Dodud.dll"), QSettings::IniFormat);
        s.setValue("EnvironmentType/type", 7);
        s.setValue("EnvironmentType/isPublic_Test", publicTest);
        s.setValue("V2.4/formal", "old.formal/v2.4");
        s.setValue("V2.4/stage", "old-stage/v2.4");
        s.setValue("DoviReraz/miniUrl", "http://old.mini");
    }
    for (const QString &name : names)
        QVERIFY(QProcess::startDetached(folder.filePath(name), {}));
    QVERIFY(QProcess::startDetached(elsewhere.filePath("duopupil"), {}));
    // All programs have to be up before the switch looks for them; one that is still starting
    // could be missed and then outlive it.
    for (const QString &name : names)
        QVERIFY(folder.waitForRecords(name));
    QVERIFY(elsewhere.waitForRecords("duopupil"));

    LuHttpClient client(folder.filePath("Dodud.dll"));
    // Qt Test fails a test when an ignored message never arrives, so this line also asserts that
    // the message is shown. "Lumo Test" is the display name from initTestCase.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("MessageBox::show Lumo Test 配置成功, 程序将自动重启."));
    // The call is queued so that it runs inside the loop started below; an exit requested before
    // exec() would have no loop to end.
    QTimer::singleShot(0, &client, [&] { client.setEnvironment(type, stageName); });
    // The switch ends the application's loop, as it ends main's.
    QCOMPARE(QCoreApplication::exec(), LuHttpClient::RESTART_EXIT_CODE);

    QSettings s(folder.filePath("Dodud.dll"), QSettings::IniFormat);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        QCOMPARE(s.value(it.key()).toString(), it.value());

    // A process does not vanish at once when it is told to end, so each gets up to five seconds.
    for (const char *ended : {"duopupil", "glancer", "player", "sitinroom"})
        QVERIFY2(folder.waitUntilEnded(ended, 5000), ended);
    // Looked at after the waits above, when a program ended by mistake has had time to go as well.
    for (const char *runs : {"groupdesk", "sitinmini", "rewinder"})
        QVERIFY2(!folder.runningPids(runs).isEmpty(), runs);
    QCOMPARE(elsewhere.runningPids("duopupil").size(), 1);
}

// The test plays the old instance: it holds the lock, passes it to afterEventLoop with the exit
// code 773, and expects 0 back in place of that code.
void TestHomeSwitch::restartStartsOneInstanceThatPassesTheCheck()
{
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    QVERIFY(folder.addRecorder("lumopelk"));
    SingleInstanceLock instance("lumopkStudent");
    QVERIFY(instance.tryLock());
    // The new instance holds the key the way the home does.
    qputenv("LUMO_RECORDER_LOCK", "lumopkStudent");
    // The started program inherits the environment, so the variable is set before this call and
    // removed after it, or recorders started later would try for the lock too.
    const int result = HomeStart::afterEventLoop(LuHttpClient::RESTART_EXIT_CODE, instance, folder.filePath("lumopelk"));
    qunsetenv("LUMO_RECORDER_LOCK");
    QCOMPARE(result, 0);
    QVERIFY(!instance.isLocked());
    QVERIFY(folder.waitForRecords("lumopelk"));
    const QList<QJsonObject> records = folder.records("lumopelk");
    QCOMPARE(records.size(), 1);
    // "taken" means the new instance got the lock, which it can only do once the old one has let
    // go of it.
    QCOMPARE(records.first().value("lock").toString(), QString("taken"));
    QCOMPARE(records.first().value("arguments").toArray().size(), 0);
    QVERIFY(!instance.tryLock()); // the new one holds it now
}

// A result other than the restart code comes back as it was, 0 as 0 and 3 as 3, and the lock stays
// held.
void TestHomeSwitch::otherResultsStartNothing()
{
    LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
    QVERIFY(folder.addRecorder("lumopelk"));
    // A key of its own, because the instance started by the restart test may still hold
    // "lumopkStudent".
    SingleInstanceLock instance("lumopkStudent-other");
    QVERIFY(instance.tryLock());
    QCOMPARE(HomeStart::afterEventLoop(0, instance, folder.filePath("lumopelk")), 0);
    QCOMPARE(HomeStart::afterEventLoop(3, instance, folder.filePath("lumopelk")), 3);
    QVERIFY(instance.isLocked());
    // Nothing may be recorded within 300 ms; a passing run waits out the whole time.
    QVERIFY(!folder.waitForRecords("lumopelk", 1, 300));
}

QTEST_MAIN(TestHomeSwitch)
#include "tst_homeswitch.moc"
