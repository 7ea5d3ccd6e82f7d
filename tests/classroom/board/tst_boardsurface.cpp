// The boards' layer: a page read and painted late, on worker threads and in
// runs of one painter, gives the pixels of painting its messages one by one;
// and the draw message forms read alike.
#include "tests/fixtures/Pixels.h"
#include "BoardSurface.h"
#include "DrawMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

// The item size in pixels for all tests here. Stroke positions are fractions of it, so y 0.5 is
// pixel row 150.
const QSizeF kItem(400, 300);

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The board form names the drawing in "command" under the domain "draw", while the compact form
// that page() builds uses "cmd" and has no domain.
QString boardText(const QString &command, const QJsonObject &content)
{
    return compact({{"domain", "draw"}, {"command", command}, {"content", content}});
}

// A page of strokes (some erasing), with a polygon and an ellipse every
// shapeEvery messages (0: none), in the board or the compact form.
MessageModel page(int messages, int shapeEvery, bool wire)
{
    // The fixed seed gives the same page on every call, so a failing row can be repeated.
    QRandomGenerator rng(87);
    MessageModel model;
    for (int i = 0; i < messages; ++i) {
        // The last message of each group is a shape, and the kinds alternate. With shapeEvery 40,
        // message 39 is an ellipse (39 / 40 = 0) and message 79 a polygon (79 / 40 = 1).
        const bool shape = shapeEvery > 0 && i % shapeEvery == shapeEvery - 1;
        QJsonArray trail, pts;
        // y may start beyond 1, as the view used with these pages is scrolled over content two
        // item heights tall.
        double x = rng.bounded(0.9), y = rng.bounded(1.5);
        // A stroke gets 2 to 10 points, depending on the message number.
        for (int k = 0; k < 2 + i % 9; ++k) {
            x += rng.bounded(0.05);
            y += rng.bounded(0.05);
            // Both arrays describe the same points, as text with six decimals for the board form
            // and as whole millionths for the compact one: 0.25 becomes "0.250000" and 250000.
            trail.append(QJsonObject{{"x", QString::number(x, 'f', 6)}, {"y", QString::number(y, 'f', 6)}});
            pts.append(qint64(x * 1e6));
            pts.append(qint64(y * 1e6));
        }
        const QString color = i % 3 ? "ff0000" : "0000ff";
        QString text;
        if (shape && (i / shapeEvery) % 2) {
            const QJsonObject content{{"trail", trail}, {"color", "00aa00"}};
            text = wire ? compact({{"cmd", "polygon"}, {"content", content}}) : boardText("polygon", content);
        } else if (shape) {
            const QJsonObject content{{"rectX", QString::number(x / 2)}, {"rectY", QString::number(y / 2)},
                                      {"rectWidth", "0.2"}, {"rectHeight", "0.1"}, {"angle", "30"},
                                      {"color", "00aa00"}};
            text = wire ? compact({{"cmd", "ellipse"}, {"content", content}}) : boardText("ellipse", content);
        } else if (wire) {
            // The width is in millionths and matches the board form below: 4000 to 12000 here,
            // 0.004 to 0.012 there. Type 0 is the eraser. Message 7 gets 4000 + 2 * 2000 = 8000
            // and erases, since 7 % 7 is 0.
            text = compact({{"cmd", "trail"},
                            {"content", QJsonObject{{"pts", pts}, {"width", 4000 + i % 5 * 2000}, {"color", color},
                                                    {"type", i % 7 ? 1 : 0}}}});
        } else {
            text = boardText("trail", {{"trail", trail}, {"width", QString::number(0.004 + i % 5 * 0.002)},
                                       {"color", color}, {"type", i % 7 ? "pencil" : "eraser"}});
        }
        model.addMsg("2002", text);
    }
    return model;
}

BoardSurface::View scrolledView(bool pixels)
{
    BoardSurface::View v;
    v.item = kItem;
    v.contentHeight = 2 * kItem.height();
    v.offsetY = 0.25;
    v.trailsInPixels = pixels;
    // Trails are multiplied by the item height, 300, when they are wanted in pixels, and by 1 when
    // they stay fractions.
    v.trailTimes = pixels ? kItem.height() : 1;
    v.polygonWidth = 0.003;
    v.ellipseWidth = 0.004;
    v.scalesEllipse = true;
    // The two ellipse values are 600 and 300, so their ratio is 2, the content height counted in
    // item heights.
    v.ellipseTimes = v.contentHeight;
    v.ellipseOver = kItem.height();
    return v;
}

} // namespace

class TestBoardSurface : public QObject
{
    Q_OBJECT

private slots:
    void latePageIsEachMessageInTurn_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("shapeEvery");
        QTest::addColumn<bool>("wire");
        QTest::addColumn<bool>("pixels");
        QTest::newRow("a few strokes, one painter") << 12 << 0 << false << false;
        QTest::newRow("many strokes, in bands") << 600 << 0 << false << false;
        // Every 40th message is a shape, which makes 15 in 600: 8 ellipses and 7 polygons, with
        // runs of 39 strokes before each.
        QTest::newRow("shapes between the strokes") << 600 << 40 << false << false;
        QTest::newRow("strokes in pixels, shapes in fractions") << 600 << 25 << false << true;
        QTest::newRow("the compact form") << 600 << 30 << true << false;
    }
    void latePageIsEachMessageInTurn()
    {
        QFETCH(int, messages);
        QFETCH(int, shapeEvery);
        QFETCH(bool, wire);
        QFETCH(bool, pixels);
        const MessageModel model = page(messages, shapeEvery, wire);
        const BoardSurface::View view = scrolledView(pixels);
        const BoardSurface::Form form = wire ? BoardSurface::Form::Wire : BoardSurface::Form::Board;

        BoardSurface late;
        late.reset(kItem);
        late.defer(BoardSurface::pageReader(model, view, form));
        // Handing over a page does not yet count as touching the layer. The page is still waiting
        // here and has to be in the picture once image() is called below.
        QVERIFY(!late.touched());

        BoardSurface oneByOne;
        oneByOne.reset(kItem);
        int marks = 0;
        // Painted strictly in message order, since an eraser stroke takes away only what was
        // painted before it.
        for (int i = 0; i < model.msgCount(); ++i) {
            BoardSurface::Mark mark;
            if (view.mark(BoardSurface::read(model.msgAt(i).msg, form), &mark)) {
                oneByOne.paint(mark);
                ++marks;
            }
        }
        // Each message must give a mark. One that was skipped in both ways of painting would leave
        // the images equal and go unnoticed.
        QCOMPARE(marks, messages);
        const QImage expected = oneByOne.image();
        // Keeps two blank images from passing as equal.
        QVERIFY(Pixels::painted(expected) > 100);
        QCOMPARE(late.image(), expected);
    }

    void whatWaitsGoesBeforeWhatComesNext()
    {
        // An eraser stroke handed over after the page clears what the page painted.
        const MessageModel model = page(300, 0, false);
        const BoardSurface::View view = scrolledView(false);
        BoardSurface surface;
        surface.reset(kItem);
        surface.defer(BoardSurface::pageReader(model, view, BoardSurface::Form::Board));
        // A full-width eraser stroke at half height. If it were painted before the waiting page,
        // the page's strokes would lie on top of the cleared band.
        surface.polyline(kItem, {QPointF(0, 0.5), QPointF(1, 0.5)}, 0.2, Qt::black, true);
        QVERIFY(surface.touched());
        const QImage image = surface.image();
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(qAlpha(image.pixel(x, image.height() / 2)), 0);
        // The page itself has to be there as well, or the clear row above would only show an empty
        // layer.
        QVERIFY(Pixels::painted(image) > 1000);
    }

    void aFreshLayerDropsWhatWaits()
    {
        BoardSurface surface;
        surface.reset(kItem);
        // Even an empty list of marks counts as touching, which gives the reset below a flag to
        // take back.
        surface.paint(BoardSurface::Marks());
        QVERIFY(surface.touched());
        surface.defer(BoardSurface::pageReader(page(50, 0, false), scrolledView(false), BoardSurface::Form::Board));
        // The reset has to drop the waiting page, not paint it: the layer is blank again,
        // untouched, and of the same size.
        surface.reset(kItem);
        QVERIFY(!surface.touched());
        QCOMPARE(Pixels::painted(surface.image()), 0);
        QCOMPARE(surface.size(), QSize(400, 300));

        // No pixels (an item below one pixel high): nothing waits, nothing is painted.
        surface.reset(QSizeF(400, 0.5));
        QVERIFY(surface.isNull());
        // The mark would be visible on a layer with pixels, so a null image afterwards shows that
        // the null layer stayed null.
        surface.defer([] {
            BoardSurface::Marks marks(1);
            marks[0].line = BoardPainter::plainLine(kItem, {QPointF(0, 0), QPointF(1, 1)}, 0.01, Qt::red, false);
            return marks;
        });
        QVERIFY(surface.image().isNull());
    }

    void compactTrailsReadAlike_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("pen") << R"("pts":[100000,200000,300000,400000],"width":5000,"color":"ff0000","type":1)";
        QTest::newRow("eraser") << R"("pts":[100000,200000,300000,400000],"width":30000,"color":"ffffff","type":0)";
        // Three numbers make one point and an x without its y; both ways of reading have to treat
        // the leftover alike.
        QTest::newRow("a lone x") << R"("pts":[100000,200000,300000],"width":5000,"color":"ff0000","type":1)";
        QTest::newRow("no width, type as text") << R"("pts":[1,2],"color":"00ff00","type":"1")";
        QTest::newRow("negative points") << R"("pts":[-100000,-5],"width":5000,"color":"ff0000","type":1)";
    }
    void compactTrailsReadAlike()
    {
        QFETCH(QString, content);
        // A fraction in another member leaves the plain reading to the document's.
        const QString plain = QStringLiteral(R"({"cmd":"trail","content":{%1},"sn":7})").arg(content);
        const QString other = QStringLiteral(R"({"cmd":"trail","content":{%1},"sn":7.5})").arg(content);
        WhiteBoardMsg::Trail t;
        // The plain reader must take the first text and refuse the second. If it took both, the
        // comparison below would set one way of reading against itself.
        QVERIFY(WhiteBoardMsg::plainWireTrail(plain, &t));
        QVERIFY(!WhiteBoardMsg::plainWireTrail(other, &t));
        const DrawMessage a = DrawMessage::fromWireText(plain);
        const DrawMessage b = DrawMessage::fromWireText(other);
        QCOMPARE(a.kind, DrawMessage::Trail);
        QCOMPARE(b.kind, DrawMessage::Trail);
        QCOMPARE(b.points, a.points);
        QCOMPARE(b.width, a.width);
        QCOMPARE(b.pencil, a.pencil);
        QCOMPARE(b.color, a.color);
    }

    void shapesAndNumbers()
    {
        // Coordinates come both as text and as numbers, mixed even within one point.
        const DrawMessage polygon = DrawMessage::fromWireText(
            R"({"cmd":"polygon","content":{"trail":[{"x":"0.1","y":0.2},{"x":"0.3","y":"0.4"}],"color":"00ff00"}})");
        QCOMPARE(polygon.kind, DrawMessage::Polygon);
        QCOMPARE(polygon.points, QVector<QPointF>({QPointF(0.1, 0.2), QPointF(0.3, 0.4)}));
        QCOMPARE(polygon.color, QStringLiteral("00ff00"));

        // Two odd values in one ellipse: the text "inf" is read as an infinite width, and true,
        // being no number, as height 0.
        const QString ellipse = boardText("ellipse", {{"rectX", "0.25"}, {"rectY", 0.5}, {"rectWidth", "inf"},
                                                      {"rectHeight", true}, {"angle", "45"}, {"color", "ff00ff"}});
        const DrawMessage kept = DrawMessage::fromBoardText(ellipse);
        QCOMPARE(kept.kind, DrawMessage::Ellipse);
        QCOMPARE(kept.rect.topLeft(), QPointF(0.25, 0.5));
        QVERIFY(std::isinf(kept.rect.width()));
        QCOMPARE(kept.rect.height(), 0.0);
        QCOMPARE(kept.angle, 45.0);
        // With the flag set, the infinite width becomes 0 while the finite position is kept.
        QCOMPARE(DrawMessage::fromBoardText(ellipse, true).rect, QRectF(0.25, 0.5, 0, 0));

        // Another domain, a command or cmd that is no drawing, and text that is not JSON all give
        // the kind None.
        QCOMPARE(DrawMessage::fromBoardText(R"({"domain":"page","command":"trail"})").kind, DrawMessage::None);
        QCOMPARE(DrawMessage::fromBoardText(R"({"domain":"draw","command":"text"})").kind, DrawMessage::None);
        QCOMPARE(DrawMessage::fromWireText(R"({"cmd":"undo","content":{}})").kind, DrawMessage::None);
        QCOMPARE(DrawMessage::fromWireText("not json").kind, DrawMessage::None);
        // No integer holds 1e300: no width.
        QCOMPARE(DrawMessage::fromWireText(R"({"cmd":"trail","content":{"pts":[1,2],"width":1e300}})").width, 0.0);
    }
};

QTEST_MAIN(TestBoardSurface)
#include "tst_boardsurface.moc"
