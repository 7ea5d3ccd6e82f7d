/*
 * Connects the player's C++ side to QML: registering types is process-wide, while publishing fills
 * one engine's root context and sets up the shared page images. Both must come before loading QML
 * that relies on them.
 */
#include "PlayerTypes.h"

#include "player/core/LuCloudClassManagerAdapter.h"
#include "PainterBoard.h"
#include "player/core/PlayerLayout.h"
#include "PlayerPageImages.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

void PlayerTypes::registerAll()
{
    qmlRegisterType<PainterBoard>("PainterBoard", 1, 0, "PainterBoard");
    qmlRegisterType<player::LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
}

void PlayerTypes::publish(QQmlEngine *engine, const PlayerLayout &layout, const QStringList &boardList)
{
    QQmlContext *context = engine->rootContext();
    for (const auto &property : layout.properties())
        context->setContextProperty(property.first, property.second);
    context->setContextProperty(QStringLiteral("newPlay"), true);
    context->setContextProperty(QStringLiteral("boardList"), boardList);
    GetOffsetImage *images = PlayerPageImages::instance();
    images->setLayout({layout.midWidth, layout.midHeight, double(layout.fullWidths), double(layout.fullHeights)});
    // The first board's entry serves as the lesson id; an empty list leaves the shared images' id
    // untouched.
    if (!boardList.isEmpty())
        images->setLessonId(boardList.first());
    context->setContextProperty(QStringLiteral("getOffSetImage"), images);
    // The engine owns the provider from here on; the images object stays shared.
    engine->addImageProvider(QStringLiteral("offsetImage"), images->createImageProvider());
}
