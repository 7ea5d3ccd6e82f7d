/*
 * Drives a PanDuWriteBoard through a fake USB device folder, a controllable pad library and a fake
 * clock, and watches its signals. setPadOnBus changes the folder and the library together, and
 * press fires a button event and delivers the resulting queued signal. Each test builds its own
 * pad with makePad, whose constructor already tries to connect, so the bus and the library path
 * must be set up before that call. Library state and path are shared by all pads and are reset in
 * init.
 */
#include "DigitNoteTestControl.h"
#include "GetSysDevInfos.h"
#include "PanDuWriteBoard.h"

#include <QtTest>

#include <memory>

// The pad object against our stand-in library: clicks from presses fired on
// the library's thread, breaks and background reconnection, a missing library.
class tst_PanDuWriteBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clicks_data();
    void clicks();
    void penDataHasNoEffect();
    void breakThenReconnect_data();
    void breakThenReconnect();
    void padMissingAtStartIsRetried();
    void missingLibraryFailsQuietly();
    void missingConnectEntryReportsFailure();
    void disconnectReportsItsStatus();
    void usbScanReadsVendorIds();

private:
    void setPadOnBus(bool present);
    void press(qint64 atMs);
    std::unique_ptr<PanDuWriteBoard> makePad();

    QTemporaryDir m_usb;
    // Milliseconds given to the pad through setClock. The gap between two presses is therefore
    // exact however slow the machine is, while the click timer still runs out in real time.
    qint64 m_now = 0;
};

void tst_PanDuWriteBoard::initTestCase()
{
    QVERIFY(m_usb.isValid());
    // A root hub is always there; the pad comes and goes.
    QDir(m_usb.path()).mkpath(QStringLiteral("usb1"));
    QFile hub(m_usb.filePath(QStringLiteral("usb1/idVendor")));
    QVERIFY(hub.open(QIODevice::WriteOnly));
    hub.write("1d6b\n");
    QDir(m_usb.path()).mkpath(QStringLiteral("1-2.1:1.0")); // an interface: no idVendor
    GetSysDevInfos::setDeviceRoot(m_usb.path());
}

void tst_PanDuWriteBoard::init()
{
    digitNoteTestReset();
    // Puts the pad back after a test that removed it; digitNoteTestReset covers the library alone,
    // not the device folder.
    setPadOnBus(true);
    PanDuWriteBoard::setLibraryPath(QString());
    m_now = 100000;
}

void tst_PanDuWriteBoard::cleanup()
{
    PanDuWriteBoard::setLibraryPath(QString());
}

void tst_PanDuWriteBoard::setPadOnBus(bool present)
{
    const QString dir = m_usb.filePath(QStringLiteral("1-1"));
    if (present) {
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/idVendor"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2d80\n");
    } else {
        QDir(dir).removeRecursively();
    }
    // The library must agree with the bus, or a pad found by the scan would still be refused, or
    // the reverse.
    digitNoteTestSetPlugged(present ? 1 : 0);
}

std::unique_ptr<PanDuWriteBoard> tst_PanDuWriteBoard::makePad()
{
    auto pad = std::make_unique<PanDuWriteBoard>();
    // The pad reads m_now through the captured this, so a later change of m_now in press takes
    // effect without setting the clock again.
    pad->setClock([this] { return m_now; });
    return pad;
}

// A press on the pad's button, fired from the library's thread and handled
// by the pad object once its queued signal is delivered.
void tst_PanDuWriteBoard::press(qint64 atMs)
{
    // press(0) happens at 101000 and press(300) at 101300, so only the difference between two
    // arguments matters to the click logic.
    m_now = 100000 + 1000 + atMs;
    QCOMPARE(digitNoteTestPressButton(1), 1);
    // Waiting comes before processEvents: the library's thread must have queued its signal before
    // this thread can deliver it.
    QVERIFY(digitNoteTestWaitIdle(5000));
    QCoreApplication::processEvents();
}

void tst_PanDuWriteBoard::clicks_data()
{
    QTest::addColumn<QList<int>>("pressesAt");
    QTest::addColumn<int>("clickInterval");
    QTest::addColumn<int>("singles");
    QTest::addColumn<int>("doubles");

    // A long click timer where every gap is short, so it cannot fire between
    // the presses; a short one where each press must end in a single click.
    QTest::newRow("300 ms apart: one double click") << QList<int>{0, 300} << 60000 << 0 << 1;
    QTest::newRow("600 ms apart: two single clicks") << QList<int>{0, 600} << 30 << 2 << 0;
    // The second press completes the double click at 200 ms. The third is also only 200 ms after
    // its predecessor, but must neither form another double nor start a single.
    QTest::newRow("0, 200, 400 ms: one double, nothing for the third") << QList<int>{0, 200, 400} << 60000 << 0 << 1;
    QTest::newRow("one press: one single click") << QList<int>{0} << 30 << 1 << 0;
}

void tst_PanDuWriteBoard::clicks()
{
    QFETCH(QList<int>, pressesAt);
    QFETCH(int, clickInterval);
    QFETCH(int, singles);
    QFETCH(int, doubles);

    auto pad = makePad();
    QCOMPARE(PanDuWriteBoard::connectionStatus(), 0);
    pad->setClickInterval(clickInterval);
    QSignalSpy single(pad.get(), &PanDuWriteBoard::writeBoardClick);
    QSignalSpy twice(pad.get(), &PanDuWriteBoard::writeBoardDoubleClick);

    int expectedSoFar = 0;
    for (int at : pressesAt) {
        // With the 30 ms timer, press(600) waits until the press at 0 has become a single click.
        // The 60000 ms rows skip this, since there the first press must still be pending when the
        // second arrives.
        if (clickInterval < 500 && expectedSoFar > 0)
            QTRY_COMPARE(single.count(), expectedSoFar); // the earlier press ended first
        press(at);
        ++expectedSoFar;
    }
    QTRY_COMPARE(single.count(), singles);
    QCOMPARE(twice.count(), doubles);
    // With a 60000 ms timer, an unfinished click would still be waiting here, so this shows that
    // the double click ended it.
    QVERIFY(!pad->isClickPending());
}

void tst_PanDuWriteBoard::penDataHasNoEffect()
{
    auto pad = makePad();
    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);
    QSignalSpy single(pad.get(), &PanDuWriteBoard::writeBoardClick);
    QCOMPARE(digitNoteTestSendPenData(10, 20, 512, 1, 0), 1);
    QVERIFY(digitNoteTestWaitIdle(5000));
    QCoreApplication::processEvents();
    QVERIFY(!pad->isClickPending());
    QCOMPARE(single.count(), 0);
    // The spy was attached after the constructor's connect, so a status counted here could only
    // come from the pen data.
    QCOMPARE(status.count(), 0);
}

void tst_PanDuWriteBoard::breakThenReconnect_data()
{
    QTest::addColumn<bool>("leavesBus");
    QTest::newRow("unplugged: gone from the bus") << true;
    QTest::newRow("on the bus but refusing to connect") << false;
}

void tst_PanDuWriteBoard::breakThenReconnect()
{
    QFETCH(bool, leavesBus);

    auto pad = makePad();
    QCOMPARE(pad->reconnectInterval(), 5000);
    QVERIFY(!pad->isReconnecting());
    // Attempts every 20 ms instead of 5000 keep the waits below inside the 5000 ms that the QTRY
    // macros allow by default.
    pad->setReconnectInterval(20);
    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);

    if (leavesBus)
        setPadOnBus(false);
    // Counted after makePad, so the constructor's own connect is left out. The pad has already
    // left the bus by now, so no early attempt can find it there and disturb the count.
    const int connectsBefore = digitNoteTestConnectCount();
    digitNoteTestBreakConnection();
    QTRY_VERIFY(!status.isEmpty());
    // Statuses seen in these tests: 3 for a break, -1 for a refused connect, 0 for connected and 1
    // for a disconnect.
    QCOMPARE(status.first().first().toInt(), 3);
    QVERIFY(pad->isReconnecting());

    if (leavesBus) {
        // Attempts stop at the bus scan; the library is not asked.
        QTRY_VERIFY(PanDuWriteBoard::connectionStatus() == PanDuWriteBoard::kBrokenStatus);
        QCOMPARE(digitNoteTestConnectCount(), connectsBefore);
    } else {
        // Each attempt runs on the reconnection thread and is refused.
        QTRY_VERIFY(digitNoteTestConnectCount() >= connectsBefore + 3);
        QTRY_VERIFY(status.count() >= 3);
        // Entry 0 is the break's 3, so entry 1 is the first refused attempt.
        QCOMPARE(status.at(1).first().toInt(), -1);
    }
    QVERIFY(pad->isReconnecting());

    // Needed in both rows: the break leaves the library unplugged until it is told otherwise, even
    // when the pad never left the bus.
    setPadOnBus(true);
    QTRY_VERIFY(!pad->isReconnecting());
    QCOMPARE(PanDuWriteBoard::connectionStatus(), 0);
    QCOMPARE(status.last().first().toInt(), 0);
    QCOMPARE(digitNoteTestIsConnected(), 1);

    // The reconnected pad turns pages again.
    QSignalSpy single(pad.get(), &PanDuWriteBoard::writeBoardClick);
    pad->setClickInterval(10);
    press(5000);
    QTRY_COMPARE(single.count(), 1);
}

void tst_PanDuWriteBoard::padMissingAtStartIsRetried()
{
    setPadOnBus(false);
    auto pad = makePad();
    QCOMPARE(PanDuWriteBoard::connectionStatus(), PanDuWriteBoard::kBrokenStatus);
    QVERIFY(pad->isReconnecting());
    // Retrying began in the constructor with the 5000 ms default, as long as QTRY_VERIFY waits; 20
    // ms leaves ample room.
    pad->setReconnectInterval(20);
    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);

    setPadOnBus(true);
    QTRY_VERIFY(!pad->isReconnecting());
    QCOMPARE(status.last().first().toInt(), 0);
    QCOMPARE(PanDuWriteBoard::connectionStatus(), 0);
}

void tst_PanDuWriteBoard::missingLibraryFailsQuietly()
{
    QTemporaryDir empty;
    PanDuWriteBoard::setLibraryPath(empty.filePath(QStringLiteral("libDigitNoteUSBController.so")));
    // Each expected message covers one log line and fails the test if it never comes, so one is
    // set before every call that tries to load the library: the constructor, the connect, the
    // disconnect and the destructor.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^PanDuWriteBoard::connectWriteBoard panDuLib->load\\(\\) failed\\.")));
    auto pad = makePad();
    QCOMPARE(PanDuWriteBoard::connectionStatus(), PanDuWriteBoard::kBrokenStatus);
    // A missing library starts no retries, unlike a missing pad, and sends no status either, as
    // the count of 0 below shows.
    QVERIFY(!pad->isReconnecting());

    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^PanDuWriteBoard::connectWriteBoard panDuLib->load\\(\\) failed\\.")));
    QCOMPARE(pad->connectWriteBoard(), PanDuWriteBoard::kBrokenStatus);
    QTest::ignoreMessage(QtDebugMsg, "PanDuWriteBoard::disconectWriteBoard panDuLib->load() failed.");
    QCOMPARE(pad->disconectWriteBoard(), -1);
    QCOMPARE(status.count(), 0);

    // Whatever still arrives is harmless.
    pad->dealClickEvent();
    pad->onBreakConnect();
    QCOMPARE(status.last().first().toInt(), 3);
    // The destructor disconnects too. Calling reset here makes its message fall under this
    // expectation.
    QTest::ignoreMessage(QtDebugMsg, "PanDuWriteBoard::disconectWriteBoard panDuLib->load() failed.");
    pad.reset();
}

// A library that loads but lacks the connect entry: status -1, result -10,
// and no retry timer from this path.
void tst_PanDuWriteBoard::missingConnectEntryReportsFailure()
{
    // The Qt test library loads, since this program uses it itself, but has no connect entry. Its
    // path is checked first, because a missing file would lead to the missing-library case
    // instead.
    const QString other = QLibraryInfo::location(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt5Test.so.5");
    QVERIFY2(QFile::exists(other), qPrintable(other));
    PanDuWriteBoard::setLibraryPath(other);
    auto pad = makePad();
    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);
    QCOMPARE(pad->connectWriteBoard(), PanDuWriteBoard::kBrokenStatus);
    // The constructor met the same failure before the spy was attached; this one status belongs to
    // the explicit call.
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toInt(), -1);
    QVERIFY(!pad->isReconnecting());
}

void tst_PanDuWriteBoard::disconnectReportsItsStatus()
{
    auto pad = makePad();
    QSignalSpy status(pad.get(), &PanDuWriteBoard::connectWriteBoardStatus);
    // The result is -1 even here, the same as with no library. What tells the two apart is status
    // 1 and the library no longer being connected.
    QCOMPARE(pad->disconectWriteBoard(), -1);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toInt(), 1);
    QCOMPARE(digitNoteTestIsConnected(), 0);
}

void tst_PanDuWriteBoard::usbScanReadsVendorIds()
{
    QList<int> ids = GetSysDevInfos::usbVendorIds();
    // Folder order is not relied on, so the ids are sorted. The files hold hex text: "1d6b\n"
    // reads as 0x1d6b, and the interface folder without idVendor adds no entry.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{0x1d6b, 0x2d80}));
    setPadOnBus(false);
    QVERIFY(!GetSysDevInfos::hasUsbVendor(PanDuWriteBoard::kVendorId));
}

QTEST_GUILESS_MAIN(tst_PanDuWriteBoard)
#include "tst_panduwriteboard.moc"
