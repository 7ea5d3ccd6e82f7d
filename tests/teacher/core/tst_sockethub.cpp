// The message socket stand-in, loaded as the program loads it, against the
// classroom-server stand-in on 127.0.0.1.
#include "ClassroomRoomStub.h"
#include "ClassroomServerStub.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Drives a SocketHandler through real TCP connections and checks what it sends, signals and writes
// back to its StudentData record. A test starts a local server, fills the record with its address
// and port, and only then builds the handler, which connects without a further call. Results
// arrive through the event loop, so the tests wait with the QTRY macros before they read the
// record or the received packets. The three scenarios are a lost and restored link, a move to
// another address after failed connects, and a lesson shared with a plain student socket up to its
// end.
class TestSocketHub : public QObject
{
    Q_OBJECT
private slots:
    void entersOnLinkUpAndAgainAfterLoss();
    void switchesAfterThreeFailedConnects_data();
    void switchesAfterThreeFailedConnects();
    void sharesALessonInRoomMode();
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

    // The record must be complete by now, because nothing below asks for a connection. The spies
    // are attached after construction, so the checks rely on the first result coming later from
    // the event loop.
    SocketHandler handler(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"));
    QVERIFY(handler.isBound());
    QSignalSpy results(&handler, &SocketHandler::autoChangeIpResult);
    QSignalSpy reconnecting(&handler, &SocketHandler::sigAutoConnectionNetwork);
    QSignalSpy taken(&handler, &SocketHandler::messageTaken);

    // Parses all packets received so far on each call, so the count is cumulative: 1 after the
    // first link, 2 after the restored one. The raw text is kept for the exact comparison below.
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
    // Compares text, not parsed objects, so key order, the quoted ids and the unquoted sn 0 are
    // all part of what is checked.
    QCOMPARE(entries().at(0),
             QStringLiteral(R"({"cmd":"enterRoom","content":{"appVersion":"3.1.007","deviceInfo":"desk-1","netType":"cable",)"
                            R"("plat":"T","sysInfo":"Debian","tk":"tok-1","userType":"TEA"},"lid":"9001","sn":0,"uid":"10001","v":1})"));
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("autoChangeIpSuccess"));
    QCOMPARE(record.serverAddress, ClassroomServerStub::address());

    // What the server pushes comes in on the GUI thread.
    QVERIFY(server.push(R"({"cmd":"hb","sn":0,"ts":17,"uid":"0"})"));
    // Waiting for messageTaken comes first: serverTs is set only once the pushed message has been
    // handled, and reading it earlier would race with the socket.
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 1, 10000);
    QCOMPARE(state.m_playSetting.serverTs, Q_INT64_C(17));

    // Leaving, then a lost and restored link: a new entry, no longer leaving.
    handler.sendMessage(handler.sendExitRoom(), true, false);
    // Checked before the link is dropped. Without this, the final check for false could pass
    // although leaving had never been set.
    QVERIFY(handler.isLeaving());
    server.dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(reconnecting.count(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(entries().size(), 2, 20000);
    QVERIFY(!handler.isLeaving());
}

void TestSocketHub::switchesAfterThreeFailedConnects_data()
{
    // The first column goes into the environment, the second lists the two autoChangeIpResult
    // texts in the order they must arrive.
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
    // Set before the handler loads the library, so the value is in place whenever the library
    // reads it.
    qputenv("LUMO_SOCKETHUB_BACKUPS", backups.toLocal8Bit());
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    // On Linux this is loopback too, but the server does not listen on it, so a connect is refused
    // quickly instead of running into a timeout.
    record.serverAddress = QStringLiteral("127.0.0.2");
    record.tcpPort = server.port();
    TemporaryParameter state;
    SocketHandler handler(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"));
    QSignalSpy seen(&handler, &SocketHandler::autoChangeIpResult);
    QSignalSpy reconnecting(&handler, &SocketHandler::sigAutoConnectionNetwork);
    QTRY_COMPARE_WITH_TIMEOUT(seen.count(), 2, 30000);
    QCOMPARE(QStringList({seen.at(0).at(0).toString(), seen.at(1).at(0).toString()}), results);
    // The first refused attempt says the hub is connecting again by itself; the next two do not.
    QCOMPARE(reconnecting.count(), 1);
    if (!backups.isEmpty()) {
        // A successful switch is written back to the record, so later connects start from the
        // address that answered.
        QCOMPARE(record.serverAddress, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY_WITH_TIMEOUT(server.packets(ClassroomServerStub::kMessageCmd).size() >= 1, 10000);
    }
    // The environment belongs to the whole process; the room test that follows must not inherit
    // this list.
    qunsetenv("LUMO_SOCKETHUB_BACKUPS");
}

void TestSocketHub::sharesALessonInRoomMode()
{
    ClassroomRoomStub room;
    room.setRoomMode(true);
    QVERIFY(room.start());
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    record.teacher.userId = record.currentUserId;
    record.liveroomId = QStringLiteral("9001");
    record.lessonId = record.liveroomId;
    // The student has to be in the record with type A, since sigSendUserId names only such a
    // student on entry.
    Student sitIn;
    sitIn.userId = QStringLiteral("20003");
    sitIn.type = QStringLiteral("A");
    record.students = {sitIn};
    record.serverAddress = ClassroomServerStub::address();
    record.tcpPort = room.port();
    TemporaryParameter state;
    SocketHandler teacher(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"));
    teacher.setClassStartPath(dir.filePath(QStringLiteral("teaClassBegin.dll")));
    // Far longer than any wait below, so the end seen within 10 seconds must come from the
    // acknowledgement and not from the time limit.
    teacher.setLeaveConfirmMs(60000);
    int ended = 0;
    teacher.setProcessEnd([&ended] { ++ended; });
    QSignalSpy sync(&teacher, &SocketHandler::sigEnterOrSync);
    QSignalSpy sitInSeen(&teacher, &SocketHandler::sigSendUserId);
    // Waiting for the teacher's own entry puts the teacher in the room before the student joins;
    // otherwise the student's entry could be missed.
    QTRY_VERIFY_WITH_TIMEOUT(!sync.isEmpty(), 15000);
    QCOMPARE(sync.at(0).at(0).toInt(), 1);

    // A student of the same lesson: its entry reaches the teacher, the teacher's strokes reach it.
    QTcpSocket student;
    QByteArray heard;
    // TCP may deliver a message in pieces, so the bytes are collected and the checks search the
    // whole collection.
    connect(&student, &QTcpSocket::readyRead, [&] { heard += student.readAll(); });
    student.connectToHost(ClassroomServerStub::address(), room.port());
    QVERIFY(student.waitForConnected(5000));
    student.write(ClassroomServerStub::encode(ClassroomServerStub::kMessageCmd, 1,
                                              ClassroomRoomStub::compact(QStringLiteral("enterRoom"), sitIn.userId)));
    QTRY_COMPARE_WITH_TIMEOUT(sitInSeen.count(), 1, 10000);
    QCOMPARE(sitInSeen.at(0).at(0).toString(), sitIn.userId);

    teacher.sendMessage(teacher.sendTrail(QJsonObject{{"pts", QJsonArray{1, 2}}}), true, false);
    QTRY_VERIFY_WITH_TIMEOUT(heard.contains(R"("cmd":"trail")"), 10000);
    // The acknowledgement of a stroke belongs to its sender; the student gets the stroke alone.
    QVERIFY(!heard.contains(R"("cmd":"ack")"));

    // The lesson's end: the server's acknowledgement of "finish" ends the teacher.
    teacher.sendMessage(teacher.sendFinish(), true, false);
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 10000);
    QVERIFY(!teacher.isBound());
    QTRY_VERIFY_WITH_TIMEOUT(heard.contains(R"("cmd":"finish")"), 10000);
}

QTEST_GUILESS_MAIN(TestSocketHub)
#include "tst_sockethub.moc"
