#pragma once
// The program side of the long-lesson bench: one program's engine and board
// in this process, without a window. Whenever the page on show or its
// strokes changed, the board is painted as a window's next frame would paint
// it, and the frame is reported on standard output:
//   frame <page> <strokes> <cpu>
// (the lesson's page, -1 for none; the strokes the board holds on it; the
// processor time of the process so far, every thread's, in microseconds:
// boards read pages on worker threads, links run their own). Commands come on
// standard input, one a line: "settle" (answered "settled <VmRSS kB>" with
// the freed heap given back first), "quit", and each host's own.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QSocketNotifier;

class LessonHost : public QObject
{
    Q_OBJECT
public:
    struct Shown
    {
        int page = -1;
        int strokes = 0;
        bool operator==(const Shown &o) const { return page == o.page && strokes == o.strokes; }
    };
    using Probe = std::function<Shown()>;
    using Paint = std::function<void(QPainter *painter)>;
    using Command = std::function<void(const QStringList &args)>;

    LessonHost(const QSize &board, Probe probe, Paint paint, QObject *parent = nullptr);

    void addCommand(const QString &name, const Command &run) { m_commands.insert(name, run); }
    // Paints and reports now when the board changed.
    void frameNow();

    static void report(const QString &line);
    // The value after "--name" among the program's arguments, empty when none.
    static QString argument(const QString &name);
    static qint64 cpuMicros();
    static qint64 residentKb();

private:
    void readCommands();
    void run(const QString &line);
    void aboutToBlock();

    QImage m_frame;
    Probe m_probe;
    Paint m_paint;
    Shown m_reported{-2, -1};
    bool m_framePending = false;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_pending;
    QHash<QString, Command> m_commands;
};
