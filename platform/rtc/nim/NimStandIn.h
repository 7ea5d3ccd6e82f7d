/*
 * Holds the state of one simulated chat client and declares the calls that change it. The public
 * part has client calls (init, login, logout, cleanup) and vchat calls (rooms, devices,
 * callbacks); nim_exports.cpp forwards each C function to one of them on the single object from
 * instance(). The private fields are split by thread, so a new field belongs either with the
 * shared state or under the library thread mark.
 */
#pragma once
#include "platform/rtc/NimSdkTypes.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class I420Frame;
class LocalVideoSource;
class QThread;
class QTimer;

// Our stand-in for the NetEase IM and video-chat library behind its C
// functions. Calls come from any thread and only change state; every
// callback and picture is delivered on the library's own thread. The room
// is RtcSimulation; the own camera is LocalVideoSource.
class NimStandIn : public QObject
{
    Q_OBJECT
public:
    static NimStandIn *instance();
    // Ends the library's thread; no callback runs after this returns.
    static void shutdownInstance();

    bool clientInit(const char *appKey, const char *dataDir, const char *installDir, const char *configJson);
    // Gives two answers: the bool comes back on the calling thread while cb runs on the library's
    // thread, so a caller cannot count on having seen the bool before cb runs. The same holds for
    // joinRoom.
    bool clientLogin(const char *appKey, const char *account, const char *token, nim_json_cb_func cb,
                     const void *userData);
    void clientLogout(int type, nim_json_cb_func cb, const void *userData);
    void clientCleanup();
    void registerClientNotice(const char *name, nim_json_cb_func cb, const void *userData);

    bool vchatInit();
    void vchatCleanup();
    void setVideoDataCallback(bool capture, nim_vchat_video_data_cb_func cb, const void *userData);
    void setEventCallback(nim_vchat_cb_func cb, const void *userData);
    void createRoom(const char *roomName, const char *customInfo, nim_vchat_opt2_cb_func cb, const void *userData);
    bool joinRoom(int mode, const char *roomName, const char *json, nim_vchat_opt2_cb_func cb, const void *userData);
    void setViewerMode(bool viewer);
    void enumDevices(int type, nim_vchat_enum_device_cb_func cb, const void *userData);
    void startDevice(int type, const char *path, unsigned frequency, int width, int height,
                     nim_vchat_start_device_cb_func cb, const void *userData);
    void endDevice(int type);
    void endChat();
    void setCustomData(bool customAudio, bool customVideo);
    void selectVideoAdaptiveStrategy(int strategy, nim_vchat_opt_cb_func cb, const void *userData);

private:
    NimStandIn();
    void shutdown();
    void post(const std::function<void()> &job);
    void deliverJoined(quint64 generation, nim_vchat_opt2_cb_func cb, const void *userData);
    void onLocalFrame(const I420Frame &frame);
    void onRemoteUserAdded(const QString &userId);
    void onRemoteUserRemoved(const QString &userId);
    void onRemoteFrame(const QString &userId, const I420Frame &frame);
    void renderRemoteStreams();
    void deliverVideo(bool capture, const I420Frame &frame, const QString &account);
    void publishState();
    static void call(const QString &text);

    QThread *m_thread = nullptr;
    // A default QMutex is not recursive: a method that holds it must not call another one that
    // locks it, and a client callback run under it would deadlock on calling back into such a
    // method.
    mutable QMutex m_mutex;

    bool m_stopped = false;
    bool m_clientReady = false;
    QString m_appKey;
    bool m_vchatReady = false;
    bool m_loggedIn = false;
    QString m_account;
    bool m_inRoom = false;
    bool m_joinDelivered = false;
    quint64 m_generation = 0;
    QString m_roomName;
    // 5000000001 is above 4294967295, the largest unsigned 32-bit value, so an id must stay in a
    // 64-bit type wherever it is passed on.
    qint64 m_nextChannelId = 5000000001LL;
    QSet<QString> m_createdRooms;
    bool m_customAudio = false;
    bool m_customVideo = false;
    QString m_microphone;
    QString m_speaker;
    bool m_microphoneOn = false;
    // A callback and its data pointer form a pair and must be replaced and read together. The
    // callback is null until one is registered, so it needs a check before a call.
    nim_vchat_video_data_cb_func m_captureCb = nullptr;
    const void *m_captureData = nullptr;
    nim_vchat_video_data_cb_func m_receiveCb = nullptr;
    const void *m_receiveData = nullptr;

    // Library thread only.
    LocalVideoSource *m_camera = nullptr;
    // A QTimer must be started and stopped in the thread it lives in, so the entry points, which
    // run on callers' threads, must not touch it directly.
    QTimer *m_remoteTimer = nullptr;
    QSet<QString> m_remotes;
    quint64 m_remoteFrameNumber = 0;
    QByteArray m_packed;
};
