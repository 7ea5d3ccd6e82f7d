#pragma once
#include "platform/os/PingRunner.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

class QNetworkReply;
class QTimer;

namespace onetoone_sitin {

class LineContext;
class PingThread;

// The quality of the lines to the classroom server: fetches the server's
// line list and pings and grades every line, pings the stored lines and the
// local router again on each periodic pass, watches the line in use for the
// network icon, and hands the current delay and the line statistics on as
// system message texts. The line panel drives it; GUI thread only.
class HandlPingInfor : public QObject
{
    Q_OBJECT
public:
    using LostDelay = QMap<QString, QPair<QString, QString>>;

    struct Options
    {
        PingRunner::Options ping;  // empty program: PingThread::sitinOptions()
        int watchIntervalMs = 5000;
        int serverListWaitMs = 5000;  // how long requestSeverAddress waits for the list
        int requestBoundMs = 15000;   // a list request still unanswered is aborted
        QString referenceHost;        // empty: setting OneToOne/referencePingHost
        // false: the program watches the line in use itself; here only the
        // line panel's work (no watch timer, no start-up pings, no quality events).
        bool watchCurrentLine = true;
        QString uploadPath = QStringLiteral("/app/device/uploadPingTest?");
        // true: the ping test goes up as soon as the first sweep is complete.
        bool uploadAfterFirstSweep = false;
        // false: the periodic sweep pings the stored lines only, not the local router.
        bool sweepIncludesRouter = true;
        // true: a completed periodic sweep is reported as one "serverDelay"
        // message of every line's delay, loss and grade; false: "statistics".
        bool serverDelayReport = false;
    };

    // What a panel's instance made by QML uses; set once by the program.
    static void setDefaults(LineContext *context, const Options &options);

    explicit HandlPingInfor(QObject *parent = nullptr);
    HandlPingInfor(LineContext *context, const Options &options, QObject *parent = nullptr);
    ~HandlPingInfor() override;

    QString routerIp() const { return m_routerIp; }
    QString localIp() const { return m_localIp; }
    QString macAddress() const { return m_macAddress; }
    QStringList lineLabels() const { return m_lineLabels; }
    LostDelay webLostDelay() const { return m_webLostDelay; }
    bool watchRunning() const { return !m_watch.isNull(); }

    Q_INVOKABLE void getAllItemInfor();
    Q_INVOKABLE void requestSeverAddress();
    Q_INVOKABLE void requestSeverPing();
    Q_INVOKABLE void setSelectItemIp(const QString &ips);
    Q_INVOKABLE void getCurrentConnectServerDelay();
    Q_INVOKABLE void getReferenceServerDelay();
    Q_INVOKABLE void uploadSeverAddress();
    Q_INVOKABLE void handlPingInforThread(const QStringList &ipList);
    Q_INVOKABLE void getPingIpNet();

    void getRouterIp();
    void handlIpLostDelay();
    void reportServerDelays();
    void handlWebAddressList(const QString &text);

signals:
    void sigSendAddressLostDelay(const onetoone_sitin::HandlPingInfor::LostDelay &addressLostDelay);
    void sigSendIpLostDelay(const QString &strList);
    void sigSendAddressLostDelayStatues(const QStringList &list);
    void sigSendCurrentNetwork(const QString &status);
    void sigChangeOldIpToNew();
    void sigCurrentNetworkStatus(int netStatus, int netValue);

public slots:
    void getAllWebAddressList(QNetworkReply *reply);
    void onUploadAllWebAddressList(QNetworkReply *reply);
    void onSigSendAddressLostDelayInfro(const onetoone_sitin::HandlPingInfor::LostDelay &addressLostDelay);
    void onSigSendPingInfor(const QString &address, const QString &lost, const QString &delay);
    void onSigTimeSendPingInfor(const QString &address, const QString &lost, const QString &delay);
    void onCurrentConnectServerDelay(const QString &address, const QString &lost, const QString &delay);
    void onReferenceServerDelay(const QString &address, const QString &lost, const QString &delay);
    void getCurrentIpNetValue(const QString &address, const QString &lost, const QString &delay);

private:
    void construct();
    PingThread *startPing(const QString &address);
    static QStringList distinct(const QStringList &addresses);
    static bool reportable(const QString &delay);

    QStringList m_webAddressList;
    LostDelay m_webLostDelay;
    QString m_macAddress;
    QString m_localIp;
    QString m_routerIp;
    QStringList m_itemList;
    LostDelay m_itemLostDelay;
    QStringList m_lineLabels;
    QTimer *m_pingTimer = nullptr;
    LostDelay m_lastLostDelay;
    int m_lastDelay = -100;
    int m_lastLost = -100;

    LineContext *m_context = nullptr;
    Options m_options;
    // One number per pass: results of an earlier pass never enter the current one.
    int m_webPass = 0;
    int m_itemPass = 0;
    QPointer<PingThread> m_watch;
};

} // namespace onetoone_sitin
