// The observer's board: what it paints of received draw messages (pixels
// probed on the offscreen item), the messages its pointer input writes, its
// tools, its relays of the engine and the device-load statistics it logs.
#include "FakeTransport.h"
#include "GetOffsetImage.h"
#include "CpuTimes.h"
#include "DeviceLoad.h"
#include "Msg.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "WhiteBoardMsg.h"
#include "sitin-small/sitin_small/SocketHandler.h"
#include "sitin-small/sitin_small/TrailBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// With the item, the layout and the lesson's middle area all set to this size, a fraction of the
// board times these numbers is the pixel to probe: 0.5 gives 768 across and 432 down. Both halve
// to whole numbers, which the resize tests use.
constexpr double kWidth = 1536;
constexpr double kHeight = 864;

// One call of the board's message tap, kept in the order of arrival so that a test can check which
// messages went out and with which flags.
struct Handed
{
    QString text;
    // In these tests it is true for messages that also belong to the page, such as strokes and
    // clears, and false for pointer positions.
    bool append;
    // True for a clear, after which the page is painted again, and false for a stroke, which is
    // already on the board when its message goes out.
    bool redraw;
};

// The pointer handlers as the window calls them.
class Board : public sitin_small::TrailBoard
{
public:
    using sitin_small::TrailBoard::TrailBoard;
    void press(int x, int y) { send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton); }
    // A move has no button that caused it, so button() is NoButton while buttons() still shows the
    // left one held down.
    void move(int x, int y) { send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
    // The left button caused the event but is no longer held, so buttons() is empty, as Qt reports
    // a real release.
    void release(int x, int y) { send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton); }

private:
    // Calls the protected handler directly instead of posting the event. No window or event loop
    // is needed, and whatever the handler does is finished when the call returns.
    void send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(x, y), button, buttons, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            mousePressEvent(&e);
        else if (type == QEvent::MouseMove)
            mouseMoveEvent(&e);
        else
            mouseReleaseEvent(&e);
    }
};

// The engine, with its connection count open to the test.
class Engine : public sitin_small::SocketHandler
{
public:
    using sitin_small::SocketHandler::SocketHandler;
    using QObject::receivers;
};

// Builds a trail message as the teacher, user 2002, would send it. Points and width are in
// millionths, so 500000 is the middle of the board. Passing QJsonValue::Undefined leaves that key
// out altogether, which is a different case from passing an empty string.
QString trail(const QVector<double> &pts, const QJsonValue &width, const QJsonValue &color, const QJsonValue &type)
{
    QJsonArray a;
    // The values go in as whole numbers: a fraction such as 0.5 would be cut to 0, so callers must
    // pass millionths.
    for (double v : pts)
        a.append(qint64(v));
    QJsonObject content{{"pts", a}};
    if (!width.isUndefined())
        content.insert("width", width);
    if (!color.isUndefined())
        content.insert("color", color);
    if (!type.isUndefined())
        content.insert("type", type);
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", "trail"}, {"content", content}, {"uid", "2002"}})
                                 .toJson(QJsonDocument::Compact));
}

// Wraps the content as it is given, without a uid. Unlike trail(), its callers write coordinates
// as strings holding fractions of the board, such as "0.25".
QString shape(const QString &cmd, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"content", content}}).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object gives an empty object, so a later value() returns an undefined
// value and the comparison fails instead of crashing.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Looks at alpha alone, so one opaque white pixel already makes the board not blank. An image of
// size zero counts as blank because the loops never run.
bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Global because a Qt message handler is a plain function pointer and can't carry the test object
// with it.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    // Keeps only the text, without level or source position. While this handler is installed,
    // messages go into the list and not to the test output.
    g_log.append(text);
}

} // namespace

// QtTest runs initTestCase() once, then init() and cleanup() around each test function and each of
// its data rows, so every row gets a fresh engine and board. The singletons and the transport live
// on between rows, and init() and cleanup() put back what the tests change in them.
class TestSitinMiniBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void painting_data();
    void painting();
    void strokeWidth();
    void oddPointsDropTheLastValue();
    void pagesRepaint();
    void grownPages_data();
    void grownPages();
    void mapping_data();
    void mapping();
    void writing_data();
    void writing();
    void tools_data();
    void tools();
    void noToolPress();
    void pointerInHandMode();
    void teacherPointer();
    void clearScreenOnDefault();
    void localShapesStayLocal();
    void deviceLoad_data();
    void deviceLoad();
    void relays_data();
    void relays();
    void forwardedAndIdleCalls();
    void qmlContract();

private:
    // Hands the board one received message and returns the picture afterwards. It doesn't clear
    // the board first, so calls add up.
    QImage paintOne(const QString &text);

    // Shared by the engines of all rows, which is why cleanup() empties its record of sent
    // messages.
    FakeTransport m_link;
    Engine *m_engine = nullptr;
    std::unique_ptr<Board> m_board;
    // Filled by the tap that init() installs. Tests that do some setup first clear it, so that
    // they count only the messages of the step under test.
    QList<Handed> m_handed;
};

void TestSitinMiniBoard::initTestCase()
{
    // Comes first so that standard paths looked up later lead to Qt's test folders and not to the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    StudentData *sd = StudentData::gestance();
    // The observer is 3001 and the teacher 2002. The messages that trail() builds carry the
    // teacher's id, so the board receives them as someone else's.
    sd->m_currentUserId = sd->m_self.userId = QStringLiteral("3001");
    sd->m_liveroomId = sd->m_lessonId = QStringLiteral("9001");
    sd->m_teacher.userId = QStringLiteral("2002");
    sd->midWidth = kWidth;
    sd->midHeight = kHeight;
    // Item and layout get the same size, so fractions map onto pixels without an extra scale or
    // margin.
    GetOffsetImage::getInstance()->setLayout({kWidth, kHeight, kWidth, kHeight});
}

void TestSitinMiniBoard::init()
{
    m_handed.clear();
    // The instance outlives the row, and mapping() leaves an image height in it. A leftover height
    // would shift the vertical coordinates of the tests that follow.
    GetOffsetImage::getInstance()->setCurrentImageHeight(0);
    // deviceLoad() puts another interface name here, so each row starts from the wired one again.
    TemporaryParameter::gestance()->m_networkName = QStringLiteral("eth0");
    SocketHandlerTiming timing;
    // One hour, 3600000 ms, is far longer than a test takes. These timers therefore don't fire
    // during a row, and a written message can still be found in the engine's queue or in flight.
    timing.sendIntervalMs = timing.resendCheckMs = timing.audioQualityMs = 3600 * 1000;
    // A new engine for each row means an empty queue and the starting page, on which
    // clearScreenOnDefault() relies.
    m_engine = new Engine(nullptr, &m_link, timing);
    m_board = std::make_unique<Board>(m_engine);
    // The size has to be set before painting, because the board's image takes the size of the
    // item.
    m_board->setSize(QSizeF(kWidth, kHeight));
    // The lambda copies its arguments into m_handed and holds a pointer to this test object, which
    // outlives the board.
    m_board->setMessageTap([this](const QString &t, bool a, bool r) { m_handed.append({t, a, r}); });
}

void TestSitinMiniBoard::cleanup()
{
    // The board goes before the list of sent messages is emptied, so that nothing sent while it is
    // torn down is counted against the next row.
    m_board.reset();
    m_link.sent.clear();
}

QImage TestSitinMiniBoard::paintOne(const QString &text)
{
    m_board->drawRemoteLine(text);
    return m_board->boardImage();
}

// ---- Painting ------------------------------------------------------------------

void TestSitinMiniBoard::painting_data()
{
    // Each row is a message, a pixel to look at and the outcome expected there. The outcome picks
    // the branch of checks in painting().
    QTest::addColumn<QString>("message");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QString>("expected"); // "red", "erased" (of a wide black line), "blank", "any"

    // A horizontal line at half the height, from a tenth to nine tenths of the width.
    const QVector<double> line{100000, 500000, 400000, 500000, 600000, 500000, 900000, 500000};
    // Comes to (768, 432), the middle of the line and of the board.
    const QPoint onLine(int(0.5 * kWidth), int(0.5 * kHeight));
    // 997 millionths of the height of 864 are about 0.86 pixels, so the line is thinner than one
    // row of pixels.
    QTest::newRow("pen, red") << trail(line, 997, "ff0000", 1) << onLine << "red";
    // 20000 millionths are 17.28 pixels, wide enough that the probed pixel lies well inside the
    // stroke and is erased completely. The red colour in the message must not show.
    QTest::newRow("type 2 erases") << trail(line, 20000, "ff0000", 2) << onLine << "erased";
    QTest::newRow("type absent erases") << trail(line, 20000, "ff0000", QJsonValue::Undefined) << onLine << "erased";
    // With "any" the pixel isn't judged. The row checks that an empty colour is survived and that
    // the image keeps its size.
    QTest::newRow("colour without digits") << trail(line, 997, "", 1) << onLine << "any";
    QTest::newRow("width absent") << trail(line, QJsonValue::Undefined, "ff0000", 1) << onLine << "any";

    // The first edge runs from (0.1, 0.5) to (0.9, 0.5), through the probed middle of the board,
    // so the outline alone is enough to colour the pixel.
    const QJsonArray polygon{QJsonObject{{"x", "0.1"}, {"y", "0.5"}}, QJsonObject{{"x", "0.9"}, {"y", "0.5"}},
                             QJsonObject{{"x", "0.9"}, {"y", "0.8"}}};
    QTest::newRow("polygon") << shape("polygon", {{"trail", polygon}, {"color", "ff0000"}})
                             << QPoint(int(0.5 * kWidth), int(0.5 * kHeight)) << "red";
    // The box spans 0.25 to 0.75 both ways, so the top of the ellipse is at x 0.5 and y 0.25,
    // which is pixel (768, 216).
    QTest::newRow("ellipse") << shape("ellipse", {{"rectX", "0.25"}, {"rectY", "0.25"}, {"rectWidth", "0.5"},
                                                  {"rectHeight", "0.5"}, {"angle", "0"}, {"color", "ff0000"}})
                             << QPoint(int(0.5 * kWidth), int(0.25 * kHeight)) << "red";
    // Cut off in the middle of the object, so parsing fails and the board must stay empty.
    QTest::newRow("not JSON") << QString("{\"cmd\":\"trail\",") << onLine << "blank";
    // Valid JSON with points in it, but the command is not one that draws. It shows that cmd
    // decides, not the presence of pts.
    QTest::newRow("another cmd") << QString("{\"cmd\":\"point\",\"content\":{\"pts\":[1,2,3,4]}}") << onLine
                                 << "blank";
}

void TestSitinMiniBoard::painting()
{
    QFETCH(QString, message);
    QFETCH(QPoint, probe);
    QFETCH(QString, expected);
    // The erasing rows need something to erase. Without the opaque black line, checked here first,
    // an alpha of 0 afterwards would prove nothing.
    if (expected == "erased") {
        const QImage before =
            paintOne(trail({100000, 500000, 400000, 500000, 600000, 500000, 900000, 500000}, 20000, "000000", 1));
        QCOMPARE(qAlpha(before.pixel(probe)), 255);
    }
    const QImage image = paintOne(message);
    // Checked for each outcome, and for the "any" rows it is the only check.
    QCOMPARE(image.size(), QSize(int(kWidth), int(kHeight)));
    const QColor c = image.pixelColor(probe);
    if (expected == "red") {
        // The line is thinner than a pixel: one of the two rows it crosses shows it.
        const QColor below = image.pixelColor(probe - QPoint(0, 1));
        // The two rows are 432 and 431. A line centred exactly on 432.0 lies on the border between
        // them, so the more opaque pixel of the pair is judged.
        const QColor &seen = c.alpha() >= below.alpha() ? c : below;
        // Smoothing lowers the alpha of a thin line but hardly its hue, so the alpha need only be
        // above 0 while the colour itself must be clearly red.
        QVERIFY2(seen.alpha() > 0 && seen.red() > 200 && seen.green() < 50 && seen.blue() < 50,
                 qPrintable(seen.name(QColor::HexArgb)));
    } else if (expected == "erased") {
        // Exactly 0: a half-erased or white pixel would be a failure.
        QCOMPARE(c.alpha(), 0);
    } else if (expected == "blank") {
        // Searches the whole image, since a wrongly drawn message could land away from the probed
        // pixel.
        QVERIFY(blank(image));
    }
}

void TestSitinMiniBoard::strokeWidth()
{
    // 10000 millionths of the board height: 8.64 pixels wide.
    const QImage image = paintOne(trail({100000, 500000, 400000, 500000, 600000, 500000, 900000, 500000}, 10000,
                                        "ff0000", 1));
    // The stroke is centred on 432 and reaches 4.32 pixels to each side, from 427.68 to 436.32.
    const int y = int(0.5 * kHeight);
    // Rows 435 and 429 lie wholly inside that band, so they must be nearly opaque.
    QVERIFY(qAlpha(image.pixel(768, y + 3)) > 200);
    QVERIFY(qAlpha(image.pixel(768, y - 3)) > 200);
    // Rows 438 and 425 lie outside it. The offsets differ, 6 and 7, because a row extends
    // downwards from its number: row 438 starts 6 pixels below the centre and row 425 ends 6
    // pixels above it.
    QCOMPARE(qAlpha(image.pixel(768, y + 6)), 0);
    QCOMPARE(qAlpha(image.pixel(768, y - 7)), 0);
}

void TestSitinMiniBoard::oddPointsDropTheLastValue()
{
    // Eight values make four points. The odd message adds a ninth value, an x without a y, which
    // must change nothing.
    const QVector<double> even{100000, 200000, 300000, 400000, 500000, 600000, 700000, 800000};
    const QImage pairs = paintOne(trail(even, 5000, "0000ff", 1));
    // An empty page wipes the board, so the second picture isn't painted over the first.
    m_board->drawPage(MessageModel());
    QVERIFY(blank(m_board->boardImage()));
    const QImage odd = paintOne(trail(even + QVector<double>{900000}, 5000, "0000ff", 1));
    // Two blank images would be equal too, so the comparison below counts only once something has
    // been painted.
    QVERIFY(!blank(odd));
    QCOMPARE(odd, pairs);
}

void TestSitinMiniBoard::pagesRepaint()
{
    const QVector<double> line{100000, 500000, 400000, 500000, 600000, 500000, 900000, 500000};
    const QString black = trail(line, 20000, "000000", 1);
    // Type 0 erases as type 2 does, and with the white colour it is the form the board's own
    // eraser writes in writing().
    const QString erase = trail(line, 20000, "ffffff", 0);
    const QPoint probe(768, 432);

    MessageModel page;
    // The order of the messages is the order of painting: here the eraser comes last and leaves
    // the pixel transparent.
    page.addMsg("2002", black);
    page.addMsg("2002", erase);
    m_board->drawPage(page);
    QCOMPARE(qAlpha(m_board->boardImage().pixel(probe)), 0);

    // The same two strokes the other way round. Erasing an empty board does nothing and the black
    // line stays, so a page can't be painted by kind of stroke or in some other order.
    MessageModel reversed;
    reversed.addMsg("2002", erase);
    reversed.addMsg("2002", black);
    m_board->drawPage(reversed);
    QCOMPARE(m_board->boardImage().pixelColor(probe), QColor(Qt::black));

    // A resize paints the page again at the new size.
    m_board->setSize(QSizeF(kWidth / 2, kHeight / 2));
    // The image follows the item to 768 by 432, without another drawPage() call from the test.
    QCOMPARE(m_board->boardImage().size(), QSize(int(kWidth / 2), int(kHeight / 2)));
    // Half the probe is (384, 216), again the middle of the board. The stroke has shrunk with it
    // from 17.28 to 8.64 pixels and still covers that pixel fully.
    QCOMPARE(qAlpha(m_board->boardImage().pixel(probe / 2)), 255);
}

void TestSitinMiniBoard::grownPages_data()
{
    // The second page: "+C" the first page's copy with C added, "undo" the
    // copy with its last stroke undone, else a page of its own.
    QTest::addColumn<QString>("second");
    // What happens on the used board before or together with the second page. An empty string
    // means the second page follows the first directly.
    QTest::addColumn<QString>("between"); // "", "scroll", "resize", "local stroke"

    QTest::newRow("grown by a stroke") << "+C" << "";
    // The same strokes as the row above, but in a page built from nothing, so it shares no message
    // objects with the first page.
    QTest::newRow("grown, a page of its own") << "A B C" << "";
    QTest::newRow("undone") << "undo" << "";
    // Shares the first stroke and the number of strokes with the first page. Comparing counts
    // alone would take the two pages for the same one.
    QTest::newRow("another last stroke") << "A C" << "";
    QTest::newRow("scrolled") << "+C" << "scroll";
    QTest::newRow("resized") << "+C" << "resize";
    // The extra stroke is on the board but in neither page, so it must be gone once the second
    // page is shown.
    QTest::newRow("painted on between") << "+C" << "local stroke";
}

void TestSitinMiniBoard::grownPages()
{
    // Whatever the board painted before, a page looks as it does on a fresh board.
    QFETCH(QString, second);
    QFETCH(QString, between);
    // Each letter gets its own height: A starts at 200000, B at 350000, C at 500000 and D at
    // 650000. The strokes dip by 100000 in the middle and are 8000 wide, so they never cover each
    // other and a missing or extra one changes the picture.
    const auto stroke = [](QChar name) {
        const double y = 200000 + 150000 * (name.unicode() - 'A');
        return trail({100000, y, 500000, y + 100000, 900000, y}, 8000, "ff0000", 1);
    };
    MessageModel first;
    first.addMsg("2002", stroke('A'));
    first.addMsg("2002", stroke('B'));

    // Starts as a copy of the first page, so the board meets a page whose beginning it has painted
    // before.
    MessageModel next = first;
    if (second == "+C") {
        next.addMsg("2002", stroke('C'));
    } else if (second == "undo") {
        // Takes back the last stroke of user 2002, which is B, so only A is left to paint.
        next.undo("2002");
    } else {
        next = MessageModel();
        for (const QString &name : second.split(' '))
            next.addMsg("2002", stroke(name.at(0)));
    }
    // Only the second page is scrolled. What the board painted for the first page lies at other
    // heights and can't simply be kept.
    if (between == "scroll")
        next.offsetY = 0.25;

    // Runs the same steps on the fresh board and on the used one, so that the used board's past is
    // the only difference between the two pictures. The resize comes before the page is handed
    // over.
    auto show = [&](Board &board) {
        if (between == "resize")
            board.setSize(QSizeF(kWidth / 2, kHeight / 2));
        board.drawPage(next);
        return board.boardImage();
    };
    // A second board on the same engine, which gives the reference picture. It sees only the
    // second page.
    Board fresh(m_engine);
    fresh.setSize(QSizeF(kWidth, kHeight));
    const QImage expected = show(fresh);

    m_board->drawPage(first);
    // Makes sure that the used board really has a past; otherwise the comparison would be between
    // two fresh boards.
    QVERIFY(!blank(m_board->boardImage()));
    if (between == "local stroke")
        m_board->drawRemoteLine(stroke('D'));
    // Compares whole images, so a trace of an old stroke anywhere on the board fails the row.
    QCOMPARE(show(*m_board), expected);
}

// ---- Coordinates and messages ------------------------------------------------------

void TestSitinMiniBoard::mapping_data()
{
    // Heights are in pixels, the scroll and viewY are fractions, and wireY is in millionths of the
    // content's height. A height of 0 stands for no image.
    QTest::addColumn<double>("imageHeight");
    QTest::addColumn<double>("scroll");
    QTest::addColumn<double>("viewY");
    QTest::addColumn<qint64>("wireY");
    QTest::newRow("no image, no scroll") << 0.0 << 0.0 << 0.3 << qint64(300000);
    QTest::newRow("image as tall as the item") << kHeight << 0.0 << 0.3 << qint64(300000);
    // The top of the view then shows the content 0.5 * 864 = 432 pixels down. The image is 1728
    // pixels tall, and 432 / 1728 = 0.25 gives 250000 in the message.
    QTest::newRow("image twice as tall, half scrolled") << 2 * kHeight << 0.5 << 0.0 << qint64(250000);
}

void TestSitinMiniBoard::mapping()
{
    QFETCH(double, imageHeight);
    QFETCH(double, scroll);
    QFETCH(double, viewY);
    QFETCH(qint64, wireY);
    // Sets the scroll the way the view does, with no sideways offset and a zoom of 1.
    m_board->getOffSetImage(0, scroll, 1);
    GetOffsetImage::getInstance()->setCurrentImageHeight(imageHeight);
    QCOMPARE(m_board->currentOffsetY(), scroll);

    m_board->changeBrushSize(0.000997);
    // Drops whatever choosing the brush may have handed over, so the count below is that of the
    // one trail message.
    m_handed.clear();
    m_board->buildTrailMessage({QPointF(0.5, viewY), QPointF(0.6, viewY)});
    QCOMPARE(m_handed.size(), 1);
    const QJsonArray pts = parse(m_handed.first().text).value("content").toObject().value("pts").toArray();
    // The points are stored as x, y, x, y, so index 1 is the y of the first point.
    QCOMPARE(pts.at(1).toVariant().toLongLong(), wireY);
    // The way back, from the message to the view, must end at the same height. The tolerance is
    // one millionth, the step of the message's whole numbers.
    QVERIFY(qAbs(m_board->contentToViewY(WhiteBoardMsg::fromWire(double(wireY))) - viewY) < 1e-6);
}

void TestSitinMiniBoard::writing_data()
{
    // The number counts the press and the moves. The release happens at the last position and adds
    // no point of its own.
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("eraser");
    // The index of the first point in each expected message. Together with the sizes it says how a
    // long stroke is cut.
    QTest::addColumn<QList<int>>("chunkStarts");
    QTest::addColumn<QList<int>>("chunkSizes");
    // The first message holds all 38 points, and the second starts again at index 35 and holds the
    // last 38 - 35 = 3. Because the two overlap, the line has no gap where it is cut.
    QTest::newRow("38 pen points") << 38 << false << QList<int>{0, 35} << QList<int>{38, 3};
    // The smallest cut of the rows: the point at index 35 is the last one, so the second message
    // holds just that one.
    QTest::newRow("36 pen points") << 36 << false << QList<int>{0, 35} << QList<int>{36, 1};
    QTest::newRow("2 pen points") << 2 << false << QList<int>{0} << QList<int>{2};
    // One point makes no line, so no message is written and nothing is added to the page.
    QTest::newRow("press and release only") << 1 << false << QList<int>{} << QList<int>{};
    QTest::newRow("eraser, 10 points") << 10 << true << QList<int>{0} << QList<int>{10};
}

void TestSitinMiniBoard::writing()
{
    QFETCH(int, points);
    QFETCH(bool, eraser);
    QFETCH(QList<int>, chunkStarts);
    QFETCH(QList<int>, chunkSizes);
    // Picking a tool is what makes the press start a stroke: a fresh board is in hand mode and
    // would send pointer positions instead.
    if (eraser) {
        m_board->setEraserSize(0.05);
        m_board->setCursorShapeTypes(2);
    } else {
        m_board->changeBrushSize(0.000997);
        m_board->setPenColor(1);
    }
    // Points are 10 pixels apart. The 38th is at 100 + 370 = 470, well inside the board.
    auto xAt = [](int i) { return 100 + 10 * i; };
    m_board->press(xAt(0), 400);
    for (int i = 1; i < points; ++i)
        m_board->move(xAt(i), 400);
    m_board->release(xAt(points - 1), 400);

    QCOMPARE(m_handed.size(), chunkStarts.size());
    const QStringList queued = m_engine->queued();
    const auto kept = m_board->currentPage().getMsgs();
    // Each message handed out is also kept on the board's current page, one for one, so a repaint
    // brings the stroke back.
    QCOMPARE(kept.size(), chunkStarts.size());
    for (int k = 0; k < chunkStarts.size(); ++k) {
        const Handed &h = m_handed.at(k);
        // The message joins the page, but no redraw is asked for, since the stroke was painted
        // while the pointer moved.
        QVERIFY(h.append);
        QVERIFY(!h.redraw);
        // Messages must be compact JSON, without spaces, line breaks or tabs.
        QVERIFY2(!h.text.contains(' ') && !h.text.contains('\n') && !h.text.contains('\t'), qPrintable(h.text));
        // The engine may already have taken the message from its queue to send it, so it can be in
        // either place.
        QVERIFY(queued.contains(h.text) || m_engine->inFlight() == h.text);
        // The observer's own strokes are filed under "temp" and not under the user id 3001.
        QCOMPARE(kept.at(k)->userId, QStringLiteral("temp"));
        QCOMPARE(kept.at(k)->msg, h.text);
        const QJsonObject o = parse(h.text);
        QCOMPARE(o.value("cmd").toString(), QStringLiteral("trail"));
        const QJsonObject c = o.value("content").toObject();
        const QJsonArray pts = c.value("pts").toArray();
        // Two numbers for each point, its x and its y.
        QCOMPARE(pts.size(), 2 * chunkSizes.at(k));
        // For the second chunk this is the point at index 35, 100 + 350 = 450 pixels, sent as the
        // fraction 450 / 1536 in millionths.
        QCOMPARE(pts.at(0).toVariant().toLongLong(), WhiteBoardMsg::toWire(xAt(chunkStarts.at(k)) / kWidth));
        QCOMPARE(pts.at(1).toVariant().toLongLong(), WhiteBoardMsg::toWire(400 / kHeight));
        if (eraser) {
            // The eraser size of 0.05 in millionths. Erasing is written as a white trail of type
            // 0, where the pen writes type 1.
            QCOMPARE(c.value("width").toInt(), 50000);
            QCOMPARE(c.value("color").toString(), QStringLiteral("ffffff"));
            QCOMPARE(c.value("type").toInt(), 0);
        } else {
            // The brush size 0.000997 in millionths, and pen colour 1 as hex digits without a
            // leading #.
            QCOMPARE(c.value("width").toInt(), 997);
            QCOMPARE(c.value("color").toString(), QStringLiteral("ff0000"));
            QCOMPARE(c.value("type").toInt(), 1);
        }
    }
    // The stroke was painted as it went, and is gone from the collected points.
    if (points > 1 && !eraser)
        QVERIFY(!blank(m_board->boardImage()));
}

// ---- Tools ----------------------------------------------------------------------------

void TestSitinMiniBoard::tools_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("eraserWidth");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("hotSpot"); // y -1: the picture's centre
    // Choosing eraser 1 sets the width back to 0.025, although tools() has just set 0.05, and the
    // board then reports shape 3.
    QTest::newRow("eraser 1") << "eraser 1" << 2 << 3 << 0.025 << ":/images/sdthcr_mouse_smalleraser.png"
                              << QPoint(2, 20);
    QTest::newRow("eraser 2") << "eraser 2" << 2 << 2 << 0.05 << ":/images/sdthcr_mouse_bigeraser.png"
                              << QPoint(2, -1);
    // Ends with the same shape and picture as eraser 1 but keeps the width that was set, which is
    // how the two differ.
    QTest::newRow("eraser 3") << "eraser 3" << 2 << 3 << 0.05 << ":/images/sdthcr_mouse_smalleraser.png"
                              << QPoint(2, 20);
    // Status -1 means that no tool is active. The empty picture stands for the plain arrow cursor.
    QTest::newRow("shape 0") << "eraser 0" << -1 << 0 << 0.05 << "" << QPoint();
    // Status 0 is hand mode, in which the pointer's position is sent and nothing is drawn.
    QTest::newRow("shape 4") << "eraser 4" << 0 << 4 << 0.05 << ":/images/thcr_mouse_hand.png" << QPoint(2, 26);
    QTest::newRow("brush") << "brush" << 1 << 1 << 0.05 << ":/images/sdthcr_mouse_pen.png" << QPoint(2, 26);
}

void TestSitinMiniBoard::tools()
{
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(int, shape);
    QFETCH(double, eraserWidth);
    QFETCH(QString, picture);
    QFETCH(QPoint, hotSpot);
    // The three values a fresh board starts with: the small eraser, no shape and hand mode.
    QCOMPARE(m_board->eraserWidth(), 0.025);
    QCOMPARE(m_board->cursorShapeType(), 0);
    QCOMPARE(m_board->operateStatus(), 0);
    // Different from the starting 0.025, so that a tool which resets the width can be told from
    // one which leaves it alone.
    m_board->setEraserSize(0.05);
    // Choosing a brush size also switches to the pen. For the other rows mid(7) skips the seven
    // characters of "eraser ", so "eraser 4" calls the board with 4.
    if (call == "brush")
        m_board->changeBrushSize(0.002);
    else
        m_board->setCursorShapeTypes(call.mid(7).toInt());
    QCOMPARE(m_board->operateStatus(), status);
    QCOMPARE(m_board->cursorShapeType(), shape);
    QCOMPARE(m_board->eraserWidth(), eraserWidth);
    const QCursor cursor = m_board->cursor();
    if (picture.isEmpty()) {
        QCOMPARE(cursor.shape(), Qt::ArrowCursor);
        return;
    }
    const QPixmap expected(picture);
    // A path missing from the resources gives a null pixmap. The test stops here then, instead of
    // comparing sizes with an empty picture.
    QVERIFY(!expected.isNull());
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().size(), expected.size());
    // A negative y in the row stands for the middle of the picture, which is known only after it
    // is loaded.
    QCOMPARE(cursor.hotSpot(), QPoint(hotSpot.x(), hotSpot.y() < 0 ? expected.height() / 2 : hotSpot.y()));
}

void TestSitinMiniBoard::noToolPress()
{
    // Shape 0 gives status -1. This is not the state of a fresh board, which would send the
    // pointer's position.
    m_board->setCursorShapeTypes(0);
    QSignalSpy focus(m_board.get(), &::TrailBoard::sigFocusTrailboard);
    QSignalSpy pressed(m_board.get(), &::TrailBoard::sigMousePress);
    m_board->press(100, 100);
    // Ten moves are enough to show that neither a stroke nor a pointer message comes out, as hand
    // mode sends on its fifth and tenth move.
    for (int i = 0; i < 10; ++i)
        m_board->move(110 + i, 100);
    m_board->release(120, 100);
    // The press is still announced even though nothing is drawn or sent.
    QCOMPARE(focus.size(), 1);
    QCOMPARE(pressed.size(), 1);
    QVERIFY(m_handed.isEmpty());
    QVERIFY(blank(m_board->boardImage()));
}

void TestSitinMiniBoard::pointerInHandMode()
{
    QCOMPARE(m_board->operateStatus(), 0);
    m_board->press(105, 135);
    QCOMPARE(m_handed.size(), 1);
    // A pointer position is passing news: it isn't kept on the page, asks for no redraw and, as
    // checked below, isn't queued by the engine.
    QVERIFY(!m_handed.first().append);
    QVERIFY(!m_handed.first().redraw);
    QJsonObject o = parse(m_handed.first().text);
    QCOMPARE(o.value("cmd").toString(), QStringLiteral("point"));
    // The press at (105, 135) is sent as (100, 100): 5 pixels are taken off x and 35 off y before
    // the position becomes a fraction.
    QCOMPARE(o.value("content").toObject().value("x").toInt(), int(WhiteBoardMsg::toWire(100 / kWidth)));
    QCOMPARE(o.value("content").toObject().value("y").toInt(), int(WhiteBoardMsg::toWire(100 / kHeight)));
    QVERIFY(m_board->currentPage().getMsgs().isEmpty());
    QVERIFY(m_engine->queued().isEmpty());

    for (int i = 1; i <= 16; ++i)
        m_board->move(100 + i, 235);
    // One message from the press and three from the sixteen moves, because only each fifth move is
    // sent.
    QCOMPARE(m_handed.size(), 4);
    const QList<int> sentAt{5, 10, 15};
    for (int k = 0; k < 3; ++k) {
        o = parse(m_handed.at(k + 1).text);
        // A move takes 7 pixels off x where the press takes 5, so the fifth move, at 105, is sent
        // as 98. The y of 235 loses 35 as before and becomes 200.
        QCOMPARE(o.value("content").toObject().value("x").toInt(),
                 int(WhiteBoardMsg::toWire((100 + sentAt.at(k) - 7) / kWidth)));
        QCOMPARE(o.value("content").toObject().value("y").toInt(), int(WhiteBoardMsg::toWire(200 / kHeight)));
    }
    m_board->release(116, 235);
    // The release sends nothing, so the last position sent is that of the fifteenth move.
    QCOMPARE(m_handed.size(), 4);
}

void TestSitinMiniBoard::teacherPointer()
{
    QSignalSpy pointer(m_board.get(), &::TrailBoard::sigPointerPosition);
    QVERIFY(!m_board->pointerTimerActive());
    // Plays the part of a pointer message from the teacher. The board passes the position on and
    // starts its pointer timer.
    emit m_engine->sigPointerPosition(0.25, 0.5);
    QVERIFY(m_board->pointerTimerActive());
    QCOMPARE(pointer.size(), 1);
    QCOMPARE(pointer.first().at(0).toDouble(), 0.25);
    QCOMPARE(pointer.first().at(1).toDouble(), 0.5);
    // Calls the timeout slot directly instead of waiting for the timer, which the slot must stop.
    m_board->onPointerTimerout();
    QVERIFY(!m_board->pointerTimerActive());
}

void TestSitinMiniBoard::clearScreenOnDefault()
{
    // A fresh engine stands on this page, and the dock id expected in the message below depends on
    // it.
    QCOMPARE(m_engine->currentDockId(), QStringLiteral("DEFAULT"));
    QSignalSpy redraws(m_engine, &::SocketHandler::sigDrawPage);
    m_board->clearScreen(1, 0, 1);
    QCOMPARE(m_handed.size(), 1);
    // A clear has both flags set: it is kept on the page and asks for the page to be painted
    // again.
    QVERIFY(m_handed.first().append);
    QVERIFY(m_handed.first().redraw);
    const QJsonObject o = parse(m_handed.first().text);
    QCOMPARE(o.value("cmd").toString(), QStringLiteral("operation"));
    const QJsonObject c = o.value("content").toObject();
    // The starting page is called DEFAULT inside the engine but is written as 000000 in the
    // message.
    QCOMPARE(c.value("dockId").toString(), QStringLiteral("000000"));
    QCOMPARE(c.value("type").toInt(), 1);
    QCOMPARE(c.value("totalNum").toInt(), 1);
    QVERIFY(m_engine->queued().contains(m_handed.first().text) || m_engine->inFlight() == m_handed.first().text);
    // Applied to the page by the engine, which hands the board the page again.
    QVERIFY(!redraws.isEmpty());

    // Forgets the first clear, so the count below belongs to the second way of asking for one.
    m_handed.clear();
    m_board->operationClearScreen(1, 0, 1);
    QCOMPARE(m_handed.size(), 1);
    QCOMPARE(parse(m_handed.first().text).value("cmd").toString(), QStringLiteral("operation"));
}

void TestSitinMiniBoard::localShapesStayLocal()
{
    // The commands below carry no colour, so the shapes take the pen's, which is red here.
    m_board->setPenColor(1);
    // Watches the engine to show that a local shape doesn't make it hand the page over again.
    QSignalSpy redraws(m_engine, &::SocketHandler::sigDrawPage);
    m_board->drawLocalGraphic(R"({"domain":"draw","command":"ellipse","x":"0.25","y":"0.25","width":"0.5",)"
                              R"("height":"0.5","angle":"0"})",
                              kHeight, 0);
    // The top of the ellipse, at (768, 216), the same point as in the painting rows.
    const QColor c = m_board->boardImage().pixelColor(int(0.5 * kWidth), int(0.25 * kHeight));
    QVERIFY2(c.alpha() > 0 && c.red() > 200, qPrintable(c.name(QColor::HexArgb)));
    m_board->drawLocalGraphic(R"({"domain":"draw","command":"polygon","trail":[{"x":"0.1","y":"0.9"},)"
                              R"({"x":"0.9","y":"0.9"}]})",
                              kHeight, 0);
    // Two points are enough: the polygon is then one line at 0.9 of the height, probed in its
    // middle at row 777.
    QVERIFY(m_board->boardImage().pixelColor(int(0.5 * kWidth), int(0.9 * kHeight)).alpha() > 0);
    // Text that can't be parsed and a command of another domain must pass without a message or a
    // change to the page.
    m_board->drawLocalGraphic("not json", kHeight, 0);
    m_board->drawLocalGraphic(R"({"domain":"page","command":"ellipse","x":"0.1"})", kHeight, 0);
    // The shapes are on the board's picture alone: nothing is handed out, kept on the page,
    // redrawn or queued.
    QVERIFY(m_handed.isEmpty());
    QVERIFY(m_board->currentPage().getMsgs().isEmpty());
    QCOMPARE(redraws.size(), 0);
    QVERIFY(m_engine->queued().isEmpty());
}

// ---- Device load --------------------------------------------------------------------------

void TestSitinMiniBoard::deviceLoad_data()
{
    // The statistics file put in place for the second reading. The first reading always comes from
    // stat-sample.
    QTest::addColumn<QString>("statAfter");
    QTest::addColumn<bool>("diskFails");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<int>("cpu");
    QTest::addColumn<QString>("network");
    // Between the two samples 40 of 100 counted units were busy, so the load is 40 percent.
    QTest::newRow("busy 40 of 100") << "stat-later" << false << "eth0" << 40 << "wired";
    // No time has passed between equal samples, so the total difference is 0. The expected load is
    // 0, and there must be no division by that total.
    QTest::newRow("equal samples") << "stat-sample" << false << "eth0" << 0 << "wired";
    QTest::newRow("disk query fails") << "stat-sample" << true << "eth0" << 0 << "wired";
    // The kind of network is told from the interface's name: wlp2s0 gives wifi and eth0 gives
    // wired.
    QTest::newRow("wireless interface") << "stat-sample" << false << "wlp2s0" << 0 << "wifi";
}

void TestSitinMiniBoard::deviceLoad()
{
    QFETCH(QString, statAfter);
    QFETCH(bool, diskFails);
    QFETCH(QString, interface);
    QFETCH(int, cpu);
    QFETCH(QString, network);
    const QString proc = QStringLiteral(LUMO_FIXTURES_DIR "/proc/");
    CpuTimes::setFilePath(proc + "stat-sample");
    DeviceLoad::setMeminfoPath(proc + "meminfo-sample");
    TemporaryParameter::gestance()->m_networkName = interface;
    // The pause between the two readings of the processor times, shortened to 20 ms so that a row
    // is quick.
    m_board->setLoadSampleMs(20);
    // A folder that doesn't exist makes the query for disk space fail.
    m_board->setDiskFolder(diskFails ? QStringLiteral("/no/such/folder/here") : QDir::tempPath());
    QSignalSpy rate(m_board.get(), &sitin_small::TrailBoard::sigCPURate);

    g_log.clear();
    // Installed just before the call and taken off after the signal, so the list holds the log of
    // this one measurement.
    QtMessageHandler previous = qInstallMessageHandler(keepLog);
    m_board->deviceLoad();
    // deviceLoad() has taken its first sample when it returns, and the second follows after the
    // pause. Changing the file in between makes the two samples differ, and the event loop must
    // not run before this line.
    CpuTimes::setFilePath(proc + statAfter);
    // Runs the event loop until the board reports the load, because the second sample is read
    // later and not inside the call.
    QTRY_COMPARE(rate.size(), 1);
    qInstallMessageHandler(previous);
    // The two readers are shared, so the fixture paths are taken off them before the checks, where
    // a failing one leaves the function at once.
    CpuTimes::setFilePath(QString());
    DeviceLoad::setMeminfoPath(QString());

    QCOMPARE(rate.first().first().toInt(), cpu);
    // arg() fills in %1 and the last % stays, so the first row looks for "CPU利用率:40%".
    QVERIFY(g_log.contains(QStringLiteral("CPU利用率:%1%").arg(cpu)));
    QVERIFY(g_log.contains(QStringLiteral("物理内存使用率:50")));
    // Compared with the flag, so the line must be there when the query fails and must be absent
    // when it works.
    QCOMPARE(g_log.contains(QStringLiteral("ERROR: Call to GetDiskFreeSpaceEx() failed.")), diskFails);
    if (diskFails)
        QVERIFY(g_log.contains(QStringLiteral("硬盘剩余率:0")));
    // The statistics are one log line that starts with this tag. The text after the tag and its
    // space is the JSON to parse.
    const QStringList stats = g_log.filter(QStringLiteral("==TrailBoard::deviceLoad=="));
    QCOMPARE(stats.size(), 1);
    const QString text = stats.first().mid(QStringLiteral("==TrailBoard::deviceLoad== ").size());
    // QJsonObject keeps its keys sorted, which puts command before content and cpuRate first
    // within info. The compact text can therefore be compared character by character.
    QVERIFY(text.startsWith(QLatin1String("{\"command\":\"statistics\",\"content\":{\"info\":{\"cpuRate\":")));
    const QJsonObject o = parse(text);
    QCOMPARE(o.value("domain").toString(), QStringLiteral("system"));
    const QJsonObject content = o.value("content").toObject();
    QCOMPARE(content.value("type").toString(), QStringLiteral("currentDelay"));
    const QJsonObject info = content.value("info").toObject();
    // The rates are written as strings, not as JSON numbers, so toString() would be empty for a
    // plain 40.
    QCOMPARE(info.value("cpuRate").toString(), QString::number(cpu));
    QCOMPARE(info.value("memoryRate").toString(), QStringLiteral("50"));
    if (diskFails)
        QCOMPARE(info.value("diskRate").toString(), QStringLiteral("0"));
    QCOMPARE(info.value("networkType").toString(), network);
    // Logged, never sent.
    QVERIFY(m_handed.isEmpty());
    QVERIFY(m_link.sent.isEmpty());
}

// ---- Relays ----------------------------------------------------------------------------------

void TestSitinMiniBoard::relays_data()
{
    QTest::addColumn<QByteArray>("engineSignal");
    QTest::addColumn<QByteArray>("boardSignal"); // what the board emits for it; empty: a slot without a signal
    // Signatures are in Qt's normalized form, without spaces, const or references, as the lookup
    // by name needs them. Some pairs differ on purpose: a drawn page is reported as a page number,
    // for instance, and a sync as a prompt.
    const QList<QPair<const char *, const char *>> rows{
        {"sigMuteChange(QString,int)", "sigMuteChange(QString,int)"},
        {"sigAuthChange(QString,int,int,int,int,bool)", "sigAuthChange(QString,int,int,int,int,bool)"},
        {"sigTrophy(QString)", "sigTrophy(QString)"},
        {"sigResetTimerView(QJsonObject)", "sigResetTimerView(QJsonObject)"},
        {"sigPlayAv(QJsonObject)", "sigPlayAv(QJsonObject)"},
        {"sigStartResponder(QJsonObject)", "sigStartResponder(QJsonObject)"},
        {"sigStartRandomSelectView(QJsonObject)", "sigStartRandomSelectView(QJsonObject)"},
        {"sigDrawPage(MessageModel)", "sigChangeCurrentPage(int)"},
        {"sigDrawLine(QString)", ""},
        {"sigPointerPosition(double,double)", "sigPointerPosition(double,double)"},
        {"sigSendHttpUrl(QString)", "sigSendHttpUrl(QString)"},
        {"sigEnterOrSync(int)", "sigPromptInterface(QString)"},
        {"sigStartClassTimeData(QString)", "sigStartClassTimeData(QString)"},
        {"sigUserIdCameraMicrophone(QString,QString,QString)", "sigUserIdCameraMicrophone(QString,QString,QString)"},
        {"sigAuthtrail(QMap<QString,QString>)", "sigPromptInterface(QString)"},
        {"sigStudentEndClass(QString)", ""},
        {"sigExitRoomIds(QString)", "sigExitRoomIds(QString)"},
        {"sigDroppedRoomIds(QString)", "sigDroppedRoomIds(QString)"},
        {"sigAvUrl(QString,QString,QString,QString)", "sigVideoAudioUrl(QString,QString,QString,QString)"},
        {"justNetConnect(bool)", "justNetConnect(bool)"},
        {"autoChangeIpResult(QString)", "autoChangeIpResult(QString)"},
        {"sigShowNewCourseware(QJsonValue)", "sigShowNewCourseware(QJsonValue)"},
        {"sigShowNewCoursewareItem(QJsonValue)", "sigShowNewCoursewareItem(QJsonValue)"},
        {"sigStarAnswerQuestion(QJsonValue)", "sigStarAnswerQuestion(QJsonValue)"},
        {"sigStopAnswerQuestion(QJsonValue)", "sigStopAnswerQuestion(QJsonValue)"},
        {"sigOpenAnswerParsing(QJsonValue)", "sigOpenAnswerParsing(QJsonValue)"},
        {"sigCloseAnswerParsing(QJsonValue)", "sigCloseAnswerParsing(QJsonValue)"},
        {"sigOpenCorrect(QJsonValue,bool)", "sigOpenCorrect(QJsonValue,bool)"},
        {"sigCloseCorrect(QJsonValue)", "sigCloseCorrect(QJsonValue)"},
        {"sigCorrect(QJsonValue)", "sigCorrect(QJsonValue)"},
        {"sigAutoPicture(QJsonValue)", "sigAutoPicture(QJsonValue)"},
        {"sigZoomInOut(double,double,double)", "sigZoomInOut(double,double,double)"},
        {"sigGetLessonListFail()", "sigGetLessonListFail()"},
        {"sigInterNetChange(int)", "sigInterNetChange(int)"},
    };
    // The engine's signal also names the row, so a failure tells which relay is broken.
    for (const auto &row : rows)
        QTest::newRow(row.first) << QByteArray(row.first) << QByteArray(row.second);
}

void TestSitinMiniBoard::relays()
{
    QFETCH(QByteArray, engineSignal);
    QFETCH(QByteArray, boardSignal);
    const QMetaObject *em = m_engine->metaObject();
    // Gives -1 when the engine has no such signal, for example after its arguments were changed.
    const int index = em->indexOfSignal(engineSignal.constData());
    QVERIFY2(index >= 0, engineSignal.constData());
    const QMetaMethod signal = em->method(index);
    // The board is the one receiver.
    QCOMPARE(m_engine->receivers(QByteArray(QByteArray::number(QSIGNAL_CODE) + engineSignal).constData()), 1);
    // These signals end in a slot of the board that emits nothing, so the connection is all there
    // is to check.
    if (boardSignal.isEmpty())
        return;

    QList<QVariant> values;
    // Six is the largest number of arguments in the rows, that of sigAuthChange. Places left empty
    // are ignored by invoke().
    QGenericArgument args[6];
    for (int i = 0; i < signal.parameterCount(); ++i) {
        const int type = signal.parameterType(i);
        // A default value of the argument's type, such as 0 or an empty string. The test is about
        // the signal being passed on, not about its contents.
        values.append(QVariant(type, nullptr));
    }
    // A loop of its own, so that pointers into the list are taken only after it has stopped
    // growing. The list must live until invoke() has returned.
    for (int i = 0; i < values.size(); ++i)
        args[i] = QGenericArgument(values[i].typeName(), values[i].constData());
    const QMetaMethod target = m_board->metaObject()->method(m_board->metaObject()->indexOfSignal(boardSignal.constData()));
    // An unknown signature gives index -1 and with it an invalid method, which is caught here.
    QVERIFY(target.isValid());
    QSignalSpy spy(m_board.get(), QByteArray(QByteArray::number(QSIGNAL_CODE) + boardSignal).constData());
    // A direct call runs the connected slots before it returns, so the spy can be read at once.
    QVERIFY(signal.invoke(m_engine, Qt::DirectConnection, args[0], args[1], args[2], args[3], args[4], args[5]));
    QCOMPARE(spy.size(), 1);
}

void TestSitinMiniBoard::forwardedAndIdleCalls()
{
    // The engine's value is turned into a number for the comparison, while the board returns an
    // int to QML.
    QCOMPARE(m_board->getCurrentCourwareType(), m_engine->coursewareType().toInt());
    // Called by name, as QML does it: invokeMethod() returns false when the board doesn't offer
    // the method with these arguments.
    QVERIFY(QMetaObject::invokeMethod(m_board.get(), "disconnectSocket", Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(m_board.get(), "setChangeOldIpToNew"));
    QVERIFY(QMetaObject::invokeMethod(m_board.get(), "startClassBegin"));
    QVERIFY(QMetaObject::invokeMethod(m_board.get(), "videoQulaity"));
    // The calls above are accepted but neither write a message nor send anything.
    QVERIFY(m_handed.isEmpty());
    QVERIFY(m_link.sent.isEmpty());

    // The responder of the observer: type 2, time 0, no name, queued.
    m_board->sendResponderMsg(2);
    QCOMPARE(m_handed.size(), 1);
    QVERIFY(m_handed.first().append);
    const QJsonObject c = parse(m_handed.first().text).value("content").toObject();
    QCOMPARE(c.value("type").toInt(), 2);
    QCOMPARE(c.value("time").toInt(), 0);
    // The key is left out altogether and not sent as an empty string.
    QVERIFY(!c.contains("name"));

    // Once to listeners of the shared board's signal and once to QML's.
    QSignalSpy ended(m_board.get(), &::TrailBoard::sigEndWidget);
    QSignalSpy endedHere(m_board.get(), &sitin_small::TrailBoard::sigEndWidget);
    m_board->onHttpFinished();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(endedHere.size(), 1);
    QSignalSpy rights(m_board.get(), &sitin_small::TrailBoard::sigAuthChange);
    emit m_board->::TrailBoard::sigAuthChange("2002", 1, 0, 1, 0, true);
    QCOMPARE(rights.size(), 1);
    // The six arguments must arrive unchanged and in the same order.
    QCOMPARE(rights.first(), QVariantList({"2002", 1, 0, 1, 0, true}));
}

void TestSitinMiniBoard::qmlContract()
{
    // The members QML reaches, with the argument names its handlers read: the
    // board's own and those of the boards it is made on, each declared once.
    QStringList signalList{
        "sigChangeCurrentPage(int currentPage)", "sigChangeTotalPage(int totalPage)",
        "sigSendUrl(QString urls, double width, double height)", "sigDroppedRoomIds(QString ids)",
        "sigToolWidgetHide()", "sigToolWidgetShow()", "sigSendHttpUrl(QString urls)",
        "sigPromptInterface(QString interfaces)", "sigStartClassTimeData(QString times)", "sigCloseAllWidgets()",
        "sigEndWidget()", "sigSendDocIDPageNo(QString contents)", "updateFileurlCOntent()", "sigMousePress()",
        "sigExitRoomIds(QString ids)", "sigPointerPosition(double xPoint, double yPoint)",
        "sigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)",
        "sigVideoAudioUrl(QString avType, QString startTime, QString controlType, QString avUrl)",
        "sigFocusTrailboard()", "justNetConnect(bool hasNetConnect)",
        "autoChangeIpResult(QString autoChangeIpStatus)", "sigShowNewCourseware(QJsonValue coursewareData)",
        "sigShowNewCoursewareItem(QJsonValue coursewareItemData)", "sigStarAnswerQuestion(QJsonValue questionData)",
        "sigStopAnswerQuestion(QJsonValue questionData)", "sigOpenAnswerParsing(QJsonValue questionData)",
        "sigCloseAnswerParsing(QJsonValue questionData)", "sigOpenCorrect(QJsonValue questionData, bool isVisible)",
        "sigCloseCorrect(QJsonValue questionData)", "sigCorrect(QJsonValue questionData)",
        "sigAutoPicture(QJsonValue questionData)", "sigHideQuestionView(bool hideColumnMenu)",
        "sigUpdateCloumMenuIndex(int columnId)", "sigUpdateCloudModifyPageView(QJsonObject questionData)",
        "sigZoomInOut(double offsetX, double offsetY, double zoomRate)", "sigGetLessonListFail()",
        "sigCurrentImageHeight(double imageHeight)", "sigGetUnsatisfactoryOptions(QJsonObject optionsData)",
        "sigInterNetChange(int netStatus)", "sigCPURate(int cpuRate)", "sigTrophy(QString userId)",
        "sigAuthChange(QString userId, int up, int trail, int audio, int video, bool isSynComplete)",
        "sigMuteChange(QString userId, int muteStatus)", "sigResetTimerView(QJsonObject timerData)",
        "sigPlayAv(QJsonObject avData)", "sigStartRandomSelectView(QJsonObject randomData)",
        "sigStartResponder(QJsonObject responderData)",
        // What the group classroom's board carries for that program's views.
        "sigH5Courseware(int docType, QString h5Url)", "sigPlayAnimation(QString pageId, int step)",
        "sigSynCoursewareInfo(QJsonObject jsonObj)", "sigPageOpera(QString type)", "sigClearScreen()",
        "sigTeaOnline(QString userId, QString isOnline, bool isStartLesson)", "sigClassBegin()"};
    QStringList slotList{
        "reNewCloudModifyPageData(QJsonValue questionData, bool isVisible)", "changeOperateStatus(int status)",
        "changePenColor(QColor color)", "drawPage(MessageModel model)", "drawRemoteLine(QString command)",
        "openPolygonPanel(int points)", "openEllipsePanel()", "changeEraserSize(double size)",
        "onSigAuthtrail(QMap<QString,QString> contents)", "clearScreen(int type, int pageNo, int totalNum)",
        "onSigPointerPosition(double xpoint, double ypoint)", "onPointerTimerout()", "onCtentsSizeChanged()",
        "onSigEnterOrSync(int sync)",
        "onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone)", "onHttpFinished()",
        "onSigSendUrl(QString urls, double width, double height)", "onSigSendDocIDPageNo(QString docs)",
        "onFinishedReply(QNetworkReply* reply)", "onStudentEndClass(QString usrid)",
        "getOffSetImage(double offsetX, double offsetY, double zoomRate)",
        "onGetUnsatisfactoryOptionsFinished(QNetworkReply* reply)", "creatRoomFail()", "videoQulaity()"};
    QStringList invokables{
        "setPenColor(int pencolors)", "changeBrushSize(double size)", "setCursorShapeTypes(int types)",
        "setEraserSize(double size)", "undo()", "addPage()", "deletePage()", "goPage(int pageIndex)",
        "drawLocalGraphic(QString cmd, double backGroundHeight, double ImageY)", "upLoadSendUrlHttp(QString https)",
        "setPictureRate(double widthRate, double heightRate)", "setInterfaceUrls(QString urls)",
        "justImageIsExisting(QString urls)", "startClassBegin()", "handlePageRequest(bool requests)",
        "leaveClassroom()", "disconnectSocket(bool autoReconnect)", "handlLeaveClassroom(bool leaves)",
        "handlEnterClassroom(bool enters)", "temporaryExitWidget()",
        "sendTopicContent(QString tags, QString names, bool status)", "handlCoursewareNameInfor(QString contents)",
        "setVideoStream(QString types, QString staues, QString times, QString address)",
        "setSendStudentId(QString contents)", "directSendInformation(QString contents)", "disconnectSocket()",
        "selectWidgetType(int types)", "setSendTopicContent(bool status1, bool status2, bool status3, QString tags)",
        "setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)",
        "setApplyPage()", "setOperationVideoOrAudio(QString userId, QString videos, QString audios)",
        "setChangeOldIpToNew()", "setSigSendIpLostDelay(QString infor)", "setSendEndLessonRequest()",
        "sendStudentAnswerToTeacher(QJsonObject questionInfo)",
        "sendOpenAnswerParse(QString planId, QString columnId, QString questionId, QString childQuestionId, bool isOpen)",
        "sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId, bool isOpen)",
        "selectedMenuCommand(int pageIndex, int planId, int cloumnId)", "updataScrollMap(double scrollY)",
        "getCurrentCourwareType()", "getUnsatisfactoryOptions()", "checkReduceLesson()", "getNetworkStatus()",
        "deviceLoad()", "operationClearScreen(int type, int pageNo, int totalNum)", "sendResponderMsg(int types)",
        // The group classroom's, too.
        "checkReduceLessonThenGetOptions()", "sendResponderMsg(int types, QString userName)"};
    // Counted before duplicates are removed below, so an entry lost from a list or written twice
    // is noticed here.
    QCOMPARE(signalList.size(), 54);
    QCOMPARE(slotList.size(), 24);
    QCOMPARE(invokables.size(), 48);

    const QMetaObject &own = *m_board->metaObject();
    // The board must sit directly on the shared one; a class put between them would bring members
    // of its own.
    QCOMPARE(own.superClass(), &::TrailBoard::staticMetaObject);
    // Writes a method as the lists above do, with type and name of each argument. The names matter
    // because QML signal handlers read the arguments by name.
    const auto declared = [](const QMetaMethod &m) {
        QStringList arguments;
        for (int i = 0; i < m.parameterCount(); ++i)
            arguments << QString::fromLatin1(m.parameterTypes().at(i) + ' ' + m.parameterNames().at(i));
        return QString::fromLatin1(m.name()) + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    // Above the Qt item: every board's face, the lesson boards', the group classroom's and this one's.
    const int first = QQuickPaintedItem::staticMetaObject.methodCount();
    // Signals go to index 0, slots to 1 and the remaining invokable methods to 2.
    QStringList got[3];
    // Method indexes run from the base classes to the derived ones. Starting at the painted item's
    // count skips what Qt itself declares.
    for (int i = first; i < own.methodCount(); ++i) {
        const QMetaMethod m = own.method(i);
        // Protected and private slots are connections inside the boards and no part of what QML
        // may call.
        if (m.access() != QMetaMethod::Public)
            continue;
        got[m.methodType() == QMetaMethod::Signal ? 0 : m.methodType() == QMetaMethod::Slot ? 1 : 2] << declared(m);
    }
    // A method declared again in a derived class appears once for each class, and the index order
    // follows the declarations. Removing doubles and sorting both sides leaves only the content to
    // compare.
    for (QStringList *list : {&got[0], &got[1], &got[2], &signalList, &slotList, &invokables}) {
        list->removeDuplicates();
        list->sort();
    }
    QCOMPARE(got[0], signalList);
    QCOMPARE(got[1], slotList);
    QCOMPARE(got[2], invokables);
    // The ones that answer.
    const QMap<QString, QString> answers{{"justImageIsExisting", "QString"},
                                         {"getCurrentCourwareType", "int"},
                                         {"checkReduceLesson", "bool"},
                                         {"getNetworkStatus", "int"},
                                         {"setSaveStuEvaluationContents", "bool"}};
    // Walks the same methods again for their return types. A name that is not in the map is
    // expected to return void, so a new return value has to be entered there.
    for (int i = first; i < own.methodCount(); ++i) {
        const QMetaMethod m = own.method(i);
        if (m.access() == QMetaMethod::Public)
            QCOMPARE(QString::fromLatin1(m.typeName()), answers.value(QString::fromLatin1(m.name()), "void"));
    }
    // This board declares no signal of the boards it is made on: one of its own.
    QStringList ownSignals;
    // methodOffset() is the index of the first method declared by this class itself, so inherited
    // signals are left out.
    for (int i = own.methodOffset(); i < own.methodCount(); ++i) {
        if (own.method(i).methodType() == QMetaMethod::Signal)
            ownSignals << QString::fromLatin1(own.method(i).name());
    }
    // Declaring an inherited signal again would hide the first one, and code connected to one of
    // the two would miss the other.
    QCOMPARE(ownSignals, QStringList({"sigCPURate"}));
}

// Provides main() with the application object that cursors and pixmaps need. The moc output is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSitinMiniBoard)
#include "tst_sitinminiboard.moc"
