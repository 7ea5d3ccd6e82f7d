// The board on the real message layer in a window, against the line-server
// stand-in: strokes drawn with the mouse arrive there as numbered trail
// chunks, the pointer as direct texts, the start of class, the page and the
// line delay report as numbered system texts once the room is entered.
#include "LineServerStub.h"
#include "previewer/board/TrailBoard.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "previewer/link/SocketHandler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

using previewer::SocketHandler;
using previewer::StudentData;
using previewer::TrailBoard;

namespace {

const QString kSelf = QStringLiteral("10002487");

// The pump runs every 10 ms so the waits in the tests stay short. A reconnect wait of 60 s is far
// beyond the five seconds the QTRY macros allow by default. The network name is a fixed answer, so
// the result does not depend on the machine's adapters.
previewer::MessageLayerTiming fastTiming()
{
    previewer::MessageLayerTiming t;
    t.pumpMs = 10;
    t.link.reconnectMs = 60000;
    t.link.connectWaitMs = 2000;
    t.networkName = [] { return QStringLiteral("eth0"); };
    return t;
}

// The JSON after "<n>#" (and after "SYSTEM"), without the ids the link adds.
QJsonObject body(const QString &text)
{
    // Takes all that follows the first '#', so a '#' inside the JSON itself survives. For example
    // "12#SYSTEM{...}" becomes "SYSTEM{...}" here and "{...}" after the six letters are cut.
    QString json = text.section(QLatin1Char('#'), 1);
    if (json.startsWith(QLatin1String("SYSTEM")))
        json = json.mid(6);
    // Text that does not parse gives an empty object, so a caller's comparison fails on an empty
    // value instead of crashing.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Reads the number before the first '#': "12#{...}" gives 12. Direct texts start with "0#" and
// give 0, and so does an empty or non-numeric start, because toInt returns 0 on failure.
int sequenceOf(const QString &text)
{
    return text.section(QLatin1Char('#'), 0, 0).toInt();
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test, so the tests share the
// process-wide records but each has its own server stub, window, layer and board.
class TestBoardLive : public QObject
{
    Q_OBJECT

private:
    LineServerStub *m_stub = nullptr;
    std::unique_ptr<QQuickWindow> m_window;
    TrailBoard *m_board = nullptr;
    SocketHandler *m_layer = nullptr;

    // As the platform delivers a mouse: through the window to the item under it.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // QTest::mouseMove has no button argument, so a drag depends on the press sent before it
        // and the buttons given here have no effect.
        Q_UNUSED(buttons)
        const QPoint p = at.toPoint();
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, p);
        else if (type == QEvent::MouseMove)
            QTest::mouseMove(m_window.get(), p);
        else
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, p);
    }

private slots:
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        // Qt needs the type registered before it can carry it through queued signal connections.
        qRegisterMetaType<MessageModel>();
        StudentData *d = StudentData::getInstance();
        // The same id serves as self and as teacher, so this side acts as the teacher. It comes
        // back as userId in the trail texts, like the lesson id set below.
        d->m_selfInfo.userId = kSelf;
        d->m_selfInfo.type = QStringLiteral("TEA");
        d->m_teacher.userId = kSelf;
        d->m_lessonId = QStringLiteral("1234");
        d->m_studentList.clear();
        d->midHeight = 708;
    }
    void init()
    {
        // Must be listening before its ports are copied into the record below and before the link
        // connects.
        m_stub = new LineServerStub(this);
        m_stub->setAcknowledge(true);
        QVERIFY(m_stub->start());
        StudentData *d = StudentData::getInstance();
        d->m_address = LineServerStub::address();
        d->m_port = m_stub->tcpPort();
        d->m_udpPort = m_stub->udpPort();
        d->m_tcpMode = true;
        TemporaryParameter *t = TemporaryParameter::gestance();
        // This record is a singleton and outlives each test, so a class started by an earlier test
        // would otherwise carry over. Supplier and video type reappear in the startClass text.
        t->m_ipChangeState = QStringLiteral("N");
        t->m_classFinished = false;
        t->m_classStarted = false;
        t->m_supplier = QStringLiteral("1");
        t->m_videoType = QStringLiteral("1");

        m_window.reset(new QQuickWindow);
        m_window->resize(600, 400);
        m_layer = new SocketHandler(nullptr, fastTiming());
        m_board = new TrailBoard(nullptr, m_layer, m_window->contentItem());
        // View height and item size equal the window's 600 by 400, so mouse positions and board
        // image pixels can be compared one to one.
        m_board->setBoardViewHeight(400);
        m_board->setSize(QSizeF(600, 400));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // The room is set up before the link connects. The tests begin once the layer is ready and
        // its history is loaded, so that loading cannot mix with what they draw.
        m_stub->setRoom(kSelf, {QStringList()}, {kSelf});
        m_layer->link()->newConnect();
        QTRY_VERIFY(m_layer->ready());
        QTRY_VERIFY(m_layer->historyLoaded());
    }
    void cleanup()
    {
        // The window goes before the server stub, so the stub is still there while the window's
        // items are torn down. Init assigns the board and layer pointers anew before the next
        // test.
        m_window.reset();
        delete m_stub;
        m_stub = nullptr;
    }

    void drawnStrokeArrivesAsNumberedChunks()
    {
        // Before the start of class the pages are not initialised: drawn, kept, not sent.
        mouse(QEvent::MouseButtonPress, QPointF(60, 300), Qt::LeftButton);
        mouse(QEvent::MouseMove, QPointF(70, 300), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPointF(80, 300), Qt::NoButton);
        // Leaves time for about ten pump turns; without the wait, the check for no trail text
        // could pass merely because nothing had been sent yet.
        QTest::qWait(100);
        QVERIFY(m_stub->textsWith(QStringLiteral("\"trail\"")).isEmpty());
        QVERIFY(m_board->boardImage().pixelColor(65, 300).alpha() > 0);

        m_board->startClassBegin();
        m_board->changeBrushSize(0.007812);
        mouse(QEvent::MouseButtonPress, QPointF(60, 100), Qt::LeftButton);
        // With the press this makes 39 points, from (60,100) to (440,138), each 10 right and 1
        // down from the last. The release repeats the last position and adds no point.
        for (int i = 1; i <= 38; ++i)
            mouse(QEvent::MouseMove, QPointF(60 + 10 * i, 100 + i), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPointF(440, 138), Qt::NoButton);

        QTRY_COMPARE(m_stub->textsWith(QStringLiteral("\"trail\"")).size(), 2);
        const QStringList chunks = m_stub->textsWith(QStringLiteral("\"trail\""));
        const QJsonObject first = body(chunks.at(0));
        const QJsonObject second = body(chunks.at(1));
        QCOMPARE(first.value("command").toString(), QStringLiteral("trail"));
        QCOMPARE(first.value("userId").toString(), kSelf);
        QCOMPARE(first.value("lessonId").toString(), QStringLiteral("1234"));
        // 39 points: 0-37 and 35-38, numbered one after the other.
        QCOMPARE(first.value("content").toObject().value("trail").toArray().size(), 38);
        // Points 35, 36 and 37 are in both chunks, which is why 38 and 4 entries add up to 42 for
        // 39 points.
        QCOMPARE(second.value("content").toObject().value("trail").toArray().size(), 4);
        // Positions travel as fractions of the board, written with six decimals: the press at x 60
        // on a width of 600 gives 0.1.
        QCOMPARE(first.value("content").toObject().value("trail").toArray().at(0).toObject().value("x").toString(),
                 QStringLiteral("0.100000"));
        QCOMPARE(first.value("content").toObject().value("type").toString(), QStringLiteral("pencil"));
        QCOMPARE(first.value("content").toObject().value("widthType").toString(), QStringLiteral("2"));
        QCOMPARE(sequenceOf(chunks.at(1)), sequenceOf(chunks.at(0)) + 1);
        // The stroke is on the board and on its page.
        QVERIFY(m_board->boardImage().pixelColor(150, 109).alpha() > 0);
        // The page counts chunks, not strokes: the one stroke is held as two messages.
        QCOMPARE(m_layer->shownPage().msgCount(), 2);
        QVERIFY(m_board->boardImage().pixelColor(65, 300).alpha() == 0);  // the start of class reset the pages
    }

    void pointerGoesOutDirect()
    {
        m_board->startClassBegin();
        m_board->setCursorShapeTypes(4);
        mouse(QEvent::MouseButtonPress, QPointF(305, 235), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPointF(305, 235), Qt::NoButton);
        QTRY_COMPARE(m_stub->textsWith(QStringLiteral("\"cursor\"")).size(), 1);
        const QString cursor = m_stub->textsWith(QStringLiteral("\"cursor\"")).at(0);
        // The leading 0 marks a text outside the numbering. On a 600 by 400 board 0.5 means the
        // point (300,200), so the expected values fit a shift of 5 and 35 pixels from the press at
        // (305,235).
        QVERIFY2(cursor.startsWith(QLatin1String("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"0.5\",\"X\":\"0.5\"}")),
                 qPrintable(cursor));
    }

    void startOfClassAndDelayReportAreNumbered()
    {
        m_board->startClassBegin();
        m_board->setSigSendIpLostDelay(
            QStringLiteral("{\"command\":\"serverDelay\",\"content\":[{\"delay\":\"10\",\"lost\":\"0\",\"result\":\"1\","
                           "\"serverIp\":\"127.0.0.1\"}],\"domain\":\"system\"}"));
        // The delay report is sent last, so waiting for it also covers the start and page texts,
        // which the sequence checks below require to come directly before it.
        QTRY_COMPARE(m_stub->textsWith(QStringLiteral("serverDelay")).size(), 1);
        // value(0) gives an empty string when no text matched, so the test fails in the checks
        // below rather than on a bad index.
        const QString start = m_stub->textsWith(QStringLiteral("\"startClass\"")).value(0);
        const QString page = m_stub->textsWith(QStringLiteral("\"goto\"")).value(0);
        const QString delay = m_stub->textsWith(QStringLiteral("serverDelay")).at(0);
        // The first digit may not be 0, which rules out a direct text. The pattern is open at the
        // end because further fields may follow the domain.
        QVERIFY2(QRegularExpression("^[1-9][0-9]*#SYSTEM\\{\"command\":\"startClass\",\"content\":\\{\"videoType\":\"1\","
                                    "\"supplier\":\"1\",\"audioName\":\"shengwang\"\\},\"domain\":\"system\"")
                     .match(start).hasMatch(),
                 qPrintable(start));
        QCOMPARE(body(page).value("content").toObject().value("page").toString(), QStringLiteral("0"));
        QCOMPARE(sequenceOf(page), sequenceOf(start) + 1);
        QCOMPARE(sequenceOf(delay), sequenceOf(page) + 1);
        QCOMPARE(body(delay).value("content").toArray().at(0).toObject().value("delay").toString(), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestBoardLive)
#include "tst_boardlive.moc"
