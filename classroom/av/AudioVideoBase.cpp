/*
 * Holds what the audio and video channels have in common: the check of a remote user's id and the
 * session parameters, stored as given.
 */
#include "AudioVideoBase.h"

AudioVideoBase::AudioVideoBase(QObject *parent)
    : QObject(parent)
{
}

AudioVideoBase::~AudioVideoBase() = default;

bool AudioVideoBase::remoteUid(const QString &text, uint *uid)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // Empty text, "abc", "-5" and "0" are all refused, and *uid then keeps its old value.
    if (!ok || value == 0)
        return false;
    // A null uid is allowed for callers that only want the check.
    if (uid)
        *uid = value;
    return true;
}

void AudioVideoBase::storeParameters(int mode, int roleCode, const QString &userId, const QString &roomId,
                                     const QString &cameraPermission, const QString &microphoneRight,
                                     const QString &apiVersion, const QString &appVersion, const QString &token,
                                     const QString &appPath, const QString &appName)
{
    // Plain copies, with no validation and no signal; a later call replaces the whole set.
    m_mode = mode;
    m_roleCode = roleCode;
    m_userId = userId;
    m_roomId = roomId;
    m_cameraPermission = cameraPermission;
    m_microphoneRight = microphoneRight;
    m_apiVersion = apiVersion;
    m_appVersion = appVersion;
    m_token = token;
    m_appPath = appPath;
    m_appName = appName;
}
