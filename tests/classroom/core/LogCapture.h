/*
 * Swaps in a Qt message handler that appends each message to one static list, and puts the
 * previous handler back on destruction; all instances share that list, and it is emptied only when
 * a new capture starts.
 */
#pragma once
#include <QStringList>
#include <QtGlobal>

// Collects every log line while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    bool contains(const QString &part) const
    {
        for (const QString &line : lines())
            if (line.contains(part))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines().append(msg); }
    QtMessageHandler m_previous = nullptr;
};
