#pragma once

#include "GetSysDevInfos.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

class PanDuConnectThead;
class QLibrary;
class QTimer;

// The USB writing pad as a page turner: connects the pad through its vendor
// library, turns button presses into single and double clicks, reports the
// connection state and reconnects in the background after a break.
class PanDuWriteBoard : public QObject
{
    Q_OBJECT

public:
    // Vendor id of the pad on the USB bus.
    static constexpr int kVendorId = 0x2D80;
    // Process-wide: the result of the last attempt; -10 after a reported break.
    static constexpr int kBrokenStatus = -10;

    explicit PanDuWriteBoard(QObject *parent = nullptr);
    ~PanDuWriteBoard() override;

    bool doCheckPanDu_USB_Device();

    static int connectionStatus();
    static void setConnectionStatus(int status);

    // Where the vendor library is looked for; empty restores "beside the program".
    static void setLibraryPath(const QString &path);
    static QString libraryPath();

    // Test seams: timer intervals and the clock of the click decision (ms).
    void setClickInterval(int ms);
    void setReconnectInterval(int ms);
    int reconnectInterval() const;
    bool isReconnecting() const;
    bool isClickPending() const;
    void setClock(std::function<qint64()> clock);

signals:
    void connectWriteBoardStatus(int codes);
    void writeBoardClick();
    void writeBoardDoubleClick();

public slots:
    void dealClickEvent();
    int connectWriteBoard();
    int disconectWriteBoard();
    void onWriteBoardClick();
    void onBreakConnect();
    void reconnectSlots();

private:
    bool onOwnThread() const;
    void startReconnectTimer();

    GetSysDevInfos m_devInfos;
    PanDuConnectThead *m_connectThread = nullptr;
    QLibrary *m_library = nullptr;
    // One connect or disconnect at a time: the GUI thread and the
    // reconnection thread share the library.
    QMutex m_libraryMutex;
    std::function<qint64()> m_clock;
    qint64 m_lastPress = 0;
    QTimer *m_clickTimer = nullptr;
    QTimer *m_reconnectTimer = nullptr;
    bool m_doubleClicked = false;
    bool m_armed = false;
};
