// The student classroom's crash client on its own, for the crash tests:
//   duopupil_crashprobe [--base JSON] [--lesson-type N] [--lesson-id ID]
//                       [--token T] [--api-version V] [--then segv|exit|hang]
// Builds the crash record as start-up does, installs the client, prints
// "registered <pid>" or "not registered <ms>", then does what --then says.
#include "Lumobreakpad.h"
#include "StudentCrashRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QJsonObject base;
    StudentCrashRecord::LaunchValues launch;
    QString then = QStringLiteral("exit");
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString &a = args.at(i);
        const QString &v = args.at(i + 1);
        if (a == QLatin1String("--base"))
            base = QJsonDocument::fromJson(v.toUtf8()).object();
        else if (a == QLatin1String("--lesson-type"))
            launch.lessonTypeValue = v.toInt();
        else if (a == QLatin1String("--lesson-id"))
            launch.lessonId = v;
        else if (a == QLatin1String("--token"))
            launch.token = v;
        else if (a == QLatin1String("--api-version"))
            launch.apiVersion = v;
        else if (a == QLatin1String("--then"))
            then = v;
    }
    QElapsedTimer t;
    t.start();
    const bool ok = lumo_pelk_breakpad::Lumobreakpad::getInstance()->install(StudentCrashRecord::build(base, launch));
    if (ok)
        std::printf("registered %lld\n", static_cast<long long>(::getpid()));
    else
        std::printf("not registered %lld\n", static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    if (then == QLatin1String("segv"))
        std::raise(SIGSEGV);
    else if (then == QLatin1String("hang"))
        for (;;)
            ::pause();
    return 0;
}
