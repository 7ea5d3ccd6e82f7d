// The player's record files in both forms: the input as text lines, as a
// data stream of scrambled strings, and its lines written in the stream form
// as the home application converts a replay; the records kept are then
// executed on a playback board, which paints them.
#include "FuzzSupport.h"
#include "pc-common/scramble/LineCodec.h"
#include "player/core/LuHttpClient.h"
#include "player/board/PainterBoard.h"
#include "player/board/PlaybackLesson.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <utility>

namespace {
QTemporaryDir *g_folder = nullptr;

void replay(const PlaybackLesson &lesson)
{
    PainterBoard board;
    board.setSize(QSizeF(320, 180));
    for (const auto &segment : lesson.segments) {
        for (const PlaybackRecord &r : segment)
            board.executeRecord(r.text, r.uid, r.ts);
    }
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    board.paint(&painter);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzApplication<QGuiApplication>(argc, argv);
    fuzzProfile(QStringLiteral("rewinder"));
    g_folder = new QTemporaryDir;
    // The board's cloud-disk look-up makes the program's client, which needs its environment file.
    const QString env = g_folder->filePath(QStringLiteral("Dodud.dll"));
    QFile file(env);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:1/v2.4\n");
    file.close();
    player::LuHttpClient::setEnvironmentFilePath(env);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray converted;
    {
        QDataStream out(&converted, QIODevice::WriteOnly);
        for (const QString &line : fuzzLines(data, size))
            out << encodeLine(line);
    }
    const QString path = g_folder->filePath(QStringLiteral("1.txt"));
    for (const auto &file : {std::make_pair(fuzzBytes(data, size), 2), std::make_pair(fuzzBytes(data, size), 1),
                             std::make_pair(converted, 1)}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file.first) != file.first.size())
            std::abort();
        f.close();
        PlaybackLesson lesson;
        lesson.load(g_folder->path(), QStringLiteral("1.txt"), file.second);
        replay(lesson);
    }
    return 0;
}
