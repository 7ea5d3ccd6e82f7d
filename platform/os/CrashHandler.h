#pragma once

// Crash capture: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT the handler
// writes "ErrorCode: …, Address: …, Flags: …", "CallStack:" and one line per
// frame straight to the registered descriptor and to stderr, then _exits.
// It runs on its own 128 KiB stack (a stack overflow still reports) and takes
// no lock, so a crash inside the log writer cannot dead-lock it.
class CrashHandler
{
public:
    // Installs the handlers and the alternate stack of the calling thread.
    // Safe to call more than once.
    static bool install();
    static bool isInstalled();

    // The handler writes into a duplicate of fd, so the owner may close its own
    // descriptor at any time; -1 stops file output. Each line is written as
    // "yyyy-MM-dd hh:mm:ss " + linePrefix + text (prefix cut to 127 bytes).
    static void setLogDescriptor(int fd, const char *linePrefix = "");
    static int logDescriptor();

    // Arms the dump of a registered crash client: on a crash the handler
    // first writes the dump text into dumpFd ("LUMODUMP 1", the signal, its
    // code and fault address, pid, thread, time, the frames and the process's
    // memory map), then sends one byte on notifyFd to tell the crash server.
    // Both descriptors are the handler's from then on; -1 disarms.
    static void setDumpDescriptors(int dumpFd, int notifyFd);

    // Arms the crash record: after the log lines the handler writes
    // `recordTemplate` into `path` (created or truncated, then closed) with
    // its holes filled: kActionTimeHole by the crash time in ms since 1970
    // plus `timeDifferenceMs`, kCrashTimeHole by the crash time, and
    // kCrashMsgHole by the faulting frame, JSON-escaped, as "<module> FileName
    // <file> MethodName <function> LineNumber <line>". Both texts are copied;
    // false when either is too long. A null path disarms.
    static bool setCrashRecord(const char *path, const char *recordTemplate, long long timeDifferenceMs);
    static constexpr char kActionTimeHole = '\x01';
    static constexpr char kCrashTimeHole = '\x02';
    static constexpr char kCrashMsgHole = '\x03';

    // Exit status after a crash: 128 + signal number, as a shell reports it.
    static int exitCodeFor(int signalNumber) { return 128 + signalNumber; }
};
