#pragma once
#include "MessageTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// A link that keeps what the engine sends and lets a test play the server.
class FakeTransport : public MessageTransport
{
public:
    void sendMsg(const QString &msg) override { sent.append(msg); }

    void push(const QString &text) { emit readMsg(text); }
    void link(bool up) { emit marsLongLinkStatus(up); }

    QJsonObject last() const
    {
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last().toUtf8()).object();
    }
    QStringList cmds() const
    {
        QStringList out;
        for (const QString &s : sent)
            out.append(QJsonDocument::fromJson(s.toUtf8()).object().value(QStringLiteral("cmd")).toString());
        return out;
    }

    QStringList sent;
};
