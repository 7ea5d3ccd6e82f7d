#pragma once
#include <QObject>
#include <QString>

// What the local request server hands each received request text to.
class IHandleMsg : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void handleMessage(const QString &msg) = 0;
};
