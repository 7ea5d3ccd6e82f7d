// The previewer's page images: its cache folders and names, the old-version
// height, the windows cut at an offset and in full-screen size, bad replies.
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "PreviewerPageImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A picture 1000 pixels wide already fits this view, so its source rows and scaled rows are the
// same. The tall pictures below use that to keep their expected rows easy to work out.
constexpr double kViewWidth = 1000;
constexpr double kViewHeight = 800;

// Bands of 100 source rows, each its own grey (row r of the band: grey 10 x band).
QImage banded(int width, int height)
{
    // QImage leaves its pixels unset, so the bands have to cover it completely. The last fillRect
    // may reach below the picture and is clipped there.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // The band number is carried by the red channel, which the tests read back: row 450 is in band
    // 4 and has red 40. Heights up to 2600 rows keep the value within 255.
    for (int top = 0; top < height; top += 100)
        p.fillRect(0, top, width, 100, QColor::fromRgb(10 * (top / 100), 0, 0));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer writes into bytes, so bytes must be declared first and outlive it. It has to be
    // open before save can write to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// The tests read signals, slices and files right after getOffSetImage returns, without spinning an
// event loop themselves, so they rely on that call having finished the download, the cutting and
// the signalling.
class TestPageImages : public QObject
{
    Q_OBJECT

private:
    // One server runs for the whole class. Its replies stay set from test to test and init clears
    // just the recorded requests, so a new test should serve its picture under a path of its own.
    HttpStub m_stub;
    std::unique_ptr<GetOffsetImage> m_images;

    // Replaces the image object, so spies on m_images must be created after this call. A test that
    // needs the old version calls it again after init.
    void make(bool oldVersion)
    {
        m_images.reset(new GetOffsetImage(PreviewerPageImages::variant(oldVersion)));
        // Must come before imagePath is read below, because the folder name ends in the 7001
        // passed here. 1200 x 960 is the full-screen size that fullScreenCut expects.
        PreviewerPageImages::configure(m_images.get(), "7001", kViewWidth, kViewHeight, 1200, 960);
        // Keeps the "never answers" row short: the wait for a silent server ends after 1.5
        // seconds.
        m_images->setDownloadTimeoutMs(1500);
        QDir dir(m_images->imagePath());
        // Files from an earlier test or run would be taken from the cache, and the request count
        // and the empty-folder check would then fail. Hidden files are removed too because the
        // bad-reply test lists them.
        for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(f);
    }
    void serve(const QString &path, const QImage &image, const char *format = "PNG")
    {
        HttpStub::Reply reply;
        reply.body = encoded(image, format);
        m_stub.setReply(path, reply);
    }
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

private slots:
    void initTestCase() { QVERIFY(m_stub.start()); }
    void init()
    {
        m_stub.clearRequests();
        make(false);
    }

    void cachedOnceUnderTheLastTwoParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("file");
        // The expected name joins the last two parts of the path without a separator: "a1b2" and
        // "p3.jpg" give "a1b2p3.jpg".
        QTest::newRow("jpg") << "/pages/a1b2/p3.jpg" << QByteArray("JPG") << "a1b2p3.jpg";
        QTest::newRow("png") << "/pages/a1b2/p4.png" << QByteArray("PNG") << "a1b2p4.png";
    }
    void cachedOnceUnderTheLastTwoParts()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(QString, file);
        serve(path, banded(1259, 708), format.constData());
        QSignalSpy shown(m_images.get(), &GetOffsetImage::reShowOffsetImage);
        QSignalSpy height(m_images.get(), &GetOffsetImage::sigCurrentImageHeight);
        m_images->getOffSetImage(m_stub.url(path), 0);
        QCOMPARE(m_images->imagePath(), documents() + "/Lumo/ImageC16/7001/");
        QVERIFY(QFile::exists(m_images->imagePath() + file));
        // Checked before first(), which needs a non-empty list; a failing QCOMPARE leaves the test
        // function here.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().at(0).toInt(), 1000);
        // 708 rows at 1000 / 1259: 562, shorter than the view, so the whole picture.
        QCOMPARE(shown.first().at(1).toInt(), 562);
        QCOMPARE(height.first().first().toDouble(), 562.0);
        // The same address again must be answered from the stored file. init cleared the requests,
        // so a count of 1 covers both calls.
        m_images->getOffSetImage(m_stub.url(path), 0);
        QCOMPARE(m_stub.count(path), 1);
    }

    void oldVersionUsesItsFolderAndGoldenHeight()
    {
        make(true);
        serve("/o/p/q.png", banded(500, 250));
        m_images->getOffSetImage(m_stub.url("/o/p/q.png"), 0);
        QCOMPARE(m_images->imagePath(), documents() + "/Lumo/ImageC/7001/");
        // Scaling by the width alone would give 250 x 1000 / 500 = 500 rows, so a height of 647
        // can't come from the ordinary scaling.
        QVERIFY(QFile::exists(m_images->imagePath() + "pq.png"));
        // 800 x (250 / 500 / 0.618) = 647.2 rows.
        QCOMPARE(m_images->image().height(), 647);
        QCOMPARE(m_images->image().width(), 1000);
    }

    void windowsAtAnOffset_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("firstBand");
        // The offset counts in view heights: 0.5 x 800 = 400, which is the first row of band 4.
        // The sign makes no difference, as the next row shows.
        QTest::newRow("0.5: rows 400 to 1199") << 0.5 << 4;
        QTest::newRow("-0.5: the same") << -0.5 << 4;
        QTest::newRow("0: from the top") << 0.0 << 0;
    }
    void windowsAtAnOffset()
    {
        QFETCH(double, offset);
        QFETCH(int, firstBand);
        // 1000 wide: 2000 rows stay 2000.
        serve("/long/l/tall.png", banded(1000, 2000));
        QSignalSpy shown(m_images.get(), &GetOffsetImage::reShowOffsetImage);
        m_images->getOffSetImage(m_stub.url("/long/l/tall.png"), offset);
        const QImage window = m_images->currentSlice();
        QCOMPARE(window.size(), QSize(1000, 800));
        // Rows 1 and 798 lie just inside the window, away from the band borders. For offset 0.5
        // they are source rows 401 and 1198, in bands 4 and 11.
        QCOMPARE(window.pixelColor(10, 1).red(), 10 * firstBand);
        QCOMPARE(window.pixelColor(10, 798).red(), 10 * (firstBand + 7));
        // This overload gets no address, so it has to cut the picture loaded by the call above and
        // arrive at the same window.
        m_images->getOffSetImage(offset);
        QCOMPARE(m_images->currentSlice().pixelColor(10, 1).red(), 10 * firstBand);
        QCOMPARE(shown.last().at(1).toInt(), 800);
    }

    void fullScreenCut()
    {
        serve("/long/l/full.png", banded(1000, 2000));
        // Has to be set before the picture is requested. With it the result takes the 1200 x 960
        // size given in make, not the 1000 x 800 view.
        m_images->setImageBaseHeight(900);
        QSignalSpy height(m_images.get(), &GetOffsetImage::sigCurrentImageHeight);
        m_images->getOffSetImage(m_stub.url("/long/l/full.png"), 0.5);
        // Scaled to 1200 x int(960 x 2000 / 800) = 2400, cut from row 480 for 960 rows.
        const QImage window = m_images->currentSlice();
        QCOMPARE(window.size(), QSize(1200, 960));
        // The signal reports the height of the whole scaled picture, not the 960 rows of the
        // window.
        QCOMPARE(height.first().first().toDouble(), 2400.0);
        // Row 480 of the scaled picture is source row 400: band 4.
        QCOMPARE(window.pixelColor(10, 2).red(), 40);
    }

    void badRepliesGiveAnEmptyWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("not an image") << 0;
        QTest::newRow("404") << 1;
        QTest::newRow("cut off") << 2;
        QTest::newRow("never answers") << 3;
        QTest::newRow("width 0 (empty body)") << 4;
    }
    void badRepliesGiveAnEmptyWindow()
    {
        QFETCH(int, kind);
        const QString path = QStringLiteral("/bad/k%1/x.png").arg(kind);
        HttpStub::Reply reply;
        // Kinds 1 to 3 keep a valid PNG as their body, so an empty result there comes from the
        // status, the cut or the silence and not from the picture itself.
        reply.body = kind == 0 ? QByteArray("<html>no</html>") : encoded(banded(300, 300), "PNG");
        if (kind == 1)
            reply.status = 404;
        if (kind == 2)
            reply.cutBodyAt = reply.body.size() / 2;
        if (kind == 3)
            reply.neverAnswer = true;
        if (kind == 4)
            reply.body.clear();
        m_stub.setReply(path, reply);
        QSignalSpy shown(m_images.get(), &GetOffsetImage::reShowOffsetImage);
        m_images->getOffSetImage(m_stub.url(path), 0);
        // A failure is still announced, exactly once and with size 0 x 0, so a listener isn't left
        // waiting.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().at(0).toInt(), 0);
        QCOMPARE(shown.first().at(1).toInt(), 0);
        // A bad reply must leave nothing behind, not even a hidden partial file, or a later
        // request could find it in the cache.
        QVERIFY(QDir(m_images->imagePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void namesStayInsideTheCache_data()
    {
        QTest::addColumn<QString>("address");
        // Joining the last two parts unchanged would give "....", which the test refuses.
        QTest::newRow("dot dot") << "http://h/../..";
        QTest::newRow("slash at the end") << "http://h/a/";
        QTest::newRow("no slash") << "picture.png";
        QTest::newRow("empty") << "";
    }
    void namesStayInsideTheCache()
    {
        QFETCH(QString, address);
        const QString name = GetOffsetImage::cacheFileName(address, PreviewerPageImages::variant(false));
        QVERIFY(!name.isEmpty());
        QVERIFY(!name.contains('/'));
        QVERIFY(!name.contains(".."));
    }

    // Such an address has no second-last part to join. If the names came out equal, two pictures
    // would share one cache file and one would be shown for the other.
    void addressesWithoutSlashGetTheirOwnNames()
    {
        const auto v = PreviewerPageImages::variant(false);
        QVERIFY(GetOffsetImage::cacheFileName("a.png", v) != GetOffsetImage::cacheFileName("b.png", v));
        QCOMPARE(GetOffsetImage::cacheFileName("x/y.png", v), QString("xy.png"));
    }
};

QTEST_MAIN(TestPageImages)
#include "tst_pageimages.moc"
