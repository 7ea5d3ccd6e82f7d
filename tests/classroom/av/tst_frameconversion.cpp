/*
 * Checks the ways from raw video data to pictures. YuvRgbTable turns planar YUV with halved chroma
 * into packed RGB888, AgoraPacketObserver signals such frames as images with a uid and a rotation,
 * and CameraCapture turns and scales Qt camera frames. The fast converter is held both to worked
 * pixel values and to byte equality with the table version. Unusable input has to be refused with
 * false, without a signal or a change to the output. Uid 0 is reserved for the own camera, which
 * the observer and the parsing of uid text both respect.
 */
#include "classroom/av/AgoraPacketObserver.h"
#include <AudioVideoBase.h>
#include <CameraCapture.h>
#include <YuvRgbTable.h>

#include <QSignalSpy>
#include <QVideoFrame>
#include <QtTest>

namespace {

// A frame of its own bytes, with every plane padded to its stride.
struct Planes
{
    // Fills each plane with padding first, then overwrites the visible part of every row. A stride
    // must be at least as wide as that part, or the memset of the last row would run past the end
    // of the plane.
    Planes(int w, int h, int yStride, int uvStride, uchar y, uchar u, uchar v, uchar padding = 0)
        : width(w), height(h), ys(yStride), uvs(uvStride)
    {
        // One chroma sample covers 2x2 pixels, rounded up so that an odd last row still has one:
        // 17 rows give 9.
        const int ch = (h + 1) / 2;
        Y = QByteArray(qMax(1, yStride) * h, char(padding));
        U = QByteArray(qMax(1, uvStride) * ch, char(padding));
        // The arrays share their bytes only until the first write through data(), which separates
        // them, so U and V can be filled with different values.
        V = U;
        for (int i = 0; i < h; ++i)
            memset(Y.data() + i * qMax(1, yStride), y, size_t(w));
        for (int i = 0; i < ch; ++i) {
            memset(U.data() + i * qMax(1, uvStride), u, size_t((w + 1) / 2));
            memset(V.data() + i * qMax(1, uvStride), v, size_t((w + 1) / 2));
        }
    }
    // The frame only borrows the planes: its pointers hold as long as this object lives and its
    // arrays are not resized.
    RtcAVideoFrame frame(int rotation = 0)
    {
        RtcAVideoFrame f;
        f.width = width;
        f.height = height;
        f.yStride = ys;
        f.uStride = uvs;
        f.vStride = uvs;
        f.yBuffer = reinterpret_cast<const uchar *>(Y.constData());
        f.uBuffer = reinterpret_cast<const uchar *>(U.constData());
        f.vBuffer = reinterpret_cast<const uchar *>(V.constData());
        f.rotation = rotation;
        return f;
    }
    // Row and column count chroma samples, not pixels: u(1, 0) covers pixel rows 2-3 and columns
    // 0-1.
    uchar *u(int row, int col) { return reinterpret_cast<uchar *>(U.data()) + row * uvs + col; }
    int width, height, ys, uvs;
    QByteArray Y, U, V;
};

// Expects packed rows without padding, three bytes a pixel in the order R, G, B. With width 3,
// pixel (2, 2) starts at byte (2 * 3 + 2) * 3 = 24.
QRgb rgbAt(const QByteArray &rgb, int width, int x, int y)
{
    const uchar *p = reinterpret_cast<const uchar *>(rgb.constData()) + (y * width + x) * 3;
    return qRgb(p[0], p[1], p[2]);
}

} // namespace

class tst_FrameConversion : public QObject
{
    Q_OBJECT
private slots:
    void tableTerms_data();
    void tableTerms();
    void pixels_data();
    void pixels();
    void oddSizesUseTheLastChromaSample();
    void paddingIsIgnored();
    void fastEqualsTableOverEveryChromaPair();
    void fastEqualsTableAtOddSizes_data();
    void fastEqualsTableAtOddSizes();
    void unusableFrames_data();
    void unusableFrames();
    void observerLocalFramesArePreviews();
    void observerRemoteFramesKeepTheirSize();
    void observerRejects_data();
    void observerRejects();
    void cameraCaptureTurnsAndScales();
    void cameraCaptureSkipsUnreadableFrames();
    void remoteUidFromText_data();
    void remoteUidFromText();
};

void tst_FrameConversion::tableTerms_data()
{
    QTest::addColumn<char>("term");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");
    QTest::newRow("R of V=0") << 'r' << 0 << -179;
    QTest::newRow("R of V=255") << 'r' << 255 << 178;
    QTest::newRow("B of U=255") << 'b' << 255 << 225;
    QTest::newRow("B of U=0") << 'b' << 0 << -227;
    // 1.772 * (3 - 128) is exactly -221.5. Adding 0.5 and rounding down would give -221, so this
    // row and the next pin the rounding of halves on both sides of zero.
    QTest::newRow("B of U=3: -221.5 away from zero") << 'b' << 3 << -222;
    QTest::newRow("B of U=253: 221.5 away from zero") << 'b' << 253 << 222;
    // Both G terms are meant to be subtracted from Y, so a low U or V, with its negative term,
    // makes the pixel greener.
    QTest::newRow("G of U=0") << 'u' << 0 << -44;
    QTest::newRow("G of U=255") << 'u' << 255 << 44;
    QTest::newRow("G of V=0") << 'v' << 0 << -91;
    QTest::newRow("G of V=255") << 'v' << 255 << 91;
    QTest::newRow("R at the centre") << 'r' << 128 << 0;
    QTest::newRow("B at the centre") << 'b' << 128 << 0;
}

void tst_FrameConversion::tableTerms()
{
    QFETCH(char, term);
    QFETCH(int, index);
    QFETCH(int, expected);
    const int got = term == 'r' ? YuvRgbTable::rTermOfV(index)
                    : term == 'b' ? YuvRgbTable::bTermOfU(index)
                    : term == 'u' ? YuvRgbTable::gTermOfU(index)
                                  : YuvRgbTable::gTermOfV(index);
    QCOMPARE(got, expected);
}

void tst_FrameConversion::pixels_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("rgb");
    QTest::newRow("grey") << 128 << 128 << 128 << QColor(128, 128, 128);
    // R is 255 + 178 = 433 and is cut to 255; G is 255 - 91 = 164; B has no V term and stays 255.
    QTest::newRow("Y=255 V=255: R clamps to 255") << 255 << 128 << 255 << QColor(255, 164, 255);
    // B is 0 - 227 and is cut to 0, while G is 0 + 44 because its negative term is subtracted.
    QTest::newRow("Y=0 U=0: B clamps to 0") << 0 << 0 << 128 << QColor(0, 44, 0);
    QTest::newRow("Y=0 V=255: G clamps to 0") << 0 << 128 << 255 << QColor(178, 0, 0);
    QTest::newRow("Y=255 U=255: B clamps to 255") << 255 << 255 << 128 << QColor(255, 211, 255);
    // Y is taken over the full range 0 to 255: 16 stays 16 and is not stretched down to 0.
    QTest::newRow("black") << 16 << 128 << 128 << QColor(16, 16, 16);
}

void tst_FrameConversion::pixels()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, rgb);
    Planes p(4, 2, 4, 2, uchar(y), uchar(u), uchar(v));
    RtcAVideoFrame f = p.frame();
    QByteArray out;
    QVERIFY(YuvRgbTable::toRgb888(f.width, f.height, f.yBuffer, f.yStride, f.uBuffer, f.uStride, f.vBuffer,
                                  f.vStride, out));
    QCOMPARE(out.size(), 4 * 2 * 3);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(QColor(rgbAt(out, 4, i % 4, i / 4)), rgb);
}

void tst_FrameConversion::oddSizesUseTheLastChromaSample()
{
    // 3x3: chroma is 2x2; row 2 and column 2 read sample (1, 1).
    Planes p(3, 3, 3, 2, 128, 128, 128);
    *p.u(0, 1) = 0;   // rows 0-1, column 2
    *p.u(1, 0) = 255; // row 2, columns 0-1
    RtcAVideoFrame f = p.frame();
    QByteArray out;
    QVERIFY(YuvRgbTable::toRgb888(3, 3, f.yBuffer, 3, f.uBuffer, 2, f.vBuffer, 2, out));
    QCOMPARE(out.size(), 27);
    // B is 128 - 227 = -99, cut to 0. Row 1 reads the same chroma row as row 0.
    QCOMPARE(qBlue(rgbAt(out, 3, 2, 0)), 0);
    QCOMPARE(qBlue(rgbAt(out, 3, 2, 1)), 0);
    // B is 128 + 225 = 353, cut to 255.
    QCOMPARE(qBlue(rgbAt(out, 3, 0, 2)), 255);
    QCOMPARE(qBlue(rgbAt(out, 3, 1, 2)), 255);
    QCOMPARE(rgbAt(out, 3, 2, 2), qRgb(128, 128, 128));
    QCOMPARE(rgbAt(out, 3, 0, 0), qRgb(128, 128, 128));
}

void tst_FrameConversion::paddingIsIgnored()
{
    // A row has 5 luma and 3 chroma bytes, followed by padding of 255. Stepping by the width
    // instead of the stride would bring that padding into the grey picture.
    Planes padded(5, 4, 16, 9, 128, 128, 128, 255);
    RtcAVideoFrame f = padded.frame();
    QByteArray out;
    QVERIFY(YuvRgbTable::toRgb888(5, 4, f.yBuffer, 16, f.uBuffer, 9, f.vBuffer, 9, out));
    QCOMPARE(out, QByteArray(5 * 4 * 3, char(128)));
}

void tst_FrameConversion::fastEqualsTableOverEveryChromaPair()
{
    // Chroma sample (u, v) at column u, row v: all 65,536 pairs, each on four
    // pixels of different luma, including both clamping ends.
    const int width = 512, height = 512, chromaWidth = 256;
    QByteArray Y(width * height, 0), U(chromaWidth * 256, 0), V(U.size(), 0);
    // Neighbours in a row differ by 7. A row further down i grows by 512, and 512 * 7 is a
    // multiple of 256, so without the second term rows would repeat. With it, the four pixels of a
    // chroma sample have luma L, L + 7, L + 13 and L + 20, modulo 256.
    for (int i = 0; i < Y.size(); ++i)
        Y[i] = char((i * 7 + (i / width) * 13) & 0xff);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u) {
            U[v * chromaWidth + u] = char(u);
            V[v * chromaWidth + u] = char(v);
        }
    const auto *y = reinterpret_cast<const uchar *>(Y.constData());
    const auto *u = reinterpret_cast<const uchar *>(U.constData());
    const auto *v = reinterpret_cast<const uchar *>(V.constData());
    QByteArray fast, table;
    QVERIFY(YuvRgbTable::toRgb888(width, height, y, width, u, chromaWidth, v, chromaWidth, fast));
    QVERIFY(YuvRgbTable::toRgb888ByTable(width, height, y, width, u, chromaWidth, v, chromaWidth, table));
    QCOMPARE(fast.size(), table.size());
    QVERIFY(fast == table);
    // Luma 0 and 255 under every pair.
    for (const char luma : {char(0), char(255)}) {
        // The size stays the same and no other array shares these bytes, so they change in place
        // and the pointer y remains valid.
        Y.fill(luma);
        QVERIFY(YuvRgbTable::toRgb888(width, height, y, width, u, chromaWidth, v, chromaWidth, fast));
        QVERIFY(YuvRgbTable::toRgb888ByTable(width, height, y, width, u, chromaWidth, v, chromaWidth, table));
        QVERIFY(fast == table);
    }
}

void tst_FrameConversion::fastEqualsTableAtOddSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("padding");
    // The widths lie around multiples of 16, so that whole blocks and leftover columns are both
    // compared: 17 is 16 + 1, 47 is 32 + 15 and 49 is 32 + 16 + 1.
    QTest::newRow("1x1") << 1 << 1 << 0;
    QTest::newRow("15x3, below one block") << 15 << 3 << 0;
    QTest::newRow("17x17, one block and a column") << 17 << 17 << 3;
    QTest::newRow("33x5 padded") << 33 << 5 << 11;
    QTest::newRow("47x9") << 47 << 9 << 0;
    QTest::newRow("49x7, both vector widths and a column") << 49 << 7 << 5;
    QTest::newRow("641x481") << 641 << 481 << 7;
}

void tst_FrameConversion::fastEqualsTableAtOddSizes()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, padding);
    // Width 33 with padding 11 gives a luma stride of 44 and a chroma stride of 17 + 11 = 28.
    const int yStride = width + padding, chromaStride = (width + 1) / 2 + padding;
    const int chromaHeight = (height + 1) / 2;
    QByteArray Y(yStride * height, 0), U(chromaStride * chromaHeight, 0), V(U.size(), 0);
    // The pattern also runs through the padding, so reading past a row brings in other values than
    // the right ones. The odd factors here and below let each pattern repeat only after 256 bytes.
    for (int i = 0; i < Y.size(); ++i)
        Y[i] = char((i * 37 + 11) & 0xff);
    for (int i = 0; i < U.size(); ++i) {
        U[i] = char((i * 29 + 3) & 0xff);
        V[i] = char((255 - i * 53) & 0xff);
    }
    const auto *y = reinterpret_cast<const uchar *>(Y.constData());
    const auto *u = reinterpret_cast<const uchar *>(U.constData());
    const auto *v = reinterpret_cast<const uchar *>(V.constData());
    QByteArray fast, table;
    QVERIFY(YuvRgbTable::toRgb888(width, height, y, yStride, u, chromaStride, v, chromaStride, fast));
    QVERIFY(YuvRgbTable::toRgb888ByTable(width, height, y, yStride, u, chromaStride, v, chromaStride, table));
    // The output is packed even when the input rows are padded.
    QCOMPARE(fast.size(), width * height * 3);
    QVERIFY(fast == table);
}

void tst_FrameConversion::unusableFrames_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("yStride");
    QTest::addColumn<int>("uvStride");
    // 0, 1 and 2 pass a null pointer for Y, U or V; -1 passes all three planes.
    QTest::addColumn<int>("missingPlane");
    QTest::newRow("no Y plane") << 4 << 4 << 4 << 2 << 0;
    QTest::newRow("no U plane") << 4 << 4 << 4 << 2 << 1;
    QTest::newRow("no V plane") << 4 << 4 << 4 << 2 << 2;
    QTest::newRow("zero strides") << 4 << 4 << 0 << 0 << -1;
    QTest::newRow("zero chroma stride") << 4 << 4 << 4 << 0 << -1;
    QTest::newRow("negative stride") << 4 << 4 << -4 << 2 << -1;
    QTest::newRow("Y stride shorter than a row") << 4 << 4 << 3 << 2 << -1;
    // Five pixels need (5 + 1) / 2 = 3 chroma samples a row; halving without rounding up would
    // accept a stride of 2.
    QTest::newRow("chroma stride short for odd width") << 5 << 4 << 5 << 2 << -1;
    QTest::newRow("zero width") << 0 << 4 << 4 << 2 << -1;
    QTest::newRow("negative height") << 4 << -2 << 4 << 2 << -1;
    // The strides fit the width here, so the size alone must lead to the refusal, and before any
    // read: the test's buffer has just 64 bytes.
    QTest::newRow("absurd size") << 100000 << 4 << 100000 << 50000 << -1;
}

void tst_FrameConversion::unusableFrames()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, yStride);
    QFETCH(int, uvStride);
    QFETCH(int, missingPlane);
    const QByteArray bytes(64, char(128));
    const uchar *plane = reinterpret_cast<const uchar *>(bytes.constData());
    // A refused frame must leave the output as it was, neither cleared nor resized.
    QByteArray out("untouched");
    QVERIFY(!YuvRgbTable::toRgb888(width, height, missingPlane == 0 ? nullptr : plane, yStride,
                                   missingPlane == 1 ? nullptr : plane, uvStride,
                                   missingPlane == 2 ? nullptr : plane, uvStride, out));
    QCOMPARE(out, QByteArray("untouched"));
}

void tst_FrameConversion::observerLocalFramesArePreviews()
{
    // The size given here applies to local frames only; the next test uses the same one and gets
    // its frame back unscaled.
    AgoraPacketObserver observer(160, 120);
    QSignalSpy spy(&observer, &AgoraPacketObserver::renderVideoFrameImage);
    Planes p(1280, 720, 1280, 640, 128, 128, 128);
    RtcAVideoFrame f = p.frame(90);
    QVERIFY(observer.onCaptureVideoFrame(f));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 0u);
    const QImage image = spy.at(0).at(1).value<QImage>();
    // Width and height are scaled separately: keeping the 16:9 shape of the input would give
    // 160x90.
    QCOMPARE(image.size(), QSize(160, 120));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    QCOMPARE(image.pixel(80, 60), qRgb(128, 128, 128));
    // The rotation is passed on as a number and not applied; a picture turned by 90 degrees would
    // be 120x160.
    QCOMPARE(spy.at(0).at(2).toInt(), 90);
}

void tst_FrameConversion::observerRemoteFramesKeepTheirSize()
{
    AgoraPacketObserver observer(160, 120);
    QSignalSpy spy(&observer, &AgoraPacketObserver::renderVideoFrameImage);
    Planes p(33, 17, 40, 20, 255, 128, 255);
    RtcAVideoFrame f = p.frame();
    QVERIFY(observer.onRenderVideoFrame(1234, f));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toUInt(), 1234u);
    const QImage image = spy.at(0).at(1).value<QImage>();
    QCOMPARE(image.size(), QSize(33, 17));
    // The last pixel reads the last chroma sample, (16, 8) of 17x9. Its R is 255 + 178, cut to
    // 255.
    QCOMPARE(qRed(image.pixel(32, 16)), 255);
    // The image owns its pixels: the frame's memory may go away.
    p.Y.fill('\0');
    QCOMPARE(qRed(image.pixel(0, 0)), 255);
}

void tst_FrameConversion::observerRejects_data()
{
    QTest::addColumn<bool>("remote");
    // Only remote rows use the uid; the capture callback takes none.
    QTest::addColumn<uint>("uid");
    QTest::addColumn<int>("yStride");
    QTest::addColumn<bool>("dropU");
    QTest::newRow("local without a U plane") << false << 0u << 8 << true;
    QTest::newRow("local with zero strides") << false << 0u << 0 << false;
    QTest::newRow("remote without a U plane") << true << 5u << 8 << true;
    QTest::newRow("remote with zero strides") << true << 5u << 0 << false;
    // Uid 0 is the own camera's place: a remote frame never takes it.
    QTest::newRow("remote frame as uid 0") << true << 0u << 8 << false;
}

void tst_FrameConversion::observerRejects()
{
    QFETCH(bool, remote);
    QFETCH(uint, uid);
    QFETCH(int, yStride);
    QFETCH(bool, dropU);
    AgoraPacketObserver observer(160, 120);
    QSignalSpy spy(&observer, &AgoraPacketObserver::renderVideoFrameImage);
    Planes p(8, 8, 8, 4, 128, 128, 128);
    RtcAVideoFrame f = p.frame();
    // The stride is changed in the frame and not given to Planes, which would reserve one byte a
    // row for stride 0 and still write eight.
    f.yStride = yStride;
    if (yStride == 0)
        f.uStride = f.vStride = 0;
    if (dropU)
        f.uBuffer = nullptr;
    // Both callbacks report a refused frame with false, and the spy confirms that no image went
    // out.
    QVERIFY(!(remote ? observer.onRenderVideoFrame(uid, f) : observer.onCaptureVideoFrame(f)));
    QCOMPARE(spy.count(), 0);
}

void tst_FrameConversion::cameraCaptureTurnsAndScales()
{
    // Quadrants of a 1280x720 camera picture, one colour each.
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The last colour has three different channels, so a swap of red and blue shows. Green looks
    // the same either way and only proves the turn.
    const QColor tl(255, 0, 0), tr(0, 255, 0), bl(0, 0, 255), br(10, 20, 30);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const QColor &c = y < 360 ? (x < 640 ? tl : tr) : (x < 640 ? bl : br);
            picture.setPixel(x, y, c.rgb());
        }
    }
    CameraCapture capture;
    // The answer is RGB32 even when asked about texture handles.
    QCOMPARE(capture.supportedPixelFormats(QAbstractVideoBuffer::GLTextureHandle),
             QList<QVideoFrame::PixelFormat>{QVideoFrame::Format_RGB32});
    QSignalSpy spy(&capture, &CameraCapture::sendData);
    // present is virtual, so the call through the base class reaches CameraCapture, just as Qt's
    // camera code would call it.
    QAbstractVideoSurface &surface = capture;
    QVERIFY(surface.present(QVideoFrame(picture)));
    QCOMPARE(spy.count(), 1);
    const QImage image = spy.at(0).at(0).value<QImage>();
    // Each axis has its own factor, 1/2 across and 2/3 down, so the 16:9 picture is squeezed to
    // 4:3.
    QCOMPARE(image.size(), QSize(640, 480));
    QCOMPARE(image.format(), QImage::Format_RGB888);
    QCOMPARE(capture.lastImage(), image);
    // Turned by 180 degrees, with red and blue swapped.
    QCOMPARE(image.pixel(160, 120), qRgb(30, 20, 10));  // was bottom right
    // The points are quadrant centres, far from edges that scaling could blend. Turning (480, 120)
    // back gives (160, 360), which is (320, 540) in the camera picture: bottom left, blue, and red
    // after the swap.
    QCOMPARE(image.pixel(480, 120), qRgb(255, 0, 0));   // was bottom left, blue
    QCOMPARE(image.pixel(160, 360), qRgb(0, 255, 0));   // was top right
    QCOMPARE(image.pixel(480, 360), qRgb(0, 0, 255));   // was top left, red
}

void tst_FrameConversion::cameraCaptureSkipsUnreadableFrames()
{
    CameraCapture capture;
    QSignalSpy spy(&capture, &CameraCapture::sendData);
    QAbstractVideoSurface &surface = capture;
    // A default-constructed QVideoFrame is invalid and has no pixels to map; present says so with
    // false and sends nothing.
    QVERIFY(!surface.present(QVideoFrame()));
    QCOMPARE(spy.count(), 0);
}

void tst_FrameConversion::remoteUidFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("uid");
    QTest::newRow("number") << "123" << true << 123u;
    // 2^32 - 1 is the largest value a 32-bit uid can hold. One more, in the last row, must be
    // refused and not wrap round to 0.
    QTest::newRow("largest") << "4294967295" << true << 4294967295u;
    QTest::newRow("letters") << "abc" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    // A valid number, but refused for the same reason as a remote frame with uid 0 in
    // observerRejects.
    QTest::newRow("zero is the own camera") << "0" << false << 0u;
    QTest::newRow("negative") << "-5" << false << 0u;
    QTest::newRow("too large") << "4294967296" << false << 0u;
}

void tst_FrameConversion::remoteUidFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(uint, uid);
    uint got = 0;
    QCOMPARE(AudioVideoBase::remoteUid(text, &got), ok);
    QCOMPARE(got, uid);
}

// A core application is enough, since QImage does its work without a display.
QTEST_GUILESS_MAIN(tst_FrameConversion)
#include "tst_frameconversion.moc"
