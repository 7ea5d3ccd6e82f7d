/*
 * Holds the start-up and shutdown steps of the home's main: choosing the window icon, logging the
 * first drawn frame and restarting the program. The frame hook works in two stages, an
 * application-wide event filter that finds the window and then a signal connection that waits for
 * its first swap.
 */
#include "HomeStart.h"

#include "LuHttpClient.h"
#include "platform/os/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QProcess>
#include <QQuickWindow>

QString HomeStart::iconFor(int taskBarHeight, bool publicTest)
{
    // The public test icon wins at any height. Otherwise the limits are exclusive: 95 gives stu64,
    // 96 gives stu128 and 192 gives stu256.
    if (publicTest)
        return QStringLiteral(":/images/lumoico_public_test_stu.ico");
    if (taskBarHeight < 96)
        return QStringLiteral(":/images/stu64.ico");
    if (taskBarHeight < 192)
        return QStringLiteral(":/images/stu128.ico");
    return QStringLiteral(":/images/stu256.ico");
}

int HomeStart::afterEventLoop(int result, SingleInstanceLock &instance, const QString &program)
{
    if (result != LuHttpClient::RESTART_EXIT_CODE)
        return result;
    // Must come before the start: the new instance could otherwise find the key still held and
    // give up.
    instance.unlock();
    const bool started = QProcess::startDetached(program, QStringList());
    qDebug().noquote() << "HomeStart::afterEventLoop restart" << program << started;
    return 0;
}

namespace {
// Hooks the first window that is exposed (before it renders), then leaves.
class FirstFrameHook : public QObject
{
public:
    FirstFrameHook(const QString &line, QObject *parent) : QObject(parent), m_line(line)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            // Windows that are not Qt Quick are passed over, and the filter stays installed until
            // one that is gets exposed.
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                QCoreApplication::instance()->removeEventFilter(this);
                // frameSwapped can come from the render thread; with this object as context the
                // lambda runs in the object's own thread.
                connect(window, &QQuickWindow::frameSwapped, this, [this, window]() {
                    qInfo().noquote() << m_line;
                    // The signal repeats for each frame, so the connection is cut after the first
                    // one.
                    disconnect(window, &QQuickWindow::frameSwapped, this, nullptr);
                });
            }
        }
        // The event is passed on, so the window still handles its expose normally.
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_line;
};
} // namespace

void HomeStart::logFirstFrame(const QString &line)
{
    // Owned by the application object, which must therefore exist before this call.
    new FirstFrameHook(line, QCoreApplication::instance());
}
