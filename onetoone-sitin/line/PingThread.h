#pragma once
#include "platform/os/PingRunner.h"

#include <QAtomicInt>
#include <QThread>

namespace onetoone_sitin {

// One system ping on a worker thread, reported as address, lost and delay
// texts: lost out of the count, delay the whole average in ms, "<lost>(100%)"
// when nothing answered, ("1", "-1") without usable output or within no
// bound. Deletes itself after its run. The count, reply wait and bound are
// the program's (5, 1 s and 10000 ms in the sit-in classroom).
class PingThread : public QThread
{
    Q_OBJECT
public:
    static PingRunner::Options sitinOptions();

    explicit PingThread(QObject *parent = nullptr, const PingRunner::Options &options = sitinOptions());
    ~PingThread() override;

    void startPing(const QString &address);

signals:
    void sigSendPingInfor(QString address, QString lost, QString delay);

protected:
    void run() override;

private:
    QString m_address;
    PingRunner::Options m_options;
    QAtomicInt m_stopping;
};

} // namespace onetoone_sitin
