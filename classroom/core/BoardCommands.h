#pragma once
#include "CachedAnimation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class CoursewarePageStore;
class SocketHandler;


// The board side of the small-group student classroom's class commands:
// strokes, pointer, courseware, page, scroll, zoom and animation commands
// applied to the page store, the page on show handed to the board, the H5
// courseware state, and the engine's own board slots. The sender was checked
// before a command gets here (ClassCommands); results go out through the
// engine's signals. GUI thread only.
class BoardCommands
{
public:
    BoardCommands(SocketHandler &engine, CoursewarePageStore &pages);

    void onTrail(const QString &uid, const QJsonObject &content, const QString &text);
    void onPoint(const QJsonObject &content);
    void onDoc(const QJsonObject &content, const QString &text);
    void onPage(const QJsonObject &content);
    void onZoom(const QJsonObject &content);
    void onOperation(const QString &uid, const QJsonObject &content);
    void onPlayAnimation(const QJsonObject &message, const QJsonObject &content);

    // Page lists from courseware content, or from a whole message text.
    bool switchCourseware(const QString &text);
    bool updateCoursewareInfo(const QString &dockId, const QString &text);
    bool switchCourseware(const QJsonObject &content, const QString &text);
    bool updateCoursewareInfo(const QString &dockId, const QJsonObject &content, const QString &text);
    void insertCoursewarePages(const QJsonArray &urls, const QString &dockId);

    // The redraw step: the current page, clamped, to the board.
    void redraw();
    // The current page to the board; the index must be inside the list.
    void showPage();
    // The H5 courseware's state, when the current courseware is one.
    void synCoursewareInfo();

    // The engine's board slots: each hands a board text (no "cmd", so it only
    // redraws) to the engine's local messages.
    void addPage();
    void deletePage();
    void clearScreen();
    void undo();
    void picture(const QString &url, double width, double height);
    void goPage(int pageIndex);

    QList<CachedAnimation> animations() const { return m_animations; }

private:
    SocketHandler &m_engine;
    CoursewarePageStore &m_pages;
    QString m_h5Url;
    // 3: the current courseware is an H5 courseware.
    int m_docType = 0;
    int m_lastAnimStep = 0;
    QList<CachedAnimation> m_animations;
};
