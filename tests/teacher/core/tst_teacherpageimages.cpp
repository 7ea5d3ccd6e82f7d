// The teacher's page images: the shared page-image service with grouplead's
// variant (downloads reported, the window cut where the offset says, the
// usage record of each download).
#include "GetOffsetImage.h"
#include "HttpStub.h"

#include <QBuffer>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Encodes a plain picture in memory, so the stub can serve a real PNG without a fixture file.
// QImage leaves its pixels uninitialised, hence the fill.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Exercises GetOffsetImage in two ways: cutting a window out of a page that was set directly, and
// downloading a page from the stub into the cache folder. make() gives a test a fresh object with
// an emptied cache. There is no init(), so m_records carries over between rows and a test that
// counts records clears it first.
class TestTeacherPageImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cacheNames_data();
    void cacheNames();
    void window_data();
    void window();
    void baseHeightRule();
    void downloads_data();
    void downloads();
    void cachedSecondTime();

private:
    std::unique_ptr<GetOffsetImage> make();

    HttpStub m_stub;
    QList<QJsonObject> m_records;
};

void TestTeacherPageImages::initTestCase()
{
    QVERIFY(m_stub.start());
}

// Builds the service with the three variant settings under test and empties its cache folder, so
// no row finds a picture left by an earlier one.
std::unique_ptr<GetOffsetImage> TestTeacherPageImages::make()
{
    GetOffsetImage::Variant variant;
    variant.reportDownloads = true;
    variant.unclampedWindow = true;
    variant.downloadRecord = [this](const QJsonObject &record) { m_records.append(record); };
    auto images = std::make_unique<GetOffsetImage>(variant);
    // The cache path contains the lesson id, so the id must be set before imagePath() is asked for
    // the folder to remove.
    images->setLessonId(QStringLiteral("9001"));
    // The two window sizes the tests meet again: 960 by 540 and 1920 by 1080.
    images->setLayout({960, 540, 1920, 1080});
    // Bounds the row in which the server never answers.
    images->setDownloadTimeoutMs(1500);
    QDir(images->imagePath()).removeRecursively();
    images->setLessonId(QStringLiteral("9001"));
    return images;
}

void TestTeacherPageImages::cacheNames_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // The last two parts of the address are joined without a separator: "123" and "page5.png" give
    // "123page5.png". Pages of the same name in different folders thus get different files.
    QTest::newRow("last two parts") << "http://h/x/123/page5.png" << "123page5.png";
    QTest::newRow("no slash") << "page5.png" << "temp.jpg";
}

void TestTeacherPageImages::cacheNames()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(GetOffsetImage::cacheFileName(address), name);
    auto images = make();
    // The path ends in a slash, so a file name can be appended to it directly, as downloads()
    // does.
    QVERIFY(images->imagePath().endsWith(QStringLiteral("Lumo/Image/9001/")));
}

void TestTeacherPageImages::window_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("top"); // the first row of the window in the image, -1: below it
    // The offset counts window heights: 1.5 times 540 is row 810.
    QTest::newRow("1.5") << 1.5 << 810;
    // The sign is dropped: 0.5 times 540 is row 270.
    QTest::newRow("-0.5 as 0.5") << -0.5 << 270;
    QTest::newRow("3.8: below the image, zero-filled") << 3.8 << -1;
}

void TestTeacherPageImages::window()
{
    QFETCH(double, offset);
    QFETCH(int, top);
    auto images = make();
    QImage page(960, 1920, QImage::Format_ARGB32);
    // Writes the row number into the colour: row 810 is 3 times 256 plus 42, so red is 42 and
    // green is 3. Four columns are enough, as the test reads column 0.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < 4; ++x)
            page.setPixel(x, y, qRgb(y % 256, y / 256, 7));
    images->setImage(page);
    // Attached after setImage, so the count covers getOffSetImage alone.
    QSignalSpy shown(images.get(), &GetOffsetImage::reShowOffsetImage);
    images->getOffSetImage(offset);
    QCOMPARE(shown.count(), 1);
    const QImage window = images->currentSlice();
    QCOMPARE(window.size(), QSize(960, 540));
    if (top < 0) {
        // Zero includes the alpha byte: the area is transparent, not opaque black.
        QCOMPARE(window.pixel(0, 0), 0u); // 2052 lies past the image's 1920 rows
    } else {
        QCOMPARE(qRed(window.pixel(0, 0)), top % 256);
        QCOMPARE(qGreen(window.pixel(0, 0)), top / 256);
    }
}

// The limit lies between 540 and 541: at 540 the window is 960 wide, one more and it is 1920 by
// 1080. Pixel values play no part, so the image stays unfilled.
void TestTeacherPageImages::baseHeightRule()
{
    auto images = make();
    images->setImage(QImage(960, 1920, QImage::Format_RGB32));
    images->setImageBaseHeight(540);
    images->getOffSetImage(0.0);
    QCOMPARE(images->currentSlice().width(), 960);
    images->setImageBaseHeight(541);
    images->getOffSetImage(0.0);
    QCOMPARE(images->currentSlice().size(), QSize(1920, 1080));
}

void TestTeacherPageImages::downloads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("kept");
    QTest::newRow("an image") << "image" << "success" << true;
    // A complete reply with status 200 can still fail: the body has to decode as a picture.
    QTest::newRow("not an image") << "text" << "failed" << false;
    QTest::newRow("cut off") << "cut" << "failed" << false;
    QTest::newRow("never answers") << "silent" << "failed" << false;
}

void TestTeacherPageImages::downloads()
{
    QFETCH(QString, kind);
    QFETCH(QString, result);
    QFETCH(bool, kept);
    const QString path = QStringLiteral("/pages/%1/p.png").arg(kind);
    HttpStub::Reply reply;
    reply.body = kind == QLatin1String("text") ? QByteArray("no picture") : png(1536, 4000);
    reply.neverAnswer = kind == QLatin1String("silent");
    if (kind == QLatin1String("cut"))
        reply.cutBodyAt = reply.body.size() / 2;
    m_stub.setReply(path, reply);
    auto images = make();
    // Drops the records of the row before.
    m_records.clear();
    QSignalSpy done(images.get(), &GetOffsetImage::sigDownLoadSuccess);
    const QImage image = images->downLoadImage(m_stub.url(path));
    // Two signals per download, for failures as well; cachedSecondTime shows the pair as true,
    // then false.
    QCOMPARE(done.count(), 2);
    QCOMPARE(m_records.size(), 1);
    const QJsonObject record = m_records.at(0);
    QCOMPARE(record.value("downLoadResult").toString(), result);
    QCOMPARE(record.value("fileType").toString(), QStringLiteral("image"));
    QCOMPARE(record.value("coursewareUrl").toString(), m_stub.url(path));
    QVERIFY(record.value("endDownLoadTime").toDouble() >= record.value("startDownLoadTime").toDouble());
    // The cache name joins the last two address parts, so "/pages/image/p.png" is stored as
    // "imagep.png".
    const QString file = images->imagePath() + QStringLiteral("kindp.png").replace("kind", kind);
    QCOMPARE(QFile::exists(file), kept);
    // Counts the whole folder, so a partial file under another name would fail the row.
    QCOMPARE(QDir(images->imagePath()).entryList(QDir::Files).size(), kept ? 1 : 0);
    if (kept)
        QCOMPARE(image.size(), QSize(960, 2500));
    else
        QVERIFY(image.isNull());
}

// The first call fills the cache that make() emptied. The second must send no request and write no
// record, yet raise the same two signals and return a picture of the same size.
void TestTeacherPageImages::cachedSecondTime()
{
    const QString path = QStringLiteral("/pages/again/p.png");
    m_stub.setReply(path, HttpStub::Reply{200, {}, png(1536, 4000)});
    auto images = make();
    images->downLoadImage(m_stub.url(path));
    m_records.clear();
    // Taken after the first download, so any further request shows as a difference.
    const int requests = m_stub.count(path);
    QSignalSpy done(images.get(), &GetOffsetImage::sigDownLoadSuccess);
    const QImage again = images->downLoadImage(m_stub.url(path));
    QCOMPARE(done.count(), 2);
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(done.at(1).at(0).toBool(), false);
    QCOMPARE(m_stub.count(path), requests);
    QVERIFY(m_records.isEmpty());
    QCOMPARE(again.size(), QSize(960, 2500));
}

QTEST_MAIN(TestTeacherPageImages)
#include "tst_teacherpageimages.moc"
