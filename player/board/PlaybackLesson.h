#pragma once
#include "PlaybackRecord.h"
#include "RecordScanner.h"

#include <QList>
#include <QVector>
#include <QString>
#include <QStringList>

#include <functional>

class QJsonValue;

// A recorded lesson read from its record file: the records split into audio
// segments at each "start", the segment's audio file and its length.
class PlaybackLesson
{
public:
    // The record file as text, one entry per line (empty ones too); opened false
    // when the file cannot be read.
    static QStringList readTextLines(const QString &path, bool *opened = nullptr);
    // The data stream form: strings of the scrambled line form, decoded. A
    // stream that ends or breaks inside a string keeps what came before it.
    static QStringList readEncryptedLines(const QString &path, bool *opened = nullptr);
    // The same lines one at a time, as they are read; false when the file
    // cannot be opened.
    static bool forEachTextLine(const QString &path, const std::function<void(const QString &)> &take);
    static bool forEachEncryptedLine(const QString &path, const std::function<void(const QString &)> &take);

    // The commands the player replays ("start" aside, which the loader takes).
    static bool isKept(const QString &cmd);
    static PlaybackRecord recordOf(const QString &text, const RecordScanner::Fields &fields);
    // The same, sharing the text of a string "uid" met before (in uids).
    static PlaybackRecord recordOf(const QString &text, const RecordScanner::Fields &fields, QStringList *uids);
    // "uid" as text: a string as it is, a whole number as its decimal text.
    static QString uidText(const QJsonValue &value);

    // Reads folder + "/" + file (protocol 1: data stream, else text) and appends
    // its records; the durations and total are computed anew. False when the
    // file cannot be opened.
    bool load(const QString &folder, const QString &fileName, int protocolType);
    // Appends parsed lines (the load after reading).
    void addLines(const QString &folder, const QStringList &lines);
    void computeDurations();

    QList<QVector<PlaybackRecord>> segments;
    QStringList audioFiles;       // one per segment, same index
    QList<int> segmentDurations;  // seconds, one per segment (0 for uncounted ones)
    int totalTime = 0;            // seconds

private:
    // Where the next record goes, and the "uid" texts met so far.
    struct Adding
    {
        QString folder;
        int segment = -1;
        QStringList uids;
    };
    // Each line taken while it is fresh from the file.
    void addLine(Adding *adding, const QString &line);
};
