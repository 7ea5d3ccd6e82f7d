#pragma once
// The player's window as rewinder's main loads it, for the tests of what it
// shows: the nine arguments of the home application (folder and title as
// hex UTF-8), the layout of a screen of that size, "qrc:/main.qml".
#include "PlayerCommandLine.h"
#include "PlayerLayout.h"
#include "PlayerTypes.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>

namespace player_window {

inline QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

// The window, or null when the description did not load. Context properties
// the test sets on the engine before stay.
inline QQuickWindow *load(QQmlApplicationEngine *engine, const QStringList &nine, int screenWidth = 1920,
                          int screenHeight = 1080)
{
    PlayerTypes::registerAll();
    const QStringList args = QStringList{QStringLiteral("/opt/rewinder")} + nine;
    PlayerCommandLine::apply(args);
    PlayerTypes::publish(engine, PlayerLayout::compute(screenWidth, screenHeight), PlayerCommandLine::boardList(args));
    engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    return engine->rootObjects().size() == 1 ? qobject_cast<QQuickWindow *>(engine->rootObjects().first()) : nullptr;
}

} // namespace player_window
