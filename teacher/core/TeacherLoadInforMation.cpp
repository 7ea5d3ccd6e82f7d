/*
 * Fetches lesson media into a local folder and uploads board and question images, with the caller
 * waiting until the request ends. A download first looks for a file of the same name in the
 * folder, and hands a record of the network attempt to the sink. Both uploads sign a query from
 * the current lesson values, pass the file to postImage as a multipart body and look for "success"
 * in the JSON answer. They differ in service address, time limit, the shape of "data" and what the
 * caller gets on failure.
 */
#include "TeacherLoadInforMation.h"

#include "classroom/board/BlockingDownload.h"
#include "pc-common/net/CommonParams.h"
#include "classroom/core/LessonValues.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/qos/LuQosManager.h"
#include "classroom/services/LuServiceRequest.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/PlainFileName.h"
#include "pc-common/profile/ProgramProfile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrl>

namespace {

// Undoes percent-encoding in a path before the file is opened: "a%20b.png" becomes "a b.png".
QString decoded(const QString &path)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

// The signed query of the lesson-image service.
QByteArray lessonImageQuery()
{
    // One copy serves the whole query, so ids, versions and token come from the same reading of
    // the lesson.
    const LessonValues lesson = LessonValues::current();
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("teacherId"), lesson.ownUserId);
    params.insert(QStringLiteral("lessonId"), lesson.lessonId);
    params.insert(QStringLiteral("type"), ProgramProfile::current().roomUserType);
    CommonParams::addVersions(params, lesson.apiVersion, lesson.appVersion);
    CommonParams::addTokenAndTime(params, lesson.token);
    // Signing comes last: a parameter put into the map after this call would be missing from the
    // query.
    return LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Utf8);
}

} // namespace

TeacherLoadInforMation::TeacherLoadInforMation(QObject *parent)
    : LoadInforMation(parent)
{
    setMediaTimeout(kTeacherMediaTimeoutMs);
    setUploadSuccessOnAnswer(true);
    // The default sink, which setRecordSink replaces. An empty function turns the reports off,
    // since downLoadMedia tests it before the call.
    m_recordSink = [](const QJsonObject &record) {
        LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("LUMcourseware"), record);
    };
}

void TeacherLoadInforMation::setUploadTimeouts(int imageMs, int questionMs)
{
    m_imageTimeoutMs = imageMs;
    m_questionTimeoutMs = questionMs;
}

QString TeacherLoadInforMation::downLoadMedia(QString mediaUrl)
{
    // A nested call from the wait below would start a second download of its own.
    if (m_busy)
        return QString();
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    const QString folder = mediaFolder();
    if (folder.isEmpty()) {
        qWarning() << "TeacherLoadInforMation::downLoadMedia cannot create the media folder";
        return QString();
    }
    // The query is cut off before the name is taken, so ".../a/song.mp3?k=x/y" gives "song.mp3"
    // and not "y".
    const int query = mediaUrl.indexOf(QLatin1Char('?'));
    const QString address = query < 0 ? mediaUrl : mediaUrl.left(query);
    // The name comes from outside: it stays one plain file name in the media folder.
    const QString name = PlainFileName::reduce(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1), mediaUrl);
    // The name alone decides the path, so a later call for the same address finds the file stored
    // by an earlier one.
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo(path).isFile())
        return path;

    emit sigLoadingMp3();
    // Raised only around the wait and lowered before the signal and the sink below, so a handler
    // of either may start the next download.
    m_busy = true;
    const BlockingDownload::Result result = BlockingDownload::getToFile(
        QUrl(mediaUrl), mediaTimeout(), path,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}});
    m_busy = false;
    // Only a timeout has a signal of its own; other failures show in the log and in the empty
    // return value.
    if (result.timedOut)
        emit sigDowloadFail();
    if (!result.ok)
        qDebug().noquote() << "TeacherLoadInforMation::downLoadMedia failed" << name << result.error;
    // Failed attempts are recorded too. "downLoadResult" goes by result.arrived while the return
    // value goes by result.ok, so the two can differ. A file served from the folder returned
    // earlier and leaves no record.
    if (m_recordSink) {
        // The type is the text after the last dot: "song.mp3" gives "mp3", a name without a dot
        // gives an empty type.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        m_recordSink(QJsonObject{
            {QStringLiteral("downLoadResult"), result.arrived > 0 ? QStringLiteral("success") : QStringLiteral("failed")},
            {QStringLiteral("coursewareUrl"), mediaUrl},
            {QStringLiteral("fileName"), name},
            {QStringLiteral("fileType"), dot < 0 ? QString() : name.mid(dot + 1)},
            {QStringLiteral("startDownLoadTime"), QString::number(started)},
            {QStringLiteral("endDownLoadTime"), QString::number(QDateTime::currentMSecsSinceEpoch())}});
    }
    return result.ok ? path : QString();
}

// Posts one file as a form with a single part and returns the answer's body. The body can be empty
// for several reasons, so opened tells the caller whether the local file was the cause.
QByteArray TeacherLoadInforMation::postImage(const QString &url, const QString &path, const QByteArray &disposition,
                                             int timeoutMs, bool *opened)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The form is the file's parent: deleting the form closes and frees the file as well.
    auto *file = new QFile(path, form);
    *opened = file->open(QIODevice::ReadOnly);
    if (!*opened) {
        delete form;
        return QByteArray();
    }
    QHttpPart image;
    image.setHeader(QNetworkRequest::ContentTypeHeader, contentTypeOf(path));
    image.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    // The part reads from the file while sending and does not own it, so the file must stay open
    // until the post has ended.
    image.setBodyDevice(file);
    form->append(image);
    // The address already carries an encoded query, so it is parsed as encoded text.
    NetRequest request(QUrl::fromEncoded(url.toUtf8()));
    request.setTimeout(timeoutMs);
    return request.post(form).body;
}

QString TeacherLoadInforMation::uploadImage(QString paths)
{
    const QString path = decoded(paths);
    const LessonValues lesson = LessonValues::current();
    const QString url = QStringLiteral("http://") + lesson.apiUrl + QStringLiteral("/file/uploadLessonImg?")
                        + QString::fromLatin1(lessonImageQuery());
    bool opened = false;
    const QByteArray body = postImage(url, path,
                                      QByteArray("form-data; name=\"image\"; filename=\"") + formFileName(path) + '"',
                                      m_imageTimeoutMs, &opened);
    // Nothing was sent, and neither upload signal is emitted; the caller learns of it from the
    // empty result.
    if (!opened) {
        qDebug().noquote() << "upload image open fail " << path;
        return QString();
    }
    const QJsonObject answer = LuServiceRequest::toObject(body);
    // Letter case does not matter here, and an answer without "result" compares as empty text and
    // counts as a failure.
    if (answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")) {
        const QString imageUrl = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("url")).toString();
        emit sigUploadFileIamge(true);
        emit sigSendUrlHttp(imageUrl);
        return imageUrl;
    }
    qDebug().noquote() << "======loading::uploadImage failed========" << body.size();
    emit sigUploadFileIamge(false);
    return QString();
}

// Builds the storage key from the lesson and the four ids and names. Unlike uploadImage it emits
// no signal, so the return value alone carries the outcome.
QString TeacherLoadInforMation::uploadQuestionImgOSS(QString planId, QString itemId, QString orderNumber,
                                                     QString ImgName, QString filePath)
{
    const LessonValues lesson = LessonValues::current();
    // Lesson 12, plan 3, item 4, order 1 and "a.png" give
    // "lessonPlan/baseImage/12/3/4/question/1/a.png". The five texts go in at one pass, so a "%1"
    // inside a name stays as it is.
    const QString key = QStringLiteral("lessonPlan/baseImage/%1/%2/%3/question/%4/%5")
                            .arg(lesson.lessonId, planId, itemId, orderNumber, ImgName);
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("key"), key);
    CommonParams::addTokenAndTime(params, lesson.token);
    const QString url = QStringLiteral("http://") + lesson.studyUrl + QStringLiteral("/api/lesson/upload/image?")
                        + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Utf8));
    bool opened = false;
    const QByteArray body = postImage(url, decoded(filePath), QByteArrayLiteral("form-data; name=\"file\"; filename=\"file\""),
                                      m_questionTimeoutMs, &opened);
    if (!opened)
        return QString();
    const QJsonObject answer = LuServiceRequest::toObject(body);
    // Here "data" is the address itself, where uploadImage reads an object with "url".
    if (answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success"))
        return answer.value(QStringLiteral("data")).toString();
    qDebug().noquote() << "LoadInforMation::uploadQuestionImgOSS failed" << body.size();
    return QStringLiteral("str_Null");
}
