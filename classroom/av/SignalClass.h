#pragma once
#include <QObject>

// Ends channel B's nested waits: each wait connects sigEventLoop to its
// loop's quit, and the service's callbacks emit it.
class SignalClass : public QObject
{
    Q_OBJECT
public:
    static SignalClass *getInstance();

signals:
    void sigEventLoop();

private:
    SignalClass() = default;
};
