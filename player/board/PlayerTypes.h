#pragma once
#include <QStringList>

class PlayerLayout;
class QQmlContext;

// The one place rewinder offers its types to QML and publishes what its
// window reads.
class PlayerTypes
{
public:
    static void registerAll();
    // The layout numbers, "newPlay" and "boardList".
    static void publish(QQmlContext *context, const PlayerLayout &layout, const QStringList &boardList);
};
