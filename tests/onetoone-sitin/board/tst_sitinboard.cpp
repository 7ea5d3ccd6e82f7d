// The one-to-one board: page display and scrolling, painting of draw messages
// (pixels probed in the board's layer), the observer's pointer and strokes as
// draw messages, tools, the engine's relays, the shared page methods and the
// board's class controls, on an engine over a fake link.
#include "tests/fixtures/Pixels.h"
#include "FakeTransport.h"
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "LessonValues.h"
#include "Msg.h"
#include "ProcessEnd.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/board/TrailBoard.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace onetoone_sitin;

namespace {
// The id init gives the local user. It comes back in expected message texts, and the rights test
// needs it to differ from kTeacher.
const QString kSelf = QStringLiteral("900101");
const QString kTeacher = QStringLiteral("501");
// Board size in pixels, equal to the mid size of the image layout. The probes convert fractions
// with it: 0.5 across is pixel 768 and 0.25 down is row 216.
const double kWidth = 1536;
const double kHeight = 864;

// The board with its mouse handlers in reach.
class Board : public TrailBoard
{
public:
    using TrailBoard::TrailBoard;
    // The last two arguments follow Qt's convention: the button that caused the event, then the
    // buttons held after it. A press therefore names the left button twice, a move has no causing
    // button, and a release leaves none held.
    void press(const QPointF &p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move(const QPointF &p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF &p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

private:
    // Calls the protected handlers directly, so no window or scene is needed and the board has
    // reacted by the time the call returns. The point is taken as the event's local position, in
    // pixels.
    void send(QEvent::Type type, const QPointF &p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, p, button, buttons, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            mousePressEvent(&e);
        else if (type == QEvent::MouseMove)
            mouseMoveEvent(&e);
        else
            mouseReleaseEvent(&e);
    }
};

// Builds a draw message as it arrives from the other side. Points are fractions of the page,
// written as strings, and the width is a fraction of the board height. The defaults give a red
// pencil stroke of 0.01, which is about 8.6 pixels on 864 rows.
QString trail(const QList<QPointF> &points, const QString &type = QStringLiteral("pencil"),
              const QString &width = QStringLiteral("0.01"), const QString &color = QStringLiteral("ff0000"))
{
    QStringList pts;
    // Numbers are written with six significant digits, so a sum such as 0.1 + 0.2 * 1 goes out as
    // "0.3" without its binary tail.
    for (const QPointF &p : points)
        pts << QStringLiteral(R"({"x":"%1","y":"%2"})").arg(p.x()).arg(p.y());
    // The many-argument form of arg fills the four places in one pass, so text that was inserted
    // is not scanned for place markers again.
    return QStringLiteral(R"({"domain":"draw","command":"trail","content":{"color":"%1","trail":[%2],"type":"%3","width":"%4"}})")
        .arg(color, pts.join(QLatin1Char(',')), type, width);
}

// Probes one pixel given as fractions of the image, cut down to whole pixels: 0.4 of 1536 is
// 614.4, read at 614. Both fractions must stay below 1, because 1 would point just past the last
// column or row.
int alphaAt(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(int(x * image.width()), int(y * image.height())));
}

// Makes a page picture whose rows carry their own number: the low byte in red, the high byte in
// green. One pixel of a cut-out slice then tells where the slice starts: row 432 has red 176 and
// green 1, and 176 + 256 = 432.
QByteArray png(int height)
{
    QImage image(int(kWidth), height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // RGB32 stores one 32-bit value per pixel, so a scan line can be filled as an array of
        // QRgb.
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), qRgb(y & 0xff, (y >> 8) & 0xff, 0));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Qt Test runs the private slots in order of declaration and wraps each one, and each row of a
// data-driven one, in init and cleanup. Every test thus gets a new board, engine and link, while
// the stub and the singletons live on through the run.
class TestSitinBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pressAndReleaseSendNothing();
    void pointerEveryFifthMove();
    // The _data slot is no test of its own: it supplies the rows, and strokeChunks runs once for
    // each.
    void strokeChunks_data();
    void strokeChunks();
    void trailTexts_data();
    void trailTexts();
    void strokeFromTheMouse();
    void scrolledPointIsWrittenAsContent();
    void eraserAndPenTools();
    void remoteStrokesPaint();
    void dotRule_data();
    void dotRule();
    void nothingPaintsFromBadMessages_data();
    void nothingPaintsFromBadMessages();
    void shapesBeforeAndAfterTheClass();
    void resizeReplaysInOrder();
    void drawPageRules();
    void pageImageThroughTheService();
    void scrollingEmitsAfterRebuild();
    void relays();
    void sharedMethodTexts();
    void promptCodes_data();
    void promptCodes();
    void rights();
    void smallControlTexts();
    void deviceLoadKeepsTheWindowRunning();
    void videoQualityOnlyForSupplierOne();
    void lessonEndThroughTheEvaluation();
    void evaluationSuccessEndsTheProgram_data();
    void evaluationSuccessEndsTheProgram();

private:
    QStringList runEnding(const QString &mode);
    // Texts waiting in the engine. The pump interval set in init is far longer than a test, so
    // what was queued stays here to be compared.
    QStringList queued() const { return m_engine->queued(); }
    // Texts that reached the link at once, without waiting in the queue, such as the pointer
    // messages with their "0#" prefix.
    QStringList sent() const { return m_link->sent; }

    HttpStub m_stub;
    // Also handed to the engine in init. The tests keep the pointer to read what was sent, and it
    // is not deleted here.
    FakeTransport *m_link = nullptr;
    SocketHandler *m_engine = nullptr;
    Board *m_board = nullptr;
};

void TestSitinBoard::initTestCase()
{
    // The stub must be listening before a test asks for its port. It is started once, and the
    // canned page stays available to all tests.
    QVERIFY(m_stub.start());
    // 2592 rows are three board heights of 864, and the picture is as wide as the board, so one
    // board height of scroll is exactly 864 picture rows.
    m_stub.setReply(QStringLiteral("/pages/tall.png"), {200, {}, png(2592)});
    // The image service is a singleton, so its rules, lesson id and layout are set once here. Just
    // the picture and its height change from test to test, and init clears those.
    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setVariant(TrailBoard::pageImageRules({}));
    images->setLessonId(QStringLiteral("4711"));
    GetOffsetImage::Layout layout;
    layout.midWidth = kWidth;
    layout.midHeight = kHeight;
    layout.fullWidth = 1696;
    layout.fullHeight = 954;
    images->setLayout(layout);
}

void TestSitinBoard::init()
{
    // StudentData and TemporaryParameter are singletons that keep what the last test wrote. The
    // switches that tests flip, such as the new-board flag, the supplier and the brush right, are
    // put back here so that the order of the tests does not matter.
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = kSelf;
    d->m_teacher.userId = kTeacher;
    d->midHeight = kHeight;
    d->midWidth = kWidth;
    d->m_couldUseNewBoard = true;
    d->m_userStatus.clear();
    TemporaryParameter *t = TemporaryParameter::gestance();
    // This flag is separate from the engine's setLessonStarted below. Shapes and goPage are tested
    // against this one, the rights rule against the engine's.
    t->m_classStarted = false;
    t->m_brushRight = QStringLiteral("0");
    t->m_supplier = QStringLiteral("1");
    t->m_networkName = QStringLiteral("eth0");
    // With no picture and height 0 the page is one board high, so points keep their fractions
    // until a test sets a taller page.
    GetOffsetImage::getInstance()->setImage(QImage());
    GetOffsetImage::getInstance()->setCurrentImageHeight(0);
    m_link = new FakeTransport;
    SessionTiming timing;
    // 1000000 ms is more than 16 minutes, so none of these timers fires within a test and the
    // queue and the link hold what the test itself caused.
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = 1000000;
    m_engine = new SocketHandler(nullptr, m_link, timing);
    m_engine->setLessonStarted(true);
    // The board's own intervals are shortened, so tests that wait for a device report, a quality
    // report or the pointer timer finish in a fraction of a second.
    BoardTiming boardTiming;
    boardTiming.loadSampleMs = 50;
    boardTiming.videoQualityMs = 100;
    boardTiming.pointerMs = 100;
    m_board = new Board(m_engine, boardTiming);
    // Without a size there is no layer to probe, and mouse pixels could not be turned into
    // fractions.
    m_board->setSize(QSizeF(kWidth, kHeight));
}

void TestSitinBoard::cleanup()
{
    // The board owns its engine, so deleting the board is enough; deleting the engine here as well
    // would free it twice.
    delete m_board;
    m_board = nullptr;
}

void TestSitinBoard::pressAndReleaseSendNothing()
{
    // Choosing a brush size puts the board into pen mode, so the press below would start a stroke
    // if a press alone could make one.
    m_board->changeBrushSize(0.003906);
    // The whole layer is kept for comparison, so a stray dot anywhere would be noticed, not just
    // one at the pressed point.
    const QImage before = m_board->boardImage();
    m_board->press(QPointF(100, 100));
    m_board->release(QPointF(100, 100));
    QVERIFY(queued().isEmpty());
    QVERIFY(sent().isEmpty());
    QCOMPARE(m_board->boardImage(), before);
}

void TestSitinBoard::pointerEveryFifthMove()
{
    // Status 0 is a new board's state, with neither pen nor eraser chosen. Moves then report the
    // pointer and do not draw.
    QCOMPARE(m_board->operateStatus(), 0);
    m_board->press(QPointF(10, 10));
    // Ten moves give two messages, at the fifth and the tenth. The added 7 and 25 pixels are what
    // the board takes off again: x is 775, and (775 - 7) / 1536 is the expected 0.5.
    for (int i = 1; i <= 10; ++i)
        m_board->move(QPointF(7 + 0.5 * kWidth, 25 + 0.25 * kHeight + i));
    QCOMPARE(sent().size(), 2);
    // The fifth move has i = 5, so Y is (216 + 5) / 864 = 0.255787. The text is compared whole,
    // which also fixes the key order and the "0#" prefix.
    QCOMPARE(sent().first(),
             QStringLiteral(R"(0#{"command":"cursor","content":{"Y":"%1","X":"0.5"},"domain":"control"})")
                 .arg(QString::number((0.25 * kHeight + 5) / kHeight, 'g', 6)));
    // A press starts the count again: four moves send nothing.
    m_board->press(QPointF(10, 10));
    for (int i = 0; i < 4; ++i)
        m_board->move(QPointF(20, 20));
    // The release adds no message either, so the count stays at the two from the first ten moves.
    m_board->release(QPointF(20, 20));
    QCOMPARE(sent().size(), 2);
    QVERIFY(queued().isEmpty());
}

// A new chunk starts at every 35th point and holds up to 38, so neighbours share up to three
// points and the smoothed pieces join. A start is the index of a chunk's first point, a size its
// number of points.
void TestSitinBoard::strokeChunks_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("2") << 2 << QList<int>{0} << QList<int>{2};
    // Index 34 is the last point here and the next start would be 35, so no second chunk appears.
    QTest::newRow("35") << 35 << QList<int>{0} << QList<int>{35};
    QTest::newRow("36: 0-35 and the single 35") << 36 << QList<int>{0, 35} << QList<int>{36, 1};
    QTest::newRow("38") << 38 << QList<int>{0, 35} << QList<int>{38, 3};
    // Points 0 to 37, then 35 to 70, then point 70 alone: the second chunk could hold 38 but the
    // stroke ends after 36.
    QTest::newRow("71") << 71 << QList<int>{0, 35, 70} << QList<int>{38, 36, 1};
}

void TestSitinBoard::strokeChunks()
{
    QFETCH(int, points);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, sizes);
    QVector<QPointF> stroke;
    // The x of each point is its own index, so a chunk's start can be read from its first point.
    for (int i = 0; i < points; ++i)
        stroke.append(QPointF(i, 0));
    const auto chunks = TrailBoard::strokeChunks(stroke);
    // The counts are compared first. A failed QCOMPARE leaves the function, so the loop does not
    // index past the expected lists.
    QCOMPARE(chunks.size(), starts.size());
    for (int k = 0; k < chunks.size(); ++k) {
        QCOMPARE(chunks.at(k).size(), sizes.at(k));
        QCOMPARE(int(chunks.at(k).first().x()), starts.at(k));
    }
}

// The expected texts are exact: keys in alphabetical order, as QJsonObject writes them, and
// coordinates with six decimals. A widthType is present for the known pen size 0.003906, but not
// for the start-up width or the eraser.
void TestSitinBoard::trailTexts_data()
{
    QTest::addColumn<int>("tool");   // 1 pen, 2 eraser
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("pen of the middle size") << 1 << 0.003906
        << R"({"command":"trail","content":{"color":"ff0000","trail":[{"x":"0.100000","y":"0.200000"},{"x":"0.300000","y":"0.400000"}],"type":"pencil","width":"0.003906","widthType":"1"},"domain":"draw"})";
    QTest::newRow("start-up pen width: no widthType") << 1 << 0.000997
        << R"({"command":"trail","content":{"color":"ff0000","trail":[{"x":"0.100000","y":"0.200000"},{"x":"0.300000","y":"0.400000"}],"type":"pencil","width":"0.000997"},"domain":"draw"})";
    QTest::newRow("big eraser") << 2 << 0.03
        << R"({"command":"trail","content":{"color":"ffffff","trail":[{"x":"0.100000","y":"0.200000"},{"x":"0.300000","y":"0.400000"}],"type":"eraser","width":"0.03"},"domain":"draw"})";
}

void TestSitinBoard::trailTexts()
{
    QFETCH(int, tool);
    QFETCH(double, width);
    QFETCH(QString, text);
    // Colour 1 is the ff0000 of the pen rows. It has to be set before the tool, because setting a
    // colour switches the board to the pen and would undo the eraser. The eraser row still goes
    // out as ffffff.
    m_board->setPenColor(1);
    if (tool == 1)
        m_board->changeBrushSize(width);
    else
        m_board->setCursorShapeTypes(2);
    // The points are already fractions here. One call does two things: it queues the text for the
    // room and records the same text on the current page, from which the layer is later rebuilt.
    m_board->buildTrailMessage({QPointF(0.1, 0.2), QPointF(0.3, 0.4)});
    QCOMPARE(queued(), QStringList{text});
    QCOMPARE(m_board->currentPage().msgCount(), 1);
    // Own strokes are stored under the user name "temp" and not under the user's id.
    QCOMPARE(m_board->currentPage().msgAt(0).userId, QStringLiteral("temp"));
    QCOMPARE(m_board->currentPage().msgAt(0).msg, text);
}

void TestSitinBoard::strokeFromTheMouse()
{
    m_board->changeBrushSize(0.007812);
    // The press is the first point and the 35 moves add the rest, 36 in all. The release falls on
    // the last move's position, 450, and adds no further point.
    m_board->press(QPointF(100, 100));
    for (int i = 1; i < 36; ++i)
        m_board->move(QPointF(100 + 10 * i, 100));
    m_board->release(QPointF(450, 100));
    // The messages are built at the release by the chunk rule: 36 points become one message of 36
    // and one with the single point at index 35.
    QCOMPARE(queued().size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(queued().at(0).toUtf8()).object();
    const QJsonObject second = QJsonDocument::fromJson(queued().at(1).toUtf8()).object();
    QCOMPARE(first.value("content").toObject().value("trail").toArray().size(), 36);
    QCOMPARE(second.value("content").toObject().value("trail").toArray().size(), 1);
    QCOMPARE(first.value("content").toObject().value("widthType").toString(), QStringLiteral("2"));
    // The stroke was painted as it went.
    QVERIFY(alphaAt(m_board->boardImage(), 300.0 / kWidth, 100.0 / kHeight) > 0);
}

void TestSitinBoard::scrolledPointIsWrittenAsContent()
{
    // The page is made three boards high and then scrolled by half a board height. The height must
    // be known first, since the scroll position is measured against it.
    GetOffsetImage::getInstance()->setCurrentImageHeight(3 * kHeight);
    m_board->getOffSetImage(0, 0.5, 1);
    QCOMPARE(m_board->offsetY(), 0.5);
    m_board->changeBrushSize(0.000977);
    m_board->buildTrailMessage({QPointF(0.25, 0.5), QPointF(0.25, 0.5)});
    const QJsonArray points =
        QJsonDocument::fromJson(queued().last().toUtf8()).object().value("content").toObject().value("trail").toArray();
    // Half way down the view plus half a board of scroll is 1.0 board heights, and 1.0 / 3 of the
    // page is 0.333333.
    QCOMPARE(points.at(0).toObject().value("y").toString(), QStringLiteral("0.333333"));
    // The way back: 3 x 1/3 - 0.5 = 0.5. The two conversions must stay inverse, or a stroke would
    // be painted elsewhere than it was drawn.
    QCOMPARE(m_board->contentToViewY(1.0 / 3), 0.5);
    GetOffsetImage::getInstance()->setCurrentImageHeight(0);
}

void TestSitinBoard::eraserAndPenTools()
{
    // The argument picks the eraser size: 2 gives 0.03 and 1 gives 0.02. The reported cursor shape
    // is a separate number: 2 for the big eraser, but 3 for the small one.
    m_board->setCursorShapeTypes(2);
    QCOMPARE(m_board->operateStatus(), 2);
    QCOMPARE(m_board->eraserWidth(), 0.03);
    QCOMPARE(m_board->cursorShapeType(), 2);
    m_board->setCursorShapeTypes(1);
    QCOMPARE(m_board->eraserWidth(), 0.02);
    QCOMPARE(m_board->cursorShapeType(), 3);
    QCOMPARE(m_board->cursor().shape(), Qt::BitmapCursor);

    const QColor before = m_board->penColor();
    // An index outside the palette is ignored as a whole: the colour stays and the eraser stays
    // chosen. A valid index, as with 3 below, sets the colour and also returns to the pen.
    m_board->setPenColor(8);
    QCOMPARE(m_board->penColor(), before);
    QCOMPARE(m_board->operateStatus(), 2);
    m_board->setPenColor(3);
    QCOMPARE(m_board->penColor(), QColor("#00aeef"));
    QCOMPARE(m_board->operateStatus(), 1);

    // A local eraser stroke 0.03 board heights wide clears what lies under it.
    m_board->drawRemoteLine(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}}, "pencil", "0.04"));
    // The pencil line is 0.04 x 864 = 34.6 pixels wide, about 17 to each side. It has to be wider
    // than the eraser, so that paint remains beyond the erased strip for the last probe.
    QVERIFY(alphaAt(m_board->boardImage(), 0.5, 0.5) > 0);
    m_board->setCursorShapeTypes(2);
    // The moves go one pixel at a time, so the erased path stays around x 768 and the probes above
    // and below it measure the width alone.
    m_board->press(QPointF(0.5 * kWidth, 0.5 * kHeight));
    m_board->move(QPointF(0.5 * kWidth + 1, 0.5 * kHeight));
    m_board->move(QPointF(0.5 * kWidth + 2, 0.5 * kHeight));
    QCOMPARE(alphaAt(m_board->boardImage(), 0.5, 0.5), 0);
    // 0.03 x 864 = 25.9 pixels wide: 10 pixels off the path is cleared, 16 is not.
    QCOMPARE(qAlpha(m_board->boardImage().pixel(int(0.5 * kWidth), int(0.5 * kHeight) + 10)), 0);
    // Row 16 lies outside the eraser's 13 pixels to a side but inside the pencil's 17, so paint
    // must be left there.
    QVERIFY(qAlpha(m_board->boardImage().pixel(int(0.5 * kWidth), int(0.5 * kHeight) + 16)) > 0);
}

void TestSitinBoard::remoteStrokesPaint()
{
    m_board->drawRemoteLine(trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}}));
    // Four points are the least that give a smoothed line. The probe at 0.4 lies between the
    // second and third of them, where dots at the points would leave nothing.
    const QImage painted = m_board->boardImage();
    QVERIFY(alphaAt(painted, 0.4, 0.2) > 0);
    QCOMPARE(QColor(painted.pixel(int(0.4 * kWidth), int(0.2 * kHeight))).red(), 255);
    QCOMPARE(alphaAt(painted, 0.4, 0.6), 0);
    // An eraser stroke over it clears its pixels; any type but "pencil" erases.
    m_board->drawRemoteLine(trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}}, "marker", "0.05", "ffffff"));
    QCOMPARE(alphaAt(m_board->boardImage(), 0.4, 0.2), 0);
    // The eraser's 0.05 is five times the pencil's 0.01, so it also takes the soft edges and the
    // line's ends, and the whole layer is empty again.
    QCOMPARE(Pixels::painted(m_board->boardImage()), 0);
    // The erasing message is kept like the painted one. A rebuild needs both, or the erased stroke
    // would come back.
    QCOMPARE(m_board->currentPage().msgCount(), 2);
}

// With fewer than four points there is no curve to smooth, so a short message leaves a dot and no
// line towards its later points.
void TestSitinBoard::dotRule_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("alongThePath");
    QTest::newRow("two points: a dot") << 2 << false;
    QTest::newRow("three points: a dot") << 3 << false;
    QTest::newRow("four points: the smoothed line") << 4 << true;
}

void TestSitinBoard::dotRule()
{
    QFETCH(int, points);
    QFETCH(bool, alongThePath);
    QList<QPointF> pts;
    // The points are 0.1, 0.3, 0.5 and so on at half height, so 0.4 is a place that no point
    // touches.
    for (int i = 0; i < points; ++i)
        pts << QPointF(0.1 + 0.2 * i, 0.5);
    m_board->drawRemoteLine(trail(pts));
    const QImage image = m_board->boardImage();
    // The start pixel is demanded of the dot alone; the line rows pass here and are judged by the
    // next probe.
    QVERIFY(alphaAt(image, 0.1, 0.5) > 0 || alongThePath);
    // Between the second and third point: painted only by the line.
    QCOMPARE(alphaAt(image, 0.4, 0.5) > 0, alongThePath);
    // A dot 0.01 x 864 = 8.6 pixels across covers about 60 pixels. A line over even one gap of
    // 0.2, which is 307 pixels long, would go far beyond 200.
    if (!alongThePath)
        QVERIFY(Pixels::painted(image) < 200);
}

void TestSitinBoard::nothingPaintsFromBadMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("not JSON") << "{\"domain\":\"draw\",";
    // This stroke would paint if its domain were "draw", so the row shows that the domain itself
    // is checked.
    QTest::newRow("another domain") << trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}}).replace("\"draw\"", "\"page\"");
    QTest::newRow("a picture") << R"({"domain":"draw","command":"picture","content":{"url":"x"}})";
    // Type and width are valid and the list has no points, so there is no first point to place a
    // dot at.
    QTest::newRow("an empty trail") << R"({"domain":"draw","command":"trail","content":{"trail":[],"type":"pencil","width":"0.1"}})";
    // Qt turns a JSON value that is not an object into an empty object, so the trail inside is
    // then simply missing.
    QTest::newRow("content of the wrong type") << R"({"domain":"draw","command":"trail","content":[1,2]})";
}

void TestSitinBoard::nothingPaintsFromBadMessages()
{
    QFETCH(QString, text);
    m_board->drawRemoteLine(text);
    QCOMPARE(Pixels::painted(m_board->boardImage()), 0);
}

void TestSitinBoard::shapesBeforeAndAfterTheClass()
{
    // A local shape has its fields at the top level, while the message sent out puts them under
    // "content". The two points make a level line through the middle of the board.
    const QString polygon =
        R"({"domain":"draw","command":"polygon","trail":[{"x":"0.1","y":"0.5"},{"x":"0.9","y":"0.5"}]})";
    const QString ellipse =
        R"({"domain":"draw","command":"ellipse","x":"0.25","y":"0.25","width":"0.5","height":"0.5","angle":"0"})";
    m_board->setPenColor(1);
    // Before the class starts a shape is painted but neither queued nor put on the page.
    m_board->drawLocalGraphic(polygon, kHeight, 0);
    QVERIFY(alphaAt(m_board->boardImage(), 0.5, 0.5) > 0);
    QVERIFY(queued().isEmpty());
    QCOMPARE(m_board->currentPage().msgCount(), 0);
    // This rebuilds the layer from the page's stored messages. The shape was not stored, so it
    // disappears.
    m_board->onCtentsSizeChanged();
    QCOMPARE(Pixels::painted(m_board->boardImage()), 0);

    // From here on a shape is also sent and stored, as a stroke is.
    TemporaryParameter::gestance()->m_classStarted = true;
    m_board->drawLocalGraphic(polygon, kHeight, 0);
    m_board->drawLocalGraphic(ellipse, kHeight, 0);
    // The ellipse's x, y, width and height go out as rectX, rectY, rectWidth and rectHeight,
    // because "width" in the message is the pen width. The colour is the pen's, and the numbers
    // are written with six decimals.
    QCOMPARE(queued(), QStringList({
        R"({"command":"polygon","content":{"color":"ff0000","trail":[{"x":"0.100000","y":"0.500000"},{"x":"0.900000","y":"0.500000"}],"width":"0.000977"},"domain":"draw"})",
        R"({"command":"ellipse","content":{"angle":"0.000000","color":"ff0000","rectHeight":"0.500000","rectWidth":"0.500000","rectX":"0.250000","rectY":"0.250000","width":"0.000977"},"domain":"draw"})"}));
    QCOMPARE(m_board->currentPage().msgCount(), 2);
    QCOMPARE(m_board->currentPage().msgAt(1).userId, QStringLiteral("temp"));
    // Read back, the ellipse's edge is painted at its left end.
    m_board->onCtentsSizeChanged();
    QVERIFY(alphaAt(m_board->boardImage(), 0.25, 0.5) > 0);
    // Text that is no JSON, a wrong domain and a command that is no shape are each dropped before
    // anything is queued, even though the class is running.
    m_board->drawLocalGraphic("not json", kHeight, 0);
    m_board->drawLocalGraphic(R"({"domain":"page","command":"ellipse","x":"0.1"})", kHeight, 0);
    m_board->drawLocalGraphic(R"({"domain":"draw","command":"trail"})", kHeight, 0);
    QCOMPARE(queued().size(), 2);
}

void TestSitinBoard::resizeReplaysInOrder()
{
    // A pencil stroke, an eraser over it, then a second pencil stroke higher up. Replayed in
    // another order, the first stroke would show again.
    m_board->drawRemoteLine(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}));
    m_board->drawRemoteLine(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}, "eraser", "0.05", "ffffff"));
    m_board->drawRemoteLine(trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}}));
    // Halving the size makes a new layer, so the picture cannot just be kept. Stored points are
    // fractions, so the strokes land at the same relative places.
    m_board->setSize(QSizeF(768, 432));
    const QImage image = m_board->boardImage();
    QCOMPARE(image.size(), QSize(768, 432));
    QCOMPARE(alphaAt(image, 0.4, 0.5), 0);
    QVERIFY(alphaAt(image, 0.4, 0.2) > 0);
    // The image service works with the same height as the board; otherwise picture and strokes
    // would scroll by different amounts.
    QCOMPARE(GetOffsetImage::getInstance()->imageBaseHeight(), 432.0);
}

void TestSitinBoard::drawPageRules()
{
    QSignalSpy url(m_board, &TrailBoard::sigSendUrl);
    QSignalSpy current(m_board, &TrailBoard::sigChangeCurrentPage);
    QSignalSpy total(m_board, &TrailBoard::sigChangeTotalPage);
    QSignalSpy zoom(m_board, &TrailBoard::sigZoomInOut);
    QSignalSpy hide(m_board, &TrailBoard::sigHideQuestionView);
    QSignalSpy column(m_board, &TrailBoard::sigUpdateCloumMenuIndex);
    QSignalSpy modify(m_board, &TrailBoard::sigUpdateCloudModifyPageView);
    QSignalSpy docs(m_board, &TrailBoard::sigSendDocIDPageNo);

    MessageModel blank = MessageModel::oneToOnePage(0, QString(), 1.0, 1.0, 1);
    // The total comes first, then the current page: the signals below report 3 and 1.
    blank.setPage(3, 1);
    blank.addMsg(kTeacher, trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}}));
    m_board->drawPage(blank);
    // A page without an address still emits an empty one, so the view is told to drop the picture
    // of the page before.
    QCOMPARE(url.size(), 1);
    QCOMPARE(url.first().first().toString(), QString());
    QCOMPARE(docs.size(), 1);
    QCOMPARE(current.first().first().toInt(), 1);
    QCOMPARE(total.first().first().toInt(), 3);
    // A blank page that is not scrolled emits no scroll signal, unlike the courseware page further
    // down.
    QCOMPARE(zoom.size(), 0);
    QCOMPARE(hide.size(), 1);
    QCOMPARE(hide.first().first().toBool(), true);
    QCOMPARE(column.size(), 0);
    // Strokes that came with the page are painted by drawPage itself, with no later message
    // needed.
    QVERIFY(alphaAt(m_board->boardImage(), 0.4, 0.2) > 0);

    // The old board shows a courseware page by its address; offsetY emits the scroll.
    StudentData::gestance()->m_couldUseNewBoard = false;
    MessageModel course = MessageModel::oneToOnePage(1, QStringLiteral("http://h/p.png?docId=77"), 1.0, 1.0, 1);
    course.offsetX = 0.1;
    course.offsetY = 0.5;
    m_board->drawPage(course);
    QCOMPARE(url.size(), 2);
    QCOMPARE(url.last().first().toString(), QStringLiteral("http://h/p.png?docId=77"));
    // The document id is taken from the docId part of the address's query.
    QCOMPARE(docs.last().first().toString(), QStringLiteral("77"));
    QCOMPARE(zoom.size(), 1);
    // The page's own offsets are passed on with a positive sign here, whereas getOffSetImage
    // reports a scroll of 0.5 as -0.5.
    QCOMPARE(zoom.last(), QVariantList({0.1, 0.5, 1.0}));
    QCOMPARE(m_board->offsetY(), 0.5);
    // The new page has no messages, so the strokes of the page before must be gone.
    QCOMPARE(Pixels::painted(m_board->boardImage()), 0);

    // A blank lesson-plan page outside "DEFAULT" leaves the question view alone.
    m_engine->applyMessage(R"({"domain":"draw","command":"courware","content":{"docId":"A","urls":["u1"]}})", kTeacher);
    // Counted after the courseware message was applied, so that just the signals of the next
    // drawPage matter.
    const int hides = hide.size();
    m_board->drawPage(MessageModel::oneToOnePage(0, QString(), 1.0, 1.0, 2));
    QCOMPARE(hide.size(), hides);
    QCOMPARE(modify.size(), 0);
}

void TestSitinBoard::pageImageThroughTheService()
{
    QSignalSpy heights(m_board, &TrailBoard::sigCurrentImageHeight);
    QSignalSpy url(m_board, &TrailBoard::sigSendUrl);
    // The stub's port is known only at run time, so the address is put together here.
    MessageModel page = MessageModel::oneToOnePage(
        1, QStringLiteral("http://127.0.0.1:%1/pages/tall.png").arg(m_stub.port()), 1.0, 1.0, 1);
    page.offsetY = 1;
    page.zoomRate = 2;
    m_board->drawPage(page);
    // The new board asks the service; zoom 2 and offsetY 1 is the window at 0.5.
    QCOMPARE(url.size(), 0);
    // The count is compared without waiting: the picture has been fetched and its height announced
    // by the time drawPage returns.
    QCOMPARE(heights.size(), 1);
    QCOMPARE(heights.first().first().toDouble(), 2592.0);
    const QImage slice = GetOffsetImage::getInstance()->currentSlice();
    const QRgb top = slice.pixel(10, 0);
    // Offset 1 at zoom 2 is 0.5 board heights, so the slice starts at row 0.5 x 864 = 432. Red
    // holds 176 and green 1, which together give that row number.
    QCOMPARE(qRed(top) | (qGreen(top) << 8), 432);
    QCOMPARE(m_board->offsetY(), 0.5);
}

void TestSitinBoard::scrollingEmitsAfterRebuild()
{
    m_board->drawRemoteLine(trail({{0.1, 0.8}, {0.3, 0.8}, {0.5, 0.8}, {0.7, 0.8}}));
    GetOffsetImage::getInstance()->setCurrentImageHeight(2 * kHeight);
    // Starts at -1, a value no alpha can have, so a signal that did not come is told apart from an
    // empty pixel.
    int paintedWhenEmitted = -1;
    connect(m_board, &TrailBoard::sigZoomInOut, this,
            [&]() { paintedWhenEmitted = alphaAt(m_board->boardImage(), 0.4, 0.6); });
    QSignalSpy zoom(m_board, &TrailBoard::sigZoomInOut);
    m_board->getOffSetImage(0, 0.5, 1);
    QCOMPARE(zoom.size(), 1);
    // The scroll is reported with its sign reversed: the content moves up by half a board as the
    // view moves down.
    QCOMPARE(zoom.first(), QVariantList({0.0, -0.5, 1.0}));
    // y 0.8 of two board heights shows at (2 x 0.8 - 0.5) = 1.1: below the board now.
    QCOMPARE(paintedWhenEmitted, 0);
    QCOMPARE(Pixels::painted(m_board->boardImage()), 0);
    GetOffsetImage::getInstance()->setCurrentImageHeight(0);
}

void TestSitinBoard::relays()
{
    // The board's signal is kept as its signature text, so one loop can watch signals with quite
    // different arguments.
    struct Relay { const char *board; std::function<void()> raise; };
    SocketHandler *e = m_engine;
    // Most pairs share a name, but not all: sigAvUrl comes out as sigVideoAudioUrl, and the prompt
    // is raised through sigEnterOrSync(4), which the board translates.
    const QList<Relay> relays = {
        {SIGNAL(sigSendHttpUrl(QString)), [e] { emit e->sigSendHttpUrl("u"); }},
        {SIGNAL(sigStartClassTimeData(QString)), [e] { emit e->sigStartClassTimeData("10"); }},
        {SIGNAL(sigExitRoomIds(QString)), [e] { emit e->sigExitRoomIds("1"); }},
        {SIGNAL(sigDroppedRoomIds(QString)), [e] { emit e->sigDroppedRoomIds("1"); }},
        {SIGNAL(sigVideoAudioUrl(QString,QString,QString,QString)), [e] { emit e->sigAvUrl("a", "0", "play", "u"); }},
        {SIGNAL(justNetConnect(bool)), [e] { emit e->justNetConnect(true); }},
        {SIGNAL(autoChangeIpResult(QString)), [e] { emit e->autoChangeIpResult("x"); }},
        {SIGNAL(sigCouldUseNewBoard(bool)), [e] { emit e->sigCouldUseNewBoard(true); }},
        {SIGNAL(sigTeaChangeVersionToOld()), [e] { emit e->sigTeaChangeVersionToOld(); }},
        {SIGNAL(sigShowNewCourseware(QJsonValue)), [e] { emit e->sigShowNewCourseware(QJsonValue()); }},
        {SIGNAL(sigShowNewCoursewareItem(QJsonValue)), [e] { emit e->sigShowNewCoursewareItem(QJsonValue()); }},
        {SIGNAL(sigStarAnswerQuestion(QJsonValue)), [e] { emit e->sigStarAnswerQuestion(QJsonValue()); }},
        {SIGNAL(sigStopAnswerQuestion(QJsonValue)), [e] { emit e->sigStopAnswerQuestion(QJsonValue()); }},
        {SIGNAL(sigOpenAnswerParsing(QJsonValue)), [e] { emit e->sigOpenAnswerParsing(QJsonValue()); }},
        {SIGNAL(sigCloseAnswerParsing(QJsonValue)), [e] { emit e->sigCloseAnswerParsing(QJsonValue()); }},
        {SIGNAL(sigCloseCorrect(QJsonValue)), [e] { emit e->sigCloseCorrect(QJsonValue()); }},
        {SIGNAL(sigCorrect(QJsonValue)), [e] { emit e->sigCorrect(QJsonValue()); }},
        {SIGNAL(sigAutoPicture(QJsonValue)), [e] { emit e->sigAutoPicture(QJsonValue()); }},
        {SIGNAL(sigGetLessonListFail()), [e] { emit e->sigGetLessonListFail(); }},
        {SIGNAL(sigInterNetChange(int)), [e] { emit e->sigInterNetChange(3); }},
        {SIGNAL(sigVideoSpan(QString)), [e] { emit e->sigVideoSpan("5"); }},
        {SIGNAL(sigOpenCorrect(QJsonValue,bool)), [e] { emit e->sigOpenCorrect(QJsonValue(), true); }},
        {SIGNAL(sigUserIdCameraMicrophone(QString,QString,QString)), [e] { emit e->sigUserIdCameraMicrophone("7", "1", "1"); }},
        {SIGNAL(sigPointerPosition(double,double)), [e] { emit e->sigPointerPosition(0.5, 0.5); }},
        {SIGNAL(sigPromptInterface(QString)), [e] { emit e->sigEnterOrSync(4); }},
    };
    for (const Relay &relay : relays) {
        // A new spy for each entry. Exactly one emission is demanded, so a missing connection and
        // a doubled one both fail, and the message names the signal.
        QSignalSpy spy(m_board, relay.board);
        relay.raise();
        QVERIFY2(spy.size() == 1, relay.board);
    }
    // The pointer position raised near the end of the list started this timer. It lasts 100 ms in
    // these tests, so it is still running here and is then awaited.
    QVERIFY(m_board->pointerTimerActive());
    QTRY_VERIFY(!m_board->pointerTimerActive());
    // The engine's request for the video span goes out as the board's text.
    emit m_engine->sigRequestVideoSpan();
    QCOMPARE(queued().last(),
             QStringLiteral(R"(SYSTEM{"command":"requestCurrentVideoSpan","content":{"userId":"900101"},"domain":"system"})"));
}

void TestSitinBoard::sharedMethodTexts()
{
    // The caller gives a scroll of 0.25 and the message carries -0.25, the sign used on the wire.
    m_board->updataScrollMap(0.25);
    QCOMPARE(queued().last(), QStringLiteral(
        R"({"command":"zoomInOut","domain":"control","content":{"offsetX":"0","offsetY":"-0.25","zoomRate":"1"}})"));
    // The rates are remembered for the next upload and come out as that picture's width and
    // height, with six decimals.
    m_board->setPictureRate(0.5, 0.25);
    // The picture lands on the page, which the engine redraws: the stub serves it.
    const QString picture = QStringLiteral("http://127.0.0.1:%1/pages/tall.png").arg(m_stub.port());
    m_board->upLoadSendUrlHttp(QStringLiteral("{\"message\":\"SUCCESS\",\"data\":{\"url\":\"%1\"}}").arg(picture));
    QCOMPARE(queued().last(),
             QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"pageIndex\":\"0\",\"url\":\"%1\","
                            "\"width\":\"0.500000\",\"height\":\"0.250000\"}}").arg(picture));
    // An upload that failed and an answer that is no JSON must queue nothing, so the count is held
    // from here to the end of the test.
    const int count = queued().size();
    m_board->upLoadSendUrlHttp(R"({"message":"fail"})");
    m_board->upLoadSendUrlHttp("not json");
    QCOMPARE(queued().size(), count);

    // goPage before the class: nothing leaves.
    m_engine->applyMessage(R"({"domain":"draw","command":"courware","content":{"docId":"A","urls":["u1","u2"]}})", kTeacher);
    // The page exists in the document just applied, so the call is valid; it is held back because
    // init left the class not started.
    m_board->goPage(0);
    QCOMPARE(queued().size(), count);
}

void TestSitinBoard::promptCodes_data()
{
    QTest::addColumn<int>("sync");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("0") << 0 << QStringList{"0"};
    QTest::newRow("1") << 1 << QStringList{"1"};
    // One engine code can become two prompts, and their order counts, because the lists are
    // compared as a whole.
    QTest::newRow("2 then 23") << 2 << QStringList{"2", "23"};
    QTest::newRow("3: nothing") << 3 << QStringList{};
    QTest::newRow("4: presence") << 4 << QStringList{"51"};
    // These codes are passed to the screen unchanged, as text.
    for (int same : {8, 9, 10, 11, 12, 13, 52, 56, 61, 68, 63, 64, 66, 67, 70, 71, 72, 80, 1101})
        QTest::newRow(qPrintable(QString::number(same))) << same << QStringList{QString::number(same)};
    QTest::newRow("65 from the engine: nothing") << 65 << QStringList{};
    QTest::newRow("other") << 999 << QStringList{};
}

void TestSitinBoard::promptCodes()
{
    QFETCH(int, sync);
    QFETCH(QStringList, codes);
    QSignalSpy spy(m_board, &TrailBoard::sigPromptInterface);
    // The expected debug line has to be announced before the call. Qt Test also fails the test if
    // an announced line does not appear.
    if (sync == 80)
        QTest::ignoreMessage(QtDebugMsg, "账号在其他地方登录 被迫下线80");
    if (sync == 1101)
        QTest::ignoreMessage(QtDebugMsg, "获得: 上麦授权结果");
    m_board->onSigEnterOrSync(sync);
    QStringList got;
    for (const auto &args : spy)
        got << args.first().toString();
    QCOMPARE(got, codes);
}

void TestSitinBoard::rights()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    QSignalSpy spy(m_board, &TrailBoard::sigPromptInterface);
    // While the lesson has not started, a list that names just the teacher leaves the own right at
    // "1".
    m_engine->setLessonStarted(false);
    t->m_brushRight = QStringLiteral("1");
    m_board->onSigAuthtrail({{kTeacher, QStringLiteral("1")}});
    QCOMPARE(t->m_brushRight, QStringLiteral("1"));
    m_engine->setLessonStarted(true);
    m_board->onSigAuthtrail({{kTeacher, QStringLiteral("1")}});
    // Once the lesson runs, a list without the own id takes the right away: it becomes "0" even
    // though no entry says so.
    QCOMPARE(t->m_brushRight, QStringLiteral("0"));
    m_board->onSigAuthtrail({{kSelf, QStringLiteral("1")}});
    QCOMPARE(t->m_brushRight, QStringLiteral("1"));
    // The value is stored as it came, not limited to "0" and "1", both in the shared parameter and
    // in the board's own map.
    m_board->onSigAuthtrail({{kSelf, QStringLiteral("odd")}});
    QCOMPARE(t->m_brushRight, QStringLiteral("odd"));
    QCOMPARE(m_board->rights().value(kSelf), QStringLiteral("odd"));
    // Prompt 62 follows each of the four calls, including the one before the lesson that changed
    // nothing.
    QCOMPARE(spy.size(), 4);
    for (const auto &args : spy)
        QCOMPARE(args.first().toString(), QStringLiteral("62"));
}

void TestSitinBoard::smallControlTexts()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // The replies below take no user argument. Who asked is read from these three fields, so they
    // must be set before a request is answered.
    t->m_pageRequestUserId = QStringLiteral("8001");
    t->m_exitRequestUserId = QStringLiteral("8002");
    t->m_enterRequestUserId = QStringLiteral("8003");
    m_board->setApplyPage();
    m_board->handlePageRequest(true);
    m_board->handlLeaveClassroom(false);
    m_board->handlEnterClassroom(true);
    // The first text names the own user, since that user is asking; the other three name the one
    // who asked. The yes or no goes out as "1" or "0".
    QCOMPARE(queued(), QStringList({
        R"({"domain":"auth","command":"gotoPageRequest","content":{"userId":"900101","auth":"1"}})",
        R"({"domain":"auth","command":"gotoPage","content":{"userId":"8001","auth":"1"}})",
        R"({"domain":"auth","command":"exit","content":{"userId":"8002","auth":"0"}})",
        R"({"domain":"auth","command":"enterRoom","content":{"userId":"8003","auth":"1"}})"}));
    // The quote inside the address has to be escaped, or the message would not be valid JSON.
    m_board->setInterfaceUrls(QStringLiteral("e\"1"));
    m_board->setOperationVideoOrAudio("0", "0", "1");
    // These two went straight to the link, while the four answers above were left in the queue.
    QCOMPARE(sent(), QStringList({
        R"(0#{"command":"magicface","content":"e\"1","domain":"control"})",
        R"(0#{"command":"settinginfo","content":{"infos":{"camera":"0","networktype":"1","microphone":"1","volume":"3","ishideapp":"0"},"userId":"900101"},"domain":"control"})"}));
    // The same call records the own state as a pair, camera first and microphone second.
    QCOMPARE(StudentData::gestance()->m_userStatus.value(kSelf), qMakePair(QStringLiteral("0"), QStringLiteral("1")));
    // The status follows the name of the network: 4 for the eth0 from init, 3 for wireless0.
    QCOMPARE(m_board->getNetworkStatus(), 4);
    t->m_networkName = QStringLiteral("wireless0");
    QCOMPARE(m_board->getNetworkStatus(), 3);
    QCOMPARE(m_board->getCurrentCourwareType(), m_engine->coursewareType());
}

void TestSitinBoard::deviceLoadKeepsTheWindowRunning()
{
    // No video-quality reports in between.
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("2");
    bool ticked = false;
    // Fires 10 ms from now, well inside the 50 ms between the samples, and can do so only if the
    // event loop runs while the board waits.
    QTimer::singleShot(10, this, [&] { ticked = true; });
    m_board->deviceLoad();
    // The first sample is taken; the report waits for the second without blocking.
    QVERIFY(sent().isEmpty());
    QTRY_COMPARE(sent().size(), 1);
    QVERIFY(ticked);
    QVERIFY(sent().first().startsWith(QStringLiteral("0#SYSTEM{\"command\":\"statistics\",\"content\":{\"info\":{\"cpuRate\":\"")));
    // The first eight characters, "0#SYSTEM", are the prefix; the JSON starts after them.
    const QJsonObject report = QJsonDocument::fromJson(sent().first().mid(8).toUtf8()).object();
    const QJsonObject info = report.value("content").toObject().value("info").toObject();
    // The keys come sorted. The rates depend on the machine, so their presence is checked and not
    // their values.
    QCOMPARE(info.keys(), QStringList({"cpuRate", "diskRate", "memoryRate", "networkType"}));
    QCOMPARE(info.value("networkType").toString(), QStringLiteral("wired"));
    QCOMPARE(report.value("content").toObject().value("type").toString(), QStringLiteral("currentDelay"));
}

void TestSitinBoard::videoQualityOnlyForSupplierOne()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = QStringLiteral("2");
    // 250 ms covers two of the 100 ms ticks, so the silence comes from the supplier and not from a
    // timer that has yet to fire.
    QTest::qWait(250);
    QVERIFY(sent().isEmpty());
    // The same board starts reporting once the value changes, so the supplier is read at each
    // tick. No event loop runs between these three lines, so no report can go out half filled.
    t->m_supplier = QStringLiteral("1");
    t->m_videoQuality = QStringLiteral("3");
    StudentData::gestance()->m_channelText = QStringLiteral("0");
    QTRY_VERIFY(!sent().isEmpty());
    // The key spellings are part of the compared text and must match it letter for letter.
    QCOMPARE(sent().first(), QStringLiteral(
        R"(0#SYSTEM{"command":"statistics","content":{"type":"videoQulaity","videoInfo":{"cameraStatus":"0","delay":"","lost":"","qulaity":"3","rxRate":"","videoType":"0","volume":""}},"domain":"system"})"));
}

// The five lesson-end methods go through the classroom's LessonEvaluation with
// the record's values; only the paths that leave the program running are driven.
void TestSitinBoard::lessonEndThroughTheEvaluation()
{
    const QString api = QStringLiteral("127.0.0.1:%1/api").arg(m_stub.port());
    // The accessor is called when a value is needed, after this line has run, so it holds its own
    // copy of the address. It is global and is taken out again at the end of the test.
    LessonValues::setAccessor([api] {
        LessonValues v;
        v.apiUrl = api;
        v.token = QStringLiteral("tok");
        v.lessonId = QStringLiteral("4711");
        v.ownUserId = QStringLiteral("900");
        return v;
    });
    m_stub.clearRequests();
    const QString check = QStringLiteral("/api/reduceLesson/checkReduceLesson");
    m_stub.setJson(check, R"({"data":"1","result":"success"})");
    // The answer is the return value, so the call waits for the server. Data "1" gives true and
    // "0" gives false.
    QVERIFY(m_board->checkReduceLesson());
    QCOMPARE(m_stub.lastRequest(check).param(QStringLiteral("token")), QStringLiteral("tok"));
    m_stub.setJson(check, R"({"data":"0"})");
    QVERIFY(!m_board->checkReduceLesson());

    QSignalSpy options(m_board, &TrailBoard::sigGetUnsatisfactoryOptions);
    const QString list = QStringLiteral("/api/reduceLesson/getUnsatisfactoryOptions");
    m_stub.setJson(list, R"({"data":[{"id":"7","name":"late"}]})");
    m_board->getUnsatisfactoryOptions();
    // The option list comes back later as a signal, so the test has to let the event loop run.
    QTRY_COMPARE(options.count(), 1);
    QCOMPARE(options.first().first().toJsonObject().value("data").toArray().size(), 1);
    // Sent without a content type: the lesson is read from the body.
    QVERIFY(m_stub.lastRequest(list).body.contains("lessonId=4711"));
    // Not an object: no crash, an empty object.
    m_stub.setReply(list, {200, {}, QByteArray("[1,2")});
    m_board->getUnsatisfactoryOptions();
    QTRY_COMPARE(options.count(), 2);
    QVERIFY(options.last().first().toJsonObject().isEmpty());

    const QString save = QStringLiteral("/api/reduceLesson/saveStuEvaluation");
    const int before = m_stub.count(save);
    // The flag "yes" is refused before anything is sent, which the unchanged request count shows.
    QVERIFY(!m_board->setSaveStuEvaluationContents(QStringLiteral("yes"), QStringLiteral("7"), QString()));
    QCOMPARE(m_stub.count(save), before);
    m_stub.setJson(save, R"({"success":false})");
    // Here the request goes out and the server declines. The call returns false and the program
    // keeps running, which is why this path can be driven in this process.
    QVERIFY(!m_board->setSaveStuEvaluationContents(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("r")));
    QCOMPARE(m_stub.lastRequest(save).param(QStringLiteral("stuSatisfiedFlag")), QStringLiteral("1"));
    QCOMPARE(m_stub.lastRequest(save).param(QStringLiteral("optionId")), QStringLiteral("7"));
    QVERIFY(queued().isEmpty());
    LessonValues::setAccessor({});
}

namespace {
// Child side: one successful evaluation on a board over a fake link; what the
// link was handed and the end code, on stdout, when the program ends.
int runEndingChild(const QString &mode, const QString &api)
{
    // The child does not go through init, so it sets the one identity it needs by itself.
    StudentData::gestance()->m_selfInfo.userId = kSelf;
    LessonValues::setAccessor([api] {
        LessonValues v;
        v.apiUrl = api;
        v.token = QStringLiteral("tok");
        v.lessonId = QStringLiteral("4711");
        v.ownUserId = QStringLiteral("900");
        // One configured rating item. Its paramId becomes the name of a request parameter in the
        // classic finish.
        v.commentConfig = QJsonArray{QJsonObject{{"paramId", "knowledge"}, {"paramTitle", "t"}}};
        return v;
    });
    auto *link = new FakeTransport;
    SessionTiming timing;
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = 1000000;
    // The board owns its engine.
    auto *engine = new SocketHandler(nullptr, link, timing);
    engine->setLessonStarted(true);
    BoardTiming boardTiming;
    boardTiming.videoQualityMs = 1000000;
    TrailBoard board(engine, boardTiming);
    // Runs in place of the normal exit step and reports while the board, and with it the link,
    // still exists. The texts are read at that moment, so everything handed over before the end is
    // listed.
    ProcessEnd::setExitFunction([link](int code) {
        for (const QString &text : qAsConst(link->sent))
            std::printf("sent %s\n", text.toUtf8().constData());
        std::printf("exit %d\n", code);
        // The output goes into a pipe and is buffered, so it is flushed here before the process
        // ends.
        std::fflush(stdout);
    });
    if (mode == QLatin1String("save"))
        board.setSaveStuEvaluationContents(QStringLiteral("1"), QStringLiteral("7"), QString());
    else
        board.setSendTopicContent(true, false, true, QStringLiteral("good"));
    // A marker: it reaches the parent only if the call came back, and then the exact comparison of
    // the output fails.
    std::printf("returned\n");
    return 0;
}
} // namespace

// Runs this same program again as a child, because the tested path ends the process and would take
// the test run with it. Returns the child's output lines, with its exit code as the last entry.
QStringList TestSitinBoard::runEnding(const QString &mode)
{
    QProcess child;
    // The child's warnings show up in the test's own log, while its standard output stays clean
    // for the comparison.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--ending"), mode, QStringLiteral("127.0.0.1:%1/api").arg(m_stub.port())});
    // The platform stub answers from this process: its loop keeps running meanwhile.
    if (!QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 30000)) {
        // The child is stopped and awaited, so the process object is not destroyed while its
        // process still runs.
        child.kill();
        child.waitForFinished();
        return {QStringLiteral("timed out")};
    }
    // Empty parts are dropped, since the last line break would otherwise leave an empty entry at
    // the end.
    QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out << QStringLiteral("code %1").arg(child.exitCode());
    return out;
}

void TestSitinBoard::evaluationSuccessEndsTheProgram_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer");
    // The two services report success differently: a true "success" for the saved rating, a
    // "result" of "success" for the classic finish.
    QTest::newRow("saved rating") << "save" << "/api/reduceLesson/saveStuEvaluation" << QByteArray(R"({"success":true,"data":null})");
    QTest::newRow("classic finish") << "classic" << "/api/lesson/finishLesson" << QByteArray(R"({"result":"success"})");
}

// A saved rating and the classic finish hand the class end to the link and
// end this process with 0; the call never returns to the screen.
void TestSitinBoard::evaluationSuccessEndsTheProgram()
{
    QFETCH(QString, mode);
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    // The answer has to be in place before the child starts, since the child asks this process's
    // stub.
    m_stub.setJson(path, answer);
    m_stub.clearRequests();
    const QStringList out = runEnding(mode);
    // The order matters: the class end reached the link before the exit. A "returned" line
    // anywhere would break the match.
    QCOMPARE(out, (QStringList{QStringLiteral(R"(sent 0#{"command":"finishClass","domain":"control"})"), QStringLiteral("exit 0"),
                               QStringLiteral("code 0")}));
    // One request in all, so the rating is not sent twice on the way out.
    QCOMPARE(m_stub.count(path), 1);
    const HttpStub::Request r = m_stub.lastRequest(path);
    QCOMPARE(r.param(QStringLiteral("token")), QStringLiteral("tok"));
    if (mode == QLatin1String("save")) {
        QCOMPARE(r.param(QStringLiteral("stuSatisfiedFlag")), QStringLiteral("1"));
        QCOMPARE(r.param(QStringLiteral("optionId")), QStringLiteral("7"));
    } else {
        // The parameter carries the name from the child's configuration, and a yes is sent as the
        // Chinese word. The free text travels as param4.
        QCOMPARE(r.param(QStringLiteral("knowledge")), QString::fromUtf8("是"));
        QCOMPARE(r.param(QStringLiteral("param4")), QStringLiteral("good"));
        QCOMPARE(r.param(QStringLiteral("userId")), QStringLiteral("900"));
    }
}

int main(int argc, char **argv)
{
    // The child's arguments are caught before Qt Test sees them, since it would reject them as
    // unknown options. Four arguments are the program, the switch, the mode and the address.
    if (argc == 4 && std::strcmp(argv[1], "--ending") == 0) {
        // The child needs its own application object for images, cursors and the event loop; the
        // macro below creates one just for the test run.
        QGuiApplication app(argc, argv);
        return runEndingChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // Expands to the usual body of a Qt test's main, including its return.
    QTEST_MAIN_IMPL(TestSitinBoard)
}
#include "tst_sitinboard.moc"
