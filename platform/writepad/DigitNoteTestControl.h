#pragma once

#include "DigitNoteUSBController.h"

// Test control of the stand-in pad. Events are queued and delivered to the
// registered callbacks from the library's own thread, as the real pad does.

extern "C" {

// Back to a plugged-in, unconnected pad with zeroed counters; callbacks stay.
DIGITNOTE_EXPORT void digitNoteTestReset();
// A pad that is not plugged in makes connectMouse fail.
DIGITNOTE_EXPORT void digitNoteTestSetPlugged(int plugged);
DIGITNOTE_EXPORT int digitNoteTestIsConnected();
DIGITNOTE_EXPORT int digitNoteTestConnectCount();
// Queue a button press; 0 when the pad is not connected (nothing is sent).
DIGITNOTE_EXPORT int digitNoteTestPressButton(int button);
// Queue one pen sample; 0 when the pad is not connected.
DIGITNOTE_EXPORT int digitNoteTestSendPenData(int x, int y, int pressure, int buttons, int flags);
// The cable is pulled: the pad is unplugged and the break callback is queued.
DIGITNOTE_EXPORT void digitNoteTestBreakConnection();
// Wait until every queued event has been handed to its callback; 0 on time-out.
DIGITNOTE_EXPORT int digitNoteTestWaitIdle(int timeoutMs);
// Events handed to callbacks so far.
DIGITNOTE_EXPORT int digitNoteTestDeliveredCount();

}
