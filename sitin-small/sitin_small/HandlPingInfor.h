#pragma once
#include "platform/os/PingRunner.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTimer;

namespace onetoone_sitin {
class HandlPingInfor;
class LineContext;
}

namespace sitin_small {

// The observer's watch of its line to the classroom server: every 5 s the
// server in use is pinged and graded for the video strip (with its loss), and
// its delay and loss go out as a "currentDelay" text when they change enough;
// the values also land in the lesson record for the link-drop rules. The
// line panel's work (the platform's lines graded, stored in stuconfig.ini and
// chosen, the periodic pass with the gateway, the ping-test upload) is the
// shared line component's, without its own watch of the line in use.
class HandlPingInfor : public QObject
{
    Q_OBJECT
public:
    using LostDelay = QMap<QString, QPair<QString, QString>>;

    explicit HandlPingInfor(QObject *parent = nullptr);
    // For tests: the line panel on another lesson record.
    HandlPingInfor(onetoone_sitin::LineContext *lineContext, QObject *parent);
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

    // The shared component behind the line panel.
    onetoone_sitin::HandlPingInfor *lines() const { return m_lines; }

signals:
    void sigSendAddressLostDelay(QMap<QString, QPair<QString, QString>> addressLostDelay);
    void sigSendIpLostDelay(QString strList);
    void sigSendAddressLostDelayInfro(QStringList list);
    void sigSendAddressLostDelayStatues(QStringList list);
    void sigSendCurrentNetwork(QString status);
    void sigChangeOldIpToNew();
    void sigCurrentNetworkStatus(int netStatus, int netValue, int lost);

public slots:
    void onCurrentConnectServerDelay(QString address, QString lost, QString delay);
    void getPingIpNet();
    void getCurrentIpNetValue(QString address, QString lost, QString delay);

public:
    Q_INVOKABLE void requestSeverAddress();
    Q_INVOKABLE void uploadSeverAddress();
    Q_INVOKABLE void handlPingInforThread(QStringList ipList);
    Q_INVOKABLE void requestSeverPing();
    Q_INVOKABLE void setSelectItemIp(QString ips);
    Q_INVOKABLE void getAllItemInfor();
    Q_INVOKABLE void getCurrentConnectServerDelay();

private:
    void ping(const QString &address, const char *slot);
    void makeLines(onetoone_sitin::LineContext *lineContext);

    int m_currentDelay = -100;
    int m_currentLost = -100;
    QString m_localIp;
    QString m_macAddress;
    QString m_routerIp;
    QStringList m_lineLabels;
    QTimer *m_pingTimer = nullptr;
    PingRunner::Options m_pingOptions;
    onetoone_sitin::HandlPingInfor *m_lines = nullptr;
};

} // namespace sitin_small
