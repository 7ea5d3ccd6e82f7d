#include "PlayerTypes.h"

#include "PainterBoard.h"
#include "PlayerLayout.h"

#include <QQmlContext>
#include <QtQml>

void PlayerTypes::registerAll()
{
    qmlRegisterType<PainterBoard>("PainterBoard", 1, 0, "PainterBoard");
}

void PlayerTypes::publish(QQmlContext *context, const PlayerLayout &layout, const QStringList &boardList)
{
    for (const auto &property : layout.properties())
        context->setContextProperty(property.first, property.second);
    context->setContextProperty(QStringLiteral("newPlay"), true);
    context->setContextProperty(QStringLiteral("boardList"), boardList);
}
