/*
 * Catches five fatal signals and writes a report from inside the handler. Ordinary code arms the
 * targets beforehand: the setters publish descriptors and a record slot through atomics, which
 * onCrash only reads. The handler then works in a fixed order: dump and notify byte, lines to
 * stderr and log, crash record, _exit. All steps build their text in the same static buffers,
 * which works because g_handling lets a single thread through.
 */
#include "CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <sys/syscall.h>
#include <unistd.h>

// Everything the signal path touches is static: no allocation, no lock, only
// write(), backtrace() (preloaded at install) and dladdr().
namespace {
constexpr size_t kAltStackSize = 128 * 1024;
constexpr int kMaxFrames = 128;
constexpr size_t kPrefixSize = 128;
constexpr size_t kLineSize = 4096;

alignas(16) char g_altStack[kAltStackSize];
char g_prefix[kPrefixSize];
// Shared by the steps that build a line, so one Line on it must be written out before the next is
// started.
char g_text[kLineSize];
// Room for a full g_text line, the longest prefix, the 20 characters of the timestamp and the
// newline, so stamping never cuts a line.
char g_stamped[kLineSize + kPrefixSize + 32];
void *g_frames[kMaxFrames];
std::atomic<int> g_logFd{-1};
std::atomic<int> g_dumpFd{-1};
std::atomic<int> g_notifyFd{-1};
char g_copy[4096];
std::atomic<long> g_utcOffset{0};
std::atomic<bool> g_installed{false};
std::atomic<bool> g_handling{false};

// The crash record in two slots: the owner fills the one not in use and
// then publishes it, so a crash never reads a half-written record.
constexpr size_t kRecordPathSize = 4096;
constexpr size_t kRecordSize = 16384;
struct CrashRecord
{
    char path[kRecordPathSize];
    char text[kRecordSize];
    long long timeDifferenceMs;
};
CrashRecord g_records[2];
std::atomic<int> g_activeRecord{-1};
// The extra 8192 bytes are for what the holes expand to; a frame text longer than that is cut by
// Line.
char g_recordOut[kRecordSize + 8192];

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// A line built in a fixed buffer; text beyond its end is cut, never spilled.
struct Line
{
    char *buf;
    size_t cap;
    // No terminating zero is written, so readers must go by len.
    size_t len = 0;
    Line(char *b, size_t c) : buf(b), cap(c) {}
    void add(const char *s)
    {
        if (!s)
            return;
        while (*s && len < cap - 1)
            buf[len++] = *s++;
    }
    void add(const char *s, size_t n)
    {
        for (size_t i = 0; i < n && len < cap - 1; ++i)
            buf[len++] = s[i];
    }
    // At least 8 upper-case digits, as "%08X" gives them.
    void addHex(unsigned long long v)
    {
        // Digits come out lowest first and are copied back in reverse: 11 yields B, is padded to
        // eight and ends up as 0000000B. A 64-bit value needs at most 16.
        char tmp[17];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v);
        while (n < 8)
            tmp[n++] = '0';
        while (n > 0 && len < cap - 1)
            buf[len++] = tmp[--n];
    }
    void addDec(long long v, int width)
    {
        char tmp[24];
        int n = 0;
        const bool neg = v < 0;
        // Negated as an unsigned value, because the most negative long long has no positive
        // counterpart and negating it directly would overflow.
        unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            tmp[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        // Padding counts digits, not the sign: -5 with width 2 gives -05. The width must stay
        // within the 24 bytes of tmp.
        while (n < width)
            tmp[n++] = '0';
        if (neg && len < cap - 1)
            buf[len++] = '-';
        while (n > 0 && len < cap - 1)
            buf[len++] = tmp[--n];
    }
};

void writeAll(int fd, const char *data, size_t len)
{
    // A short write continues where it stopped and an interrupted one is retried; on any other
    // error the rest of the text is dropped.
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}

// Local time without localtime(): it may take the time-zone lock.
void addTimestamp(Line &line)
{
    // The offset is the one refreshUtcOffset stored last, at install or when a descriptor was set,
    // so nothing about time zones is looked up during a crash.
    long long t = static_cast<long long>(::time(nullptr)) + g_utcOffset.load();
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder. For t =
    // -1, days 0 and secs -1 become day -1 and 86399.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    // Years are counted from 1 March, which puts the leap day last, and 146097 days make one
    // 400-year era. For 1970-01-01 days is 719468, giving era 4, doe 135080, yoe 369, doy 306 and
    // mp 10, hence day 1, month 1 and year 369 + 1600 + 1.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    line.addDec(year, 4);
    line.add("-");
    line.addDec(month, 2);
    line.add("-");
    line.addDec(day, 2);
    line.add(" ");
    line.addDec(secs / 3600, 2);
    line.add(":");
    line.addDec(secs / 60 % 60, 2);
    line.add(":");
    line.addDec(secs % 60, 2);
    line.add(" ");
}

// The text goes to stderr as it is and to the log stamped and prefixed, each
// in one write so that it stays one line beside other appending writers.
void emitLine(const Line &text)
{
    // The newline is added in g_stamped and not in the caller's buffer, which is left as it was
    // for the log copy below. The console line is written out before the same buffer is reused.
    Line console(g_stamped, sizeof g_stamped);
    console.add(text.buf, text.len);
    console.add("\n");
    writeAll(STDERR_FILENO, console.buf, console.len);

    const int fd = g_logFd.load();
    if (fd < 0)
        return;
    Line stamped(g_stamped, sizeof g_stamped);
    addTimestamp(stamped);
    stamped.add(g_prefix);
    stamped.add(text.buf, text.len);
    stamped.add("\n");
    writeAll(fd, stamped.buf, stamped.len);
}

void reportFrame(void *pc)
{
    Dl_info dl;
    std::memset(&dl, 0, sizeof dl);
    // dladdr can find the module without finding a symbol, so the two names are checked separately
    // and each falls back to N/A on its own.
    const bool known = ::dladdr(pc, &dl) != 0;
    const char *function = known && dl.dli_sname && *dl.dli_sname ? dl.dli_sname : "N/A";
    const char *module = known && dl.dli_fname && *dl.dli_fname ? dl.dli_fname : "N/A";
    // No debug-info reader runs in a signal handler: file and line stay unknown.
    Line text(g_text, sizeof g_text);
    text.add(function);
    text.add(" () : [ ");
    text.add(module);
    text.add(" ] (File: N/A , Line N/A )");
    emitLine(text);
}

// The text the record names the faulting frame by, JSON-escaped.
void addEscaped(Line &line, const char *s)
{
    for (; s && *s; ++s) {
        const unsigned char ch = static_cast<unsigned char>(*s);
        if (ch == '"' || ch == '\\') {
            line.add("\\");
            line.add(s, 1);
        } else if (ch < 0x20) {
            line.add("\\u00");
            line.add(&"0123456789abcdef"[ch >> 4], 1);
            line.add(&"0123456789abcdef"[ch & 0xF], 1);
        } else {
            line.add(s, 1);
        }
    }
}

void addFrameText(Line &line, void *pc)
{
    Dl_info dl;
    std::memset(&dl, 0, sizeof dl);
    const bool known = pc && ::dladdr(pc, &dl) != 0;
    addEscaped(line, known && dl.dli_fname && *dl.dli_fname ? dl.dli_fname : "N/A");
    line.add(" FileName N/A MethodName ");
    addEscaped(line, known && dl.dli_sname && *dl.dli_sname ? dl.dli_sname : "N/A");
    line.add(" LineNumber N/A");
}

// The function that faulted: the program counter the signal interrupted,
// else the first frame past the handler and the signal trampoline.
void *faultingPc(const void *context, void *const *frames, int count)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    if (uc)
        return reinterpret_cast<void *>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return reinterpret_cast<void *>(uc->uc_mcontext.pc);
#else
    (void)uc;
#endif
    // Frame 0 is the handler and frame 1 the trampoline. With fewer than three frames the result
    // is null, which addFrameText reports as N/A.
    return count > 2 ? frames[2] : nullptr;
}

void writeCrashRecord(void *pc)
{
    const int slot = g_activeRecord.load();
    if (slot < 0)
        return;
    const CrashRecord &record = g_records[slot];
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const long long crashMs = static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    Line out(g_recordOut, sizeof g_recordOut);
    // Each hole is a single control byte and everything else is copied unchanged. With a crash at
    // 5000 ms and a difference of -200, the action hole becomes 4800 and the crash hole 5000.
    for (const char *p = record.text; *p; ++p) {
        if (*p == CrashHandler::kActionTimeHole)
            out.addDec(crashMs + record.timeDifferenceMs, 1);
        else if (*p == CrashHandler::kCrashTimeHole)
            out.addDec(crashMs, 1);
        else if (*p == CrashHandler::kCrashMsgHole)
            addFrameText(out, pc);
        else
            out.add(p, 1);
    }
    // Opened only once the text is complete, so an existing file is not truncated before its
    // replacement is ready.
    const int fd = ::open(record.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, out.buf, out.len);
    ::close(fd);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "UNKNOWN";
    }
}

void addAddress(Line &line, const void *p)
{
    line.add("0x");
    line.addHex(reinterpret_cast<unsigned long long>(p));
}

void writeLine(int fd, Line &line)
{
    line.add("\n");
    writeAll(fd, line.buf, line.len);
}

// The dump text of a registered crash client, written by the crashing
// process into the file its crash server made for it.
void writeDump(int fd, int sig, const siginfo_t *info, void *const *frames, int count)
{
    writeAll(fd, "LUMODUMP 1\n", 11);
    Line line(g_text, sizeof g_text);
    line.add("signal: ");
    line.addDec(sig, 1);
    line.add(" ");
    line.add(signalName(sig));
    writeLine(fd, line);
    // writeLine leaves the length alone, so each new line has to reset it or it would repeat the
    // text before it.
    line.len = 0;
    line.add("code: ");
    line.addDec(info ? info->si_code : 0, 1);
    writeLine(fd, line);
    line.len = 0;
    line.add("address: ");
    addAddress(line, info ? info->si_addr : nullptr);
    writeLine(fd, line);
    line.len = 0;
    line.add("pid: ");
    line.addDec(static_cast<long long>(::getpid()), 1);
    writeLine(fd, line);
    line.len = 0;
    line.add("tid: ");
    line.addDec(static_cast<long long>(::syscall(SYS_gettid)), 1);
    writeLine(fd, line);
    line.len = 0;
    line.add("time: ");
    addTimestamp(line);
    writeLine(fd, line);
    writeAll(fd, "frames:\n", 8);
    for (int i = 1; i < count; ++i) { // frame 0 is the handler
        Dl_info dl;
        std::memset(&dl, 0, sizeof dl);
        // A return address may lie just past its function (a call that does
        // not return is often the last instruction): look up the byte before.
        const char *pc = static_cast<const char *>(frames[i]);
        const bool known = ::dladdr(pc - 1, &dl) != 0;
        line.len = 0;
        line.add("#");
        line.addDec(i, 2);
        line.add(" ");
        addAddress(line, frames[i]);
        line.add(" ");
        line.add(known && dl.dli_fname && *dl.dli_fname ? dl.dli_fname : "N/A");
        line.add(" ");
        line.add(known && dl.dli_sname && *dl.dli_sname ? dl.dli_sname : "N/A");
        writeLine(fd, line);
    }
    writeAll(fd, "maps:\n", 6);
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        for (;;) {
            // Copied in chunks until read returns 0, as /proc files report no usable size. With
            // the map, the frame addresses above can be related to the load address of their
            // module.
            const ssize_t n = ::read(maps, g_copy, sizeof g_copy);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            writeAll(fd, g_copy, static_cast<size_t>(n));
        }
        ::close(maps);
    }
}

// For ordinary code only: localtime_r may take the time-zone lock that the signal path has to
// avoid. If the conversion fails, the previous offset stays.
void refreshUtcOffset()
{
    const time_t now = ::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local))
        g_utcOffset.store(local.tm_gmtoff);
}

void onCrash(int sig, siginfo_t *info, void *context)
{
    // The first thread to arrive gets false and carries on. The flag is never cleared, because
    // that thread leaves through _exit.
    if (g_handling.exchange(true)) {
        // Another thread is already reporting; it ends the process.
        for (;;)
            ::pause();
    }
    // backtrace() unwinds through the signal frame into the faulting code.
    const int count = ::backtrace(g_frames, kMaxFrames);
    const int dumpFd = g_dumpFd.load();
    // The notify byte goes out after writeDump has returned, so a server waiting for it does not
    // start on a dump still being written. notifyFd must be a socket, as send is used;
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE here.
    if (dumpFd >= 0) {
        writeDump(dumpFd, sig, info, g_frames, count);
        const int notifyFd = g_notifyFd.load();
        if (notifyFd >= 0)
            ::send(notifyFd, "D", 1, MSG_NOSIGNAL);
    }

    Line head(g_text, sizeof g_text);
    head.add("ErrorCode: ");
    head.addHex(static_cast<unsigned int>(sig));
    head.add(", Address: ");
    head.addHex(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr));
    head.add(", Flags: ");
    // The cast keeps a negative code at eight digits: -6 prints as FFFFFFFA, where plain sign
    // extension would give sixteen.
    head.addHex(static_cast<unsigned int>(info ? info->si_code : 0));
    emitLine(head);

    Line stackTitle(g_text, sizeof g_text);
    stackTitle.add("CallStack:");
    emitLine(stackTitle);

    for (int i = 1; i < count; ++i) // frame 0 is this handler
        reportFrame(g_frames[i]);
    writeCrashRecord(faultingPc(context, g_frames, count));
    ::_exit(CrashHandler::exitCodeFor(sig));
}
}

bool CrashHandler::install()
{
    if (g_installed.load())
        return true;
    refreshUtcOffset();
    // backtrace() loads the unwinder on first use, which allocates: do it now.
    void *warm[2];
    ::backtrace(warm, 2);

    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = g_altStack;
    ss.ss_size = kAltStackSize;
    // An alternate stack belongs to the thread that sets it, so install has to be called on the
    // thread whose stack overflow should be reported.
    if (::sigaltstack(&ss, nullptr) != 0)
        return false;

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onCrash;
    // SA_SIGINFO supplies the fault address and the context that faultingPc reads, SA_ONSTACK
    // selects the alternate stack, and SA_RESETHAND restores the default action on entry.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    // All five signals are blocked while the handler runs, so a fault inside it ends the process
    // instead of entering the handler again on the same buffers.
    for (int s : kSignals)
        sigaddset(&sa.sa_mask, s);
    for (int s : kSignals) {
        if (::sigaction(s, &sa, nullptr) != 0)
            return false;
    }
    // Set only after every signal is registered, so a call after a failed install goes through all
    // the steps again.
    g_installed.store(true);
    return true;
}

bool CrashHandler::isInstalled()
{
    return g_installed.load();
}

void CrashHandler::setLogDescriptor(int fd, const char *linePrefix)
{
    // The old descriptor is withdrawn before g_prefix is rewritten and the new one is published
    // last, so a crash in between skips the log instead of using a half-written prefix.
    const int old = g_logFd.exchange(-1);
    if (old >= 0)
        ::close(old);
    if (fd < 0)
        return;
    size_t n = 0;
    if (linePrefix) {
        while (linePrefix[n] && n < kPrefixSize - 1) {
            g_prefix[n] = linePrefix[n];
            ++n;
        }
    }
    g_prefix[n] = '\0';
    refreshUtcOffset();
    // The minimum of 3 keeps the copy off the standard descriptors, and close-on-exec keeps it out
    // of started programs. If duplication fails, the log stays off and only stderr gets the lines.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0)
        g_logFd.store(copy);
}

void CrashHandler::setDumpDescriptors(int dumpFd, int notifyFd)
{
    const int oldDump = g_dumpFd.exchange(dumpFd < 0 ? -1 : dumpFd);
    const int oldNotify = g_notifyFd.exchange(dumpFd < 0 ? -1 : notifyFd);
    // These descriptors are taken over, not duplicated, so a replaced one is closed here. The
    // comparison keeps a repeated call with the same number from closing the descriptor it has
    // just stored.
    if (oldDump >= 0 && oldDump != dumpFd)
        ::close(oldDump);
    if (oldNotify >= 0 && oldNotify != notifyFd)
        ::close(oldNotify);
    refreshUtcOffset();
}

int CrashHandler::logDescriptor()
{
    return g_logFd.load();
}

bool CrashHandler::setCrashRecord(const char *path, const char *recordTemplate, long long timeDifferenceMs)
{
    if (!path) {
        g_activeRecord.store(-1);
        return true;
    }
    // The limits include the terminating zero: at most 4095 bytes of path and 16383 of template. A
    // refused call leaves the record armed before it in place.
    if (!recordTemplate || std::strlen(path) >= kRecordPathSize || std::strlen(recordTemplate) >= kRecordSize)
        return false;
    // With nothing armed slot 0 is filled, and after that the slots alternate. A crash during the
    // copying still uses the previous record, as the index changes last. Calls must not overlap,
    // or both would fill the same slot.
    const int slot = g_activeRecord.load() == 0 ? 1 : 0;
    CrashRecord &record = g_records[slot];
    std::strcpy(record.path, path);
    std::strcpy(record.text, recordTemplate);
    record.timeDifferenceMs = timeDifferenceMs;
    g_activeRecord.store(slot);
    return true;
}
