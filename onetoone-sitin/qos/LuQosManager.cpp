/*
 * Wraps the one-to-one record reporter for the classroom and keeps the crash handler supplied with
 * a prepared "crash" record. The record is JSON text with three single-byte holes for the values
 * known only at the crash. It is armed with the event's own fields at first, again when a reporter
 * is constructed, and again once initQosManager() has passed on the launch text. The other slots
 * only forward to the reporter, which holds the event and lesson state.
 */
#include "LuQosManager.h"

#include "platform/os/CrashHandler.h"
#include "platform/os/LumoSettings.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace onetoone_sitin {
namespace {

// The "crash" record with its three values left as holes for the handler.
QByteArray crashTemplateOf(const QJsonObject &common, const QJsonObject &lesson, const QJsonObject &connection)
{
    QosEventRecords::Sources sources;
    sources.msgData = {{QStringLiteral("crashTime"), QString(QChar(CrashHandler::kCrashTimeHole))},
                       {QStringLiteral("crashMsg"), QString(QChar(CrashHandler::kCrashMsgHole))},
                       {QStringLiteral("crashType"), QStringLiteral("1")}};
    sources.lessonData = lesson;
    sources.connectionData = connection;
    QJsonObject data = common;
    const QString sent = QosEventRecords::apply(QStringLiteral("crash"), sources, QosEventRecords::Variant::Classroom, data);
    // Inserted after the common fields, so the hole replaces an "actionTime" they may already
    // hold; otherwise the record would carry the time of arming instead of the time of the crash.
    data.insert(QStringLiteral("actionTime"), QString(QChar(CrashHandler::kActionTimeHole)));
    QJsonObject record{{QStringLiteral("data"), data}};
    record.insert(QStringLiteral("msgType"), sent);
    QByteArray text = QJsonDocument(record).toJson(QJsonDocument::Compact);
    // The numbers go in without quotes, the message inside its own.
    text.replace("\"\\u0001\"", QByteArray(1, CrashHandler::kActionTimeHole));
    text.replace("\"\\u0002\"", QByteArray(1, CrashHandler::kCrashTimeHole));
    text.replace("\\u0003", QByteArray(1, CrashHandler::kCrashMsgHole));
    return text;
}

// Arms the handler only if each hole occurs exactly once. A common field that itself contained the
// character 3 would give two message holes; the text is then refused and this function leaves the
// handler as it was.
bool armTemplate(const QString &bufferFile, const QByteArray &text, qint64 difference)
{
    if (text.count(CrashHandler::kActionTimeHole) != 1 || text.count(CrashHandler::kCrashTimeHole) != 1
        || text.count(CrashHandler::kCrashMsgHole) != 1) {
        qWarning() << "LuQosManager::armCrashRecord the crash record has no place for its values";
        return false;
    }
    // Made absolute now, so that a later change of the working directory does not move the record.
    // Both pointers below refer to byte arrays that end with the calling function or this one.
    const QByteArray path = QFile::encodeName(QFileInfo(bufferFile).absoluteFilePath());
    return CrashHandler::setCrashRecord(path.constData(), text.constData(), difference);
}

} // namespace

namespace {
// Read once, when the first getInstance() creates the reporter; a change after that has no effect
// on it.
bool g_instanceArms = true;
}

void LuQosManager::setInstanceArmsCrashRecord(bool arms)
{
    g_instanceArms = arms;
}

LuQosManager *LuQosManager::getInstance()
{
    // Never destroyed: a push may still be under way while the process ends.
    static LuQosManager *instance = new LuQosManager(defaultConfig(), g_instanceArms);
    return instance;
}

QosRecordReporter::Config LuQosManager::defaultConfig()
{
    QosRecordReporter::Config config;
    config.owner = QStringLiteral("LuQosManager");
    config.variant = QosEventRecords::Variant::Classroom;
    config.environmentFile = QStringLiteral("Dodud.dll");
    config.bufferFile = QStringLiteral("crash.dll");
    config.formalHost = LumoSettings::text(QStringLiteral("Reporting/qosFormalHost"));
    config.testHost = LumoSettings::text(QStringLiteral("Reporting/qosTestHost"));
    return config;
}

// With three empty sources the record holds the holes, "crashType" "1" and an empty "appVersion".
// The time difference is 0 because no reporter has supplied one yet.
bool LuQosManager::armEarlyCrashRecord(const QString &bufferFile)
{
    return armTemplate(bufferFile, crashTemplateOf({}, {}, {}), 0);
}

// An instance made this way arms the crash record whatever setInstanceArmsCrashRecord() was told.
LuQosManager::LuQosManager(QObject *parent)
    : LuQosManager(defaultConfig(), true, parent)
{
}

LuQosManager::LuQosManager(QosRecordReporter::Config config, bool armsCrashRecord, QObject *parent)
    : QObject(parent)
    , m_armCrashRecord(armsCrashRecord)
{
    // An owner chosen by the caller is kept, but the variant below is fixed to the classroom's.
    if (config.owner.isEmpty())
        config.owner = QStringLiteral("LuQosManager");
    config.variant = QosEventRecords::Variant::Classroom;
    m_bufferFile = config.bufferFile.isEmpty() ? QStringLiteral("crash.dll") : config.bufferFile;
    m_reporter = new QosRecordReporter(config, this);
    // The server time is known now: a crash from here on carries it.
    armCrashRecord();
}

QByteArray LuQosManager::crashRecordTemplate() const
{
    return crashTemplateOf(m_reporter->commonFields(), m_reporter->lessonData(), m_reporter->connectionData());
}

// The handler receives a snapshot, not a live view: fields that change in the reporter reach a
// crash record only when this runs again.
void LuQosManager::armCrashRecord() const
{
    if (m_armCrashRecord)
        armTemplate(m_bufferFile, crashRecordTemplate(), m_reporter->getTimeDifference());
}

void LuQosManager::initQosManager(const QString &initData, const QString &userType)
{
    m_reporter->initQosManager(initData, userType);
    // Must follow the reporter's initialisation, or a crash would still leave the record built
    // without the lesson.
    armCrashRecord();
}

void LuQosManager::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    m_reporter->addBePushedMsg(msgHeaderType, msgData);
}

void LuQosManager::checkPushMsgToServe()
{
    m_reporter->checkPushMsgToServe();
}

void LuQosManager::onPushMsgToServerReply(QNetworkReply *reply)
{
    m_reporter->onPushMsgToServerReply(reply);
}

void LuQosManager::writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData)
{
    m_reporter->writeMsgToLocalBuffer(msgHeaderType, msgData);
}

qint64 LuQosManager::getTimeDifference()
{
    return m_reporter->getTimeDifference();
}

bool LuQosManager::getIsChangeChannel()
{
    return m_reporter->getIsChangeChannel();
}

void LuQosManager::setChangeChannelValue(bool isChangeChannels)
{
    qDebug().noquote() << "LuQosManager::setChangeChannelValue" << isChangeChannels;
    m_reporter->setChangeChannelValue(isChangeChannels);
}

QString LuQosManager::makeJoinMicActionId()
{
    return m_reporter->makeJoinMicActionId();
}

QString LuQosManager::getJoinMicActionId()
{
    return m_reporter->getJoinMicActionId();
}

QString LuQosManager::getH5NeedBasicData()
{
    return m_reporter->getH5NeedBasicData();
}

// The same common fields that the crash record starts from.
QJsonObject LuQosManager::getpublicBaseData()
{
    return m_reporter->commonFields();
}

} // namespace onetoone_sitin
