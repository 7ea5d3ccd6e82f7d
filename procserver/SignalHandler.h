#pragma once
#include <QObject>
#include <QString>

// The process-wide hand-over of request texts from the request server to
// their consumer. One instance, made during static initialisation.
class SignalHandler : public QObject
{
    Q_OBJECT
public:
    static SignalHandler *instance();

signals:
    void open(const QString &msg);

private:
    SignalHandler() = default;
    friend struct SignalHandlerHolder;
};
