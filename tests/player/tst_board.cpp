// The playback board: painting recorded strokes, redrawing pages, executing
// every recorded command, and the player's page images.
#include "tests/fixtures/Pixels.h"
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "player/core/LuHttpClient.h"
#include "LumoSettings.h"
#include "PainterBoard.h"
#include "PlaybackLesson.h"
#include "PlayerPageImages.h"
#include "PlayerValues.h"
#include "classroom/core/StudentData.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kW = 800;
constexpr int kH = 450;

// Every record gets ts 1000, so tests that depend on time must replace it or build their own. The
// default uid equals the viewer's id set in init.
QString rec(const QString &cmd, const QJsonObject &content, const QString &uid = QStringLiteral("1001"))
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"uid", uid}, {"ts", 1000}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

// Points go into one flat list x, y, x, y in millionths: (0.1, 0.5) becomes 100000, 500000. qRound
// avoids losing one when the product falls just below a whole number.
QString trail(const QVector<QPointF> &points, int type = 1, const QString &color = QStringLiteral("ff0000"),
              int width = 8000)
{
    QJsonArray pts;
    for (const QPointF &p : points) {
        pts.append(qRound(p.x() * 1000000));
        pts.append(qRound(p.y() * 1000000));
    }
    return rec(QStringLiteral("trail"), {{"pts", pts}, {"color", color}, {"width", width}, {"type", type}});
}

// Alpha 0 means nothing is painted there. The clamp keeps a fraction of 1 inside the image: 1.0 x
// 800 gives 800, which is read as column 799.
int alphaAt(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(qBound(0, int(x * image.width()), image.width() - 1),
                              qBound(0, int(y * image.height()), image.height() - 1)));
}

QByteArray png(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Feeds recorded commands as JSON text to a PainterBoard and checks the result through its canvas,
// its page lists and its signals. Every test gets a new board and a new GetOffsetImage from init,
// while the HTTP stub, the temporary folder and the static PlayerValues and StudentData are shared
// by the whole run. Document lookups and page images go to the stub, which initTestCase has to
// start and announce through the environment file first. Most tests execute single records;
// seekWhileLookingUp and lessonReplay work on whole lessons.
class TestBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void dotOrPolyline_data();
    void dotOrPolyline();
    void erase_data();
    void erase();
    void heightMapping();
    void strokeNotJson();
    void unpairedValue();
    void resizeRedraws();
    void paintedAside_data();
    void paintedAside();
    void drawPageHeights_data();
    void drawPageHeights();
    void drawPageOrder();

    void firstDocTakesDefault();
    void pageGoTo_data();
    void pageGoTo();
    void pageAddDelete();
    void docFromCloudDisk();
    void docRestoresSavedPage();
    void seekWhileLookingUp_data();
    void seekWhileLookingUp();
    void zoomAndPoint();
    void operations();
    void reward_data();
    void reward();
    void tools();
    void av_data();
    void av();
    void h5Sync();
    void reset();
    void protocolOne();

    void pageImages();
    void badInput();
    void lessonReplay();

private:
    std::unique_ptr<PainterBoard> m_board;
    std::unique_ptr<GetOffsetImage> m_images;
    QTemporaryDir m_dir;
    HttpStub m_stub;
};

void TestBoard::initTestCase()
{
    QVERIFY(m_stub.start());
    // The stub's pages, and the cloud-disk answer naming them.
    m_stub.setReply(QStringLiteral("/pages/cd-42/1.png"), {200, {{"Content-Type", "image/png"}}, png(400, 300, Qt::yellow)});
    m_stub.setReply(QStringLiteral("/pages/cd-42/2.png"), {200, {{"Content-Type", "image/png"}}, png(400, 600, Qt::cyan)});
    QByteArray answer = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/replies/marketing/app/api/t/cloud/disk/file/detail.json"));
    // The stub's port is known only after start, so the fixture holds the word PORT in its place,
    // and the page addresses then lead back to this stub.
    answer.replace("PORT", QByteArray::number(m_stub.port()));
    m_stub.setJson(QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail"), answer);
    // LuHttpClient takes its base address from this file, so it must be written and closed before
    // the path is handed over.
    const QString env = m_dir.path() + QStringLiteral("/Dodud.dll");
    QFile f(env);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:%1/v1.0.0\n")
                .arg(m_stub.port())
                .toUtf8());
    f.close();
    player::LuHttpClient::setEnvironmentFilePath(env);
    // Static, and not set again in init; firstDocTakesDefault and reset expect it in the
    // courseware signal.
    PlayerValues::token() = QStringLiteral("tok-board-123456");
    StudentData::gestance()->m_lessonId = QStringLiteral("7001");
}

void TestBoard::init()
{
    // The old board goes first, because it was given a plain pointer to the GetOffsetImage that
    // the next line replaces.
    m_board.reset();
    m_images = std::make_unique<GetOffsetImage>(PlayerPageImages::variant());
    m_images->setLayout({double(kW), double(kH), 1696, 954});
    m_images->setLessonId(QStringLiteral("7001"));
    m_board = std::make_unique<PainterBoard>();
    m_board->setPageImages(m_images.get());
    m_board->setSize(QSizeF(kW, kH));
    // Tests such as reward and lessonReplay change the viewer, so it is set again for each test.
    PlayerValues::userType() = QStringLiteral("TEA");
    PlayerValues::userId() = QStringLiteral("1001");
}

void TestBoard::dotOrPolyline_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("lineDrawn");
    QTest::newRow("3 points: a dot at the first") << 3 << false;
    QTest::newRow("4 points: the polyline") << 4 << true;
    QTest::newRow("1 point: a dot") << 1 << false;
}

void TestBoard::dotOrPolyline()
{
    QFETCH(int, points);
    QFETCH(bool, lineDrawn);
    QVector<QPointF> pts;
    // The points lie at x 0.1, 0.35, 0.6 and 0.85. A dot marks 0.1 alone, while a line also covers
    // 0.35 and 0.6, which are the places checked below.
    for (int i = 0; i < points; ++i)
        pts.append(QPointF(0.1 + 0.25 * i, 0.5));
    m_board->drawStroke(trail(pts));
    const QImage c = m_board->canvas();
    QCOMPARE(c.size(), QSize(kW, kH));
    QVERIFY(alphaAt(c, 0.1, 0.5) > 0);
    QCOMPARE(alphaAt(c, 0.35, 0.5) > 0, lineDrawn);
    QCOMPARE(alphaAt(c, 0.6, 0.5) > 0, lineDrawn);
    QCOMPARE(alphaAt(c, 0.1, 0.2), 0);
}

void TestBoard::erase_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("type 2 erases") << 2;
    QTest::newRow("type 0 erases") << 0;
}

void TestBoard::erase()
{
    QFETCH(int, type);
    const QVector<QPointF> line{{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}};
    m_board->drawStroke(trail(line, 1, QStringLiteral("ff0000"), 40000));
    QVERIFY(alphaAt(m_board->canvas(), 0.5, 0.5) == 255);
    // A vertical eraser stroke across the middle of the horizontal line. It has four points
    // because fewer would make just a dot. The crossing at 0.5 becomes fully transparent and the
    // line at 0.2 stays opaque.
    m_board->drawStroke(trail({{0.5, 0.3}, {0.5, 0.45}, {0.5, 0.55}, {0.5, 0.7}}, type, QStringLiteral("ff0000"), 20000));
    QCOMPARE(alphaAt(m_board->canvas(), 0.5, 0.5), 0);
    QVERIFY(alphaAt(m_board->canvas(), 0.2, 0.5) == 255);
}

void TestBoard::heightMapping()
{
    m_board->setSize(QSizeF(kW, 600));
    m_images->setCurrentImageHeight(1200);
    // The sign of the offset is dropped: -0.25 is kept as 0.25.
    m_board->getOffSetImage(0, -0.25, 1.0);
    QCOMPARE(m_board->offsetY(), 0.25);
    // The image is 1200 high on a board of 600: (1200 x 0.5 - 600 x 0.25) / 600 = 0.75.
    QCOMPARE(m_board->mappedY(0.5), 0.75);
}

void TestBoard::strokeNotJson()
{
    // drawStroke logs the text it could not parse and paints nothing. executeRecord has a message
    // of its own for this, checked in badInput.
    QTest::ignoreMessage(QtDebugMsg, "play video json parse error:{\"cmd\":\"trail\"");
    m_board->drawStroke(QStringLiteral("{\"cmd\":\"trail\""));
    QCOMPARE(Pixels::painted(m_board->canvas()), 0);
}

void TestBoard::unpairedValue()
{
    const QVector<QPointF> line{{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.2}, {0.7, 0.4}};
    m_board->drawStroke(trail(line));
    const QImage even = m_board->canvas();
    m_board->resetBoard();
    QJsonObject content = QJsonDocument::fromJson(trail(line).toUtf8()).object().value("content").toObject();
    QJsonArray pts = content.value("pts").toArray();
    // A ninth value is an x without its y. It must be dropped, so that the canvas equals the one
    // painted from the eight paired values.
    pts.append(990000);
    content.insert("pts", pts);
    m_board->drawStroke(rec(QStringLiteral("trail"), content));
    QCOMPARE(m_board->canvas(), even);
}

void TestBoard::resizeRedraws()
{
    m_board->executeRecord(trail({{0.1, 0.1}, {0.3, 0.1}, {0.5, 0.1}, {0.7, 0.1}}), QStringLiteral("1001"), 0);
    m_board->executeRecord(trail({{0.1, 0.9}, {0.3, 0.9}, {0.5, 0.9}, {0.7, 0.9}}, 1, QStringLiteral("0000ff")),
                           QStringLiteral("1001"), 0);
    // Executed strokes are kept along with the canvas; that is what lets a resize paint them again
    // at the new size instead of stretching the old picture.
    QCOMPARE(m_board->canvasStrokes().size(), 2);
    m_board->setSize(QSizeF(1600, 900));
    const QImage c = m_board->canvas();
    QCOMPARE(c.size(), QSize(1600, 900));
    QVERIFY(alphaAt(c, 0.4, 0.1) > 0);
    QVERIFY(alphaAt(c, 0.4, 0.9) > 0);
    // The new height also has to reach StudentData and the page images, which work out their own
    // sizes from it.
    QCOMPARE(StudentData::gestance()->midHeight, 900.0);
    QCOMPARE(m_images->imageBaseHeight(), 900.0);
}

void TestBoard::paintedAside_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("alone") << "";
    QTest::newRow("strokes come while it is painted") << "strokes";
    QTest::newRow("resized again") << "resize";
    QTest::newRow("the page changes") << "page";
}

// Hundreds of strokes repainted at once go to the worker thread; the canvas
// it gives is the one painting them one after the other would.
void TestBoard::paintedAside()
{
    QFETCH(QString, meanwhile);
    QStringList records;
    // A fixed seed gives the same strokes in every run, so a difference between the two canvases
    // can be repeated.
    quint32 seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Yields 0 to 0.9999 in steps of 0.0001.
        return double((seed >> 8) % 10000) / 10000.0;
    };
    for (int i = 0; i < 320; ++i) {
        QVector<QPointF> points;
        double x = next() * 0.9, y = next() * 0.9;
        // One to nine points per stroke, so dots and polylines are mixed. Starting below 0.9 and
        // adding up to 0.05 each time, some strokes run past the edge of the board.
        for (int k = 0, n = 1 + int(next() * 9); k < n; ++k)
            points.append(QPointF(x += next() * 0.05, y += next() * 0.05));
        // Strokes 4, 13, 22 and so on erase. Erasing makes the result depend on the order of
        // painting, which is what the comparison is meant to catch.
        records << trail(points, i % 9 == 4 ? 2 : 1, i % 2 ? QStringLiteral("ff0000") : QStringLiteral("0000ff"),
                         2000 + int(next() * 20000));
        // Other shapes go in between the strokes, so the repaint must keep them in their place
        // too; with the polygon below there are 322 records.
        if (i == 100)
            records << rec("ellipse", {{"rectX", "0.2"}, {"rectY", "0.2"}, {"rectWidth", "0.4"}, {"rectHeight", "0.3"},
                                       {"angle", "15"}, {"color", "00ff00"}});
        if (i == 200)
            records << rec("polygon", {{"trail", QJsonArray{QJsonObject{{"x", 0.1}, {"y", 0.8}}, QJsonObject{{"x", 0.5}, {"y", 0.6}}}},
                                       {"color", "000000"}});
    }
    // The first of these erases across the middle, so the canvas comes out right only if it is
    // applied after everything recorded earlier.
    const QStringList later{trail({{0.05, 0.5}, {0.5, 0.52}, {0.9, 0.55}, {0.95, 0.6}}, 2, QStringLiteral("ff0000"), 30000),
                            trail({{0.1, 0.1}, {0.2, 0.3}, {0.3, 0.2}, {0.4, 0.4}}, 1, QStringLiteral("00ffff"), 9000)};
    for (const QString &r : qAsConst(records))
        m_board->executeRecord(r, QStringLiteral("1001"), 0);

    QSignalSpy painted(m_board.get(), &PainterBoard::sigCanvasPainted);
    QSize size(1600, 900);
    m_board->setSize(size);
    // Proves that this resize really went to the worker; otherwise the cases below would test
    // nothing new.
    QVERIFY(m_board->canvasPending());
    QStringList expected = records;
    // Its painting under way.
    if (!meanwhile.isEmpty())
        QCoreApplication::processEvents();
    if (meanwhile == QLatin1String("strokes")) {
        for (const QString &r : later)
            m_board->executeRecord(r, QStringLiteral("1001"), 0);
        // Strokes that arrive during the painting must end up on top of its result, neither lost
        // nor painted twice.
        expected << later;
    } else if (meanwhile == QLatin1String("resize")) {
        // The picture for 1600 x 900 is out of date now; the canvas must end at 1200 x 675, and
        // sigCanvasPainted must still come just once.
        size = QSize(1200, 675);
        m_board->setSize(size);
    } else if (meanwhile == QLatin1String("page")) {
        // Type 2 adds a blank page and moves to it. The strokes being painted belong to the page
        // left behind, so only the one drawn afterwards may show.
        m_board->executeRecord(rec("page", {{"type", 2}}), QStringLiteral("1001"), 0);
        m_board->executeRecord(later.at(1), QStringLiteral("1001"), 0);
        expected = QStringList{later.at(1)};
    }
    QTRY_VERIFY(!m_board->canvasPending());
    if (meanwhile != QLatin1String("page"))
        QCOMPARE(painted.count(), 1);

    // The reference board gets its final size first and then one record at a time, so each is
    // painted directly; the check in the loop makes sure the worker never takes part.
    PainterBoard oneByOne;
    // Has its own page images, so sizing the reference board does not alter those of m_board.
    GetOffsetImage images(PlayerPageImages::variant());
    images.setLayout({double(kW), double(kH), 1696, 954});
    oneByOne.setPageImages(&images);
    oneByOne.setSize(size);
    if (meanwhile == QLatin1String("page"))
        oneByOne.executeRecord(rec("page", {{"type", 2}}), QStringLiteral("1001"), 0);
    for (const QString &r : qAsConst(expected)) {
        oneByOne.executeRecord(r, QStringLiteral("1001"), 0);
        QVERIFY(!oneByOne.canvasPending());
    }
    // Two blank canvases would be equal as well, so the comparison needs something painted.
    QVERIFY(Pixels::painted(oneByOne.canvas()) > 0);
    QCOMPARE(m_board->canvas(), oneByOne.canvas());
}

void TestBoard::drawPageHeights_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<double>("imageHeight");
    // 0.5 is a share of the board's height: 450 x 0.5 = 225.
    QTest::newRow("0.5: half the board") << 0.5 << "" << kH * 0.5;
    QTest::newRow("1: the board") << 1.0 << "" << double(kH);
    // With a real question id, height 1 means the height given to setCurrentImgHeight, 1300 here.
    // The ids -1 and -2 count as no question, so the board's 450 applies.
    QTest::newRow("1 with a question: the question image") << 1.0 << "q-9" << 1300.0;
    QTest::newRow("1 with -1: the board") << 1.0 << "-1" << double(kH);
    QTest::newRow("1 with -2: the board") << 1.0 << "-2" << double(kH);
}

void TestBoard::drawPageHeights()
{
    QFETCH(double, height);
    QFETCH(QString, questionId);
    QFETCH(double, imageHeight);
    m_board->setCurrentImgHeight(1300);
    // Leaves an offset from an earlier page, and the page below carries one as well. drawPage must
    // still start at the top, with offset 0 on the board and in the zoom signal.
    m_board->getOffSetImage(0, 0.4, 1.0);
    BoardPage page = BoardPage::image(QStringLiteral("http://x/y/z.png"));
    page.height = height;
    page.questionId = questionId;
    page.offsetY = 0.4;
    QSignalSpy zoom(m_board.get(), &PainterBoard::sigZoomInOut);
    m_board->drawPage(page);
    QCOMPARE(m_images->currentImageHeight(), imageHeight);
    QCOMPARE(m_board->offsetY(), 0.0);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.at(0).at(1).toDouble(), 0.0);
}

void TestBoard::drawPageOrder()
{
    BoardPage page = BoardPage::image(QStringLiteral("http://x/y/z.png"));
    PlaybackRecord r;
    r.text = trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}});
    page.trails.append(r);
    QStringList order;
    // Each slot looks at the canvas at the moment its signal comes, which shows where the painting
    // falls between the two signals.
    connect(m_board.get(), &PainterBoard::sigZoomInOut, this, [&](double x, double y, double z) {
        order << QStringLiteral("zoom %1 %2 %3 painted %4").arg(x).arg(y).arg(z).arg(Pixels::painted(m_board->canvas()) > 0);
    });
    connect(m_board.get(), &PainterBoard::changeBgimg, this, [&](QString url, double w, double h, QString q) {
        order << QStringLiteral("bg %1 %2 %3 [%4] painted %5").arg(url).arg(w).arg(h).arg(q).arg(Pixels::painted(m_board->canvas()) > 0);
    });
    m_board->drawPage(page);
    // The zoom is reset while the canvas is still empty, then the page's stroke is painted, and
    // the background is announced last.
    QCOMPARE(order, (QStringList{"zoom 0 0 1 painted 0", "bg http://x/y/z.png 1 1 [] painted 1"}));
    QCOMPARE(m_board->canvasStrokes().size(), 1);
}

void TestBoard::firstDocTakesDefault()
{
    const QString red = trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}});
    m_board->executeRecord(red, QStringLiteral("1001"), 0);
    QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
    QSignalSpy type(m_board.get(), &PainterBoard::sigSynCoursewareType);
    m_board->executeRecord(rec(QStringLiteral("doc"), {{"dockId", "d1"}, {"docType", 1}, {"urls", QJsonArray{"http://h/a/1.png", "http://h/a/2.png"}}}),
                           QStringLiteral("1001"), 0);
    // The first document takes over the DEFAULT page instead of leaving it beside its own. Page 0
    // is that blank page with its red stroke, and the two images follow as pages 1 and 2.
    QVERIFY(!m_board->pages().contains(QStringLiteral("DEFAULT")));
    QCOMPARE(m_board->currentDoc(), QStringLiteral("d1"));
    const QList<BoardPage> doc = m_board->pages().value(QStringLiteral("d1"));
    QCOMPARE(doc.size(), 3);
    QCOMPARE(doc.at(0).trails.size(), 1);
    QCOMPARE(doc.at(0).trails.at(0).text, red);
    // The first image is shown, not the blank page in front of it.
    QCOMPARE(m_board->currentPage(), 1);
    QCOMPARE(type.count(), 1);
    QCOMPARE(type.at(0).at(2).toString(), PlayerValues::token());
    QCOMPARE(bg.last().at(0).toString(), QStringLiteral("http://h/a/1.png"));
    // The first image page shows without the strokes of the blank page.
    QCOMPARE(Pixels::painted(m_board->canvas()), 0);
}

void TestBoard::pageGoTo_data()
{
    QTest::addColumn<int>("docType");
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("synced");
    // Page numbers are limited to those that exist. Two images and the blank page make 0 to 2, so
    // -5 becomes 0 and 99 becomes 2.
    QTest::newRow("-5: page 0") << 1 << -5 << 0 << 0;
    QTest::newRow("99 on three pages: 2") << 1 << 99 << 2 << 0;
    QTest::newRow("H5: the page is synced") << 3 << 1 << 1 << 1;
}

void TestBoard::pageGoTo()
{
    QFETCH(int, docType);
    QFETCH(int, pageNo);
    QFETCH(int, shown);
    QFETCH(int, synced);
    m_board->executeRecord(rec(QStringLiteral("doc"), {{"dockId", "d1"}, {"docType", docType}, {"h5Url", "http://h5/x"}, {"urls", QJsonArray{"http://h/a/1.png", "http://h/a/2.png"}}}),
                           QStringLiteral("1001"), 0);
    QCOMPARE(m_board->pages().value("d1").size(), 3);
    // Attached after the document has opened, so only what the page record causes is counted.
    QSignalSpy sync(m_board.get(), &PainterBoard::sigSynCoursewarePage);
    m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 1}, {"pageNo", pageNo}}), QStringLiteral("1001"), 0);
    QCOMPARE(m_board->currentPage(), shown);
    QCOMPARE(sync.count(), synced);
}

void TestBoard::pageAddDelete()
{
    for (int docType : {1, 3}) {
        // Both document types start from the same empty board; otherwise the second would find the
        // first one's pages.
        m_board->resetBoard();
        m_board->executeRecord(rec(QStringLiteral("doc"), {{"dockId", QStringLiteral("d%1").arg(docType)}, {"docType", docType}, {"urls", QJsonArray{"http://h/a/1.png"}}}),
                               QStringLiteral("1001"), 0);
        const QString doc = QStringLiteral("d%1").arg(docType);
        QSignalSpy opera(m_board.get(), &PainterBoard::sigPageOpera);
        // Starts from the blank page, since a new page goes in right after the one shown: [blank,
        // image] becomes [blank, new blank, image] with page 1 current.
        m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 1}, {"pageNo", 0}}), "1001", 0);
        m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 2}}), "1001", 0);
        QCOMPARE(m_board->currentPage(), 1);
        QCOMPARE(m_board->pages().value(doc).size(), 3);
        QCOMPARE(m_board->pages().value(doc).at(1).kind, 0);
        QCOMPARE(m_board->pages().value(doc).at(2).bgUrl, QStringLiteral("http://h/a/1.png"));
        m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 3}}), "1001", 0);
        // The two deletions take the three pages down to one.
        m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 3}}), "1001", 0);
        QCOMPARE(m_board->pages().value(doc).size(), 1);
        const int before = opera.count();
        // Only type 3 reports page changes: one add and two deletions make 3. Going to page 0
        // reports nothing, as the first entry is the add.
        QCOMPARE(before, docType == 3 ? 3 : 0);
        if (docType == 3)
            QCOMPARE(opera.at(0).at(0).toString(), QStringLiteral("add"));
        // The only page: replaced by a blank one, nothing emitted.
        QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
        m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 3}}), "1001", 0);
        QCOMPARE(m_board->pages().value(doc).size(), 1);
        QCOMPARE(m_board->pages().value(doc).at(0).kind, 0);
        QCOMPARE(m_board->pages().value(doc).at(0).bgUrl, QString());
        QCOMPARE(opera.count(), before);
        QCOMPARE(bg.count(), 0);
    }
}

void TestBoard::docFromCloudDisk()
{
    const QString path = QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail");
    // Other tests may have asked for the same document, and the count below must start from zero.
    m_stub.clearRequests();
    // The record names no urls, which is what makes the board ask the cloud disk, with the dock id
    // as fileId.
    const QString doc = rec(QStringLiteral("doc"), {{"dockId", "cd-42"}, {"docType", 1}});
    m_board->executeRecord(doc, "1001", 0);
    QCOMPARE(m_stub.count(path), 1);
    QCOMPARE(m_stub.lastRequest(path).query, (HttpStub::Pairs{{"fileId", "cd-42"}}));
    const QList<BoardPage> pages = m_board->pages().value("cd-42");
    // The blank page and the two images of the answer.
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages.at(1).bgUrl.endsWith(QLatin1String("/pages/cd-42/1.png")));
    // A seek replays from a reset: the document is not asked for again.
    m_board->resetBoard();
    m_board->executeRecord(doc, "1001", 0);
    QCOMPARE(m_stub.count(path), 1);
    QCOMPARE(m_board->pages().value("cd-42").size(), 3);
}

void TestBoard::seekWhileLookingUp_data()
{
    QTest::addColumn<bool>("seeking");
    QTest::newRow("the record played") << false;
    QTest::newRow("the record replayed by a seek") << true;
}

// Releases of the slider while a record waits for the cloud disk: the last
// one is where the lesson goes once the answer is in.
void TestBoard::seekWhileLookingUp()
{
    QFETCH(bool, seeking);
    const QString path = QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail");
    // Holds the answer back for 300 ms, long enough for the slider releases below to arrive during
    // the lookup.
    m_stub.setDelay(path, 300);
    // rec always writes ts 1000, so strokes at other times are built here. Where they land is of
    // no interest, only how many are executed.
    auto stroke = [](qint64 ts) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", "trail"}, {"uid", "1001"}, {"ts", ts},
                                                           {"content", QJsonObject{{"pts", QJsonArray{1, 2, 3, 4}}}}})
                                     .toJson(QJsonDocument::Compact));
    };
    QFile f(m_dir.path() + QStringLiteral("/busy.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringList{QStringLiteral("{\"cmd\":\"start\",\"uid\":\"1001\",\"ts\":1000,\"content\":{\"num\":1}}"),
                        rec(QStringLiteral("doc"), {{"dockId", "cd-42"}, {"docType", 1}}).replace("\"ts\":1000", "\"ts\":2000"),
                        stroke(3000), stroke(12000), stroke(25000), stroke(31000)}
                .join('\n')
                .toUtf8());
    f.close();
    m_board->setData(QStringLiteral("7001"), QStringLiteral("201902"), m_dir.path(), QStringLiteral("busy.txt"), 2);
    // From the start at 1000 to the last record at 31000.
    QCOMPARE(m_board->totalTime(), 30);
    QSignalSpy seeks(m_board.get(), &PainterBoard::sigSeek);
    // A zero timer needs a running event loop, so this fires while the board waits for the delayed
    // answer. Both releases happen then: the time shown follows at once to 20, while the clock
    // stands still.
    QTimer::singleShot(0, this, [this] {
        m_board->seekTime(5);
        m_board->seekTime(20);
        QCOMPARE(m_board->currentTime(), 20);
        QVERIFY(!m_board->isClockRunning());
    });
    // The two ways of reaching the document record: a seek that replays the records up to 10 s, or
    // normal playing.
    if (seeking) {
        m_board->seekTime(10);
    } else {
        m_board->play();
        m_board->play();
    }
    // The stub is shared, so the delay must not stay for later tests.
    m_stub.setDelay(path, 0);
    QCOMPARE(m_board->currentTime(), 20);
    // The target 5, and in the second row also 10, is overtaken: one sigSeek comes, with the last
    // target.
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.last().at(0).toLongLong(), qint64(20));
    // At 21 s: after the stroke of 12 s, before the one of 25 s.
    QCOMPARE(m_board->recIndex(), 3);
    // The strokes of 3000 and 12000 are on the first image page, each once, even though the lookup
    // was interrupted by the seeks.
    QCOMPARE(m_board->pages().value("cd-42").at(1).trails.size(), 2);
    QVERIFY(m_board->isClockRunning());
}

void TestBoard::docRestoresSavedPage()
{
    auto doc = [this](const QString &id) {
        m_board->executeRecord(rec(QStringLiteral("doc"), {{"dockId", id}, {"docType", 1}, {"urls", QJsonArray{"http://h/a/1.png", "http://h/a/2.png"}}}), "1001", 0);
    };
    doc("A");
    m_board->executeRecord(rec(QStringLiteral("page"), {{"type", 1}, {"pageNo", 2}}), "1001", 0);
    doc("B");
    QCOMPARE(m_board->currentPage(), 1);
    // Opening the document that is already open goes to page 0, not to the page where it stood.
    doc("B");
    QCOMPARE(m_board->currentPage(), 0);
    doc("A");
    QCOMPARE(m_board->currentDoc(), QStringLiteral("A"));
    // A was left at page 2 and returns there, not to the first image as on its first opening.
    QCOMPARE(m_board->currentPage(), 2);
}

void TestBoard::zoomAndPoint()
{
    QSignalSpy zoom(m_board.get(), &PainterBoard::sigZoomInOut);
    // Offsets are accepted in both forms: 0.5 is taken as it is, and 250000 is read as millionths
    // and becomes 0.25.
    m_board->executeRecord(rec(QStringLiteral("zoom"), {{"offsetX", 0.5}, {"offsetY", 250000}, {"ratio", 2}}), "1001", 0);
    QCOMPARE(zoom.count(), 1);
    QCOMPARE(zoom.at(0), (QVariantList{0.5, 0.25, 2.0}));

    // An image twice as high as the board, 900 against 450, so the pointer's y depends on the
    // offset as well as on the recorded value.
    m_images->setCurrentImageHeight(2 * kH);
    m_board->getOffSetImage(0, 0.5, 1.0);
    QSignalSpy point(m_board.get(), &PainterBoard::sigCursorPointer);
    m_board->executeRecord(rec(QStringLiteral("point"), {{"x", 250000}, {"y", 500000}}), "1001", 0);
    QCOMPARE(point.count(), 1);
    QCOMPARE(point.at(0).at(0).toDouble(), kW * 0.25);
    // (900 x 0.5 - 450 x 0.5) / 450 = 0.5
    QCOMPARE(point.at(0).at(1).toDouble(), kH * 0.5);
}

void TestBoard::operations()
{
    const QString mine = trail({{0.1, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}});
    // trail always writes uid 1001, so its content is wrapped again under 2002 to have strokes of
    // a second user.
    const QString first = rec("trail", QJsonDocument::fromJson(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}).toUtf8()).object().value("content").toObject(), "2002");
    const QString second = rec("trail", QJsonDocument::fromJson(trail({{0.1, 0.8}, {0.3, 0.8}, {0.5, 0.8}, {0.7, 0.8}}).toUtf8()).object().value("content").toObject(), "2002");
    m_board->executeRecord(mine, "1001", 0);
    m_board->executeRecord(first, "2002", 0);
    m_board->executeRecord(second, "2002", 0);

    // Type 1 takes away both strokes of user 2002 from view and leaves the other user's. The page
    // still holds all three trails.
    m_board->executeRecord(rec(QStringLiteral("operation"), {{"type", 1}}, "2002"), "2002", 0);
    QVERIFY(alphaAt(m_board->canvas(), 0.4, 0.2) > 0);
    QCOMPARE(alphaAt(m_board->canvas(), 0.4, 0.5), 0);
    QCOMPARE(alphaAt(m_board->canvas(), 0.4, 0.8), 0);
    QCOMPARE(m_board->pages().value("DEFAULT").at(0).trails.size(), 3);

    // Type 2 removes that user's last trail for good, which leaves two. It also brings the earlier
    // one at 0.5 back into view.
    m_board->executeRecord(rec(QStringLiteral("operation"), {{"type", 2}}, "2002"), "2002", 0);
    QCOMPARE(m_board->pages().value("DEFAULT").at(0).trails.size(), 2);
    QVERIFY(alphaAt(m_board->canvas(), 0.4, 0.5) > 0);
    QCOMPARE(alphaAt(m_board->canvas(), 0.4, 0.8), 0);
}

void TestBoard::reward_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("rewarded");
    QTest::addColumn<int>("rewards");
    // The viewer is 1001. A teacher gets one signal for any reward, and a viewer who is rewarded
    // gets one for that; a rewarded teacher viewer gets both.
    QTest::newRow("teacher viewer, another rewarded") << "TEA" << "2002" << 1;
    QTest::newRow("teacher viewer rewarded") << "TEA" << "1001" << 2;
    QTest::newRow("student viewer, another rewarded") << "STU" << "2002" << 0;
    QTest::newRow("student viewer rewarded") << "STU" << "1001" << 1;
}

void TestBoard::reward()
{
    QFETCH(QString, userType);
    QFETCH(QString, rewarded);
    QFETCH(int, rewards);
    PlayerValues::userType() = userType;
    QSignalSpy spy(m_board.get(), &PainterBoard::sigReward);
    // The uid inside the content decides who is rewarded. The record's own uid is 1001 in every
    // row, and the student row for 2002 still expects no signal.
    m_board->executeRecord(rec(QStringLiteral("reward"), {{"uid", rewarded}}), "1001", 0);
    QCOMPARE(spy.count(), rewards);
}

void TestBoard::tools()
{
    QSignalSpy roll(m_board.get(), &PainterBoard::sigRoll);
    QSignalSpy responder(m_board.get(), &PainterBoard::sigResponder);
    QSignalSpy timer(m_board.get(), &PainterBoard::sigTimer);
    QSignalSpy anim(m_board.get(), &PainterBoard::sigPlayAnimation);
    const QJsonObject r{{"type", 3}, {"name", "王"}};
    const QJsonObject s{{"type", 1}, {"time", 10}};
    const QJsonObject t{{"flag", 1}, {"type", 2}, {"time", 60}};
    m_board->executeRecord(rec("roll", r), "1001", 0);
    m_board->executeRecord(rec("responder", s), "1001", 0);
    m_board->executeRecord(rec("timer", t), "1001", 0);
    m_board->executeRecord(rec("playAnimation", {{"step", 4}, {"pageId", "p-7"}, {"dockId", "h5-1"}, {"pageNo", 2}}), "1001", 0);
    // These three pass the record's content on whole, so the receiver gets every field as
    // recorded.
    QCOMPARE(roll.at(0).at(0).toJsonObject(), r);
    QCOMPARE(responder.at(0).at(0).toJsonObject(), s);
    QCOMPARE(timer.at(0).at(0).toJsonObject(), t);
    QCOMPARE(anim.at(0), (QVariantList{"p-7", 4}));
    // A step is also remembered with its document and page, because the document may be opened
    // only later; h5Sync depends on that.
    QCOMPARE(m_board->animations().size(), 1);
    QCOMPARE(m_board->animations().at(0).dockId, QStringLiteral("h5-1"));
    QCOMPARE(m_board->animations().at(0).kind, QStringLiteral("3"));
    QCOMPARE(m_board->animations().at(0).pageNo, QStringLiteral("2"));
    QCOMPARE(m_board->animations().at(0).step, 4);
}

void TestBoard::av_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("kind");
    QTest::newRow("0 mp3: play audio") << 0 << "mp3" << "play" << "audio";
    QTest::newRow("1 mp4: pause video") << 1 << "mp4" << "pause" << "video";
    QTest::newRow("2 wav: stop audio") << 2 << "wav" << "stop" << "audio";
    // Suffixes are compared with their case, so "MP3" matches no kind, and the kind stays empty on
    // a new board.
    QTest::newRow("MP3 leaves the kind") << 0 << "MP3" << "play" << "";
    // Only flags 0, 1 and 2 set the control; any other value leaves it as it was.
    QTest::newRow("flag 7 leaves the control") << 7 << "rmvb" << "" << "video";
}

void TestBoard::av()
{
    QFETCH(int, flag);
    QFETCH(QString, suffix);
    QFETCH(QString, control);
    QFETCH(QString, kind);
    QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
    QSignalSpy type(m_board.get(), &PainterBoard::sigSynCoursewareType);
    // The last argument is the record's time, kept as avTs; the ts inside the JSON is 1000 and is
    // not used for it.
    m_board->executeRecord(rec("av", {{"flag", flag}, {"time", 12}, {"dockId", "av-1"}, {"path", "/m/a." + suffix}, {"suffix", suffix}}), "1001", 4321);
    QCOMPARE(m_board->controlType(), control);
    QCOMPARE(m_board->vaType(), kind);
    QCOMPARE(m_board->avUrl(), "/m/a." + suffix);
    QCOMPARE(m_board->startTime(), QStringLiteral("12"));
    QCOMPARE(m_board->avTs(), qint64(4321));
    // Media leaves the page alone: neither the background nor the courseware type may change.
    QCOMPARE(bg.count() + type.count(), 0);
    // A known dock id: the remembered path, its kind from the path's suffix.
    m_board->executeRecord(rec("av", {{"flag", 1}, {"time", 20}, {"dockId", "av-1"}, {"path", "/other.mp4"}, {"suffix", "mp4"}}), "1001", 5000);
    QCOMPARE(m_board->avUrl(), "/m/a." + suffix);
    QCOMPARE(m_board->controlType(), QStringLiteral("pause"));
    QCOMPARE(m_board->startTime(), QStringLiteral("20"));
}

void TestBoard::h5Sync()
{
    QSignalSpy info(m_board.get(), &PainterBoard::sigSynCoursewareInfo);
    // The steps are recorded before the document opens. On opening, each page takes the latest
    // step for its document and number, so page 1 gets 3 and not the earlier 2.
    m_board->executeRecord(rec("playAnimation", {{"step", 2}, {"pageId", "p"}, {"dockId", "h5-1"}, {"pageNo", 1}}), "1001", 0);
    m_board->executeRecord(rec("playAnimation", {{"step", 5}, {"pageId", "p"}, {"dockId", "h5-10"}, {"pageNo", 2}}), "1001", 0);
    m_board->executeRecord(rec("playAnimation", {{"step", 3}, {"pageId", "p"}, {"dockId", "h5-1"}, {"pageNo", 1}}), "1001", 0);
    m_board->executeRecord(rec("doc", {{"dockId", "h5-1"}, {"docType", 3}, {"h5Url", "http://h5/c"}, {"urls", QJsonArray{"u1", "u2"}}}), "1001", 0);
    QCOMPARE(info.count(), 1);
    const QJsonObject o = info.at(0).at(0).toJsonObject();
    QCOMPARE(o.value("lessonId").toString(), QStringLiteral("7001"));
    QCOMPARE(o.value("h5Url").toString(), QStringLiteral("http://h5/c"));
    QCOMPARE(o.value("courseWareId").toString(), QStringLiteral("h5-1"));
    QCOMPARE(o.value("courseWareType").toInt(), 3);
    // The H5 document opens on page 1 as well, since page 0 is the blank page; that is also why
    // two urls give three entries in pageInfos.
    QCOMPARE(o.value("currentPageNo").toInt(), 1);
    const QJsonArray pages = o.value("pageInfos").toArray();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(1).toObject(), (QJsonObject{{"courseWareType", 1}, {"pageNo", 1}, {"url", ""}, {"currentAnimStep", 3}}));
    // "h5-10" is another document.
    QCOMPARE(pages.at(2).toObject().value("currentAnimStep").toInt(), 0);
    QCOMPARE(pages.at(0).toObject().value("courseWareType").toInt(), 0);
}

void TestBoard::reset()
{
    m_board->executeRecord(rec("doc", {{"dockId", "d1"}, {"docType", 1}, {"urls", QJsonArray{"http://h/a/1.png"}}}), "1001", 0);
    m_board->executeRecord(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}), "1001", 0);
    m_board->executeRecord(rec("playAnimation", {{"step", 1}, {"dockId", "d1"}}), "1001", 0);
    // Attached after the setup, so the first entry of each spy comes from resetBoard itself.
    QSignalSpy type(m_board.get(), &PainterBoard::sigSynCoursewareType);
    QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
    m_board->resetBoard();
    // The document is gone and a single DEFAULT page remains, the same state a seek starts its
    // replay from.
    QCOMPARE(m_board->pages().keys(), QStringList{"DEFAULT"});
    QCOMPARE(m_board->pages().value("DEFAULT").size(), 1);
    QCOMPARE(m_board->currentDoc(), QStringLiteral("DEFAULT"));
    QCOMPARE(m_board->currentPage(), 0);
    QCOMPARE(type.at(0), (QVariantList{0, "", PlayerValues::token()}));
    QCOMPARE(bg.at(0), (QVariantList{"", 1.0, 1.0, ""}));
    QCOMPARE(Pixels::painted(m_board->canvas()), 0);
    QVERIFY(m_board->canvasStrokes().isEmpty());
    QVERIFY(m_board->animations().isEmpty());
}

void TestBoard::protocolOne()
{
    m_board->setProtocolType(1);
    QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
    QJsonObject drawTrail = QJsonDocument::fromJson(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}).toUtf8()).object();
    QJsonObject plainTrail = drawTrail;
    // Added after the copy was made, so the two records differ in the domain alone.
    drawTrail.insert("domain", "draw");
    m_board->executeRecord(QString::fromUtf8(QJsonDocument(plainTrail).toJson()), "1001", 0);
    // Under protocol 1 a trail without the "draw" domain is ignored, and so is the document record
    // below, which has no domain either.
    QCOMPARE(Pixels::painted(m_board->canvas()), 0);
    m_board->executeRecord(rec("doc", {{"dockId", "d1"}, {"urls", QJsonArray{"u"}}}), "1001", 0);
    QCOMPARE(m_board->currentDoc(), QStringLiteral("DEFAULT"));
    QCOMPARE(bg.count(), 0);
    m_board->executeRecord(QString::fromUtf8(QJsonDocument(drawTrail).toJson()), "1001", 0);
    QVERIFY(alphaAt(m_board->canvas(), 0.4, 0.5) > 0);
}

void TestBoard::pageImages()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString url = m_stub.url(QStringLiteral("/pages/cd-42/2.png"));
    QSignalSpy status(m_images.get(), &GetOffsetImage::sigDownLoadSuccess);
    m_board->getOffsetImage(url, 0);
    // Each call sends true and then false, whether the picture is downloaded or already on disk.
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toBool(), true);
    QCOMPARE(status.at(1).at(0).toBool(), false);
    // 400 x 600 scaled to the board's 800 wide: 600 x 800 / 400.
    QCOMPARE(m_images->image().size(), QSize(kW, 1200));
    // The file name joins the last folder and the file of the address: cd-42 and 2.png give
    // cd-422.png. The lesson id names the folder, so lessons do not share pictures.
    QVERIFY(QFile::exists(docs + QStringLiteral("/Lumo/PlayerImage/7001/cd-422.png")));
    const int asked = m_stub.count(QStringLiteral("/pages/cd-42/2.png"));
    m_board->getOffsetImage(url, 0);
    QCOMPARE(status.count(), 4);
    QCOMPARE(status.at(2).at(0).toBool(), true);
    QCOMPARE(status.at(3).at(0).toBool(), false);
    // The second call is served from the saved file, so the stub sees no further request.
    QCOMPARE(m_stub.count(QStringLiteral("/pages/cd-42/2.png")), asked);

    // Another lesson: another folder; a lesson id that climbs stays inside.
    m_images->setLessonId(QStringLiteral("7002"));
    m_board->getOffsetImage(url, 0);
    QVERIFY(QFile::exists(docs + QStringLiteral("/Lumo/PlayerImage/7002/cd-422.png")));
    // The id becomes part of a path, so ".." must not lead out of the PlayerImage folder. The
    // picture is still saved, under a folder name without the dots.
    m_images->setLessonId(QStringLiteral("../x"));
    m_board->getOffsetImage(url, 0);
    QVERIFY(m_images->imagePath().startsWith(docs + QStringLiteral("/Lumo/PlayerImage/")));
    QVERIFY(!m_images->imagePath().contains(QLatin1String("..")));
    QVERIFY(QFile::exists(m_images->imagePath() + QStringLiteral("cd-422.png")));

    // Short addresses get names of their own.
    QVERIFY(GetOffsetImage::cacheFileName(QStringLiteral("x.png"), true)
            != GetOffsetImage::cacheFileName(QStringLiteral("y.png"), true));
    QVERIFY(GetOffsetImage::cacheFileName(QStringLiteral("x.png"), true).endsWith(QLatin1String(".jpg")));
    // Not a picture: nothing kept, no crash.
    m_stub.setReply(QStringLiteral("/pages/bad/0.png"), {200, {}, QByteArray("not a picture")});
    // The stub answers 200 here, so the content itself has to be found unusable. Saving it would
    // make later calls take the bad file from disk.
    m_board->getOffsetImage(m_stub.url(QStringLiteral("/pages/bad/0.png")), 0);
    QVERIFY(m_images->image().isNull());
    QVERIFY(!QFile::exists(m_images->imagePath() + QStringLiteral("bad0.png")));
}

void TestBoard::badInput()
{
    QTest::ignoreMessage(QtDebugMsg, "json 解析错误:not json");
    m_board->executeRecord(QStringLiteral("not json"), "1001", 0);
    // Valid JSON with wrong types, numbers far out of range, too few values, or no object at the
    // top. The conversion to int needs care here: 1e300 does not fit.
    const QStringList odd{
        QStringLiteral("{\"cmd\":\"trail\",\"content\":{\"pts\":\"x\",\"width\":\"w\",\"type\":[1]}}"),
        QStringLiteral("{\"cmd\":\"trail\",\"content\":{\"pts\":[1e300,-1e300,5e299,7,3],\"width\":1e300,\"type\":1}}"),
        QStringLiteral("{\"cmd\":\"trail\",\"content\":{\"pts\":[1,2,3],\"width\":2000,\"type\":1}}"),
        QStringLiteral("{\"cmd\":\"page\",\"content\":{\"type\":\"1\",\"pageNo\":\"x\"}}"),
        QStringLiteral("{\"cmd\":\"page\",\"content\":{\"type\":1,\"pageNo\":2147483647}}"),
        QStringLiteral("{\"cmd\":\"doc\",\"content\":{\"dockId\":5,\"urls\":\"x\"}}"),
        QStringLiteral("{\"cmd\":\"av\",\"content\":{\"flag\":\"0\",\"path\":[],\"dockId\":{}}}"),
        QStringLiteral("{\"cmd\":\"operation\",\"uid\":[1],\"content\":{\"type\":2}}"),
        QStringLiteral("{\"cmd\":\"ellipse\",\"content\":{\"rectX\":\"1e308\",\"rectY\":\"x\",\"angle\":\"nan\"}}"),
        QStringLiteral("{\"cmd\":\"point\",\"content\":7}"),
        QStringLiteral("{\"cmd\":\"zoom\",\"content\":[]}"),
        QStringLiteral("[1,2]"),
    };
    // Nothing is compared inside this loop; getting through it without a crash is the test. Both
    // entry points run, as drawStroke can be called without executeRecord.
    for (const QString &text : odd) {
        m_board->executeRecord(text, "1001", 0);
        m_board->drawStroke(text);
    }
    // A document the cloud disk does not know: no image pages, a blank page shows.
    m_stub.enqueueReply(QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail"), {500, {}, "{}"});
    QSignalSpy bg(m_board.get(), &PainterBoard::changeBgimg);
    m_board->executeRecord(rec("doc", {{"dockId", "gone"}, {"docType", 1}}), "1001", 0);
    // The document becomes current even though its lookup failed, and it shows a blank page: no
    // address and height 1.
    QCOMPARE(m_board->currentDoc(), QStringLiteral("gone"));
    QVERIFY(bg.count() >= 1);
    QCOMPARE(bg.last(), (QVariantList{"", 1.0, 1.0, ""}));
    // Drawing on the document without images must still work.
    m_board->executeRecord(trail({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}}), "1001", 0);
}

void TestBoard::lessonReplay()
{
    PlaybackLesson lesson;
    QTemporaryDir dir;
    QString text = QString::fromUtf8(readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/board/1.txt")));
    QFile copy(dir.path() + QStringLiteral("/1.txt"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text.toUtf8());
    copy.close();
    QVERIFY(lesson.load(dir.path(), QStringLiteral("1.txt"), 2));
    // A student this time, so only a reward for 2002 itself is signalled.
    PlayerValues::userType() = QStringLiteral("STU");
    PlayerValues::userId() = QStringLiteral("2002");
    QSignalSpy reward(m_board.get(), &PainterBoard::sigReward);
    QSignalSpy timer(m_board.get(), &PainterBoard::sigTimer);
    QSignalSpy pointer(m_board.get(), &PainterBoard::sigCursorPointer);
    // Runs the whole lesson in order without the clock, just as fast as the records can be
    // executed.
    for (const auto &segment : lesson.segments)
        for (const PlaybackRecord &r : segment)
            m_board->executeRecord(r.text, r.uid, r.ts);

    const QImage c = m_board->canvas();
    // Page 1 of the cloud-disk document: the blue stroke at 0.8, nothing of the
    // red stroke (page 0) or the undone green one.
    const auto band = [&](double y, double x0, double x1) {
        return QRect(int(x0 * c.width()), int(y * c.height()) - 4, int((x1 - x0) * c.width()), 8);
    };
    QVERIFY(Pixels::painted(c, band(0.8, 0.15, 0.65)) > 100);
    QCOMPARE(Pixels::painted(c, band(0.1, 0.15, 0.35)), 0);
    QCOMPARE(Pixels::painted(c, band(0.3, 0.65, 0.85)), 0);
    // Pixel (320, 360), on the stroke itself; full blue tells it from the red and green ones.
    QCOMPARE(qBlue(c.pixel(int(0.4 * c.width()), int(0.8 * c.height()))), 255);
    QCOMPARE(m_board->currentDoc(), QStringLiteral("cd-42"));
    QCOMPARE(m_board->currentPage(), 1);
    QCOMPARE(reward.count(), 1);
    QCOMPARE(timer.count(), 1);
    QCOMPARE(pointer.count(), 1);
    // The av record's state remains after the replay, as no later record in the lesson changes it.
    QCOMPARE(m_board->vaType(), QStringLiteral("audio"));
    QCOMPARE(m_board->controlType(), QStringLiteral("play"));
    // The red stroke lives on page 0 of the document.
    QCOMPARE(m_board->pages().value("cd-42").at(0).trails.size(), 1);
}

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
