#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The system ping (iputils), always started as an argument list and always
// within a time bound. Blocking: run it on a worker thread.
class PingRunner
{
public:
    struct Options
    {
        QString program = QStringLiteral("ping");  // looked up on PATH
        int count = 10;
        int replyWaitSeconds = 1;
        int boundMs = 20000;                        // the whole run, start to end
    };

    struct Result
    {
        bool refused = false;   // the address was not acceptable; nothing ran
        bool started = false;
        bool timedOut = false;
        bool cancelled = false;
        int exitCode = -1;
        QByteArray output;      // standard output
        QByteArray errorOutput;
    };

    // An IP literal or a host name (letters, digits, "-", "."), never an option.
    static bool isAcceptableAddress(const QString &address);
    static QStringList arguments(const Options &options, const QString &address);

    // cancelled is polled while ping runs; true ends it at once.
    static Result run(const QString &address, const Options &options,
                      const std::function<bool()> &cancelled = {});
};
