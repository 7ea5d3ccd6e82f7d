#pragma once
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>

// One kept record of a recorded lesson: its whole text (decoded for the data
// stream form), the acting user as text and its moment in milliseconds.
struct PlaybackRecord
{
    QString text;
    QString uid;
    QString spare; // always empty
    qint64 ts = 0;
    // "cmd" and "domain" as the loader read them: a replay tells a stroke
    // without reading the record again.
    QString cmd;
    QString domain;
};
// Lessons hold tens of thousands: kept in place, moved as bytes.
Q_DECLARE_TYPEINFO(PlaybackRecord, Q_MOVABLE_TYPE);
