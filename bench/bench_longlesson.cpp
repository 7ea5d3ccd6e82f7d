// A 90-minute lesson compressed into moments, for every program that draws
// received strokes: 40 courseware pages, 5,400 strokes of the teacher (135 a
// page), the link dropped every 10 lesson minutes with three strokes drawn
// while it is down. Each program's real engine and board run in a host
// process of their own (bench/longlesson), on their real link to the room
// stand-in this bench runs and plays the teacher on: the small-group room
// for groupdesk and sitinmini, the one-to-one room for duopupil and sitinroom.
// grouplead draws the strokes itself, on the same room. The previewer and the
// player replay the same lesson, recorded, page by page.
//
// Each stroke waits for the host's frame that shows it (lock step, as strokes
// a second apart are), and costs the host's processor time from the frame
// before: the figure is the cost of the lesson's last 100 strokes (the end of
// its last page) against its first 100 drawn live (the start of its second
// page), each their lower quartile. The first ones are taken on a second
// host that starts the same lesson then, stroke for stroke in turns with the
// last ones, so both meet the shared machine alike. Memory is the
// host's resident set after the lesson against after the first page's
// history (each after the freed heap was handed back). A board that shows
// other strokes than the lesson put on its page stops the run: its figures
// are not measured, and the fault is printed.
#include "BenchSupport.h"
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "OneToOneRoomStub.h"
#include "longlesson/LongLesson.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

namespace L = long_lesson;

// Runs the event loop until done() or the time is up, waking on events only.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        wake.start(int(qMax<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One program's host: its frames and answers as they come.
class Host : public QObject
{
public:
    struct Frame
    {
        int page = -2;
        int strokes = -1;
        qint64 cpu = 0;
    };

    bool start(const QString &program, const QStringList &args, const QString &home)
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/longlesson_") + program;
        if (!QFileInfo(path).isExecutable())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { read(); });
        m_process.start(path, args);
        return m_process.waitForStarted(10000);
    }
    ~Host() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("quit"));
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    void send(const QString &line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    bool running() const { return m_process.state() == QProcess::Running; }
    const Frame &frame() const { return m_frame; }
    const QList<Frame> &frames() const { return m_frames; }

    // The memory after the freed heap went back, in kB; -1 when no answer came.
    qint64 settle()
    {
        m_settled = -1;
        send(QStringLiteral("settle"));
        waitFor([this] { return m_settled >= 0 || !running(); }, 20000);
        return m_settled;
    }

private:
    void read()
    {
        m_buffer.append(m_process.readAllStandardOutput());
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = m_buffer.left(end).trimmed().split(' ');
            m_buffer.remove(0, end + 1);
            if (words.first() == "frame" && words.size() == 4) {
                m_frame = Frame{words.at(1).toInt(), words.at(2).toInt(), words.at(3).toLongLong()};
                m_frames.append(m_frame);
            } else if (words.first() == "settled" && words.size() == 2) {
                m_settled = words.at(1).toLongLong();
            }
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    Frame m_frame;
    QList<Frame> m_frames;
    qint64 m_settled = -1;
};

// The teacher's side of the lesson on one kind of room.
class Room
{
public:
    virtual ~Room() = default;
    virtual bool start(const QString &dir) = 0;
    virtual QStringList hostArguments() const = 0;
    // The teacher's commands: heard by whoever is in the room, kept in its history.
    virtual void startClass() = 0;
    virtual void turnTo(int page) = 0;
    virtual void stroke(int stroke) = 0;
    virtual void drop() = 0;
    // Room entries of the listener whose history was served.
    virtual int entries() const = 0;
    QStringList urls() const { return L::pageUrls(m_pages.baseUrl()); }

protected:
    HttpStub m_pages;
};

class SmallGroupRoom : public Room
{
public:
    bool start(const QString &dir) override
    {
        m_room.setRoomMode(true);
        if (!m_room.start() || !m_room.startHistory() || !m_pages.start())
            return false;
        m_room.setRoomHistory(true);
        m_settings = dir + QStringLiteral("/lumo.ini");
        QFile f(m_settings);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QStringLiteral("[SitIn]\nhistoryPort=%1\n").arg(m_room.historyPort()).toUtf8());
        return true;
    }
    QStringList hostArguments() const override
    {
        return {QStringLiteral("--port"), QString::number(m_room.port()), QStringLiteral("--history"),
                QString::number(m_room.historyPort()), QStringLiteral("--settings"), m_settings};
    }
    void startClass() override
    {
        say(L::compactStartClass(++m_sn));
        say(L::compactDoc(urls(), ++m_sn));
    }
    void turnTo(int page) override { say(L::compactPage(page, ++m_sn)); }
    void stroke(int stroke) override { say(L::compactTrail(stroke, ++m_sn)); }
    void drop() override { m_room.dropConnections(); }
    int entries() const override { return m_room.historyRequests().size(); }

private:
    void say(const QByteArray &text)
    {
        m_room.addRoomHistory(text);
        m_room.push(text);
    }
    ClassroomRoomStub m_room;
    QString m_settings;
    qint64 m_sn = 0;
};

class OneToOneRoom : public Room
{
public:
    bool start(const QString &dir) override
    {
        m_room.setRoomMode(true);
        m_room.setOnlineIds({L::kTeacher, L::kStudent, L::kObserver});
        if (!m_room.start() || !m_pages.start())
            return false;
        m_settings = dir + QStringLiteral("/lumo.ini");
        QFile f(m_settings);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QStringLiteral("[OneToOne]\nlongLinkPort=%1\n").arg(m_room.port()).toUtf8());
        return true;
    }
    QStringList hostArguments() const override { return {QStringLiteral("--settings"), m_settings}; }
    void startClass() override
    {
        m_room.pushAs(L::kTeacher, L::frameStartClass());
        m_room.pushAs(L::kTeacher, L::frameCourseware(urls()));
    }
    void turnTo(int page) override { m_room.pushAs(L::kTeacher, L::frameGoto(page)); }
    void stroke(int stroke) override { m_room.pushAs(L::kTeacher, L::frameTrail(stroke)); }
    void drop() override { m_room.dropLink(); }
    int entries() const override { return m_room.frames(QStringLiteral("onlineState")).size(); }

private:
    OneToOneRoomStub m_room;
    QString m_settings;
};

struct Figures
{
    double startUs = -1;
    double endUs = -1;
    qint64 firstKb = -1;
    qint64 endKb = -1;
    QString fault;
};

// Strokes sampled at each end of the lesson, or pages of a replay by pages.
constexpr int kSampled = 100;
constexpr int kSampledPages = 8;

// The others' work on a shared machine only ever adds to a stroke's time:
// the lower quartile, rather than the middle, is the stroke's own.
double lowerQuartile(QVector<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 4);
}

// Waits for the host's frame of that page with that many strokes; a frame of
// the page with more is a fault at once.
bool shows(Host &host, int page, int strokes, Figures *f, const QString &when)
{
    bool over = false;
    const bool ok = waitFor(
        [&] {
            const Host::Frame &fr = host.frame();
            over = fr.page == page && fr.strokes > strokes;
            return !host.running() || over || (fr.page == page && fr.strokes == strokes);
        },
        30000);
    if (ok && !over && host.running())
        return true;
    f->fault = QStringLiteral("%1: page %2 shows %3 strokes on page %4, %5 expected%6")
                   .arg(when)
                   .arg(page)
                   .arg(host.frame().strokes)
                   .arg(host.frame().page)
                   .arg(strokes)
                   .arg(host.running() ? QString() : QStringLiteral(" (the host ended)"));
    return false;
}

// How a program takes the lesson.
struct Run
{
    QString program;
    // The host is told each page and stroke ("page <k>", "draw <i>"): the
    // teacher draws, a replay plays its record; else the room says them.
    bool hostSays = false;
    // A replay that takes a page's strokes at once ("page <k>"): a page's
    // cost over its strokes, the first pages against the last.
    bool byPage = false;
    // Writes what the host reads into the folder; the host's arguments.
    std::function<QStringList(const QString &folder)> prepare;
};

// One program taking the lesson: its host, and its room when it has one.
class Side
{
public:
    Side(const Run &run, Room *room) : m_run(run), m_room(room) {}

    // Up to the first page's history shown.
    bool open(Figures *f)
    {
        if (!m_dir.isValid()) {
            f->fault = QStringLiteral("no working folder");
            return false;
        }
        QStringList args{QStringLiteral("--folder"), m_dir.path()};
        if (m_room) {
            if (!m_room->start(m_dir.path())) {
                f->fault = QStringLiteral("the room could not start");
                return false;
            }
            // Before the host comes: the class began, the courseware, the first page drawn.
            m_room->startClass();
            for (int s = 0; s < L::kPerPage; ++s)
                m_room->stroke(s);
            args << m_room->hostArguments();
        }
        if (m_run.prepare)
            args << m_run.prepare(m_dir.path());
        if (!m_host.start(m_run.program, args, m_dir.path())) {
            f->fault = QStringLiteral("no host program longlesson_%1").arg(m_run.program);
            return false;
        }
        // A replay opens with the first page's part of the lesson.
        if (!m_room)
            m_host.send(QStringLiteral("open"));
        return shows(m_host, 0, L::kPerPage, f, QStringLiteral("the first page's history"));
    }

    Host &host() { return m_host; }

    // The turn to the page (a replay by pages: with all its strokes); the
    // processor time it took, per stroke for a page's strokes; -1 on a fault.
    double turnTo(int page, Figures *f)
    {
        const qint64 before = m_host.frame().cpu;
        if (m_run.hostSays)
            m_host.send(QStringLiteral("page %1").arg(page));
        else
            m_room->turnTo(page);
        if (m_run.byPage) {
            if (!shows(m_host, page, L::kPerPage, f, QStringLiteral("the replay of page %1").arg(page)))
                return -1;
            return double(m_host.frame().cpu - before) / L::kPerPage;
        }
        if (!shows(m_host, page, 0, f, QStringLiteral("the turn to page %1").arg(page)))
            return -1;
        return double(m_host.frame().cpu - before);
    }

    // The stroke, a drop first when one is due; the stroke's processor time,
    // 0 after a drop, -1 on a fault.
    double draw(int stroke, Figures *f)
    {
        const int page = L::pageOf(stroke);
        if (m_room && L::dropsBefore(stroke)) {
            const int entries = m_room->entries();
            m_room->drop();
            // The teacher draws on while the link is down.
            const int upTo = qMin(stroke + L::kWhileDown, L::firstOf(page + 1));
            for (int s = stroke; s < upTo; ++s)
                say(s);
            m_skip = upTo - stroke - 1;
            if (!waitFor([&] { return m_room->entries() > entries || !m_host.running(); }, 30000)) {
                f->fault = QStringLiteral("stroke %1: no room entry after the drop").arg(stroke);
                return -1;
            }
            return shows(m_host, page, upTo - L::firstOf(page), f, QStringLiteral("after the drop at stroke %1").arg(stroke))
                       ? 0
                       : -1;
        }
        if (m_skip > 0) {
            --m_skip;
            return 0;
        }
        const qint64 before = m_host.frame().cpu;
        say(stroke);
        if (!shows(m_host, page, stroke - L::firstOf(page) + 1, f, QStringLiteral("stroke %1").arg(stroke)))
            return -1;
        return double(m_host.frame().cpu - before);
    }

private:
    void say(int stroke)
    {
        if (m_run.hostSays)
            m_host.send(QStringLiteral("draw %1").arg(stroke));
        else
            m_room->stroke(stroke);
    }

    const Run &m_run;
    Room *m_room;
    QTemporaryDir m_dir;
    Host m_host;
    int m_skip = 0;
};

// The lesson on one side; its start taken again on a fresh side at the end,
// the two in turns, so that both ends meet the machine as it is then.
Figures lesson(const Run &run, Room *room, Room *fresh)
{
    Figures f;
    Side side(run, room);
    if (!side.open(&f))
        return f;
    f.firstKb = side.host().settle();
    QVector<double> first, last;
    const int lastPages = run.byPage ? kSampledPages : 1;
    for (int page = 1; page < L::kPages - lastPages; ++page) {
        if (side.turnTo(page, &f) < 0)
            return f;
        for (int s = L::firstOf(page); !run.byPage && s < L::firstOf(page + 1); ++s)
            if (side.draw(s, &f) < 0)
                return f;
    }
    Side start(run, fresh);
    if (!start.open(&f))
        return f;
    if (run.byPage) {
        for (int i = 0; i < kSampledPages; ++i) {
            const double end = side.turnTo(L::kPages - kSampledPages + i, &f);
            const double begin = end < 0 ? -1 : start.turnTo(1 + i, &f);
            if (begin < 0)
                return f;
            last.append(end);
            first.append(begin);
        }
    } else {
        const int page = L::kPages - 1;
        if (side.turnTo(page, &f) < 0 || start.turnTo(1, &f) < 0)
            return f;
        for (int i = 0; i < L::kPerPage; ++i) {
            const double end = side.draw(L::firstOf(page) + i, &f);
            if (end < 0)
                return f;
            if (i < L::kPerPage - kSampled)
                continue;
            // The last strokes of the lesson, each beside one of its first drawn live.
            const double begin = start.draw(L::firstOf(1) + i - (L::kPerPage - kSampled), &f);
            if (begin < 0)
                return f;
            last.append(end);
            first.append(begin);
        }
    }
    f.endKb = side.host().settle();
    f.startUs = lowerQuartile(first);
    f.endUs = lowerQuartile(last);
    return f;
}

void report(benchmark::State &state, const Figures &f)
{
    if (!f.fault.isEmpty())
        std::fprintf(stderr, "long lesson: %s\n", qPrintable(f.fault));
    state.counters["start_stroke_us"] = f.startUs;
    state.counters["end_stroke_us"] = f.endUs;
    state.counters["stroke_ratio"] = bench_support::ratioOf(f.endUs, f.startUs);
    state.counters["first_page_kb"] = double(f.firstKb);
    state.counters["end_kb"] = double(f.endKb);
    state.counters["memory_ratio"] = bench_support::ratioOf(double(f.endKb), double(f.firstKb));
    if (!f.fault.isEmpty())
        state.SkipWithError(qPrintable(f.fault));
}

// The record file of the lesson as the player reads it: the small-group
// messages with their times, a new audio segment at every drop.
QStringList recordFile(const QString &folder)
{
    QFile f(folder + QStringLiteral("/1.txt"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    qint64 sn = 0, segment = 0;
    const qint64 t0 = 1700000000000;
    auto line = [&f](const QByteArray &text) { f.write(text + '\n'); };
    line(L::compactStart(int(++segment), t0));
    line(L::compactStartClass(++sn, t0 + 10));
    line(L::compactDoc(L::pageUrls(QStringLiteral("http://127.0.0.1:9")), ++sn, t0 + 20));
    for (int s = 0; s < L::kStrokes; ++s) {
        const qint64 at = t0 + 1000 + L::lessonMs(s);
        if (L::dropsBefore(s))
            line(L::compactStart(int(++segment), at - 500));
        if (s > 0 && s == L::firstOf(L::pageOf(s)))
            line(L::compactPage(L::pageOf(s), ++sn, at - 100));
        line(L::compactTrail(s, ++sn, at));
    }
    return {QStringLiteral("--record"), f.fileName()};
}

struct Program
{
    const char *name;
    enum Kind { SmallGroup, OneToOne, Replay } kind;
    bool hostSays;
    bool byPage;
    std::function<QStringList(const QString &)> prepare;
};

const QList<Program> &programs()
{
    static const QList<Program> all{{"grouplead", Program::SmallGroup, true, false, nullptr},
                                    {"groupdesk", Program::SmallGroup, false, false, nullptr},
                                    {"sitinmini", Program::SmallGroup, false, false, nullptr},
                                    {"duopupil", Program::OneToOne, false, false, nullptr},
                                    {"sitinroom", Program::OneToOne, false, false, nullptr},
                                    {"glancer", Program::Replay, true, true, nullptr},
                                    {"rewinder", Program::Replay, true, false, recordFile}};
    return all;
}

void BM_LongLesson(benchmark::State &state, const Program &p)
{
    for (auto _ : state) {
        std::unique_ptr<Room> room, fresh;
        if (p.kind == Program::SmallGroup) {
            room = std::make_unique<SmallGroupRoom>();
            fresh = std::make_unique<SmallGroupRoom>();
        } else if (p.kind == Program::OneToOne) {
            room = std::make_unique<OneToOneRoom>();
            fresh = std::make_unique<OneToOneRoom>();
        }
        Run run;
        run.program = QString::fromLatin1(p.name);
        run.hostSays = p.hostSays;
        run.byPage = p.byPage;
        run.prepare = p.prepare;
        report(state, lesson(run, room.get(), fresh.get()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    bench_support::useBenchHome(home);
    QCoreApplication app(argc, argv);
    for (const Program &p : programs()) {
        const std::string name = std::string("BM_LongLesson/") + p.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_LongLesson, p)->Iterations(1)->Unit(benchmark::kSecond);
    }
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        for (const Program &p : programs()) {
            const std::string name = std::string("BM_LongLesson/") + p.name;
            const std::string stroke = std::string(p.name) + ": a new stroke at the end of a 90-minute lesson";
            const std::string memory = std::string(p.name) + ": memory after a 90-minute lesson";
            bench_support::printRatio(stroke.c_str(), runs.counter(name, "stroke_ratio"),
                                      "the first new strokes of the lesson", "<= 1.2");
            bench_support::printRatio(memory.c_str(), runs.counter(name, "memory_ratio"),
                                      "memory after the first page's history", "<= 1.2");
        }
    });
}
