#pragma once
#include <QStringList>

class PlayerLayout;
class QQmlEngine;

// The one place rewinder offers its types to QML and publishes what its
// window reads.
class PlayerTypes
{
public:
    static void registerAll();
    // The layout numbers, "newPlay", "boardList", the page images as
    // "getOffSetImage" and their provider "offsetImage".
    static void publish(QQmlEngine *engine, const PlayerLayout &layout, const QStringList &boardList);
};
