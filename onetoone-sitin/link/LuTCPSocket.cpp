/*
 * Connects the shared long-link transport to the session. Outgoing texts get the ids and, for an
 * entry request, the entry values before they become a transport task. Pushed bodies and status
 * changes come in through OnPush and OnStatus, are turned into signals, and are queued to this
 * object's thread, so listeners run there in arrival order.
 */
#include "LuTCPSocket.h"

#include "platform/longlink/LinkBuffer.h"
#include "platform/os/LumoSettings.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "TextFrame.h"

#include <QDebug>

namespace onetoone_sitin {

namespace {
constexpr int kStatusConnected = 2;
constexpr int kStatusDisconnected = 3;
}

LuTCPSocket::LuTCPSocket(QObject *parent)
    : LuTCPSocket(Deferred, parent)
{
    connectLongLink();
}

LuTCPSocket::LuTCPSocket(DeferredStart, QObject *parent)
    : ::LuTCPSocket(Deferred, StudentData::gestance()->m_address, longLinkPort(), backupHosts(), parent)
{
}

LuTCPSocket *LuTCPSocket::createUnstarted(QObject *parent)
{
    return new LuTCPSocket(Deferred, parent);
}

quint16 LuTCPSocket::longLinkPort()
{
    // The setting has to fit a port number: the cast keeps only the low 16 bits.
    return static_cast<quint16>(LumoSettings::value(QStringLiteral("OneToOne/longLinkPort"), 5125).toUInt());
}

QStringList LuTCPSocket::backupHosts()
{
    QStringList hosts;
    for (const QVariant &entry : TemporaryParameter::gestance()->m_preferredAddresses)
        hosts.append(entry.toMap().value(QStringLiteral("ip")).toString());
    return hosts;
}

QString LuTCPSocket::outgoingText(const QString &msg)
{
    const StudentData *data = StudentData::gestance();
    // The ids are spliced in first; the entry insert then works on that result, so swapping the
    // two steps changes the text insertEnterRoom sees.
    const QString spliced = spliceIds(msg, data->m_selfInfo.userId, data->m_lessonId);
    return insertEnterRoom(spliced, TemporaryParameter::gestance()->m_enterFlag, data->m_logTime, data->m_plat,
                           data->m_userName);
}

void LuTCPSocket::sendMsg(const QString &msg)
{
    if (!msg.endsWith(QLatin1Char('}')))
        qDebug().noquote() << "LuTCPSocket::sendMsg a frame without a closing brace goes unchanged";
    startTask(outgoingText(msg));
}

QString LuTCPSocket::trimmedPush(const QString &body, bool *trimmed)
{
    // An example: {"a":1}xy is cut to {"a":1}. A body without any brace becomes empty, because
    // lastIndexOf gives -1 and left(0) remains. An empty body counts as cut too.
    const bool cut = body.isEmpty() || !body.endsWith(QLatin1Char('}'));
    if (trimmed)
        *trimmed = cut;
    if (!cut)
        return body;
    return body.left(body.lastIndexOf(QLatin1Char('}')) + 1);
}

void LuTCPSocket::OnPush(uint64_t, uint32_t, uint32_t, const LinkBuffer &body, const LinkBuffer &)
{
    // The bytes are decoded into an own string here, so the queued emission does not depend on the
    // transport's buffer.
    const QString text = QString::fromUtf8(body.ptr(), static_cast<int>(body.length()));
    bool cut = false;
    const QString frame = trimmedPush(text, &cut);
    if (cut)
        qDebug().noquote() << "OnPush(S):" << text;
    deliver([this, frame] { emit readMsg(frame); });
}

void LuTCPSocket::deliver(std::function<void()> emitter)
{
    // Emitted on this object's thread once its loop runs: an owner that
    // connects right after creating the link hears the first link-up too.
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

void LuTCPSocket::OnStatus(int status)
{
    if (status == kStatusConnected) {
        // Both signals leave in one queued call, so no other delivery can come between the notice
        // and the status. Status values other than the two named ones are ignored.
        deliver([this] {
            emit readMsg(QString::fromLatin1(kLinkUpNotice));
            emit marsLongLinkStatus(true);
        });
    } else if (status == kStatusDisconnected) {
        deliver([this] { emit marsLongLinkStatus(false); });
    }
}

} // namespace onetoone_sitin
