#include "DebugLog.h"

#include "CommonParams.h"
#include "DocumentsFolder.h"
#include "HomeSession.h"
#include "LuHttpClient.h"
#include "LuHttpClientUtils.h"
#include "NetRequest.h"
#include "ProgramPath.h"

#include "../pc-common/log/DebugLog.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace home {

namespace {
::DebugLog *core()
{
    return ::DebugLog::getInstance();
}
} // namespace

DebugLog *DebugLog::getInstance()
{
    static DebugLog *instance = new DebugLog;
    return instance;
}

DebugLog::DebugLog()
{
    // The home writes every text, heartbeats and trails included.
    core()->setContentFilter(false);
}

void DebugLog::installMessageHandler()
{
    ::DebugLog::installMessageHandler();
}

void DebugLog::setClient(LuHttpClient *client)
{
    m_client = client;
}

void DebugLog::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

void DebugLog::setUploadWait(int ms)
{
    m_uploadWaitMs = ms;
}

QString DebugLog::baseUrl() const
{
    return (m_client ? m_client : LuHttpClient::getInstance())->baseUrl();
}

bool DebugLog::openLogFile(const QString &programFileName)
{
    const QString folder = m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
    const QString path = folder + QLatin1Char('/') + ::DebugLog::logFileName(programFileName, QDate::currentDate());
    HomeSession::instance().currentLogPath = path;
    if (!doUpgrade_LocalLogInfo_To_Server_Once(path))
        doUpgrade_LocalLogInfo_To_Server_Once(path);
    return core()->openFile(path);
}

bool DebugLog::uploadCurrentLog()
{
    const QString path = HomeSession::instance().currentLogPath;
    if (!doUpgrade_LocalLogInfo_To_Server_Once(path))
        doUpgrade_LocalLogInfo_To_Server_Once(path);
    return true;
}

bool DebugLog::doUpgrade_LocalLogInfo_To_Server_Once(const QString &path)
{
    core()->closeLogFile();

    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QFileInfo info(decoded);
    QFile file(decoded);
    if (!info.exists() || !file.open(QIODevice::ReadOnly) || file.size() == 0) {
        qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: " << decoded << info.exists() << info.size();
        return true;
    }

    const HomeSession &session = HomeSession::instance();
    CommonParams::Params params;
    CommonParams::addVersions(params, session.apiVersion, session.appVersion);
    params.insert(QStringLiteral("lessonId"), doGetLessonID());
    CommonParams::addTokenAndTime(params, session.token);
    // Percent-encoded, so that a login name cannot change the query; signed over the raw values.
    const QUrl url(baseUrl() + QStringLiteral("/log/logUpload?")
                   + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params)));

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QStringLiteral("multipartFile"), decoded));
    part.setBodyDevice(&file);
    form->append(part);

    QUrl shown = url;
    QUrlQuery query(shown);
    query.removeAllQueryItems(QStringLiteral("token"));
    shown.setQuery(query);
    qDebug().noquote() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once:  " << shown.toString();

    NetRequest request(url);
    request.setTimeout(m_uploadWaitMs);
    const NetReply reply = request.post(form);
    file.close();

    const QJsonObject dataObject = QJsonDocument::fromJson(reply.body).object();
    if (reply.answered()
        && dataObject.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")) {
        QFile::remove(decoded);
        return true;
    }
    qDebug().noquote() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once dataObject: "
                       << QString::fromUtf8(QJsonDocument(dataObject).toJson(QJsonDocument::Compact));
    return false;
}

QString DebugLog::doGetLessonID() const
{
    const QString login = HomeSession::instance().loginName;
    const QString fallback = login + QLatin1Char('_')
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hhmmss"));
    qDebug().noquote() << "DebugLog::doGetLessonID" << fallback;

    const QString folder = DocumentsFolder::path() + QStringLiteral("/Lumo/temp/");
    if (!QDir(folder).exists()) {
        qDebug() << "DebugLog::doGetLessonID !isDir.exists";
        return fallback;
    }
    QFile file(folder + QStringLiteral("stutemp.ini"));
    if (!file.exists()) {
        qDebug() << "DebugLog::doGetLessonID !QFile.exists";
        return fallback;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "DebugLog::doGetLessonID !file.open";
        return fallback;
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (text.length() < 1) {
        qDebug() << "DebugLog::doGetLessonID backDatas.length() < 1";
        return fallback;
    }
    const QJsonDocument lesson = QJsonDocument::fromJson(text.left(text.indexOf(QStringLiteral("###"))).toUtf8());
    const QJsonValue data = lesson.object().value(QStringLiteral("data"));
    if (!lesson.isObject() || !data.isObject())
        return fallback + QLatin1Char('_') + login;
    const QJsonValue lessonId = data.toObject().value(QStringLiteral("lessonId"));
    const QString id = lessonId.isDouble() ? QString::number(qint64(lessonId.toDouble())) : lessonId.toVariant().toString();
    return id + QLatin1Char('_') + login;
}

} // namespace home
