/*
 * Turns hands-up calls into signals and returns 0 from each. Requests, cancellations and
 * operations share send(), while handsUpEvent passes its number on by a signal of its own;
 * incoming messages and the reserved calls are ignored. Nothing is stored, so calls may come in
 * any order.
 */
#include "LuHandsUpManager.h"

int LuHandsUpManager::receiveMessage(QJsonObject)
{
    return 0;
}

void LuHandsUpManager::send(int groupId, const QString &uid, const QString &type)
{
    emit sigMsgContent(QJsonObject{{QStringLiteral("groupId"), groupId},
                                   {QStringLiteral("uid"), uid},
                                   {QStringLiteral("type"), type}});
}

int LuHandsUpManager::requestHandsUp(QString uid, QString groupId)
{
    // Not a number: group 0.
    send(groupId.toInt(nullptr, 10), uid, QStringLiteral("req"));
    return 0;
}

int LuHandsUpManager::cancelHandsUp(QString uid, QString groupId)
{
    send(groupId.toInt(nullptr, 10), uid, QStringLiteral("cancel"));
    return 0;
}

int LuHandsUpManager::handsUpEvent(QString userId, int operation)
{
    emit sigHandsUpEvent(userId, operation);
    return 0;
}

// A number outside 1 to 4 gives an empty text, and operateHandsUp still sends its message with
// that empty type.
QString LuHandsUpManager::operationText(int operation)
{
    switch (operation) {
    case 1: return QStringLiteral("forceUp");
    case 2: return QStringLiteral("forceDown");
    case 3: return QStringLiteral("agree");
    case 4: return QStringLiteral("refused");
    default: return QString(QLatin1String(""));
    }
}

int LuHandsUpManager::operateHandsUp(QString uid, int groupId, int operation)
{
    // Operation 3 for uid "7" in group 2 sends groupId 2, uid "7" and type "agree".
    send(groupId, uid, operationText(operation));
    return 0;
}

int LuHandsUpManager::reservedStringOperation1(QString)
{
    return 0;
}

int LuHandsUpManager::reservedStringOperation2(QString)
{
    return 0;
}
