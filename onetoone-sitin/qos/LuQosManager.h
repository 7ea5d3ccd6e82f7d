#pragma once
#include "QosReporterCore.h"

namespace onetoone_sitin {

// The sit-in classroom's quality-of-service reporter: one process-wide
// instance, initialised at start-up with the launch text and "audit".
class LuQosManager : public QosReporterCore
{
    Q_OBJECT
public:
    // Created on first use; its construction waits for the server time (bounded).
    static LuQosManager *getInstance();

    explicit LuQosManager(const Config &config = Config(), QObject *parent = nullptr);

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
};

} // namespace onetoone_sitin
