/*
 * Lets another process call methods of the running program's board by writing their names to a
 * file, one per line. A timer rereads the file every 50 ms, and poll() calls the lines not yet
 * handled in order, reporting each on stderr.
 */
#include "GlancerProbe.h"

#include <QFile>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>

GlancerProbe::GlancerProbe(const QString &callsFile, QObject *parent)
    : QObject(parent)
    , m_callsFile(callsFile)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &GlancerProbe::poll);
    m_timer.start();
    std::fprintf(stderr, "probe: watching %s\n", qPrintable(callsFile));
    std::fflush(stderr);
}

// Looked up afresh for each call; null until the window exists.
QObject *GlancerProbe::board()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("previewWindow"))
            return window->property("trailBoard").value<QObject *>();
    }
    return nullptr;
}

void GlancerProbe::poll()
{
    QFile file(m_callsFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A line still being written has no line feed yet.
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    while (m_called < lines.size()) {
        QObject *target = board();
        // The line is not counted as called yet, so it waits for a later tick.
        if (!target)
            return;
        const QByteArray name = lines.at(m_called++).trimmed();
        std::fprintf(stderr, "probe: calling %s\n", name.constData());
        std::fflush(stderr);
        // A direct call finishes before "returned" is printed.
        const bool ok = QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection);
        std::fprintf(stderr, "probe: %s %s\n", name.constData(), ok ? "returned" : "is no invokable of the board");
        std::fflush(stderr);
    }
}
