#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Test-only, inside the real glancer: calls the board's invokables that a
// test names, as the window's views call them. Each complete line of the
// calls file is the name of one invokable without arguments; lines are
// called once each, in order, once the window and its board exist. What it
// does goes to standard error as "probe: ..." lines.
class GlancerProbe : public QObject
{
    Q_OBJECT
public:
    explicit GlancerProbe(const QString &callsFile, QObject *parent = nullptr);

private:
    void poll();
    static QObject *board();

    QString m_callsFile;
    int m_called = 0;
    QTimer m_timer;
};
