#pragma once
#include "PingThreadManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// The home's line test: the internet delay every 5 s, the connection kind
// every 60 s, and on request a scan of the local network that ends with the
// router delay. Grades: 3 good, 2 fair, 1 poor, 0 no network.
class PingThreadManagerAdapter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPingIntervalMs = 5000;
    static constexpr int kStatusIntervalMs = 60000;

    struct Interface
    {
        QString name;
        bool wifi = false;
    };

    // Everything the line test reads of the machine; tests hand in fixtures.
    struct Options
    {
        int pingIntervalMs = kPingIntervalMs;
        int statusIntervalMs = kStatusIntervalMs;
        QString pingHost;                                // default: the setting Home/pingHost
        std::function<QString()> gateway;                // default: the route table's default route
        std::function<QStringList()> ownAddresses;       // default: the IPv4 addresses of the interfaces
        std::function<Interface()> firstInterface;       // default: first running interface but loopback
        PingThreadManager::Options ping;
    };

    // What instances made by QML use.
    static void setDefaults(const Options &options);
    static Options defaults();

    explicit PingThreadManagerAdapter(QObject *parent = nullptr);
    PingThreadManagerAdapter(const Options &options, QObject *parent);
    ~PingThreadManagerAdapter() override;

    QString lanAddress() const { return m_lanAddress; }
    int deviceCount() const { return m_deviceCount; }

    Q_INVOKABLE void getCurrentInternetStatus();
    Q_INVOKABLE void getRoutingDeviceNumber();

signals:
    void sigCurrentNetworkStatus(int netStatus, int netValue);
    void sigCurrentInternetStatus(int internetStatus);
    void sigWifiDeviceCount(int count);
    void sigCurrentRoutingValue(int netStatus, int routingValue);

public slots:
    void getPingIpNet();
    void getCurrentIpNetValue(const QString &delay);
    void getRoutingValue(const QString &delay);
    void getDeviceCount();
    void getDeviceComplete();
    void getInternetStatus();
    void getRoutingTowDeviceNumber(int startNumber, int endNumber);

private:
    void complete(const Options &options);
    QString lookUpGateway() const;
    // The grade and value of a delay text; false when it grades nothing.
    static bool grade(const QString &delay, int *status, int *value);
    void scan(int from, int to);
    void scanThreadEnded();
    void finishScan();

    Options m_options;
    QTimer *m_pingTimer;
    QTimer *m_statusTimer;
    QString m_lanAddress;
    int m_deviceCount = 0;
    int m_scanThreads = 0;
    bool m_completePending = false;
};
