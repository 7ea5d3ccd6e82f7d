/*
 * Builds one JSON text per event from the common fields, the event's own fields and the corrected
 * time, and queues it for pushing or writes it to the buffer file. initQosManager() has to run
 * first, because it takes the snapshot of common fields that later records start from. Once a
 * reply is in, answered() decides whether the record in flight is dropped or queued again, and
 * whether pushing goes on.
 */
#include "QosRecordReporter.h"

#include "pc-common/pingback/DeviceDescriptors.h"
#include "pc-common/json/JsonNumber.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTime>

namespace {

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A number or a numeric text, as a signed 64-bit decimal; "0" otherwise.
QString idTextOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        // An empty result from truncatedText() is reported as "0", so the id field is not left
        // blank.
        const QString text = JsonNumber::truncatedText(value);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    // A value that is not a string reads as empty text here and fails the conversion, so null, a
    // boolean and a missing id all end as "0". "0042" becomes "42", and "12x" becomes "0".
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok ? QString::number(id) : QStringLiteral("0");
}

} // namespace

QosRecordReporter::QosRecordReporter(const Config &config, QObject *parent)
    : QosRecordSender(config, config.owner.isEmpty() ? QStringLiteral("QosRecordReporter") : config.owner, parent)
    , m_variant(config.variant)
{
}

void QosRecordReporter::initQosManager(const QString &initData, const QString &userType)
{
    // getBasicJsonData() reads the lesson data, the connection data and the user type, so the
    // snapshot has to follow startRecords(), which is given them.
    startRecords(initData, userType);
    m_commonFields = getBasicJsonData();
}

QJsonObject QosRecordReporter::getBasicJsonData() const
{
    const QJsonValue lessonType = lessonData().value(QLatin1String("lessonType"));
    const QString mac = DeviceDescriptors::macString();
    qDebug().noquote() << owner() + QStringLiteral("::getMacString()") << mac;

    QJsonObject basic;
    basic.insert(QStringLiteral("appType"), QStringLiteral("lumo"));
    basic.insert(QStringLiteral("appDeviceType"), QStringLiteral("PC"));
    basic.insert(QStringLiteral("appVersion"), textOf(connectionData(), QStringLiteral("appVersion")));
    // A missing lesson type stays an empty text, while one that is present but not a whole number
    // becomes "0".
    basic.insert(QStringLiteral("lessonType"), lessonType.isUndefined() ? QString() : QosEventRecords::integerText(lessonType));
    basic.insert(QStringLiteral("deviceType"), QStringLiteral("PC"));
    basic.insert(QStringLiteral("deviceInfo"), m_deviceInfo);
    basic.insert(QStringLiteral("deviceIdentity"), mac);
    basic.insert(QStringLiteral("osVersion"), m_osVersion);
    basic.insert(QStringLiteral("lessonId"), idTextOf(lessonData().value(QLatin1String("lessonId"))));
    basic.insert(QStringLiteral("userType"), userType());
    basic.insert(QStringLiteral("userName"), textOf(connectionData(), QStringLiteral("userName")));
    basic.insert(QStringLiteral("userId"), textOf(connectionData(), QStringLiteral("id")));
    basic.insert(QStringLiteral("networkType"), DeviceDescriptors::netType());
    basic.insert(QStringLiteral("operatorType"), QString());
    return basic;
}

QString QosRecordReporter::getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const
{
    // Works on a copy, because the event's rules may overwrite or remove common fields that the
    // next event needs.
    QJsonObject data = m_commonFields;
    QJsonObject record;
    const QString sent = QosEventRecords::apply(msgHeaderType, {msgData, lessonData(), connectionData()}, m_variant,
                                                data);
    // An event not in the table still gives a record, with the common fields and the time but no
    // "msgType"; its own fields are not included.
    if (!sent.isEmpty())
        record.insert(QStringLiteral("msgType"), sent);
    // Written after apply(), so no rule can replace it. A double is exact for whole numbers up to
    // 2^53, about 9.0e15, which is ample for a time in milliseconds.
    data.insert(QStringLiteral("actionTime"), double(nowMs() + timeDifference()));
    record.insert(QStringLiteral("data"), data);
    qDebug().noquote() << owner() + QStringLiteral("::getPushMsg msgObj") << record;
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void QosRecordReporter::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QString record = getPushMsg(msgHeaderType, msgData);
    QJsonParseError error;
    QJsonDocument::fromJson(record.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    enqueue(record);
}

void QosRecordReporter::enqueue(const QString &record)
{
    // The whole text is compared, action time included, so the same event a millisecond later
    // counts as a new record.
    if (!m_pendingRecords.contains(record))
        m_pendingRecords.append(record);
}

void QosRecordReporter::answered(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError) {
        // A record the endpoint did not take is not sent again.
        if (resultOf(reply) == QLatin1String("success"))
            m_notFoundCount = 0;
        m_recordInFlight.clear();
        pumpLater();
        return;
    }

    // Must come before the clear below. The record joins the end of the queue, behind those that
    // were waiting.
    enqueue(m_recordInFlight);
    m_recordInFlight.clear();
    // Without an HTTP answer, as after a lost connection, the attribute is empty and the status is
    // 0, so such failures do not count towards the limit.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qDebug().noquote() << owner() + QStringLiteral("::onPushMsgToServerReply error") << reply->error() << status;
    // An endpoint that keeps saying it does not exist ends the pushing for this run.
    if (status == 404 && ++m_notFoundCount >= kMaxNotFoundReplies)
        return;
    pumpLater();
}

void QosRecordReporter::writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QByteArray record = getPushMsg(msgHeaderType, msgData).toUtf8();
    QFile file(settings().bufferFile);
    // Truncating drops what the file held, so it keeps only the latest record.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    file.write(record);
    file.flush();
    file.close();
}

// The id depends only on the seed: at 00:01:05 that is 65, and the same second on another day
// gives the same six digits.
QString QosRecordReporter::makeJoinMicActionId()
{
    // Seeded by the second of the day: ids made within one second agree.
    QRandomGenerator generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    QString id;
    for (int i = 0; i < 6; ++i)
        id += QString::number(generator.generate() % 10);
    m_joinMicActionId = id;
    return id;
}

QString QosRecordReporter::getH5NeedBasicData() const
{
    // These values come from the snapshot and are empty before initQosManager(); "appVersion"
    // below is read from the connection data at the time of the call.
    const auto common = [this](const char *key) { return textOf(m_commonFields, QLatin1String(key)); };
    return QStringLiteral("&appType=lumo&appDeviceType=PC&deviceInfo=") + common("deviceInfo")
           + QStringLiteral("&deviceIdentity=") + common("deviceIdentity") + QStringLiteral("&osVersion=")
           + common("osVersion") + QStringLiteral("&appVersion=")
           + textOf(connectionData(), QStringLiteral("appVersion")) + QStringLiteral("&operatorType=")
           + QStringLiteral("&netType=") + common("networkType");
}
