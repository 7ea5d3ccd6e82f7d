/*
 * Builds, sends and receives the teacher's class messages over a socket plug-in. Outgoing text is
 * made by the send builders, then sendMessage lets TeacherCommands act on it, redraws if asked and
 * hands it to the plug-in. Incoming text enters at readMessage, is moved to this object's thread
 * by onGui, and passes through takeMessage to TeacherCommands. The page store supplies the
 * document and page ids that the builders write. The serial counter and the network description
 * sit behind mutexes; the rest is meant for the object's own thread. Leaving is bounded by a timer
 * that ends the process if no confirmation comes.
 */
#include "SocketHandler.h"

#include "MiniWhiteBoardCtrl.h"

#include "classroom/core/CompactMessage.h"
#include "ISocketMessageCtrl.h"
#include "PluginLoader.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/ContentReader.h"
#include "pc-common/json/JsonNumber.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/ProcessEnd.h"
#include "StudentData.h"
#include "TeacherCommands.h"
#include "TeacherHistorySync.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {
// These commands go out with serial 0 and leave the counter alone; see buildMessage.
const QStringList &unnumbered()
{
    static const QStringList commands{QStringLiteral("ack"), QStringLiteral("enterRoom"), QStringLiteral("hb"),
                                      QStringLiteral("synFin"), QStringLiteral("point")};
    return commands;
}
}

// The static holds a plain pointer that is never deleted, so the destructor does not run for this
// instance at program exit. killProcess therefore unbinds the plug-in itself.
SocketHandler *SocketHandler::getInstance()
{
    static SocketHandler *const instance = new SocketHandler(
        StudentData::getInstance(), TemporaryParameter::gestance(),
        ProgramPath::beside(QLatin1String(kPluginFileName)),
        ProgramPath::beside(QLatin1String(MiniWhiteBoardCtrl::kPluginFileName)));
    return instance;
}

SocketHandler::SocketHandler(StudentData *record, TemporaryParameter *state, const QString &pluginPath,
                             QObject *parent)
    : SocketHandler(record, state, pluginPath, QString(), parent)
{
}

SocketHandler::SocketHandler(StudentData *record, TemporaryParameter *state, const QString &pluginPath,
                             const QString &boardPluginPath, QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_state(state)
    , m_pages(std::make_unique<TeacherPageStore>())
    , m_commands(std::make_unique<TeacherCommands>(*this, *m_pages))
    , m_history(std::make_unique<TeacherHistorySync>(*this))
    , m_leaveBound(new QTimer(this))
{
    // Registered by name so that the type can travel through queued signal connections.
    qRegisterMetaType<MessageModel>("MessageModel");
    m_whiteBoard = new MiniWhiteBoardCtrl(this, boardPluginPath);
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    m_historySync = {[this] { m_history->run(); }, [this] { m_history->syncUserHistoryComplete(); }};
    // Keeps the shared state's courseware id in step with the page store. The starting id is
    // copied by hand on the next line.
    m_pages->setMirror({[this](const QString &dockId) { m_state->m_currentCoursewareId = dockId; }, nullptr});
    m_state->m_currentCoursewareId = m_pages->currentDockId();
    m_leaveBound->setSingleShot(true);
    bool ok = false;
    const int bound = LumoSettings::text(QStringLiteral("TeacherClassroom/leaveConfirmMs")).toInt(&ok);
    // A missing, unreadable or non-positive setting falls back to ten seconds.
    m_leaveBound->setInterval(ok && bound > 0 ? bound : 10000);
    connect(m_leaveBound, &QTimer::timeout, this, [this] {
        qDebug().noquote() << "SocketHandler::killProcess: no confirmation of the leave came in time";
        killProcess();
    });
    {
        // A second copy of the description, guarded by a mutex, so getNetworkType can answer on
        // another thread without touching m_state.
        QMutexLocker lock(&m_descriptionMutex);
        m_description = m_state->m_networkDescription;
    }
    // Binding connects to the server straight away, so the page mirror, the leave timer and the
    // description are set up before it.
    if (!pluginPath.isEmpty())
        loadSocketPlugin(pluginPath);
    // Any description without the word wireless, an empty one included, counts as cable.
    m_networkType = m_state->m_networkDescription.contains(QLatin1String("wireless")) ? QStringLiteral("wifi")
                                                                                      : QStringLiteral("cable");
    // Numbering starts at 1 because 0 marks an unnumbered command.
    m_sendCounter = 1;
}

SocketHandler::~SocketHandler()
{
    // The board host goes first, while the page store and command objects it reaches through this
    // handler still exist; members are destroyed only after this body.
    delete m_whiteBoard;
    m_whiteBoard = nullptr;
    unbindSocketPlugin();
}

void SocketHandler::clearScreen()
{
    const QJsonObject clear{{QStringLiteral("domain"), QStringLiteral("draw")},
                            {QStringLiteral("command"), QStringLiteral("clear")},
                            {QStringLiteral("content"), QJsonObject{{QStringLiteral("page"), currentPageId()}}}};
    sendMessage(QString::fromUtf8(QJsonDocument(clear).toJson(QJsonDocument::Compact)), true, true);
}

// Releases held messages in arrival order. The flag is tested again before each one, so if
// handling the first of three turns the hold back on, the other two stay queued. Call it on the
// object's own thread, as takeMessage asserts.
void SocketHandler::holdInbound(bool hold)
{
    m_holdInbound = hold;
    while (!m_holdInbound && !m_heldInbound.isEmpty())
        takeMessage(m_heldInbound.takeFirst());
}

void SocketHandler::setLeaveConfirmMs(int ms)
{
    m_leaveBound->setInterval(ms);
}

bool SocketHandler::leaveBoundRunning() const
{
    return m_leaveBound->isActive();
}

void SocketHandler::setClassStartPath(const QString &path)
{
    m_classStartPath = path;
}

QString SocketHandler::classStartPath() const
{
    if (!m_classStartPath.isEmpty())
        return m_classStartPath;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/teaClassBegin.dll");
}

void SocketHandler::startLeaveBound()
{
    m_leaveBound->start();
}

// Reached when the leave timer expires, and callable directly. The plug-in is disconnected and
// deleted before the process ends. If m_processEnd is set and returns, the object lives on
// unbound, and sendMessage then stops at the null m_socketCtrl.
void SocketHandler::killProcess()
{
    qDebug().noquote() << "SocketHandler::killProcess";
    m_leaveBound->stop();
    unbindSocketPlugin();
    if (m_processEnd)
        m_processEnd();
    else
        ProcessEnd::endOwnProcess(0);
}

void SocketHandler::loadSocketPlugin(const QString &path)
{
    qDebug().noquote() << "=====SocketHandler::inlit=====" << path;
    const PluginLoader::Bound bound = PluginLoader::bind(path, QLatin1String(kPluginFileName), ISocketMessageCtrl_iid);
    if (bound.instance)
        bindSocketPlugin(bound.instance, path);
}

// Takes ownership of the instance: it is kept on success and deleted on failure. Afterwards the
// caller must not delete it in either case.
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
    // The callback is set before connecting, so that reports arising from the connection have a
    // receiver.
    m_socketCtrl->setCallBack(this);
    const QVariantList servers = m_state->m_serverAddressItems;
    qDebug().noquote() << "%%%%%%%%%%%%%" << servers << m_record->serverAddress << m_record->tcpPort
                       << m_record->reserved1 << m_record->reserved2;
    m_socketCtrl->connectServer(servers, m_record->serverAddress, m_record->tcpPort, m_record->reserved1,
                                m_record->reserved2);
    qDebug().noquote() << "qobject_cast is success, pluginPathName is" << path;
    return true;
}

// Does nothing when no plug-in is bound, so killProcess followed by the destructor is harmless.
// Both pointers are cleared before the deletion, so code that runs meanwhile finds m_socketCtrl
// null rather than a half-destroyed object.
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

// The serial number is taken when the text is built, not when it is sent, so text that is built
// and thrown away leaves a gap. With the counter at 5, a trail gets 5 and the counter moves to 6;
// a following hb gets 0 and the counter stays at 6.
QString SocketHandler::buildMessage(const QString &cmd, qint64 lid, qint64 uid, const QJsonObject &content)
{
    qint64 sn = 0;
    if (!unnumbered().contains(cmd)) {
        QMutexLocker lock(&m_sendMutex);
        sn = m_sendCounter++;
    }
    return CompactMessage::build(cmd, sn, static_cast<quint64>(lid), static_cast<quint64>(uid), content);
}

// The step through a signed type changes no bits, since buildMessage casts the ids back to
// unsigned.
QString SocketHandler::idBuilt(const QString &cmd, const QString &lid, const QJsonObject &content)
{
    return buildMessage(cmd, static_cast<qint64>(CompactMessage::wireId(lid)),
                        static_cast<qint64>(CompactMessage::wireId(m_record->currentUserId)), content);
}

// Building the entry also cancels a pending leave: the flag is cleared and the timer stopped, so
// an expiry from an earlier exit cannot end the process after the room is entered again.
QString SocketHandler::sendEnterRoom()
{
    qDebug().noquote() << "UID:" << m_record->currentUserId << m_record->lessonId
                       << CompactMessage::wireId(m_record->currentUserId);
    m_isLeaving = false;
    m_leaveBound->stop();
    const QJsonObject content{{QStringLiteral("tk"), m_record->token},
                              {QStringLiteral("appVersion"), m_record->appVersion},
                              {QStringLiteral("sysInfo"), m_record->sysInfo},
                              {QStringLiteral("deviceInfo"), m_record->deviceInfo},
                              {QStringLiteral("userType"), QStringLiteral("TEA")},
                              {QStringLiteral("plat"), QStringLiteral("T")},
                              {QStringLiteral("netType"), m_networkType}};
    return idBuilt(QStringLiteral("enterRoom"), m_record->liveroomId, content);
}

// Only marks the leave and builds the text. The timer starts when sendMessage sees the command, so
// text that is never passed there sets no limit.
QString SocketHandler::sendExitRoom()
{
    m_isLeaving = true;
    return idBuilt(QStringLiteral("exitRoom"), m_record->liveroomId);
}

QString SocketHandler::sendFinish()
{
    m_isLeaving = true;
    // Addressed with the lesson id, where exitRoom uses the live room id.
    return idBuilt(QStringLiteral("finish"), m_record->lessonId);
}

QString SocketHandler::sendHeartbeat()
{
    return idBuilt(QStringLiteral("hb"), m_record->liveroomId);
}

// One per received message: the text the other commands are built as, written directly.
QString SocketHandler::sendAck(qint64 sn)
{
    return CompactMessage::buildAck(0, CompactMessage::wireId(m_record->liveroomId),
                                    CompactMessage::wireId(m_record->currentUserId), sn);
}

QString SocketHandler::sendSynFin()
{
    return idBuilt(QStringLiteral("synFin"), m_record->liveroomId);
}

// Common base of the builders for class actions below. They return text only; nothing leaves until
// the caller hands it to sendMessage.
QString SocketHandler::classCommand(const QString &cmd, const QJsonObject &content)
{
    return idBuilt(cmd, m_record->liveroomId, content);
}

QString SocketHandler::currentPageId() const
{
    return QString::number(m_pages->currentPage());
}

QString SocketHandler::currentWireDoc() const
{
    return CoursewarePageStore::wireId(m_pages->currentDockId());
}

// Converts to whole millionths, cutting toward zero: 1.5 gives 1500000 and 0.1234567 gives 123456.
// NaN, infinity and values too large become 0.
qint64 SocketHandler::scaled(double value)
{
    const double v = std::trunc(value * 1000000.0);
    // 2^53: beyond it a JSON number no longer holds every integer.
    if (!std::isfinite(v) || std::fabs(v) > 9007199254740992.0)
        return 0;
    return static_cast<qint64>(v);
}

// An empty stroke gives empty text, which sendMessage does not send. The ids are inserted last and
// replace any dockId or pageId the stroke already carries.
QString SocketHandler::sendTrail(const QJsonObject &stroke)
{
    if (stroke.isEmpty())
        return QString();
    QJsonObject content = stroke;
    content.insert(QStringLiteral("dockId"), currentWireDoc());
    content.insert(QStringLiteral("pageId"), currentPageId());
    return classCommand(QStringLiteral("trail"), content);
}

QString SocketHandler::sendPointerPosition(int x, int y)
{
    return classCommand(QStringLiteral("point"), QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
}

QString SocketHandler::sendPageOperation(int type, int pageNo, int totalNum, const QString &dockId)
{
    return classCommand(QStringLiteral("operation"),
                        QJsonObject{{QStringLiteral("type"), type},
                                    {QStringLiteral("pageNo"), pageNo},
                                    {QStringLiteral("totalNum"), totalNum},
                                    {QStringLiteral("pageId"), currentPageId()},
                                    {QStringLiteral("dockId"), dockId}});
}

QString SocketHandler::sendZoom(const QString &dockId, double ratio, double offsetX, double offsetY)
{
    return classCommand(QStringLiteral("zoom"),
                        QJsonObject{{QStringLiteral("dockId"), dockId},
                                    {QStringLiteral("pageId"), currentPageId()},
                                    {QStringLiteral("ratio"), scaled(ratio)},
                                    {QStringLiteral("offsetX"), scaled(offsetX)},
                                    {QStringLiteral("offsetY"), scaled(offsetY)}});
}

// pageId is read while the text is built, before the command has been handled. With page 2 on
// show, a request for pageNo 3 still carries pageId 2.
QString SocketHandler::sendPage(int type, int pageNo, int totalNum, const QString &dockId)
{
    return classCommand(QStringLiteral("page"),
                        QJsonObject{{QStringLiteral("type"), type},
                                    {QStringLiteral("pageNo"), pageNo},
                                    {QStringLiteral("totalNum"), totalNum},
                                    {QStringLiteral("dockId"), dockId},
                                    {QStringLiteral("pageId"), currentPageId()}});
}

QString SocketHandler::sendDoc(int pageNo, int totalNum, const QString &dockId, const QStringList &urls,
                               const QString &h5Url, int docType)
{
    return classCommand(QStringLiteral("doc"),
                        QJsonObject{{QStringLiteral("pageNo"), pageNo},
                                    {QStringLiteral("totalNum"), totalNum},
                                    {QStringLiteral("dockId"), dockId},
                                    {QStringLiteral("urls"), QJsonArray::fromStringList(urls)},
                                    {QStringLiteral("h5Url"), h5Url},
                                    {QStringLiteral("docType"), docType}});
}

QString SocketHandler::sendPlayAnimation(int step)
{
    return classCommand(QStringLiteral("playAnimation"),
                        QJsonObject{{QStringLiteral("pageNo"), m_pages->currentPage()},
                                    {QStringLiteral("dockId"), m_pages->currentDockId()},
                                    {QStringLiteral("pageId"), currentPageId()},
                                    {QStringLiteral("step"), step}});
}

QString SocketHandler::sendAuth(const QString &uid, int up, int trail, int audio, int video)
{
    return classCommand(QStringLiteral("auth"),
                        QJsonObject{{QStringLiteral("uid"), uid},
                                    {QStringLiteral("up"), up},
                                    {QStringLiteral("trail"), trail},
                                    {QStringLiteral("audio"), audio},
                                    {QStringLiteral("video"), video}});
}

QString SocketHandler::sendMuteAll(int ret)
{
    return classCommand(QStringLiteral("muteAll"), QJsonObject{{QStringLiteral("ret"), ret}});
}

QString SocketHandler::sendAv(int flag, int time, const QString &dockId, const QString &path, const QString &suffix)
{
    return classCommand(QStringLiteral("av"),
                        QJsonObject{{QStringLiteral("flag"), flag},
                                    {QStringLiteral("time"), time},
                                    {QStringLiteral("dockId"), dockId},
                                    {QStringLiteral("path"), path},
                                    {QStringLiteral("suffix"), suffix}});
}

QString SocketHandler::sendReward(const QString &uid, const QString &name, int type, int time)
{
    return classCommand(QStringLiteral("reward"),
                        QJsonObject{{QStringLiteral("uid"), uid},
                                    {QStringLiteral("type"), type},
                                    {QStringLiteral("time"), time},
                                    {QStringLiteral("name"), name}});
}

QString SocketHandler::sendRoll(const QString &uid, int type, const QString &name)
{
    return classCommand(QStringLiteral("roll"), QJsonObject{{QStringLiteral("uid"), uid},
                                                            {QStringLiteral("type"), type},
                                                            {QStringLiteral("name"), name}});
}

QString SocketHandler::sendResponder(int type, int time)
{
    return classCommand(QStringLiteral("responder"),
                        QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("time"), time}});
}

QString SocketHandler::sendTimer(int type, int flag, int time)
{
    return classCommand(QStringLiteral("timer"), QJsonObject{{QStringLiteral("type"), type},
                                                             {QStringLiteral("flag"), flag},
                                                             {QStringLiteral("time"), time}});
}

QString SocketHandler::sendStartClass()
{
    return classCommand(QStringLiteral("startClass"));
}

// The value is the next number to be handed out, not the last one used.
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

// Gives an empty string for unreadable text and for a missing or non-text cmd alike; sendMessage
// treats both as nothing to send.
QString SocketHandler::getMessageCmd(const QString &message)
{
    QJsonObject object;
    if (!CompactMessage::parse(message, &object))
        return QString();
    return object.value(QStringLiteral("cmd")).toString();
}

QString SocketHandler::getMessageUid(const QString &message)
{
    QJsonObject object;
    if (!CompactMessage::parse(message, &object))
        return QString();
    return getMessageUid(object);
}

QString SocketHandler::getMessageUid(const QJsonObject &object)
{
    const QJsonValue uid = object.value(QStringLiteral("uid"));
    qint64 id = 0;
    if (ContentReader::toInteger64(uid, &id))
        return QString::number(id);
    // Our own envelope writes ids unsigned.
    bool ok = false;
    // Reached when the signed reading fails. The unsigned value is folded into the signed range,
    // so the text 18446744073709551615 yields -1; a uid that is no number yields an empty string.
    const quint64 wide = uid.toString().toULongLong(&ok);
    return ok ? QString::number(static_cast<qint64>(wide)) : QString();
}

// Content that is not an object is read as an empty one, and a reader error gives an empty id, so
// callers need to test only for emptiness.
static QString contentId(const QJsonObject &object, const QString &key)
{
    ContentReader r(object.value(QStringLiteral("content")).toObject());
    const QString id = r.id(key);
    return r.ok() ? id : QString();
}

static QString contentId(const QString &message, const QString &key)
{
    QJsonObject object;
    if (!CompactMessage::parse(message, &object))
        return QString();
    return contentId(object, key);
}

QString SocketHandler::getMessageDockId(const QString &message)
{
    return contentId(message, QStringLiteral("dockId"));
}

QString SocketHandler::getMessageDockId(const QJsonObject &message)
{
    return contentId(message, QStringLiteral("dockId"));
}

QString SocketHandler::getMessagePageId(const QString &message)
{
    return contentId(message, QStringLiteral("pageId"));
}

// Local handling comes first, then the optional redraw, then the plug-in. Without a plug-in the
// first two still take place. Text with no command skips the handling and the sending but is still
// redrawn when applyLocally is set.
void SocketHandler::sendMessage(const QString &message, bool asCommand, bool applyLocally)
{
    // Works on a copy. With three pages in DEFAULT, a page index of 1 is rewritten to 3; the match
    // is literal, so a space after the colon would prevent it.
    QString text = message;
    // A courseware list names the blank board's page count, not "1".
    if (text.contains(QLatin1String("courware")) && m_pages->has(QStringLiteral("DEFAULT")))
        text.replace(QLatin1String("\"pageIndex\":\"1\""),
                     QStringLiteral("\"pageIndex\":\"%1\"").arg(m_pages->pages(QStringLiteral("DEFAULT")).size()));
    const QString cmd = getMessageCmd(text);
    // Cleared before and after the local handling, so a refusal belonging to one message cannot
    // hold back the next. The result is saved in held before the redraw.
    m_pageLocked = false;
    if (!cmd.isEmpty())
        handleClassCommand(cmd, text);
    // Only the refused page deletion itself is held back.
    const bool held = m_pageLocked;
    m_pageLocked = false;
    if (applyLocally && !m_commands->drawCurrentPage()) {
        // A failed redraw ends the call here: the message is not sent, although its local handling
        // has already been done.
        emit sigEnterOrSync(18);
        return;
    }
    if (cmd.isEmpty() || held)
        return;
    // Placed before the plug-in check, so a leave without a connection still ends the process when
    // the timer expires.
    if (cmd == QLatin1String("exitRoom") || cmd == QLatin1String("finish"))
        startLeaveBound();
    if (!m_socketCtrl)
        return;
    if (asCommand)
        m_socketCtrl->sendMessage(text);
    else
        m_socketCtrl->replyMessage(text);
}

void SocketHandler::handleMessage(const QString &first, const QString &ownId, const QString &message)
{
    Q_UNUSED(first)
    m_commands->handleMessage(ownId, message);
}

void SocketHandler::handleClassCommand(const QString &cmd, const QString &message)
{
    m_commands->handleClassCommand(cmd, message);
}

void SocketHandler::handleClassCommand(const QString &cmd, const QString &message, const QJsonObject &object)
{
    m_commands->handleClassCommand(cmd, message, object);
}

// On the object's own thread the step runs before this returns; from another thread it is queued
// and runs later. Steps must therefore capture their data by value, as the callers here do, and
// callers cannot rely on the effect being visible at once.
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
    // Held before parsing, so a message that waits changes no state until holdInbound releases it.
    if (m_holdInbound) {
        m_heldInbound.append(message);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qDebug().noquote() << QString::fromUtf8("Error:Json错误,与服务器联合检查!");
        return;
    }
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("uid")))
        qDebug().noquote() << "qsUid=" << JsonNumber::variantInt64(object.value(QStringLiteral("uid")));
    // Updated by each message that parses, before the signal and the handlers, so they see the new
    // server time.
    m_state->m_playSetting.serverTs = JsonNumber::variantInt64(object.value(QStringLiteral("ts")));
    qDebug().noquote() << "==SocketHandler::readMessage==" << "-1" << m_record->currentUserId << message;
    emit messageTaken(message);
    // The parsed object goes along with the text, which saves the handler a second parse.
    m_commands->handleMessage(m_record->currentUserId, message, object);
}

void SocketHandler::onAutoChangeIpResult(const QString &result)
{
    onGui([this, result] {
        emit autoChangeIpResult(result);
        if (result != QLatin1String("autoChangeIpSuccess"))
            return;
        // After a successful address change the room is entered again. The text goes straight to
        // the plug-in, bypassing the local handling in sendMessage. It is built even with no
        // plug-in bound, which still cancels a pending leave.
        const QString entry = sendEnterRoom();
        if (m_socketCtrl)
            m_socketCtrl->sendMessage(entry);
    });
}

// The guarded copy changes at once on the calling thread, while the shared state and the signal
// follow on the object's thread. The signal carries 3 for a wireless description and 4 for
// anything else.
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

// Only records the address for later use; the present connection is untouched. bindSocketPlugin
// reads these fields when it connects.
void SocketHandler::setServerAddress(const QString &ip, int port)
{
    onGui([this, ip, port] {
        m_record->serverAddress = ip;
        m_record->tcpPort = port;
    });
}

// Returns the raw description rather than the wifi or cable word sent in enterRoom. The lock makes
// it callable while onNetworkChanged writes on another thread.
QString SocketHandler::getNetworkType()
{
    QMutexLocker lock(&m_descriptionMutex);
    return m_description;
}
