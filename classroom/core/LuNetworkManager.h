#pragma once
#include "platform/os/PingRunner.h"

#include <QString>
#include <QThread>

class PingReport;

// One line measurement on its own thread: ping the classroom server, take the
// processor load, grade the line, report once and delete itself.
class LuNetworkManager : public QThread
{
    Q_OBJECT
public:
    struct Options
    {
        PingRunner::Options ping;
        int cpuSampleMs = 1000;
    };

    explicit LuNetworkManager(QObject *parent = nullptr);
    explicit LuNetworkManager(const Options &options, QObject *parent = nullptr);
    ~LuNetworkManager() override;

    // Copies the address, then starts the thread.
    void startPing(const QString &address);

    // Processor load in percent over cpuSampleMs (worker thread).
    int cpuRate();

    // "3" good, "2" medium, "1" poor; a line without round-trip figures is poor.
    static QString gradeOf(const PingReport &report);

signals:
    void sigNetworkStatus(QString netType, QString delay, QString lossRate, QString cpuRate);

protected:
    void run() override;

private:
    Options m_options;
    QString m_address;
};
