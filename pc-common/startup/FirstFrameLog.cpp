#include "FirstFrameLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickWindow>

FirstFrameLog::FirstFrameLog(const QByteArray &line, QObject *parent, std::function<void()> then)
    : QObject(parent), m_line(line), m_then(std::move(then))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameLog::eventFilter(QObject *watched, QEvent *event)
{
    // A window is exposed before it renders its first frame.
    if (!m_hooked && event->type() == QEvent::Expose) {
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            m_hooked = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // A threaded render loop swaps on its own thread: several swaps may
            // be queued here before the first is handled.
            connect(window, &QQuickWindow::frameSwapped, this, [this, window]() {
                disconnect(window, &QQuickWindow::frameSwapped, this, nullptr);
                if (m_logged)
                    return;
                m_logged = true;
                if (!m_line.isEmpty())
                    qInfo().noquote() << m_line;
                if (m_then)
                    m_then();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
