/*
 * Listens on the student's "server-listen" local socket and keeps the text each connection sends.
 * Bytes are gathered per connection and decoded once the sender disconnects, so a block may arrive
 * in several pieces. Results go to texts, or to the malformed count when the lengths do not fit.
 * start() has to come before the sender connects, and the event loop must run for anything to
 * arrive.
 */
#pragma once
// The process server's "server-listen" as the student meets it: every
// connection's block is read with this file's own decoder (a 16-bit
// big-endian count, then a version-7 stream string: a 32-bit byte length and
// UTF-16 big-endian text) and kept.
#include "LocalEndpoint.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <QtEndian>

class ServerListenRecorder : public QObject
{
public:
    bool start()
    {
        return LocalEndpoint::listen(&m_server, LocalEndpoint::socketPath(QStringLiteral("server-listen")))
            && (connect(&m_server, &QLocalServer::newConnection, this, [this] { accept(); }), true);
    }
    void stop() { m_server.close(); QLocalServer::removeServer(LocalEndpoint::socketPath(QStringLiteral("server-listen"))); }

    static QString decode(const QByteArray &block, bool *ok)
    {
        *ok = false;
        if (block.size() < 6)
            return QString();
        const quint16 count = qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(block.constData()));
        const quint32 bytes = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(block.constData() + 2));
        // Both lengths must match the block exactly. "A" takes 8 bytes: count 6, byte length 2,
        // then 2 bytes of text. An empty text is valid with 6 bytes.
        if (int(count) != block.size() - 2 || int(bytes) != block.size() - 6 || bytes % 2)
            return QString();
        QString text;
        for (int i = 6; i < block.size(); i += 2)
            text.append(QChar(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(block.constData() + i))));
        *ok = true;
        return text;
    }

    QStringList texts;
    int malformed = 0;

private:
    void accept()
    {
        while (QLocalSocket *s = m_server.nextPendingConnection()) {
            auto *bytes = new QByteArray;
            connect(s, &QLocalSocket::readyRead, this, [s, bytes] { *bytes += s->readAll(); });
            connect(s, &QLocalSocket::disconnected, this, [this, s, bytes] {
                *bytes += s->readAll();
                bool ok = false;
                const QString text = decode(*bytes, &ok);
                if (ok)
                    texts << text;
                else
                    ++malformed;
                // The buffer belongs to its connection and is freed here, after the last read.
                delete bytes;
                s->deleteLater();
            });
        }
    }

    QLocalServer m_server;
};
