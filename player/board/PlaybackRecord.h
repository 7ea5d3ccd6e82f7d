#pragma once
#include <QString>
#include <QtGlobal>

// One kept record of a recorded lesson: its whole text (decoded for the data
// stream form), the acting user as text and its moment in milliseconds.
struct PlaybackRecord
{
    QString text;
    QString uid;
    QString spare; // always empty
    qint64 ts = 0;
};
