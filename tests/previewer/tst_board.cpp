// The previewer's board item: the recorded trail replayed onto its pages, the
// coordinate and width rules of replay, pen and pointer input, local shapes.
#include "BoardFakeLayer.h"
#include "BoardPainter.h"
#include "GetOffsetImage.h"
#include "PreviewerPageImages.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/core/LuHttpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kWidth = 1259;
constexpr int kHeight = 708;
// The height before rounding to the item's 708 pixels. Page heights are worked out from it, so
// half a view is 354.24 and not 354.
constexpr double kViewHeight = 708.48;

// The handlers, reachable from the test as a view's mouse would reach them.
class InputBoard : public previewer::TrailBoard
{
public:
    using TrailBoard::TrailBoard;
    // The events go straight into the protected handlers, so no window or event delivery is
    // needed. The button arguments follow Qt's own convention: a press names the button and holds
    // it, a move names none but still holds it, a release names it and holds none.
    void press(QPointF p) { QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, {}); mousePressEvent(&e); }
    void move(QPointF p) { QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, {}); mouseMoveEvent(&e); }
    void release(QPointF p) { QMouseEvent e(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, {}); mouseReleaseEvent(&e); }
};

// QJsonObject keeps its keys sorted, so the text comes out as command, content, domain whatever
// order is written here.
QString drawText(const QString &command, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "draw"}, {"command", command}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

// Coordinates are fractions of the board, and like the width they travel as strings, with six
// decimals.
QString trail(const QVector<QPointF> &points, const QString &color = "ff0000", const QString &width = "0.01",
              const QString &type = "pencil")
{
    QJsonArray array;
    for (const QPointF &p : points)
        array.append(QJsonObject{{"x", QString::number(p.x(), 'f', 6)}, {"y", QString::number(p.y(), 'f', 6)}});
    return drawText("trail", {{"color", color}, {"width", width}, {"type", type}, {"trail", array}});
}

// Evenly spaced points at one height; the defaults step by 0.16 from 0.1 to 0.9. A single point
// takes the start value, because n - 1 would be a division by zero.
QVector<QPointF> horizontal(double y, double from = 0.1, double to = 0.9, int n = 6)
{
    QVector<QPointF> out;
    for (int i = 0; i < n; ++i)
        out.append(QPointF(n > 1 ? from + (to - from) * i / (n - 1) : from, y));
    return out;
}

// Takes fractions of the image and truncates to a pixel: (0.5, 0.2) on 1259 x 708 reads pixel
// (629, 141). Both fractions must stay below 1, or the pixel lies outside the image.
QColor at(const QImage &image, double x, double y)
{
    return image.pixelColor(int(x * image.width()), int(y * image.height()));
}

// The trail file as the lesson-trail fetch hands it on: one "synchronize"
// reply whose commands are the message lines, numbered.
QByteArray syncReply(const QString &base)
{
    QFile file(QStringLiteral(LUMO_FIXTURES_DIR "/previewer/lesson_trail.txt"));
    // An unreadable file gives an empty reply, which the board takes as an empty trail; the
    // recorded-trail test then fails on its message count.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QJsonArray commands;
    int index = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Lines without "domain", such as the empty one after a final newline, take no number. The
        // message is filled in by the last arg() call, so a percent sign in its text is not taken
        // for a placeholder.
        if (line.contains("domain"))
            commands.append(QStringLiteral("%1#%2").arg(++index).arg(QString::fromUtf8(line).replace("{base}", base)));
    }
    const QJsonObject sync{{"domain", "server"}, {"command", "synchronize"},
                           {"content", QJsonObject{{"state", "complete"}, {"commands", commands}}}};
    // The JSON stands behind a prefix closed by '#', so the reply as a whole is not valid JSON.
    return "16#{10002487:1522720677947}#" + QJsonDocument(sync).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test gets its own board from init(), reads results back from the board image, from signal
// spies and from what BoardFakeLayer recorded, and shares nothing but the environment file path
// with the others.
class TestBoard : public QObject
{
    Q_OBJECT

private:
    // Must outlive m_board, which is given the bare pointer. Members are destroyed in reverse
    // order, so keep this one declared before the board.
    std::unique_ptr<GetOffsetImage> m_images;
    // Not owned here: the board becomes its parent and deletes it, so the pointer is good only
    // while that board lives.
    BoardFakeLayer *m_layer = nullptr;
    std::unique_ptr<InputBoard> m_board;

    void makeBoard(int w = kWidth, int h = kHeight)
    {
        // The old board goes first because it still points to the images replaced on the next
        // line.
        m_board.reset();
        m_images.reset(new GetOffsetImage(PreviewerPageImages::variant(false)));
        // The images and the board are given the same view height; the expected values in
        // pageHeightSetsImageHeightAndOffset depend on that.
        PreviewerPageImages::configure(m_images.get(), "7001", 1259, kViewHeight, 1400, 787);
        m_layer = new BoardFakeLayer;
        m_board.reset(new InputBoard(m_images.get(), m_layer));
        m_board->setBoardViewHeight(kViewHeight);
        m_board->setSize(QSizeF(w, h));
        // No page picture yet: content y is view y.
        m_images->setCurrentImageHeight(0);
    }

private slots:
    void initTestCase()
    {
        // A static setting, made once before the first init() builds a board.
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
    }
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the strokes of another.
    void init() { makeBoard(); }

    void constructionStartsAsTheClassroomBoard()
    {
        // Status 1 with cursor type 1 is the pen, the same pair that changeBrushSize() brings back
        // in cursorAndPenSettings.
        QCOMPARE(m_board->operateStatus(), 1);
        QCOMPARE(m_board->cursorType(), 1);
        // This start width is none of the three that have a width class, so a stroke drawn with it
        // goes out without widthType (row "other" in trailTextWidthClasses).
        QCOMPARE(m_board->brushSize(), 0.000997);
        QCOMPARE(m_board->eraserSize(), 0.02);
        QCOMPARE(m_board->penColor(), QColor(0, 0, 0, 255));
        QCOMPARE(m_board->messageLayer(), static_cast<QObject *>(m_layer));
        QCOMPARE(m_layer->parent(), static_cast<QObject *>(m_board.get()));
        QCOMPARE(m_board->boardImage().size(), QSize(kWidth, kHeight));
    }

    void emptyTrailShowsOneBlankPage()
    {
        QSignalSpy total(m_board.get(), &previewer::TrailBoard::sigChangeTotalPage);
        m_board->setAllTrails(QByteArray());
        // With no trail at all the board still hands its layer one synchronize message with an
        // empty command list, and reports one page in total.
        QCOMPARE(m_layer->received.size(), 1);
        QVERIFY(m_layer->received.first().contains("\"synchronize\""));
        QVERIFY(m_layer->received.first().contains("\"commands\":[]"));
        QCOMPARE(total.size(), 1);
        QCOMPARE(total.first().first().toInt(), 1);
        QCOMPARE(m_board->pageModel().msgCount(), 0);
        const QImage image = m_board->boardImage();
        // Blank means transparent, not white, so whatever lies beneath the board stays visible.
        QCOMPARE(image.pixelColor(kWidth / 2, kHeight / 2).alpha(), 0);
    }

    void recordedTrailPaintsTheFirstCoursewarePage()
    {
        QSignalSpy urls(m_board.get(), &previewer::TrailBoard::sigSendUrl);
        QSignalSpy current(m_board.get(), &previewer::TrailBoard::sigChangeCurrentPage);
        // The base address only replaces the placeholder in the recorded lines, so that it can be
        // recognised in the signalled picture URL below.
        m_board->setAllTrails(syncReply("http://127.0.0.1:9"));
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().at(0).toString(), QString("http://127.0.0.1:9/pages/d7/p1.png"));
        QCOMPARE(urls.first().at(3).toBool(), false);
        QCOMPARE(current.first().first().toInt(), 1);
        QCOMPARE(m_board->pageModel().msgCount(), 5);

        const QImage image = m_board->boardImage();
        // The red pen stroke along y = 0.2.
        // The smoothed stroke runs between the midpoints of its end segments.
        for (double x : {0.2, 0.4, 0.6, 0.75})
            QCOMPARE(at(image, x, 0.2), QColor(255, 0, 0));
        // About 36 pixels below the stroke, far outside its width, so the line must not have
        // spread.
        QCOMPARE(at(image, 0.5, 0.25).alpha(), 0);
        // The blue stroke, erased where the eraser crossed it: transparent, not white.
        QCOMPARE(at(image, 0.3, 0.5), QColor(0, 0, 255));
        QCOMPARE(at(image, 0.5, 0.5).alpha(), 0);
        // The polygon's bottom edge and the ellipse's left edge.
        // The thin shape pen covers its pixel only in part.
        const QColor edge = at(image, 0.2, 0.7);
        QVERIFY(edge.alpha() > 0);
        // pixelColor() returns unpremultiplied colour: partial cover lowers the alpha but leaves
        // red and blue at 0, which is why the colour can be checked on a thin edge.
        QVERIFY(edge.green() > 0 && edge.red() == 0 && edge.blue() == 0);
        QVERIFY(at(image, 0.6, 0.75).alpha() > 0);
        // Further right at the same height nothing is painted: a filled ellipse reaching that far
        // would fail here.
        QCOMPARE(at(image, 0.7, 0.75).alpha(), 0);
        // Page 2's stroke is not on page 1.
        QCOMPARE(at(image, 0.5, 0.3).alpha(), 0);
    }

    void remoteLinePaintsWithoutAddingToThePage()
    {
        // Starts from an empty page, so that the count of 0 below shows that the remote line was
        // painted but not stored. Strokes drawn locally are stored; see
        // drawnStrokeGoesOutAsTrailTexts.
        m_board->drawPage(MessageModel());
        m_board->drawRemoteLine(trail(horizontal(0.4)));
        QCOMPARE(at(m_board->boardImage(), 0.5, 0.4), QColor(255, 0, 0));
        QCOMPARE(m_board->pageModel().msgCount(), 0);
    }

    void pageHeightSetsImageHeightAndOffset_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("imageHeight");
        QTest::addColumn<double>("offset");
        // A height up to 1 is a share of the view height, 0.5 * 708.48 = 354.24, and puts the
        // scroll offset back to 0. The long row's 1200 is not taken as a height: the 2000 and the
        // 0.4 set beforehand both stay.
        QTest::newRow("screenshot 0.5: half the view height") << 0.5 << 354.24 << 0.0;
        QTest::newRow("picture 1: the view height") << 1.0 << kViewHeight << 0.0;
        QTest::newRow("long 1200: kept") << 1200.0 << 2000.0 << 0.4;
    }
    void pageHeightSetsImageHeightAndOffset()
    {
        QFETCH(double, height);
        QFETCH(double, imageHeight);
        QFETCH(double, offset);
        // Values that the short rows must overwrite and the long row must keep; without them a
        // page that changed nothing could not be told from one that reset everything.
        m_images->setCurrentImageHeight(2000);
        m_board->getOffSetImage(0, 0.4, 1);
        m_board->drawPage(MessageModel(1, "http://x/a/b.png", 1.0, height));
        QCOMPARE(m_images->currentImageHeight(), imageHeight);
        QCOMPARE(m_board->scrollOffset(), offset);
    }

    void trailWidthFollowsTheViewHeight()
    {
        // A view twice the item's height doubles the pen: 0.01 paints 0.02 of h (14 px).
        m_board->setBoardViewHeight(2 * kHeight);
        m_board->drawRemoteLine(trail(horizontal(0.5), "ff0000", "0.01"));
        const QImage image = m_board->boardImage();
        const int y = kHeight / 2;
        // 0.01 of 1416 is 14.16 pixels, about 7 to each side of the middle, so 6 away is solid and
        // 9 away is clear. Measured against the item's 708 the pen would reach only 3.5 pixels and
        // the checks at 6 would fail.
        QCOMPARE(image.pixelColor(600, y + 6), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(600, y - 6), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(600, y + 9).alpha(), 0);
    }

    void contentYOnLongPictures()
    {
        // A picture twice as high as the item, scrolled by 0.25 of a view. The expected numbers
        // fit 0.5 * 2 - 0.25 = 0.75, and back (0.75 + 0.25) / 2 = 0.5.
        m_images->setCurrentImageHeight(2 * kHeight);
        m_board->getOffSetImage(0, 0.25, 1);
        QCOMPARE(m_board->contentToViewY(0.5), 0.75);
        QCOMPARE(m_board->viewToContentY(0.75), 0.5);
        m_board->drawRemoteLine(trail(horizontal(0.5)));
        QCOMPARE(at(m_board->boardImage(), 0.5, 0.75), QColor(255, 0, 0));
        // The stroke must have moved, not been painted at both heights.
        QCOMPARE(at(m_board->boardImage(), 0.5, 0.5).alpha(), 0);
    }

    void negativeScrollScrollsDown()
    {
        // The sign is dropped: -0.3 is stored as 0.3, while positive offsets are stored as they
        // are.
        m_board->getOffSetImage(0, -0.3, 1);
        QCOMPARE(m_board->scrollOffset(), 0.3);
    }

    void resizeReplaysEveryMessage()
    {
        MessageModel page;
        page.addMsg("2002", trail(horizontal(0.5)));
        m_board->drawPage(page);
        // drawPage() can set a picture height from the page. Back at 0, content y is view y again,
        // so the stroke is expected at 0.5 of the new size too.
        m_images->setCurrentImageHeight(0);
        m_board->setSize(QSizeF(800, 450));
        const QImage image = m_board->boardImage();
        QCOMPARE(image.size(), QSize(800, 450));
        QCOMPARE(at(image, 0.5, 0.5), QColor(255, 0, 0));
        // The base height of the images has to follow the item, otherwise later height sums would
        // use the old size.
        QCOMPARE(m_images->imageBaseHeight(), 450.0);
    }

    void sendUrlTellsLongPictures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("isLong");
        // A picture counts as long only when the page has both a URL and a question id; either one
        // alone is not enough.
        QTest::newRow("question and url") << "http://h/q.png" << "41" << true;
        QTest::newRow("url only") << "http://h/q.png" << "" << false;
        QTest::newRow("question only") << "" << "41" << false;
    }
    void sendUrlTellsLongPictures()
    {
        QFETCH(QString, url);
        QFETCH(QString, question);
        QFETCH(bool, isLong);
        QSignalSpy urls(m_board.get(), &previewer::TrailBoard::sigSendUrl);
        QSignalSpy current(m_board.get(), &previewer::TrailBoard::sigChangeCurrentPage);
        QSignalSpy total(m_board.get(), &previewer::TrailBoard::sigChangeTotalPage);
        MessageModel page(1, url, 1.0, 1.0, question);
        // Total first, then the current page: the signals below must report 2 as current and 4 as
        // total.
        page.setPage(4, 2);
        m_board->drawPage(page);
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().at(3).toBool(), isLong);
        QCOMPARE(urls.first().at(4).toString(), question);
        QCOMPARE(current.first().first().toInt(), 2);
        QCOMPARE(total.first().first().toInt(), 4);
    }

    void fewPointsPaintADot_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("line");
        // Up to three points give only a dot at the first point. With three, the second point lies
        // exactly at x = 0.5 and must still leave no mark there.
        QTest::newRow("1: a dot") << 1 << false;
        QTest::newRow("3: a dot") << 3 << false;
        QTest::newRow("4: the smoothed line") << 4 << true;
    }
    void fewPointsPaintADot()
    {
        QFETCH(int, points);
        QFETCH(bool, line);
        m_board->drawRemoteLine(trail(horizontal(0.5, 0.2, 0.8, points)));
        const QImage image = m_board->boardImage();
        // The start is not checked for a line, because smoothing begins at the midpoint of the
        // first segment: with points at 0.2 and 0.4 that is 0.3.
        QVERIFY(at(image, 0.2, 0.5).alpha() > 0 || line);
        QCOMPARE(at(image, 0.5, 0.5).alpha() > 0, line);
    }

    void smoothingWeightsInSinglePrecision()
    {
        const QVector<QPointF> run{{0, 0}, {0.3, 0.9}, {0.6, 0.1}};
        const QVector<QPointF> got = BoardPainter::smoothed(run);
        // Three points give one curve piece, sampled at t = 0, 0.1 up to 1, hence 11 points.
        QCOMPARE(got.size(), 11);
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            // Quadratic B-spline weights, which add up to 1. At t = 0 they are 0.5, 0.5, 0, the
            // midpoint of the first two points; at t = 0.5 they are 0.125, 0.75, 0.125, which
            // gives (0.3, 0.6875) for this run.
            const double w0 = (1 - t) * (1 - t) / 2, w1 = -t * t + t + 0.5, w2 = t * t / 2;
            // Summed in double and narrowed once at the end. QCOMPARE on floats allows a small
            // relative difference.
            const float x = float(w0 * run[0].x() + w1 * run[1].x() + w2 * run[2].x());
            const float y = float(w0 * run[0].y() + w1 * run[1].y() + w2 * run[2].y());
            QCOMPARE(float(got[i].x()), x);
            QCOMPARE(float(got[i].y()), y);
        }
    }

    void badMessagesPaintNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "{\"domain\":\"draw\",";
        // Only the domain value reads "draw" in quotes, so the replacement changes nothing else.
        // This stroke would cross the centre, the pixel that is checked.
        QTest::newRow("other domain") << trail(horizontal(0.5)).replace("\"draw\"", "\"page\"");
        QTest::newRow("no keys") << "{\"domain\":\"draw\",\"command\":\"trail\"}";
        QTest::newRow("ellipse without values") << "{\"domain\":\"draw\",\"command\":\"ellipse\",\"content\":{}}";
        // Valid JSON of the right command, but the points are a string and a number instead of
        // objects.
        QTest::newRow("polygon of text points") << "{\"domain\":\"draw\",\"command\":\"polygon\",\"content\":{\"trail\":[\"a\",3]}}";
    }
    void badMessagesPaintNothing()
    {
        QFETCH(QString, text);
        m_board->drawRemoteLine(text);
        const QImage image = m_board->boardImage();
        QCOMPARE(at(image, 0.5, 0.5).alpha(), 0);
    }

    void zeroSizedBoardTakesMessages()
    {
        // Width and height are 0, where turning pixels into fractions would divide by zero. The
        // remote line is swallowed, yet the local ellipse must still be sent.
        makeBoard(0, 0);
        m_board->drawRemoteLine(trail(horizontal(0.5)));
        m_board->drawLocalGraphic("{\"domain\":\"draw\",\"command\":\"ellipse\",\"x\":\"0.1\",\"y\":\"0.1\",\"width\":\"0.1\",\"height\":\"0.1\",\"angle\":\"0\"}", 600, 0);
        QCOMPARE(m_layer->sent.size(), 1);
    }

    // ---- Input -----------------------------------------------------------

    void strokesAreCutIntoOverlappingChunks_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QList<int>>("firsts");
        QTest::addColumn<QList<int>>("lasts");
        // A chunk starts every 35 points and holds at most 38, so neighbours share three: 39
        // points give 0 to 37 and 35 to 38. With 36 the second chunk is the single point 35, while
        // a stroke of only one point gives no chunk.
        QTest::newRow("36") << 36 << QList<int>{0, 35} << QList<int>{35, 35};
        QTest::newRow("39") << 39 << QList<int>{0, 35} << QList<int>{37, 38};
        QTest::newRow("2") << 2 << QList<int>{0} << QList<int>{1};
        QTest::newRow("1") << 1 << QList<int>{} << QList<int>{};
    }
    void strokesAreCutIntoOverlappingChunks()
    {
        QFETCH(int, points);
        QFETCH(QList<int>, firsts);
        QFETCH(QList<int>, lasts);
        QVector<QPointF> stroke;
        // Each x is the point's own index, so the ends of a chunk can be read straight from its
        // coordinates.
        for (int i = 0; i < points; ++i)
            stroke.append(QPointF(i, 0));
        const auto chunks = previewer::TrailBoard::strokeChunks(stroke);
        QCOMPARE(chunks.size(), firsts.size());
        for (int k = 0; k < chunks.size(); ++k) {
            QCOMPARE(int(chunks[k].first().x()), firsts[k]);
            QCOMPARE(int(chunks[k].last().x()), lasts[k]);
        }
    }

    void drawnStrokeGoesOutAsTrailTexts()
    {
        m_board->changeBrushSize(0.003906);
        m_board->setPenColor(1);
        m_board->press(QPointF(100, 100));
        // The press and 38 moves make 39 points, just enough for a second chunk with more than one
        // point.
        for (int i = 1; i < 39; ++i)
            m_board->move(QPointF(100 + 10 * i, 100));
        // The line is painted while the mouse moves, but nothing is sent before the release.
        QVERIFY(m_board->boardImage().pixelColor(200, 100).alpha() > 0);
        QVERIFY(m_layer->sent.isEmpty());
        m_board->release(QPointF(480, 100));
        QCOMPARE(m_layer->sent.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(m_layer->sent[0].text.toUtf8()).object();
        QCOMPARE(m_layer->sent[0].queue, true);
        QCOMPARE(m_layer->sent[0].redraw, false);
        QVERIFY(!m_layer->sent[0].text.contains(' '));
        QVERIFY(!m_layer->sent[0].text.contains('\n'));
        const QJsonObject content = first.value("content").toObject();
        QCOMPARE(first.value("command").toString(), QString("trail"));
        QCOMPARE(content.value("trail").toArray().size(), 38);
        // Pixels become fractions of the item: 110 / 1259 is sent as "0.087371" and 100 / 708 as
        // "0.141243".
        QCOMPARE(content.value("trail").toArray().at(1).toObject().value("x").toString(),
                 QString::number(110.0 / kWidth, 'f', 6));
        QCOMPARE(content.value("trail").toArray().at(0).toObject().value("y").toString(),
                 QString::number(100.0 / kHeight, 'f', 6));
        QCOMPARE(content.value("width").toString(), QString("0.003906"));
        QCOMPARE(content.value("widthType").toString(), QString("1"));
        QCOMPARE(content.value("color").toString(), QString("ff0000"));
        QCOMPARE(content.value("type").toString(), QString("pencil"));
        // Each chunk is stored as a message of its own, under the placeholder user "temp", so the
        // page can replay the stroke.
        QCOMPARE(m_board->pageModel().msgCount(), 2);
        QCOMPARE(m_board->pageModel().msgAt(0).userId, QString("temp"));
    }

    void trailTextWidthClasses_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("widthType");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("type");
        // Only the widths 0.000977, 0.003906 and 0.007812 have a class, 0 to 2. Here an empty
        // widthType means that the key must be missing.
        QTest::newRow("thin") << 1 << 0.000977 << "0.000977" << "0" << "000000" << "pencil";
        QTest::newRow("thick") << 1 << 0.007812 << "0.007812" << "2" << "000000" << "pencil";
        QTest::newRow("other") << 1 << 0.000997 << "0.000997" << "" << "000000" << "pencil";
        // The size column is not applied in this row: cursor shape 2 sets the eraser to 0.03 by
        // itself.
        QTest::newRow("eraser") << 2 << 0.03 << "0.03" << "" << "ffffff" << "eraser";
    }
    void trailTextWidthClasses()
    {
        QFETCH(int, mode);
        QFETCH(double, size);
        QFETCH(QString, width);
        QFETCH(QString, widthType);
        QFETCH(QString, color);
        QFETCH(QString, type);
        if (mode == 1)
            m_board->changeBrushSize(size);
        else
            m_board->setCursorShapeTypes(2);
        const QJsonObject content = QJsonDocument::fromJson(m_board->trailText({{0.5, 0.5}, {0.6, 0.5}}).toUtf8())
                                        .object().value("content").toObject();
        QCOMPARE(content.value("width").toString(), width);
        QCOMPARE(content.value("widthType").toString(), widthType);
        // A missing key and an empty string read the same through value(), so presence is checked
        // apart.
        QCOMPARE(content.contains("widthType"), !widthType.isEmpty());
        QCOMPARE(content.value("color").toString(), color);
        QCOMPARE(content.value("type").toString(), type);
    }

    void pressAndReleaseWithoutMoveSendsNothing()
    {
        // The press alone leaves a stroke of one point, for which strokeChunks() returns nothing.
        m_board->press(QPointF(10, 10));
        m_board->release(QPointF(10, 10));
        QVERIFY(m_layer->sent.isEmpty());
    }

    void pointerGoesOutOnPressAndEveryFifthMove()
    {
        m_board->setCursorShapeTypes(4);
        QCOMPARE(m_board->operateStatus(), 0);
        QSignalSpy pointer(m_board.get(), &previewer::TrailBoard::sigCursorPointer);
        m_board->press(QPointF(105, 135));
        for (int i = 1; i <= 12; ++i)
            m_board->move(QPointF(105 + i, 135));
        m_board->release(QPointF(117, 135));
        // One text for the press and one each for moves 5 and 10; moves 11 and 12 start a group
        // that never fills, and the release sends none.
        QCOMPARE(m_layer->sent.size(), 3);
        // The pointer is reported 5 pixels left of and 35 above the mouse, so (105, 135) becomes
        // (100, 100). The numbers have six significant digits: "0.141243" for Y and "0.0794281"
        // for X.
        QCOMPARE(m_layer->sent[0].text, QStringLiteral("0#{\"command\":\"cursor\",\"content\":{\"Y\":\"%1\",\"X\":\"%2\"},\"domain\":\"control\"}")
                                            .arg(QString::number(100.0 / kHeight, 'g', 6), QString::number(100.0 / kWidth, 'g', 6)));
        for (const auto &s : m_layer->sent) {
            QCOMPARE(s.queue, false);
            QCOMPARE(s.redraw, false);
        }
        // The local signal is not thinned out: one for the press and one for each of the 12 moves.
        QCOMPARE(pointer.size(), 13);
        QCOMPARE(pointer.first().at(1).toInt(), 100);
        QCOMPARE(pointer.first().at(2).toInt(), 100);
        QCOMPARE(m_board->pageModel().msgCount(), 0);
    }

    void cursorAndPenSettings()
    {
        // The argument is not the cursor type: 1 gives cursor type 3 with the small eraser, 2
        // gives cursor type 2 with the large one.
        m_board->setCursorShapeTypes(1);
        QCOMPARE(m_board->cursorType(), 3);
        QCOMPARE(m_board->eraserSize(), 0.02);
        QCOMPARE(m_board->operateStatus(), 2);
        m_board->setCursorShapeTypes(2);
        QCOMPARE(m_board->cursorType(), 2);
        QCOMPARE(m_board->eraserSize(), 0.03);
        // Choosing a colour does not leave the eraser; only the brush size further down returns to
        // the pen.
        m_board->setPenColor(8);
        QCOMPARE(m_board->operateStatus(), 2);
        QCOMPARE(m_board->penColor(), QColor(0, 0, 0));
        m_board->changeBrushSize(0.007812);
        QCOMPARE(m_board->operateStatus(), 1);
        QCOMPARE(m_board->cursorType(), 1);
        m_board->setPenColor(6);
        QCOMPARE(m_board->penColor(), QColor("#84c000"));
    }

    void localShapes()
    {
        m_board->setSize(QSizeF(1000, 600));
        m_board->setPenColor(1);
        // The 900 is the height that the shape was measured against. The item is 600 high, so the
        // height goes out as 0.2 * 900 / 600 = 0.3, while x, y and width are sent as given.
        m_board->drawLocalGraphic("{\"domain\":\"draw\",\"command\":\"ellipse\",\"x\":\"0.1\",\"y\":\"0.2\","
                                  "\"width\":\"0.3\",\"height\":\"0.2\",\"angle\":\"15\"}", 900, 0);
        QCOMPARE(m_layer->sent.size(), 1);
        QCOMPARE(m_layer->sent[0].text,
                 QString("{\"command\":\"ellipse\",\"content\":{\"angle\":\"15.000000\",\"color\":\"ff0000\","
                         "\"rectHeight\":\"0.300000\",\"rectWidth\":\"0.300000\",\"rectX\":\"0.100000\","
                         "\"rectY\":\"0.200000\",\"width\":\"0.000977\"},\"domain\":\"draw\"}"));
        QCOMPARE(m_layer->sent[0].queue, true);
        QCOMPARE(m_layer->sent[0].redraw, false);
        m_board->drawLocalGraphic("{\"domain\":\"draw\",\"command\":\"polygon\",\"trail\":[{\"x\":\"0.1\",\"y\":\"0.5\"},"
                                  "{\"x\":\"0.9\",\"y\":\"0.5\"}]}", 600, 0);
        // With 600 equal to the item's height nothing is rescaled. The width 0.000977 belongs to
        // the shapes and is not the current brush size.
        QCOMPARE(m_layer->sent[1].text,
                 QString("{\"command\":\"polygon\",\"content\":{\"color\":\"ff0000\",\"trail\":[{\"x\":\"0.100000\","
                         "\"y\":\"0.500000\"},{\"x\":\"0.900000\",\"y\":\"0.500000\"}],\"width\":\"0.000977\"},"
                         "\"domain\":\"draw\"}"));
        QVERIFY(at(m_board->boardImage(), 0.5, 0.5).alpha() > 0);
        QCOMPARE(m_board->pageModel().msgCount(), 2);
        m_board->drawLocalGraphic("not json", 600, 0);
        m_board->drawLocalGraphic("{\"domain\":\"page\",\"command\":\"ellipse\"}", 600, 0);
        // Text that is no JSON, or of another domain, adds nothing to the two shapes already sent.
        QCOMPARE(m_layer->sent.size(), 2);
    }

    void boardWithoutLayerStillDraws()
    {
        // The old board takes its layer with it, so m_layer must not be used in the rest of this
        // test.
        m_board.reset(new InputBoard(m_images.get(), nullptr));
        m_board->setSize(QSizeF(kWidth, kHeight));
        m_board->setAllTrails(QByteArray());
        m_board->press(QPointF(100, 100));
        m_board->move(QPointF(200, 100));
        m_board->release(QPointF(200, 100));
        // Without a layer there is nobody to send to, but the stroke is still stored on the page.
        QCOMPARE(m_board->pageModel().msgCount(), 1);
    }
};

// The test class is declared in this source file, so the moc output has to be included here;
// without it the meta-object code is missing at link time.
QTEST_MAIN(TestBoard)
#include "tst_board.moc"
