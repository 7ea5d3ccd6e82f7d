// The previewer's homework writing board: the classroom's board inside it
// takes the strokes and shapes, pictures of earlier runs stay, a grab is
// saved white-backed as a jpg with its size, two saves in one second keep
// both files, and nothing is ever sent.
#include "LuHomeworkWrittingBoard.h"
#include "previewer/board/PreviewerHomeworkWrittingBoard.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Left half red, right half transparent.
class HalfItem : public QQuickPaintedItem
{
public:
    // Gives the grab a known picture: at 200 by 100, x from 0 to 99 is opaque red and the rest has
    // alpha 0.
    explicit HalfItem(QQuickItem *parent = nullptr)
        : QQuickPaintedItem(parent)
    {
        // The right half must stay see-through, or the test could not tell a white backing from
        // the item's own colour.
        setFillColor(Qt::transparent);
    }
    void paint(QPainter *painter) override { painter->fillRect(QRectF(0, 0, width() / 2, height()), Qt::red); }
};

// Any pixel with an alpha above 0 counts as ink, whatever its colour, and the search stops at the
// first one. An image without pixels gives false.
bool inked(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// The tests share one folder on disk but no board: each that needs a board builds its own on the
// stack, so strokes and undo steps do not carry over.
class TestHomeworkBoard : public QObject
{
    Q_OBJECT

private:
    // Spelled exactly as the board spells it; earlierPicturesStay compares it with imageFolder().
    // It lies under the user's documents folder.
    static QString folder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo/writtingGrap");
    }

private slots:
    // Deletes the folder with everything in it before each test, so pictures found later come from
    // that test alone.
    void init() { QDir(folder()).removeRecursively(); }

    // The whole list is compared, so a renamed, added or moved method fails here. Signals come
    // first because moc lists them before slots and invokable methods, and callers that use method
    // indexes depend on this order.
    void metaObjectOrder()
    {
        const QMetaObject &meta = previewer::LuHomeworkWrittingBoard::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() leaves out the methods inherited from the base classes.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            names << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(names, QStringList({"sigMousePress()", "sigFocusTrailboard()", "sigBeSavedGrapAnswer(QString,int,int)",
                                     "changePenColor(QColor)", "changeEraserSize(double)", "onCtentsSizeChanged()",
                                     "saveIamge()", "undo()", "fallback()", "setPenColor(int)",
                                     "changeBrushSize(double)", "setCursorShapeTypes(int)", "drawLocalGraphic(QString)",
                                     "grapItemImage(QObject*)", "clearScreen()"}));
    }

    void earlierPicturesStay()
    {
        QVERIFY(QDir().mkpath(folder()));
        // The two suffixes differ in case, so a clean-up that matches either spelling would be
        // noticed. The files are made before the board, because its constructor is what must leave
        // them alone.
        for (const char *name : {"a.png", "b.JPG"}) {
            QFile file(folder() + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        previewer::LuHomeworkWrittingBoard board;
        QCOMPARE(board.imageFolder(), folder());
        QVERIFY(QFile::exists(folder() + "/a.png"));
        QVERIFY(QFile::exists(folder() + "/b.JPG"));
    }

    void savesWhiteBackedJpgs()
    {
        QQuickWindow window;
        window.resize(400, 300);
        previewer::LuHomeworkWrittingBoard board(window.contentItem());
        board.setSize(QSizeF(400, 300));
        HalfItem half(window.contentItem());
        half.setSize(QSizeF(200, 100));
        window.show();
        // The item's picture comes from a rendered scene, so the window has to be on screen before
        // the first grab.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy saved(&board, &previewer::LuHomeworkWrittingBoard::sigBeSavedGrapAnswer);
        board.grapItemImage(&half);
        // The save is reported by signal, so the event loop must run until it comes. Waiting here
        // before the second grab also keeps the two reports in a known order.
        QTRY_COMPARE(saved.count(), 1);
        board.grapItemImage(&half);
        QTRY_COMPARE(saved.count(), 2);
        const QString first = saved.at(0).at(0).toString();
        const QString second = saved.at(1).at(0).toString();
        QVERIFY(first != second);
        for (const auto &args : saved) {
            const QString path = args.at(0).toString();
            QCOMPARE(QFileInfo(path).absolutePath(), folder());
            QVERIFY(QFileInfo(path).fileName().endsWith(".jpg"));
            QCOMPARE(args.at(1).toInt(), 200);
            QCOMPARE(args.at(2).toInt(), 100);
            QImage picture(path);
            QCOMPARE(picture.size(), QSize(200, 100));
            // The samples lie in the middle of each half, away from the edge at x = 100 where jpg
            // compression blurs the colours. Limits replace exact values for the same reason. A
            // jpg holds no alpha, so near-white on the right shows that a backing was put in.
            const QColor left = picture.pixelColor(50, 50);
            const QColor right = picture.pixelColor(150, 50);
            QVERIFY2(left.red() > 200 && left.green() < 60 && left.blue() < 60, qPrintable(left.name()));
            QVERIFY2(right.red() > 240 && right.green() > 240 && right.blue() > 240, qPrintable(right.name()));
        }
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
    }

    void shapesArePaintedOnly()
    {
        previewer::LuHomeworkWrittingBoard board;
        board.setSize(QSizeF(400, 300));
        QCOMPARE(board.sharedBoard()->size(), QSizeF(400, 300));
        // A polygon command with the domain "page" must leave the surface empty: the domain
        // decides, not the command alone.
        board.drawLocalGraphic(QStringLiteral(R"({"domain":"page","command":"polygon","trail":[{"x":"0.1","y":"0.1"},{"x":"0.9","y":"0.9"}]})"));
        QVERIFY(!inked(board.sharedBoard()->surface()));
        board.drawLocalGraphic(QStringLiteral(R"({"angle":"0.000000","command":"ellipse","domain":"draw","height":"0.200000","width":"0.250000","x":"0.500000","y":"0.500000"})"));
        QVERIFY(inked(board.sharedBoard()->surface()));
        board.drawLocalGraphic(QStringLiteral(R"({"command":"polygon","domain":"draw","trail":[{"x":"0.45","y":"0.0"},{"x":"0.45","y":"1.0"}]})"));
        board.drawLocalGraphic(QStringLiteral("not JSON"));
        // One call has to remove both shapes, and the text that is not JSON must not have
        // disturbed the board.
        board.clearScreen();
        QVERIFY(!inked(board.sharedBoard()->surface()));
    }

    // Drives the board by real window events: a press, 20 moves from x = 110 to 300 in steps of
    // 10, and a release. One undo() must remove the whole stroke and fallback() must bring it
    // back.
    void strokesReachTheSharedBoard()
    {
        QQuickWindow window;
        window.resize(400, 300);
        previewer::LuHomeworkWrittingBoard board(window.contentItem());
        board.setSize(QSizeF(400, 300));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
        for (int x = 110; x <= 300; x += 10)
            QTest::mouseMove(&window, QPoint(x, 150), 5);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
        QTRY_VERIFY(inked(board.sharedBoard()->surface()));
        board.undo();
        QVERIFY(!inked(board.sharedBoard()->surface()));
        board.fallback();
        QVERIFY(inked(board.sharedBoard()->surface()));
    }
};

// The windows and items above need a GUI application, which this macro creates. The moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHomeworkBoard)
#include "tst_homeworkboard.moc"
