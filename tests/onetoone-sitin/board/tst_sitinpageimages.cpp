// The sit-in's page images: cached once per lesson under the last two parts of
// the address, kept as downloaded, cut into the scrolled window, each download
// reported; failures give an empty window and leave nothing behind.
#include "DocumentsFolder.h"
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "onetoone-sitin/board/TrailBoard.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using onetoone_sitin::TrailBoard;

namespace {
// Page images are made at this width and whole multiples of this height, so in the normal layout
// one image row is one board row and the expected rows need no scaling.
const double kMidWidth = 1536;
const double kMidHeight = 864;

// Each row tells its own number: red the low byte, green the high one.
QImage rowImage(int height)
{
    QImage image(int(kMidWidth), height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // One byte repeats after 256 rows, so the second byte holds the multiple: row 1728 is 6 x
        // 256 + 192, painted red 192, green 6.
        const QRgb c = qRgb(y & 0xff, (y >> 8) & 0xff, 0);
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), c);
    }
    return image;
}

// PNG is lossless, so the row numbers in the colours survive the trip. The stub's .jpg addresses
// serve these PNG bytes too.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Undoes rowImage: the colour of the top row tells at which page row the window was cut. The slice
// must not be null, so failures() checks isNull instead.
int rowOf(const QImage &slice)
{
    const QRgb c = slice.pixel(slice.width() / 2, 0);
    return qRed(c) | (qGreen(c) << 8);
}
} // namespace

// Each test takes a fresh GetOffsetImage from make(), lets it fetch from the shared stub and then
// compares three traces: the stub's request count, the reports in m_records and the files in the
// lesson's folder.
class TestSitinPageImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cacheNames_data();
    void cacheNames();
    void downloadOnceAndReport();
    void windows_data();
    void windows();
    void fullScreenWindow();
    void failures_data();
    void failures();
    void namesStayInTheLessonFolder();

private:
    GetOffsetImage *make(const QString &lesson);
    // Valid only once initTestCase has started the stub, as the port is known from then on.
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_stub.port()).arg(path); }

    HttpStub m_stub;
    // Filled by the callback that make() hands to the image rules; init() empties it, so the sizes
    // compared are those of one test row.
    QList<QJsonObject> m_records;
    // Declared after m_records, so it is destroyed first and its callback never outlives the list
    // it appends to.
    QScopedPointer<GetOffsetImage> m_images;
    int m_lesson = 0;
};

void TestSitinPageImages::initTestCase()
{
    // The test's home outlives a run: start without an earlier run's cache.
    QDir(DocumentsFolder::path() + QStringLiteral("/Lumo/Image")).removeRecursively();
    QVERIFY(m_stub.start());
    m_stub.setReply(QStringLiteral("/12/p3.jpg"), {200, {}, png(rowImage(2592))});
    // Ends in the same two parts as the address above. It has a good reply of its own, so a
    // needless second download would succeed and show in the request count.
    m_stub.setReply(QStringLiteral("/other/12/p3.jpg"), {200, {}, png(rowImage(2592))});
    // 2592 rows are three boards of 864; the page below is exactly one board.
    m_stub.setReply(QStringLiteral("/tall/p.png"), {200, {}, png(rowImage(2592))});
    m_stub.setReply(QStringLiteral("/one/p.png"), {200, {}, png(rowImage(864))});
}

// Qt Test runs this before every data row too. The stub's replies stay; only the traces of the
// previous row go.
void TestSitinPageImages::init()
{
    m_records.clear();
    m_stub.clearRequests();
}

GetOffsetImage *TestSitinPageImages::make(const QString &lesson)
{
    // Deletes the previous object, so a pointer from an earlier make() call is dead after this.
    m_images.reset(new GetOffsetImage(
        TrailBoard::pageImageRules([this](const QJsonObject &record) { m_records.append(record); })));
    // The counter gives every call its own lesson folder. Without it the rows of windows() would
    // find the page cached by an earlier row.
    m_images->setLessonId(lesson + QString::number(++m_lesson));
    GetOffsetImage::Layout layout;
    layout.midWidth = kMidWidth;
    layout.midHeight = kMidHeight;
    layout.fullWidth = 1696;
    layout.fullHeight = 954;
    m_images->setLayout(layout);
    // Keeps the silent-server row short, well under the 10 seconds that failures() allows.
    m_images->setDownloadTimeoutMs(1500);
    return m_images.data();
}

void TestSitinPageImages::cacheNames_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder and file") << "http://h/c/12/p3.jpg" << "12p3.jpg";
    QTest::newRow("host and file: two parts suffice") << "http://h/p.png" << "hp.png";
    // With fewer than two parts there is no folder to join, so a fixed name is expected.
    QTest::newRow("one part") << "p.png" << "temp.jpg";
    QTest::newRow("a slash-free name stays plain") << "a/b" << "ab";
}

void TestSitinPageImages::cacheNames()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(GetOffsetImage::cacheFileName(address, TrailBoard::pageImageRules({})), name);
}

void TestSitinPageImages::downloadOnceAndReport()
{
    GetOffsetImage *images = make(QStringLiteral("L"));
    const QImage first = images->downLoadImage(url(QStringLiteral("/12/p3.jpg")));
    QCOMPARE(first.size(), QSize(1536, 2592));
    // The name is appended directly, so imagePath() has to end with a separator.
    QVERIFY(QFile::exists(images->imagePath() + QStringLiteral("12p3.jpg")));
    QVERIFY(images->imagePath().startsWith(DocumentsFolder::path() + QStringLiteral("/Lumo/Image/L")));
    QCOMPARE(images->currentImageHeight(), 2592.0);

    QCOMPARE(m_records.size(), 1);
    const QJsonObject record = m_records.first();
    // QJsonObject returns its keys sorted, hence the alphabetical order here.
    QCOMPARE(record.keys(), QStringList({"coursewareUrl", "downLoadResult", "endDownLoadTime", "startDownLoadTime"}));
    QCOMPARE(record.value("coursewareUrl").toString(), url(QStringLiteral("/12/p3.jpg")));
    QCOMPARE(record.value("downLoadResult").toString(), QStringLiteral("success"));
    QVERIFY(record.value("startDownLoadTime").isDouble());
    // Equal times are allowed, since a local download can finish within one clock step.
    QVERIFY(record.value("endDownLoadTime").toDouble() >= record.value("startDownLoadTime").toDouble());

    // Again, and under another address with the same last two parts: from disk.
    QCOMPARE(images->downLoadImage(url(QStringLiteral("/12/p3.jpg"))).size(), QSize(1536, 2592));
    QCOMPARE(images->downLoadImage(url(QStringLiteral("/other/12/p3.jpg"))).size(), QSize(1536, 2592));
    QCOMPARE(m_stub.count(), 1);
    // Only real downloads are reported; the two reads from disk add no record.
    QCOMPARE(m_records.size(), 1);
}

void TestSitinPageImages::windows_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("scroll");
    QTest::addColumn<int>("row");
    QTest::newRow("one board high: no scrolling") << "/one/p.png" << 0.7 << 0;
    QTest::newRow("one board high, back up") << "/one/p.png" << -0.5 << 0;
    // The last full window starts at height minus one board: 3 - 1 = 2, and 2 x 864 = row 1728.
    // For a page one board high the same limit is 0.
    QTest::newRow("three high: 5 stops at 2") << "/tall/p.png" << 5.0 << 1728;
    QTest::newRow("three high: 1.5") << "/tall/p.png" << 1.5 << 1296;
    // A negative scroll counts by its size: -1 becomes 1, which is row 864.
    QTest::newRow("three high: -1 as 1") << "/tall/p.png" << -1.0 << 864;
}

void TestSitinPageImages::windows()
{
    QFETCH(QString, path);
    QFETCH(double, scroll);
    QFETCH(int, row);
    GetOffsetImage *images = make(QStringLiteral("W"));
    QSignalSpy heights(images, &GetOffsetImage::sigCurrentImageHeight);
    QSignalSpy shown(images, &GetOffsetImage::reShowOffsetImage);
    images->getOffSetImage(url(path), 0.0);
    QCOMPARE(heights.size(), 1);
    QCOMPARE(rowOf(images->currentSlice()), 0);
    // This overload cuts the page already loaded at a new offset; together with the first call
    // that makes two show signals.
    images->getOffSetImage(scroll);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(images->currentSlice().size(), QSize(1536, 864));
    QCOMPARE(rowOf(images->currentSlice()), row);
    QCOMPARE(images->resetOffsetY(-0.5, 1), 0.5);
}

void TestSitinPageImages::fullScreenWindow()
{
    GetOffsetImage *images = make(QStringLiteral("F"));
    images->setImageBaseHeight(1000);
    QSignalSpy heights(images, &GetOffsetImage::sigCurrentImageHeight);
    // Must be set before the call that logs the line; the test also fails if the message never
    // comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^tempHeightToGet 1000 864")));
    images->getOffSetImage(url(QStringLiteral("/tall/p.png")), 1.0);
    // 2592 x 954 / 864 = 2862 rows at the full-screen width, cut at 954.
    QCOMPARE(heights.size(), 1);
    QCOMPARE(heights.first().first().toDouble(), 2862.0);
    QCOMPARE(images->currentSlice().size(), QSize(1696, 954));
    const int row = rowOf(images->currentSlice());
    // Scroll 1.0 starts at scaled row 954, which is source row 954 x 864 / 954 = 864. Scaling may
    // blend neighbouring rows, so two rows of difference are accepted.
    QVERIFY2(qAbs(row - 864) <= 2, qPrintable(QString::number(row)));
}

void TestSitinPageImages::failures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("not an image") << "garbage";
    QTest::newRow("silent server, bounded") << "silent";
    QTest::newRow("cut-off reply") << "cut";
}

void TestSitinPageImages::failures()
{
    QFETCH(QString, mode);
    const QString path = QStringLiteral("/bad/%1.png").arg(mode);
    if (mode == QLatin1String("garbage")) {
        // Status 200 with a full body: the transfer succeeds and only decoding can fail.
        m_stub.setReply(path, {200, {}, QByteArray(4000, 'x')});
    } else if (mode == QLatin1String("silent")) {
        m_stub.setNeverAnswer(path);
    } else {
        // The picture itself is valid, so the failure comes from the cut alone.
        m_stub.setReply(path, {200, {}, png(rowImage(2592))});
        m_stub.setCutShort(path, 500);
    }
    GetOffsetImage *images = make(QStringLiteral("X"));
    QSignalSpy heights(images, &GetOffsetImage::sigCurrentImageHeight);
    QElapsedTimer clock;
    clock.start();
    images->getOffSetImage(url(path), 0.5);
    QVERIFY(clock.elapsed() < 10000);
    // A failure is still announced once, with height 0, so listeners don't keep the height of the
    // page before.
    QCOMPARE(heights.size(), 1);
    QCOMPARE(heights.first().first().toDouble(), 0.0);
    QVERIFY(images->currentSlice().isNull());
    images->getOffSetImage(1.0);
    QVERIFY(images->currentSlice().isNull());
    QCOMPARE(images->resetOffsetY(0.5, 2), 0.0);
    // Still one record after the second call: scrolling over a failed page does not download
    // again.
    QCOMPARE(m_records.size(), 1);
    QCOMPARE(m_records.first().value("downLoadResult").toString(), QStringLiteral("failed"));
    // Hidden files are listed too, so a leftover partial file under a dot name would be caught.
    QVERIFY(QDir(images->imagePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestSitinPageImages::namesStayInTheLessonFolder()
{
    // The dots in the address below resolve to the root, so both spellings get an image, whichever
    // path the client requests.
    m_stub.setReply(QStringLiteral("/"), {200, {}, png(rowImage(864))});
    m_stub.setReply(QStringLiteral("/a/../.."), {200, {}, png(rowImage(864))});
    GetOffsetImage *images = make(QStringLiteral("N"));
    const QString root = DocumentsFolder::path();
    images->downLoadImage(url(QStringLiteral("/a/../..")));
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // absolutePath() has no trailing slash, so a file lying directly in Image, outside a
        // lesson folder, fails here as well.
        QVERIFY2(QFileInfo(file).absolutePath().startsWith(root + QStringLiteral("/Lumo/Image/")), qPrintable(file));
    }
    const QStringList inside = QDir(images->imagePath()).entryList(QDir::Files);
    // Shows that the page was really stored; otherwise the walk above could pass with nothing
    // written.
    QCOMPARE(inside.size(), 1);
    QVERIFY(!inside.first().startsWith(QLatin1Char('.')));
}

QTEST_MAIN(TestSitinPageImages)
#include "tst_sitinpageimages.moc"
