/*
 * Feeds a board with pages and logs its calls, without any network. A line enters through
 * readMessage(), which logs it and, for a "synchronize" reply, replays the contained commands
 * through apply() in order before show() emits the resulting page once. The page operations and
 * sends merely append to lists that a test can read afterwards; they change no page.
 */
#pragma once
// A message layer standing in for the previewer's own: it keeps one page per
// courseware URL from a recorded "synchronize" reply, hands the shown page to
// the board and records what the board sends.
#include "MessageModel.h"
#include "Msg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVector>

class BoardFakeLayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentPage MEMBER current)
    Q_PROPERTY(bool pageRequestPending MEMBER pageRequestPending)
public:
    struct Sent
    {
        QString text;
        bool queue;
        bool redraw;
    };
    QStringList received;
    QVector<Sent> sent;
    // Starts with one blank page, so current = 0 is a valid index before anything is read.
    QVector<MessageModel> pages{MessageModel()};
    int current = 0;

    Q_INVOKABLE void readMessage(QString line)
    {
        received.append(line);
        // The JSON starts after the second '#': "a#b#{...}" yields "{...}", and any later '#'
        // inside it is kept. Each entry of "commands" has the same shape.
        const QJsonObject o = QJsonDocument::fromJson(line.section(QLatin1Char('#'), 2).toUtf8()).object();
        if (o.value("command").toString() != QLatin1String("synchronize"))
            return;
        for (const QJsonValue &v : o.value("content").toObject().value("commands").toArray()) {
            const QString json = v.toString().section(QLatin1Char('#'), 2);
            apply(QJsonDocument::fromJson(json.toUtf8()).object(), json);
        }
        show();
    }
    Q_INVOKABLE void sendLocalMessage(QString text, bool queue, bool redraw) { sent.append({text, queue, redraw}); }
    QList<bool> disconnects;
    Q_INVOKABLE void disconnectSocket(bool autoReconnect) { disconnects.append(autoReconnect); }
    // Calls of the page operations, in order ("undo", "goPage 3", ...).
    QStringList calls;
    bool pageRequestPending = false;
    bool coursewareShown = false;
    Q_INVOKABLE void resetPageModels() { calls.append("resetPageModels"); }
    Q_INVOKABLE void undo() { calls.append("undo"); }
    Q_INVOKABLE void clearScreen() { calls.append("clearScreen"); }
    Q_INVOKABLE void addPage() { calls.append("addPage"); }
    Q_INVOKABLE void deletePage() { calls.append("deletePage"); }
    Q_INVOKABLE void goPage(int pageIndex) { calls.append("goPage " + QString::number(pageIndex)); }
    Q_INVOKABLE bool shownPageIsCourseware() { return coursewareShown; }
    Q_INVOKABLE int getCurrentCoursewarePage(const QString &key) const { return key == "doc7" ? 4 : 1; }

    void show()
    {
        // The page count and index are set on a copy, so the stored page keeps just its messages.
        MessageModel page = pages.at(current);
        page.setPage(pages.size(), current);
        emit sigDrawPage(page);
    }

signals:
    void sigDrawPage(MessageModel model);
    void sigDrawLine(QString command);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);

private:
    void apply(const QJsonObject &o, const QString &text)
    {
        const QString command = o.value("command").toString();
        const QJsonObject content = o.value("content").toObject();
        if (command == QLatin1String("courware")) {
            for (const QJsonValue &url : content.value("urls").toArray())
                pages.append(MessageModel(1, url.toString()));
            // The blank page stays at index 0, so the first courseware page is 1: two URLs on a
            // fresh layer give three pages with page 1 shown.
            current = pages.size() > 1 ? 1 : 0;
        } else if (command == QLatin1String("goto")) {
            // The page number is read as a string; a JSON number would read as empty and give 0.
            // Out-of-range values are clamped, so "9" with three pages becomes 2.
            current = qBound(0, content.value("page").toString().toInt(), pages.size() - 1);
        } else if (o.value("domain").toString() == QLatin1String("draw")) {
            // A drawing goes to the page that is current at this point of the replay, so the order
            // of the commands matters.
            pages[current].addMsg(QStringLiteral("2002"), text);
        }
    }
};
