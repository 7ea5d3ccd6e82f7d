// The player's playback board for the long-lesson bench: the lesson's record
// file loaded as the window hands it over, each record executed as the
// timeline executes it at its moment, on the bench's word.
//   longlesson_rewinder --record <folder>/1.txt
//   commands: "open" (the records up to the end of the first page),
//             "page <k>" (the turn to page k), "draw <i>" (stroke i)
#include "LessonHost.h"
#include "LongLesson.h"

#include "PainterBoard.h"
#include "classroom/core/StudentData.h"

#include <QFileInfo>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QSize size(1536, 864);
    StudentData::gestance()->midHeight = size.height();
    const QFileInfo record(LessonHost::argument(QStringLiteral("record")));

    PainterBoard board;
    board.setSize(QSizeF(size));
    board.setData(long_lesson::kLesson, QStringLiteral("201902"), record.path(), record.fileName(), 2);
    board.pause();
    // The records in lesson order: the strokes and page turns by their number.
    QVector<PlaybackRecord> opening, strokes, turns;
    for (const auto &segment : board.lesson().segments) {
        for (const PlaybackRecord &r : segment) {
            if (r.cmd == QLatin1String("trail"))
                strokes.append(r);
            else if (r.cmd == QLatin1String("page"))
                turns.append(r);
            else if (turns.isEmpty() && strokes.isEmpty())
                opening.append(r);
        }
    }

    LessonHost host(
        size,
        [&board] {
            const QList<BoardPage> pages = board.pages().value(board.currentDoc());
            if (board.currentPage() < 0 || board.currentPage() >= pages.size())
                return LessonHost::Shown{};
            const BoardPage &page = pages.at(board.currentPage());
            return LessonHost::Shown{long_lesson::pageOfUrl(page.bgUrl), page.trails.size()};
        },
        [&board](QPainter *painter) { board.paint(painter); });
    auto execute = [&board](const PlaybackRecord &r) { board.executeRecord(r.text, r.uid, r.ts); };
    host.addCommand(QStringLiteral("open"), [&](const QStringList &) {
        for (const PlaybackRecord &r : qAsConst(opening))
            execute(r);
        for (int s = 0; s < long_lesson::kPerPage && s < strokes.size(); ++s)
            execute(strokes.at(s));
    });
    host.addCommand(QStringLiteral("page"), [&](const QStringList &args) {
        const int k = args.value(0).toInt();
        if (k >= 1 && k <= turns.size())
            execute(turns.at(k - 1));
    });
    host.addCommand(QStringLiteral("draw"), [&](const QStringList &args) {
        const int i = args.value(0).toInt();
        if (i >= 0 && i < strokes.size())
            execute(strokes.at(i));
    });
    return app.exec();
}
