/*
 * Posts picture files as multipart forms to two HTTP hosts, with session values signed into the
 * query string. The board upload runs asynchronously: m_upload follows the request and reports
 * through the two signals. The other two uploads wait for the reply and return a text to the
 * caller. The three uploads build their form with formWith() and stop before sending when the file
 * cannot be opened. The two lesson-picture paths share boardQuery() and an endpoint, while the
 * question upload signs a smaller set of values for the study host.
 */
#include "PreviewerLoadInforMation.h"

#include "classroom/board/LoadInforMation.h" // the classroom's: picture type and form file name
#include "pc-common/net/LuHttpClientUtils.h"
#include "classroom/services/LuServiceRequest.h"
#include "pc-common/net/NetRequest.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace previewer {

const QString LoadInforMation::kNull = QStringLiteral("str_Null");

namespace {

// Local time, not UTC. The hour runs on the 24-hour clock because the format has no AM/PM marker,
// so 2 pm gives 14.
QString timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

} // namespace

// Both hosts are read once here; a later change reaches this object only through the setters.
LoadInforMation::LoadInforMation(QObject *parent)
    : QObject(parent)
    , m_apiHost(LuHttpClient::getRunUrl(1))
    , m_studyHost(LuHttpClient::getRunUrl(0))
    , m_upload([this](bool ok) { emit sigUploadFileIamge(ok); }, [this](const QString &answer) { emit sigSendUrlHttp(answer); })
{
}

LoadInforMation::~LoadInforMation()
{
    // The callbacks given to m_upload capture this, so the upload is dropped while the object is
    // still whole.
    m_upload.drop(this);
}

QByteArray LoadInforMation::boardQuery() const
{
    const StudentData *record = StudentData::getInstance();
    // QMap sorts by key, so the order of this list has no effect on the query.
    const QMap<QString, QVariant> params{
        {QStringLiteral("apiVersion"), record->m_apiVersion},
        {QStringLiteral("appVersion"), record->m_appVersion},
        {QStringLiteral("lessonId"), record->m_lessonId},
        {QStringLiteral("teacherId"), record->m_teacher.userId},
        {QStringLiteral("timestamp"), timestamp()},
        {QStringLiteral("token"), record->m_token},
        {QStringLiteral("type"), QStringLiteral("TEA")},
    };
    return LuHttpClientUtils::encodedSignedQuery(params);
}

QHttpMultiPart *LoadInforMation::formWith(const QString &path, const QByteArray &partName, const QByteArray &fileName)
{
    // The file is a child of the form; the form goes with its request.
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto *file = new QFile(path, form);
    if (!file->open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "LoadInforMation: cannot open" << path;
        // Deleting the form deletes the QFile too, as its child.
        delete form;
        return nullptr;
    }
    QHttpPart part;
    // The leading :: picks the classroom's class; inside this namespace the bare name means this
    // one.
    part.setHeader(QNetworkRequest::ContentTypeHeader, ::LoadInforMation::contentTypeOf(path));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"") + partName + "\"; filename=\"" + fileName + '"');
    // The body is read from the device while the request is sent, so the file must stay open until
    // then.
    part.setBodyDevice(file);
    form->append(part);
    return form;
}

void LoadInforMation::uploadFileIamge(QString paths)
{
    // The previous upload is let go before the new form is built, so two uploads are not followed
    // at once.
    m_upload.drop(this);
    QHttpMultiPart *form = formWith(paths, "image", ::LoadInforMation::formFileName(paths));
    if (!form)
        return;
    // The query is already percent-encoded; fromEncoded() takes it as such instead of encoding it
    // a second time.
    NetRequest request(QUrl::fromEncoded("http://" + m_apiHost.toUtf8() + "/file/uploadLessonImg?" + boardQuery()));
    request.setTimeout(0); // an upload takes what it takes; the view shows its progress
    m_upload.follow(request.startPost(form, this), this);
}

void LoadInforMation::onUploadProgress(qint64 lens, qint64 totals)
{
    // All bytes sent is not yet an answer: the finished reply decides.
    Q_UNUSED(lens)
    Q_UNUSED(totals)
}

void LoadInforMation::upLoadError(QNetworkReply::NetworkError erros)
{
    m_upload.error(erros);
}

void LoadInforMation::onUploadReadyRead(QNetworkReply *reply)
{
    QString answer;
    // A reply that finish() turns down emits nothing here. Otherwise success is signalled first
    // and the address second.
    if (!m_upload.finish(reply, &answer))
        return;
    emit sigUploadFileIamge(true);
    emit sigSendUrlHttp(answer);
}

void LoadInforMation::httpUploadReadyRead()
{
    m_upload.handOnAnswer();
}

QString LoadInforMation::uploadImage(QString paths)
{
    QHttpMultiPart *form = formWith(paths, "image", ::LoadInforMation::formFileName(paths));
    if (!form)
        return QString();
    NetRequest request(QUrl::fromEncoded("http://" + m_apiHost.toUtf8() + "/file/uploadLessonImg?" + boardQuery()));
    request.setTimeout(m_imageTimeoutMs);
    const NetReply reply = request.post(form);
    // The test reads the raw bytes, so case and spacing must match exactly. Only then is the body
    // parsed for data.url.
    if (reply.body.contains("\"result\":\"success\"")) {
        const QString url = LuServiceRequest::toObject(reply.body)
                                .value(QLatin1String("data")).toObject()
                                .value(QLatin1String("url")).toString();
        emit sigUploadFileIamge(true);
        emit sigSendUrlHttp(url);
        return url;
    }
    qDebug().noquote() << "LoadInforMation::uploadImage" << QString::fromUtf8(reply.body);
    emit sigUploadFileIamge(false);
    return QString();
}

QString LoadInforMation::uploadQuestionImgOSS(QString planId, QString itemId, QString orderNumber, QString ImgName,
                                              QString filePath)
{
    const StudentData *record = StudentData::getInstance();
    // This form of arg() fills the five markers in one pass, so a "%1" inside an id or picture
    // name stays as it is.
    const QString key = QStringLiteral("lessonPlan/baseImage/%1/%2/%3/question/%4/%5")
                            .arg(record->m_lessonId, planId, itemId, orderNumber, ImgName);
    // The path comes percent-encoded: "my%20pic.png" must become "my pic.png" before the file can
    // be opened.
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(filePath.toUtf8()));
    QHttpMultiPart *form = formWith(path, "file", "file");
    if (!form)
        return kNull;
    const QMap<QString, QVariant> params{
        {QStringLiteral("key"), key},
        {QStringLiteral("timestamp"), timestamp()},
        {QStringLiteral("token"), record->m_token},
    };
    NetRequest request(QUrl::fromEncoded("http://" + m_studyHost.toUtf8() + "/api/lesson/upload/image?"
                                         + LuHttpClientUtils::encodedSignedQuery(params)));
    request.setTimeout(m_questionTimeoutMs);
    const NetReply reply = request.post(form);
    const QJsonObject object = LuServiceRequest::toObject(reply.body);
    // Here the result may be in upper or lower case.
    if (object.value(QLatin1String("result")).toString().toLower() == QLatin1String("success")) {
        // A text is returned as it stands, an object or array as compact JSON, and other values
        // through QVariant, so the number 12 becomes "12".
        const QJsonValue data = object.value(QLatin1String("data"));
        if (data.isString())
            return data.toString();
        if (data.isObject())
            return QString::fromUtf8(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
        if (data.isArray())
            return QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact));
        return data.toVariant().toString();
    }
    qDebug().noquote() << "LoadInforMation::uploadQuestionImgOSS"
                       << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return kNull;
}

} // namespace previewer
