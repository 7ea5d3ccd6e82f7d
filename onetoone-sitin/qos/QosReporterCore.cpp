/*
 * Turns events into JSON records, holds them in a queue and posts them one at a time to the
 * collection endpoint. The constructor starts the timer and asks for the server time, and
 * initCore() then settles the address, the device data and the common fields that records start
 * from. pushStep() takes one record off the queue, and the timer starts again only when
 * handleReply() has dealt with the answer. If the config asks for it, a crash record is also
 * prepared ahead as a template and handed to the crash handler, again after each change of the
 * common fields or the clock difference.
 */
#include "QosReporterCore.h"

#include "CommonParams.h"
#include "CrashHandler.h"
#include "DeviceDescriptors.h"
#include "LuHttpClientUtils.h"
#include "LumoSettings.h"
#include "NetRequest.h"
#include "RunEnvironmentFile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

namespace onetoone_sitin {
namespace {

// Values already set in the config win over the settings. Afterwards a clock is present, which
// nowMs() relies on because it calls it without a check.
QosReporterCore::Config withDefaults(QosReporterCore::Config c)
{
    if (c.formalHost.isEmpty())
        c.formalHost = LumoSettings::text(QStringLiteral("Reporting/qosFormalHost"));
    if (c.testHost.isEmpty())
        c.testHost = LumoSettings::text(QStringLiteral("Reporting/qosTestHost"));
    if (c.apiBase.isEmpty())
        c.apiBase = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (!c.clockMs)
        c.clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

// The action time comes as a JSON value so that a live record can pass a number and the crash
// template a placeholder text. It goes in after the rules have run, so none of them can replace
// it.
QJsonObject recordOf(const QJsonObject &common, const QosEventTable::Sources &sources, const QString &event,
                     const QJsonValue &actionTime, QosEventTable::Variant variant)
{
    QJsonObject data = common;
    const QString sent = QosEventTable::apply(event, sources, data, variant);
    data.insert(QStringLiteral("actionTime"), actionTime);
    QJsonObject outer;
    // An unknown event is sent without "msgType" but still with its data.
    if (!sent.isEmpty())
        outer.insert(QStringLiteral("msgType"), sent);
    outer.insert(QStringLiteral("data"), data);
    return outer;
}

// The "crash" record with its three values left as holes for the handler.
QByteArray crashTemplateOf(const QJsonObject &common, const QJsonObject &lesson, const QJsonObject &connection,
                           QosEventTable::Variant variant)
{
    // JSON has to escape control characters, so toJson() writes each hole as a six-character
    // escape, which the replacements below turn into a single byte. The constants must therefore
    // be the characters 1, 2 and 3, in the order action time, crash time, message.
    const QString actionHole(QChar(CrashHandler::kActionTimeHole));
    QosEventTable::Sources sources;
    // Passed as the caller's fields because the "crash" rules copy these three from there; a key
    // left out would be removed from the record, and its hole with it.
    sources.fields = {{QStringLiteral("crashTime"), QString(QChar(CrashHandler::kCrashTimeHole))},
                      {QStringLiteral("crashMsg"), QString(QChar(CrashHandler::kCrashMsgHole))},
                      {QStringLiteral("crashType"), QStringLiteral("1")}};
    sources.lesson = lesson;
    sources.connection = connection;
    QByteArray text = QJsonDocument(recordOf(common, sources, QStringLiteral("crash"), actionHole, variant))
                          .toJson(QJsonDocument::Compact);
    // The numbers go in without quotes, the message inside its own.
    text.replace("\"\\u0001\"", QByteArray(1, CrashHandler::kActionTimeHole));
    text.replace("\"\\u0002\"", QByteArray(1, CrashHandler::kCrashTimeHole));
    text.replace("\\u0003", QByteArray(1, CrashHandler::kCrashMsgHole));
    return text;
}

bool armTemplate(const QString &bufferFile, const QByteArray &text, qint64 difference)
{
    // Each hole must occur exactly once. None would leave a value without a place, and a common
    // field that happened to contain the message hole's character would bring that count to 2;
    // both are refused.
    if (text.count(CrashHandler::kActionTimeHole) != 1 || text.count(CrashHandler::kCrashTimeHole) != 1
        || text.count(CrashHandler::kCrashMsgHole) != 1) {
        qWarning() << "QosReporterCore::armCrashRecord the crash record has no place for its values";
        return false;
    }
    // An absolute path keeps the target the same if the working directory changes before a crash.
    // The two byte arrays live only until this function returns, and so do the pointers passed
    // below.
    const QByteArray path = QFile::encodeName(QFileInfo(bufferFile).absoluteFilePath());
    return CrashHandler::setCrashRecord(path.constData(), text.constData(), difference);
}

} // namespace

bool QosReporterCore::armEarlyCrashRecord(const QString &bufferFile)
{
    // For use before a reporter exists: with no common fields, lesson or connection data, the
    // record holds only what the "crash" rules write, including an empty "appVersion", and the
    // action time. The clock difference is taken as 0.
    return armTemplate(bufferFile, crashTemplateOf({}, {}, {}, QosEventTable::Variant::SitIn), 0);
}

QosReporterCore::QosReporterCore(const QString &className, QosEventTable::Variant variant, const Config &config,
                                 QObject *parent)
    : QObject(parent)
    , m_className(className)
    , m_variant(variant)
    , m_config(withDefaults(config))
{
    // A first address from the config; getPushUrl() replaces it and m_apiBase when initCore()
    // runs.
    m_pushUrl = QStringLiteral("https://") + m_config.formalHost + QStringLiteral("/client");
    m_apiBase = m_config.apiBase;
    m_pushTimer = new QTimer(this);
    // The timer fires once per start, so each path that should keep the cycle going has to start
    // it again.
    m_pushTimer->setSingleShot(true);
    m_pushTimer->setInterval(m_config.pumpIntervalMs);
    connect(m_pushTimer, &QTimer::timeout, this, &QosReporterCore::pushStep);
    m_pushTimer->start();
    // Runs before initCore() has filled the connection data, so this request usually carries an
    // empty token.
    requestTimeDifference();
}

// The local clock without correction; getPushMsg() adds m_timeDifference to it.
qint64 QosReporterCore::nowMs() const
{
    return m_config.clockMs();
}

bool QosReporterCore::pushing() const
{
    // The same limit at which handleReply() stops starting the timer.
    return m_notFoundCount < kMaxNotFoundReplies;
}

void QosReporterCore::initCore(const QString &initData, const QString &userType)
{
    // The device data and user type must be set before getBasicJsonData() reads them. The buffer
    // file is read and removed before armCrashRecord() hands the same path to the crash handler.
    getPushUrl();
    getDeviceInfo();
    readLocalBuffer();
    m_userType = userType;
    // Two JSON texts joined by "###", the lesson first and the connection second. With fewer than
    // two parts both keep their old values, and further parts are ignored. A part that does not
    // parse leaves only its own data unchanged.
    const QStringList parts = initData.split(QStringLiteral("###"));
    if (parts.size() >= 2) {
        QJsonParseError error;
        const QJsonDocument lesson = QJsonDocument::fromJson(parts.at(0).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError)
            m_lessonData = lesson.object().value(QLatin1String("data")).toObject();
        const QJsonDocument connection = QJsonDocument::fromJson(parts.at(1).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError)
            m_connectionData = connection.object();
    }
    // Taken after the parsing, as a snapshot: later records and the crash template copy it instead
    // of reading the device again.
    m_commonFields = getBasicJsonData();
    armCrashRecord();
}

QJsonObject QosReporterCore::getBasicJsonData() const
{
    // Stays empty when the key is missing; a value that is present but not a whole number gives
    // "0".
    QString lessonType;
    if (m_lessonData.contains(QLatin1String("lessonType")))
        lessonType = QosEventTable::integerText(m_lessonData, QStringLiteral("lessonType"));
    // The id may be a number or a numeric text; it is reported whole.
    const QJsonValue id = m_lessonData.value(QLatin1String("lessonId"));
    qint64 lessonId = 0;
    // Parsed straight to 64 bits, so "9007199254740993" keeps its last digit, which a double could
    // not hold. Text that is not a number gives 0.
    if (id.isString())
        lessonId = id.toString().toLongLong();
    else if (id.isDouble())
        lessonId = QosEventTable::integerText(m_lessonData, QStringLiteral("lessonId")).toLongLong();
    return {{QStringLiteral("appType"), QStringLiteral("lumo")},
            {QStringLiteral("appDeviceType"), QStringLiteral("PC")},
            {QStringLiteral("appVersion"), QosEventTable::text(m_connectionData, QStringLiteral("appVersion"))},
            {QStringLiteral("lessonType"), lessonType},
            {QStringLiteral("deviceType"), QStringLiteral("PC")},
            {QStringLiteral("deviceInfo"), m_deviceInfo},
            {QStringLiteral("deviceIdentity"), getMacString()},
            {QStringLiteral("osVersion"), m_osVersion},
            {QStringLiteral("lessonId"), QString::number(lessonId)},
            {QStringLiteral("userType"), m_userType},
            {QStringLiteral("userName"), QosEventTable::text(m_connectionData, QStringLiteral("userName"))},
            {QStringLiteral("userId"), QosEventTable::text(m_connectionData, QStringLiteral("id"))},
            {QStringLiteral("networkType"), getNetType()},
            {QStringLiteral("operatorType"), QString()}};
}

QString QosReporterCore::getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const
{
    // The lesson and connection data go along whole because some rules read from them and not from
    // the common fields.
    QosEventTable::Sources sources{msgData, m_lessonData, m_connectionData};
    const QJsonObject outer = recordOf(m_commonFields, sources, msgHeaderType,
                                       QJsonValue(double(nowMs() + m_timeDifference)), m_variant);
    qDebug().noquote() << m_className + QStringLiteral("::getPushMsg msgObj") << QJsonDocument(outer).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(QJsonDocument(outer).toJson(QJsonDocument::Compact));
}

void QosReporterCore::queueRecord(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QString text = getPushMsg(msgHeaderType, msgData);
    // Only the error is used: a text that does not parse back is dropped without being queued.
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    // The text includes the action time, so only the same event within the same millisecond counts
    // as a duplicate.
    if (!m_pendingRecords.contains(text))
        m_pendingRecords.append(text);
}

void QosReporterCore::pushStep()
{
    if (m_pendingRecords.isEmpty()) {
        // An empty queue is looked at again after the next interval; without this start, records
        // queued later would never be sent.
        m_pushTimer->start();
        return;
    }
    m_pushTimer->stop();
    // The record leaves the queue here and is kept in m_recordInFlight so that handleReply() can
    // put it back after a failure.
    m_recordInFlight = m_pendingRecords.takeFirst();
    postRecord(m_recordInFlight.toUtf8());
}

void QosReporterCore::postRecord(const QByteArray &body)
{
    NetRequest request{QUrl(m_pushUrl)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // An endpoint that stays silent must not hold the cycle for ever.
    request.setTimeout(m_config.pushTimeoutMs);
    QNetworkReply *reply = request.startPost(body, this);
    // finished() also comes after an error or an abort, so the cycle goes on in those cases. With
    // this object as context, the connection ends when it is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply); });
}

void QosReporterCore::handleReply(QNetworkReply *reply)
{
    // Deleted later, because this runs inside the reply's own signal.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
        // A body that is not a JSON object gives an empty result. The record is not sent again in
        // that case either, since any reply without a network error ends its turn.
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString result = QosEventTable::text(answer, QStringLiteral("result"));
        qDebug().noquote() << m_className + QStringLiteral("::onPushMsgToServerReply(") << result
                           << QJsonDocument(answer).toJson(QJsonDocument::Compact);
        // Other results, and errors other than 404, leave the count as it is, so the 404 replies
        // need not follow each other directly to reach the limit.
        if (result == QLatin1String("success"))
            m_notFoundCount = 0;
        m_pushTimer->start();
        return;
    }
    // Goes to the end of the queue, so records that were waiting are sent before the retry.
    if (!m_pendingRecords.contains(m_recordInFlight))
        m_pendingRecords.append(m_recordInFlight);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qDebug().noquote() << m_className + QStringLiteral("::onPushMsgToServerReply error") << reply->error() << status;
    // The count goes up only for a 404. On reaching the limit the timer is not started again, and
    // records still queued stay in memory.
    if (status == 404 && ++m_notFoundCount >= kMaxNotFoundReplies) {
        qDebug().noquote() << m_className + QStringLiteral("::onPushMsgToServerReply the endpoint is gone, pushing stops");
        return;
    }
    m_pushTimer->start();
}

void QosReporterCore::writeBuffer(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QString text = getPushMsg(msgHeaderType, msgData);
    QFile file(m_config.bufferFile);
    // Truncating means the file holds one record at most, the latest. It does not enter the queue
    // until readLocalBuffer() picks it up.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    file.write(text.toUtf8());
    file.flush();
    file.close();
}

void QosReporterCore::readLocalBuffer()
{
    QFile file(m_config.bufferFile);
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Removed before the text is checked, so a damaged file is not met again at the next start and
    // a good one is not queued twice.
    file.remove();
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << m_className + QStringLiteral("::readLocalBuffer the buffer was not a record, deleted");
        return;
    }
    // Queued as it was written, so it keeps the action time and common fields of the run that
    // wrote it.
    m_pendingRecords.append(text);
}

void QosReporterCore::getPushUrl()
{
    const RunEnvironmentFile environment(m_config.environmentFile);
    // From here on this replaces the base address from the config, so a later
    // requestTimeDifference() goes to the one read from the environment file.
    m_apiBase = environment.text(QStringLiteral("V2.4/formal"));
    m_pushUrl = environment.endpoint(m_config.formalHost, m_config.testHost, QStringLiteral("/client"));
    qDebug().noquote() << m_className + QStringLiteral("::getPushUrl pushUrl") << m_pushUrl;
}

void QosReporterCore::getDeviceInfo()
{
    m_deviceInfo = DeviceDescriptors::deviceInfo();
    m_osVersion = DeviceDescriptors::osVersion();
}

QString QosReporterCore::getNetType() const
{
    return DeviceDescriptors::netType();
}

QString QosReporterCore::getMacString() const
{
    const QString mac = DeviceDescriptors::macString();
    qDebug().noquote() << m_className + QStringLiteral("::getMacString()") << mac;
    return mac;
}

// Waits for the answer before returning, so the caller is held up for that time.
void QosReporterCore::requestTimeDifference()
{
    CommonParams::Params params;
    CommonParams::addTokenAndTime(params, QosEventTable::text(m_connectionData, QStringLiteral("token")));
    const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params);
    NetRequest request(QUrl(QStringLiteral("http://") + m_apiBase + QStringLiteral("/now")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.request().setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setTimeout(m_config.timeRequestTimeoutMs);
    const NetReply reply = request.post(body);
    // On failure the difference from an earlier request stays in use.
    if (!reply.ok()) {
        qDebug().noquote() << m_className + QStringLiteral("::requestTimeDifference no server time, the difference stays")
                           << m_timeDifference;
        return;
    }
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    // A missing "success", or one that is not a boolean, reads as false and also keeps the old
    // difference.
    if (answer.value(QLatin1String("success")).toBool() != true)
        return;
    // Server time minus local time: with 5000 from the server and 4200 here it is 800, which
    // getPushMsg() adds back to the local clock. Going through a variant accepts the time as a
    // number or as numeric text.
    m_timeDifference = answer.value(QLatin1String("data")).toVariant().toLongLong() - nowMs();
    // The handler was given the old difference, so the record is armed again. In the constructor's
    // call the common fields are still empty, and initCore() arms it once more with them.
    armCrashRecord();
}

QString QosReporterCore::newJoinMicActionId()
{
    // Seeded by the second of the day: two calls in one second agree.
    QRandomGenerator generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    QString id;
    for (int i = 0; i < 6; ++i)
        id += QString::number(generator.generate() % 10);
    m_joinMicActionId = id;
    return id;
}

QString QosReporterCore::h5NeedBasicData() const
{
    // Read from the snapshot, so these values are empty before initCore(); "appVersion" comes from
    // the current connection data.
    const auto common = [this](const char *key) { return QosEventTable::text(m_commonFields, QLatin1String(key)); };
    return QStringLiteral("&appType=lumo&appDeviceType=PC&deviceInfo=") + common("deviceInfo")
           + QStringLiteral("&deviceIdentity=") + common("deviceIdentity") + QStringLiteral("&osVersion=")
           + common("osVersion") + QStringLiteral("&appVersion=")
           + QosEventTable::text(m_connectionData, QStringLiteral("appVersion")) + QStringLiteral("&operatorType=")
           + QStringLiteral("&netType=") + common("networkType");
}

QByteArray QosReporterCore::crashRecordTemplate() const
{
    return crashTemplateOf(m_commonFields, m_lessonData, m_connectionData, m_variant);
}

void QosReporterCore::armCrashRecord() const
{
    // The result is not used: if the template is refused, armTemplate() logs it and the reporter
    // carries on.
    if (m_config.armCrashRecord)
        armTemplate(m_config.bufferFile, crashRecordTemplate(), m_timeDifference);
}

} // namespace onetoone_sitin
