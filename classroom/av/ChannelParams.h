#pragma once
#include "AudioVideoBase.h"

#include <QString>

// Everything a channel needs to initialise and enter, as the classroom
// gathers it for AudioVideoManager::changeChannel. The two pointers refer to
// the lesson record's own fields, which the channel may write or read.
struct ChannelParams
{
    int supplier = 0;
    QString videoType;        // "0": audio only
    QString microphoneRight;  // "1" allows the microphone
    QString cameraPermission; // "1" allows the camera
    int roleCode = 0;         // 2 keeps microphone and camera closed
    QString userId;           // own numeric audio/video id as decimal text
    QString roomId;
    QString apiVersion;
    QString appVersion;
    QString token;            // secret
    QString appPath;
    QString appName;
    QString *channelLogPath = nullptr;
    QString playbackDeviceName;
    QString recordingDeviceName;
    QString camera;
    AvRights *avRights = nullptr;
    int reserved = 0;
    QString channelKey;       // secret
    QString channelName;
    int mode = 1;
};
