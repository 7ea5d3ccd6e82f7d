#pragma once
#include "platform/os/PingRunner.h"

#include <QAtomicInt>
#include <QThread>

// One system ping on a worker thread, for the home's line test. Mode 1 is
// the internet delay, 2 one address of the device scan, 3 the router delay.
// Deletes itself after its run; an owner going away ends a running ping.
class PingThreadManager : public QThread
{
    Q_OBJECT
public:
    enum Mode { InternetDelay = 1, DeviceScan = 2, RouterDelay = 3 };

    // program, reply wait and the slack added to count seconds for the bound.
    struct Options
    {
        QString program = QStringLiteral("ping");
        int replyWaitSeconds = 1;
        int slackMs = 3000;
    };

    explicit PingThreadManager(QObject *parent = nullptr);
    PingThreadManager(const Options &options, QObject *parent);
    ~PingThreadManager() override;

    // The delay text of a run: whole average ms, "<lost>(<pct>%)" when
    // nothing answered, "-1" when the run gave nothing usable.
    static QString resultOf(const PingRunner::Result &run);

    void startPing(const QString &address, int pingMode, const QString &count);

signals:
    void sigPingInfo(QString delay);
    void sigPingRouting(QString delay);
    void sigDeviceCount();
    void sigPingComplete();
    void sigPingTowRouting(int startNumber, int endNumber);

protected:
    void run() override;

private:
    QString m_address;
    int m_pingMode = InternetDelay;
    QString m_count;
    Options m_options;
    QAtomicInt m_stopping;
};
