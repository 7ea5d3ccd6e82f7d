// Runs the classroom's way out (ExternalCallChanncel::closeAlllWidget) in a
// process of its own, since it ends that process. Prints, one per line, what
// happened in order: uploads the platform stub received, engine calls, and
// finally "exit <code>".
#include <AudioVideoManager.h>
#include "pc-common/log/DebugLog.h"
#include "classroom/av/ExternalCallChanncel.h"
#include <GroupdeskRecords.h>
#include <HttpStub.h>
#include <LumoSettings.h>
#include <Processing_A_Channel.h>
#include <ProcessEnd.h>
#include <RtcCallLog.h>
#include "classroom/core/StudentData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Sets up settings, stub, record and log, enters the channel and closes it from the event loop.
// Exit codes 3 and 4 mean the stub or the daily log could not be opened, 2 that the loop ended by
// itself.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    QSettings ini(dir.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("ChannelA/appId"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    ini.setValue(QStringLiteral("Environment/defaultApiUrl"), QStringLiteral("api.lumo.test/v2.4"));
    ini.sync();
    LumoSettings::setFilePath(ini.fileName());

    HttpStub stub;
    if (!stub.start())
        return 3;
    // The upload gets an answer that reports failure, so the way out is run with an unsuccessful
    // upload.
    stub.setJson(QStringLiteral("/log/logUpload"), "{\"result\":\"fail\"}");
    // Uploads go into the same list as the engine calls, which is what makes their order relative
    // to each other visible.
    QObject::connect(&stub, &HttpStub::requestReceived, [](const HttpStub::Request &request) {
        QString files;
        for (const HttpStub::Part &part : request.parts)
            files += QLatin1Char(' ') + QFileInfo(QString::fromUtf8(part.fileName)).fileName();
        RtcCallLog::instance()->append(QStringLiteral("upload ") + request.path + files);
    });

    StudentData *record = StudentData::gestance();
    // The stub's port is known only after start(), so the record is filled from here on.
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(stub.port());
    record->m_agoraUid = QStringLiteral("1234");
    record->m_channelName = QStringLiteral("lesson-9");
    record->m_appPath = dir.filePath(QStringLiteral("groupdesk"));
    record->m_appName = QStringLiteral("groupdesk");

    GroupdeskRecords::handOutEarly();
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(dir.path());
    log->setUploadTimeouts(10000, 10000);
    if (!StudentData::gestance()->openDailyLog(QStringLiteral("groupdesk")))
        return 4;
    DebugLog::installMessageHandler();
    // Goes through the handler installed just above, so it must stay after it.
    qInfo() << "a line so that the log is not empty";

    GroupdeskRecords::handOut();
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
    ExternalCallChanncel channel;
    channel.changeChanncel();

    // The list is printed here, at the moment of exit, because main does not get to do it
    // afterwards. The flush gets the lines out even when the process ends without the usual
    // cleanup of stdout.
    ProcessEnd::setExitFunction([](int code) {
        RtcCallLog::instance()->append(QStringLiteral("exit %1").arg(code));
        for (const QString &line : RtcCallLog::instance()->calls())
            std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    });
    // Delayed until app.exec() runs, so closing happens inside a live event loop. The "closing"
    // line separates the calls of entering from those of leaving.
    QTimer::singleShot(0, &channel, [&channel] {
        RtcCallLog::instance()->append(QStringLiteral("closing"));
        channel.closeAlllWidget();
    });
    app.exec();
    return 2; // never reached: the way out ends the process
}
