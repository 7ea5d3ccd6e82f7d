// lumoPrcSvr: the process server. Started without arguments by the home
// application and the one-to-one sit-in classroom; serves crash dumps and
// log-upload requests for the classroom programs of its user.
#include "IpcMsgHandler.h"
#include "IpcServer.h"
#include "pc-common/crashreport/Lumobreakpad.h"
#include "OnSignalHandler.h"
#include "ProcServerProfile.h"
#include "platform/os/ProgramPath.h"
#include "ServerConsole.h"
#include "SignalHandler.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(ProcServerProfile::make());
    QCoreApplication app(argc, argv);
    // Its data folder (the dumps) is the process server's whatever the file is called.
    QCoreApplication::setApplicationName(ProgramProfile::current().programName);
    ServerConsole::install();
    // Files read by relative name ("Dodud.dll") are those beside the program.
    QDir::setCurrent(ProgramPath::dirPath());

    lumo_pelk_breakpad::Lumobreakpad::getInstance()->startCrashServer();

    IpcMsgHandler handler;
    IpcServer server(QStringLiteral("server-listen"), &handler);

    OnSignalHandler onSignal;
    QObject::connect(SignalHandler::instance(), &SignalHandler::open, &onSignal, &OnSignalHandler::onRecieve);

    return app.exec();
}
