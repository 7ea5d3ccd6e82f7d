#pragma once
#include <QList>
#include <QString>

// One stroke of a page as the board draws it, and whose it is.
struct TrailEntry
{
    QString trail;
    QString userId;
};
using TrailEntryList = QList<TrailEntry>;
