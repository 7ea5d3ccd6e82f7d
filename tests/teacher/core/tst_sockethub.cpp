// The message socket stand-in, loaded as the program loads it, against the
// classroom-server stand-in on 127.0.0.1.
#include "ClassroomServerStub.h"
#include "SettingFile.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestSocketHub : public QObject
{
    Q_OBJECT
private slots:
    void entersOnLinkUpAndAgainAfterLoss();
    void switchesAfterThreeFailedConnects_data();
    void switchesAfterThreeFailedConnects();
};

void TestSocketHub::entersOnLinkUpAndAgainAfterLoss()
{
    ClassroomServerStub server;
    QVERIFY(server.start());
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    record.liveroomId = QStringLiteral("9001");
    record.token = QStringLiteral("tok-1");
    record.appVersion = QStringLiteral("3.1.007");
    record.deviceInfo = QStringLiteral("desk-1");
    record.sysInfo = QStringLiteral("Debian");
    record.serverAddress = ClassroomServerStub::address();
    record.tcpPort = server.port();
    TemporaryParameter state;

    SocketHandler handler(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"));
    QVERIFY(handler.isBound());
    QSignalSpy results(&handler, &SocketHandler::autoChangeIpResult);
    QSignalSpy reconnecting(&handler, &SocketHandler::sigAutoConnectionNetwork);
    QSignalSpy taken(&handler, &SocketHandler::messageTaken);

    auto entries = [&server] {
        QStringList out;
        for (const auto &p : server.packets(ClassroomServerStub::kMessageCmd)) {
            const QJsonObject o = QJsonDocument::fromJson(p.body).object();
            if (o.value(QStringLiteral("cmd")).toString() == QLatin1String("enterRoom"))
                out.append(QString::fromUtf8(p.body));
        }
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 1, 15000);
    QCOMPARE(entries().at(0),
             QStringLiteral(R"({"cmd":"enterRoom","content":{"appVersion":"3.1.007","deviceInfo":"desk-1","netType":"cable",)"
                            R"("plat":"T","sysInfo":"Debian","tk":"tok-1","userType":"TEA"},"lid":"9001","sn":0,"uid":"10001","v":1})"));
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("autoChangeIpSuccess"));
    QCOMPARE(record.serverAddress, ClassroomServerStub::address());

    // What the server pushes comes in on the GUI thread.
    QVERIFY(server.push(R"({"cmd":"hb","sn":0,"ts":17,"uid":"0"})"));
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 1, 10000);
    QCOMPARE(state.m_playSetting.serverTs, Q_INT64_C(17));

    // Leaving, then a lost and restored link: a new entry, no longer leaving.
    handler.sendMessage(handler.sendExitRoom(), true, false);
    QVERIFY(handler.isLeaving());
    server.dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(reconnecting.count(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 2, 20000);
    QVERIFY(!handler.isLeaving());
}

void TestSocketHub::switchesAfterThreeFailedConnects_data()
{
    QTest::addColumn<QString>("backups");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("backup answers") << "127.0.0.1" << QStringList{"showAutoChangeIpview", "autoChangeIpSuccess"};
    QTest::newRow("none left") << "" << QStringList{"showAutoChangeIpview", "autoChangeIpFail"};
}

void TestSocketHub::switchesAfterThreeFailedConnects()
{
    QFETCH(QString, backups);
    QFETCH(QStringList, results);
    ClassroomServerStub server; // listens on 127.0.0.1 only
    QVERIFY(server.start());
    qputenv("LUMO_SOCKETHUB_BACKUPS", backups.toLocal8Bit());
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.serverAddress = QStringLiteral("127.0.0.2");
    record.tcpPort = server.port();
    TemporaryParameter state;
    SocketHandler handler(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"));
    QSignalSpy seen(&handler, &SocketHandler::autoChangeIpResult);
    QTRY_COMPARE_WITH_TIMEOUT(seen.count(), 2, 30000);
    QCOMPARE(QStringList({seen.at(0).at(0).toString(), seen.at(1).at(0).toString()}), results);
    if (!backups.isEmpty()) {
        QCOMPARE(record.serverAddress, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(server.packets(ClassroomServerStub::kMessageCmd).size() >= 1, 10000);
    }
    qunsetenv("LUMO_SOCKETHUB_BACKUPS");
}

QTEST_GUILESS_MAIN(TestSocketHub)
#include "tst_sockethub.moc"
