#pragma once
#include "QosRecordReporter.h"

#include <QJsonObject>
#include <QObject>

class QNetworkReply;

namespace onetoone_sitin {

// The sit-in classroom's quality-of-service reporter: the one-to-one record
// reporter with the classroom's collection hosts, initialised at start-up
// with the launch text and "audit". It keeps the crash handler's record of
// a crash up to date, so that a crash leaves its "crash" record in crash.dll
// without building anything on the crashing thread.
class LuQosManager : public QObject
{
    Q_OBJECT
public:
    // Created on first use; its construction waits for the server time (bounded).
    static LuQosManager *getInstance();
    // Before the first getInstance(): whether that reporter keeps the crash
    // handler's record in crash.dll (on by default; a program whose crashes
    // go elsewhere turns it off).
    static void setInstanceArmsCrashRecord(bool arms);

    // The hosts of the settings Reporting/qosFormalHost and qosTestHost;
    // Dodud.dll and crash.dll in the working directory.
    static QosRecordReporter::Config defaultConfig();

    // The record of a crash before any reporter exists: the event's own fields.
    static bool armEarlyCrashRecord(const QString &bufferFile = QStringLiteral("crash.dll"));

    explicit LuQosManager(QObject *parent = nullptr);
    // armsCrashRecord false: the crash handler's record is left alone (tests).
    LuQosManager(QosRecordReporter::Config config, bool armsCrashRecord, QObject *parent = nullptr);

    QosRecordReporter *reporter() const { return m_reporter; }
    // The crash record as the crash handler holds it, its three holes included.
    QByteArray crashRecordTemplate() const;

public slots:
    void initQosManager(const QString &initData, const QString &userType);
    void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData);
    void checkPushMsgToServe();
    void onPushMsgToServerReply(QNetworkReply *reply);
    void writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData);
    qint64 getTimeDifference();
    bool getIsChangeChannel();
    void setChangeChannelValue(bool isChangeChannels);
    QString makeJoinMicActionId();
    QString getJoinMicActionId();
    QString getH5NeedBasicData();
    QJsonObject getpublicBaseData();

private:
    void armCrashRecord() const;

    QosRecordReporter *m_reporter = nullptr;
    QString m_bufferFile;
    bool m_armCrashRecord = true;
};

} // namespace onetoone_sitin
