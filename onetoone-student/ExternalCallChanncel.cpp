#include "ExternalCallChanncel.h"

#include "AudioVideoManager.h"
#include "ChannelHttpUtils.h"
#include "DebugLog.h"
#include "ProcessEnd.h"
#include "StudentData.h"
#include "../onetoone-sitin/core/IpcClient.h"
#include "../onetoone-sitin/core/TemporaryParameter.h"
#include "../onetoone-sitin/qos/LuQosManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace onetoone_student {

namespace {
ExternalCallChanncel::Hooks &hooks()
{
    static ExternalCallChanncel::Hooks h;
    return h;
}

onetoone_sitin::TemporaryParameter *state()
{
    return onetoone_sitin::TemporaryParameter::gestance();
}
} // namespace

void ExternalCallChanncel::setHooks(const Hooks &h)
{
    hooks() = h;
}

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : QObject(parent)
{
    const StudentData *d = StudentData::gestance();
    m_apiAddress = ChannelHttpUtils::getInstance()->getRunUrl(1, d->m_programPath, d->m_programName);
    m_userId = d->m_selfInfo.userId;
    m_lessonId = d->m_lessonId;
    m_apiVersion = d->m_apiVersion;
    m_appVersion = d->m_appVersion;
    m_token = d->m_token;
    AudioVideoManager *av = AudioVideoManager::getInstance();
    m_speakerId = av->getDefaultDevicesId(QStringLiteral("player_device_name"));
    m_microphoneId = av->getDefaultDevicesId(QStringLiteral("recorder_device_name"));
    m_cameraId = av->getDefaultDevicesId(QStringLiteral("carmer"));
    m_appPath = d->m_programPath;
    m_appFileName = d->m_programName;
    m_channelName = QStringLiteral("LumoThSd") + m_lessonId;

    connect(av, &AudioVideoManager::sigAudioVolumeIndication, this, &ExternalCallChanncel::sigAudioVolumeIndication);
    connect(av, &AudioVideoManager::createRoomFail, this, &ExternalCallChanncel::createRoomFail);
    connect(av, &AudioVideoManager::sigAudioName, this, &ExternalCallChanncel::sigAudioName);
    connect(av, &AudioVideoManager::createRoomSucess, this, &ExternalCallChanncel::createRoomSucess);
    connect(av, &AudioVideoManager::pushAudioQualityToQos, this, &ExternalCallChanncel::getAudioVideoStatus);
}

int ExternalCallChanncel::channelOf(const QString &supplier, const QString &peerVersion, bool *twoStep)
{
    if (twoStep)
        *twoStep = false;
    if (supplier == QLatin1String("1"))
        return 1;
    if (supplier == QLatin1String("3"))
        return 4;
    if (supplier == QLatin1String("2")) {
        if (peerVersion == QLatin1String("6.0.0")) {
            if (twoStep)
                *twoStep = true;
            return 3;
        }
        return 2;
    }
    return 0;
}

ChannelParams ExternalCallChanncel::channelParams(int channel, int role, int videoSpan) const
{
    StudentData *d = StudentData::gestance();
    const auto own = d->m_userStatus.constFind(m_userId);
    ChannelParams p;
    p.supplier = channel;
    p.videoType = state()->m_videoType;
    p.microphoneRight = own == d->m_userStatus.constEnd() ? QStringLiteral("1") : own->second;
    p.cameraPermission = d->m_channelText;
    p.roleCode = role;
    p.userId = m_userId;
    p.roomId = m_lessonId;
    p.apiVersion = m_apiVersion;
    p.appVersion = m_appVersion;
    p.token = m_token;
    p.appPath = m_appPath;
    p.appName = m_appFileName;
    p.channelLogPath = &d->m_extraLogFilePath;
    p.playbackDeviceName = m_speakerId;
    p.recordingDeviceName = m_microphoneId;
    p.camera = m_cameraId;
    p.avRights = &d->m_userStatus;
    p.reserved = videoSpan;
    p.channelKey = m_channelKey;
    p.channelName = m_channelName;
    p.mode = 0;
    return p;
}

void ExternalCallChanncel::switchTo(const ChannelParams &params) const
{
    qDebug().noquote() << "ExternalCallChanncel::switchTo channel" << params.supplier << "role" << params.roleCode
                       << "span" << params.reserved << "key" << (params.channelKey.isEmpty() ? "none" : "set");
    if (hooks().changeChannel)
        hooks().changeChannel(params);
    else
        AudioVideoManager::getInstance()->changeChannel(params);
}

QString ExternalCallChanncel::getJoinChannelKey()
{
    const QString url = QStringLiteral("http://") + m_apiAddress + QStringLiteral("/getDynamicKey");
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("uId"), m_userId);
    params.insert(QStringLiteral("apiVersion"), m_apiVersion);
    params.insert(QStringLiteral("appVersion"), m_appVersion);
    params.insert(QStringLiteral("channelName"), m_channelName);
    const QJsonObject reply = ChannelHttpUtils::getInstance()->postSigned(url, params, m_token);
    if (reply.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        qDebug().noquote() << "==ExternalCallChanncel::getJoinChannelKey failed. ==" << url
                           << reply.value(QLatin1String("result")).toString();
        return QString();
    }
    return reply.value(QLatin1String("data")).toObject().value(QLatin1String("channelKey")).toString();
}

void ExternalCallChanncel::sigAudioName(QString audioName)
{
    StudentData::gestance()->m_audioName = audioName;
}

void ExternalCallChanncel::getAudioVideoStatus(QString, QString audioLost, QString audioDelay, QString audioQuality)
{
    onetoone_sitin::TemporaryParameter *t = state();
    t->m_videoQuality = audioQuality;
    t->m_videoDelay = audioDelay;
    t->m_videoLoss = audioLost;
    t->m_audioQuality.insert(QStringLiteral("0"), QStringLiteral("%1,%2,%3").arg(audioQuality, audioDelay, audioLost));
}

void ExternalCallChanncel::initVideoChancel()
{
    changeChanncel();
}

void ExternalCallChanncel::changeChanncel()
{
    const onetoone_sitin::TemporaryParameter *t = state();
    bool twoStep = false;
    const int channel = channelOf(t->m_supplier, t->m_clientVersion, &twoStep);
    if (twoStep) {
        emit sigRequestVideoSpan();
        return;
    }
    if (channel == 0) {
        // The switch knows channels 1 to 4 only; a key for nothing is not asked.
        qDebug().noquote() << "ExternalCallChanncel::changeChanncel unknown supplier" << t->m_supplier;
        return;
    }
    m_channelKey = getJoinChannelKey();
    if (!state()->m_classStarted)
        return;
    switchTo(channelParams(channel, 0, 0));
}

void ExternalCallChanncel::enterChannelV2(QString videoSpan)
{
    if (!state()->m_classStarted)
        return;
    switchTo(channelParams(3, 1, videoSpan.toInt()));
}

void ExternalCallChanncel::closeAudio(QString status)
{
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalAudio();
    else
        AudioVideoManager::getInstance()->openLocalAudio();
}

void ExternalCallChanncel::closeVideo(QString status)
{
    if (status == QLatin1String("0"))
        AudioVideoManager::getInstance()->closeLocalVideo();
    else
        AudioVideoManager::getInstance()->openLocalVideo();
}

void ExternalCallChanncel::setStayInclassroom()
{
    AudioVideoManager::getInstance()->leaveCurrentChannel();
}

void ExternalCallChanncel::waitForHandOver()
{
    if (onetoone_sitin::IpcClient::pendingDeliveries() == 0)
        return;
    // A local loop: the connection's own signals still run while we wait.
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &waited] {
        if (onetoone_sitin::IpcClient::pendingDeliveries() == 0 || waited.elapsed() >= kHandOverMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

void ExternalCallChanncel::closeAlllWidget()
{
    StudentData *d = StudentData::gestance();
    if (!d->m_enteredRoom) {
        const QJsonObject data{{QStringLiteral("result"), QStringLiteral("0")},
                               {QStringLiteral("server_ip"), d->m_address},
                               {QStringLiteral("errMsg"), QString()}};
        if (hooks().report)
            hooks().report(QStringLiteral("lessonBaseInfo"), data);
        else
            onetoone_sitin::LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("lessonBaseInfo"), data);
    }
    qDebug().noquote() << "ExternalCallChanncel::closeAlllWidget the classroom ends";
    DebugLog::getInstance()->closeLogFile();
    AudioVideoManager::getInstance()->leaveCurrentChannel();

    {
        onetoone_sitin::IpcClient client;
        client.sendToServer(QStringLiteral("server-listen"), onetoone_sitin::IpcClient::logUploadRequest());
    }
    waitForHandOver();
    if (hooks().endProcess) {
        hooks().endProcess(0);
        return;
    }
    ProcessEnd::endOwnProcess(0);
}

} // namespace onetoone_student
