#include "LuQosManager.h"

namespace onetoone_sitin {

LuQosManager *LuQosManager::getInstance()
{
    // Never destroyed: a push may still be under way while the process ends.
    static LuQosManager *instance = new LuQosManager;
    return instance;
}

LuQosManager::LuQosManager(const Config &config, QObject *parent)
    : QosReporterCore(QStringLiteral("LuQosManager"), QosEventTable::Variant::SitIn, config, parent)
{
}

void LuQosManager::initQosManager(const QString &initData, const QString &userType)
{
    initCore(initData, userType);
}

void LuQosManager::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    queueRecord(msgHeaderType, msgData);
}

void LuQosManager::checkPushMsgToServe()
{
    pushStep();
}

void LuQosManager::onPushMsgToServerReply(QNetworkReply *reply)
{
    handleReply(reply);
}

void LuQosManager::writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData)
{
    writeBuffer(msgHeaderType, msgData);
}

qint64 LuQosManager::getTimeDifference()
{
    return timeDifference();
}

bool LuQosManager::getIsChangeChannel()
{
    return changeChannel();
}

void LuQosManager::setChangeChannelValue(bool isChangeChannels)
{
    storeChangeChannel(isChangeChannels);
}

QString LuQosManager::makeJoinMicActionId()
{
    return newJoinMicActionId();
}

QString LuQosManager::getJoinMicActionId()
{
    return joinMicActionId();
}

QString LuQosManager::getH5NeedBasicData()
{
    return h5NeedBasicData();
}

QJsonObject LuQosManager::getpublicBaseData()
{
    return commonFields();
}

} // namespace onetoone_sitin
