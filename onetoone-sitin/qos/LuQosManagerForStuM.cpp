/*
 * Gives the home application a reporter with its own hosts and the student variant of the event
 * records. Each slot passes its arguments unchanged to the one QosRecordReporter made in the
 * constructor, which holds the state behind them. Unlike LuQosManager, this class does not arm the
 * crash handler.
 */
#include "LuQosManagerForStuM.h"

#include "platform/os/LumoSettings.h"

LuQosManagerForStuM *LuQosManagerForStuM::getInstance()
{
    // Never destroyed: a push may still be under way while the process ends.
    static LuQosManagerForStuM *instance = new LuQosManagerForStuM;
    return instance;
}

// Sets the hosts alone: the constructor adds owner and variant, and the file names keep the
// defaults of QosRecordReporter::Config.
QosRecordReporter::Config LuQosManagerForStuM::defaultConfig()
{
    QosRecordReporter::Config config;
    config.formalHost = LumoSettings::text(QStringLiteral("Reporting/stuQosFormalHost"));
    config.testHost = LumoSettings::text(QStringLiteral("Reporting/stuQosTestHost"));
    return config;
}

LuQosManagerForStuM::LuQosManagerForStuM(QObject *parent)
    : LuQosManagerForStuM(defaultConfig(), parent)
{
}

LuQosManagerForStuM::LuQosManagerForStuM(QosRecordReporter::Config config, QObject *parent)
    : QObject(parent)
{
    // Written over the caller's values, so a configuration with other hosts still reports as the
    // student variant, for which "lessonBaseInfo" leaves out "api_name" and "server_ip".
    config.owner = QStringLiteral("LuQosManagerForStuM");
    config.variant = QosEventRecords::Variant::Student;
    // Made before any slot can run, which is why the slots use it without a null check; as a child
    // object it is deleted with this one.
    m_reporter = new QosRecordReporter(config, this);
}

void LuQosManagerForStuM::initQosManager(QString initData, QString userType)
{
    m_reporter->initQosManager(initData, userType);
}

void LuQosManagerForStuM::addBePushedMsg(QString msgHeaderType, QJsonObject msgData)
{
    m_reporter->addBePushedMsg(msgHeaderType, msgData);
}

void LuQosManagerForStuM::checkPushMsgToServe()
{
    m_reporter->checkPushMsgToServe();
}

void LuQosManagerForStuM::onPushMsgToServerReply(QNetworkReply *reply)
{
    m_reporter->onPushMsgToServerReply(reply);
}

void LuQosManagerForStuM::writeMsgToLocalBuffer(QString msgHeaderType, QJsonObject msgData)
{
    m_reporter->writeMsgToLocalBuffer(msgHeaderType, msgData);
}

qlonglong LuQosManagerForStuM::getTimeDifference()
{
    return m_reporter->getTimeDifference();
}

bool LuQosManagerForStuM::getIsChangeChannel()
{
    return m_reporter->getIsChangeChannel();
}

void LuQosManagerForStuM::setChangeChannelValue(bool isChangeChannels)
{
    m_reporter->setChangeChannelValue(isChangeChannels);
}

QString LuQosManagerForStuM::makeJoinMicActionId()
{
    return m_reporter->makeJoinMicActionId();
}

QString LuQosManagerForStuM::getJoinMicActionId()
{
    return m_reporter->getJoinMicActionId();
}

QString LuQosManagerForStuM::getH5NeedBasicData()
{
    return m_reporter->getH5NeedBasicData();
}
