// The hidden environment page on the real reminder service and client, in a
// folder of stand-ins for the installation: the page shows the environment
// of the file beside the programs, its choice rewrites that file, the
// message box is taken at once (offscreen), the loop ends for the restart,
// the folder's classroom is ended and exactly one new home instance starts.
#include "HomeStart.h"
#include "LaunchRecorderFolder.h"
#include "home/LuHttpClient.h"
#include "LuMassgeRemindManager.h"
#include "LumoSettings.h"
#include "SingleInstanceLock.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml>
#include <QtTest>

#include <memory>

namespace {
// The page wired to its service as the main layout wires it.
const QByteArray kStagePage = R"(
import QtQuick 2.15
import LuMassgeRemindManager 1.0
Item {
    id: host
    width: 800; height: 600
    property int debugNetType: -1
    property string debugStage: ""
    property alias page: stagePage
    LuMassgeRemindManager {
        id: mgr
        onSigStageInfo: { host.debugNetType = netType; host.debugStage = stageInfo; }
    }
    LuInterNetSetting { id: stagePage; host: host; reminders: mgr; onStageChosen: mgr.updateStage(type, name) }
}
)";
} // namespace

class TestHomeStagePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        const QString ini = m_settingsDir.filePath("lumo.ini");
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Home/productDisplayName", "Lumo Test");
        s.setValue("Home/productionApiHost", "api.lumo.test");
        s.setValue("Home/productionStudyHost", "study.lumo.test");
        s.setValue("Home/productionMiniHost", "mini.lumo.test");
        s.setValue("Home/productionWebHost", "web.lumo.test");
        s.sync();
        LumoSettings::setFilePath(ini);
        qmlRegisterType<LuMassgeRemindManager>("LuMassgeRemindManager", 1, 0, "LuMassgeRemindManager");
    }
    void cleanupTestCase() { LumoSettings::setFilePath(QString()); }

    void preFromThePage()
    {
        LaunchRecorderFolder folder(QStringLiteral(LUMO_BIN_DIR));
        QVERIFY(folder.addRecorders({"lumopelk", "duopupil"}));
        {
            QSettings s(folder.filePath("Dodud.dll"), QSettings::IniFormat);
            s.setValue("EnvironmentType/type", 1);
            s.setValue("V2.4/formal", "api.lumo.test/v2.4");
        }
        QVERIFY(QProcess::startDetached(folder.filePath("duopupil"), {}));
        QVERIFY(folder.waitForRecords("duopupil"));

        LuHttpClient client(folder.filePath("Dodud.dll"));
        LuMassgeRemindManager::Options o;
        o.client = &client;
        o.pollMs = 3600 * 1000;
        LuMassgeRemindManager::setDefaults(o);

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kStagePage, QUrl::fromLocalFile(QStringLiteral(LUMO_HOME_QML "/tst_homestagepage.qml")));
        std::unique_ptr<QObject> host(component.create());
        QVERIFY2(host, qPrintable(component.errorString()));
        QObject *page = host->property("page").value<QObject *>();
        QVERIFY(page);

        // The formal environment: no choice marked, its name in the input.
        QVERIFY(QMetaObject::invokeMethod(page, "open"));
        QCOMPARE(host->property("debugNetType").toInt(), 1);
        QCOMPARE(host->property("debugStage").toString(), QString("api"));
        QCOMPARE(page->property("marked").toInt(), -1);
        QObject *input = page->findChild<QObject *>(QStringLiteral("stageInput"));
        QVERIFY(input);
        QCOMPARE(input->property("text").toString(), QString("api"));

        // "Pre环境", confirmed while the loop runs, as a click would be.
        QVERIFY(QMetaObject::invokeMethod(page, "choose", Q_ARG(QVariant, 2)));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("MessageBox::show Lumo Test 配置成功, 程序将自动重启."));
        QTimer::singleShot(0, page, [page] { QMetaObject::invokeMethod(page, "confirm"); });
        const int result = QCoreApplication::exec();
        QCOMPARE(result, int(LuHttpClient::RESTART_EXIT_CODE));

        QSettings written(folder.filePath("Dodud.dll"), QSettings::IniFormat);
        QCOMPARE(written.value("EnvironmentType/type").toString(), QString("0"));
        QCOMPARE(written.value("V2.4/stage").toString(), QString("pre-api.lumo.test/v2.4"));
        QCOMPARE(written.value("Study/stage").toString(), QString("pre-study.lumo.test"));
        QCOMPARE(written.value("DoviReraz/miniUrl").toString(), QString("http://pre-mini.lumo.test/v1.0.0"));
        QCOMPARE(written.value("V2.4/formal").toString(), QString("api.lumo.test/v2.4"));
        QVERIFY(folder.waitUntilEnded("duopupil", 5000));

        // What main does with that result: one new instance of the home.
        SingleInstanceLock instance("lumopkStudent-stagepage");
        QVERIFY(instance.tryLock());
        qputenv("LUMO_RECORDER_LOCK", "lumopkStudent-stagepage");
        QCOMPARE(HomeStart::afterEventLoop(result, instance, folder.filePath("lumopelk")), 0);
        qunsetenv("LUMO_RECORDER_LOCK");
        QVERIFY(folder.waitForRecords("lumopelk"));
        QVERIFY(!folder.waitForRecords("lumopelk", 2, 500));
        QCOMPARE(folder.records("lumopelk").size(), 1);
        folder.endAll();
        QVERIFY(folder.waitUntilEnded(QString()));
    }

private:
    QTemporaryDir m_settingsDir;
};

QTEST_MAIN(TestHomeStagePage)
#include "tst_homestagepage.moc"
