/*
 * Checks the geometry of the ellipse and polygon panels by feeding them hand-made mouse events and
 * slider factors and reading back rectangles, vertices, angle and scale. A probe gives the panel a
 * fixed size of 1118 by 698, whose centre is (559, 349), and the expected numbers rest on that.
 * setInitWindowType has to come next, before a figure is read or dragged, as it sets up the start
 * figure. A drag then runs through press, move and release in that order, and its shift is
 * measured from the press.
 */
#include "EllipsePanel.h"
#include "PolygonPanel.h"

#include <QtTest>

namespace {

// Drives a panel's mouse handlers directly, as the scene would.
template <class Panel>
class Probe : public Panel
{
public:
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    Probe() { this->setSize(QSizeF(1118, 698)); }
    void press(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        this->mousePressEvent(&e);
    }
    void move(const QPoint &p)
    {
        // As in a real drag, a move names no button of its own but reports the left one as held.
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        this->mouseMoveEvent(&e);
    }
    void release(const QPoint &p)
    {
        // The opposite of a press: the left button caused the event, but it no longer counts as
        // held.
        QMouseEvent e(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        this->mouseReleaseEvent(&e);
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        press(from);
        move(to);
        release(to);
    }
};

// The list must not be empty, as the sum is divided by its size.
QPointF mean(const QVector<QPointF> &points)
{
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / points.size();
}

// An absolute tolerance also works for coordinates close to zero, where a relative comparison such
// as qFuzzyCompare fails.
bool near(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

} // namespace

// Geometry the result texts do not show: handles, drags and the slider's limits.
class tst_ShapePanels : public QObject
{
    Q_OBJECT

private slots:
    void ellipseHandles();
    void ellipseDrags_data();
    void ellipseDrags();
    void ellipseSliderSteps();
    void polygonVertexDragIsClamped();
    void polygonBodyDragDropsTheBlockedAxis();
    void lineIsHitWithinItsBand_data();
    void lineIsHitWithinItsBand();
    void polygonEnlarge_data();
    void polygonEnlarge();
};

void tst_ShapePanels::ellipseHandles()
{
    Probe<EllipsePanel> panel;
    panel.setInitWindowType();
    QCOMPARE(panel.handleSize(), 13);
    // Circle (503.1, 293.1) of diameter 111.8: handles centred on its four extremes.
    QCOMPARE(panel.handleRect(1), QRect(553, 287, 13, 13));
    // Numbers 1 to 4 are top, bottom, left and right. The bottom of the circle is 293.1 + 111.8 =
    // 404.9, rounded to 405; a 13 pixel square centred there starts 6 higher, at 399.
    QCOMPARE(panel.handleRect(2), QRect(553, 399, 13, 13));
    QCOMPARE(panel.handleRect(3), QRect(497, 343, 13, 13));
    QCOMPARE(panel.handleRect(4), QRect(609, 343, 13, 13));
}

void tst_ShapePanels::ellipseDrags_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("angle");

    // The start circle is centred in the item: 559 - 55.9 = 503.1 and 349 - 55.9 = 293.1.
    const QRectF start(503.1, 293.1, 111.8, 111.8);
    // Pulling the right edge out by 10 moves the left edge out by 10 as well: x 503.1 - 10 =
    // 493.1, width 111.8 + 20 = 131.8.
    QTest::newRow("right handle: grows about the centre") << QPoint(615, 349) << QPoint(625, 349)
                                                          << QRectF(493.1, 293.1, 131.8, 111.8) << 0.0;
    QTest::newRow("top handle pulled up: grows about the centre") << QPoint(559, 293) << QPoint(559, 283)
                                                                  << QRectF(503.1, 283.1, 111.8, 131.8) << 0.0;
    QTest::newRow("inside: moves") << QPoint(559, 349) << QPoint(600, 360) << start.translated(41, 11) << 0.0;
    // The centre would land at x 559 + 641 = 1200, beyond the width of 1118, so the move is
    // dropped instead of being cut short.
    QTest::newRow("inside, centre would leave the item: stays") << QPoint(559, 349) << QPoint(1200, 349) << start << 0.0;
    // The pointer goes from 200 right of the centre to 200 above it, a quarter turn against the
    // clock, which counts as negative.
    QTest::newRow("outside: rotates") << QPoint(759, 349) << QPoint(559, 149) << start << -90.0;
}

void tst_ShapePanels::ellipseDrags()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRectF, rect);
    QFETCH(double, angle);

    Probe<EllipsePanel> panel;
    panel.setInitWindowType();
    panel.drag(from, to);
    const QRectF r = panel.ellipseRect();
    QVERIFY2(qAbs(r.x() - rect.x()) < 1e-6 && qAbs(r.y() - rect.y()) < 1e-6
                 && qAbs(r.width() - rect.width()) < 1e-6 && qAbs(r.height() - rect.height()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    // For the rows that expect 0.0 this comparison has no tolerance, so a move or resize must
    // leave the angle at exactly zero.
    QCOMPARE(panel.angle(), angle);
}

void tst_ShapePanels::ellipseSliderSteps()
{
    Probe<EllipsePanel> panel;
    panel.setInitWindowType();
    const QPointF centre = panel.ellipseRect().center();

    panel.setAmplificationFactor(3); // 0.001 -> 0.003 on the slider: k = 1.02
    QVERIFY(qFuzzyCompare(panel.ellipseRect().width(), 111.8 * 1.02));
    QVERIFY(qFuzzyCompare(panel.scale(), 1.02));
    QVERIFY(near(panel.ellipseRect().center(), centre));

    // Going back to factor 1 must undo the enlargement, not merely stop it.
    panel.setAmplificationFactor(1);
    QVERIFY(qFuzzyCompare(panel.ellipseRect().width(), 111.8));
    QVERIFY(qFuzzyCompare(panel.scale(), 1.0));

    panel.setAmplificationFactor(0); // at scale 1 it does not shrink
    QVERIFY(qFuzzyCompare(panel.ellipseRect().width(), 111.8));
}

void tst_ShapePanels::polygonVertexDragIsClamped()
{
    Probe<PolygonPanel> panel;
    panel.setInitWindowType(3);
    const QVector<QPointF> start = panel.vertices();

    // The button stays down through both moves, so the first check sees the vertex follow the
    // pointer before any release.
    panel.press(QPoint(559, 293));
    panel.move(QPoint(600, 250));
    QVERIFY(near(panel.vertices().at(0), start.at(0) + QPointF(41, -43)));
    QCOMPARE(panel.vertices().at(1), start.at(1));
    QCOMPARE(panel.handleRects().at(0).center(), panel.vertices().at(0).toPoint());
    panel.move(QPoint(600, -100)); // clamped to the top edge
    panel.release(QPoint(600, -100));
    // The pointer's y of -100 is held at 0, which is 293 above the press, while the sideways shift
    // of 41 is kept.
    QVERIFY(near(panel.vertices().at(0), start.at(0) + QPointF(41, -293)));
}

void tst_ShapePanels::polygonBodyDragDropsTheBlockedAxis()
{
    Probe<PolygonPanel> panel;
    panel.setInitWindowType(3);
    const QVector<QPointF> start = panel.vertices();
    // The drag asks for 20 right and 400 up. The upward part would leave the item and is dropped
    // whole, not clamped as for a single vertex; the sideways part still applies.
    panel.drag(QPoint(559, 349), QPoint(579, -51));
    for (int i = 0; i < start.size(); ++i)
        QVERIFY(near(panel.vertices().at(i), start.at(i) + QPointF(20, 0)));
}

void tst_ShapePanels::lineIsHitWithinItsBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<bool>("moves");
    // The line runs through x 559 at this height, so 564 is 5 px away and 570 is 11 px away. The
    // exact limit between them is not pinned down.
    QTest::newRow("5 px beside the line") << QPoint(564, 349) << true;
    QTest::newRow("11 px beside the line") << QPoint(570, 349) << false;
}

void tst_ShapePanels::lineIsHitWithinItsBand()
{
    QFETCH(QPoint, from);
    QFETCH(bool, moves);

    Probe<PolygonPanel> panel;
    panel.setInitWindowType(2);
    const QVector<QPointF> start = panel.vertices();
    panel.drag(from, from + QPoint(30, 0));
    // Both ends are compared, so a hit has to shift the whole line and not just turn it about one
    // end.
    QCOMPARE(near(panel.vertices().at(0), start.at(0) + QPointF(30, 0)), moves);
    QCOMPARE(near(panel.vertices().at(1), start.at(1) + QPointF(30, 0)), moves);
}

void tst_ShapePanels::polygonEnlarge_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<double>("k");
    QTest::addColumn<bool>("changes");

    QTest::newRow("slider to 0.003: k 1.02") << 3 << 1.02 << true;
    // Both rows fit k = 1 + (factor - 1) / 100: factor 3 gives 1.02 and factor 100 gives 1.99. In
    // this row the scale rises although the vertices stay.
    QTest::newRow("would cross the edge: unchanged, scale raised") << 100 << 1.99 << false;
}

void tst_ShapePanels::polygonEnlarge()
{
    QFETCH(int, factor);
    QFETCH(double, k);
    QFETCH(bool, changes);

    Probe<PolygonPanel> panel;
    panel.setInitWindowType(4);
    const QVector<QPointF> start = panel.vertices();
    panel.setAmplificationFactor(factor);
    QVERIFY(qFuzzyCompare(panel.scale(), k));
    const QVector<QPointF> now = panel.vertices();
    // The centre must hold in both rows, whether the figure grew or was held back.
    QVERIFY(near(mean(now), mean(start)));
    const double side = QLineF(start.at(0), start.at(1)).length();
    QVERIFY(qFuzzyCompare(QLineF(now.at(0), now.at(1)).length(), changes ? side * k : side));

    panel.setAmplificationFactor(1); // back down to the start
    QVERIFY(qFuzzyCompare(panel.scale(), 1.0));
}

QTEST_MAIN(tst_ShapePanels)
#include "tst_shapepanels.moc"
