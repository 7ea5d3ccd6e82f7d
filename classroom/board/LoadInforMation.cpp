/*
 * Uploads a lesson picture as a multipart form and fetches media files into a local folder. An
 * upload runs in the background under m_upload, with its outcome reported by sigUploadFileIamge
 * and the platform's answer by sigSendUrlHttp. A media download instead holds the caller and
 * returns the local path, or an empty string on failure; a file already in the folder is returned
 * without using the network.
 */
#include "LoadInforMation.h"

#include "BlockingDownload.h"
#include "pc-common/net/CommonParams.h"
#include "platform/os/DocumentsFolder.h"
#include "classroom/core/LessonValues.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "classroom/services/LuServiceRequest.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/PlainFileName.h"
#include "pc-common/profile/ProgramProfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QRegularExpression>
#include <QUrl>

LoadInforMation::LoadInforMation(QObject *parent)
    : QObject(parent)
    , m_upload([this](bool ok) { emit sigUploadFileIamge(ok); }, [this](const QString &answer) { emit sigSendUrlHttp(answer); })
{
}

LoadInforMation::~LoadInforMation()
{
    // The callbacks given to m_upload capture this object, so a running upload is let go before
    // its members are destroyed.
    m_upload.drop(this);
}

QString LoadInforMation::mediaFolder()
{
    return DocumentsFolder::subFolder(QStringLiteral("LUMO/Media"));
}

QString LoadInforMation::contentTypeOf(const QString &path)
{
    // The suffix of the file name: a dot in a folder name says nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]+$"));
    // "a.PNG" gives image/png and "a.jpg" gives image/jpeg; a missing suffix, or one with other
    // characters, also falls back to image/jpeg.
    if (suffix == QLatin1String("jpg") || !plain.match(suffix).hasMatch())
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + suffix;
}

QByteArray LoadInforMation::formFileName(const QString &path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    // A quote or line break would end the filename value or its header line early, so a"b.png is
    // sent as a%22b.png.
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return name;
}

void LoadInforMation::uploadFileIamge(QString paths)
{
    // Callers pass the path percent-encoded: "my%20pic.png" opens "my pic.png", and a literal
    // percent sign must arrive as %25.
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(paths.toUtf8()));

    // One upload is followed at a time; the previous one is dropped even if the new file then
    // cannot be opened.
    m_upload.drop(this);

    // The file is a child of the form, the form goes with the reply.
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    m_uploadFile = new QFile(path, form);
    if (!m_uploadFile->open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "LoadInforMation::uploadFileIamge cannot open" << path;
        // No reply owns the form yet, so it is deleted here and takes the file object with it.
        delete form;
        emit sigUploadFileIamge(false);
        return;
    }

    const LessonValues lesson = LessonValues::current();
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("teacherId"), lesson.teacherId);
    params.insert(QStringLiteral("lessonId"), lesson.lessonId);
    params.insert(QStringLiteral("type"), ProgramProfile::current().roomUserType);
    CommonParams::addVersions(params, lesson.apiVersion, lesson.appVersion);
    CommonParams::addTokenAndTime(params, lesson.token);
    // The signed fields travel in the address because the body carries only the picture.
    const QByteArray query = LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Utf8);

    QHttpPart image;
    image.setHeader(QNetworkRequest::ContentTypeHeader, contentTypeOf(path).toLower());
    image.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QByteArray("form-data; name=\"image\"; filename=\"") + formFileName(path) + '"');
    image.setBodyDevice(m_uploadFile);
    form->append(image);

    // The query is already percent-encoded, so the address is parsed as encoded bytes.
    const QUrl url = QUrl::fromEncoded("http://" + lesson.apiUrl.toUtf8() + "/file/uploadLessonImg?" + query);
    NetRequest request(url);
    request.setTimeout(0); // an upload takes what it takes; the user sees its progress
    m_upload.follow(request.startPost(form, this), this);
}

namespace {
bool &answerDecidesFlag()
{
    // One switch for the whole process, consulted by each object next to its own
    // m_successOnAnswer.
    static bool on = false;
    return on;
}
} // namespace

void LoadInforMation::setAnswerDecides(bool on)
{
    answerDecidesFlag() = on;
}

bool LoadInforMation::answerDecides()
{
    return answerDecidesFlag();
}

void LoadInforMation::onUploadProgress(qlonglong lens, qlonglong totals)
{
    // The platform may still refuse a picture it has received whole.
    if (m_successOnAnswer || answerDecides())
        return;
    // The network stack reports (0, 0) for a request that sent nothing before
    // it failed: that is no complete upload.
    if (totals > 0 && lens >= totals)
        emit sigUploadFileIamge(true);
}

void LoadInforMation::upLoadError(QNetworkReply::NetworkError erros)
{
    m_upload.error(erros);
}

void LoadInforMation::onUploadReadyRead(QNetworkReply *reply)
{
    QString answer;
    if (!m_upload.finish(reply, &answer))
        return;
    const QJsonObject object = LuServiceRequest::toObject(answer.toUtf8());
    // Only "fail", in upper or lower case, counts as a refusal; an answer object without "result"
    // passes as success.
    if (object.value(QLatin1String("result")).toString().toLower() == QLatin1String("fail")) {
        qDebug().noquote() << "LoadInforMation::onUploadReadyRead refused" << answer;
        emit sigUploadFileIamge(false);
        // The empty text keeps the pair of signals complete: status first, then answer, as on
        // success.
        emit sigSendUrlHttp(QString());
        return;
    }
    qDebug() << "onUploadReadyRead" << answer;
    emit sigUploadFileIamge(true);
    emit sigSendUrlHttp(answer);
}

void LoadInforMation::httpUploadReadyRead()
{
    m_upload.handOnAnswer();
}

QString LoadInforMation::downLoadMedia(QString mp3Url)
{
    const QString folder = mediaFolder();
    if (folder.isEmpty()) {
        qDebug().noquote() << "LoadInforMation::downLoadMedia cannot create the media folder";
        return QString();
    }
    // The query is cut only for the file name, while the download uses the full address.
    // "media/b.mp3?t=5" is stored as b.mp3, so addresses differing just in their query share one
    // file.
    const int query = mp3Url.indexOf(QLatin1Char('?'));
    const QString address = query < 0 ? mp3Url : mp3Url.left(query);
    // Without a slash lastIndexOf() gives -1, and the + 1 makes the name start at 0, keeping the
    // whole address.
    const QString name = PlainFileName::reduce(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1), mp3Url);
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo(path).isFile())
        return path;

    // Emitted only when a download is really needed, so a file already stored causes no loading
    // notice.
    emit sigLoadingMedia();
    const BlockingDownload::Result result = BlockingDownload::getToFile(
        QUrl(mp3Url), m_mediaTimeoutMs, path,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}});
    if (!result.ok) {
        qDebug().noquote() << "LoadInforMation::downLoadMedia failed" << name << result.error;
        return QString();
    }
    return path;
}
