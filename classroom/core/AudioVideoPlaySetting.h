#pragma once
#include <QString>
#include <QtGlobal>

// Play state shared with the channel code.
class AudioVideoPlaySetting
{
public:
    virtual ~AudioVideoPlaySetting();

    // The lesson media the one-to-one classrooms play.
    QString avType;
    QString startTime;    // seconds
    QString controlType;  // "stop" stops the media
    QString avUrl;
    qint64 avTimestamp = 0;  // server time of the last media control seen
    // "ts" of the latest inbound classroom message.
    qint64 serverTs = 0;
    bool playedOnce = false;
};
