// The student's way out in a process of its own, since it ends that process:
// argv[1] the program folder (its daily log goes there), argv[2] "1" when
// the room was entered. Prints what it reports and, last, "exit <code>".
#include "pc-common/log/DebugLog.h"
#include "ProcessEnd.h"
#include "RequestValues.h"
#include "onetoone-student/ExternalCallChanncel.h"
#include "onetoone-student/StudentData.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 3;
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_apiUrl = QStringLiteral("127.0.0.1:9/v2.4");
    d->m_lessonId = QStringLiteral("1001");
    d->m_userName = QStringLiteral("Tom");
    d->m_token = QStringLiteral("T");
    d->m_address = QStringLiteral("127.0.0.5");
    d->m_enteredRoom = QByteArray(argv[2]) == "1";
    d->m_programPath = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/duopupil");
    d->m_programName = QStringLiteral("duopupil");
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::appVersion() = QStringLiteral("3.0.1");

    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(QString::fromLocal8Bit(argv[1]));
    d->m_logFilePath = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/duopupil_today.log");
    if (!log->openFile(d->m_logFilePath))
        return 4;

    onetoone_student::ExternalCallChanncel::Hooks hooks;
    hooks.report = [](const QString &event, const QJsonObject &) {
        std::printf("report %s\n", event.toUtf8().constData());
        std::fflush(stdout);
    };
    onetoone_student::ExternalCallChanncel::setHooks(hooks);
    ProcessEnd::setExitFunction([](int code) {
        std::printf("exit %d\n", code);
        std::fflush(stdout);
    });
    onetoone_student::ExternalCallChanncel channel;
    QTimer::singleShot(0, &channel, [&channel] { channel.closeAlllWidget(); });
    app.exec();
    return 5;
}
