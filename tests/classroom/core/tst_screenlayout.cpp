/*
 * Checks the pixel layout computed from a screen size, the order in which its values are
 * published, and the choice of icon by reserved space. The expected numbers are written out for
 * two screen sizes, one that divides evenly and one where rounding shows. Each value is looked up
 * by its published name, so a renamed property fails as well as a wrong number.
 */
#include "ScreenLayout.h"

#include <QtTest>

class TestScreenLayout : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void publishesAllInOrder();
    void icon_data();
    void icon();
};

void TestScreenLayout::values_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    // The full area is 16 by 9 units of 106 pixels, 1696 by 954, and is centred: (1920 - 1696) / 2
    // = 112 and (1080 - 954) / 2 = 63. The right column starts at 1920 - 266 = 1654.
    const QList<QPair<QString, int>> fullHd = {
        {"fullWidth", 1696}, {"fullHeight", 954}, {"fullWidthX", 112}, {"fullHeightY", 63},
        {"leftWidth", 114}, {"rightWidth", 266}, {"midWidth", 1536}, {"midHeight", 864},
        {"midWidthX", 116}, {"midHeightY", 108}, {"midHeightYs", 156}, {"leftMidWidth", 88},
        {"leftMidHeight", 1032}, {"leftWidthX", 14}, {"leftWidthY", 24}, {"rightWidthX", 1654},
        {"rightWidthY", 0}, {"fullWidths", 1920}, {"fullHeights", 1080}, {"leftHeight", 1080}};
    // One row for each value, so a failure names the value and the others are still checked.
    for (const auto &p : fullHd)
        QTest::newRow(qPrintable("1920x1080 " + p.first)) << 1920 << 1080 << p.first << p.second;
    // 1366x768: u = min((768-85)/9.0, 85.375) = 75, L = 81, R = 189, v = min(75.9, 68.5) = 68.
    const QList<QPair<QString, int>> laptop = {
        {"fullWidth", 1200}, {"fullHeight", 675}, {"fullWidthX", 83}, {"fullHeightY", 46},
        {"leftWidth", 81}, {"rightWidth", 189}, {"midWidth", 1088}, {"midHeight", 612},
        {"midWidthX", 85}, {"midHeightY", 78}, {"midHeightYs", 112}, {"leftMidWidth", 62},
        {"leftMidHeight", 733}, {"leftWidthX", 11}, {"leftWidthY", 17}, {"rightWidthX", 1177}};
    // Halves are cut off: (768 - 675) / 2 = 46.5 gives 46. The middle area is centred between the
    // side columns: 81 + (1366 - 81 - 189 - 1088) / 2 = 85.
    for (const auto &p : laptop)
        QTest::newRow(qPrintable("1366x768 " + p.first)) << 1366 << 768 << p.first << p.second;
}

void TestScreenLayout::values()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(ScreenLayout::compute(w, h).value(name), expected);
}

// Pins the number of published values and the two ends of the list; the order in between is not
// checked.
void TestScreenLayout::publishesAllInOrder()
{
    const auto props = ScreenLayout::compute(1920, 1080).properties();
    QCOMPARE(props.size(), 21);
    QCOMPARE(props.first().first, QStringLiteral("fullWidths"));
    QCOMPARE(props.last().first, QStringLiteral("rightWidthY"));
}

// The rows sit on both sides of each limit: up to 95 gives the 64 icon, 96 to 191 the 128 one, and
// from 192 on the 256 one.
void TestScreenLayout::icon_data()
{
    QTest::addColumn<int>("reserved");
    QTest::addColumn<QString>("icon");
    QTest::newRow("task bar 40") << 40 << ":/images/stu64.ico";
    QTest::newRow("95") << 95 << ":/images/stu64.ico";
    QTest::newRow("96") << 96 << ":/images/stu128.ico";
    QTest::newRow("191") << 191 << ":/images/stu128.ico";
    QTest::newRow("192") << 192 << ":/images/stu256.ico";
}

void TestScreenLayout::icon()
{
    QFETCH(int, reserved);
    QFETCH(QString, icon);
    QCOMPARE(ScreenLayout::iconFor(reserved), icon);
}

// No application object is created, so the layout code tested here must work without one.
QTEST_APPLESS_MAIN(TestScreenLayout)
#include "tst_screenlayout.moc"
