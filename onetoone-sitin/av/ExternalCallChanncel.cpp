/*
 * Takes the sit-in user into the lesson's audio/video channel. Identity and devices are read once
 * in the constructor; changeChanncel() then picks the channel from the supplier, fetches the key,
 * and passes a ChannelParams record to AudioVideoManager through switchChannel(). One supplier and
 * client version combination needs a video span first, so that way stops at a signal and is
 * finished by enterChannelV2(). Muting and closing are left to the global class of the same name.
 */
#include "ExternalCallChanncel.h"

#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelHttpUtils.h"
#include "classroom/av/ChannelParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

// The shared handle's way out and mutes, which this one shares.
#include "classroom/av/ExternalCallChanncel.h"

namespace onetoone_sitin {

namespace {
const QString kChannelPrefix = QStringLiteral("LumoThSd");
}

// StudentData must hold the user, lesson and token before this runs, since the members are copies
// and later changes don't reach them. Only getJoinChannelKey() reads the versions, token and
// lesson id afresh.
ExternalCallChanncel::ExternalCallChanncel(QObject *parent) : QObject(parent)
{
    StudentData *d = StudentData::gestance();
    AudioVideoManager *av = AudioVideoManager::getInstance();
    m_runUrl = ChannelHttpUtils::getInstance()->getRunUrl(1, d->m_programPath, d->m_programName);
    m_userId = d->m_selfInfo.userId;
    m_lessonId = d->m_lessonId;
    m_apiVersion = d->m_apiVersion;
    m_appVersion = d->m_appVersion;
    m_token = d->m_token;
    m_playerDevice = av->getDefaultDevicesId(QStringLiteral("player_device_name"));
    m_recorderDevice = av->getDefaultDevicesId(QStringLiteral("recorder_device_name"));
    m_cameraDevice = av->getDefaultDevicesId(QStringLiteral("carmer"));
    m_programPath = d->m_programPath;
    m_programName = d->m_programName;
    m_channelName = kChannelPrefix + m_lessonId;
    connect(av, &AudioVideoManager::sigAudioVolumeIndication, this,
            [this](uint uid, int volume) { emit sigAudioVolumeIndication(uid, volume); });
    connect(av, &AudioVideoManager::createRoomFail, this, &ExternalCallChanncel::createRoomFail);
    connect(av, &AudioVideoManager::sigAudioName, this, &ExternalCallChanncel::sigAudioName);
    connect(av, &AudioVideoManager::sigAisleFinish, this, &ExternalCallChanncel::slotAisleFinished);
}

QString ExternalCallChanncel::getJoinChannelKey()
{
    QMap<QString, QVariant> params{{QStringLiteral("uId"), m_userId},
                                   {QStringLiteral("apiVersion"), StudentData::gestance()->m_apiVersion},
                                   {QStringLiteral("appVersion"), StudentData::gestance()->m_appVersion},
                                   {QStringLiteral("token"), StudentData::gestance()->m_token},
                                   {QStringLiteral("channelName"), kChannelPrefix + StudentData::gestance()->m_lessonId},
                                   {QStringLiteral("timestamp"),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))}};
    // The signature covers the parameters present at this point, so it goes in last; one added or
    // changed afterwards would not be covered. QMap keeps its keys sorted, which gives joinParams
    // a fixed order whatever the order above.
    params.insert(QStringLiteral("sign"), LuHttpClientUtils::getMd5(LuHttpClientUtils::joinParams(params)).toUpper());
    const QString url = QStringLiteral("http://") + m_runUrl + QStringLiteral("/getDynamicKey");
    ChannelHttpUtils *http = ChannelHttpUtils::getInstance();
    http->setPostTimeoutMs(m_keyTimeoutMs);
    const QByteArray reply = http->httpPostForm(url, params);
    // An empty reply ends here too, as it can't contain the word.
    if (!reply.contains("success")) {
        qDebug().noquote() << "==ExternalCallChanncel::getJoinChannelKey failed. ==" << url << QString::fromUtf8(reply);
        return QString();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    if (!doc.isObject())
        return QString();
    // A copy for the log: the key is read from it before the masking below, and doc keeps the
    // reply unchanged.
    QJsonObject logged = doc.object();
    QJsonObject data = logged.value(QStringLiteral("data")).toObject();
    const QString key = data.value(QStringLiteral("channelKey")).toString();
    // The key opens the lesson's channel: never in the log.
    if (data.contains(QStringLiteral("channelKey"))) {
        data.insert(QStringLiteral("channelKey"), QStringLiteral("***"));
        logged.insert(QStringLiteral("data"), data);
    }
    qDebug().noquote() << "===jsonObjs===" << QString::fromUtf8(QJsonDocument(logged).toJson(QJsonDocument::Compact));
    return doc.object().contains(QStringLiteral("data")) ? key : QString();
}

// Collects the stored identity, devices and key into one record. m_channelKey is copied as it
// stands, so the key has to be fetched before this call.
ChannelParams ExternalCallChanncel::channelParams(int supplier, int videoSpan) const
{
    StudentData *d = StudentData::gestance();
    ChannelParams p;
    p.supplier = supplier;
    p.videoType = TemporaryParameter::gestance()->m_videoType;
    const auto status = d->m_userStatus.constFind(m_userId);
    // The second half of the pair is the audio state, the order in which
    // TrailBoard::setOperationVideoOrAudio stores it. A user without an entry counts as "1".
    p.microphoneRight = status == d->m_userStatus.constEnd() ? QStringLiteral("1") : status->second;
    p.cameraPermission = d->m_channelText;
    p.roleCode = channelRole(supplier);
    // A channel's user id is 32 bits: a longer own id enters as 0, so the
    // service assigns one, rather than as a wrapped number another user owns.
    bool fits = false;
    const qulonglong uid = m_userId.toULongLong(&fits);
    fits = fits && uid <= std::numeric_limits<quint32>::max();
    if (!fits)
        qDebug().noquote() << "ExternalCallChanncel::channelParams own id beyond 32 bits, entering with uid 0";
    // 4294967295 is the largest id kept; 4294967296, an empty id or one with letters enters as
    // "0". The lookup in m_userStatus above still uses the full id.
    p.userId = fits ? m_userId : QStringLiteral("0");
    p.roomId = m_lessonId;
    p.apiVersion = m_apiVersion;
    p.appVersion = m_appVersion;
    p.token = m_token;
    p.appPath = m_programPath;
    p.appName = m_programName;
    // This and avRights point into StudentData instead of copying, so the receiver sees later
    // changes there.
    p.channelLogPath = &d->m_extraLogFilePath;
    p.playbackDeviceName = m_playerDevice;
    p.recordingDeviceName = m_recorderDevice;
    p.camera = m_cameraDevice;
    p.avRights = &d->m_userStatus;
    p.reserved = videoSpan;
    p.channelKey = m_channelKey;
    p.channelName = m_channelName;
    p.mode = 0;
    return p;
}

// The role is the same for each supplier; a subclass can override it to enter as something else.
int ExternalCallChanncel::channelRole(int supplier) const
{
    Q_UNUSED(supplier)
    return 2;
}

void ExternalCallChanncel::switchChannel(const ChannelParams &params)
{
    AudioVideoManager::getInstance()->changeChannel(params);
}

// A slot in spite of its name: it stores the name that AudioVideoManager reports.
void ExternalCallChanncel::sigAudioName(QString audioName)
{
    StudentData::gestance()->m_audioName = audioName;
}

// Runs when AudioVideoManager reports the outcome of entering. Local sound and picture are closed
// only after a success; a failure changes nothing here.
void ExternalCallChanncel::slotAisleFinished(bool isSuccess)
{
    if (!isSuccess)
        return;
    AudioVideoManager::getInstance()->closeLocalAudio();
    AudioVideoManager::getInstance()->closeLocalVideo();
}

void ExternalCallChanncel::initVideoChancel()
{
    changeChanncel();
}

// Maps the supplier text to the channel number: "1" gives 1, "3" gives 4 and "2" gives 2. Any
// other text is logged and leaves the current channel and key alone.
void ExternalCallChanncel::changeChanncel()
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    int supplier = 0;
    if (t->m_supplier == QLatin1String("1")) {
        supplier = 1;
    } else if (t->m_supplier == QLatin1String("3")) {
        supplier = 4;
    } else if (t->m_supplier == QLatin1String("2")) {
        // This version needs the video span before it can enter, so the work stops after the
        // signal; enterChannelV2() enters later as supplier 3.
        if (t->m_clientVersion == QLatin1String("6.0.0")) {
            emit sigRequestVideoSpan();
            return;
        }
        supplier = 2;
    } else {
        qDebug().noquote() << "ExternalCallChanncel::changeChanncel no channel for supplier" << t->m_supplier;
        return;
    }
    // The key is fetched and kept even before the class has started; only the switch itself waits
    // for the start.
    m_channelKey = getJoinChannelKey();
    if (!t->m_classStarted)
        return;
    switchChannel(channelParams(supplier, 0));
}

// Second step of the way that begins with sigRequestVideoSpan. The span travels in the record's
// reserved field: "12" is passed as 12, and a text that is no integer as 0.
void ExternalCallChanncel::enterChannelV2(QString videoSpan)
{
    if (!TemporaryParameter::gestance()->m_classStarted)
        return;
    bool ok = false;
    const int span = videoSpan.toInt(&ok);
    switchChannel(channelParams(3, ok ? span : 0));
}

// The leading :: in this and the next two methods selects the global class; without it the name
// would mean this class.
void ExternalCallChanncel::closeAlllWidget()
{
    ::ExternalCallChanncel::closeAndEnd();
}

void ExternalCallChanncel::closeAudio(QString status)
{
    ::ExternalCallChanncel::switchLocalAudio(status);
}

void ExternalCallChanncel::closeVideo(QString status)
{
    ::ExternalCallChanncel::switchLocalVideo(status);
}

void ExternalCallChanncel::setStayInclassroom()
{
    AudioVideoManager::getInstance()->leaveCurrentChannel();
}

} // namespace onetoone_sitin
