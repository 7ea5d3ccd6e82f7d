#pragma once
#include "CrashRegistration.h"

// The crash client of a program: registers the process on the user's
// "crash-services" socket and arms the crash handler to write its dump into
// the file the server made for it. The registration is kept for the life of
// the process; the server sees the process end when the socket closes.
class CrashDumpClient
{
public:
    using Entries = CrashRegistration::Entries;

    struct Registration
    {
        int socket = -1; // stays open: the server watches it for the end of the process
        int dumpFile = -1;
        bool ok() const { return socket >= 0 && dumpFile >= 0; }
    };

    static constexpr int kDefaultTimeoutMs = 1000;

    // Registers this process with its entries (at most 256 are taken, names
    // and values are cut at 4096 bytes) and arms the crash handler. False,
    // with nothing armed, when the socket folder is refused, no server
    // answers within timeoutMs or the server refuses. Once armed, later calls
    // return true and change nothing.
    static bool install(const Entries &entries, int timeoutMs = kDefaultTimeoutMs);
    static bool isInstalled();

    // The registration alone, for the given pid (install() uses the own pid).
    static Registration registerProcess(qint64 pid, const Entries &entries, int timeoutMs = kDefaultTimeoutMs);
};
