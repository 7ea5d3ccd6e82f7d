#pragma once
#include <QObject>
#include <QString>

// What the message engine needs of a link to the classroom server: hand over
// one text, hear each received text and the link going up or down. The
// classroom link is one such transport; tests put their own in its place.
class MessageTransport : public QObject
{
    Q_OBJECT
public:
    explicit MessageTransport(QObject *parent = nullptr);
    ~MessageTransport() override;

    virtual void sendMsg(const QString &msg) = 0;

signals:
    void readMsg(QString msg);
    void marsLongLinkStatus(bool status);
};
