#pragma once

// The exports of the writing pad's vendor library, as the classroom resolves
// them by name. Callbacks arrive on the library's own thread.

#if defined(__GNUC__)
#define DIGITNOTE_EXPORT __attribute__((visibility("default")))
#else
#define DIGITNOTE_EXPORT
#endif

extern "C" {

typedef void (*DigitNoteMouseDataCallBack)(int x, int y, int pressure, int buttons, int flags);
typedef void (*DigitNoteMouseButtonCallBack)(int button);
typedef void (*DigitNoteBreakConnectedCallBack)();

// 0 when the pad is connected.
DIGITNOTE_EXPORT int connectMouse();
// 0 when the pad is disconnected.
DIGITNOTE_EXPORT int disconnectMouse();
DIGITNOTE_EXPORT void SetCallBackForMouseData(DigitNoteMouseDataCallBack callback);
DIGITNOTE_EXPORT void SetCallBackForMouseButton(DigitNoteMouseButtonCallBack callback);
DIGITNOTE_EXPORT void SetCallBackForBreakConnected(DigitNoteBreakConnectedCallBack callback);

}
