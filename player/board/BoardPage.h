#pragma once
#include "PlaybackRecord.h"

#include <QList>
#include <QVector>
#include <QString>

// One page of a document on the playback board: blank (kind 0) or a
// courseware image (kind 1), with the strokes recorded on it.
struct BoardPage
{
    int kind = 0;
    QString bgUrl;
    double width = 1.0;
    double height = 1.0;
    QVector<PlaybackRecord> trails;
    QString questionId;
    double offsetY = 0;

    static BoardPage blank() { return BoardPage(); }
    static BoardPage image(const QString &url)
    {
        BoardPage p;
        p.kind = 1;
        p.bgUrl = url;
        return p;
    }
};
