#pragma once
#include <QtGlobal>

// Play state shared with the channel code.
class AudioVideoPlaySetting
{
public:
    virtual ~AudioVideoPlaySetting();

    // "ts" of the latest inbound classroom message.
    qint64 serverTs = 0;
};
