#pragma once
#include <QObject>
#include <QString>

// Turns each log-upload request into one signed upload of the named log.
class OnSignalHandler : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void onRecieve(const QString &msg);
};
