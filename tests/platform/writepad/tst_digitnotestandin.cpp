/*
 * Registers three counting callbacks with the library, drives it through the digitNoteTest
 * functions and compares the counters. Events arrive on another thread, so a test waits with
 * digitNoteTestWaitIdle before it reads a counter. init resets the library and the counters before
 * each test.
 */
#include "DigitNoteTestControl.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> buttons{0};
std::atomic<int> breaks{0};
std::atomic<int> samples{0};
// A plain value shared by two threads: the callback writes it before raising buttons, and the test
// reads it after loading buttons as 1, so the atomic counter orders the two accesses.
std::thread::id callbackThread;

void onButton(int) { callbackThread = std::this_thread::get_id(); ++buttons; }
void onBreak() { ++breaks; }
void onData(int, int, int, int, int) { ++samples; }

} // namespace

// The stand-in must behave like a pad: callbacks from its own thread, nothing
// sent while disconnected, connect refused while unplugged.
class tst_DigitNoteStandIn : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        digitNoteTestReset();
        buttons = breaks = samples = 0;
        SetCallBackForMouseButton(&onButton);
        SetCallBackForBreakConnected(&onBreak);
        SetCallBackForMouseData(&onData);
    }

    void eventsArriveOnTheLibraryThread()
    {
        QCOMPARE(connectMouse(), 0);
        QCOMPARE(digitNoteTestPressButton(1), 1);
        QCOMPARE(digitNoteTestSendPenData(1, 2, 3, 4, 5), 1);
        QVERIFY(digitNoteTestWaitIdle(5000));
        QCOMPARE(buttons.load(), 1);
        QCOMPARE(samples.load(), 1);
        QVERIFY(callbackThread != std::this_thread::get_id());
    }

    void nothingIsSentWhileDisconnected()
    {
        // The return value tells whether the event was taken: 0 here, 1 once connected.
        QCOMPARE(digitNoteTestPressButton(1), 0);
        QCOMPARE(connectMouse(), 0);
        QCOMPARE(disconnectMouse(), 0);
        QCOMPARE(digitNoteTestPressButton(1), 0);
        QVERIFY(digitNoteTestWaitIdle(5000));
        QCOMPARE(buttons.load(), 0);
    }

    void breakUnplugsUntilPluggedAgain()
    {
        QCOMPARE(connectMouse(), 0);
        digitNoteTestBreakConnection();
        QVERIFY(digitNoteTestWaitIdle(5000));
        QCOMPARE(breaks.load(), 1);
        QCOMPARE(digitNoteTestIsConnected(), 0);
        QVERIFY(connectMouse() != 0);
        digitNoteTestSetPlugged(1);
        QCOMPARE(connectMouse(), 0);
        // Refused attempts count as well: the first connect, the refused one and the one after
        // plugging in again make 3.
        QCOMPARE(digitNoteTestConnectCount(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_DigitNoteStandIn)
#include "tst_digitnotestandin.moc"
