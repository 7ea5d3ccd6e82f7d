// Page images: the cache, the slices served as image://offsetImage/..., the
// offset clamp, and what bad replies and bad addresses leave behind.
#include "BoardFixture.h"
#include "GetOffsetImage.h"
#include "PlainFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QtTest>

using namespace BoardTest;

// Exercises the GetOffsetImage singleton from download to displayed slice: a page image is fetched
// from the stub, scaled to the page width, stored in the cache folder and cut at an offset counted
// in page-area heights. The address form of getOffSetImage returns only when the fetch has ended,
// so the tests read the slice and the signal counts right after the call. Because the one instance
// is shared, init empties the cache and resets the base height and the current image before each
// test. The download timeout is not reset there, so a test that changes it must put it back.
class TestOffsetImage : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    // Borrowed from getInstance and not deleted here.
    GetOffsetImage *m_images = nullptr;

    // Three source bands of 432 rows: 864 each once scaled to the page width.
    static QImage tallImage() { return bands(768, 432, {Qt::red, Qt::green, Qt::blue}); }
    QString url(const QString &path) const { return m_stub.url(path); }
    // Needs m_images, so it can only run after initTestCase. Hidden files are included so that
    // leftovers starting with a dot go too.
    void clearCache()
    {
        QDir dir(m_images->imagePath());
        for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(f);
    }

private slots:
    void initTestCase()
    {
        // The records are in place before the instance is fetched and its cache path is read.
        setRecords();
        QVERIFY(m_stub.start());
        m_images = GetOffsetImage::getInstance();
        // Limits how long a blocking fetch can hold up a test when no answer comes.
        m_images->setDownloadTimeoutMs(2000);
    }

    void init()
    {
        // With a file left in the cache, a test would be served from disk and its request count
        // would be wrong.
        clearCache();
        m_stub.clearRequests();
        m_images->setImageBaseHeight(midHeight);
        // An empty image keeps the slice of the test before from satisfying a check.
        m_images->setImage(QImage());
    }

    void cacheFolderFollowsTheLesson()
    {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(m_images->imagePath(), docs + "/Lumo/Image/9001/");
        QVERIFY(QFileInfo(m_images->imagePath()).isDir());
    }

    void cacheFileName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // The address is split at slashes and the last two parts are joined: "http:", "", "host",
        // "x.png" gives "hostx.png". With fewer than three parts the fixed name temp.jpg is used.
        QTest::newRow("scheme, empty part, host, file") << "http://host/x.png" << "hostx.png";
        QTest::newRow("last two parts joined") << "http://h/a/b/c.png" << "bc.png";
        QTest::newRow("no slash") << "x.png" << "temp.jpg";
        QTest::newRow("two parts") << "a/b.png" << "temp.jpg";
        // The last two parts are ".." and "escape.png"; the leading dots are dropped from the
        // joined name.
        QTest::newRow("parent parts in the query") << "http://h/img/p.png?x=/../../../../escape.png" << "escape.png";
        QTest::newRow("parent part as the file") << "http://h/a/.." << "a.";
        // Backslashes become underscores and each pair of dots shrinks to one, so "ha\..\..\b.png"
        // ends up as "ha_._._b.png".
        QTest::newRow("backslashes") << "http://h/a\\..\\..\\b.png" << "ha_._._b.png";
        // The joined name is four dots, of which nothing usable is left, so the MD5 of the whole
        // address takes its place.
        QTest::newRow("dots only: a hash")
            << "http://h/../.."
            << QString(QCryptographicHash::hash("http://h/../..", QCryptographicHash::Md5).toHex() + ".jpg");
    }
    void cacheFileName()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        const QString got = GetOffsetImage::cacheFileName(address);
        QCOMPARE(got, name);
        // Holds for each row, whatever name the table expects.
        QVERIFY(PlainFileName::isPlain(got));
    }

    void fetchedOnceThenFromTheCache()
    {
        serveImage(m_stub, "/pages/p1.png", tallImage());
        QSignalSpy shown(m_images, &GetOffsetImage::reShowOffsetImage);
        QSignalSpy heights(m_images, &GetOffsetImage::sigCurrentImageHeight);

        m_images->getOffSetImage(url("/pages/p1.png"), 0);
        // Same address, other offset: the picture has to come from the cache file, so the stub
        // still counts one request.
        m_images->getOffSetImage(url("/pages/p1.png"), 1.0);

        QCOMPARE(m_stub.count("/pages/p1.png"), 1);
        QVERIFY(QFile::exists(m_images->imagePath() + "pagesp1.png"));
        // The file holds the scaled picture. The source of 768 x 1296 is doubled to 1536 x 2592.
        QCOMPARE(QImage(m_images->imagePath() + "pagesp1.png").size(), QSize(1536, 3 * 864));
        // Both signals are sent for each call, whether the image was downloaded or cached.
        QCOMPARE(shown.count(), 2);
        QCOMPARE(heights.count(), 2);
        QCOMPARE(heights.last().at(0).toDouble(), 3 * midHeight);
        // The second slice starts one page-area height down: the green band.
        QCOMPARE(m_images->currentSlice().size(), QSize(1536, 864));
        QCOMPARE(m_images->currentSlice().pixelColor(700, 400), QColor(Qt::green));
    }

    void newerPageWinsOverSlowerDownload()
    {
        serveImage(m_stub, "/pages/slow.png", bands(768, 432, {Qt::red}));
        m_stub.setDelay("/pages/slow.png", 400);
        serveImage(m_stub, "/pages/next.png", bands(768, 432, {Qt::blue}));
        // The next page arrives while the first one still downloads.
        QTimer::singleShot(100, this, [this] { m_images->getOffSetImage(url("/pages/next.png"), 0); });
        // This call blocks but keeps the event loop running, so the timer fires inside it. The
        // nested call finishes with the blue page well before the red one arrives at 400 ms.
        m_images->getOffSetImage(url("/pages/slow.png"), 0);

        QCOMPARE(m_stub.count("/pages/slow.png"), 1);
        QCOMPARE(m_images->currentSlice().pixelColor(700, 400), QColor(Qt::blue));
        // The held image must be the newer one too, or the next change of offset would cut from
        // the old page.
        QCOMPARE(m_images->image().pixelColor(700, 400), QColor(Qt::blue));
    }

    void sliceServedThroughTheProvider()
    {
        serveImage(m_stub, "/pages/tall.png", tallImage());
        QQmlEngine engine;
        // The engine takes ownership of the provider, so the test does not delete it.
        engine.addImageProvider("offsetImage", m_images->createImageProvider());
        m_images->getOffSetImage(url("/pages/tall.png"), 0);
        // Past the end: clamped to the last page-area height (offset 2.0).
        m_images->getOffSetImage(5.0);

        auto *provider = static_cast<QQuickImageProvider *>(engine.imageProvider("offsetImage"));
        QSize size(-1, -1);
        // Neither the id nor the requested size of 10 x 10 affects the result: the current slice
        // comes back at full size, and the size argument is left untouched.
        const QImage slice = provider->requestImage("0.4711", &size, QSize(10, 10));
        QCOMPARE(size, QSize(-1, -1));
        QCOMPARE(slice.size(), QSize(1536, 864));
        QCOMPARE(slice.pixelColor(10, 10), QColor(Qt::blue));
        // Two opposite corners are blue, so the slice lies wholly in the last band, rows 1728 to
        // 2591.
        QCOMPARE(slice.pixelColor(1500, 850), QColor(Qt::blue));

        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.0\nImage { source: \"image://offsetImage/12345\" }", QUrl());
        // Declared after the engine and therefore destroyed before it.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QTRY_COMPARE(item->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(item->property("implicitHeight").toDouble(), 864.0);
    }

    void sliceOfTheCurrentImage_data()
    {
        QTest::addColumn<int>("imageHeight");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("sliceTop");   // in image rows, -1: none expected
        QTest::addColumn<int>("sliceHeight");
        // 2592 rows are three page areas, so the last full slice starts at offset 3 - 1 = 2, which
        // is row 1728.
        QTest::newRow("3 x midHeight, 5.0 clamps to 2.0") << 3 * 864 << 5.0 << 2 * 864 << 864;
        // 1.5 x 864 = 1296.
        QTest::newRow("3 x midHeight, 1.5") << 3 * 864 << 1.5 << 1296 << 864;
        QTest::newRow("negative offset by its size") << 3 * 864 << -1.0 << 864 << 864;
        // With fewer than 864 rows there is nothing to scroll: the slice is the whole image from
        // row 0.
        QTest::newRow("shorter than the page area: offset 0") << 500 << 3.0 << 0 << 500;
    }
    void sliceOfTheCurrentImage()
    {
        QFETCH(int, imageHeight);
        QFETCH(double, offset);
        QFETCH(int, sliceTop);
        QFETCH(int, sliceHeight);
        // Each row's blue value is its row number modulo 256, red its row / 256.
        QImage image(1536, imageHeight, QImage::Format_RGB32);
        // Four columns are enough, since only the pixel at the left edge is read back.
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, qRgb(y / 256, 0, y % 256));
        m_images->setImage(image);
        m_images->getOffSetImage(offset);
        const QImage slice = m_images->currentSlice();
        QCOMPARE(slice.height(), sliceHeight);
        // Turns the colour back into a row number: row 1296 was painted with red 5 and blue 16,
        // and 5 x 256 + 16 = 1296.
        QCOMPARE(qRed(slice.pixel(0, 0)) * 256 + qBlue(slice.pixel(0, 0)), sliceTop);
    }

    void offsetClamp_data()
    {
        QTest::addColumn<int>("imageHeight");
        QTest::addColumn<bool>("enlarged");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("expected");
        // At zoom 1 only the sign is removed; 3.0 stays even though the last full slice starts at
        // 2.0.
        QTest::newRow("zoom 1: no clamp") << 3 * 864 << false << 3.0 << 1.0 << 3.0;
        QTest::newRow("zoom 1: size") << 3 * 864 << false << -0.5 << 1.0 << 0.5;
        QTest::newRow("offset 0") << 3 * 864 << false << 0.0 << 2.0 << 0.0;
        QTest::newRow("image shorter than the page area") << 500 << false << 1.0 << 2.0 << 0.0;
        // Unlike at zoom 1, a negative offset comes back unchanged here.
        QTest::newRow("negative within the image keeps its sign") << 3 * 864 << false << -0.5 << 2.0 << -0.5;
        QTest::newRow("past the end") << 3 * 864 << false << 5.0 << 2.0 << 2.0;
        // The limit follows the taller page area: 2592 / 954 - 1 is about 1.72 instead of 2.0.
        QTest::newRow("enlarged: the full height limits") << 3 * 864 << true << 5.0 << 2.0 << 3 * 864 / 954.0 - 1;
    }
    void offsetClamp()
    {
        QFETCH(int, imageHeight);
        QFETCH(bool, enlarged);
        QFETCH(double, offset);
        QFETCH(double, zoom);
        QFETCH(double, expected);
        m_images->setImage(QImage(1536, imageHeight, QImage::Format_RGB32));
        // resetOffsetY takes its limit from this height; init sets it back to midHeight for the
        // next test.
        m_images->setImageBaseHeight(enlarged ? fullHeight : midHeight);
        QCOMPARE(m_images->resetOffsetY(offset, zoom), expected);
    }

    void enlargedLayoutReportsTheRescaledHeight()
    {
        serveImage(m_stub, "/pages/big.png", tallImage());
        // Set before the fetch, because the height is reported while the fetch runs.
        m_images->setImageBaseHeight(fullHeight);
        QSignalSpy heights(m_images, &GetOffsetImage::sigCurrentImageHeight);
        m_images->getOffSetImage(url("/pages/big.png"), 0);
        QCOMPARE(heights.count(), 1);
        // The height grows with the layout, from 2592 to 2592 x 954 / 864 = 2862.
        QCOMPARE(heights.at(0).at(0).toDouble(), double(int(3 * 864 * fullHeight / midHeight)));
        QCOMPARE(m_images->currentSlice().size(), QSize(int(fullWidth), int(fullHeight)));
    }

    void badReplyLeavesNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not an image") << "text";
        QTest::newRow("cut off") << "cut";
        // A JPEG decodes from part of its data: only the error tells it apart.
        QTest::newRow("cut-off JPEG") << "cutjpeg";
        QTest::newRow("not found") << "404";
        QTest::newRow("no answer") << "silent";
    }
    void badReplyLeavesNoFile()
    {
        QFETCH(QString, kind);
        const QString path = "/bad/" + kind + ".png";
        if (kind == "text") {
            m_stub.setJson(path, "<html>not a picture</html>");
        } else if (kind == "cut") {
            serveImage(m_stub, path, tallImage());
            m_stub.setCutShort(path, 200);
        } else if (kind == "cutjpeg") {
            const QImage photo = tallImage();
            serveImage(m_stub, path, photo, "JPEG");
            const QByteArray whole = encoded(photo, "JPEG");
            // Confirms the premise of this row: half of the JPEG still decodes, so a successful
            // decode cannot prove a complete download.
            QVERIFY(!QImage::fromData(whole.left(whole.size() / 2)).isNull());
            m_stub.setCutShort(path, whole.size() / 2);
        } else if (kind == "404") {
            // The body is a valid picture, so only the status shows the failure.
            m_stub.setStatus(path, 404, encoded(tallImage()));
        } else {
            m_stub.setNeverAnswer(path);
            // Both calls below wait for the full timeout, so it is shortened for this row.
            m_images->setDownloadTimeoutMs(300);
        }
        // Taken before the fetch, so that a partial or misplaced file shows up in the comparison
        // at the end.
        const QSet<QString> before = documentsFiles();
        QSignalSpy shown(m_images, &GetOffsetImage::reShowOffsetImage);
        QSignalSpy heights(m_images, &GetOffsetImage::sigCurrentImageHeight);

        m_images->getOffSetImage(url(path), 0);
        m_images->getOffSetImage(url(path), 0);
        // Restored before the checks, because a failed QCOMPARE returns from the method and the
        // short timeout would stay for later tests.
        m_images->setDownloadTimeoutMs(2000);

        // Shown without the image, tried again next time, nothing kept.
        QCOMPARE(shown.count(), 2);
        QCOMPARE(heights.count(), 2);
        QCOMPARE(heights.last().at(0).toDouble(), 0.0);
        QVERIFY(m_images->currentSlice().isNull());
        QCOMPARE(m_images->currentImageHeight(), 0.0);
        // Two requests show that the failure was not remembered and the second call tried again.
        QTRY_COMPARE(m_stub.count(path), 2);
        QCOMPARE(documentsFiles(), before);
    }

    void addressWithParentPartsStaysInTheCache()
    {
        serveImage(m_stub, "/img/p.png", tallImage());
        const QSet<QString> before = documentsFiles();
        m_images->getOffSetImage(url("/img/p.png?x=/../../../../../escape.png"), 0);
        QCOMPARE(m_images->currentSlice().size(), QSize(1536, 864));
        const QSet<QString> added = documentsFiles() - before;
        // Exactly one file was added, directly in the cache folder; the parent parts in the query
        // did not move it elsewhere.
        QCOMPARE(added, QSet<QString>{m_images->imagePath() + "escape.png"});
    }
};

// Needs the GUI variant of the test main, because a QML Image item is created.
QTEST_MAIN(TestOffsetImage)
#include "tst_offsetimage.moc"
