/*
 * Logs one given line when the first QQuickWindow to be exposed has swapped a frame: an
 * application-wide event filter finds the window, then gives way to a frameSwapped connection.
 */
#include "FirstFrameLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>

FirstFrameLog::FirstFrameLog(const QByteArray &line, QObject *parent) : QObject(parent), m_line(line)
{
    // instance() is null until the application object exists, so create this object after it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameLog::eventFilter(QObject *watched, QEvent *event)
{
    // A window is exposed before it renders its first frame.
    if (!m_hooked && event->type() == QEvent::Expose) {
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            m_hooked = true;
            QCoreApplication::instance()->removeEventFilter(this);
            connect(window, &QQuickWindow::frameSwapped, this, [this, window]() {
                qInfo().noquote() << m_line;
                disconnect(window, &QQuickWindow::frameSwapped, this, nullptr);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
