#pragma once
// Every log line of this process while it lives, from whichever thread logs
// (the crash-dump server's callbacks log on its worker thread).
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

class LineCatcher
{
public:
    LineCatcher()
    {
        clear();
        m_previous = qInstallMessageHandler(&LineCatcher::handler);
    }
    ~LineCatcher() { qInstallMessageHandler(m_previous); }

    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static int mark() { return lines().size(); }
    static QStringList linesSince(int mark) { return lines().mid(mark); }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &store()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        QMutexLocker lock(&mutex());
        store().append(msg);
    }
    QtMessageHandler m_previous = nullptr;
};
