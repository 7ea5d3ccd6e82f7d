/*
 * Fetches a lesson's plans over HTTP, holds them in maps, and answers the views' calls from those
 * maps through signals. A successful list load empties and refills m_planItems, m_itemEntries and
 * m_planImages, and the lookups find nothing before that. Most calls go through request(), which
 * adds token, time and signature and gives an empty object on failure; the question detail is
 * posted separately with its own timeout. Replies with a corrected or detailed question are
 * written back into m_itemEntries. Flags in m_variant select between differing behaviours
 * throughout, so a change in one branch leaves the other as it was.
 */
#include "CloudClassAdapterCore.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetReply.h"
#include "pc-common/net/NetRequest.h"
#include "classroom/core/RequestValues.h"
#include "pc-common/json/JsonNumber.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace {
const QString kStudyPlan = QStringLiteral("/api/lessonPlan/");

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool resultIs(const QJsonObject &reply, const QString &key = QStringLiteral("result"))
{
    // Upper and lower case count the same, but the whole text must match. A missing member reads
    // as an empty text, so the empty object from a failed request() is no success.
    return reply.value(key).toString().toLower() == QLatin1String("success");
}

bool resultContains(const QJsonObject &reply, const QString &key = QStringLiteral("result"))
{
    // Looser than resultIs(): a longer text that has "success" somewhere inside also passes.
    return reply.value(key).toString().toLower().contains(QLatin1String("success"));
}

// A whole number that fits an int, else 0 (a fraction is no integer).
int wholeInt(const QJsonValue &value)
{
    // idOf() also reads numeric texts, so "7" gives 7, while 3000000000 is outside the int range
    // and gives 0.
    const qint64 n = CloudClassAdapterCore::idOf(value);
    return (n >= INT_MIN && n <= INT_MAX) ? int(n) : 0;
}
} // namespace

CloudClassAdapterCore::CloudClassAdapterCore(const Variant &variant, Poster poster, QObject *timeoutSource,
                                             QObject *parent)
    : QObject(parent)
    , m_variant(variant)
    , m_poster(std::move(poster))
{
    // Connected by signature text, because the source is known here just as a QObject. The signal
    // name must therefore match letter for letter, odd spelling included; a mismatch shows up at
    // run time, not when compiling.
    if (timeoutSource)
        connect(timeoutSource, SIGNAL(onRequstTimerOut()), this, SIGNAL(requestTimerOut()));
    // Without this variant flag m_retryTimer stays unset, which is why the other methods test the
    // pointer. The timer is started by the first unanswered list request, not here.
    if (m_variant.retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setInterval(kRetryIntervalMs);
        connect(m_retryTimer, &QTimer::timeout, this, &CloudClassAdapterCore::retryTick);
    }
}

void CloudClassAdapterCore::setBases(const QString &studyBase, const QString &apiBase)
{
    m_studyBase = studyBase;
    m_apiBase = apiBase;
}

void CloudClassAdapterCore::setRetryInterval(int ms)
{
    if (m_retryTimer)
        m_retryTimer->setInterval(ms);
}

bool CloudClassAdapterCore::retryTimerActive() const
{
    return m_retryTimer && m_retryTimer->isActive();
}

QString CloudClassAdapterCore::markerPath() const
{
    QString folder = m_markerFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // In spite of its ending this is a small marker file: getIsOneQuestion() checks whether it
    // exists and writes one word to it. The data folder is used when no other folder is set.
    return folder + QStringLiteral("/oneStartLesson.dll");
}

QString CloudClassAdapterCore::launchLessonId() const
{
    // The variant's callbacks are optional and are called anew at each use, so a value that
    // changes later is picked up by the next request.
    return m_variant.lessonId ? m_variant.lessonId() : QString();
}

QString CloudClassAdapterCore::userType() const
{
    return m_variant.userType ? m_variant.userType() : QStringLiteral("TEA");
}

QString CloudClassAdapterCore::token() const
{
    return m_variant.token ? m_variant.token() : RequestValues::token();
}

QString CloudClassAdapterCore::appVersion() const
{
    return m_variant.appVersion ? m_variant.appVersion() : RequestValues::appVersion();
}

QString CloudClassAdapterCore::apiVersion() const
{
    return m_variant.apiVersion ? m_variant.apiVersion() : RequestValues::apiVersion();
}

void CloudClassAdapterCore::logFailure(const char *call, const char *line, const QJsonObject &reply) const
{
    // The two forms log different texts: the warning is built from the call's name, the debug line
    // is the caller's own wording. Both end with the reply, which is {} when nothing usable came
    // back.
    if (m_variant.warnFailures)
        qWarning().noquote() << QStringLiteral("LuCloudClassManagerAdapter::%1 failed").arg(QLatin1String(call))
                             << compact(reply);
    else
        qDebug().noquote() << line << compact(reply);
}

qint64 CloudClassAdapterCore::idOf(const QJsonValue &value)
{
    // Ids arrive as texts or as numbers, and both end up as the same map key. 0 stands for a
    // missing or unreadable id as well as for a real zero, so callers cannot tell these apart.
    if (value.isString())
        return idFromText(value.toString());
    return JsonNumber::int64Or(value, 0);
}

qint64 CloudClassAdapterCore::idFromText(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed, other characters are not: " 42 " gives 42, "4.2" and "42a"
    // give 0.
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

QJsonObject CloudClassAdapterCore::request(const QString &base, const QString &path, Params params, bool signIt,
                                           QByteArray *body)
{
    // params is this call's own copy, so the additions do not reach the caller. Token and time
    // have to be in before addSign(), or the signature would not cover them.
    CommonParams::addTokenAndTime(params, token());
    if (signIt)
        LuHttpClientUtils::addSign(params);
    // Without a poster the body is empty, which the callers treat like a request that got no
    // answer.
    const QByteArray bytes = m_poster ? m_poster(QStringLiteral("http://") + base + path, params) : QByteArray();
    // Handed out before parsing so that loadLessonList() can tell no answer (empty body) from an
    // answer that is unusable or reports failure; the returned object is empty in the first case
    // and can be in the second.
    if (body)
        *body = bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

void CloudClassAdapterCore::storeLessonPlanItems(qint64 planId, const QJsonArray &items)
{
    // The items are kept whole for the menu and the type lookups, and their questions and
    // resources are indexed a second time by item id for findEntry() and its like.
    m_planItems.insert(planId, items);
    for (const QJsonValue &itemValue : items) {
        const QJsonObject item = itemValue.toObject();
        const qint64 itemId = idOf(item.value(QLatin1String("itemId")));
        const QJsonArray questions = item.value(QLatin1String("questionInfos")).toArray();
        // An item without questions or resources gets no key at all, so a lookup for it ends at
        // the missing column.
        if (!questions.isEmpty()) {
            QMap<QString, QJsonObject> entries;
            // The map orders entries by id as text, so "10" comes before "9", and of two questions
            // with the same id the later one stays. findItemById() relies on this order when it
            // takes the first entry.
            for (const QJsonValue &q : questions)
                entries.insert(q.toObject().value(QLatin1String("id")).toString(), q.toObject());
            m_itemEntries.insert(itemId, entries);
        }
        const QJsonArray resources = item.value(QLatin1String("resourceContents")).toArray();
        if (!resources.isEmpty()) {
            QMap<QString, QJsonObject> entries;
            for (const QJsonValue &r : resources)
                entries.insert(r.toObject().value(QLatin1String("resourceId")).toString(), r.toObject());
            // Same key as for the questions, so in an item that has both lists the resources take
            // their place in the index. m_planItems still holds both.
            m_itemEntries.insert(itemId, entries);
        }
    }
}

void CloudClassAdapterCore::getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                                      const QString &itemId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    const QJsonObject reply
        = request(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/getLessonPlanQuestionInfo"), params);
    // The reply is checked for the log alone; nothing is stored and no signal tells the view.
    if (!resultContains(reply))
        logFailure("getLessonPlanQuestionInfo", "LuCloudClassManagerAdapter::getLessonPlanQuestionInfo", reply);
}

void CloudClassAdapterCore::saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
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
    const QJsonObject reply
        = request(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/saveTeacherTrajectory"), params);
    // entryLines decides more than logging here: with it the result must be exactly "success",
    // without it a text containing the word is enough.
    const bool ok = m_variant.entryLines ? resultIs(reply) : resultContains(reply);
    if (!ok)
        logFailure("saveTeacherTrajectory", "LuCloudClassManagerAdapter::saveTeacherTrajectory::", reply);
}

void CloudClassAdapterCore::getLessonInfoStatus(const QString &lessonId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("appVersion"), appVersion());
    const QJsonObject reply = request(m_studyBase, QStringLiteral("/lessonListInfo/getLessonInfoStatus"), params);
    // One variant finds its outcome under "message" and compares it exactly, the other under
    // "result" with the looser test.
    const bool ok = m_variant.statusByMessage ? resultIs(reply, QStringLiteral("message")) : resultContains(reply);
    if (!ok)
        logFailure("getLessonInfoStatus", "LuCloudClassManagerAdapter::getLessonInfoStatus::", reply);
}

void CloudClassAdapterCore::retryTick()
{
    // A tick while the list is still asked for would nest a second request in the first.
    if (m_listWaiting) {
        qDebug() << "LuCloudClassManagerAdapter::getLessonList retry skipped: a request is waiting";
        return;
    }
    // Goes past getLessonList() on purpose: that method sets the count back to 0 in the
    // retryFromViewCall variant, and the limit would then not be reached by ticks.
    loadLessonList();
}

void CloudClassAdapterCore::getLessonList()
{
    // Each call from a view opens a new round of retries. The other variants keep their count
    // until a list has been received.
    if (m_variant.retryFromViewCall)
        m_retryCount = 0;
    loadLessonList();
}

void CloudClassAdapterCore::loadLessonList()
{
    // When the local list is taken, no request is sent and the retry count and timer are not
    // touched here.
    if (takeLocalLessonList())
        return;
    if (m_listWaiting) {
        qDebug() << "LuCloudClassManagerAdapter::getLessonList skipped: a request is waiting";
        return;
    }

    Params params;
    params.insert(QStringLiteral("lessonId"), launchLessonId());
    params.insert(QStringLiteral("userType"), userType());
    params.insert(QStringLiteral("appVersion"), appVersion());
    params.insert(QStringLiteral("apiVersion"), apiVersion());
    QByteArray body;
    // Raised around the blocking request alone, and lowered before the checks below because many
    // of them return early; a flag left up would block every later load.
    m_listWaiting = true;
    const QJsonObject reply = request(m_apiBase, QStringLiteral("/api/lessonPlan/getLessonList"), params, true, &body);
    m_listWaiting = false;
    const bool success = resultIs(reply);

    if (m_variant.retryFromViewCall) {
        // Tested before the reply is looked at, so the request made at the limit ends in
        // sigLoadLessonFail whatever it brought. With a limit of 3, three unanswered requests are
        // counted and the fourth ends the round.
        if (m_retryCount >= kRetryLimit) {
            // At the limit the retries end; only a view's new call starts them again.
            if (m_retryTimer)
                m_retryTimer->stop();
            emit sigLoadLessonFail();
            return;
        }
        // An empty body is what counts as a failed try. A reply that came but reports no success
        // is not repeated by this branch; it goes on to the common check below.
        if (body.isEmpty()) {
            ++m_retryCount;
            qDebug() << "LuCloudClassManagerAdapter::getLessonList::Fail" << m_retryCount;
            if (m_retryTimer)
                m_retryTimer->start();
            return;
        }
    } else if (m_variant.retryTimer) {
        // Unlike the variant above, a success at the limit passes on and is stored. The count is
        // left at the limit after a failure, so a later view call that fails again gives up at
        // once.
        if (m_retryCount >= kRetryLimit && !success) {
            // The request after the last retry: a plan list is still taken,
            // anything else ends the retries; a view's later call asks once more.
            m_retryTimer->stop();
            qDebug() << "LuCloudClassManagerAdapter::getLessonList::Fail" << m_retryCount;
            emit sigLoadLessonFail();
            return;
        }
        if (body.isEmpty()) {
            ++m_retryCount;
            qDebug() << "LuCloudClassManagerAdapter::getLessonList::Fail" << m_retryCount;
            // start() on a running timer begins its interval anew, so the next try comes a full
            // interval after this failure.
            m_retryTimer->start();
            return;
        }
    } else {
        // No timer exists here, so each further try is a new call from a view. The count carries
        // over between those calls, and the failure is told by sigGetQuestionFail instead of
        // sigLoadLessonFail.
        if (m_retryCount >= kRetryLimit && !success) {
            qDebug() << "LuCloudClassManagerAdapter::getLessonList::Fail" << m_retryCount;
            emit sigGetQuestionFail();
            return;
        }
        if (body.isEmpty()) {
            ++m_retryCount;
            qDebug() << "LuCloudClassManagerAdapter::getLessonList::Fail" << m_retryCount;
            return;
        }
    }

    if (!success) {
        logFailure("getLessonList", "LuCloudClassManagerAdapter::getLessonList", reply);
        // The empty array tells views there is nothing to show, while the maps keep the plans of
        // the last successful load.
        emit sigHandoutInfo(QJsonArray());
        return;
    }

    // In the retryFromViewCall variant getLessonList() does this reset when a view asks, so it is
    // left out here.
    if (!m_variant.retryFromViewCall)
        m_retryCount = 0;
    if (m_retryTimer)
        m_retryTimer->stop();
    // Cleared only once a good reply is in hand, so a failed reload does not cost the plans
    // already held. m_errorReasons is not among them and lives on across loads.
    m_planItems.clear();
    m_itemEntries.clear();
    m_planImages.clear();
    const QJsonArray data = reply.value(QLatin1String("data")).toArray();
    const qint64 lessonId = idFromText(launchLessonId());
    for (const QJsonValue &elementValue : data) {
        const QJsonObject element = elementValue.toObject();
        const qint64 planType = idOf(element.value(QLatin1String("planType")));
        const QJsonObject planInfo = element.value(QLatin1String("planInfo")).toObject();
        const qint64 planId = idOf(planInfo.value(QLatin1String("planId")));
        // Plain plans are pages of images and go to m_planImages; the rest have items. Type 100
        // belongs to either group, depending on the variant: with type100Structured set it is read
        // like a plan with items.
        const bool plain = planType == 2 || (planType == 100 && !m_variant.type100Structured);
        if (plain) {
            m_planImages.insert(planId, planInfo.value(QLatin1String("lessonDoc")).toObject()
                                            .value(QLatin1String("images")).toArray());
        } else {
            storeLessonPlanItems(planId, planInfo.value(QLatin1String("items")).toArray());
            // Sends a blocking request for each plan whose reasons are not cached yet, so its
            // sigErrorList signals come out before sigHandoutInfo.
            getErrorReasons(lessonId, planId);
        }
    }
    // Comes last, so that a slot which at once asks for a plan's items or images finds the maps
    // filled.
    emit sigHandoutInfo(data);
}

void CloudClassAdapterCore::getErrorReasons(long lessonId, long planId)
{
    const auto cached = m_errorReasons.constFind(planId);
    // A successful but empty list is cached too and is answered from here. Failures are not
    // stored, so the next call for that plan asks the server again.
    if (cached != m_errorReasons.constEnd()) {
        emit sigErrorList(cached.value());
        return;
    }
    Params params;
    params.insert(QStringLiteral("lessonId"), qint64(lessonId));
    params.insert(QStringLiteral("planId"), qint64(planId));
    params.insert(QStringLiteral("appVersion"), appVersion());
    params.insert(QStringLiteral("apiVersion"), apiVersion());
    const QJsonObject reply = request(m_studyBase, kStudyPlan + QStringLiteral("getErrorReasons"), params);
    // With errorReasonsExactCase a reply of "Success" counts as failed; the other form accepts it.
    const bool ok = m_variant.errorReasonsExactCase ? reply.value(QLatin1String("result")).toString() == QLatin1String("success")
                                                    : resultIs(reply);
    if (!ok) {
        logFailure("getErrorReasons", "LuCloudClassManagerAdapter::getErrorReasons", reply);
        return;
    }
    const QJsonArray list = reply.value(QLatin1String("data")).toArray();
    emit sigErrorList(list);
    m_errorReasons.insert(planId, list);
}

bool CloudClassAdapterCore::getIsOneQuestion()
{
    const QString path = markerPath();
    if (m_variant.entryLines)
        qDebug().noquote() << "saveUserInfo:" << path;
    // The file's existence is the whole memory of this method: the first call that manages to
    // write it returns true, and later calls return false for as long as it stays.
    if (QFileInfo::exists(path))
        return false;
    // A fresh user has no data folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Since no marker was made, a later call tries again and can still return true.
        qDebug().noquote() << "LuCloudClassManagerAdapter::getIsOneQuestion cannot write" << path;
        return false;
    }
    // write() gives the number of bytes taken, or -1 on error, so a partial write also counts as
    // not written.
    const bool written = file.write("open") == 4;
    file.close();
    return written;
}

void CloudClassAdapterCore::getLessonPlanUrl()
{
    Params params;
    params.insert(QStringLiteral("lessonId"), launchLessonId());
    params.insert(QStringLiteral("type"), 3);
    const QJsonObject reply = request(m_studyBase, kStudyPlan + QStringLiteral("getLessonPlanUrl"), params);
    // The media list goes straight to the view and is not kept, so every call asks the server.
    // Data that is no array arrives as an empty list.
    if (resultIs(reply))
        emit sigGetMeidiaInfo(reply.value(QLatin1String("data")).toArray());
    else
        logFailure("getLessonPlanUrl", "LuCloudClassManagerAdapter::getLessonPlanUrl", reply);
}

void CloudClassAdapterCore::getCoursewareList(long planId)
{
    const auto images = m_planImages.constFind(planId);
    // Answered from m_planImages without a request. A plan with items is not in that map, so for
    // it, as for an unknown id or a plan without pages, no signal is sent.
    if (images == m_planImages.constEnd() || images.value().isEmpty())
        return;
    // Built in the command, domain and content form of the board messages, with numbers as texts,
    // so the plan id goes out as "12" rather than 12.
    QJsonObject content;
    content.insert(QStringLiteral("docId"), QString::number(planId));
    content.insert(QStringLiteral("pageIndex"), QStringLiteral("1"));
    content.insert(QStringLiteral("urls"), images.value());
    QJsonObject message;
    message.insert(QStringLiteral("command"), QStringLiteral("courware"));
    message.insert(QStringLiteral("content"), content);
    message.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    const QString text = compact(message);
    if (m_variant.entryLines)
        qDebug().noquote() << "*********coursewareObj*********" << text;
    emit sigCourseware(text);
}

void CloudClassAdapterCore::getIdByColumnInfo(long lessonId, long planId, int type, const QString &handoutName)
{
    Q_UNUSED(type)
    if (m_variant.entryLines)
        qDebug() << "LuCloudClassManagerAdapter::getIdByColumnInfo::data" << lessonId << planId;
    // The walk stops at the plan; an unknown id ends on the plan with the largest id.
    QJsonArray items;
    // The variant flag stands in the loop condition, so with it set the walk does not run at all.
    // Without it, plans 10, 20 and 30 and a wanted id of 25 leave the items of plan 30.
    for (auto it = m_planItems.cbegin(); it != m_planItems.cend() && !m_variant.unknownPlanEmpty; ++it) {
        items = it.value();
        if (it.key() == planId)
            break;
    }
    // value() gives an empty array for an unknown plan; both signals are still sent, with empty
    // lists.
    if (m_variant.unknownPlanEmpty)
        items = m_planItems.value(planId);
    // The same items are written in two shapes: menu is a flat list with numeric ids, columns
    // belongs inside the plan object and carries its ids as texts.
    QJsonArray menu;
    QJsonArray columns;
    for (const QJsonValue &itemValue : items) {
        const QJsonObject item = itemValue.toObject();
        QJsonArray ids;
        // Question ids come first and resource ids after them; the last position matters for
        // questionId below.
        for (const QJsonValue &q : item.value(QLatin1String("questionInfos")).toArray())
            ids.append(q.toObject().value(QLatin1String("id")).toString());
        for (const QJsonValue &r : item.value(QLatin1String("resourceContents")).toArray())
            ids.append(r.toObject().value(QLatin1String("resourceId")).toString());
        const qint64 itemId = idOf(item.value(QLatin1String("itemId")));
        const qint64 itemType = idOf(item.value(QLatin1String("itemType")));
        QJsonObject entry;
        // JSON numbers are written from doubles here, which are exact for whole values up to 2^53.
        entry.insert(QStringLiteral("itemId"), double(itemId));
        entry.insert(QStringLiteral("itemName"), item.value(QLatin1String("itemName")).toString());
        entry.insert(QStringLiteral("itemType"), double(itemType));
        entry.insert(QStringLiteral("orderNo"), double(idOf(item.value(QLatin1String("orderNo")))));
        entry.insert(QStringLiteral("lessonId"), double(lessonId));
        entry.insert(QStringLiteral("planId"), double(planId));
        // The last id of the joined list: questions a and b with resource r give r, and without a
        // resource b. An item with neither gets an empty text.
        entry.insert(QStringLiteral("questionId"), ids.isEmpty() ? QString() : ids.last().toString());
        menu.append(entry);
        QJsonObject column;
        column.insert(QStringLiteral("columnId"), QString::number(itemId));
        column.insert(QStringLiteral("columnName"), item.value(QLatin1String("itemName")).toString());
        column.insert(QStringLiteral("columnType"), QString::number(itemType));
        column.insert(QStringLiteral("questions"), ids);
        columns.append(column);
    }
    QJsonObject plan;
    plan.insert(QStringLiteral("planId"), QString::number(planId));
    plan.insert(QStringLiteral("planName"), handoutName);
    plan.insert(QStringLiteral("columns"), columns);
    emit sigSendHandoutInfo(plan);
    emit sigHandoutMenuInfo(menu);
}

void CloudClassAdapterCore::answersAndPhotos(const QJsonObject &entry, QJsonArray *answers, QJsonArray *photos) const
{
    // Each append adds a nested array, so answers holds one list per question. A composite of type
    // 6 contributes just its parts, while types below 6, and a missing type read as 0, put their
    // own answer in front of them.
    if (idOf(entry.value(QLatin1String("questionType"))) < 6)
        answers->append(entry.value(QLatin1String("answer")).toArray());
    for (const QJsonValue &partValue : entry.value(QLatin1String("childQuestionInfo")).toArray()) {
        const QJsonObject part = partValue.toObject();
        answers->append(part.value(QLatin1String("answer")).toArray());
        const qint64 type = idOf(part.value(QLatin1String("questionType")));
        // Images are taken from parts of these two types; the photos of the entry itself are not
        // collected here, in contrast to findQuestionDetailById().
        if (type == 4 || type == 5) {
            if (!m_variant.imageKeys.isEmpty()) {
                addImages(part, photos);
                continue;
            }
            // Without imageKeys both lists are added even when empty, so each such part takes
            // exactly two places in photos. addImages() skips empty lists, and positions there do
            // not tell which part an image belongs to.
            photos->append(part.value(QLatin1String("photos")).toArray());
            photos->append(part.value(QLatin1String("writeImages")).toArray());
        }
    }
}

void CloudClassAdapterCore::addImages(const QJsonObject &question, QJsonArray *photos) const
{
    static const QStringList kDefault = {QStringLiteral("photos"), QStringLiteral("writeImages")};
    // The variant's own keys replace the default pair, they do not extend it. Their order is the
    // order in which the image lists are appended.
    for (const QString &key : m_variant.imageKeys.isEmpty() ? kDefault : m_variant.imageKeys) {
        const QJsonArray images = question.value(key).toArray();
        if (!images.isEmpty())
            photos->append(images);
    }
}

const QJsonObject *CloudClassAdapterCore::findEntry(qint64 columnId, const QString &key) const
{
    const auto column = m_itemEntries.constFind(columnId);
    if (column == m_itemEntries.constEnd())
        return nullptr;
    for (auto it = column.value().cbegin(); it != column.value().cend(); ++it) {
        // Compares the id held inside the entry, not the map key. Resources that carry no "id" are
        // matched by their resourceId instead.
        QString id = it.value().value(QLatin1String("id")).toString();
        if (id.isEmpty())
            id = it.value().value(QLatin1String("resourceId")).toString();
        if (id == key)
            return &it.value();
    }
    return nullptr;
}

void CloudClassAdapterCore::filterQuestionInfo(const QString &planId, const QString &columnId, const QString &questionId)
{
    const qint64 plan = idFromText(planId);
    const qint64 column = idFromText(columnId);
    if (m_variant.entryLines)
        qDebug() << "==LuCloudClassManagerAdapter::filterQuestionInfo==" << plan << column << planId << columnId
                 << questionId;
    // One empty id is let through and reads as 0; the lookups below then decide whether there is
    // anything to show.
    if (planId.isEmpty() && columnId.isEmpty())
        return;
    // Stays 0 when the plan or the item is not found, and 0 is also the type handled as a learning
    // target below.
    qint64 columnType = 0;
    const auto items = m_planItems.constFind(plan);
    if (items != m_planItems.constEnd()) {
        for (const QJsonValue &itemValue : items.value()) {
            const QJsonObject item = itemValue.toObject();
            if (idOf(item.value(QLatin1String("itemId"))) == column) {
                columnType = idOf(item.value(QLatin1String("itemType")));
                break;
            }
        }
    }
    const QJsonObject *found = findEntry(column, questionId);
    if (!found)
        return;
    // Copied because a slot of the signals below may reload the lists, which would leave the
    // pointer dangling.
    const QJsonObject entry = *found;
    if (columnType == 0) {
        emit sigLearningTarget(entry);
        return;
    }
    // Counts the entries of the whole column, not those matching the question. Unless
    // falseFlagsToo is set, views hear of a true flag alone and must reset themselves.
    const bool multi = m_itemEntries.value(column).size() > 1;
    if (multi || m_variant.falseFlagsToo)
        emit sigIsMenuMultiTopic(multi);
    // A single part does not make a child topic; it takes at least two.
    const bool child = entry.value(QLatin1String("childQuestionInfo")).toArray().size() > 1;
    if (child || m_variant.falseFlagsToo)
        emit sigIsChildTopic(child);
    QJsonArray answers, photos;
    answersAndPhotos(entry, &answers, &photos);
    // The final false marks a question taken from the held lists; findQuestionDetailById() sends
    // true with a freshly fetched one.
    emit sigQuestionInfo(entry, answers, photos, false);
    emit sigTopicId(questionId);
}

void CloudClassAdapterCore::findItemById(long lessonId, long planId, long itemId, const QString &questionId)
{
    if (m_variant.entryLines)
        qDebug() << "===LuCloudClassManagerAdapter::findItemById===" << lessonId << planId << itemId << questionId;
    // The question id merely has to be present. Which question is shown depends on the item, whose
    // first entry is used.
    if (questionId.isEmpty())
        return;
    // Item id 0 skips the search and keeps type 0, so it is handled as a learning target if
    // entries are held under 0.
    bool found = itemId == 0;
    qint64 columnType = 0;
    // Every plan is searched in order of its id, whatever planId says, and the first item with
    // this id settles the type.
    for (auto plan = m_planItems.cbegin(); plan != m_planItems.cend() && !found; ++plan) {
        for (const QJsonValue &itemValue : plan.value()) {
            const QJsonObject item = itemValue.toObject();
            if (idOf(item.value(QLatin1String("itemId"))) == itemId) {
                columnType = idOf(item.value(QLatin1String("itemType")));
                found = true;
                break;
            }
        }
    }
    const auto column = m_itemEntries.constFind(itemId);
    if (!found || column == m_itemEntries.constEnd() || column.value().isEmpty())
        return;
    // The entry with the smallest id text. It is copied and the size is read before the first
    // signal, since a slot that reloads the lists would invalidate the iterator.
    const QJsonObject entry = column.value().cbegin().value();
    const int entries = column.value().size();
    if (columnType == 0) {
        const QJsonArray pages = entry.value(QLatin1String("resourceContents")).toArray();
        QJsonObject result;
        if (!pages.isEmpty()) {
            result.insert(QStringLiteral("itemType"), 0);
            // Just the first page's content is sent; without pages the result stays an empty
            // object, and the signal is sent all the same.
            result.insert(QStringLiteral("content"), pages.first().toObject().value(QLatin1String("content")).toString());
        }
        // The second value is one above the number of pages: three pages give (1, 4). A single
        // page sends no paging signal.
        if (pages.size() > 1)
            emit sigShowPage(1, pages.size() + 1);
        emit sigLearningTarget(result);
        return;
    }
    if (entries > 1 || m_variant.falseFlagsToo)
        emit sigIsMenuMultiTopic(entries > 1);
    const bool child = entry.value(QLatin1String("childQuestionInfo")).toArray().size() > 1;
    if (child || m_variant.falseFlagsToo)
        emit sigIsChildTopic(child);
    QJsonArray answers, photos;
    answersAndPhotos(entry, &answers, &photos);
    emit sigQuestionInfo(entry, answers, photos, false);
    // Same rule as for pages: two entries give (1, 3).
    if (entries > 1)
        emit sigShowPage(1, entries + 1);
}

void CloudClassAdapterCore::findQuestionDetailById(long lessonId, long planId, long itemId, const QString &questionId)
{
    if (m_variant.entryLines)
        qDebug() << "LuCloudClassManagerAdapter::findQuestionDetailById::" << lessonId << planId << itemId << questionId;
    QJsonObject reply;
    // Asked again in a loop, not from inside the failed wait, and a bounded number of times.
    for (int attempt = 0;; ++attempt) {
        // Built anew on each attempt, so that the time and the signature over it belong to this
        // request and not to an earlier one.
        Params params;
        params.insert(QStringLiteral("lessonId"), qint64(lessonId));
        params.insert(QStringLiteral("planId"), qint64(planId));
        params.insert(QStringLiteral("itemId"), qint64(itemId));
        params.insert(QStringLiteral("questionId"), questionId);
        params.insert(QStringLiteral("userType"), userType());
        params.insert(QStringLiteral("appVersion"), appVersion());
        params.insert(QStringLiteral("apiVersion"), apiVersion());
        CommonParams::addTokenAndTime(params, token());
        // Values percent-encoded in the form, the signature over them as they are.
        const QByteArray form = LuHttpClientUtils::encodedSignedQuery(params);

        NetRequest post(QUrl(QStringLiteral("http://") + m_studyBase + kStudyPlan + QStringLiteral("findQuestionDetailById?"),
                             QUrl::TolerantMode));
        post.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        post.setTimeout(m_detailTimeoutMs);
        const NetReply answer = post.post(form);
        // Emptied first, so a failed attempt cannot be judged by the reply of the one before it.
        reply = QJsonObject();
        // In the quiet variant the body is read even when the request itself failed. A body that
        // is no JSON object leaves the reply empty and so fails the check below.
        if (answer.ok() || m_variant.detailQuiet) {
            const QJsonDocument document = QJsonDocument::fromJson(answer.body);
            reply = document.object();
        }
        if (resultIs(reply))
            break;
        // Sent for every failed attempt, the last included: with two repeats a view can receive it
        // three times. The quiet variant leaves the log as the one trace of a failure.
        if (!m_variant.detailQuiet)
            emit sigGetQuestionFail();
        if (m_variant.detailSingleAnswer)
            logFailure("findQuestionDetailById", "LuCloudClassManagerAdapter::findQuestionDetailById::Fail", reply);
        else
            logFailure("findQuestionDetailById", "LuCloudClassManagerAdapter::findQuestionDetailById::dataObj", reply);
        // attempt counts from 0, so m_detailRepeats is the number of repeats after the first
        // request: 2 means at most three requests, and 0 or less means one.
        if (attempt >= m_detailRepeats)
            return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const qint64 type = idOf(data.value(QLatin1String("questionType")));
    QJsonArray answers, photos;
    // With detailSingleAnswer the question's own answer is the one list sent, even for a
    // composite. Otherwise a type 6 question is left out here and its parts supply the answers
    // below.
    if (m_variant.detailSingleAnswer || type <= 5)
        answers.append(data.value(QLatin1String("answer")).toArray());
    // A composite has its images in the parts, whatever type a part has, while types 4 and 5 carry
    // them on the question itself.
    if (type == 6) {
        for (const QJsonValue &partValue : data.value(QLatin1String("childQuestionInfo")).toArray()) {
            const QJsonObject part = partValue.toObject();
            if (!m_variant.detailSingleAnswer)
                answers.append(part.value(QLatin1String("answer")).toArray());
            addImages(part, &photos);
        }
    } else if (type == 4 || type == 5) {
        addImages(data, &photos);
    }
    // The stores may have changed while the request waited: look the entry up afresh.
    auto column = m_itemEntries.find(itemId);
    // Replaces a held entry but does not add one, so the number of questions in the column, which
    // decides the multi-topic flag, stays the same. The signal below goes out in either case.
    if (column != m_itemEntries.end() && column.value().contains(questionId))
        column.value().insert(questionId, data);
    emit sigQuestionInfo(data, answers, photos, true);
}

QJsonObject CloudClassAdapterCore::rebuildComposite(const QJsonObject &held, const QJsonObject &corrected, bool int32)
{
    enum Kind { Text, Integer, Number, Bool, Array, Object };
    // Fixes the members of the result: what is not listed here is dropped, except
    // childQuestionInfo, which is merged separately below. A listed member that is missing or of
    // another kind is written as the empty value of its kind.
    static const QList<QPair<const char *, Kind>> table = {
        {"analyse", Text}, {"answer", Array}, {"baseImage", Object}, {"content", Text},
        {"difficulty", Integer}, {"errorName", Text}, {"errorType", Integer}, {"haschild", Bool},
        {"id", Text}, {"isFavorite", Integer}, {"isRight", Integer}, {"knowledges", Array},
        {"lastUpdatedDate", Text}, {"useTime", Integer}, {"orderNumber", Integer}, {"photos", Array},
        {"qtype", Text}, {"questionItems", Array}, {"questionType", Integer}, {"remarkTime", Integer},
        {"remarkUrl", Text}, {"reply", Text}, {"score", Number}, {"status", Integer},
        {"studentAnswer", Text}, {"studentScore", Number}, {"teacherImages", Array}, {"writeImages", Array},
    };
    QJsonObject rebuilt;
    for (const auto &column : table) {
        const QString key = QLatin1String(column.first);
        const QJsonValue value = held.value(key);
        switch (column.second) {
        case Text:
            rebuilt.insert(key, value.isString() ? value.toString() : QString());
            break;
        case Integer:
            // A fraction is no integer; large whole values kept (64-bit ids).
            if (int32)
                rebuilt.insert(key, wholeInt(value.isString() ? QJsonValue() : value));
            else
                rebuilt.insert(key, double(idOf(value.isString() ? QJsonValue() : value)));
            break;
        case Number:
            // Scores keep their fraction.
            rebuilt.insert(key, value.isDouble() ? value.toDouble() : 0.0);
            break;
        case Bool:
            rebuilt.insert(key, value.isBool() ? value.toBool() : false);
            break;
        case Array:
            rebuilt.insert(key, value.isArray() ? value.toArray() : QJsonArray());
            break;
        case Object:
            rebuilt.insert(key, value.isObject() ? value.toObject() : QJsonObject());
            break;
        }
    }
    const QString correctedId = corrected.value(QLatin1String("id")).toString();
    QJsonArray parts;
    for (const QJsonValue &part : held.value(QLatin1String("childQuestionInfo")).toArray()) {
        // The corrected part takes the place of the one with its id, so the order is kept. Without
        // a match the parts stay as they were and the correction is not added.
        if (part.toObject().value(QLatin1String("id")).toString() == correctedId)
            parts.append(corrected);
        else
            parts.append(part);
    }
    rebuilt.insert(QStringLiteral("childQuestionInfo"), parts);
    return rebuilt;
}

void CloudClassAdapterCore::saveTeacherComment(long lessonId, const QString &prePlanId, long itemId,
                                               const QJsonObject &commentParm)
{
    if (m_variant.entryLines)
        qDebug().noquote() << "===LuCloudClassManagerAdapter::saveTeacherComment===" << lessonId << prePlanId << itemId
                           << compact(commentParm);
    const QString questionId = commentParm.value(QLatin1String("questionId")).toString();
    Params params;
    params.insert(QStringLiteral("lessonId"), qint64(lessonId));
    // The plan id goes out under "planId" here, unlike the classwork calls, which send it as
    // "prePlanId".
    params.insert(QStringLiteral("planId"), prePlanId);
    params.insert(QStringLiteral("itemId"), qint64(itemId));
    params.insert(QStringLiteral("questionId"), questionId);
    for (const char *key : {"childQuestionId", "remarkUrl", "errorName"})
        params.insert(QLatin1String(key), commentParm.value(QLatin1String(key)).toString());
    // Texts holding whole numbers are accepted as well; missing, fractional or too large values go
    // as 0.
    for (const char *key : {"remarkTime", "errorType", "questionStatus"})
        params.insert(QLatin1String(key), wholeInt(commentParm.value(QLatin1String(key))));
    // The score keeps its fraction (4.5 stays 4.5).
    params.insert(QStringLiteral("score"), commentParm.value(QLatin1String("score")).toDouble());
    const QJsonObject reply = request(m_studyBase, kStudyPlan + QStringLiteral("saveTeacherComment"), params);
    // This test decides about logging alone. In the looser variant a result that merely contains
    // "success" is not logged, yet it still ends at the stricter check that follows.
    if (m_variant.entryLines ? !resultIs(reply) : !resultContains(reply)) {
        logFailure("saveTeacherComment",
                   m_variant.entryLines ? "LuCloudClassManagerAdapter::saveTeacherComment"
                                        : "LuCloudClassManagerAdapter::saveTeacherComment::objectData",
                   reply);
    }
    if (!resultIs(reply))
        return;
    // Looked up after the request, because the lists may have been reloaded while it waited and an
    // earlier iterator would be invalid.
    auto column = m_itemEntries.find(itemId);
    if (column == m_itemEntries.end())
        return;
    auto entry = column.value().find(questionId);
    // The comment has been saved at this point, but with no held question to update
    // sigCorreSuccess is not sent.
    if (entry == column.value().end())
        return;
    const QJsonValue dataValue = reply.value(QLatin1String("data"));
    // Saved, but without the corrected question the held one stays.
    if (dataValue.isObject() && !(m_variant.commentTeacherForm && dataValue.toObject().isEmpty())) {
        const QJsonObject data = dataValue.toObject();
        // For a composite the reply is the corrected part, so it is merged into the held question.
        // For other types it is the whole question and replaces the entry.
        if (idOf(entry.value().value(QLatin1String("questionType"))) == 6)
            entry.value() = rebuildComposite(entry.value(), data, m_variant.commentTeacherForm);
        else
            entry.value() = data;
    }
    // Reached without new data as well, since the save itself succeeded.
    emit sigCorreSuccess();
}

void CloudClassAdapterCore::saveStudentAnswer(const QJsonObject &answerParm)
{
    Params params;
    // Sent as integers, read as texts: a number here goes as 0.
    for (const char *key : {"lessonId", "itemId"})
        params.insert(QLatin1String(key), idFromText(answerParm.value(QLatin1String(key)).toString()));
    // toString() gives an empty text for members that are missing or not texts, so image lists
    // have to be handed over as already written text, not as arrays.
    for (const char *key : {"prePlanId", "questionId", "childQuestionId", "studentAnswer", "photos", "writeImages",
                            "originImage"})
        params.insert(QLatin1String(key), answerParm.value(QLatin1String(key)).toString());
    params.insert(QStringLiteral("useTime"), wholeInt(answerParm.value(QLatin1String("useTime"))));
    const QJsonObject reply
        = request(m_studyBase, QStringLiteral("/api/lesson-plan/classwork/saveStudentAnswer"), params, false);
    if (!resultIs(reply))
        logFailure("saveStudentAnswer", "LuCloudClassManagerAdapter::saveStudentAnswer", reply);
}

void CloudClassAdapterCore::saveBaseImage(long lessonId, long planId, long itemId, const QString &questionId,
                                          const QString &resourceId, const QString &baseImageUrl, int width, int height)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), qint64(lessonId));
    params.insert(QStringLiteral("planId"), qint64(planId));
    params.insert(QStringLiteral("itemId"), qint64(itemId));
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("resourceId"), resourceId);
    params.insert(QStringLiteral("baseImageUrl"), baseImageUrl);
    params.insert(QStringLiteral("width"), width);
    params.insert(QStringLiteral("height"), height);
    params.insert(QStringLiteral("appVersion"), appVersion());
    params.insert(QStringLiteral("apiVersion"), apiVersion());
    const QJsonObject reply = request(m_studyBase, kStudyPlan + QStringLiteral("saveBaseImage"), params);
    // Nothing is stored here: a held question keeps its old base image until its data is fetched
    // again.
    if (!resultIs(reply))
        logFailure("saveBaseImage", "LuCloudClassManagerAdapter::saveBaseImage:", reply);
}

void CloudClassAdapterCore::spliceImage(const QString &imageList, const QString &key)
{
    if (m_variant.entryLines)
        qDebug().noquote() << "LuCloudClassManagerAdapter::spliceImage" << imageList << key;
    Params params;
    params.insert(QStringLiteral("imageList"), imageList);
    params.insert(QStringLiteral("key"), key);
    params.insert(QStringLiteral("appVersion"), appVersion());
    params.insert(QStringLiteral("apiVersion"), apiVersion());
    const QJsonObject reply = request(m_studyBase, QStringLiteral("/api/lesson/montage/image"), params);
    // The reply is looked at just for its result, so a caller learns nothing of the outcome from
    // this method except through the log.
    if (!resultIs(reply))
        logFailure("spliceImage",
                   m_variant.entryLines ? "LuCloudClassManagerAdapter::spliceImage"
                                        : "LuCloudClassManagerAdapter::spliceImage:",
                   reply);
}
