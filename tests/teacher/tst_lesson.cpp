// A small-group lesson taught through the teacher's window: main.qml with
// the three stand-in plug-ins, the classroom-server stand-in in room mode and
// a student on the same room (a raw link speaking the student's wire).
#include "AudioVideoCenter.h"
#include "ClassroomRoomStub.h"
#include "ClassroomServerStub.h"
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "MiniWhiteBoardCtrl.h"
#include "RequestValues.h"
#include "RtcSimulation.h"
#include "ScreenLayout.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherQmlTypes.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <QtEndian>

#include <algorithm>
#include <memory>

namespace {

// The message bodies of the long-link packets received so far.
QList<QByteArray> bodiesOf(const QByteArray &bytes)
{
    QList<QByteArray> bodies;
    int at = 0;
    while (bytes.size() - at >= int(ClassroomServerStub::kHeaderLength)) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const quint32 command = qFromBigEndian<quint32>(p + 8);
        const int length = int(qFromBigEndian<quint32>(p + 16));
        if (bytes.size() - at - int(ClassroomServerStub::kHeaderLength) < length)
            break;
        if (command == ClassroomServerStub::kMessageCmd)
            bodies.append(bytes.mid(at + int(ClassroomServerStub::kHeaderLength), length));
        at += int(ClassroomServerStub::kHeaderLength) + length;
    }
    return bodies;
}

// The usage records the program sends (each names its event), as its log shows them.
QStringList *g_records = nullptr;
QtMessageHandler g_nextHandler = nullptr;

void keepRecords(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_records && message.startsWith(QLatin1String("PingbackManager::postData")))
        g_records->append(message);
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

} // namespace

class TestLesson : public QObject
{
    Q_OBJECT
private slots:
    void wholeLesson();

private:
    // The commands the student's link has received, in order.
    QStringList heardCmds() const;
    QJsonObject heard(const QString &cmd) const;
    // The quality-of-service events reported so far, by name.
    int reported(const char *event) const;
    QStringList m_records;

    QByteArray m_heard;
};

QStringList TestLesson::heardCmds() const
{
    QStringList cmds;
    const QList<QByteArray> bodies = bodiesOf(m_heard);
    for (const QByteArray &body : bodies)
        cmds.append(QJsonDocument::fromJson(body).object().value(QStringLiteral("cmd")).toString());
    return cmds;
}

int TestLesson::reported(const char *event) const
{
    int n = 0;
    for (const QString &record : m_records)
        n += record.contains(QLatin1String(event)) ? 1 : 0;
    return n;
}

QJsonObject TestLesson::heard(const QString &cmd) const
{
    const QList<QByteArray> bodies = bodiesOf(m_heard);
    for (const QByteArray &body : bodies) {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        if (o.value(QStringLiteral("cmd")).toString() == cmd)
            return o;
    }
    return QJsonObject();
}

void TestLesson::wholeLesson()
{
    ClassroomRoomStub room;
    room.setRoomMode(true);
    QVERIFY(room.start());
    QVERIFY(room.startHistory());
    // The class has not begun: a student's entry asks the teacher to start.
    room.setHistoryBody(R"({"code":0,"data":{"msgs":[],"isHavingClass":false,"isAlreadyClass":false}})");

    // The platform's cloud disk of the room: one courseware, one audio file whose download fails.
    HttpStub platform;
    QVERIFY(platform.start());
    RequestValues::miniUrl() = platform.baseUrl();
    platform.setJson(QStringLiteral("/marketing/app/api/t/cloud/disk/room"),
                     R"({"data":[{"fileId":"cw-1","fileName":"lesson.pdf"},{"fileId":"au-1","fileName":"song.mp3"}]})");
    platform.enqueueReply(QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail"),
                          HttpStub::Reply{200, {}, R"({"data":{"suffix":"pdf","name":"lesson","images":["p1.png","p2.png"]}})"});
    platform.enqueueReply(QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail"),
                          HttpStub::Reply{200, {}, R"({"data":{"suffix":"pdf","name":"lesson","images":["p1.png","p2.png"]}})"});
    platform.enqueueReply(QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail"),
                          HttpStub::Reply{200, {}, R"({"data":{"suffix":"mp3","name":"song","path":")"
                                                       + platform.url(QStringLiteral("/media/song.mp3")).toUtf8() + R"("}})"});
    platform.setStatus(QStringLiteral("/media/song.mp3"), 404);

    StudentData *record = StudentData::getInstance();
    record->currentUserId = QStringLiteral("10001");
    record->teacher.userId = record->currentUserId;
    record->teacher.userName = QStringLiteral("李老师");
    record->liveroomId = QStringLiteral("9001");
    record->lessonId = record->liveroomId;
    record->agoraUid = QStringLiteral("501");
    record->channelKey = QStringLiteral("key-1");
    record->channelName = QStringLiteral("room-1");
    record->serverAddress = ClassroomServerStub::address();
    record->tcpPort = room.port();
    record->httpPort = room.historyPort();
    Student student;
    student.userId = QStringLiteral("20002");
    student.userName = QStringLiteral("王小明");
    student.uid = 17;
    student.type = QStringLiteral("A");
    record->students = {student};
    const ScreenLayout layout = ScreenLayout::compute(1440, 900, true);
    record->midWidth = layout.midWidth;
    record->midHeight = layout.midHeight;
    record->fullWidth = layout.fullWidth;
    record->fullHeight = layout.fullHeight;
    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setLayout({record->midWidth, record->midHeight, record->fullWidth, record->fullHeight});
    RtcSimulation::instance()->reset();

    g_records = &m_records;
    g_nextHandler = qInstallMessageHandler(keepRecords);
    TeacherQmlTypes::registerAll();
    QQmlApplicationEngine engine;
    AudioVideoCenter::getInstance();
    for (const auto &property : layout.properties())
        engine.rootContext()->setContextProperty(property.first, property.second);
    engine.addImportPath(QStringLiteral(LUMO_BIN_DIR));
    engine.rootContext()->setContextProperty(QStringLiteral("getOffSetImage"), images);
    engine.addImageProvider(QStringLiteral("offsetImage"), images->createImageProvider());
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *window = engine.rootObjects().at(0);
    QObject *popup = window->findChild<QObject *>(QStringLiteral("popupWidget"));
    QVERIFY(popup);
    // The writing pad, the line monitor, the quality events and the loading cover are the window's.
    for (const char *type : {"PanDuWriteBoard", "LuNetworkManagerAdapert", "LuQosApiMannager"}) {
        bool found = false;
        for (QObject *o : window->findChildren<QObject *>())
            found = found || QByteArray(o->metaObject()->className()).startsWith(type);
        QVERIFY2(found, type);
    }
    QObject *loading = window->findChild<QObject *>(QStringLiteral("loadingAnimate"));
    QVERIFY(loading);
    QVERIFY(!loading->property("visible").toBool());
    // The window's board controller made the message side, as in the program.
    SocketHandler *teacher = SocketHandler::getInstance();
    teacher->setLeaveConfirmMs(60000);
    int ended = 0;
    teacher->setProcessEnd([&ended] { ++ended; });
    QVERIFY(teacher->whiteBoard()->whiteBoardCtrl());

    // The entry is echoed, the history replayed: the channel opens, the waiting prompt goes.
    QTRY_VERIFY_WITH_TIMEOUT(window->property("isSynLesson").toBool(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(AudioVideoCenter::getInstance()->isLoaded(), 5000);
    QCOMPARE(popup->property("shownPrompt").toString(), QString());

    // A student joins the room.
    QTcpSocket link;
    connect(&link, &QTcpSocket::readyRead, this, [&] { m_heard += link.readAll(); });
    link.connectToHost(ClassroomServerStub::address(), room.port());
    QVERIFY(link.waitForConnected(5000));
    QSignalSpy joined(teacher, &SocketHandler::sigSendUserId);
    link.write(ClassroomServerStub::encode(ClassroomServerStub::kMessageCmd, 1,
                                           ClassroomRoomStub::compact(QStringLiteral("enterRoom"), student.userId)));
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    // A student's entry before the start asks for it ("5"): the reminder shows.
    QObject *reminder = window->findChild<QObject *>(QStringLiteral("showLessonView"));
    QVERIFY(reminder);
    QTRY_VERIFY_WITH_TIMEOUT(reminder->property("visible").toBool(), 5000);
    QCOMPARE(reminder->property("buttonText").toString(), QStringLiteral("开始上课"));
    QMetaObject::invokeMethod(reminder, "sigStartLesson", Q_ARG(bool, false));
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_class"), 1);
    QCOMPARE(popup->property("shownPrompt").toString(), QStringLiteral("classBegin"));

    // The start question's "确认" starts the class.
    QVERIFY(QMetaObject::invokeMethod(popup, "setPopupWidget", Q_ARG(QVariant, QStringLiteral("5"))));
    QCOMPARE(popup->property("shownPrompt").toString(), QStringLiteral("classBegin"));
    QMetaObject::invokeMethod(popup, "startLesson");
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("startClass")), 10000);
    QVERIFY(window->property("isStartLesson").toBool());
    // The class runs: the reminder is off the board.
    QVERIFY(!reminder->property("visible").toBool());
    // "4" (the class runs already) hides the reminder; its button reads "立即上课".
    QVERIFY(QMetaObject::invokeMethod(window, "handlePrompt", Q_ARG(QVariant, QStringLiteral("4"))));
    QVERIFY(!reminder->property("visible").toBool());
    QCOMPARE(reminder->property("buttonText").toString(), QStringLiteral("立即上课"));

    // A stroke on the stand-in board reaches the student in its compact form.
    QObject *board = window->findChild<QObject *>(QStringLiteral("whiteBoard0"));
    QVERIFY(board);
    bool drawn = false;
    QVERIFY(QMetaObject::invokeMethod(board, "testDrawStroke", Q_RETURN_ARG(bool, drawn),
                                      Q_ARG(QVariantList, (QVariantList{QPointF(0.2, 0.3), QPointF(0.6, 0.3)}))));
    QVERIFY(drawn);
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("trail")), 10000);
    QCOMPARE(heard(QStringLiteral("trail")).value("content").toObject().value("pts").toArray(),
             (QJsonArray{200000, 300000, 600000, 300000}));
    QImage painted;
    QVERIFY(QMetaObject::invokeMethod(board, "testPaintedImage", Q_RETURN_ARG(QImage, painted)));
    const QPoint onStroke(int(painted.width() * 0.4), int(painted.height() * 0.3));
    QVERIFY2(painted.pixelColor(onStroke).lightness() < 100, qPrintable(painted.pixelColor(onStroke).name()));

    // The roster grants the student the brush.
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 8)));
    QObject *roster = window->findChild<QObject *>(QStringLiteral("rosterView"));
    QVERIFY(roster);
    QVERIFY(roster->property("visible").toBool());
    QVERIFY(!roster->property("empty").toBool());
    QMetaObject::invokeMethod(roster, "toggleAuth", Q_ARG(QVariant, student.userId));
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("auth")), 10000);
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_authorization"), 1);

    // A reward from the roster: sent, reported, counted in the roster.
    QMetaObject::invokeMethod(roster, "giveReward", Q_ARG(QVariant, student.userId));
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("reward")), 10000);
    QCOMPARE(heard(QStringLiteral("reward")).value("content").toObject(),
             (QJsonObject{{"name", student.userName}, {"time", 5000}, {"type", 1}, {"uid", student.userId}}));
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_reward"), 1);
    QVariant rewardShown;
    QVERIFY(QMetaObject::invokeMethod(roster, "rewardOf", Q_RETURN_ARG(QVariant, rewardShown),
                                      Q_ARG(QVariant, student.userId)));
    QCOMPARE(rewardShown.toInt(), 1);
    QVERIFY(window->findChild<QObject *>(QStringLiteral("trailBoardBackground"))->property("trophyShown").toBool());

    // The tool column: the pen and eraser panels open with their keys, one at a time.
    QObject *brush = window->findChild<QObject *>(QStringLiteral("brushWidget"));
    QObject *eraser = window->findChild<QObject *>(QStringLiteral("eraserWidget"));
    QVERIFY(brush && eraser);
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 1)));
    QVERIFY(brush->property("visible").toBool());
    QVERIFY(board->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 4)));
    QVERIFY(!brush->property("visible").toBool());
    QVERIFY(eraser->property("visible").toBool());
    // The pointer is reported when taken up and when put down by another key.
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 5)));
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_pointer"), 1);
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 0)));
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_remove_pointer"), 1);
    QVERIFY(!eraser->property("visible").toBool());
    QVERIFY(!roster->property("visible").toBool());
    QVERIFY(!board->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 7)));
    QVERIFY(window->findChild<QObject *>(QStringLiteral("toolboxView"))->property("visible").toBool());

    // A courseware chosen in the cloud disk reaches the student as "doc".
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 6)));
    QObject *disk = window->findChild<QObject *>(QStringLiteral("diskMainView"));
    QVERIFY(disk);
    QVERIFY(disk->property("visible").toBool());
    const QVariantList entries = disk->property("entries").toList();
    QCOMPARE(entries.size(), 2);
    QMetaObject::invokeMethod(disk, "choose", Q_ARG(QVariant, entries.at(0)));
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("doc")), 10000);
    QCOMPARE(heard(QStringLiteral("doc")).value("content").toObject().value("dockId").toString(), QStringLiteral("cw-1"));
    QVERIFY(!disk->property("visible").toBool());
    // An audio file whose download brings no local copy plays nothing.
    QVERIFY(QMetaObject::invokeMethod(window, "handleFunctionKey", Q_ARG(QVariant, 6)));
    QMetaObject::invokeMethod(disk, "choose", Q_ARG(QVariant, entries.at(1)));
    QCOMPARE(window->property("playingFile").toString(), QString());
    QVERIFY(!heardCmds().contains(QStringLiteral("av")));
    // The window's own loader reports the download, failed, to the quality records.
    QTRY_VERIFY(std::any_of(m_records.cbegin(), m_records.cend(), [](const QString &record) {
        return record.contains(QLatin1String("song.mp3")) && record.contains(QLatin1String("failed"));
    }));

    // A countdown of one minute from the tool box runs on both sides.
    QVERIFY(QMetaObject::invokeMethod(window, "openTool", Q_ARG(QVariant, 0)));
    QObject *timer = window->findChild<QObject *>(QStringLiteral("timerView"));
    QVERIFY(timer);
    QVERIFY(timer->property("visible").toBool());
    QMetaObject::invokeMethod(timer, "selectMode", Q_ARG(QVariant, 2));
    QMetaObject::invokeMethod(timer, "preset", Q_ARG(QVariant, 60));
    QMetaObject::invokeMethod(timer, "startOrStop");
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("timer")), 10000);
    QCOMPARE(heard(QStringLiteral("auth")).value("content").toObject().value("trail").toInt(), 1);
    QCOMPARE(heard(QStringLiteral("timer")).value("content").toObject(),
             (QJsonObject{{"flag", 1}, {"time", 60}, {"type", 2}}));
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_countdown"), 1);

    // Opening the random pick while the responder runs closes the responder first.
    QVERIFY(QMetaObject::invokeMethod(window, "openTool", Q_ARG(QVariant, 2)));
    QObject *responder = window->findChild<QObject *>(QStringLiteral("responderView"));
    QVERIFY(responder);
    QMetaObject::invokeMethod(responder, "start");
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("responder")), 10000);
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_responder"), 1);
    QVERIFY(QMetaObject::invokeMethod(window, "openTool", Q_ARG(QVariant, 1)));
    QTRY_COMPARE_WITH_TIMEOUT(heardCmds().count(QStringLiteral("responder")), 2, 10000);
    QList<int> responderTypes;
    for (const QByteArray &body : bodiesOf(m_heard)) {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        if (o.value("cmd").toString() == QLatin1String("responder"))
            responderTypes.append(o.value("content").toObject().value("type").toInt());
    }
    QCOMPARE(responderTypes, (QList<int>{1, 4}));
    QObject *pick = window->findChild<QObject *>(QStringLiteral("randomSelectionView"));
    QVERIFY(pick->property("visible").toBool());
    QMetaObject::invokeMethod(pick, "start");
    QTRY_VERIFY_WITH_TIMEOUT(heardCmds().contains(QStringLiteral("roll")), 10000);
    QTRY_COMPARE(reported("LUMCloudClassroom_teacher_click_selection"), 1);

    // An H5 courseware goes to the classroom's courseware view, made with the first one.
    QObject *coursewares = window->findChild<QObject *>(QStringLiteral("coursewareLoader"));
    QVERIFY(coursewares);
    QVERIFY(!coursewares->property("active").toBool());
    QVERIFY(QMetaObject::invokeMethod(window, "showH5Page", Q_ARG(QVariant, QString())));
    QVERIFY(coursewares->property("active").toBool());
    QObject *h5 = qvariant_cast<QObject *>(coursewares->property("item"));
    QVERIFY(h5);
    QCOMPARE(h5->property("currentBeshowViewType").toInt(), 3);

    // "下课": "finish" leaves, its acknowledgement ends the teacher.
    QMetaObject::invokeMethod(popup, "sigFinishClass");
    QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 10000);
    QVERIFY(heardCmds().contains(QStringLiteral("finish")));
    QVERIFY(window->property("isLessonAssess").toBool());
}

QTEST_MAIN(TestLesson)
#include "tst_lesson.moc"
