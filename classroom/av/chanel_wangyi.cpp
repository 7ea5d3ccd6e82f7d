/*
 * Runs a video room through the C interface of the NIM SDK and turns its video frames into
 * pictures for the tiles. slotInit comes first, as it initialises the SDK and registers the frame
 * callbacks; login then leads a teacher's account on to creating the room, joining it and starting
 * the devices. Static callbacks get the object back from the user data they were registered with.
 * Settings, device names and join flags are shared between slots and callbacks under m_lock, which
 * is held only to copy or change them and is released before SDK calls and signals.
 */
#include "chanel_wangyi.h"

#include "ChannelHttpUtils.h"
#include "Processing_C_Channel.h"

#include "platform/os/LumoSettings.h"
#include "platform/rtc/NimSdk.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>

namespace {
// The size of the pictures sent out, whatever the frame's own size.
constexpr int kPictureWidth = 512;
constexpr int kPictureHeight = 288;

// Valid only in callbacks registered with `this` as user data; the SDK hands that pointer back as
// const. The notices set by registerNotice get nullptr and must not use it.
chanel_wangyi *wrapperOf(const void *userData)
{
    return static_cast<chanel_wangyi *>(const_cast<void *>(userData));
}

// Returns a temporary: keep it in a named variable while an SDK call uses its constData().
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString appKey()
{
    return LumoSettings::text(QStringLiteral("ChannelNetEase/appKey"));
}

// For callbacks that need no object: they are registered with null user data and so cannot reach
// the wrapper.
template <typename Function>
void registerNotice(const char *name, nim_json_cb_func callback)
{
    NimSdk::call<Function>(name, "", callback, nullptr);
}
} // namespace

// Leaves the SDK untouched until slotInit. Results are emitted through the channel without a null
// check, so it must be valid whenever one arrives.
chanel_wangyi::chanel_wangyi(Processing_C_Channel *channel)
    : m_channel(channel)
{
}

// Takes things down in reverse: the room first, then the login, then the video part, and last the
// client on which they rest.
chanel_wangyi::~chanel_wangyi()
{
    qDebug() << "chanel_wangyi::~chanel_wangyi()";
    leaveRoom();
    NimSdk::call<nim_client_logout_func>("nim_client_logout", 4, "", &chanel_wangyi::OnLogoutCallback, this);
    NimSdk::call<nim_vchat_cleanup_func>("nim_vchat_cleanup", "");
    NimSdk::call<nim_client_cleanup_func>("nim_client_cleanup", "");
}

// Both values change under one lock, so login cannot pair a new account with an old token.
void chanel_wangyi::setCredentials(const QByteArray &account, const QByteArray &loginToken)
{
    QMutexLocker lock(&m_lock);
    m_account = account;
    m_loginToken = loginToken;
}

// Takes effect at the next slotJoinRoom, and only for role 1.
void chanel_wangyi::setPushUrl(const QByteArray &pushUrl)
{
    QMutexLocker lock(&m_lock);
    m_pushUrl = pushUrl;
}

// Read when a room is created, joined or reported; a room already joined is not changed by it.
void chanel_wangyi::setRoomId(qint64 roomId)
{
    QMutexLocker lock(&m_lock);
    m_room_id = roomId;
}

// True from a successful join callback until leaveRoom; a join still on its way does not count.
bool chanel_wangyi::isJoined() const
{
    QMutexLocker lock(&m_lock);
    return m_joined;
}

// Starts as the name given to slotInit; once the devices are listed, it is the matching path if
// there is one.
QString chanel_wangyi::microphoneName() const
{
    QMutexLocker lock(&m_lock);
    return m_microphoneName;
}

// Empty after the device listing if the configured speaker was not found in it.
QString chanel_wangyi::speakerName() const
{
    QMutexLocker lock(&m_lock);
    return m_speakerName;
}

QString chanel_wangyi::cameraName() const
{
    QMutexLocker lock(&m_lock);
    return m_cameraName;
}

void chanel_wangyi::slotInit(int roleCode, const QString &speakerName, const QString &microphoneName,
                             const QString &cameraName, const QString &token, const QString &appPath,
                             const QString &appName)
{
    {
        // The block ends the lock before the SDK calls below, so a callback that needs m_lock
        // meanwhile does not have to wait for them.
        QMutexLocker lock(&m_lock);
        m_roleCode = roleCode;
        m_speakerName = speakerName;
        m_microphoneName = microphoneName;
        m_cameraName = cameraName;
        m_token = token;
        m_appPath = appPath;
        m_appName = appName;
    }
    qDebug() << "chanel_wangyi slotInit";

    const QByteArray key = appKey().toUtf8();
    const QByteArray config =
        compact({{QStringLiteral("database_encryption_key"), LumoSettings::text(QStringLiteral("ChannelNetEase/dbEncryptKey"))}});
    // The result is only logged; the steps below run either way.
    const bool inited = NimSdk::call<nim_client_init_func>("nim_client_init", key.constData(), "NIM_EDU_LUMO", "",
                                                           config.constData());
    qDebug() << "chanel_wangyi Client::Init" << inited;

    qDebug() << "chanel_wangyi InitUiKit";
    const bool vchat = NimSdk::call<nim_vchat_init_func>("nim_vchat_init", "");
    qDebug() << "chanel_wangyi VChat::Init" << vchat;
    // Lambdas without captures convert to the plain function pointers that the C interface takes.
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_auto_relogin_cb", [](const char *, const void *) {
        qDebug() << "chanel_wangyi OnReLoginCallback";
    });
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_kickout_cb", [](const char *, const void *) {
        qDebug() << "chanel_wangyi OnKickoutCallback";
    });
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_disconnect_cb", [](const char *, const void *) {
        qDebug() << "chanel_wangyi OnDisconnectCallback";
    });
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_multispot_login_notify_cb", [](const char *, const void *) {
        qDebug() << "chanel_wangyi OnMultispotLoginCallback";
    });
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_kickout_other_client_cb", [](const char *, const void *) {
        qDebug() << "chanel_wangyi OnKickoutOtherClientCallback";
    });
    registerNotice<nim_client_reg_cb_func>("nim_client_reg_sync_multiport_push_config_cb",
                                           [](const char *, const void *) {
                                               qDebug() << "chanel_wangyi OnMultiportPushConfigChange";
                                           });
    // The flag tells the two streams apart: true registers the own camera's frames, false the
    // remote ones. Both end up in onVideoFrame.
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", true, "",
                                                   &chanel_wangyi::onCaptureVideoData, this);
    NimSdk::call<nim_vchat_set_video_data_cb_func>("nim_vchat_set_video_data_cb", false, "",
                                                   &chanel_wangyi::onReceiveVideoData, this);
    // These events are accepted and ignored; joins and devices report through callbacks of their
    // own.
    NimSdk::call<nim_vchat_set_cb_func_func>("nim_vchat_set_cb_func",
                                             [](int, int64_t, int, const char *, const void *) {}, this);
}

void chanel_wangyi::login()
{
    QByteArray account;
    QByteArray loginToken;
    {
        // Copies are taken so that the pointers given to the SDK stay valid even if setCredentials
        // runs during the call.
        QMutexLocker lock(&m_lock);
        account = m_account;
        loginToken = m_loginToken;
    }
    const QByteArray key = appKey().toUtf8();
    // The returned value is just logged; what follows a login is decided in CallbackLogin.
    const bool ret = NimSdk::call<nim_client_login_func>("nim_client_login", key.constData(), account.constData(),
                                                         loginToken.constData(), "", &chanel_wangyi::CallbackLogin,
                                                         this);
    qDebug() << "chanel_wangyi Client::Login" << ret;
}

void chanel_wangyi::CallbackLogin(const char *json, const void *userData)
{
    chanel_wangyi *self = wrapperOf(userData);
    // Null or malformed text gives an empty object, whose missing numbers read as 0.
    const QJsonObject result = QJsonDocument::fromJson(QByteArray(json ? json : "")).object();
    const int code = result.value(QStringLiteral("err_code")).toInt();
    const int step = result.value(QStringLiteral("login_step")).toInt();
    qDebug() << "chanel_wangyi CallbackLogin" << code << step;
    // The login reports several steps; only the ready step with an OK code counts as logged in.
    if (step == NimLoginStepReady && code == NimResultOk) {
        bool teacher = false;
        {
            QMutexLocker lock(&self->m_lock);
            // The text "tea" anywhere in the account marks a teacher, as in "tea_1001". Other
            // accounts create nothing here and enter the room through slotJoinRoom.
            teacher = self->m_account.contains("tea");
        }
        if (teacher) {
            qDebug() << "chanel_wangyi CallbackLogin success";
            self->doCreateRoom();
        }
    }
    qDebug() << "chanel_wangyi CallbackLogin login_step_" << step;
}

// Uses no user data, since the logout is requested from the destructor.
void chanel_wangyi::OnLogoutCallback(const char *, const void *)
{
    qDebug() << "chanel_wangyi OnLogoutCallback";
}

// Creates the room on request, by the same path a teacher's login takes.
void chanel_wangyi::slotCreateRoom()
{
    qDebug() << "chanel_wangyi slotCreateRoom start";
    doCreateRoom();
}

void chanel_wangyi::doCreateRoom()
{
    qint64 roomId = 0;
    {
        QMutexLocker lock(&m_lock);
        roomId = m_room_id;
    }
    qDebug() << "chanel_wangyi::doCreateRoom m_room_id:" << roomId;
    // The room's name is its id in decimal, 1234 becoming "1234". slotJoinRoom must build the same
    // name to reach this room.
    const QByteArray name = QByteArray::number(roomId);
    NimSdk::call<nim_vchat_create_room_func>("nim_vchat_create_room", name.constData(), "custom_info", "",
                                             &chanel_wangyi::OnCreateChannelCallback, this);
}

void chanel_wangyi::OnCreateChannelCallback(int code, int64_t, const char *json, const void *userData)
{
    chanel_wangyi *self = wrapperOf(userData);
    // Copied before queueing, because the SDK's buffer need not outlive this callback. The queued
    // call is tied to self, so Qt drops it if the object is destroyed first.
    const QString text = QString::fromUtf8(json ? json : "");
    // The join and the report wait in local event loops: GUI-thread work.
    QMetaObject::invokeMethod(self, [self, code, text] { self->onCreateChannelResult(code, text); },
                              Qt::QueuedConnection);
}

void chanel_wangyi::onCreateChannelResult(int code, const QString &json)
{
    qDebug() << "chanel_wangyi::OnCreateChannelCallback" << code;
    QJsonObject result{{QStringLiteral("currentChannel"), QStringLiteral("3")}};
    // A room that already exists is as good as a new one, so creating it again still leads to the
    // join.
    if (code == NimResultOk || code == NimResultRoomExists) {
        qDebug() << "chanel_wangyi OnCreateChannelCallback success.";
        // Joins first, then reports the room to the server, and only then tells the channel.
        slotJoinRoom();
        do_saveRoomInfo();
        result.insert(QStringLiteral("result"), QStringLiteral("1"));
        result.insert(QStringLiteral("errMsg"), QString());
        emit m_channel->createRoomSucess();
    } else {
        result.insert(QStringLiteral("result"), QStringLiteral("0"));
        result.insert(QStringLiteral("errMsg"), QStringLiteral("createChannel fail ") + json);
        qDebug() << "chanel_wangyi OnCreateChannelCallback failed.";
        emit m_channel->createRoomFail();
    }
    // Sent for success and failure alike, after the plain signal; "result" is "1" or "0"
    // accordingly.
    emit m_channel->sigChangeChannel(result);
}

void chanel_wangyi::do_saveRoomInfo()
{
    // Local copies, because the request below waits in an event loop during which other slots may
    // change the fields.
    qint64 roomId = 0;
    QString token;
    QString appPath;
    QString appName;
    {
        QMutexLocker lock(&m_lock);
        roomId = m_room_id;
        token = m_token;
        appPath = m_appPath;
        appName = m_appName;
    }
    ChannelHttpUtils *http = ChannelHttpUtils::getInstance();
    const QString url = QStringLiteral("http://") + http->getRunUrl(1, appPath, appName) + QStringLiteral("/im/saveRoomInfo");
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("lessonId"), roomId);
    params.insert(QStringLiteral("roomId"), QString::number(roomId));
    // The reply's "result" is compared without regard to case. A failure is only logged and does
    // not undo the join.
    const QJsonObject reply = http->postSigned(url, params, token);
    if (reply.value(QStringLiteral("result")).toString().toLower() != QLatin1String("success"))
        qDebug() << "====== chanel_wangyi::do_saveRoomInfo failed";
}

void chanel_wangyi::slotJoinRoom()
{
    qDebug() << "chanel_wangyi slotJoinRoom start";
    qint64 roomId = 0;
    QByteArray pushUrl;
    {
        QMutexLocker lock(&m_lock);
        // Makes the first frame after this join select the video strategy again.
        m_strategyChosen = false;
        roomId = m_room_id;
        // Only role 1 passes on its push address; for the other roles rtmp_url stays empty.
        if (m_roleCode == 1)
            pushUrl = m_pushUrl;
    }
    NimSdk::call<nim_vchat_set_viewer_mode_func>("nim_vchat_set_viewer_mode", false);
    const QByteArray name = QByteArray::number(roomId);
    // QJsonObject writes its members in key order, which is the order wanted.
    const QByteArray json = compact({{QStringLiteral("bypass_rtmp"), 1},
                                     {QStringLiteral("high_rate"), 1},
                                     {QStringLiteral("rtmp_record"), 1},
                                     {QStringLiteral("rtmp_url"), QString::fromUtf8(pushUrl)},
                                     {QStringLiteral("session_id"), QString()},
                                     {QStringLiteral("split_mode"), 2}});
    qDebug("chanel_wangyi room_name: %s", name.constData());
    qDebug("chanel_wangyi json_value: %s", json.constData());
    {
        QMutexLocker lock(&m_lock);
        // Set before the call, because the callback may come before the call returns. Without the
        // flag it would take the join for one already given up and end the room.
        m_joinPending = true;
    }
    const bool ret = NimSdk::call<nim_vchat_join_room_func>("nim_vchat_join_room", 2, name.constData(),
                                                            json.constData(), &chanel_wangyi::OnJoinChannelCallback,
                                                            this);
    // A refused join is no longer pending, so a later leaveRoom has nothing to end on its account.
    if (!ret) {
        QMutexLocker lock(&m_lock);
        m_joinPending = false;
    }
    qDebug() << "chanel_wangyi slotJoinRoom ret: " << ret;
    NimSdk::call<nim_vchat_set_viewer_mode_func>("nim_vchat_set_viewer_mode", false);
}

void chanel_wangyi::OnJoinChannelCallback(int code, int64_t channelId, const char *json, const void *userData)
{
    // Called directly, not queued like the creation result, so it runs on whichever thread the SDK
    // used.
    wrapperOf(userData)->onJoinChannelResult(code, channelId, QString::fromUtf8(json ? json : ""));
}

void chanel_wangyi::onJoinChannelResult(int code, int64_t channelId, const QString &json)
{
    // arg() replaces both places with the same id: channel 123 gives "123;;123". It is emitted
    // before the code is looked at, so for failed joins too.
    emit sigAudioName(QStringLiteral("%1;;%1").arg(qint64(channelId)));
    qDebug("chanel_wangyi::OnJoinChannelCallback = %s, code: %d, channel_id: %llu", qPrintable(json), code,
           static_cast<unsigned long long>(channelId));
    // Reading and clearing the flag in one locked step settles whether this callback or leaveRoom
    // came first.
    bool wanted = false;
    {
        QMutexLocker lock(&m_lock);
        wanted = m_joinPending;
        m_joinPending = false;
    }
    if (code == NimResultOk && !wanted) {
        // The room was left while the join was on its way: left again.
        qDebug() << "chanel_wangyi OnJoinChannelCallback after the leave: ended";
        // leaveRoom would return early here, as it has already cleared both flags; the session is
        // therefore ended directly.
        EndChat();
        return;
    }
    if (code == NimResultOk) {
        // Listing the devices is also what starts them: each list arrives in onDevices, which
        // picks a path and calls startDevice.
        for (int type : {int(NimDeviceMicrophone), int(NimDeviceSpeaker), int(NimDeviceCamera)})
            NimSdk::call<nim_vchat_enum_device_devpath_func>("nim_vchat_enum_device_devpath", type, "",
                                                             &chanel_wangyi::EnumDevCb, this);
        {
            QMutexLocker lock(&m_lock);
            m_joined = true;
        }
        emit m_channel->createRoomSucess();
        return;
    }
    // This code only adds a log line; every failed join is reported to the channel below.
    if (code == NimResultNotFound)
        qDebug() << "chanel_wangyi OnJoinChannelCallback failed";
    emit m_channel->createRoomFail();
}

void chanel_wangyi::EnumDevCb(bool, int type, const char *json, const void *userData)
{
    wrapperOf(userData)->onDevices(type, QString::fromUtf8(json ? json : ""));
}

// Returns the first path containing the shortened name, or the name unchanged if none does. A
// 14-character name is searched by its first 4 characters; one under 10 characters is searched
// whole.
QString chanel_wangyi::matchMicrophone(const QString &name, const QStringList &paths)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return name;
    // Names carry a suffix of 10 characters that the SDK's paths do not.
    const QString prefix = name.size() < 10 ? name : name.left(name.size() - 10);
    for (const QString &path : paths) {
        if (path.contains(prefix))
            return path;
    }
    return name;
}

void chanel_wangyi::onDevices(int type, const QString &json)
{
    QStringList paths;
    // Malformed text gives an empty list, and an entry without "path" adds an empty string.
    for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array())
        paths.append(v.toObject().value(QStringLiteral("path")).toString());

    QString chosen;
    {
        QMutexLocker lock(&m_lock);
        if (type == NimDeviceMicrophone) {
            // The match replaces the stored name, so a later Start_Device_Audio uses the path
            // found here.
            m_microphoneName = matchMicrophone(m_microphoneName, paths);
            chosen = m_microphoneName;
        } else if (type == NimDeviceSpeaker) {
            // The speaker is looked for in the raw text, so it may match any part of it, not just
            // a path. If absent, the stored name is cleared.
            if (!m_speakerName.trimmed().isEmpty() && !json.contains(m_speakerName))
                m_speakerName.clear();
            chosen = m_speakerName;
        } else if (type == NimDeviceCamera) {
            // The camera must equal a listed path exactly; otherwise its name is cleared and an
            // empty path is passed on.
            if (m_cameraName.isEmpty() || !paths.contains(m_cameraName))
                m_cameraName.clear();
            chosen = m_cameraName;
        } else {
            return;
        }
    }
    qDebug() << "chanel_wangyi::EnumDevCb" << json << chosen;
    // Done after the lock is released, with the copy taken under it.
    startDevice(type, chosen);
}

void chanel_wangyi::startDevice(int type, const QString &path)
{
    // Cameras and audio devices share one call; only the camera gets nonzero values for the last
    // two numbers.
    const bool camera = type == NimDeviceCamera;
    const QByteArray device = path.toUtf8();
    NimSdk::call<nim_vchat_start_device_func>("nim_vchat_start_device", type, device.constData(), camera ? 400u : 50u,
                                              camera ? 352 : 0, camera ? 288 : 0, "", &chanel_wangyi::StartDeviceCb,
                                              this);
}

void chanel_wangyi::StartDeviceCb(int type, bool ret, int, const char *, const void *)
{
    qDebug() << "chanel_wangyi StartDeviceCb" << type << ret;
}

// Receives the outcome of the strategy selection made in onVideoFrame and only logs it.
void chanel_wangyi::OnOptCallback(bool ret, int code, const char *json, const void *)
{
    qDebug() << "chanel_wangyi OnOptCallback" << ret << code << json;
}

void chanel_wangyi::Start_Device_Audio()
{
    // Each getter locks for itself, so no lock is held while the devices start.
    const QString speaker = speakerName();
    const QString microphone = microphoneName();
    qDebug() << "chanel_wangyi::Start_Device_Audio" << microphone;
    startDevice(NimDeviceSpeaker, speaker);
    startDevice(NimDeviceMicrophone, microphone);
}

void chanel_wangyi::Stop_Device_Audio()
{
    // Only the microphone is ended; the speaker is left as it is.
    NimSdk::call<nim_vchat_end_device_func>("nim_vchat_end_device", int(NimDeviceMicrophone), "");
}

void chanel_wangyi::Start_Device_Video()
{
    qDebug() << "chanel_wangyi::Start_Device_Video";
    // Uses the stored camera name, which the device listing may have cleared.
    startDevice(NimDeviceCamera, cameraName());
}

void chanel_wangyi::Stop_Device_Video()
{
    qDebug() << "chanel_wangyi::Stop_Device_Video";
    NimSdk::call<nim_vchat_end_device_func>("nim_vchat_end_device", int(NimDeviceCamera), "");
}

void chanel_wangyi::leaveRoom()
{
    {
        QMutexLocker lock(&m_lock);
        // Nothing to leave: this makes a second call, or the one from the destructor, do nothing.
        if (!m_joined && !m_joinPending)
            return;
        m_joined = false;
        // If a join is still on its way, its callback finds this cleared and ends the session
        // then.
        m_joinPending = false;
    }
    qDebug() << "chanel_wangyi leaveRoom";
    Stop_Device_Audio();
    Stop_Device_Video();
    EndChat();
}

// Ends the session without touching the join flags; callers have settled those already.
void chanel_wangyi::EndChat()
{
    qDebug() << "chanel_wangyi EndChat Begin.";
    const QByteArray json = compact({{QStringLiteral("session_id"), QString()}});
    NimSdk::call<nim_vchat_end_func>("nim_vchat_end", json.constData());
    qDebug() << "chanel_wangyi EndChat End";
}

bool chanel_wangyi::uidOfAccount(const QString &account, uint *uid)
{
    // Takes what follows the last underscore, up to a bar: "stu_1_2045|x" gives "2045|x", then
    // "2045". An account without either sign is used whole.
    const QString tail = account.section(QLatin1Char('_'), -1).section(QLatin1Char('|'), 0, 0);
    return AudioVideoBase::remoteUid(tail, uid);
}

void chanel_wangyi::onCaptureVideoData(uint64_t, const char *data, uint32_t size, uint32_t width, uint32_t height,
                                       const char *json, const void *userData)
{
    wrapperOf(userData)->onVideoFrame(true, data, size, width, height, json);
}

void chanel_wangyi::onReceiveVideoData(uint64_t, const char *data, uint32_t size, uint32_t width, uint32_t height,
                                       const char *json, const void *userData)
{
    wrapperOf(userData)->onVideoFrame(false, data, size, width, height, json);
}

// Both streams come through here on the callback's thread: the frame is stored, read back as ARGB,
// scaled to the fixed size and emitted.
void chanel_wangyi::onVideoFrame(bool local, const char *data, uint32_t size, uint32_t width, uint32_t height,
                                 const char *json)
{
    // Zero sizes would break the division w / h further down, and a size above INT_MAX would turn
    // negative in the cast to int.
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || size > uint32_t(INT_MAX))
        return;
    bool selectStrategy = false;
    int roleCode = 0;
    {
        QMutexLocker lock(&m_lock);
        // Tested and set under one lock, so of several frames arriving together only one selects
        // the strategy.
        selectStrategy = !m_strategyChosen;
        m_strategyChosen = true;
        roleCode = m_roleCode;
    }
    if (selectStrategy)
        NimSdk::call<nim_vchat_select_video_adaptive_strategy_func>("nim_vchat_select_video_adaptive_strategy", 1, "",
                                                                    &chanel_wangyi::OnOptCallback, this);

    // The own camera keeps uid 0 and an empty account, which is also the key its frames are stored
    // under.
    uint uid = 0;
    QString account;
    if (!local) {
        account = QJsonDocument::fromJson(QByteArray(json ? json : "")).object().value(QStringLiteral("account")).toString();
        // Not a number: no remote user, and never the own preview (uid 0).
        if (!uidOfAccount(account, &uid))
            return;
    }
    // One time value serves both the store and the read of this frame.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int w = int(width);
    const int h = int(height);
    // A frame the store refuses is dropped here, and no picture is emitted for it.
    if (!m_frames.store(account, data, int(size), w, h, now))
        return;
    QByteArray argb;
    QSize readSize;
    if (!m_frames.read(account, w, h, VideoFrameStore::Argb, now, &argb, &readSize))
        return;
    // This constructor only wraps argb's bytes. The conversion makes a picture with its own
    // memory, so nothing emitted refers to argb after the function returns.
    QImage image = QImage(reinterpret_cast<const uchar *>(argb.constData()), readSize.width(), readSize.height(),
                          readSize.width() * 4, QImage::Format_ARGB32)
                       .convertToFormat(QImage::Format_RGB888);
    if (!image.isNull())
        image = image.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    int rotation = 0;
    if (local) {
        if (roleCode == 1)
            NimSdk::call<nim_vchat_set_custom_data_func>("nim_vchat_set_custom_data", false, true);
    } else {
        // Integer division: 288x352 gives 0 and so 90 degrees, while 352x288 and square frames
        // give 1 or more and 0 degrees. The frame's own size is used because the scaled picture is
        // always wide; the turn itself is left to the receiver.
        rotation = w / h < 1 ? 90 : 0;
    }
    emit renderVideoFrameImage(uid, image, rotation);
}
