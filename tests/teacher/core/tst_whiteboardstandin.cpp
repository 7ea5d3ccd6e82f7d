// Our whiteboard stand-in, loaded as the program loads it: a stroke drawn on
// its board item reaches the classroom-server stand-in and is painted.
#include "ClassroomRoomStub.h"
#include "ClassroomServerStub.h"
#include "GetOffsetImage.h"
#include "MiniWhiteBoardCtrl.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs the built socket and whiteboard plug-ins against a room server stub, from a stroke on the
// QML item to the message in the room and the pixels on the item. The test itself never connects
// the item to the SocketHandler; they meet through the whiteboard plug-in. Order matters: the room
// starts first because its port goes into the record, the item exists before the handler loads the
// plug-in, and drawing waits until the handler has signalled sigEnterOrSync.
class TestWhiteBoardStandIn : public QObject
{
    Q_OBJECT
private slots:
    void strokeReachesServerAndIsPainted();
};

void TestWhiteBoardStandIn::strokeReachesServerAndIsPainted()
{
    ClassroomRoomStub room;
    room.setRoomMode(true);
    QVERIFY(room.start());
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    // The signed-in user is the teacher of this lesson.
    record.teacher.userId = record.currentUserId;
    record.liveroomId = QStringLiteral("9001");
    record.lessonId = record.liveroomId;
    record.serverAddress = ClassroomServerStub::address();
    record.tcpPort = room.port();
    record.midWidth = 400;
    record.midHeight = 225;
    GetOffsetImage *images = GetOffsetImage::getInstance();
    // The middle size equals the item's 400 x 225, which the pixel positions below are worked out
    // from.
    images->setLayout({400, 225, 800, 450});
    TemporaryParameter state;

    QQmlEngine engine;
    // The engine finds the WhiteBoard module below this folder, the same folder the handler's
    // plug-in path points into.
    engine.addImportPath(QStringLiteral(LUMO_BIN_DIR));
    // The engine takes ownership of the provider, so it isn't deleted here.
    engine.addImageProvider(QStringLiteral("offsetImage"), images->createImageProvider());
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.12\nimport WhiteBoard 1.0\nWhiteBoard { width: 400; height: 225 }", QUrl());
    // Declared after the engine, so the item is destroyed before the engine it lives in.
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));

    SocketHandler teacher(&record, &state, QStringLiteral(LUMO_BIN_DIR "/libsockethub.so"),
                          QStringLiteral(LUMO_BIN_DIR "/WhiteBoard/libwhiteboard.so"));
    teacher.setClassStartPath(dir.filePath(QStringLiteral("teaClassBegin.dll")));
    QVERIFY(teacher.whiteBoard()->whiteBoardCtrl());
    // The connection advances in the event loop, which runs inside the wait below, so a spy made
    // after the constructor is still in time.
    QSignalSpy sync(&teacher, &SocketHandler::sigEnterOrSync);
    QTRY_VERIFY_WITH_TIMEOUT(!sync.isEmpty(), 15000);

    // The page on show reaches the item, which asks its strokes itself.
    teacher.clearScreen();
    // The item is known here only as a QObject, so its methods are called by name. A wrong name or
    // argument type makes invokeMethod return false.
    QVERIFY(QMetaObject::invokeMethod(item.get(), "setPenColor", Q_ARG(QString, QStringLiteral("#ff0000"))));
    QVERIFY(QMetaObject::invokeMethod(item.get(), "changeBrushSize", Q_ARG(double, 0.02)));
    bool drawn = false;
    const QVariantList stroke{QPointF(0.1, 0.5), QPointF(0.9, 0.5)};
    QVERIFY(QMetaObject::invokeMethod(item.get(), "testDrawStroke", Q_RETURN_ARG(bool, drawn),
                                      Q_ARG(QVariantList, stroke)));
    QVERIFY(drawn);

    // The stroke crosses a real socket, so the test polls for it.
    QTRY_COMPARE_WITH_TIMEOUT(room.messages(QStringLiteral("trail")).size(), 1, 10000);
    const QJsonObject content = room.messages(QStringLiteral("trail")).at(0).object.value("content").toObject();
    // Fractions become millionths in one flat list of x and y: (0.1, 0.5) gives 100000, 500000.
    QCOMPARE(content.value("pts").toArray(), (QJsonArray{100000, 500000, 900000, 500000}));
    // The item was given "#ff0000"; the message carries it without the "#".
    QCOMPARE(content.value("color").toString(), QStringLiteral("ff0000"));
    QCOMPARE(content.value("type").toInt(), 1);
    QCOMPARE(content.value("dockId").toString(), QStringLiteral("000000"));

    QImage painted;
    QVERIFY(QMetaObject::invokeMethod(item.get(), "testPaintedImage", Q_RETURN_ARG(QImage, painted)));
    QCOMPARE(painted.size(), QSize(400, 225));
    // The middle of the stroke: 0.5 x 400 = 200 and 0.5 x 225 = 112.5, cut to 112.
    const QColor onStroke = painted.pixelColor(200, 112);
    QVERIFY2(onStroke.red() > 200 && onStroke.green() < 80, qPrintable(onStroke.name()));
    QCOMPARE(painted.pixelColor(200, 20), QColor(Qt::white));
    // The stroke starts at 0.1 x 400 = 40, so 10 pixels to its left must still be blank.
    QCOMPARE(painted.pixelColor(30, 112), QColor(Qt::white));

    // The laser pointer: the dot is painted where the pointer went, and goes
    // with the tool; the position reaches the room as one "point".
    QVERIFY(QMetaObject::invokeMethod(item.get(), "setCursorShapeTypes", Q_ARG(int, 4)));
    QVERIFY(QMetaObject::invokeMethod(item.get(), "testPointer", Q_RETURN_ARG(bool, drawn), Q_ARG(double, 0.25),
                                      Q_ARG(double, 0.2)));
    QVERIFY(drawn);
    QTRY_COMPARE_WITH_TIMEOUT(room.messages(QStringLiteral("point")).size(), 1, 10000);
    QVERIFY(QMetaObject::invokeMethod(item.get(), "testPaintedImage", Q_RETURN_ARG(QImage, painted)));
    // The pointer went to 0.25 x 400 = 100 and 0.2 x 225 = 45.
    const QColor onDot = painted.pixelColor(100, 45);
    QVERIFY2(onDot.red() > 200 && onDot.green() < 80 && onDot.blue() < 80, qPrintable(onDot.name()));
    // Still white 20 pixels from the centre, which bounds the size of the dot.
    QCOMPARE(painted.pixelColor(120, 45), QColor(Qt::white));
    QVERIFY(QMetaObject::invokeMethod(item.get(), "setCursorShapeTypes", Q_ARG(int, 0)));
    QVERIFY(QMetaObject::invokeMethod(item.get(), "testPaintedImage", Q_RETURN_ARG(QImage, painted)));
    // Changing the tool is enough to remove the dot; no further pointer move is needed.
    QCOMPARE(painted.pixelColor(100, 45), QColor(Qt::white));
}

QTEST_MAIN(TestWhiteBoardStandIn)
#include "tst_whiteboardstandin.moc"
