#include "ChannelHttpUtils.h"

#include <LuHttpClientUtils.h>
#include <LumoSettings.h>
#include <ProgramPath.h>
#include <RunEnvironmentFile.h>

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

ChannelHttpUtils *ChannelHttpUtils::getInstance()
{
    static ChannelHttpUtils utils;
    return &utils;
}

ChannelHttpUtils::ChannelHttpUtils() = default;

void ChannelHttpUtils::resetCaches()
{
    m_cache[0].clear();
    m_cache[1].clear();
    m_environmentType.clear();
}

QString ChannelHttpUtils::getRunUrl(int selector, const QString &appPath, const QString &appName)
{
    Q_UNUSED(appName) // the file lies beside the program, whatever its name
    const bool cached = selector == 0 || selector == 1;
    if (cached && !m_cache[selector].isEmpty())
        return m_cache[selector];

    const QString defaultBase = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    QString base;
    if (cached) {
        const RunEnvironmentFile env(ProgramPath::besideOf(appPath, QStringLiteral("Dodud.dll")));
        base = env.selectedBase(selector == 0 ? QStringLiteral("Study") : QStringLiteral("V2.4"));
    }
    if (base.isEmpty())
        base = defaultBase;

    m_environmentType = environmentTypeOf(base);
    if (cached)
        m_cache[selector] = base;
    return base;
}

QString ChannelHttpUtils::getCurrentEnvironmentType() const
{
    return m_environmentType;
}

QString ChannelHttpUtils::environmentTypeOf(const QString &base)
{
    static const char *const known[][2] = {
        {"pre-", "pre"}, {"stage-", "stage"}, {"dev-", "dev"}, {"stage2-", "stage2"}, {"stage3-", "stage3"}};
    for (const auto &k : known) {
        if (base.contains(QLatin1String(k[0])))
            return QLatin1String(k[1]);
    }
    const int dash = base.indexOf(QLatin1Char('-'));
    return dash >= 0 ? base.left(dash) : QStringLiteral("api");
}

QByteArray ChannelHttpUtils::httpPostForm(const QString &url, const QMap<QString, QVariant> &params)
{
    QNetworkAccessManager manager;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"PLACEHOLDER\"").replace(QStringLiteral("PLACEHOLDER"),
                                                                                  it.key()));
        part.setBody(it.value().toString().toUtf8());
        form->append(part);
    }
    QNetworkReply *reply = manager.post(QNetworkRequest(QUrl(url)), form);
    form->setParent(reply);

    // The wait is bounded: a platform that never answers must not hold the classroom.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_postTimeoutMs);
    loop.exec();

    QByteArray body;
    const bool inTime = reply->isFinished();
    if (!inTime)
        reply->abort();
    if (inTime && reply->error() == QNetworkReply::NoError) {
        body = reply->readAll();
    } else {
        qDebug() << "ChannelHttpUtils::httpPostForm failed" << (inTime ? reply->errorString() : QStringLiteral("time out"));
        emit onRequstTimerOut();
    }
    delete reply;
    return body;
}

QJsonObject ChannelHttpUtils::postSigned(const QString &url, QMap<QString, QVariant> params, const QString &token)
{
    params.insert(QStringLiteral("token"), token);
    params.insert(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    LuHttpClientUtils::addSign(params);
    return QJsonDocument::fromJson(httpPostForm(url, params)).object();
}
