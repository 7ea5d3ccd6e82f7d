/*
 * Prepares a NetEase room by two platform requests and then passes each call on to the
 * chanel_wangyi member. initChannel must succeed first: it fetches the account, for role 1 also
 * the push address, and only then sets up the wrapper and logs in. Pictures and the audio name
 * come back as wrapper signals, which are forwarded as this class's own.
 */
#include "Processing_C_Channel.h"

#include "ChannelHttpUtils.h"

#include <QDebug>

Processing_C_Channel *Processing_C_Channel::getInstance()
{
    static Processing_C_Channel *channel = nullptr;
    if (!channel)
        channel = new Processing_C_Channel;
    return channel;
}

// Signals are connected to signals, so listeners need to know only AudioVideoBase and not the
// wrapper behind it.
Processing_C_Channel::Processing_C_Channel()
    : m_wrapper(this)
{
    connect(&m_wrapper, &chanel_wangyi::renderVideoFrameImage, this, &AudioVideoBase::renderVideoFrameImage);
    connect(&m_wrapper, &chanel_wangyi::sigAudioName, this, &AudioVideoBase::sigAudioName);
}

// Runs before the member m_wrapper is destroyed, so nothing it emits while going down is forwarded
// through this half-destroyed object.
Processing_C_Channel::~Processing_C_Channel()
{
    disconnect(&m_wrapper, &chanel_wangyi::renderVideoFrameImage, this, &AudioVideoBase::renderVideoFrameImage);
    disconnect(&m_wrapper, &chanel_wangyi::sigAudioName, this, &AudioVideoBase::sigAudioName);
}

// Returns false at the first failed request, before the wrapper is initialised or logged in. True
// means that the login was started, not that it succeeded.
bool Processing_C_Channel::initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                                       const QString &cameraPermission, const QString &microphoneRight,
                                       const QString &playbackDeviceName, const QString &recordingDeviceName,
                                       const QString &camera, const QString &apiVersion, const QString &appVersion,
                                       const QString &token, const QString &appPath, const QString &appName,
                                       QString &channelLogPath)
{
    storeParameters(mode, roleCode, userId, roomId, cameraPermission, microphoneRight, apiVersion, appVersion, token,
                    appPath, appName);
    m_channelLogPath = channelLogPath;
    // Both fields must be set before the requests below, because post uses them.
    m_httpUtils = ChannelHttpUtils::getInstance();
    m_apiBase = m_httpUtils->getRunUrl(1, appPath, appName);

    if (!doGet_User_Name_pwd()) {
        qDebug() << "========== Processing_C_Channel doGet_User_Name_pwd() failed";
        return false;
    }
    // Only role 1 creates the live room and needs an address to push to; other roles skip the
    // request.
    if (m_roleCode == 1 && !doGet_Push_Url()) {
        qDebug() << "========== Processing_C_Channel doGet_Push_Url() failed";
        return false;
    }
    m_wrapper.slotInit(m_roleCode, playbackDeviceName, recordingDeviceName, camera, m_token, m_appPath, m_appName);
    m_wrapper.login();
    return true;
}

// m_apiBase carries no scheme, and each path brings its own leading slash, so the parts are simply
// joined.
QJsonObject Processing_C_Channel::post(const QString &path, QMap<QString, QVariant> params)
{
    return m_httpUtils->postSigned(QStringLiteral("http://") + m_apiBase + path, std::move(params), m_token);
}

bool Processing_C_Channel::doGet_User_Name_pwd()
{
    const QJsonObject reply = post(QStringLiteral("/im/getToken"), {{QStringLiteral("type"), 2}});
    // The comparison ignores case, so "SUCCESS" passes. A reply without a result, such as an empty
    // object, yields an empty string and counts as failed.
    if (reply.value(QStringLiteral("result")).toString().toLower() != QLatin1String("success")) {
        qDebug() << "Processing_C_channel::doGet_User_Name_pwd failed." << reply;
        return false;
    }
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    m_wrapper.setCredentials(data.value(QStringLiteral("accid")).toString().toUtf8(),
                             data.value(QStringLiteral("token")).toString().toUtf8());
    // A room id that is not a number becomes 0 here.
    m_wrapper.setRoomId(m_roomId.toLongLong());
    return true;
}

// Must run before the wrapper's slotInit and login, like the account request, and uses the same
// test for success.
bool Processing_C_Channel::doGet_Push_Url()
{
    const QJsonObject reply = post(QStringLiteral("/im/createLiveRoom"), {{QStringLiteral("lessonId"), m_roomId.toLongLong()}});
    if (reply.value(QStringLiteral("result")).toString().toLower() != QLatin1String("success")) {
        qDebug() << "====== Processing_C_channel::doGet_Push_Url failed." << reply;
        return false;
    }
    m_wrapper.setPushUrl(
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("pushUrl")).toString().toUtf8());
    return true;
}

// The room and account were already handed over in initChannel, so the arguments are ignored and
// the rights are left unchanged. True says only that the wrapper was asked; its outcome is not
// looked at.
bool Processing_C_Channel::enterChannel(const char *, const char *, const char *, quint32, AvRights &, int)
{
    if (m_roleCode == 1)
        m_wrapper.slotCreateRoom();
    else
        m_wrapper.slotJoinRoom();
    return true;
}

bool Processing_C_Channel::leaveChannel()
{
    m_wrapper.leaveRoom();
    return true;
}

bool Processing_C_Channel::openLocalVideo()
{
    m_wrapper.Start_Device_Video();
    return true;
}

bool Processing_C_Channel::closeLocalVideo()
{
    m_wrapper.Stop_Device_Video();
    return true;
}

bool Processing_C_Channel::openLocalAudio()
{
    m_wrapper.Start_Device_Audio();
    return true;
}

bool Processing_C_Channel::closeLocalAudio()
{
    m_wrapper.Stop_Device_Audio();
    return true;
}
