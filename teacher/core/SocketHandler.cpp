#include "SocketHandler.h"

#include "CompactMessage.h"
#include "ISocketMessageCtrl.h"
#include "PluginLoader.h"
#include "ProgramPath.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QThread>

namespace {
const QStringList &unnumbered()
{
    static const QStringList commands{QStringLiteral("ack"), QStringLiteral("enterRoom"), QStringLiteral("hb"),
                                      QStringLiteral("synFin"), QStringLiteral("point")};
    return commands;
}
}

SocketHandler *SocketHandler::getInstance()
{
    static SocketHandler *const instance = new SocketHandler(
        StudentData::getInstance(), TemporaryParameter::gestance(),
        ProgramPath::beside(QLatin1String(kPluginFileName)));
    return instance;
}

SocketHandler::SocketHandler(StudentData *record, TemporaryParameter *state, const QString &pluginPath,
                             QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_state(state)
{
    {
        QMutexLocker lock(&m_descriptionMutex);
        m_description = m_state->m_networkDescription;
    }
    if (!pluginPath.isEmpty())
        loadSocketPlugin(pluginPath);
    m_networkType = m_state->m_networkDescription.contains(QLatin1String("wireless")) ? QStringLiteral("wifi")
                                                                                      : QStringLiteral("cable");
    m_sendCounter = 1;
}

SocketHandler::~SocketHandler()
{
    unbindSocketPlugin();
}

void SocketHandler::loadSocketPlugin(const QString &path)
{
    qDebug().noquote() << "=====SocketHandler::inlit=====" << path;
    const PluginLoader::Bound bound = PluginLoader::bind(path, QLatin1String(kPluginFileName), ISocketMessageCtrl_iid);
    if (bound.instance)
        bindSocketPlugin(bound.instance, path);
}

bool SocketHandler::bindSocketPlugin(QObject *instance, const QString &path)
{
    auto *ctrl = qobject_cast<ISocketMessageCtrl *>(instance);
    if (!ctrl) {
        qWarning().noquote() << "qobject_cast is failed, pluginPathName is" << path;
        PluginLoader::releasePlugin(instance);
        return false;
    }
    m_plugin = instance;
    m_socketCtrl = ctrl;
    m_socketCtrl->setCallBack(this);
    const QVariantList servers = m_state->m_serverAddressItems;
    qDebug().noquote() << "%%%%%%%%%%%%%" << servers << m_record->serverAddress << m_record->tcpPort
                       << m_record->reserved1 << m_record->reserved2;
    m_socketCtrl->connectServer(servers, m_record->serverAddress, m_record->tcpPort, m_record->reserved1,
                                m_record->reserved2);
    qDebug().noquote() << "qobject_cast is success, pluginPathName is" << path;
    return true;
}

void SocketHandler::unbindSocketPlugin()
{
    if (!m_socketCtrl)
        return;
    m_socketCtrl->disconnectServer();
    m_socketCtrl = nullptr;
    QObject *plugin = m_plugin;
    m_plugin = nullptr;
    PluginLoader::releasePlugin(plugin);
}

QString SocketHandler::buildMessage(const QString &cmd, qint64 lid, qint64 uid, const QJsonObject &content)
{
    qint64 sn = 0;
    if (!unnumbered().contains(cmd)) {
        QMutexLocker lock(&m_sendMutex);
        sn = m_sendCounter++;
    }
    return CompactMessage::build(cmd, sn, static_cast<quint64>(lid), static_cast<quint64>(uid), content);
}

QString SocketHandler::idBuilt(const QString &cmd, const QString &lid, const QJsonObject &content)
{
    return buildMessage(cmd, static_cast<qint64>(CompactMessage::wireId(lid)),
                        static_cast<qint64>(CompactMessage::wireId(m_record->currentUserId)), content);
}

QString SocketHandler::sendEnterRoom()
{
    qDebug().noquote() << "UID:" << m_record->currentUserId << m_record->lessonId
                       << CompactMessage::wireId(m_record->currentUserId);
    m_isLeaving = false;
    const QJsonObject content{{QStringLiteral("tk"), m_record->token},
                              {QStringLiteral("appVersion"), m_record->appVersion},
                              {QStringLiteral("sysInfo"), m_record->sysInfo},
                              {QStringLiteral("deviceInfo"), m_record->deviceInfo},
                              {QStringLiteral("userType"), QStringLiteral("TEA")},
                              {QStringLiteral("plat"), QStringLiteral("T")},
                              {QStringLiteral("netType"), m_networkType}};
    return idBuilt(QStringLiteral("enterRoom"), m_record->liveroomId, content);
}

QString SocketHandler::sendExitRoom()
{
    m_isLeaving = true;
    return idBuilt(QStringLiteral("exitRoom"), m_record->liveroomId);
}

QString SocketHandler::sendFinish()
{
    m_isLeaving = true;
    return idBuilt(QStringLiteral("finish"), m_record->lessonId);
}

QString SocketHandler::sendHeartbeat()
{
    return idBuilt(QStringLiteral("hb"), m_record->liveroomId);
}

QString SocketHandler::sendAck(qint64 sn)
{
    const QJsonObject content{{QStringLiteral("sn"), sn}, {QStringLiteral("rwnd"), 1}};
    return idBuilt(QStringLiteral("ack"), m_record->liveroomId, content);
}

QString SocketHandler::sendSynFin()
{
    return idBuilt(QStringLiteral("synFin"), m_record->liveroomId);
}

void SocketHandler::setMessageCounter(int value)
{
    QMutexLocker lock(&m_sendMutex);
    m_sendCounter = value;
}

int SocketHandler::messageCounter()
{
    QMutexLocker lock(&m_sendMutex);
    return m_sendCounter;
}

QString SocketHandler::getMessageCmd(const QString &message)
{
    QJsonObject object;
    if (!CompactMessage::parse(message, &object))
        return QString();
    return object.value(QStringLiteral("cmd")).toString();
}

void SocketHandler::sendMessage(const QString &message, bool asCommand, bool applyLocally)
{
    Q_UNUSED(applyLocally)
    const QString cmd = getMessageCmd(message);
    if (cmd.isEmpty())
        return;
    QJsonObject object;
    CompactMessage::parse(message, &object);
    handleClassCommand(object);
    if (!m_socketCtrl || m_pageLocked)
        return;
    if (asCommand)
        m_socketCtrl->sendMessage(message);
    else
        m_socketCtrl->replyMessage(message);
}

void SocketHandler::handleMessage(const QString &fromId, const QString &ownId, const QString &message)
{
    Q_UNUSED(fromId)
    Q_UNUSED(ownId)
    qDebug().noquote() << "SocketHandler::handleMessage" << getMessageCmd(message);
}

void SocketHandler::handleClassCommand(const QJsonObject &message)
{
    qDebug().noquote() << "SocketHandler::handleClassCommand" << message.value(QStringLiteral("cmd")).toString();
}

void SocketHandler::onGui(const std::function<void()> &step)
{
    if (QThread::currentThread() == thread())
        step();
    else
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
}

void SocketHandler::readMessage(const QString &message)
{
    onGui([this, message] { takeMessage(message); });
}

void SocketHandler::takeMessage(const QString &message)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qDebug().noquote() << QString::fromUtf8("Error:Json错误,与服务器联合检查!");
        return;
    }
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("uid")))
        qDebug().noquote() << "qsUid=" << object.value(QStringLiteral("uid")).toVariant().toLongLong();
    m_state->m_playSetting.serverTs = object.value(QStringLiteral("ts")).toVariant().toLongLong();
    qDebug().noquote() << "==SocketHandler::readMessage==" << "-1" << m_record->currentUserId << message;
    emit messageTaken(message);
    handleMessage(QStringLiteral("-1"), m_record->currentUserId, message);
}

void SocketHandler::onAutoChangeIpResult(const QString &result)
{
    onGui([this, result] {
        emit autoChangeIpResult(result);
        if (result != QLatin1String("autoChangeIpSuccess"))
            return;
        const QString entry = sendEnterRoom();
        if (m_socketCtrl)
            m_socketCtrl->sendMessage(entry);
    });
}

void SocketHandler::onNetworkChanged(const QString &description)
{
    {
        QMutexLocker lock(&m_descriptionMutex);
        m_description = description;
    }
    onGui([this, description] {
        m_state->m_networkDescription = description;
        emit sigInterNetChange(description.contains(QLatin1String("wireless")) ? 3 : 4);
    });
}

void SocketHandler::onAutoConnectionNetwork()
{
    onGui([this] { emit sigAutoConnectionNetwork(); });
}

void SocketHandler::setServerAddress(const QString &ip, int port)
{
    onGui([this, ip, port] {
        m_record->serverAddress = ip;
        m_record->tcpPort = port;
    });
}

QString SocketHandler::getNetworkType()
{
    QMutexLocker lock(&m_descriptionMutex);
    return m_description;
}
