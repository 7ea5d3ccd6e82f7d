/*
 * Binds the audio/video plug-in at run time and hands the teacher's calls to it, together with the
 * lesson values from the shared records. loadPlugin has to succeed first: until then m_ctrl is
 * null, and starting the channel or switching a device does nothing. In the other direction the
 * plug-in's signals are passed on as signals of this object. Joins and leaves take a detour
 * through slotJoinroom, which turns the uid into a user id and updates the student's record before
 * reporting.
 */
#include "AudioVideoCenter.h"

#include "classroom/av/DeviceChoiceFile.h"
#include "IAudioVideoCtrl.h"
#include "PluginLoader.h"
#include "StudentData.h"
#include "classroom/core/TemporaryParameter.h"
#include "classroom/av/VideoRender.h"

#include <QDebug>
#include <QtQml>

// The initialiser of the local static runs once, on the first call, even when several threads
// arrive together. The object gets no parent and is not deleted here. The function given to
// VideoRender calls getInstance() again, so it must not run before the initialiser has returned:
// entering a static's initialisation recursively is undefined.
AudioVideoCenter *AudioVideoCenter::getInstance()
{
    static AudioVideoCenter *const instance = [] {
        auto *center = new AudioVideoCenter(StudentData::getInstance(), TemporaryParameter::gestance());
        // Tiles paint the plug-in's frames, as they come, unturned.
        VideoRender::setOptions({[] { return static_cast<QObject *>(AudioVideoCenter::getInstance()); }, false});
        qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
        return center;
    }();
    return instance;
}

AudioVideoCenter::AudioVideoCenter(StudentData *record, TemporaryParameter *state, QObject *parent)
    : QObject(parent), m_record(record), m_state(state)
{
    // Frames travel as signal arguments; a queued connection can only carry a type the meta-object
    // system knows.
    qRegisterMetaType<QImage>("QImage");
}

AudioVideoCenter::~AudioVideoCenter()
{
    // Both pointers come from the same binding, so the interface is dropped before its object
    // goes. With no plug-in loaded m_plugin is null and the delete does nothing.
    m_ctrl = nullptr;
    delete m_plugin;
}

void AudioVideoCenter::loadPlugin(const QString &path)
{
    // Loaded and wired once: a second start must not double every report.
    if (m_ctrl) {
        qDebug().noquote() << "AudioVideoCenter::loadPlugin already loaded" << path;
        return;
    }
    // When binding fails both members stay null, so isLoaded() remains false and a later call may
    // try again.
    const PluginLoader::Bound bound = PluginLoader::bind(path, QLatin1String(kPluginFileName), IAudioVideoCtrl_iid);
    if (!bound.instance)
        return;
    m_plugin = bound.instance;
    // The cast checks nothing itself; it relies on the interface id given to bind().
    m_ctrl = static_cast<IAudioVideoCtrl *>(bound.interface);
    QObject *p = m_plugin;
    // The plug-in is known only as a QObject, so the connections go by signature text. A mismatch
    // compiles and shows up only as a warning at run time, so a changed signature must be changed
    // here too.
    connect(p, SIGNAL(renderVideoFrameImage(uint, QImage, int)), this, SIGNAL(renderVideoFrameImage(uint, QImage, int)));
    connect(p, SIGNAL(hideBeautyButton()), this, SIGNAL(hideBeautyButton()));
    connect(p, SIGNAL(sigJoinOrLeaveRoom(uint, int)), this, SLOT(slotJoinroom(uint, int)));
    connect(p, SIGNAL(sigAudioVolumeIndication(uint, int)), this, SIGNAL(sigAudioVolumeIndication(uint, int)));
    connect(p, SIGNAL(sigAisleFinish(bool)), this, SIGNAL(sigAisleFinished(bool)));
    connect(p, SIGNAL(createRoomFail()), this, SIGNAL(createRoomFail()));
    connect(p, SIGNAL(createRoomSucess()), this, SIGNAL(createRoomSucess()));
    connect(p, SIGNAL(pushAudioQualityToQos(QString, QString, QString, QString)), this,
            SIGNAL(pushAudioQualityToQos(QString, QString, QString, QString)));
    qDebug().noquote() << "qobject_cast is success, pluginPathName is" << path;
}

int AudioVideoCenter::channelType(const QString &channel)
{
    // The third channel maps to 4, not 3. Any other text, the empty one included, gives 0.
    if (channel == QLatin1String("1"))
        return 1;
    if (channel == QLatin1String("2"))
        return 2;
    if (channel == QLatin1String("3"))
        return 4;
    return 0;
}

QMap<QString, QString> AudioVideoCenter::muteMap() const
{
    QMap<QString, QString> map;
    // Each avRights value is a pair, camera text first and microphone text second; only the
    // microphone half is copied.
    for (auto it = m_record->avRights.cbegin(); it != m_record->avRights.cend(); ++it)
        map.insert(it.key(), it.value().second);
    return map;
}

QString AudioVideoCenter::getMuteValue(const QString &userId) const
{
    // The "1" stands in for a missing entry only; a stored text is returned as it is, even when
    // empty.
    const auto it = m_record->avRights.constFind(userId);
    return it == m_record->avRights.cend() ? QStringLiteral("1") : it.value().second;
}

void AudioVideoCenter::initChannel()
{
    const StudentData &r = *m_record;
    const QString speaker = readDeviceSetting(QStringLiteral("player_device_name"));
    const QString microphone = readDeviceSetting(QStringLiteral("recorder_device_name"));
    const QString camera = readDeviceSetting(QStringLiteral("carmer"));
    const QMap<QString, QString> mutes = muteMap();
    const QString secondLogPath;
    if (!m_ctrl) {
        qDebug() << "AudioVideoCenter::initChannel no plug-in";
        return;
    }
    // The arguments are positional and neighbours such as speaker, microphone and camera are all
    // strings, so a swapped pair would still compile. With supplier "3" the first value is 4; a
    // current user without an avRights entry starts with mute value "1".
    m_ctrl->initChannel(channelType(m_state->m_supplier), m_state->m_videoType, getMuteValue(r.currentUserId),
                        r.roleLetter, 1, r.agoraUid, r.liveroomId, r.apiVersion, r.appVersion, r.token,
                        r.programPath, r.programName, secondLogPath, speaker, microphone, camera, mutes, 0,
                        r.channelKey, r.channelName, 1);
}

void AudioVideoCenter::closeVideo(const QString &status)
{
    if (!m_ctrl)
        return;
    // Only the exact text "0" closes the camera; every other text opens it. closeAudio follows the
    // same rule for the microphone.
    if (status == QLatin1String("0"))
        m_ctrl->closeLocalVideo();
    else
        m_ctrl->openLocalVideo();
}

void AudioVideoCenter::closeAudio(const QString &status)
{
    if (!m_ctrl)
        return;
    if (status == QLatin1String("0"))
        m_ctrl->closeLocalAudio();
    else
        m_ctrl->openLocalAudio();
}

void AudioVideoCenter::exitChannel()
{
    // On the way out the daily log is already closed: this reaches the console.
    qDebug().noquote() << "AudioVideoCenter::exitChannel" << (m_ctrl ? "leaving the channel" : "no plug-in");
    if (m_ctrl)
        m_ctrl->exitChannel();
}

void AudioVideoCenter::setStayInclassroom()
{
    if (m_ctrl)
        m_ctrl->setStayInclassroom();
}

int AudioVideoCenter::enableBeauty(int on)
{
    qDebug() << "========AudioVideoCenter::enableBeauty=======" << on;
    return m_ctrl ? m_ctrl->enableBeauty(on) : 0;
}

bool AudioVideoCenter::getBeautyIsOn()
{
    return m_ctrl ? m_ctrl->getBeautyIsOn() : false;
}

QString AudioVideoCenter::readDeviceSetting(const QString &key)
{
    return DeviceChoiceFile::value(key);
}

void AudioVideoCenter::slotJoinroom(uint uid, int status)
{
    qDebug() << "===sloJoinroom==" << uid << status;
    // The loop takes references because status3 is written back into the record. The first student
    // with the uid ends the search; a uid that no student has changes nothing and emits nothing.
    for (Student &student : m_record->students) {
        if (uint(student.uid) != uid)
            continue;
        // Only a join adds presence; leaving the room (or a leave report of a
        // student never seen) is the server's to say.
        if (status == 1) {
            // CurriculumData::getUserInfo later hands this text out as "isVideo".
            student.status3 = QStringLiteral("1");
            m_record->addUserInRoom(student.userId);
        }
        // Sent for joins and leaves alike, and after the record is updated, so a directly
        // connected listener already reads the new status3.
        emit sigJoinroom(uid, student.userId, status);
        qDebug() << "=====uids=====" << uid << student.userId << student.status3;
        return;
    }
}
