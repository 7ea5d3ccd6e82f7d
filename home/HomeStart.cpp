#include "HomeStart.h"

#include "LuHttpClient.h"
#include "SingleInstanceLock.h"

#include <QDebug>
#include <QProcess>

QString HomeStart::iconFor(int taskBarHeight, bool publicTest)
{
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
    instance.unlock();
    const bool started = QProcess::startDetached(program, QStringList());
    qDebug().noquote() << "HomeStart::afterEventLoop restart" << program << started;
    return 0;
}
