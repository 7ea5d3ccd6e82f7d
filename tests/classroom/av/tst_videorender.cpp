/*
 * Checks how a VideoRender item chooses, turns, scales, cuts and paints the frames it is given.
 * The item tests pass a generated two-colour frame straight to onRenderVideoFrameImage() and then
 * look at currentImage() or at pixels that painted() draws on an off-screen canvas. The size and
 * origin calculations are also tested on their own. The last test fills the lesson records and
 * starts the channel of supplier 1, so its frames reach two items by way of the manager.
 */
#include "AvTestEnvironment.h"

#include <AudioVideoManager.h>
#include "classroom/av/ExternalCallChanncel.h"
#include <GroupdeskRecords.h>
#include <Processing_A_Channel.h>
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include <VideoRender.h>

#include <QPainter>
#include <QtTest>

namespace {

// Left half red, right half blue; a green top row marks "up".
QImage testFrame(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    // Blue takes the odd column: at width 5, red covers 2 columns and blue 3.
    p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    // Painted last, over both halves. Two rows are used because scaling 180 down to 133 shrinks
    // them to about 1.5, which still leaves row 0 green.
    p.fillRect(0, 0, width, 2, Qt::green);
    return image;
}

QImage painted(VideoRender &item)
{
    // Calling paint() directly needs no window. The canvas starts transparent, so whatever the
    // item leaves unpainted keeps alpha 0.
    QImage canvas(int(item.width()), int(item.height()), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    item.paint(&p);
    return canvas;
}

QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace

class tst_VideoRender : public QObject
{
    Q_OBJECT
private slots:
    void fitted_data();
    void fitted();
    void paintsCentredAndCutEvenly();
    void rotationTurnsBeforeScaling();
    void imageId_data();
    void imageId();
    void onlyItsOwnUid();
    void keepsTheLastPictureAcrossIdChanges();
    void paintsStandInFramesOfItsUid();
};

void tst_VideoRender::fitted_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<QPoint>("origin");
    // The larger of 230/320 and 133/180 is the scale, about 0.739, so the item is covered: 320
    // becomes 236 and 180 becomes 133. The 6 surplus columns are split, which puts the origin at
    // (230 - 236) / 2 = -3.
    QTest::newRow("wide frame, wider cut") << QSize(320, 180) << 0 << QSize(230, 133) << QSize(236, 133) << QPoint(-3, 0);
    // The turn comes first and makes the frame 180 x 320. The scale is then 230/180, so 320
    // becomes 408 and the origin (133 - 408) / 2, cut to -137.
    QTest::newRow("turned 90") << QSize(320, 180) << 90 << QSize(230, 133) << QSize(230, 408) << QPoint(0, -137);
    QTest::newRow("same aspect") << QSize(640, 480) << 0 << QSize(320, 240) << QSize(320, 240) << QPoint(0, 0);
    // Scale 2 fits the width and gives 200 x 800; the origin is (100 - 800) / 2 = -350.
    QTest::newRow("tall frame in wide item") << QSize(100, 400) << 0 << QSize(200, 100) << QSize(200, 800) << QPoint(0, -350);
    QTest::newRow("turned 180 keeps the size") << QSize(320, 180) << 180 << QSize(230, 133) << QSize(236, 133) << QPoint(-3, 0);
}

void tst_VideoRender::fitted()
{
    QFETCH(QSize, frame);
    QFETCH(int, rotation);
    QFETCH(QSize, item);
    const QImage kept = VideoRender::fitted(testFrame(frame.width(), frame.height()), rotation, item);
    QTEST(kept.size(), "kept");
    QTEST(VideoRender::paintOrigin(kept.size(), item), "origin");
}

void tst_VideoRender::paintsCentredAndCutEvenly()
{
    VideoRender item;
    item.setSize(QSizeF(230, 133));
    // The id has to be set before the frame is handed over, since an item without an id ignores
    // frames.
    item.setImageId(QStringLiteral("5"));
    item.onRenderVideoFrameImage(5, testFrame(320, 180), 0);
    const QImage canvas = painted(item);
    QCOMPARE(at(canvas, 0, 60), QColor(Qt::red));
    QCOMPARE(at(canvas, 229, 60), QColor(Qt::blue));
    // The seam of the two halves sits in the middle of the kept frame (118),
    // drawn 3 pixels left: at 115 of the item.
    QCOMPARE(at(canvas, 114, 60), QColor(Qt::red));
    QCOMPARE(at(canvas, 115, 60), QColor(Qt::blue));
    QCOMPARE(at(canvas, 10, 0), QColor(Qt::green));
}

void tst_VideoRender::rotationTurnsBeforeScaling()
{
    VideoRender item;
    item.setSize(QSizeF(230, 133));
    item.setImageId(QStringLiteral("5"));
    item.onRenderVideoFrameImage(5, testFrame(320, 180), 90);
    QCOMPARE(item.currentImage().size(), QSize(230, 408));
    // Turned clockwise: red (left) is now on top, the green row on the right.
    const QImage canvas = painted(item);
    // The seam now runs across, at row 204 of the kept frame: 67 of the item.
    QCOMPARE(at(canvas, 100, 5), QColor(Qt::red));
    // Rows 64 and 70 stay three pixels away from the seam at 204 - 137 = 67, where scaling may
    // blend the two colours.
    QCOMPARE(at(canvas, 100, 64), QColor(Qt::red));
    QCOMPARE(at(canvas, 100, 70), QColor(Qt::blue));
    // The two green rows have become columns, widened by 230/180 to about 2.6, so the last column
    // lies within them.
    QCOMPARE(at(canvas, 229, 60), QColor(Qt::green));
}

void tst_VideoRender::imageId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::addColumn<uint>("shownUid");
    QTest::newRow("a uid") << "2001" << "2001" << 2001u;
    QTest::newRow("no number: the own camera") << "abc" << "0" << 0u;
    QTest::newRow("empty: the own camera") << "" << "0" << 0u;
    // Larger than 2147483647, the highest value of a signed 32-bit int, so the id has to be read
    // as unsigned.
    QTest::newRow("beyond int") << "4000000000" << "4000000000" << 4000000000u;
}

void tst_VideoRender::imageId()
{
    QFETCH(QString, text);
    QFETCH(uint, shownUid);
    VideoRender item;
    item.setSize(QSizeF(40, 30));
    // "-1" is what an item reports until an id has been set.
    QCOMPARE(item.imageId(), QStringLiteral("-1"));
    item.setImageId(text);
    QTEST(item.imageId(), "read");
    item.onRenderVideoFrameImage(shownUid, testFrame(40, 30), 0);
    QVERIFY(!item.currentImage().isNull());
}

void tst_VideoRender::onlyItsOwnUid()
{
    VideoRender item;
    item.setSize(QSizeF(40, 30));
    // Nothing is shown before an id is set, whatever arrives.
    item.onRenderVideoFrameImage(0, testFrame(40, 30), 0);
    // uint(-1) is 4294967295, the uid that the initial "-1" would match if it were simply
    // converted to unsigned.
    item.onRenderVideoFrameImage(uint(-1), testFrame(40, 30), 0);
    QVERIFY(item.currentImage().isNull());
    // With no picture, paint() must leave the canvas as it was.
    QCOMPARE(painted(item).pixel(5, 5), QColor(Qt::transparent).rgba());

    item.setImageId(QStringLiteral("7"));
    item.onRenderVideoFrameImage(8, testFrame(40, 30), 0);
    QVERIFY(item.currentImage().isNull());
    item.onRenderVideoFrameImage(7, testFrame(40, 30), 0);
    QVERIFY(!item.currentImage().isNull());
}

void tst_VideoRender::keepsTheLastPictureAcrossIdChanges()
{
    VideoRender item;
    item.setSize(QSizeF(40, 30));
    item.setImageId(QStringLiteral("7"));
    item.onRenderVideoFrameImage(7, testFrame(40, 30), 0);
    // A new id alone does not blank the tile: the picture of uid 7 stays until a frame of uid 9
    // replaces it. Only "-1" makes the item paint nothing. The sampled pixel (2, 20) lies in the
    // red half, below the green rows.
    item.setImageId(QStringLiteral("9"));
    QCOMPARE(at(painted(item), 2, 20), QColor(Qt::red));
    item.setImageId(QStringLiteral("-1"));
    QCOMPARE(painted(item).pixel(2, 20), QColor(Qt::transparent).rgba());
}

// Frames of the stand-in engine reach the item through the channel switch;
// the tile of another uid stays empty.
void tst_VideoRender::paintsStandInFramesOfItsUid()
{
    AvTestEnvironment::resetWorld();
    AvTestEnvironment env;
    // The lesson and supplier go into the shared records before handOut() and before
    // changeChanncel(), which is given no parameters of its own.
    StudentData *record = StudentData::gestance();
    record->m_agoraUid = QStringLiteral("1234");
    record->m_lessonId = QStringLiteral("9001");
    record->m_channelName = QStringLiteral("lesson-9");
    record->m_appPath = env.appPath();
    record->m_appName = env.appName();
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
    GroupdeskRecords::handOut();
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });

    // Nothing here connects the items to the manager; they have to pick up its frames by
    // themselves.
    VideoRender shown;
    shown.setSize(QSizeF(230, 133));
    shown.setImageId(QStringLiteral("2001"));
    VideoRender other;
    other.setSize(QSizeF(230, 133));
    other.setImageId(QStringLiteral("2002"));

    ExternalCallChanncel screen;
    screen.changeChanncel();
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("2001"), true);
    // Added with false where 2001 gets true, so the empty second tile shows that the frames of
    // 2001 are not painted there too.
    RtcSimulation::instance()->addRemoteUser(QStringLiteral("2002"), false);
    QTRY_VERIFY(!shown.currentImage().isNull());
    // Leaving and releasing come before the checks, because a failing check returns from the
    // function at once and would skip them.
    AudioVideoManager::getInstance()->leaveCurrentChannel();
    Processing_A_Channel::getInstance()->releaseEngine();
    QCoreApplication::processEvents();

    // Whatever the stand-in's picture size, the kept frame covers the item
    // and matches it on one side.
    const QSize kept = shown.currentImage().size();
    QVERIFY(kept.width() >= 230 && kept.height() >= 133);
    QVERIFY(kept.width() == 230 || kept.height() == 133);
    const QImage canvas = painted(shown);
    // Two opposite corners are opaque, so the centred frame leaves no gap at either end.
    QCOMPARE(qAlpha(canvas.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(canvas.pixel(229, 132)), 255);
    QVERIFY(other.currentImage().isNull());
}

QTEST_MAIN(tst_VideoRender)
#include "tst_videorender.moc"
