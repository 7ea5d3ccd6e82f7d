#pragma once
#include <QString>

class QProcess;

// Brings up the process server `lumoPrcSvr` of this program's folder: a copy
// already running from the folder is ended first, then a new one starts.
// Whether the start worked is not checked; the callers go on either way.
class ProcessServerLaunch
{
public:
    static constexpr const char *kProgram = "lumoPrcSvr";

    enum Mode {
        Child,    // a child of this process, whose object is never destroyed:
                  // it keeps running when this program ends
        Detached  // not a child at all
    };

    // `folder` empty: the folder of the running program. Returns the child
    // object for Child (owned by nobody, alive for the whole process), else null.
    static QProcess *restart(Mode mode, const QString &folder = QString(), int endWaitMs = 3000);
};
