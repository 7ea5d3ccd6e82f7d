/*
 * Sends each log line to one process-wide sink or, when none is set, to the Qt message handler.
 */
#include "KitLog.h"

#include <QDebug>
#include <mutex>

namespace {
std::mutex &sinkMutex()
{
    // Function-local statics are built on first use, so logging works even during static
    // initialisation of other units.
    static std::mutex m;
    return m;
}
KitLog::Sink &sink()
{
    static KitLog::Sink s;
    return s;
}
}

void KitLog::setSink(const Sink &s)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = s;
}

void KitLog::write(Level level, const char *function, const std::string &text)
{
    {
        // The sink runs with the lock held, so it must neither log through KitLog nor call
        // setSink, or it would deadlock.
        std::lock_guard<std::mutex> lock(sinkMutex());
        if (sink()) {
            sink()(level, function ? function : "", text);
            return;
        }
    }
    // The two-argument arg() fills both places in one pass, so a "%1" inside the text stays as it
    // is.
    const QString line = QStringLiteral("[longlink] %1: %2").arg(QString::fromUtf8(function), QString::fromStdString(text));
    switch (level) {
    case Debug: qDebug().noquote() << line; break;
    case Info: qInfo().noquote() << line; break;
    case Warning: qWarning().noquote() << line; break;
    case Error: qCritical().noquote() << line; break;
    }
}
