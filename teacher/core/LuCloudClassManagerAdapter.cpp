#include "LuCloudClassManagerAdapter.h"

#include "CommonParams.h"
#include "LessonValues.h"
#include "LuHttpClient.h"
#include "LuHttpClientUtils.h"
#include "LuServiceRequest.h"
#include "LumoSettings.h"
#include "NetRequest.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {

const QString kTeacherType = QStringLiteral("TEA");

QString text(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

int whole(const QJsonObject &o, const QString &key)
{
    return LuServiceRequest::wholeInt(o.value(key));
}

qint64 id(const QJsonObject &o, const QString &key)
{
    return LuServiceRequest::idOf(o.value(key));
}

QJsonArray array(const QJsonObject &o, const QString &key)
{
    return o.value(key).toArray();
}

double number(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : 0.0;
}

QString decimal(qint64 n)
{
    return QString::number(n);
}

} // namespace

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : QObject(parent)
    , m_httpClient(LuHttpClient::getInstance())
    , m_repeatLessonTime(new QTimer(this))
{
    connect(m_httpClient, &LuHttpClient::onRequstTimerOut, this, &LuCloudClassManagerAdapter::requestTimerOut);
    const LessonValues lesson = LessonValues::current();
    m_studyBase = lesson.studyUrl;
    m_apiBase = lesson.apiUrl;
    qDebug().noquote() << "*******m_currentIp********" << m_studyBase << m_apiBase;
    m_repeatLessonTime->setInterval(kRepeatLessonMs);
    m_repeatLessonTime->setSingleShot(false);
    connect(m_repeatLessonTime, &QTimer::timeout, this, &LuCloudClassManagerAdapter::onRepeatLessonTick);
    bool ok = false;
    const int repeats = LumoSettings::text(QStringLiteral("TeacherClassroom/questionDetailRepeats")).toInt(&ok);
    if (ok && repeats >= 0)
        m_detailRepeats = repeats;
    const int wait = LumoSettings::text(QStringLiteral("TeacherClassroom/questionDetailTimeoutMs")).toInt(&ok);
    if (ok && wait > 0)
        m_detailTimeoutMs = wait;
}

void LuCloudClassManagerAdapter::setRepeatLessonInterval(int ms)
{
    m_repeatLessonTime->setInterval(ms);
}

bool LuCloudClassManagerAdapter::repeatLessonActive() const
{
    return m_repeatLessonTime->isActive();
}

QJsonObject LuCloudClassManagerAdapter::signedPost(const QString &base, const QString &path, Params params,
                                                   bool signIt, QByteArray *body)
{
    CommonParams::addTokenAndTime(params, LessonValues::current().token);
    if (signIt)
        LuServiceRequest::sign(params);
    const QByteArray got = LuServiceRequest::post(m_httpClient, QStringLiteral("http://") + base + path, params);
    if (body)
        *body = got;
    return LuServiceRequest::toObject(got);
}

// ---- the lesson list and its store ------------------------------------------

void LuCloudClassManagerAdapter::getLessonList()
{
    m_repeatLessonCount = 0;
    runLessonList();
}

void LuCloudClassManagerAdapter::onRepeatLessonTick()
{
    // A tick inside a waiting request would nest another wait in it.
    if (m_lessonListWaiting) {
        qDebug() << "LuCloudClassManagerAdapter::getLessonList: a request still waits, tick skipped";
        return;
    }
    runLessonList();
}

void LuCloudClassManagerAdapter::runLessonList()
{
    const LessonValues lesson = LessonValues::current();
    qDebug().noquote() << "LuCloudClassManagerAdapter::getLessonList::" << lesson.lessonId;
    Params params;
    params.insert(QStringLiteral("lessonId"), lesson.lessonId);
    params.insert(QStringLiteral("userType"), kTeacherType);
    params.insert(QStringLiteral("appVersion"), lesson.appVersion);
    params.insert(QStringLiteral("apiVersion"), lesson.apiVersion);
    const QString path = QStringLiteral("/api/lessonPlan/getLessonList");
    qDebug().noquote() << "==LuCloudClassManagerAdapter::getLessonList::url==" << QStringLiteral("http://") + m_apiBase + path;
    QByteArray body;
    m_lessonListWaiting = true;
    const QJsonObject reply = signedPost(m_apiBase, path, params, true, &body);
    m_lessonListWaiting = false;

    if (m_repeatLessonCount >= kRepeatLessonLimit) {
        // At the limit the retries end; only a view's new call starts them again.
        m_repeatLessonTime->stop();
        emit sigLoadLessonFail();
        return;
    }
    if (body.isEmpty()) {
        qDebug() << "========m_repeatLessonTime::reStart=========" << body.size() << m_repeatLessonCount;
        m_repeatLessonTime->start();
        ++m_repeatLessonCount;
        return;
    }
    QJsonArray data;
    if (LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        data = reply.value(QStringLiteral("data")).toArray();
        m_planItems.clear();
        m_itemEntries.clear();
        m_planDocuments.clear();
        const qint64 lessonNo = LuServiceRequest::idFromText(lesson.lessonId);
        for (const QJsonValue &value : qAsConst(data)) {
            const QJsonObject element = value.toObject();
            const QJsonObject planInfo = element.value(QStringLiteral("planInfo")).toObject();
            const int planType = whole(element, QStringLiteral("planType"));
            const qint64 planId = id(planInfo, QStringLiteral("planId"));
            if (planType == 2 || planType == 100) {
                m_planDocuments[planId] =
                    planInfo.value(QStringLiteral("lessonDoc")).toObject().value(QStringLiteral("images")).toArray();
            } else {
                storeLessonPlanItems(planId, array(planInfo, QStringLiteral("items")));
                getErrorReasons(lessonNo, planId);
            }
        }
        m_repeatLessonTime->stop();
    } else {
        qWarning().noquote() << "LuCloudClassManagerAdapter::getLessonList failed::" << LuServiceRequest::compact(reply);
    }
    emit sigHandoutInfo(data);
}

void LuCloudClassManagerAdapter::storeLessonPlanItems(qint64 planId, const QJsonArray &items)
{
    m_planItems[planId] = items;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const qint64 itemId = id(item, QStringLiteral("itemId"));
        const QJsonArray questions = array(item, QStringLiteral("questionInfos"));
        if (!questions.isEmpty()) {
            Entries entries;
            for (const QJsonValue &q : questions)
                entries.insert(text(q.toObject(), QStringLiteral("id")), q.toObject());
            m_itemEntries[itemId] = entries;
        }
        const QJsonArray resources = array(item, QStringLiteral("resourceContents"));
        if (!resources.isEmpty()) {
            Entries entries;
            for (const QJsonValue &r : resources)
                entries.insert(text(r.toObject(), QStringLiteral("resourceId")), r.toObject());
            m_itemEntries[itemId] = entries;
        }
    }
}

void LuCloudClassManagerAdapter::getErrorReasons(qint64 lessonId, qint64 planId)
{
    qDebug() << "LuCloudClassManagerAdapter::getErrorReasons::" << lessonId << planId;
    const auto cached = m_errorReasons.constFind(planId);
    if (cached != m_errorReasons.constEnd()) {
        qDebug().noquote() << "LuCloudClassManagerAdapter::getErrorReasons::errorData" << planId
                           << QString::fromUtf8(QJsonDocument(cached.value()).toJson(QJsonDocument::Compact));
        emit sigErrorList(cached.value());
        return;
    }
    const LessonValues lesson = LessonValues::current();
    Params params;
    params.insert(QStringLiteral("lessonId"), decimal(lessonId));
    params.insert(QStringLiteral("planId"), decimal(planId));
    params.insert(QStringLiteral("appVersion"), lesson.appVersion);
    params.insert(QStringLiteral("apiVersion"), lesson.apiVersion);
    const QString path = QStringLiteral("/api/lessonPlan/getErrorReasons");
    qDebug().noquote() << "******LuCloudClassManagerAdapter::getErrorReasons******" << QStringLiteral("http://") + m_studyBase + path;
    const QJsonObject reply = signedPost(m_studyBase, path, params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        qWarning().noquote() << "LuCloudClassManagerAdapter::getErrorReasons failed." << LuServiceRequest::compact(reply);
        return;
    }
    const QJsonArray list = array(reply, QStringLiteral("data"));
    emit sigErrorList(list);
    m_errorReasons[planId] = list;
}

// ---- requests whose replies are only logged or forwarded ---------------------

void LuCloudClassManagerAdapter::getLessonCommentConfig()
{
    Params params;
    params.insert(QStringLiteral("type"), kTeacherType);
    params.insert(QStringLiteral("appVersion"), LessonValues::current().appVersion);
    // This endpoint takes its own version, whatever the launch says.
    params.insert(QStringLiteral("apiVersion"), QStringLiteral("3.0"));
    const QJsonObject reply = signedPost(m_apiBase, QStringLiteral("/lesson/getLessonCommentConfig"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        qWarning().noquote() << "LuCloudClassManagerAdapter::getLessonCommentConfig failed" << LuServiceRequest::compact(reply);
        return;
    }
    emit sigLessonCommentConfig(array(reply, QStringLiteral("data")));
}

void LuCloudClassManagerAdapter::getLessonInfoStatus(const QString &lessonId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("appVersion"), LessonValues::current().appVersion);
    const QJsonObject reply = signedPost(m_studyBase, QStringLiteral("/lessonListInfo/getLessonInfoStatus"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("message")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::getLessonInfoStatus failed" << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::getLessonPlanUrl()
{
    Params params;
    params.insert(QStringLiteral("lessonId"), LessonValues::current().lessonId);
    params.insert(QStringLiteral("type"), QStringLiteral("3"));
    const QJsonObject reply = signedPost(m_studyBase, QStringLiteral("/api/lessonPlan/getLessonPlanUrl"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        qWarning().noquote() << "***LuCloudClassManagerAdapter::getLessonPlanUrl failed" << LuServiceRequest::compact(reply);
        return;
    }
    emit sigGetMeidiaInfo(array(reply, QStringLiteral("data")));
}

void LuCloudClassManagerAdapter::getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                                           const QString &itemId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    const QJsonObject reply =
        signedPost(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/getLessonPlanQuestionInfo"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::getLessonPlanQuestionInfo failed." << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::changeItem(qint64 planId, qint64 itemId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), LessonValues::current().lessonId);
    params.insert(QStringLiteral("planId"), decimal(planId));
    params.insert(QStringLiteral("itemId"), decimal(itemId));
    const QJsonObject reply = signedPost(m_studyBase, QStringLiteral("/api/lesson/changeItem"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "==LuCloudClassManagerAdapter::changeItem failed" << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::saveBaseImage(qint64 lessonId, qint64 planId, qint64 itemId,
                                               const QString &questionId, const QString &resourceId,
                                               const QString &baseImageUrl, int width, int height)
{
    qDebug() << "LuCloudClassManagerAdapter::saveBaseImage";
    const LessonValues lesson = LessonValues::current();
    Params params;
    params.insert(QStringLiteral("lessonId"), decimal(lessonId));
    params.insert(QStringLiteral("planId"), decimal(planId));
    params.insert(QStringLiteral("itemId"), decimal(itemId));
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("resourceId"), resourceId);
    params.insert(QStringLiteral("baseImageUrl"), baseImageUrl);
    params.insert(QStringLiteral("width"), QString::number(width));
    params.insert(QStringLiteral("height"), QString::number(height));
    params.insert(QStringLiteral("appVersion"), lesson.appVersion);
    params.insert(QStringLiteral("apiVersion"), lesson.apiVersion);
    const QJsonObject reply = signedPost(m_studyBase, QStringLiteral("/api/lessonPlan/saveBaseImage"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::saveBaseImage failed:" << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::saveStudentAnswer(const QJsonObject &answerParm)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), decimal(LuServiceRequest::idFromText(text(answerParm, QStringLiteral("lessonId")))));
    params.insert(QStringLiteral("prePlanId"), text(answerParm, QStringLiteral("prePlanId")));
    params.insert(QStringLiteral("itemId"), decimal(LuServiceRequest::idFromText(text(answerParm, QStringLiteral("itemId")))));
    for (const char *key : {"questionId", "childQuestionId", "studentAnswer", "photos", "writeImages", "originImage"})
        params.insert(QLatin1String(key), text(answerParm, QLatin1String(key)));
    params.insert(QStringLiteral("useTime"), QString::number(whole(answerParm, QStringLiteral("useTime"))));
    // This endpoint takes no signature.
    const QJsonObject reply =
        signedPost(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/saveStudentAnswer"), params, false);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::saveStudentAnswer failed" << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
                                                       const QString &itemId, const QString &questionId,
                                                       const QString &childQuestionId, const QString &imageArray)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("childQuestionId"), childQuestionId);
    params.insert(QStringLiteral("image"), imageArray);
    const QJsonObject reply =
        signedPost(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/saveTeacherTrajectory"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::saveTeacherTrajectory failed" << LuServiceRequest::compact(reply);
}

void LuCloudClassManagerAdapter::spliceImage(const QString &imageList, const QString &key)
{
    qDebug().noquote() << "LuCloudClassManagerAdapter::spliceImage" << imageList << key;
    const LessonValues lesson = LessonValues::current();
    Params params;
    params.insert(QStringLiteral("imageList"), imageList);
    params.insert(QStringLiteral("key"), key);
    params.insert(QStringLiteral("appVersion"), lesson.appVersion);
    params.insert(QStringLiteral("apiVersion"), lesson.apiVersion);
    const QJsonObject reply = signedPost(m_studyBase, QStringLiteral("/api/lesson/montage/image"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qWarning().noquote() << "LuCloudClassManagerAdapter::spliceImage failed" << LuServiceRequest::compact(reply);
}

// ---- look-ups ----------------------------------------------------------------

QString LuCloudClassManagerAdapter::entryKey(const QJsonObject &entry)
{
    const QString key = text(entry, QStringLiteral("id"));
    return key.isEmpty() ? text(entry, QStringLiteral("resourceId")) : key;
}

void LuCloudClassManagerAdapter::answersAndPhotos(const QJsonObject &entry, QJsonArray *answers, QJsonArray *photos)
{
    *answers = QJsonArray();
    *photos = QJsonArray();
    if (whole(entry, QStringLiteral("questionType")) < 6)
        answers->append(array(entry, QStringLiteral("answer")));
    const QJsonArray children = array(entry, QStringLiteral("childQuestionInfo"));
    for (const QJsonValue &value : children) {
        const QJsonObject child = value.toObject();
        answers->append(array(child, QStringLiteral("answer")));
        const int type = whole(child, QStringLiteral("questionType"));
        const QJsonArray images = array(child, QStringLiteral("allImages"));
        if ((type == 4 || type == 5) && !images.isEmpty())
            photos->append(images);
    }
}

void LuCloudClassManagerAdapter::getIdByColumnInfo(qint64 lessonId, qint64 planId, int type,
                                                   const QString &handoutName)
{
    Q_UNUSED(type)
    const QJsonArray items = m_planItems.value(planId);
    QJsonArray entries;
    QJsonArray columns;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        QJsonArray ids;
        QString last;
        for (const QJsonValue &q : array(item, QStringLiteral("questionInfos"))) {
            last = text(q.toObject(), QStringLiteral("id"));
            ids.append(last);
        }
        for (const QJsonValue &r : array(item, QStringLiteral("resourceContents"))) {
            last = text(r.toObject(), QStringLiteral("resourceId"));
            ids.append(last);
        }
        const qint64 itemId = id(item, QStringLiteral("itemId"));
        QJsonObject entry;
        entry.insert(QStringLiteral("itemId"), QJsonValue(itemId));
        entry.insert(QStringLiteral("itemName"), text(item, QStringLiteral("itemName")));
        entry.insert(QStringLiteral("itemType"), whole(item, QStringLiteral("itemType")));
        entry.insert(QStringLiteral("orderNo"), whole(item, QStringLiteral("orderNo")));
        entry.insert(QStringLiteral("lessonId"), QJsonValue(lessonId));
        entry.insert(QStringLiteral("planId"), QJsonValue(planId));
        entry.insert(QStringLiteral("questionId"), last);
        entries.append(entry);
        QJsonObject column;
        column.insert(QStringLiteral("columnId"), decimal(itemId));
        column.insert(QStringLiteral("columnName"), text(item, QStringLiteral("itemName")));
        column.insert(QStringLiteral("columnType"), QString::number(whole(item, QStringLiteral("itemType"))));
        column.insert(QStringLiteral("questions"), ids);
        columns.append(column);
    }
    QJsonObject handout;
    handout.insert(QStringLiteral("planId"), decimal(planId));
    handout.insert(QStringLiteral("planName"), handoutName);
    handout.insert(QStringLiteral("columns"), columns);
    emit sigSendHandoutInfo(handout);
    emit sigHandoutMenuInfo(entries);
}

void LuCloudClassManagerAdapter::getCoursewareList(qint64 planId)
{
    QString docId;
    QJsonArray urls;
    const auto found = m_planDocuments.constFind(planId);
    if (found != m_planDocuments.constEnd()) {
        docId = decimal(planId);
        urls = found.value();
    }
    if (urls.isEmpty() || docId.isEmpty())
        return;
    QJsonObject content;
    content.insert(QStringLiteral("docId"), docId);
    content.insert(QStringLiteral("pageIndex"), QStringLiteral("1"));
    content.insert(QStringLiteral("urls"), urls);
    QJsonObject message;
    message.insert(QStringLiteral("command"), QStringLiteral("courware"));
    message.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    message.insert(QStringLiteral("content"), content);
    emit sigCourseware(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void LuCloudClassManagerAdapter::findItemById(qint64 lessonId, qint64 planId, qint64 itemId,
                                              const QString &questionId)
{
    Q_UNUSED(lessonId)
    qDebug().noquote() << "===LuCloudClassManagerAdapter::findItemById===" << planId << itemId << questionId
                       << m_planItems.size();
    if (questionId.isEmpty()) {
        qDebug() << "==LuCloudClassManagerAdapter::findItemById::null::quesitonId==";
        return;
    }
    int itemType = 0;
    m_currentItemId = 0;
    for (auto plan = m_planItems.constBegin(); plan != m_planItems.constEnd() && !m_currentItemId; ++plan) {
        for (const QJsonValue &value : plan.value()) {
            const QJsonObject item = value.toObject();
            if (id(item, QStringLiteral("itemId")) == itemId) {
                m_currentItemId = itemId;
                itemType = whole(item, QStringLiteral("itemType"));
                break;
            }
        }
    }
    const auto column = m_itemEntries.constFind(itemId);
    if (column == m_itemEntries.constEnd() || column.value().isEmpty() || m_currentItemId != itemId)
        return;
    const QJsonObject entry = column.value().first();
    if (itemType == 0) {
        m_resourcePages = array(entry, QStringLiteral("resourceContents"));
        m_resourcePageCount = m_resourcePages.size();
        m_resourcePage = 0;
        QJsonObject page;
        if (!m_resourcePages.isEmpty()) {
            page.insert(QStringLiteral("itemType"), 0);
            page.insert(QStringLiteral("content"), text(m_resourcePages.first().toObject(), QStringLiteral("content")));
        }
        m_resourcePage += 1;
        if (m_resourcePageCount >= 2)
            emit sigShowPage(m_resourcePage, m_resourcePageCount + 1);
        emit sigLearningTarget(page);
        return;
    }
    m_questionCount = column.value().size();
    m_questionPage = 0;
    emit sigIsMenuMultiTopic(m_questionCount >= 2);
    emit sigIsChildTopic(array(entry, QStringLiteral("childQuestionInfo")).size() >= 2);
    QJsonArray answers;
    QJsonArray photos;
    answersAndPhotos(entry, &answers, &photos);
    emit sigQuestionInfo(entry, answers, photos, false);
    m_questionPage += 1;
    if (m_questionCount >= 2)
        emit sigShowPage(m_questionPage, m_questionCount + 1);
}

void LuCloudClassManagerAdapter::filterQuestionInfo(const QString &planId, const QString &columnId,
                                                    const QString &questionId)
{
    qDebug().noquote() << "==LuCloudClassManagerAdapter::filterQuestionInfo==" << m_planItems.size()
                       << m_itemEntries.size() << planId << columnId << questionId;
    if (planId.isEmpty() && columnId.isEmpty())
        return;
    const qint64 planNo = LuServiceRequest::idFromText(planId);
    const qint64 columnNo = LuServiceRequest::idFromText(columnId);
    int itemType = 0;
    const auto plan = m_planItems.constFind(planNo);
    if (plan != m_planItems.constEnd()) {
        for (const QJsonValue &value : plan.value()) {
            const QJsonObject item = value.toObject();
            if (id(item, QStringLiteral("itemId")) == columnNo) {
                itemType = whole(item, QStringLiteral("itemType"));
                break;
            }
        }
    }
    const auto column = m_itemEntries.constFind(columnNo);
    if (column == m_itemEntries.constEnd())
        return;
    for (const QJsonObject &entry : column.value()) {
        if (entryKey(entry) != questionId)
            continue;
        if (itemType != 0) {
            emit sigIsMenuMultiTopic(column.value().size() >= 2);
            emit sigIsChildTopic(array(entry, QStringLiteral("childQuestionInfo")).size() >= 2);
            QJsonArray answers;
            QJsonArray photos;
            answersAndPhotos(entry, &answers, &photos);
            emit sigQuestionInfo(entry, answers, photos, false);
            emit sigTopicId(questionId);
        } else {
            emit sigLearningTarget(entry);
        }
        return;
    }
}

void LuCloudClassManagerAdapter::findQuestionDetailById(qint64 lessonId, qint64 planId, qint64 itemId,
                                                        const QString &questionId)
{
    // Asked again in a loop, not from inside the failed wait, and a bounded number of times.
    for (int attempt = 0; attempt <= m_detailRepeats; ++attempt) {
        const LessonValues lesson = LessonValues::current();
        Params params;
        params.insert(QStringLiteral("lessonId"), decimal(lessonId));
        params.insert(QStringLiteral("planId"), decimal(planId));
        params.insert(QStringLiteral("itemId"), decimal(itemId));
        params.insert(QStringLiteral("questionId"), questionId);
        params.insert(QStringLiteral("userType"), kTeacherType);
        params.insert(QStringLiteral("token"), lesson.token);
        params.insert(QStringLiteral("appVersion"), lesson.appVersion);
        params.insert(QStringLiteral("apiVersion"), lesson.apiVersion);
        params.insert(QStringLiteral("timestamp"), CommonParams::timestamp());
        // Values percent-encoded, the signature over the raw ones.
        const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params);
        NetRequest request(QUrl(QStringLiteral("http://") + m_studyBase + QStringLiteral("/api/lessonPlan/findQuestionDetailById?")));
        request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setTimeout(m_detailTimeoutMs);
        const NetReply answer = request.post(body);
        const QJsonObject reply = LuServiceRequest::toObject(answer.body);
        if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
            qWarning().noquote() << "LuCloudClassManagerAdapter::findQuestionDetailById failed" << lessonId << planId
                                 << itemId << questionId << answer.body.size() << LuServiceRequest::compact(reply);
            continue;
        }
        const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
        const int qtype = whole(data, QStringLiteral("questionType"));
        QJsonArray answers;
        QJsonArray photos;
        if (qtype < 6)
            answers.append(array(data, QStringLiteral("answer")));
        if (qtype == 6) {
            for (const QJsonValue &value : array(data, QStringLiteral("childQuestionInfo"))) {
                const QJsonObject child = value.toObject();
                answers.append(array(child, QStringLiteral("answer")));
                const QJsonArray images = array(child, QStringLiteral("allImages"));
                if (!images.isEmpty())
                    photos.append(images);
            }
        } else if ((qtype == 4 || qtype == 5) && !array(data, QStringLiteral("allImages")).isEmpty()) {
            photos.append(array(data, QStringLiteral("allImages")));
        }
        auto column = m_itemEntries.find(itemId);
        if (column != m_itemEntries.end() && column.value().contains(questionId))
            column.value()[questionId] = data;
        emit sigQuestionInfo(data, answers, photos, true);
        return;
    }
    qWarning() << "LuCloudClassManagerAdapter::findQuestionDetailById: no detail after" << m_detailRepeats + 1 << "requests";
}

// ---- the teacher's comment ---------------------------------------------------

QJsonObject LuCloudClassManagerAdapter::rebuildCompositeQuestion(const QJsonObject &stored, const QJsonObject &data)
{
    QJsonObject q;
    for (const char *key : {"analyse", "content", "errorName", "id", "lastUpdatedDate", "qtype", "remarkUrl", "reply",
                            "studentAnswer"})
        q.insert(QLatin1String(key), text(stored, QLatin1String(key)));
    for (const char *key : {"answer", "knowledges", "photos", "questionItems", "teacherImages", "writeImages"})
        q.insert(QLatin1String(key), array(stored, QLatin1String(key)));
    for (const char *key : {"difficulty", "errorType", "isFavorite", "isRight", "orderNumber", "questionType",
                            "remarkTime", "status", "useTime"})
        q.insert(QLatin1String(key), whole(stored, QLatin1String(key)));
    // Scores may be halves: kept as the numbers they are.
    for (const char *key : {"score", "studentScore"})
        q.insert(QLatin1String(key), number(stored, QLatin1String(key)));
    q.insert(QStringLiteral("baseImage"), stored.value(QStringLiteral("baseImage")).toObject());
    q.insert(QStringLiteral("haschild"), stored.value(QStringLiteral("haschild")).toBool(false));
    const QString returnedId = text(data, QStringLiteral("id"));
    QJsonArray children;
    for (const QJsonValue &child : array(stored, QStringLiteral("childQuestionInfo")))
        children.append(text(child.toObject(), QStringLiteral("id")) == returnedId ? QJsonValue(data) : child);
    q.insert(QStringLiteral("childQuestionInfo"), children);
    return q;
}

void LuCloudClassManagerAdapter::saveTeacherComment(qint64 lessonId, const QString &prePlanId, qint64 itemId,
                                                    const QJsonObject &commentParm)
{
    const QString questionId = text(commentParm, QStringLiteral("questionId"));
    const QString childQuestionId = text(commentParm, QStringLiteral("childQuestionId"));
    const QString remarkUrl = text(commentParm, QStringLiteral("remarkUrl"));
    const int remarkTime = whole(commentParm, QStringLiteral("remarkTime"));
    const int errorType = whole(commentParm, QStringLiteral("errorType"));
    const QString errorName = text(commentParm, QStringLiteral("errorName"));
    const int questionStatus = whole(commentParm, QStringLiteral("questionStatus"));
    const QString score = QString::number(number(commentParm, QStringLiteral("score")), 'g', QLocale::FloatingPointShortest);

    Params params;
    params.insert(QStringLiteral("lessonId"), decimal(lessonId));
    params.insert(QStringLiteral("planId"), prePlanId);
    params.insert(QStringLiteral("itemId"), decimal(itemId));
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("childQuestionId"), childQuestionId);
    params.insert(QStringLiteral("remarkUrl"), remarkUrl);
    params.insert(QStringLiteral("remarkTime"), QString::number(remarkTime));
    params.insert(QStringLiteral("errorType"), QString::number(errorType));
    params.insert(QStringLiteral("errorName"), errorName);
    params.insert(QStringLiteral("questionStatus"), QString::number(questionStatus));
    params.insert(QStringLiteral("score"), score);
    const QString path = QStringLiteral("/api/lessonPlan/saveTeacherComment");
    qDebug().noquote() << "LuCloudClassManagerAdapter::saveTeacherComment" << QStringLiteral("http://") + m_studyBase + path
                       << lessonId << prePlanId << itemId << questionId << childQuestionId << remarkUrl << remarkTime
                       << errorType << errorName << questionStatus << score;
    const QJsonObject reply = signedPost(m_studyBase, path, params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        qWarning().noquote() << "===LuCloudClassManagerAdapter::saveTeacherComment failed." << LuServiceRequest::compact(reply);
        return;
    }
    const QJsonValue dataValue = reply.value(QStringLiteral("data"));
    const QJsonObject data = dataValue.toObject();
    auto column = m_itemEntries.find(itemId);
    if (column == m_itemEntries.end() || !column.value().contains(questionId))
        return;
    QJsonObject &stored = column.value()[questionId];
    // Without a returned question the stored one stays as it is.
    if (dataValue.isObject() && !data.isEmpty()) {
        if (whole(stored, QStringLiteral("questionType")) == 6)
            stored = rebuildCompositeQuestion(stored, data);
        else
            stored = data;
    }
    emit sigCorreSuccess();
}

// ---- start-of-lesson marker --------------------------------------------------

QString LuCloudClassManagerAdapter::markerPath() const
{
    const QString folder = m_markerFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_markerFolder;
    return folder + QStringLiteral("/oneStartLesson.dll");
}

bool LuCloudClassManagerAdapter::getIsOneQuestion()
{
    const QString path = markerPath();
    qDebug().noquote() << "saveUserInfo:" << path;
    if (QFile::exists(path)) {
        qDebug().noquote() << "saveUserInfo::true" << path;
        return false;
    }
    // A fresh user has no data folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << "LuCloudClassManagerAdapter::getIsOneQuestion cannot write" << path;
        return false;
    }
    QTextStream out(&file);
    out << "open";
    out.flush();
    file.close();
    return true;
}
