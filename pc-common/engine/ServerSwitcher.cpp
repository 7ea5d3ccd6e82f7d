/*
 * Counts link losses and chooses the next server address when there have been too many. The caller
 * feeds linkReport(), answers StartSwitch with move() on its list and, where the rules report
 * outcomes, learns from the following linkReport() how that went. prepare() orders the list
 * beforehand so that the current server is last. m_dropCount and m_switching steer the reports,
 * while m_moves limits the walk.
 */
#include "ServerSwitcher.h"

#include <QDebug>
#include <QVariantMap>

namespace {

const QString kIp = QStringLiteral("ip");
const QString kPort = QStringLiteral("port");
const QString kUdpPort = QStringLiteral("udpPort");

int indexOfAddress(const QVariantList &items, const QString &address)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).toMap().value(kIp).toString() == address)
            return i;
    return -1;
}

} // namespace

ServerSwitcher::ServerSwitcher() : m_rules(smallGroup()) {}

ServerSwitcher::ServerSwitcher(const Rules &rules) : m_rules(rules) {}

ServerSwitcher::Rules ServerSwitcher::smallGroup()
{
    return Rules();
}

ServerSwitcher::Rules ServerSwitcher::oneToOne()
{
    Rules rules;
    rules.reportsOutcome = false;
    rules.lessonHoldsServer = false;
    rules.rounds = 1;
    rules.flipsMode = false;
    rules.portsAsText = true;
    return rules;
}

void ServerSwitcher::prepare(QVariantList &items, const Server &current, bool portsAsText)
{
    // Entries match by ip alone, and a found one keeps its own ports. With [A, B, C] and A current
    // the list becomes [C, B, A], so move() wraps from A to C.
    const int at = indexOfAddress(items, current.ip);
    if (at >= 0) {
        qDebug().noquote() << "重设优化ip列表" << at;
        qDebug().noquote() << "restGoodIpList() has has ";
        items.swapItemsAt(at, items.size() - 1);
    } else {
        const QVariant port = portsAsText ? QVariant(QString::number(current.port)) : QVariant(current.port);
        const QVariant udpPort = portsAsText ? QVariant(QString::number(current.udpPort)) : QVariant(current.udpPort);
        items.append(QVariantMap{{kPort, port}, {kUdpPort, udpPort}, {kIp, current.ip}});
        qDebug().noquote() << "restGoodIpList() fasle ";
    }
    qDebug().noquote() << "restGoodIpList()" << items;
}

ServerSwitcher::Report ServerSwitcher::linkReport(bool up, bool lessonRunning, bool poorLine)
{
    if (!up) {
        qDebug().noquote() << "掉线重连判断ing";
        // While a switch is pending the short circuit leaves the count alone. With three losses
        // per switch, two downs return Nothing and the third StartSwitch; where outcomes are
        // reported, a down after that is SwitchFailed and not a first new loss.
        if (!m_switching && ++m_dropCount >= m_rules.lossesPerSwitch) {
            qDebug().noquote() << "3次掉线 ~~~~~~11111~~~~~  ";
            // The next report tells how the switch went.
            m_switching = m_rules.reportsOutcome;
            m_dropCount = 0;
            return Report::StartSwitch;
        }
    }
    if (m_switching) {
        qDebug().noquote() << "掉线自动重连1" << up;
        m_switching = false;
        m_switchDone = true;
        qDebug().noquote() << "掉线自动重连2" << up;
        return up ? Report::Switched : Report::SwitchFailed;
    }
    if (m_rules.lessonHoldsServer && (m_dropCount == 2 || poorLine) && lessonRunning)
        m_dropCount = 0;
    return Report::Nothing;
}

ServerSwitcher::Move ServerSwitcher::move(const QVariantList &items, const QString &currentIp)
{
    Move move;
    if (items.isEmpty()) {
        qDebug().noquote() << "优选Ip列表为空 ~~~~~~~~~~~~  ";
        // No move follows, so no outcome is awaited and the next loss counts again.
        m_switching = false;
        return move;
    }
    // An address missing from the list, or its last entry, leads to index 0.
    int next = 0;
    const int at = indexOfAddress(items, currentIp);
    if (at >= 0) {
        qDebug().noquote() << "当前被链接Ip位置" << at;
        if (at < items.size() - 1) {
            qDebug().noquote() << "1111111111111111111111" << at << items.size();
            next = at + 1;
        } else {
            qDebug().noquote() << "222222222222222222";
        }
    }
    const QVariantMap item = items.at(next).toMap();
    move.server = Server{item.value(kIp).toString(), item.value(kPort).toInt(), item.value(kUdpPort).toInt()};
    qDebug().noquote() << "自动切换Iping ~~~~~~~~~~~  " << m_moves << move.server.ip << move.server.port;

    const int n = items.size();
    // With 3 addresses and 2 rounds, m_moves 0 to 5 give moves, the one at 3 flipping the mode if
    // the rules say so, and 6 is Exhausted. The count then stands still, so later calls with a
    // list of that length are Exhausted too.
    if (m_moves >= m_rules.rounds * n) {
        qDebug().noquote() << "全部切换完毕 掉线退出~~~~~~~~~~~  ";
        move.outcome = Move::Exhausted;
        return move;
    }
    move.outcome = Move::Moved;
    move.flipMode = m_rules.flipsMode && m_moves > 0 && m_moves % n == 0;
    ++m_moves;
    return move;
}
