#include "LuHttpClient.h"

#include "RequestValues.h"
#include "StudentData.h"

#include <QDebug>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrl>

LuHttpClient::LuHttpClient(QObject *parent)
    : QObject(parent)
{
}

LuHttpClient *LuHttpClient::getInstance()
{
    static LuHttpClient *instance = nullptr;
    if (!instance) {
        instance = new LuHttpClient;
        StudentData *data = StudentData::gestance();
        RequestValues::token() = data->m_token;
        RequestValues::apiVersion() = data->m_apiVersion;
        RequestValues::appVersion() = data->m_appVersion;
    }
    return instance;
}

void LuHttpClient::setTimeouts(int requestTimeoutMs, int postBackstopMs)
{
    m_requestTimeoutMs = requestTimeoutMs;
    m_postBackstopMs = postBackstopMs;
}

// True when the reply finished before `deadline` (and the backstop) ran out.
bool LuHttpClient::waitForReply(QNetworkReply *reply, QTimer *deadline, int backstopMs)
{
    if (reply->isFinished())
        return true;
    if (!deadline->isActive())
        return false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer backstop;
    if (backstopMs > 0) {
        backstop.setSingleShot(true);
        connect(&backstop, &QTimer::timeout, &loop, &QEventLoop::quit);
        backstop.start(backstopMs);
    }
    loop.exec();
    return reply->isFinished();
}

static QString commonParams(const QMap<QString, QVariant> &params)
{
    QStringList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
    return pairs.join(QLatin1Char('&'));
}

static QString forLog(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    auto *manager = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json;charset=UTF-8"));
    request.setRawHeader("X-AUTH-TOKEN", RequestValues::token().toLatin1());
    request.setRawHeader("Common-Params", commonParams(params).toLatin1());

    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(m_requestTimeoutMs);
    QNetworkReply *reply = manager->get(request);
    deadline.start();
    bool finished = waitForReply(reply, &deadline, 0);

    bool failed = false;
    if (finished && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 302) {
        const QUrl target = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        // The token header goes along; never let it drop from TLS to plain text.
        if (target.isEmpty() || !target.isValid()
            || (reply->url().scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))) {
            qWarning() << "LuHttpClient::httpGetRequest redirect refused" << forLog(target);
            failed = true;
        } else {
            request.setUrl(target);
            reply->deleteLater();
            reply = manager->get(request);
            finished = waitForReply(reply, &deadline, 0);
        }
    }

    QByteArray result;
    if (!finished) {
        qWarning() << "LuHttpClient::httpGetRequest time out" << forLog(request.url());
        reply->abort();
    } else if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "LuHttpClient::httpGetRequest error" << reply->error() << forLog(request.url());
    } else if (!failed) {
        result = reply->readAll();
    }
    deadline.stop();
    reply->deleteLater();
    manager->deleteLater();
    return result;
}

QByteArray LuHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    auto *manager = new QNetworkAccessManager;
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString::fromLatin1("form-data; name=\"PLACEHOLDER\"").replace(QLatin1String("PLACEHOLDER"), it.key()));
        part.setBody(it.value().toByteArray());
        multiPart->append(part);
    }
    const QUrl target(url, QUrl::TolerantMode);
    QNetworkReply *reply = manager->post(QNetworkRequest(target), multiPart);
    multiPart->setParent(reply);
    qDebug() << "QNetworkReply * reply = networ" << multiPart;

    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(m_requestTimeoutMs);
    deadline.start();
    const bool finished = waitForReply(reply, &deadline, m_postBackstopMs);
    deadline.stop();

    QByteArray result;
    if (!finished) {
        qWarning() << "LuHttpClient::httpPostMultipart time out" << forLog(target);
        reply->abort();
        reply->deleteLater();
        manager->deleteLater();
        emit onRequstTimerOut();
        emit onTimerOut();
        return result;
    }
    if (reply->error() == QNetworkReply::NoError)
        result = reply->readAll();
    else
        qWarning() << "LuHttpClient::httpPostMultipart error" << reply->error() << forLog(target);
    reply->deleteLater();
    manager->deleteLater();
    return result;
}
