/*
 * Exercises the homework writing board: strokes and their history, palette and tools, graphic
 * commands, resizing and saving as image files. BoardProbe makes the mouse handlers callable, so
 * strokes can be drawn without a window, and the outcome is read from the pixels of surface() and
 * from the shown and held stroke counts. Each test makes its own 400 x 300 board after init() has
 * removed the image folder. Only the saving test puts the board in an exposed window, because an
 * item outside a window cannot be grabbed.
 */
#include "LuHomeworkWrittingBoard.h"

#include <QtTest>
#include <QQuickWindow>

namespace {

// Drives the board's mouse handlers directly, as the scene would.
class BoardProbe : public LuHomeworkWrittingBoard
{
public:
    void press(const QPointF &p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&e);
    }
    void move(const QPointF &p)
    {
        // In a move event Qt reports no causing button; the held left button is given in the
        // button state instead.
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void release(const QPointF &p)
    {
        // The state no longer holds the released button, so only the causing button is the left
        // one.
        QMouseEvent e(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    // A horizontal stroke across most of the board at height y.
    void stroke(int y)
    {
        // The press is followed by 18 moves, at x 40 to 380. A single move would not do: its
        // stored segment is empty and vanishes when the board is repainted.
        press(QPointF(20, y));
        for (int x = 40; x <= 380; x += 20)
            move(QPointF(x, y));
        release(QPointF(380, y));
    }
};

// Strongest-coloured pixel near (x, y), or an invalid colour when all are clear.
QColor inkNear(const QImage &surface, int x, int y)
{
    const QImage image = surface.convertToFormat(QImage::Format_ARGB32);
    // Stays invalid when no pixel in the window has ink, which is what inkAt() tests.
    QColor best;
    // A window of 7 x 7 pixels allows for smoothed edges and small shifts. Positions outside the
    // image are skipped, so points at the border may be asked for.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (!image.rect().contains(px, py))
                continue;
            const QColor c = image.pixelColor(px, py);
            // The highest alpha wins, so the colour is taken from the core of a line and not from
            // its faint edge.
            if (c.alpha() > 0 && (!best.isValid() || c.alpha() > best.alpha()))
                best = c;
        }
    }
    return best;
}

bool inkAt(const QImage &surface, int x, int y)
{
    return inkNear(surface, x, y).isValid();
}

bool blank(const QImage &surface)
{
    const QImage image = surface.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

class tst_LuHomeworkWrittingBoard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void undoFallbackKeepsHeldStrokes();
    void colourChangeRepaintsShownStrokes();
    void pressAndOneMoveCountsAsEmptyStroke();
    void clearScreenDropsHistory();
    void paletteAndTools_data();
    void paletteAndTools();
    void graphicCommands();
    void resizeStretchesDrawing();
    void newBoardEmptiesImageFolder();
    void savesUniquePngs();
    void grabOfNonItemDoesNothing();

private:
    QString folder() const;
    std::unique_ptr<BoardProbe> makeBoard();
};

QString tst_LuHomeworkWrittingBoard::folder() const
{
    // Must be the folder the board itself uses; newBoardEmptiesImageFolder() compares the two.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo/writtingGrap");
}

std::unique_ptr<BoardProbe> tst_LuHomeworkWrittingBoard::makeBoard()
{
    auto board = std::make_unique<BoardProbe>();
    // At this size the fraction 0.5 is pixel 200 across and 150 down. The board has no parent
    // item, and the caller owns it.
    board->setSize(QSizeF(400, 300));
    return board;
}

void tst_LuHomeworkWrittingBoard::init()
{
    // Pictures of an earlier test or run would otherwise still lie there. A folder that does not
    // exist is no error.
    QDir(folder()).removeRecursively();
}

// Three strokes, two taken back, a new one drawn: the new stroke replaces
// only the second, so fallback still brings back the old third.
void tst_LuHomeworkWrittingBoard::undoFallbackKeepsHeldStrokes()
{
    auto board = makeBoard();
    board->stroke(50);
    board->stroke(150);
    board->stroke(250);
    QCOMPARE(board->shownStrokeCount(), 3);

    board->undo();
    board->undo();
    QCOMPARE(board->shownStrokeCount(), 1);
    QVERIFY(inkAt(board->surface(), 200, 50));
    QVERIFY(!inkAt(board->surface(), 200, 150));
    QVERIFY(!inkAt(board->surface(), 200, 250));

    // The history was 50, 150, 250 with one stroke shown. The new stroke takes the second place,
    // which gives 50, 100, 250 with two shown and still three held.
    board->stroke(100);
    QCOMPARE(board->shownStrokeCount(), 2);
    QCOMPARE(board->heldStrokeCount(), 3);
    QVERIFY(inkAt(board->surface(), 200, 50));
    QVERIFY(inkAt(board->surface(), 200, 100));
    QVERIFY(!inkAt(board->surface(), 200, 250));

    board->fallback();
    QCOMPARE(board->shownStrokeCount(), 3);
    QVERIFY(inkAt(board->surface(), 200, 50));
    QVERIFY(inkAt(board->surface(), 200, 100));
    QVERIFY(inkAt(board->surface(), 200, 250));
    QVERIFY(!inkAt(board->surface(), 200, 150));

    board->fallback(); // nothing more held
    QCOMPARE(board->shownStrokeCount(), 3);
    // Five calls for three shown strokes: the two surplus ones must do nothing, and the count must
    // not fall below 0.
    for (int i = 0; i < 5; ++i)
        board->undo();
    QCOMPARE(board->shownStrokeCount(), 0);
    QVERIFY(blank(board->surface()));
}

void tst_LuHomeworkWrittingBoard::colourChangeRepaintsShownStrokes()
{
    auto board = makeBoard();
    board->stroke(50);
    board->stroke(150);
    // Choosing a colour does not repaint by itself, so the strokes on the surface are still black
    // in the next check.
    board->setPenColor(1);
    QColor before = inkNear(board->surface(), 200, 50);
    QVERIFY(before.red() < 80);

    // Taking a stroke back and bringing it again repaints the shown strokes with the current pen,
    // so both turn red, including the one that was never undone.
    board->undo();
    board->fallback();
    for (int y : {50, 150}) {
        const QColor c = inkNear(board->surface(), 200, y);
        QVERIFY2(c.red() > 200 && c.green() < 80 && c.blue() < 80, qPrintable(c.name(QColor::HexArgb)));
    }
}

void tst_LuHomeworkWrittingBoard::pressAndOneMoveCountsAsEmptyStroke()
{
    auto board = makeBoard();
    board->press(QPointF(100, 100));
    board->move(QPointF(300, 100));
    board->release(QPointF(300, 100));
    QCOMPARE(board->shownStrokeCount(), 1);
    QVERIFY(inkAt(board->surface(), 200, 100)); // drawn live from the raw points
    // The two calls redraw the surface from the stored segments instead of the raw mouse points.
    // The stroke still counts as shown, but its line is gone.
    board->undo();
    board->fallback();
    QCOMPARE(board->shownStrokeCount(), 1);
    QVERIFY(blank(board->surface())); // its one segment is empty
}

void tst_LuHomeworkWrittingBoard::clearScreenDropsHistory()
{
    auto board = makeBoard();
    board->stroke(50);
    board->stroke(150);
    // Leaves one stroke shown and one only held, so the clearing has to drop both kinds.
    board->undo();
    board->clearScreen();
    QCOMPARE(board->shownStrokeCount(), 0);
    QCOMPARE(board->heldStrokeCount(), 0);
    board->fallback();
    QVERIFY(blank(board->surface()));
}

void tst_LuHomeworkWrittingBoard::paletteAndTools_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tool");
    QTest::addColumn<double>("eraser");

    const QColor black(Qt::black);
    QTest::newRow("palette 3") << "color" << 3 << QColor("#00aeef") << 1 << 0.03;
    QTest::newRow("palette 7") << "color" << 7 << QColor("#ff00ff") << 1 << 0.03;
    // An index past the palette is ignored entirely: the pen stays black, and the tool stays at
    // the 2 set beforehand instead of going to 1 as with a valid colour.
    QTest::newRow("palette 8 changes nothing") << "color" << 8 << black << 2 << 0.03;
    QTest::newRow("shape 1: small eraser") << "shape" << 1 << black << 3 << 0.02;
    QTest::newRow("shape 2: big eraser") << "shape" << 2 << black << 2 << 0.03;
    QTest::newRow("shape 4: hand, width kept") << "shape" << 4 << black << 4 << 0.03;
}

void tst_LuHomeworkWrittingBoard::paletteAndTools()
{
    QFETCH(QString, call);
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QFETCH(int, tool);
    QFETCH(double, eraser);

    auto board = makeBoard();
    // A start that differs from the pen makes side effects visible: a valid colour has to bring
    // back tool 1, and shape 4 has to leave the width at 0.03.
    board->setCursorShapeTypes(2); // big eraser, 0.03
    if (call == QLatin1String("color"))
        board->setPenColor(value);
    else
        board->setCursorShapeTypes(value);
    QCOMPARE(board->penColor(), colour);
    QCOMPARE(board->toolType(), tool);
    QCOMPARE(board->eraserWidth(), eraser);

    // Whatever the tool, drawing stays a pen stroke in the pen colour.
    board->stroke(150);
    const QColor ink = inkNear(board->surface(), 200, 150);
    QVERIFY(ink.isValid());
    // The tolerance of 40 in each channel allows for ink blended at the edges of the stroke.
    QVERIFY2(qAbs(ink.red() - colour.red()) < 40 && qAbs(ink.green() - colour.green()) < 40
                 && qAbs(ink.blue() - colour.blue()) < 40,
             qPrintable(ink.name()));
}

void tst_LuHomeworkWrittingBoard::graphicCommands()
{
    auto board = makeBoard();
    board->stroke(150);
    // The polygon is a vertical line at 0.45 * 400 = 180 and takes away the ink it crosses. The
    // stroke therefore has a gap at x 180 and is intact at x 100.
    board->drawLocalGraphic(QStringLiteral(
        R"({"command":"polygon","domain":"draw","trail":[{"x":"0.45","y":"0.0"},{"x":"0.45","y":"1.0"}]})"));
    QVERIFY(!inkAt(board->surface(), 180, 150));
    QVERIFY(inkAt(board->surface(), 100, 150));

    // Here the numbers come as text, as fractions of the board: x 0.5 * 400 = 200, width 0.25 *
    // 400 = 100, y 0.5 * 300 = 150, height 0.2 * 300 = 60. Only the outline is drawn, so the
    // centre stays clear.
    board->drawLocalGraphic(QStringLiteral(
        R"({"angle":"0.000000","command":"ellipse","domain":"draw","height":"0.200000","width":"0.250000","x":"0.500000","y":"0.500000"})"));
    // Box 200..300 x 150..210 on the board: the outline passes its left and right middles.
    QVERIFY(inkAt(board->surface(), 200, 180));
    QVERIFY(inkAt(board->surface(), 300, 180));
    QVERIFY(!inkAt(board->surface(), 250, 180));

    // Text that is not JSON, or a message of another domain, must leave each pixel as it was.
    const QImage before = board->surface();
    board->drawLocalGraphic(QStringLiteral("not json"));
    board->drawLocalGraphic(QStringLiteral(R"({"domain":"page","command":"polygon","trail":[]})"));
    QCOMPARE(board->surface(), before);
}

void tst_LuHomeworkWrittingBoard::resizeStretchesDrawing()
{
    auto board = makeBoard();
    board->stroke(150);
    // Doubling both sides moves the stroke from row 150 to row 300; row 150 has to be empty
    // afterwards, so the drawing is stretched and not merely copied.
    board->setSize(QSizeF(800, 600));
    QCOMPARE(board->surface().size(), QSize(800, 600));
    QVERIFY(inkAt(board->surface(), 400, 300));
    QVERIFY(!inkAt(board->surface(), 400, 150));
    // New strokes take the new size for their coordinates.
    board->press(QPointF(100, 500));
    for (int x = 120; x <= 700; x += 20)
        board->move(QPointF(x, 500));
    board->release(QPointF(700, 500));
    QVERIFY(inkAt(board->surface(), 400, 500));
}

void tst_LuHomeworkWrittingBoard::newBoardEmptiesImageFolder()
{
    QVERIFY(QDir().mkpath(folder() + QStringLiteral("/sub")));
    // Endings wholly in lower or upper case are removed, in subfolders too. The mixed-case "e.Png"
    // is kept, as is the text file.
    const QStringList gone = {"a.png", "b.JPG", "sub/c.jpg", "sub/d.PNG"};
    const QStringList kept = {"notes.txt", "e.Png"};
    for (const QString &name : gone + kept) {
        // Each file is closed at the end of its pass through the loop, so none is open when the
        // board deletes them.
        QFile f(folder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Making the board is the step under test, so the files have to exist before it.
    auto board = makeBoard();
    for (const QString &name : gone)
        QVERIFY2(!QFile::exists(folder() + QLatin1Char('/') + name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(folder() + QLatin1Char('/') + name), qPrintable(name));
    QCOMPARE(board->imageFolder(), folder());
}

void tst_LuHomeworkWrittingBoard::savesUniquePngs()
{
    // Declared before the board, so it is destroyed after it.
    QQuickWindow window;
    window.resize(400, 300);
    auto board = makeBoard();
    // Sets only the visual parent, which puts the item in the window; the unique_ptr still owns
    // the board.
    board->setParentItem(window.contentItem());
    window.show();
    // The grab needs a window that is really on screen, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    board->stroke(150);

    QSignalSpy saved(board.get(), &LuHomeworkWrittingBoard::sigBeSavedGrapAnswer);
    board->grapItemImage(board.get());
    // The picture is saved later, from the event loop. Waiting for the first signal before the
    // second grab keeps the two results apart and in order.
    QTRY_COMPARE(saved.count(), 1);
    board->grapItemImage(board.get());
    QTRY_COMPARE(saved.count(), 2);

    const QString first = saved.at(0).first().toString();
    const QString second = saved.at(1).first().toString();
    // Two grabs of an unchanged board must still get different file names, or the second would
    // overwrite the first.
    QVERIFY(first != second);
    for (const QString &path : {first, second}) {
        QCOMPARE(QFileInfo(path).absolutePath(), folder());
        QVERIFY(QFileInfo(path).fileName().endsWith(QLatin1String(".png")));
        QImage image(path, "PNG");
        QCOMPARE(image.size(), QSize(400, 300));
    }
    // Takes the board out of the window again before either is destroyed.
    board->setParentItem(nullptr);
}

void tst_LuHomeworkWrittingBoard::grabOfNonItemDoesNothing()
{
    auto board = makeBoard();
    QSignalSpy saved(board.get(), &LuHomeworkWrittingBoard::sigBeSavedGrapAnswer);
    // A QObject that is not a QQuickItem, so there is nothing to grab.
    QObject plain;
    // Each ignoreMessage() covers one warning and fails the test if it never comes, so it is
    // repeated before each of the three grabs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LuHomeworkWrittingBoard::grapItemImage")));
    board->grapItemImage(&plain);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LuHomeworkWrittingBoard::grapItemImage")));
    board->grapItemImage(nullptr);
    // An item in no window cannot be grabbed either.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^LuHomeworkWrittingBoard::grapItemImage")));
    board->grapItemImage(board.get());
    // After the failed grabs there is no picture to save, so this call must not send the signal
    // either.
    board->saveIamge();
    QCOMPARE(saved.count(), 0);
}

QTEST_MAIN(tst_LuHomeworkWrittingBoard)
#include "tst_homeworkwrittingboard.moc"
