#pragma once
// The TRTC SDK as its library offers it: two exported functions hand out
// and end the one cloud object; events and remote pictures come back
// through the two callback interfaces, on the SDK's own threads.
// Header only: the library is loaded at run time, never linked.
#include <cstdint>

enum TrtcPixelFormat {
    TrtcPixelFormatUnknown = 0,
    TrtcPixelFormatI420 = 1,
    TrtcPixelFormatBgra32 = 3,
};

enum TrtcBufferType {
    TrtcBufferUnknown = 0,
    TrtcBufferMemory = 1,
};

enum TrtcStreamType {
    TrtcStreamBig = 0,
    TrtcStreamSmall = 1,
};

// Errors the cloud reports through onError.
enum TrtcError {
    TrtcErrEnterRoomFailed = -3301,
    TrtcErrRoomIdInvalid = -3318,
    TrtcErrUserSigInvalid = -3319,
    TrtcErrCustomCaptureOff = -1302,
};

struct TrtcVideoFrame
{
    int pixelFormat = TrtcPixelFormatUnknown;
    int bufferType = TrtcBufferUnknown;
    char *data = nullptr;
    int textureId = -1;
    uint32_t length = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t timestamp = 0;
    int rotation = 0;
};

struct TrtcEnterParams
{
    uint32_t sdkAppId = 0;
    const char *userId = nullptr;
    const char *userSig = nullptr;
    uint32_t roomId = 0;
    const char *roleName = nullptr;
    const char *businessInfo = nullptr;
};

class ITRTCCloudCallback
{
public:
    virtual ~ITRTCCloudCallback() = default;
    virtual void onError(int errCode, const char *errMsg, void *extraInfo) = 0;
    virtual void onWarning(int warningCode, const char *warningMsg, void *extraInfo) = 0;
    virtual void onEnterRoom(int elapsed) = 0;
    virtual void onExitRoom(int reason) = 0;
    virtual void onUserEnter(const char *userId) = 0;
    virtual void onUserExit(const char *userId, int reason) = 0;
};

class ITRTCVideoRenderCallback
{
public:
    virtual ~ITRTCVideoRenderCallback() = default;
    // The frame's pixels are valid only during the call.
    virtual void onRenderVideoFrame(const char *userId, int streamType, TrtcVideoFrame *frame) = 0;
};

class ITRTCCloud
{
public:
    virtual void addCallback(ITRTCCloudCallback *callback) = 0;
    // Returns once a callback in progress on it has ended.
    virtual void removeCallback(ITRTCCloudCallback *callback) = 0;
    virtual void enableCustomVideoCapture(bool enable) = 0;
    virtual int sendCustomVideoData(TrtcVideoFrame *frame) = 0;
    // onEnterRoom or onError follows.
    virtual void enterRoom(const TrtcEnterParams &params, int scene) = 0;
    // onExitRoom follows.
    virtual void exitRoom() = 0;
    virtual void startLocalAudio() = 0;
    virtual void stopLocalAudio() = 0;
    // Null stops that user's pictures.
    virtual int setRemoteVideoRenderCallback(const char *userId, int pixelFormat, int bufferType,
                                             ITRTCVideoRenderCallback *callback) = 0;

protected:
    virtual ~ITRTCCloud() = default;
};

extern "C" {
using GetTRTCShareInstanceFunction = ITRTCCloud *(*)();
using DestroyTRTCShareInstanceFunction = void (*)();
}
