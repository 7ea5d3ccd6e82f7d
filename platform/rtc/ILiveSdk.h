#pragma once
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QVector>

#include <functional>

class I420Frame;
class QTimer;

// Our stand-in for the iLive SDK, reached through GetILive(). It opens no
// connection: the room is RtcSimulation. Every callback arrives on the GUI
// thread, after the call that caused it has returned, as the channel's
// nested waits expect.

enum ILiveResult {
    ILiveOk = 0,
    ILiveErrInvalidArgument = 1004,
    ILiveErrNotInitialized = 8018,
    ILiveErrNotLoggedIn = 8020,
    ILiveErrNotInRoom = 8021,
    ILiveErrCaptureOff = 8022,
    // The request repeats one already done: logged in, in the room.
    ILiveErrRepeated = 8024,
    ILiveErrBadSignature = 70013,
};

enum ILiveColorFormat {
    ILiveColorI420 = 0,
    ILiveColorRGB24 = 8, // three bytes per pixel, blue first
};

// Numbers of the device-operation callback.
enum ILiveDeviceOperation {
    ILiveOpenExternalCapture = 3,
    ILiveCloseExternalCapture = 4,
};

struct ILiveDevice
{
    QByteArray id;
    QByteArray name;
};
using ILiveDeviceList = QVector<ILiveDevice>;

// A picture in either direction; the pixels belong to the caller and are
// valid only during the call.
struct ILiveVideoFrame
{
    QByteArray identifier; // the sender
    int colorFormat = ILiveColorI420;
    int width = 0;
    int height = 0;
    bool external = false;
    int sourceType = 0;
    int rotation = 0;
    int dataSize = 0;
    const uchar *data = nullptr;
    quint64 timestamp = 0;
};

using ILiveSuccessCallback = void (*)(void *data);
using ILiveErrorCallback = void (*)(int code, const char *message, void *data);
using ILiveRemoteVideoCallback = void (*)(const ILiveVideoFrame &frame, void *data);
using ILiveDeviceOperationCallback = void (*)(int operation, int result, void *data);
using ILiveMemberStatusListener = void (*)(int event, const QVector<QByteArray> &identifiers, void *data);
using ILiveRoomDisconnectListener = void (*)(int reason, const char *message, void *data);

struct ILiveRoomOption
{
    int roomType = 0;
    quint32 roomId = 0;
    QByteArray authBuffer;
    bool autoCreate = false;
    int audioCategory = 0;
    int recordType = 0;
    QByteArray controlRole; // the role's name in the room
    quint64 authBits = 0;   // the rights asked for in the room, one bit each
    QByteArray privateMap;
    bool autoRequestCamera = false;
    bool autoRequestScreen = false;
    bool autoRequestMedia = false;
    int requestTimeoutMs = 0;
    bool hardwareEncode = false;
    bool hardwareDecode = false;
    bool hardwareScreenEncode = false;
    bool hardwareScreenDecode = false;
    ILiveMemberStatusListener memberStatusListener = nullptr;
    ILiveRoomDisconnectListener roomDisconnectListener = nullptr;
    void *qualityListener = nullptr;
    void *reserved = nullptr;
    void *data = nullptr;
};

class ILiveSdk : public QObject
{
    Q_OBJECT
public:
    int init(int appId, int accountType, int flags);
    void setRemoteVideoCallBack(ILiveRemoteVideoCallback callback, void *data);
    void setDeviceOperationCallback(ILiveDeviceOperationCallback callback, void *data);

    void login(const char *identifier, const char *userSig, ILiveSuccessCallback success, ILiveErrorCallback error,
               void *data);
    void logout(ILiveSuccessCallback success, ILiveErrorCallback error, void *data);
    void createRoom(const ILiveRoomOption &option, ILiveSuccessCallback success, ILiveErrorCallback error,
                    void *data);
    void quitRoom(ILiveSuccessCallback success, ILiveErrorCallback error, void *data);

    int getSpeakerList(ILiveDeviceList &list);
    int getMicList(ILiveDeviceList &list);
    int openSpeaker(const char *id);
    int closeSpeaker();
    int openMic(const char *id);
    int closeMic();

    // The program supplies the pictures; confirmed through the device-operation callback.
    int enableExternalCapture();
    int disableExternalCapture();
    int fillExternalCaptureFrame(const ILiveVideoFrame &frame);

    bool isLoggedIn() const { return m_loggedIn; }
    bool isInRoom() const { return m_inRoom; }
    // The option of the last room asked for (tests read what a program asked).
    ILiveRoomOption lastRoomOption() const { return m_lastRoomOption; }

private:
    friend ILiveSdk *GetILive();
    ILiveSdk();

    struct Pending
    {
        ILiveSuccessCallback success = nullptr;
        ILiveErrorCallback error = nullptr;
        void *data = nullptr;
    };
    // Answers later on this object's thread; `outcome` decides success (0) or the code.
    void answer(const QString &operation, const Pending &pending, const std::function<int()> &outcome);
    void reportDeviceOperation(int operation);
    void onRemoteUserAdded(const QString &userId);
    void onRemoteUserRemoved(const QString &userId);
    void onRemoteFrame(const QString &userId, const I420Frame &frame);
    void renderRemoteStreams();
    void deliver(const QString &userId, const I420Frame &frame);
    void enterRoomWorld();
    void leaveRoomWorld();
    void call(const QString &text);

    bool m_initialized = false;
    bool m_loggedIn = false;
    bool m_inRoom = false;
    bool m_captureOn = false;
    QByteArray m_identifier;
    quint32 m_roomId = 0;
    ILiveRoomOption m_lastRoomOption;
    ILiveRemoteVideoCallback m_remoteVideo = nullptr;
    void *m_remoteVideoData = nullptr;
    ILiveDeviceOperationCallback m_deviceOperation = nullptr;
    void *m_deviceOperationData = nullptr;
    QMap<QString, bool> m_remotes;
    quint64 m_remoteFrameNumber = 0;
    QByteArray m_rgb;
    QTimer *m_remoteTimer = nullptr;
};

// The SDK object of the process, living on the GUI thread.
ILiveSdk *GetILive();
