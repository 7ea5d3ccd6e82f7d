// Runs the observer's way out (ExternalCallChanncel::closeAlllWidget) in a
// process of its own, since it ends that process. Prints, one per line, what
// happened in order: the close's log line, the uploads the platform stub
// received, the channel calls, and finally "exit <code>".
#include <AudioVideoManager.h>
#include "pc-common/log/DebugLog.h"
#include "classroom/av/ExternalCallChanncel.h"
#include <GroupdeskRecords.h>
#include <HttpStub.h>
#include <LumoSettings.h>
#include <ProcessEnd.h>
#include <SitinMiniProfile.h>
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A function's static list can be reached from callbacks that capture nothing, such as the message
// handler, which must be a plain function.
QStringList &events()
{
    static QStringList kept;
    return kept;
}

// A channel service that writes down what it is asked.
class FakeChannel : public AudioVideoBase
{
public:
    // Succeeds without an entry in the list, so the printed channel calls are just enter and
    // leave.
    bool initChannel(int, int, const QString &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, const QString &, const QString &, const QString &,
                     const QString &, const QString &, QString &) override
    {
        return true;
    }
    bool enterChannel(const char *, const char *, const char *, quint32, AvRights &, int) override
    {
        events().append(QStringLiteral("enter"));
        return true;
    }
    bool leaveChannel() override { events().append(QStringLiteral("leave")); return true; }
    bool openLocalVideo() override { return true; }
    bool closeLocalVideo() override { return true; }
    bool openLocalAudio() override { return true; }
    bool closeLocalAudio() override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    QTemporaryDir dir;

    QSettings ini(dir.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Environment/defaultApiUrl"), QStringLiteral("api.lumo.test/v2.4"));
    // Writes the file out before LumoSettings is pointed at it.
    ini.sync();
    LumoSettings::setFilePath(ini.fileName());

    HttpStub stub;
    // Setup failures have exit codes of their own, 3 here and 4 for the log, apart from the 2 at
    // the end of main.
    if (!stub.start())
        return 3;
    // Refused each time: every file is tried twice.
    stub.setJson(QStringLiteral("/log/logUpload"), "{\"result\":\"fail\"}");
    // A request is noted as "upload", its path and the names of its files. The folders are cut off
    // because the temporary folder differs from run to run.
    QObject::connect(&stub, &HttpStub::requestReceived, [](const HttpStub::Request &request) {
        QString files;
        for (const HttpStub::Part &part : request.parts)
            files += QLatin1Char(' ') + QFileInfo(QString::fromUtf8(part.fileName)).fileName();
        events().append(QStringLiteral("upload ") + request.path + files);
    });

    StudentData *record = StudentData::gestance();
    // The port is known once the stub has started, so the address is set after start().
    record->m_apiUrl = QStringLiteral("127.0.0.1:%1").arg(stub.port());
    record->m_agoraUid = QStringLiteral("3001");
    record->m_lessonId = QStringLiteral("9001");
    record->m_channelName = QStringLiteral("lesson-9");
    record->m_appPath = dir.filePath(QStringLiteral("sitinmini"));
    record->m_appName = QStringLiteral("sitinmini");

    StudentData::handOutToSharedClasses();
    DebugLog *log = DebugLog::getInstance();
    // The log's folder, upload rules and time limits are set before the daily log is opened, which
    // keeps its files inside the temporary folder.
    log->setProgramFolder(dir.path());
    log->setUploadRules(SitinMiniProfile::logUpload());
    log->setUploadTimeouts(SitinMiniProfile::kUploadWaitMs, SitinMiniProfile::kUploadWaitMs);
    if (!record->openDailyLog(ProgramProfile::current().logBase()))
        return 4;
    DebugLog::installMessageHandler();
    qInfo() << "a line so that the log is not empty";
    // What the close logs, seen before the log file takes it.
    static QtMessageHandler toFile = qInstallMessageHandler(nullptr);
    // Installing null handed back the log's own handler, now kept in toFile. This one notes the
    // close's lines and passes each message on. It has to come after
    // DebugLog::installMessageHandler(), which would otherwise replace it. toFile is static
    // because a handler cannot capture.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (text.startsWith(QLatin1String("ExternalCallChanncel::")))
            events().append(QStringLiteral("log ") + text);
        if (toFile)
            toFile(type, context, text);
    });

    GroupdeskRecords::handOut();
    ExternalCallChanncel::setOptions(SitinMiniProfile::channel());
    // Static, so that the accessor below can return its address without capturing it.
    static FakeChannel fake;
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(&fake); });
    // The supplier "1" matches the number under which the fake was registered; both are set before
    // changeChanncel() is called.
    TemporaryParameter::gestance()->m_supplier = QStringLiteral("1");
    ExternalCallChanncel channel;
    channel.changeChanncel();

    // Stands in for the real exit. The exit line is added before the loop, so it is printed last,
    // after what the close has caused.
    ProcessEnd::setExitFunction([](int code) {
        events().append(QStringLiteral("exit %1").arg(code));
        for (const QString &line : events())
            std::printf("%s\n", line.toUtf8().constData());
        // Output to a pipe is held in a buffer, which is lost if the process ends without the
        // normal cleanup.
        std::fflush(stdout);
    });
    // The zero timer starts the close from inside the running event loop, which the stub needs to
    // receive the uploads. The "closing" line separates what happened during setup from what the
    // close does.
    QTimer::singleShot(0, &channel, [&channel] {
        events().append(QStringLiteral("closing"));
        channel.closeAlllWidget();
    });
    app.exec();
    return 2; // never reached: the way out ends the process
}
