// The previewer's board and message layer for the long-lesson bench,
// replaying the recorded lesson as its trail comes: history answers through
// the board's setAllTrails, the layer's link never connected.
//   longlesson_glancer --folder <working folder>
//   commands: "open" (the first page's part), "page <k>" (the page turn and the page's strokes)
#include "LessonHost.h"
#include "LongLesson.h"

#include "GetOffsetImage.h"
#include "PreviewerPageImages.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "previewer/link/SocketHandler.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int g_line = 0;
int g_answer = 0;

// One history answer holding the objects as the room's numbered lines.
QByteArray history(const QStringList &objects)
{
    QJsonArray commands;
    for (const QString &o : objects)
        commands.append(QStringLiteral("%1#{%2:%3}#%4")
                            .arg(++g_line)
                            .arg(long_lesson::kTeacher)
                            .arg(1700000000000 + g_line)
                            .arg(o));
    const QJsonObject sync{{QStringLiteral("domain"), QStringLiteral("server")},
                           {QStringLiteral("command"), QStringLiteral("synchronize")},
                           {QStringLiteral("content"),
                            QJsonObject{{QStringLiteral("state"), QStringLiteral("complete")},
                                        {QStringLiteral("commands"), commands}}}};
    // Each answer a number of its own: the layer takes a number once.
    return QByteArray::number(++g_answer) + "#{null:1700000000000}#" + QJsonDocument(sync).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QString folder = LessonHost::argument(QStringLiteral("folder"));
    // The board reads the platform base at construction.
    QFile env(folder + QStringLiteral("/Dodud.dll"));
    if (env.open(QIODevice::WriteOnly))
        env.write("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:9/v2.4\n");
    env.close();
    previewer::LuHttpClient::setEnvironmentFilePath(env.fileName());

    const QSize size(1259, 708);
    previewer::StudentData *d = previewer::StudentData::getInstance();
    d->m_selfInfo.userId = long_lesson::kObserver;
    d->m_teacher.userId = long_lesson::kTeacher;
    d->m_lessonId = long_lesson::kLesson;
    d->midHeight = size.height();

    previewer::MessageLayerTiming timing;
    timing.audioQualityMs = timing.link.heartbeatMs = timing.link.reconnectMs = 3600 * 1000;
    timing.link.udpHeartbeatMs = timing.link.udpPollMs = timing.link.silenceMs = 3600 * 1000;
    timing.networkName = [] { return QStringLiteral("eth0"); };
    GetOffsetImage images(PreviewerPageImages::variant(false));
    PreviewerPageImages::configure(&images, long_lesson::kLesson, size.width(), size.height(), 1400, 787);
    previewer::TrailBoard board(&images, new previewer::SocketHandler(nullptr, timing));
    board.setBoardViewHeight(size.height());
    board.setSize(QSizeF(size));

    LessonHost host(
        size,
        [&board] {
            const MessageModel &page = board.pageModel();
            return LessonHost::Shown{long_lesson::pageOfUrl(page.bgimg), page.msgCount()};
        },
        [&board](QPainter *painter) { board.paint(painter); });
    const QStringList urls = long_lesson::pageUrls(QStringLiteral("http://127.0.0.1:9"));
    host.addCommand(QStringLiteral("open"), [&board, urls](const QStringList &) {
        QStringList objects{long_lesson::frameStartClass(), long_lesson::frameCourseware(urls)};
        for (int s = 0; s < long_lesson::kPerPage; ++s)
            objects << long_lesson::frameTrail(s);
        board.setAllTrails(history(objects));
    });
    host.addCommand(QStringLiteral("page"), [&board](const QStringList &args) {
        const int page = args.value(0).toInt();
        QStringList objects{long_lesson::frameGoto(page)};
        for (int s = long_lesson::firstOf(page); s < long_lesson::firstOf(page + 1); ++s)
            objects << long_lesson::frameTrail(s);
        board.setAllTrails(history(objects));
    });
    return app.exec();
}
