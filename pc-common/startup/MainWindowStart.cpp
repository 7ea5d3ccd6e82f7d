/*
 * Loads the main QML window and reports whether there is one, setting up the first-frame watcher
 * beforehand and closing the log when the load fails.
 */
#include "MainWindowStart.h"

#include "FirstFrameLog.h"

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QUrl>

bool MainWindowStart::load(QQmlApplicationEngine &engine, const QByteArray &firstFrameLine, const QByteArray &who,
                           const std::function<void()> &closeLog, const std::function<void()> &atFirstFrame)
{
    // Lives as long as the window may still show its first frame.
    if (!firstFrameLine.isEmpty() || atFirstFrame)
        new FirstFrameLog(firstFrameLine, &engine, atFirstFrame);
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    // load() returns nothing itself; a failed load shows as an empty list of root objects.
    if (!engine.rootObjects().isEmpty())
        return true;
    qCritical("main: qrc:/main.qml failed to load, %s ends", who.constData());
    if (closeLog)
        closeLog();
    return false;
}
