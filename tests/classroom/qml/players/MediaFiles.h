#pragma once
#include <QString>

// Small media files made at test time, so that no sample file is shipped:
// a silent MP3 (MPEG-1 layer III frames with an "Info" header carrying the
// frame count, so that players know the duration before playing) and a
// motion-JPEG MP4 (moov before mdat, one chunk per frame).
class MediaFiles
{
public:
    static bool writeSilentMp3(const QString &path, int milliseconds);
    static bool writeMjpegMp4(const QString &path, int width, int height, int frames, int framesPerSecond);
    // A sine tone through sox; false when sox is missing.
    static bool writeWavWithSox(const QString &path, int milliseconds);
};
