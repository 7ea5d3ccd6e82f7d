/*
 * Assembles small media files in memory and writes each in one go, reporting success as a bool.
 * For the MP4, be16() and be32() make big-endian fields, box() puts size and type before a
 * payload, and fullBox() adds version and flags. A payload must be complete before it is wrapped,
 * because its size goes into the header, so boxes are built from the inside out. The WAV comes
 * from the outside program sox instead.
 */
#include "MediaFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QVector>
#include <QtEndian>

namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// The size counts the 8 header bytes too, so an empty payload gives 8. Four characters of type are
// copied, hence the trailing space in "url ".
QByteArray box(const char type[5], const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

// Version goes into the top byte and flags into the lower 24 bits: version 0 with flags 3 gives
// 0x00000003. The mask keeps large flags out of the version byte.
QByteArray fullBox(const char type[5], quint8 version, quint32 flags, const QByteArray &payload)
{
    return box(type, be32((quint32(version) << 24) | (flags & 0xffffff)) + payload);
}

QByteArray unityMatrix()
{
    return be32(0x00010000) + be32(0) + be32(0) + be32(0) + be32(0x00010000) + be32(0) + be32(0) + be32(0)
           + be32(0x40000000);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

bool MediaFiles::writeSilentMp3(const QString &path, int milliseconds)
{
    // 128 kbit/s, 44.1 kHz, mono, no padding: 417 bytes and 1152 samples a frame.
    const QByteArray header("\xFF\xFB\x90\xC4", 4);
    const int frameBytes = 417;
    // Dividing by 1000 last keeps precision, and the + 1 rounds up: 3000 ms gives 114 + 1 = 115
    // frames, about 3004 ms. The product is an int, so milliseconds must not exceed 48695.
    const int frames = milliseconds * 44100 / 1152 / 1000 + 1;
    QByteArray first = header + QByteArray(frameBytes - 4, '\0');
    // The Info tag sits after the 17 bytes of mono side information.
    const QByteArray info = QByteArray("Info") + be32(1) + be32(quint32(frames));
    // Replaces zero bytes with as many tag bytes, so the frame keeps its 417 bytes and the next
    // header stays where decoders expect it.
    first.replace(4 + 17, info.size(), info);
    QByteArray data = first;
    const QByteArray silent = header + QByteArray(frameBytes - 4, '\0');
    for (int i = 0; i < frames; ++i)
        data += silent;
    return writeFile(path, data);
}

bool MediaFiles::writeMjpegMp4(const QString &path, int width, int height, int frames, int framesPerSecond)
{
    QVector<QByteArray> samples;
    for (int i = 0; i < frames; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
        // The temporary painter is destroyed at the end of this statement, so painting has ended
        // before the image is saved below.
        QPainter(&image).fillRect(i * width / qMax(1, frames), 0, width / 8, height, Qt::white);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", 80))
            return false;
        samples.append(jpeg);
    }
    const quint32 timescale = 1000;
    // Whole milliseconds a frame: 10 frames a second give 100, so 20 frames last 2000; 30 a second
    // are cut to 33. framesPerSecond must be 1 to 1000 to keep delta above zero.
    const quint32 delta = timescale / quint32(framesPerSecond);
    const quint32 duration = delta * quint32(frames);

    const QByteArray ftyp = box("ftyp", QByteArray("isom") + be32(0x200) + "isomiso2mp41");
    const QByteArray mvhd = fullBox("mvhd", 0, 0,
                                    be32(0) + be32(0) + be32(timescale) + be32(duration) + be32(0x00010000)
                                        + be16(0x0100) + QByteArray(10, '\0') + unityMatrix() + QByteArray(24, '\0')
                                        + be32(2));
    const QByteArray tkhd = fullBox("tkhd", 0, 3,
                                    be32(0) + be32(0) + be32(1) + be32(0) + be32(duration) + QByteArray(8, '\0')
                                        + be16(0) + be16(0) + be16(0) + be16(0) + unityMatrix()
                                        + be32(quint32(width) << 16) + be32(quint32(height) << 16));
    const QByteArray mdhd = fullBox("mdhd", 0, 0,
                                    be32(0) + be32(0) + be32(timescale) + be32(duration) + be16(0x55c4) + be16(0));
    const QByteArray hdlr = fullBox("hdlr", 0, 0, be32(0) + "vide" + QByteArray(12, '\0') + "VideoHandler" + '\0');
    const QByteArray vmhd = fullBox("vmhd", 0, 1, QByteArray(8, '\0'));
    const QByteArray dinf = box("dinf", fullBox("dref", 0, 0, be32(1) + fullBox("url ", 0, 1, QByteArray())));
    QByteArray compressor(32, '\0');
    const QByteArray jpegEntry = box("jpeg", QByteArray(6, '\0') + be16(1) + be16(0) + be16(0) + QByteArray(12, '\0')
                                                 + be16(quint16(width)) + be16(quint16(height)) + be32(0x00480000)
                                                 + be32(0x00480000) + be32(0) + be16(1) + compressor + be16(0x18)
                                                 + be16(0xffff));
    const QByteArray stsd = fullBox("stsd", 0, 0, be32(1) + jpegEntry);
    const QByteArray stts = fullBox("stts", 0, 0, be32(1) + be32(quint32(frames)) + be32(delta));
    // One entry covers all chunks: from chunk 1 on, one sample a chunk with sample description 1.
    // The offset table therefore has one entry a frame.
    const QByteArray stsc = fullBox("stsc", 0, 0, be32(1) + be32(1) + be32(1) + be32(1));
    QByteArray sizes = be32(0) + be32(quint32(frames));
    for (const QByteArray &s : samples)
        sizes += be32(quint32(s.size()));
    const QByteArray stsz = fullBox("stsz", 0, 0, sizes);

    // The chunk offsets depend on the size of moov, which does not depend on
    // their values: build it once with zeros, then with the real offsets.
    auto moovWith = [&](const QVector<quint32> &offsets) {
        QByteArray co = be32(quint32(offsets.size()));
        for (quint32 o : offsets)
            co += be32(o);
        const QByteArray stbl = box("stbl", stsd + stts + stsc + stsz + fullBox("stco", 0, 0, co));
        const QByteArray minf = box("minf", vmhd + dinf + stbl);
        const QByteArray mdia = box("mdia", mdhd + hdlr + minf);
        return box("moov", mvhd + box("trak", tkhd + mdia));
    };
    const int moovSize = moovWith(QVector<quint32>(frames, 0)).size();
    QVector<quint32> offsets;
    // The first sample lies behind ftyp, moov and the 8-byte header of mdat, so the boxes must be
    // written in that order. If the first sample has 500 bytes, the second offset is 500 higher.
    quint32 offset = quint32(ftyp.size() + moovSize + 8);
    QByteArray mdatPayload;
    for (const QByteArray &s : samples) {
        offsets.append(offset);
        offset += quint32(s.size());
        mdatPayload += s;
    }
    return writeFile(path, ftyp + moovWith(offsets) + box("mdat", mdatPayload));
}

bool MediaFiles::writeWavWithSox(const QString &path, int milliseconds)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                      QStringLiteral("-c"), QStringLiteral("1"), path, QStringLiteral("synth"),
                                      QString::number(milliseconds / 1000.0), QStringLiteral("sine"),
                                      QStringLiteral("440")});
    // A sox that cannot start or runs past 15 seconds gives false here. A crash also counts as
    // finished, so the exit status is tested before the code.
    return sox.waitForFinished(15000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
}
