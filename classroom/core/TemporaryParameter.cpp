/*
 * Creates the shared run-time state on first use and names the network interface in use. The
 * system's interfaces are first copied into plain entries, so the choice itself depends only on
 * the list it is given.
 */
#include "TemporaryParameter.h"

#include <QNetworkInterface>

TemporaryParameter *TemporaryParameter::gestance()
{
    static TemporaryParameter *const instance = new TemporaryParameter;
    return instance;
}

TemporaryParameter::TemporaryParameter()
    : m_networkName(pickNetworkName(systemInterfaces()))
{
}

TemporaryParameter::~TemporaryParameter() = default;

QVector<TemporaryParameter::InterfaceInfo> TemporaryParameter::systemInterfaces()
{
    QVector<InterfaceInfo> list;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : all) {
        InterfaceInfo info;
        info.name = ni.name();
        info.valid = ni.isValid();
        info.running = ni.flags().testFlag(QNetworkInterface::IsRunning);
        info.loopBack = ni.flags().testFlag(QNetworkInterface::IsLoopBack);
        list.append(info);
    }
    return list;
}

QString TemporaryParameter::pickNetworkName(const QVector<InterfaceInfo> &interfaces)
{
    // The system's order decides. With a loop-back, a stopped "eth0" and a running "wlan0", the
    // result is "wlan0".
    for (const InterfaceInfo &info : interfaces) {
        if (info.valid && info.running && !info.loopBack) {
            QString name = info.name;
            // The name travels inside "#"-separated texts.
            name.remove(QLatin1Char('#'));
            name.remove(QLatin1Char('\n'));
            return name;
        }
    }
    // No usable interface gives an empty name.
    return QString();
}
