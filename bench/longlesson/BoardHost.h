#pragma once
// What the link-driven hosts share: a silent log and the long link's short
// pauses (a drop every ten lesson minutes must come back within the bench),
// and a board whose current page is a MessageModel, probed and painted as its
// window would.
#include "LessonHost.h"
#include "LongLesson.h"

#include "LongLinkKit.h"
#include "classroom/core/MessageModel.h"

#include <QGuiApplication>

namespace long_lesson {

inline void quietQuickLink()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    mars::stn::LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    mars::stn::LongLinkKit::setTimings(t);
}

// Runs the bench's commands over the board until "quit"; the event loop's result.
template <class Board>
int runBoard(QGuiApplication &app, const QSize &size, Board &board)
{
    LessonHost host(
        size,
        [&board] {
            const MessageModel &page = board.currentPage();
            return LessonHost::Shown{pageOfUrl(page.bgimg), page.msgCount()};
        },
        [&board](QPainter *painter) { board.paint(painter); });
    return app.exec();
}

} // namespace long_lesson
