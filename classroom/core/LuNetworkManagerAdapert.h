#pragma once
#include "LuNetworkManager.h"

#include <QObject>
#include <QString>

class QTimer;

// QML face of the line monitor: a measurement every minute (or on demand),
// each on a fresh LuNetworkManager, results passed on unchanged.
class LuNetworkManagerAdapert : public QObject
{
    Q_OBJECT
public:
    explicit LuNetworkManagerAdapert(QObject *parent = nullptr);
    // Tests shorten the interval and the ping.
    LuNetworkManagerAdapert(const LuNetworkManager::Options &options, int intervalMs, QObject *parent = nullptr);
    ~LuNetworkManagerAdapert() override;

    Q_INVOKABLE void setNetIp(const QString &IPAddress);

signals:
    void sigNetworkInfo(QString netType, QString delay, QString lossRate, QString cpuRate);

public slots:
    void getNetworkStatus();

private:
    LuNetworkManager::Options m_options;
    QString m_address;
    QTimer *m_timer = nullptr;
};
