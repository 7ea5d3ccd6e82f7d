/*
 * Measures lines by starting one PingThread per address and gathering results by address until a
 * sweep has as many results as addresses. There are two sweeps, the fetched server list and the
 * stored lines, each with its own list, result map and pass number. A finished sweep is emitted
 * through sigSendAddressLostDelay, which the object also receives itself to store, grade and label
 * the lines. Apart from the sweeps, a timer and single pings follow the line in use. Results
 * arrive as signals, so the event loop must run for a sweep to finish.
 */
#include "HandlPingInfor.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/pingback/DeviceDescriptors.h"
#include "LineContext.h"
#include "LineGrade.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "PingThread.h"
#include "platform/os/RouteTable.h"
#include "classroom/core/SettingFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

namespace onetoone_sitin {
namespace {

LineContext *g_defaultContext = nullptr;
HandlPingInfor::Options g_defaultOptions;

// Percent-encodes names and values separately, so a '&' or '=' inside a value, as in JSON text,
// cannot split a field. Fields a=1 and b=x y give a=1&b=x%20y.
QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &f : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return body;
}

} // namespace

// Affects only instances made afterwards, since the constructor copies both values. The context
// must outlive those instances, which keep the bare pointer.
void HandlPingInfor::setDefaults(LineContext *context, const Options &options)
{
    g_defaultContext = context;
    g_defaultOptions = options;
}

HandlPingInfor::HandlPingInfor(QObject *parent)
    : HandlPingInfor(g_defaultContext, g_defaultOptions, parent)
{
}

HandlPingInfor::HandlPingInfor(LineContext *context, const Options &options, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_options(options)
{
    // Gaps are filled before construct(), which may already start pings with these values. An
    // empty program or a count of zero or less replaces the whole ping set.
    if (m_options.ping.program.isEmpty() || m_options.ping.count <= 0)
        m_options.ping = PingThread::sitinOptions();
    if (m_options.referenceHost.isEmpty())
        m_options.referenceHost = LumoSettings::text(QStringLiteral("OneToOne/referencePingHost"));
    construct();
}

HandlPingInfor::~HandlPingInfor() = default;

void HandlPingInfor::construct()
{
    qRegisterMetaType<LostDelay>("onetoone_sitin::HandlPingInfor::LostDelay");
    // The object listens to its own signal, so code that emits a sweep result also gets it stored
    // and graded without calling the slot.
    connect(this, &HandlPingInfor::sigSendAddressLostDelay, this, &HandlPingInfor::onSigSendAddressLostDelayInfro);
    m_pingTimer = new QTimer(this);
    m_pingTimer->setInterval(m_options.watchIntervalMs);
    connect(m_pingTimer, &QTimer::timeout, this, &HandlPingInfor::getPingIpNet);
    if (m_options.watchCurrentLine)
        m_pingTimer->start();

    // The local address: the first IPv4 address of the first running
    // interface that is not a loop-back (the host name resolves to 127.0.1.1).
    QStringList ipv6;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!i.isValid() || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && m_localIp.isEmpty())
                m_localIp = e.ip().toString();
            else if (e.ip().protocol() == QAbstractSocket::IPv6Protocol)
                ipv6.append(e.ip().toString());
        }
    }
    qDebug() << "IPV6 addresses:" << ipv6;
    for (const DeviceDescriptors::Interface &i : DeviceDescriptors::systemInterfaces()) {
        if (i.valid && i.running && !i.loopback) {
            m_macAddress = i.hardwareAddress;
            break;
        }
    }

    m_lineLabels = LineGrade::lineLabels();

    // No ping result can arrive before m_routerIp is read below, because startPing only queues the
    // start.
    if (m_options.watchCurrentLine) {
        if (m_context) {
            PingThread *current = startPing(m_context->serverAddress());
            connect(current, &PingThread::sigSendPingInfor, this, &HandlPingInfor::onCurrentConnectServerDelay);
        }
        PingThread *reference = startPing(m_options.referenceHost);
        connect(reference, &PingThread::sigSendPingInfor, this, &HandlPingInfor::onReferenceServerDelay);
    }
    getRouterIp();
}

// Returns a thread that has not begun pinging, so the caller must connect to sigSendPingInfor
// before control goes back to the event loop. With the thread as the timer's context, the start is
// dropped if the thread object is destroyed first.
PingThread *HandlPingInfor::startPing(const QString &address)
{
    auto *thread = new PingThread(this, m_options.ping);
    // Started after the caller connected its slot: the next event loop turn.
    QTimer::singleShot(0, thread, [thread, address] { thread->startPing(address); });
    return thread;
}

QStringList HandlPingInfor::distinct(const QStringList &addresses)
{
    QStringList out;
    for (const QString &a : addresses) {
        if (!out.contains(a))
            out.append(a);
    }
    return out;
}

// Filters out the delay texts that LineGrade::statusOf turns into status 0, so such a result
// raises no quality event.
bool HandlPingInfor::reportable(const QString &delay)
{
    return delay != QLatin1String("-1") && !delay.contains(QLatin1Char('%'));
}

// Without a default gateway the previous m_routerIp stays. Sweep results are compared with it to
// tell the router from a line.
void HandlPingInfor::getRouterIp()
{
    const QString gateway = RouteTable::defaultGateway();
    if (gateway.isEmpty())
        return;
    qDebug().noquote() << "===reg::==" << gateway;
    m_routerIp = gateway;
}

// m_watch is a QPointer, so it turns null by itself once the thread object is destroyed, and only
// then can another watch ping start. The address is read anew each time, so a change of server is
// followed.
void HandlPingInfor::getPingIpNet()
{
    // A watch ping still under way: this tick is skipped.
    if (m_watch)
        return;
    const QString address = m_context ? m_context->serverAddress() : QString();
    qDebug().noquote() << "==StudentData::gestance()->m_address==" << address;
    m_watch = startPing(address);
    connect(m_watch, &PingThread::sigSendPingInfor, this, &HandlPingInfor::getCurrentIpNetValue);
}

// Only the delay counts here. When statusOf rejects it, for example 1200, nothing is emitted and
// listeners keep the last status they got.
void HandlPingInfor::getCurrentIpNetValue(const QString &, const QString &, const QString &delay)
{
    LineGrade::Status status;
    if (LineGrade::statusOf(delay, &status))
        emit sigCurrentNetworkStatus(status.status, status.value);
}

void HandlPingInfor::getCurrentConnectServerDelay()
{
    PingThread *thread = startPing(m_context ? m_context->serverAddress() : QString());
    connect(thread, &PingThread::sigSendPingInfor, this, &HandlPingInfor::onCurrentConnectServerDelay);
    getReferenceServerDelay();
}

// The quality event goes out for each reportable result when there is a context, while
// sigSendIpLostDelay is thinned by LineGrade::reportsDelay.
void HandlPingInfor::onCurrentConnectServerDelay(const QString &address, const QString &lost, const QString &delay)
{
    const QString message = LineGrade::currentDelayText(address, lost, delay);
    if (reportable(delay) && m_context)
        m_context->report(QStringLiteral("socketIpNetworkQuality"),
                          {{QStringLiteral("currentSocketIp"), address},
                           {QStringLiteral("lost"), lost},
                           {QStringLiteral("delay"), delay}});
    const int l = LineGrade::number(lost);
    const int d = LineGrade::number(delay);
    if (!LineGrade::reportsDelay(m_lastLost, m_lastDelay, l, d))
        return;
    if (m_lastDelay != -100)
        qDebug() << " up  Delay Data" << m_lastLost << m_lastDelay << d - m_lastDelay;
    // Stored only after a report, so slow drift adds up against the last reported value: without
    // loss, the delays 40, 50, 60 report 40 and then 60, not 50.
    m_lastDelay = d;
    m_lastLost = l;
    emit sigSendIpLostDelay(message);
}

void HandlPingInfor::getReferenceServerDelay()
{
    PingThread *thread = startPing(m_options.referenceHost);
    connect(thread, &PingThread::sigSendPingInfor, this, &HandlPingInfor::onReferenceServerDelay);
}

// Gives a quality event only; the delay message and the network status are left alone.
void HandlPingInfor::onReferenceServerDelay(const QString &address, const QString &lost, const QString &delay)
{
    if (reportable(delay) && m_context)
        m_context->report(QStringLiteral("thirdIpNetworkQuality"),
                          {{QStringLiteral("currentSocketIp"), address},
                           {QStringLiteral("lost"), lost},
                           {QStringLiteral("delay"), delay}});
}

// Holds its caller for about serverListWaitMs at most, while a local event loop keeps other events
// running, so slots of this object can run before it returns. The pings started from the list
// report later through signals.
void HandlPingInfor::requestSeverAddress()
{
    if (!m_context)
        return;
    const QString url = QStringLiteral("http://") + m_context->apiBase() + QStringLiteral("/server/getCloudServerIpList?");
    qDebug().noquote() << "===url===" << url;
    CommonParams::Params params;
    CommonParams::addVersions(params, m_context->apiVersion(), m_context->appVersion());
    CommonParams::addTokenAndTime(params, m_context->token());
    params.insert(QStringLiteral("userId"), m_context->userId());
    const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params);
    // The log gets a copy with the token masked. Its text is cut before "&sign=" and a masked sign
    // is added, so this log entry shows neither.
    CommonParams::Params shown = params;
    shown.insert(QStringLiteral("token"), QStringLiteral("***"));
    qDebug().noquote() << "HandlPingInfor::requestSeverAddress url"
                       << LuHttpClientUtils::signedQuery(shown).section(QStringLiteral("&sign="), 0, 0) + QStringLiteral("&sign=***");

    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(m_options.requestBoundMs);
    QNetworkReply *reply = request.startPost(body, this);
    QEventLoop loop;
    // Connected before the quit, so a finished reply is handled first and then the loop ends. A
    // reply finishing after the wait is over still reaches getAllWebAddressList.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { getAllWebAddressList(reply); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_options.serverListWaitMs, &loop, &QEventLoop::quit);
    if (reply->isRunning())
        loop.exec();
}

void HandlPingInfor::getAllWebAddressList(QNetworkReply *reply)
{
    reply->deleteLater();
    // An error or an empty body is answered with an empty result, which takes the same path as a
    // real sweep and gives listeners an empty line list.
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "HandlPingInfor::getAllWebAddressList" << reply->error();
        emit sigSendAddressLostDelay(LostDelay());
        return;
    }
    const QString text = QString::fromUtf8(reply->readAll());
    qDebug().noquote() << "ip 列表 listssssssssssssssss111s" << text;
    if (text.isEmpty()) {
        emit sigSendAddressLostDelay(LostDelay());
        return;
    }
    handlWebAddressList(text);
}

// Expects an object whose "data" is an array of objects with an "ip" text. A "data" that is not an
// array counts as an empty list.
void HandlPingInfor::handlWebAddressList(const QString &text)
{
    m_webAddressList.clear();
    m_webLostDelay.clear();
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QLatin1String("data")))
        return;
    QStringList addresses;
    for (const QJsonValue &entry : doc.object().value(QLatin1String("data")).toArray())
        addresses.append(entry.toObject().value(QLatin1String("ip")).toString());
    // An address listed twice would leave the pass waiting for ever.
    m_webAddressList = distinct(addresses);
    // Each ping carries its pass number. If pass 3 starts while pings of pass 2 still run, their
    // results arrive with 2 and are dropped, even for an address in both lists.
    const int pass = ++m_webPass;
    // No line at all: the pass is complete at once, and the panel stops waiting.
    if (m_webAddressList.isEmpty()) {
        emit sigSendAddressLostDelay(m_webLostDelay);
        return;
    }
    for (const QString &address : qAsConst(m_webAddressList)) {
        PingThread *thread = startPing(address);
        connect(thread, &PingThread::sigSendPingInfor, this,
                [this, pass](const QString &a, const QString &l, const QString &d) {
                    if (pass == m_webPass)
                        onSigSendPingInfor(a, l, d);
                });
    }
}

// A repeated result replaces its map entry, so the size counts distinct addresses: of three lines,
// the third to answer completes the sweep. The upload follows the emit, when the results are
// already stored and graded.
void HandlPingInfor::onSigSendPingInfor(const QString &address, const QString &lost, const QString &delay)
{
    if (!m_webAddressList.contains(address))
        return;
    m_webLostDelay.insert(address, {lost, delay});
    if (m_webLostDelay.size() == m_webAddressList.size()) {
        emit sigSendAddressLostDelay(m_webLostDelay);
        if (m_options.uploadAfterFirstSweep)
            uploadSeverAddress();
    }
}

// Sweeps the lines the settings hold. With no settings or no lines it fetches the server list
// instead, and that pass pings its lines itself.
void HandlPingInfor::requestSeverPing()
{
    SettingFile *settings = m_context ? m_context->settings() : nullptr;
    QStringList lines = settings ? settings->getItemLostList() : QStringList();
    if (lines.isEmpty()) {
        requestSeverAddress();
        return;
    }
    // Appended after the empty check, as the router alone would otherwise keep the server list
    // from being fetched.
    if (m_options.sweepIncludesRouter)
        lines.append(m_routerIp);
    handlPingInforThread(lines);
}

// Starts a new sweep and drops what the running one had gathered. Map, list and pass number are
// renewed together, because completion is judged by comparing the two sizes. Repeated addresses
// are removed for the same reason. An empty list starts no ping and emits nothing.
void HandlPingInfor::handlPingInforThread(const QStringList &ipList)
{
    m_itemLostDelay.clear();
    m_itemList = distinct(ipList);
    const int pass = ++m_itemPass;
    for (const QString &address : qAsConst(m_itemList)) {
        PingThread *thread = startPing(address);
        connect(thread, &PingThread::sigSendPingInfor, this,
                [this, pass](const QString &a, const QString &l, const QString &d) {
                    if (pass == m_itemPass)
                        onSigTimeSendPingInfor(a, l, d);
                });
    }
}

// The last answer first emits the map and then sends one message, its form chosen by
// serverDelayReport. The router, if swept, counts towards completion.
void HandlPingInfor::onSigTimeSendPingInfor(const QString &address, const QString &lost, const QString &delay)
{
    if (!m_itemList.contains(address))
        return;
    m_itemLostDelay.insert(address, {lost, delay});
    if (m_itemLostDelay.size() != m_itemList.size())
        return;
    emit sigSendAddressLostDelay(m_itemLostDelay);
    if (m_options.serverDelayReport)
        reportServerDelays();
    else
        handlIpLostDelay();
}

// Entries come in address order because the map is sorted by key. A line with loss "0" and delay
// "42" is sent with the result "良".
void HandlPingInfor::reportServerDelays()
{
    QJsonArray list;
    for (auto it = m_itemLostDelay.constBegin(); it != m_itemLostDelay.constEnd(); ++it)
        list.append(QJsonObject{{QStringLiteral("serverIp"), it.key()},
                                {QStringLiteral("delay"), it.value().second},
                                {QStringLiteral("lost"), it.value().first},
                                {QStringLiteral("result"), LineGrade::gradeText(it.value().first, it.value().second)}});
    const QJsonObject message{{QStringLiteral("domain"), QStringLiteral("system")},
                              {QStringLiteral("command"), QStringLiteral("serverDelay")},
                              {QStringLiteral("content"), list}};
    emit sigSendIpLostDelay(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// Shows the stored values without pinging. The slot is called directly, so listeners of
// sigSendAddressLostDelay are not told of a sweep that did not happen.
void HandlPingInfor::getAllItemInfor()
{
    SettingFile *settings = m_context ? m_context->settings() : nullptr;
    const QStringList lines = settings ? settings->getItemLostList() : QStringList();
    if (lines.isEmpty()) {
        requestSeverAddress();
        return;
    }
    LostDelay stored;
    for (const QString &line : lines)
        stored.insert(line, {settings->getItemLost(line), settings->getItemDelay(line)});
    onSigSendAddressLostDelayInfro(stored);
}

void HandlPingInfor::onSigSendAddressLostDelayInfro(const LostDelay &addressLostDelay)
{
    m_lastLostDelay = addressLostDelay;
    SettingFile *settings = m_context ? m_context->settings() : nullptr;
    QStringList items;
    int count = 0;
    for (auto it = addressLostDelay.constBegin(); it != addressLostDelay.constEnd(); ++it) {
        const QString &address = it.key();
        // The router is measured but is not a line to choose, so it is neither stored nor
        // labelled, and count does not move.
        if (address == m_routerIp)
            continue;
        const QString &lost = it.value().first;
        const QString &delay = it.value().second;
        if (settings) {
            settings->setItemLost(address, lost);
            settings->setItemDelay(address, delay);
        }
        const QString stored = settings ? settings->getSelectItem(QStringLiteral("ipitem")) : QString();
        const QString chosen = m_context ? m_context->preferredAddress() : QString();
        // A stored choice that differs from the line the context prefers is replaced when that
        // line comes up. An empty stored choice stays empty.
        if (!stored.isEmpty() && stored != address && chosen == address && settings)
            settings->setSelectItem(QStringLiteral("ipitem"), chosen);
        const bool selected = (!stored.isEmpty() && stored == address) || chosen == address;
        const QString marker = selected ? address : QStringLiteral("0.0.0.0");
        if (selected)
            emit sigSendCurrentNetwork(LineGrade::gradeNumber(lost, delay));
        // Lines beyond the thirtieth go on counting.
        const QString label = count < m_lineLabels.size() ? m_lineLabels.at(count) : LineGrade::lineLabel(count);
        items.append(address + QLatin1Char('=') + label + QLatin1Char('=') + LineGrade::gradeText(lost, delay)
                     + QLatin1Char('=') + marker);
        ++count;
    }
    emit sigSendAddressLostDelayStatues(items);
}

// The router's delay goes under routerDelay, a line's under serverDelay. Unlike reportServerDelays
// this sends no grade and nests the list in an object with a type.
void HandlPingInfor::handlIpLostDelay()
{
    QJsonArray list;
    for (auto it = m_itemLostDelay.constBegin(); it != m_itemLostDelay.constEnd(); ++it) {
        QJsonObject entry;
        entry.insert(QStringLiteral("serverIp"), it.key());
        entry.insert(it.key() == m_routerIp ? QStringLiteral("routerDelay") : QStringLiteral("serverDelay"), it.value().second);
        entry.insert(QStringLiteral("lost"), it.value().first);
        list.append(entry);
    }
    const QJsonObject message{{QStringLiteral("domain"), QStringLiteral("system")},
                              {QStringLiteral("command"), QStringLiteral("statistics")},
                              {QStringLiteral("content"),
                               QJsonObject{{QStringLiteral("type"), QStringLiteral("currentDelay")},
                                           {QStringLiteral("delayList"), list}}}};
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    qDebug().noquote() << "==HandlPingInfor::handlIpLostDelay::testList::data ==" << text;
    emit sigSendIpLostDelay(text);
}

// Choosing the preferred line again does nothing. Otherwise the setting is saved and the context
// switched before the list is built again, so the marker can follow the new choice; no ping is
// made.
void HandlPingInfor::setSelectItemIp(const QString &ips)
{
    if (!m_context || m_context->preferredAddress() == ips)
        return;
    if (SettingFile *settings = m_context->settings())
        settings->setSelectItem(QStringLiteral("ipitem"), ips);
    m_context->switchServer(ips);
    emit sigChangeOldIpToNew();
    // Copied because the slot assigns m_lastLostDelay, which its reference argument would
    // otherwise alias.
    const LostDelay last = m_lastLostDelay;
    onSigSendAddressLostDelayInfro(last);
}

// Sends the results of the server-list sweep, not those of the stored lines, and returns without
// waiting for the answer. Called before that sweep ends, it sends what has arrived so far.
void HandlPingInfor::uploadSeverAddress()
{
    if (!m_context)
        return;
    QJsonArray tests;
    for (auto it = m_webLostDelay.constBegin(); it != m_webLostDelay.constEnd(); ++it) {
        tests.append(QJsonObject{{QStringLiteral("testIp"), it.key()},
                                 {QStringLiteral("pingTime"), it.value().second},
                                 {QStringLiteral("packetLoss"), QString::number(LineGrade::number(it.value().first))},
                                 {QStringLiteral("pingResult"), LineGrade::gradeText(it.value().first, it.value().second)}});
    }
    const QByteArray body = formBody({{QStringLiteral("apiVersion"), m_context->apiVersion()},
                                      {QStringLiteral("appIp"), m_localIp},
                                      {QStringLiteral("appNetwork"), m_macAddress},
                                      {QStringLiteral("appSource"), QStringLiteral("LUMO")},
                                      {QStringLiteral("appVersion"), m_context->appVersion()},
                                      {QStringLiteral("deviceInfo"), m_context->deviceInfo()},
                                      {QStringLiteral("sysInfo"), m_context->systemInfo()},
                                      {QStringLiteral("testList"), QString::fromUtf8(QJsonDocument(tests).toJson(QJsonDocument::Compact))},
                                      {QStringLiteral("userId"), m_context->userId()},
                                      {QStringLiteral("userType"), QStringLiteral("STU")}});
    const QString url = QStringLiteral("http://") + m_context->apiBase() + m_options.uploadPath;
    qDebug().noquote() << "HandlPingInfor::uploadSeverAddress url" << QString::fromUtf8(body);
    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(m_options.requestBoundMs);
    QNetworkReply *reply = request.startPost(body, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onUploadAllWebAddressList(reply); });
}

// The answer's content is not used, and a failed upload is neither repeated nor signalled.
void HandlPingInfor::onUploadAllWebAddressList(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError)
        reply->readAll();
}

} // namespace onetoone_sitin
