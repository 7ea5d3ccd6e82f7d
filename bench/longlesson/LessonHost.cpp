/*
 * Runs a board without a window. Commands arriving on standard input change it, and whenever the
 * event loop is about to block, the probe's answer is compared with the last reported state. A
 * difference queues a zero-delay timer, which paints into an off-screen image and prints a frame
 * line. Several changes made before the loop goes idle therefore come out as one frame.
 */
#include "LessonHost.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

LessonHost::LessonHost(const QSize &board, Probe probe, Paint paint, QObject *parent)
    : QObject(parent), m_frame(board, QImage::Format_ARGB32_Premultiplied), m_probe(std::move(probe)),
      m_paint(std::move(paint))
{
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &LessonHost::readCommands);
    // A window paints when the loop has nothing else to do: so does the host.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &LessonHost::aboutToBlock);
    m_commands.insert(QStringLiteral("quit"), [](const QStringList &) { QCoreApplication::exit(0); });
    m_commands.insert(QStringLiteral("settle"), [this](const QStringList &) {
        // Any outstanding change is painted first, so its frame line precedes the settled line,
        // and the resident size is read only after the trim.
        frameNow();
        malloc_trim(0);
        report(QStringLiteral("settled %1").arg(residentKb()));
    });
}

void LessonHost::report(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Standard output is block-buffered when it is a pipe; without the flush the reader would wait
    // for lines still held here.
    std::fflush(stdout);
}

QString LessonHost::argument(const QString &name)
{
    const QStringList args = QCoreApplication::arguments();
    const int at = args.indexOf(QStringLiteral("--") + name);
    // A name that is the last argument has no value after it and gives the empty string too.
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

qint64 LessonHost::cpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // 2 s and 345678 ns give 2000000 + 345 = 2000345; the nanoseconds are cut, not rounded.
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

qint64 LessonHost::residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The label is 6 characters long; a line holding "VmRSS:", blanks and "51200 kB" is
        // trimmed and split to give 51200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void LessonHost::aboutToBlock()
{
    // m_reported starts at page -2, which differs from a default Shown, so even an empty board
    // gets a first frame.
    if (m_framePending || m_probe() == m_reported)
        return;
    m_framePending = true;
    QTimer::singleShot(0, this, &LessonHost::frameNow);
}

void LessonHost::frameNow()
{
    m_framePending = false;
    // "settle" may have painted between the queueing of the timer and its firing; the state then
    // matches and no second frame line is printed.
    if (m_probe() == m_reported)
        return;
    m_frame.fill(Qt::transparent);
    QPainter painter(&m_frame);
    m_paint(&painter);
    painter.end();
    m_reported = m_probe();
    report(QStringLiteral("frame %1 %2 %3").arg(m_reported.page).arg(m_reported.strokes).arg(cpuMicros()));
}

void LessonHost::readCommands()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The bench went away: so does the host.
        m_input->setEnabled(false);
        QCoreApplication::exit(n == 0 ? 0 : 1);
        return;
    }
    // A read can end in the middle of a line: "pa" stays here until "ge 3" and its newline arrive.
    // One read can also bring several lines, hence the loop.
    m_pending.append(buffer, int(n));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            run(line);
    }
}

void LessonHost::run(const QString &line)
{
    // The caller passes trimmed, non-empty lines, so there is at least one word for takeFirst to
    // take.
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = words.takeFirst();
    const auto command = m_commands.constFind(name);
    if (command == m_commands.constEnd()) {
        report(QStringLiteral("unknown %1").arg(name));
        return;
    }
    (*command)(words);
}
