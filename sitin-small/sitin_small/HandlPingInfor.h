#pragma once
#include "PingRunner.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTimer;

namespace sitin_small {

// The observer's watch of its line to the classroom server: every 5 s the
// server in use is pinged and graded for the video strip (with its loss), and
// its delay and loss go out as a "currentDelay" text when they change enough;
// the values also land in the lesson record for the link-drop rules.
class HandlPingInfor : public QObject
{
    Q_OBJECT
public:
    explicit HandlPingInfor(QObject *parent = nullptr);
    ~HandlPingInfor() override;

    // The ping runs' count, reply wait and bound (5, 1 s, 10000 ms).
    static PingRunner::Options pingOptions();
    // For tests: another interval of the 5 s watch, and other ping options.
    void setWatchIntervalMs(int ms);
    void setPingOptions(const PingRunner::Options &options) { m_pingOptions = options; }

    int currentDelay() const { return m_currentDelay; }
    int currentLost() const { return m_currentLost; }
    QString localIp() const { return m_localIp; }
    QString macAddress() const { return m_macAddress; }
    QString routerIp() const { return m_routerIp; }
    QStringList lineLabels() const { return m_lineLabels; }

signals:
    void sigSendIpLostDelay(QString strList);
    void sigCurrentNetworkStatus(int netStatus, int netValue, int lost);

public slots:
    void onCurrentConnectServerDelay(QString address, QString lost, QString delay);
    void getPingIpNet();
    void getCurrentIpNetValue(QString address, QString lost, QString delay);

public:
    Q_INVOKABLE void getCurrentConnectServerDelay();

private:
    void ping(const QString &address, const char *slot);

    int m_currentDelay = -100;
    int m_currentLost = -100;
    QString m_localIp;
    QString m_macAddress;
    QString m_routerIp;
    QStringList m_lineLabels;
    QTimer *m_pingTimer = nullptr;
    PingRunner::Options m_pingOptions;
};

} // namespace sitin_small
