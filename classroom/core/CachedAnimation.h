#pragma once
#include <QString>

// One "playAnimation" command as an engine keeps it.
struct CachedAnimation
{
    QString dockId;
    QString kind;
    QString pageNo;
    QString reserved;
    int step = 0;
};
