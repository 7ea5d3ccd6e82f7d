/*
 * Talks to the lesson services over HTTP and looks things up in the lesson plans they return.
 * getLessonList fills m_planList; the page, question and base-image lookups search that list by
 * plan and column id without a request of their own, so they find nothing until it has been
 * filled. The remaining requests post parameters and log a failed reply, and some also signal the
 * outcome. resetPageView sets the ids, total and index that the topic methods then work on. Lesson
 * state is shared with the program through the Lesson given to setLesson, which may be null.
 */
#include "LuCloudClassManagerAdapter.h"

#include "classroom/core/LessonValues.h"
#include "classroom/core/LuHttpClient.h"
#include "LuServiceRequest.h"
#include "pc-common/profile/ProgramProfile.h"
#include "classroom/core/RequestValues.h"

#include <QDebug>
#include <QJsonValue>

namespace {

// The itemType numbers of the plan data. A missing itemType reads as 0 through toInt() and so
// counts as LearningTarget.
enum ItemType { LearningTarget = 0, TypicalExample = 1, ClassroomPractice = 2 };

// Pages of a learning-target item, questions of the two question items.
bool itemContents(const QJsonObject &item, int type, QJsonArray *contents)
{
    // contents is written for a known type; on false it keeps what the caller put in. A missing or
    // non-array key still gives true, with an empty array.
    if (type == LearningTarget)
        *contents = item.value(QStringLiteral("resourceContents")).toArray();
    else if (type == TypicalExample || type == ClassroomPractice)
        *contents = item.value(QStringLiteral("questionInfos")).toArray();
    else
        return false;
    return true;
}

QJsonObject objectAt(const QJsonArray &array, int index)
{
    // An index of -1, or of 3 in an array of three, gives an empty object. getColumnPageData
    // relies on this for a negative index.
    return (index >= 0 && index < array.size()) ? array.at(index).toObject() : QJsonObject();
}

// The items with columnId of the plans with planId, in plan order; with
// firstPerPlan only the first such item of each plan.
QList<QJsonObject> columnItems(const QList<QJsonObject> &plans, const QString &planId, const QString &columnId,
                               bool firstPerPlan = false)
{
    // The result is a list of its own, complete before a caller starts its loop. Callers emit
    // signals while looping, and a slot that ends in getLessonList can replace m_planList without
    // disturbing that loop.
    QList<QJsonObject> found;
    for (const QJsonObject &plan : plans) {
        // Plan and column ids are compared as the text idText makes of them, so a caller must pass
        // the same textual form.
        if (LuServiceRequest::idText(plan.value(QStringLiteral("planId"))) != planId)
            continue;
        const QJsonArray items = plan.value(QStringLiteral("items")).toArray();
        for (const QJsonValue &entry : items) {
            const QJsonObject item = entry.toObject();
            if (LuServiceRequest::idText(item.value(QStringLiteral("itemId"))) != columnId)
                continue;
            found.append(item);
            // Ends this plan's items, not the search. With two plans of id 7 that each hold column
            // 3 twice, the result has two items instead of four.
            if (firstPerPlan)
                break;
        }
    }
    return found;
}

// An owner record names its plan and column by string or by number.
QString ownerIdText(const QJsonValue &value)
{
    // toString() gives an empty string for a JSON number, which sends numeric ids on to idText. A
    // string such as "42" is returned as it is, and an empty string goes to idText too.
    const QString text = value.toString();
    return text.isEmpty() ? LuServiceRequest::idText(value) : text;
}

QString idTextOrString(const QJsonValue &value)
{
    // Unlike ownerIdText, this keeps an empty string as it is: the value's type decides, not its
    // content.
    return value.isString() ? value.toString() : LuServiceRequest::idText(value);
}

LuCloudClassManagerAdapter::Lesson *&lessonRecord()
{
    // Null until setLesson writes through the returned reference, so each use in this class tests
    // the pointer first.
    static LuCloudClassManagerAdapter::Lesson *lesson = nullptr;
    return lesson;
}

} // namespace

void LuCloudClassManagerAdapter::setLesson(Lesson *lesson)
{
    // The pointer is kept but not owned, and all adapters in the process share it, so the Lesson
    // must outlive them. A null pointer turns the record updates off.
    lessonRecord() = lesson;
}

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : QObject(parent)
{
    // Both hosts are copied once here, so they must be known before the adapter is built; a later
    // change in the lesson values does not reach it. The lesson id, by contrast, is read anew by
    // getLessonList and saveStudentAnswer.
    const LessonValues lesson = LessonValues::current();
    m_apiHost = lesson.apiUrl;
    m_studyHost = lesson.studyUrl;
    m_httpClient = LuHttpClient::getInstance();
    // Passes the client's timeout on as this object's own signal. The string form is matched at
    // run time, so a changed spelling on either side still compiles and the connection then fails
    // with a warning.
    connect(m_httpClient, SIGNAL(onRequstTimerOut()), this, SIGNAL(requestTimerOut()));
    qDebug() << " getLessonList(StudentData.gestance()->m_lessonId)" << lesson.lessonId;
}

QString LuCloudClassManagerAdapter::apiUrl(const QString &path) const
{
    // The parts are joined as they are, so the host must carry no scheme and the path brings its
    // own leading slash.
    return QStringLiteral("http://") + m_apiHost + path;
}

QString LuCloudClassManagerAdapter::studyUrl(const QString &path) const
{
    return QStringLiteral("http://") + m_studyHost + path;
}

void LuCloudClassManagerAdapter::getLessonList()
{
    // Cleared before the request, so lookups made while it is pending do not find the plans of an
    // earlier fetch.
    m_planList.clear();
    const QString lessonId = LessonValues::current().lessonId;
    qDebug() << "LuCloudClassManagerAdapter::getLessonList::" << lessonId;

    LuServiceRequest::Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    params.insert(QStringLiteral("apiVersion"), RequestValues::apiVersion());

    const QByteArray body = LuServiceRequest::postWithToken(m_httpClient, apiUrl(QStringLiteral("/api/lessonPlan/getLessonList")), params);
    const QJsonObject reply = LuServiceRequest::toObject(body);
    if (reply.value(QStringLiteral("success")).toBool()) {
        const QJsonArray data = reply.value(QStringLiteral("data")).toArray();
        qDebug() << "LuCloudClassManagerAdapter::getLessonList::" << data.size();
        // Built aside and swapped in: a nested call during the wait must not
        // leave its plans mixed with ours.
        QList<QJsonObject> plans;
        for (const QJsonValue &entry : data) {
            const QJsonObject lesson = entry.toObject();
            // Entries of another planType are left out, as are those without one, since a missing
            // value reads as 0. Of three entries with types 1, 2 and 1, two plans are kept.
            if (lesson.value(QStringLiteral("planType")).toInt() == 1)
                plans.append(lesson.value(QStringLiteral("planInfo")).toObject());
        }
        m_planList = plans;
        // The flag tells of a failed request, not of a list without plans: a successful reply with
        // no entries still sets it to false, and loadLessonListOnCreation then stops fetching.
        if (Lesson *record = lessonRecord())
            record->setLessonListEmpty(false);
        qDebug() << "LuCloudClassManagerAdapter::getLessonList size: " << m_planList.size();
    } else {
        qDebug() << "LuCloudClassManagerAdapter::getLessonList fail byteArray: " << body << reply;
        // Needed although the list was cleared at the start, because a nested call may have filled
        // it during the wait.
        m_planList.clear();
        if (Lesson *record = lessonRecord())
            record->setLessonListEmpty(true);
    }
    // Called after both outcomes, when the plan list and the flag are already settled.
    lessonListAnswered(body);
}

void LuCloudClassManagerAdapter::loadLessonListOnCreation(int tries)
{
    // When the record is already marked empty on entry, nothing is fetched.
    if (lessonListIsEmpty())
        return;
    // m_creationFetches outlives the call, so tries limits the fetches made here over the object's
    // life, not per call. From a count of 0 with tries 3, two failures and then a success make
    // three fetches; a success at once makes one.
    while (m_creationFetches < tries) {
        getLessonList();
        ++m_creationFetches;
        if (!lessonListIsEmpty())
            break;
    }
}

void LuCloudClassManagerAdapter::lessonListAnswered(const QByteArray &)
{
}

bool LuCloudClassManagerAdapter::lessonListIsEmpty()
{
    const Lesson *record = lessonRecord();
    // Without a record the answer is false, so loadLessonListOnCreation stops after one fetch
    // whatever its outcome, having nowhere to read a failure from.
    return record && record->lessonListEmpty();
}

void LuCloudClassManagerAdapter::getLessonCommentConfig()
{
    LuServiceRequest::Params params;
    params.insert(QStringLiteral("type"), ProgramProfile::current().roomUserType);
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    // Fixed for this request, whereas getLessonList sends the value from RequestValues.
    params.insert(QStringLiteral("apiVersion"), QStringLiteral("3.0"));

    const QJsonObject reply = LuServiceRequest::toObject(
        LuServiceRequest::postWithToken(m_httpClient, apiUrl(QStringLiteral("/lesson/getLessonCommentConfig")), params));
    // On failure the record keeps the configuration it had and sigLessonCommentConfig is not
    // raised.
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        qDebug() << "LuCloudClassManagerAdapter::getLessonCommentConfig failed";
        return;
    }
    const QJsonArray config = reply.value(QStringLiteral("data")).toArray();
    // Stored before the signal, so a slot that reads the record already sees the new
    // configuration.
    if (Lesson *record = lessonRecord())
        record->setLessonCommentConfig(config);
    emit sigLessonCommentConfig(config);
    qDebug() << "LuCloudClassManagerAdapter::getLessonCommentConfig" << config;
}

void LuCloudClassManagerAdapter::getLessonInfoStatus(const QString &lessonId)
{
    LuServiceRequest::Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());

    const QJsonObject reply = LuServiceRequest::toObject(
        LuServiceRequest::postWithToken(m_httpClient, studyUrl(QStringLiteral("/lessonListInfo/getLessonInfoStatus")), params));
    // The reply serves to log a failure and the caller gets no result. The same holds for
    // getLessonPlanQuestionInfo, saveTeacherTrajectory and saveTeacherComment.
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("message")))
        qDebug() << "LuCloudClassManagerAdapter::getLessonInfoStatus failed" << reply;
}

void LuCloudClassManagerAdapter::getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                                           const QString &itemId)
{
    LuServiceRequest::Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);

    const QJsonObject reply = LuServiceRequest::toObject(LuServiceRequest::postWithToken(
        m_httpClient, studyUrl(QStringLiteral("/api/lesson-plan/classwork/getLessonPlanQuestionInfo")), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuCloudClassManagerAdapter::getLessonPlanQuestionInfo failed" << reply;
}

void LuCloudClassManagerAdapter::saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
                                                       const QString &itemId, const QString &questionId,
                                                       const QString &childQuestionId, const QString &imageArray)
{
    LuServiceRequest::Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("childQuestionId"), childQuestionId);
    params.insert(QStringLiteral("image"), imageArray);

    const QJsonObject reply = LuServiceRequest::toObject(LuServiceRequest::postWithToken(
        m_httpClient, studyUrl(QStringLiteral("/api/lesson-plan/classwork/saveTeacherTrajectory")), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuCloudClassManagerAdapter::saveTeacherTrajectory failed" << reply;
}

void LuCloudClassManagerAdapter::saveTeacherComment(const QJsonObject &commentParm)
{
    LuServiceRequest::Params params;
    // The ids must arrive as JSON strings, because toString() gives an empty string for a number.
    // Lesson and item id are then converted by idFromText, while the plan and question ids stay
    // text.
    params.insert(QStringLiteral("lessonId"), LuServiceRequest::idFromText(commentParm.value(QStringLiteral("lessonId")).toString()));
    params.insert(QStringLiteral("prePlanId"), commentParm.value(QStringLiteral("prePlanId")).toString());
    params.insert(QStringLiteral("itemId"), LuServiceRequest::idFromText(commentParm.value(QStringLiteral("itemId")).toString()));
    params.insert(QStringLiteral("questionId"), commentParm.value(QStringLiteral("questionId")).toString());
    params.insert(QStringLiteral("childQuestionId"), commentParm.value(QStringLiteral("childQuestionId")).toString());
    params.insert(QStringLiteral("remarkUrl"), commentParm.value(QStringLiteral("remarkUrl")).toString());
    params.insert(QStringLiteral("remarkTime"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("remarkTime"))));
    params.insert(QStringLiteral("errorType"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("errorType"))));
    params.insert(QStringLiteral("questionStatus"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("questionStatus"))));
    // Read as a double and not through wholeInt, so 4.5 is sent as 4.5. A missing or non-numeric
    // score is sent as 0.
    params.insert(QStringLiteral("score"), commentParm.value(QStringLiteral("score")).toDouble());

    const QJsonObject reply = LuServiceRequest::toObject(LuServiceRequest::postWithToken(
        m_httpClient, studyUrl(QStringLiteral("/api/lesson-plan/classwork/saveTeacherComment")), params, false));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuCloudClassManagerAdapter::saveTeacherComment failed" << reply;
}

void LuCloudClassManagerAdapter::saveStudentAnswer(int useTime, const QString &studentAnswer,
                                                   const QJsonObject &answerParm, int isFinished,
                                                   const QString &imageAnswerUrl, const QString &childQId)
{
    qDebug() << "LuCloudClassManagerAdapter::saveStudentAnswer(" << isFinished << useTime << studentAnswer
             << answerParm << childQId << "photos:" << imageAnswerUrl;

    const QString questionId = answerParm.value(QStringLiteral("questionId")).toString();
    LuServiceRequest::Params params;
    params.insert(QStringLiteral("lessonId"), LuServiceRequest::idFromText(LessonValues::current().lessonId));
    params.insert(QStringLiteral("planId"), LuServiceRequest::idFromText(answerParm.value(QStringLiteral("planId")).toString()));
    // The answer data calls this id columnId; the request calls it itemId.
    params.insert(QStringLiteral("itemId"), LuServiceRequest::idFromText(answerParm.value(QStringLiteral("columnId")).toString()));
    params.insert(QStringLiteral("questionId"), questionId);
    // A child id is sent when it names a different question. For question q1, a child of q1 or an
    // empty child leaves the key out, while child c2 is sent.
    if (!childQId.isEmpty() && childQId != questionId)
        params.insert(QStringLiteral("childQuestionId"), childQId);
    params.insert(QStringLiteral("studentAnswer"), studentAnswer);
    params.insert(QStringLiteral("useTime"), useTime);
    params.insert(QStringLiteral("isFinish"), isFinished);
    params.insert(QStringLiteral("photos"), imageAnswerUrl);
    // Carries the same text as photos, so a change to one usually concerns both.
    params.insert(QStringLiteral("allImages"), imageAnswerUrl);
    params.insert(QStringLiteral("writeImages"), answerParm.value(QStringLiteral("writeImages")).toString());
    params.insert(QStringLiteral("originImage"), answerParm.value(QStringLiteral("originImage")).toString());

    const QString url = studyUrl(QStringLiteral("/api/lessonPlan/saveStudentAnswer"));
    const QByteArray body = LuServiceRequest::postWithToken(m_httpClient, url, params);
    qDebug() << "LuCloudClassManagerAdapter::saveStudentAnswer" << body << LuServiceRequest::loggable(params);

    const QJsonObject reply = LuServiceRequest::toObject(body);
    const bool success = LuServiceRequest::isSuccess(reply, QStringLiteral("result"));
    if (!success)
        qDebug() << "LuCloudClassManagerAdapter::saveStudentAnswer failed" << reply << url
                 << LuServiceRequest::loggable(params);
    // Raised for success and failure alike, so a listener must check the first argument.
    // answerParm and isFinished go back unchanged and tell it which answer is meant.
    emit uploadStudentAnswerBackData(success, answerParm, isFinished);
}

void LuCloudClassManagerAdapter::getIdByColumnInfo(qint64, qint64, int, const QString &)
{
}

void LuCloudClassManagerAdapter::findItemById(qint64, qint64, qint64, const QString &)
{
}

void LuCloudClassManagerAdapter::getColumnPageData(const QString &planId, const QString &columnId,
                                                   const QString &index)
{
    // A zero-based position. Text that is not a number reads as 0 and so asks for the first page.
    const int position = index.toInt();
    // Does not stop at the first match: when several items carry this column id, a signal goes out
    // for each that has the page. With two matching items of 2 and 5 pages, position 3 raises one
    // signal, from the second.
    for (const QJsonObject &item : columnItems(m_planList, planId, columnId)) {
        const int type = item.value(QStringLiteral("itemType")).toInt();
        QJsonArray contents;
        if (!itemContents(item, type, &contents))
            continue;
        // A negative index is below the size too: the view gets an empty page.
        if (position >= contents.size())
            continue;
        const QJsonObject page = objectAt(contents, position);
        if (type == LearningTarget)
            emit sigLearningTarget(page);
        else if (type == TypicalExample)
            emit sigTypicalExample(page);
        else
            emit sigClassroomPractice(page);
    }
}

QJsonArray LuCloudClassManagerAdapter::getColumnItemNumber(const QString &planId, const QString &columnId)
{
    for (const QJsonObject &item : columnItems(m_planList, planId, columnId)) {
        QJsonArray contents;
        // Returns the content array itself, from which a caller can take the size. The first item
        // of a known type decides, even if its array is empty.
        if (itemContents(item, item.value(QStringLiteral("itemType")).toInt(), &contents))
            return contents;
    }
    return QJsonArray();
}

void LuCloudClassManagerAdapter::getQuestionDataById(const QJsonObject &objData, int sigType)
{
    qDebug() << "LuCloudClassManagerAdapter::getQuestionDataById(" << sigType << objData;
    const QString planId = ownerIdText(objData.value(QStringLiteral("planId")));
    const QString columnId = ownerIdText(objData.value(QStringLiteral("columnId")));
    const QString questionId = objData.value(QStringLiteral("questionId")).toString();
    qDebug() << "LuCloudClassManagerAdapter::getQuestionDataById" << planId << columnId << questionId;

    // Tells the search below whether it is done. An unknown sigType raises nothing and returns
    // false, so the search runs to its end without a signal.
    auto raise = [&](const QJsonObject &question) {
        switch (sigType) {
        case 1: emit sigTeacherSendQuestionData(objData, question); return true;
        case 2: emit sigShowAnswerAnalyseView(objData, question); return true;
        case 3: emit sigShowCorrectView(objData, question); return true;
        default: return false;
        }
    };

    // Each question is compared before its children, and a raised signal ends the search, so an id
    // that occurs twice is reported once.
    for (const QJsonObject &item : columnItems(m_planList, planId, columnId, true)) {
        const QJsonArray questions = item.value(QStringLiteral("questionInfos")).toArray();
        for (const QJsonValue &entry : questions) {
            const QJsonObject question = entry.toObject();
            if (question.value(QStringLiteral("id")).toString() == questionId) {
                if (raise(question))
                    return;
                continue;
            }
            // Children are looked at when haschild is the JSON value true; toBool() gives false
            // for a missing key and for a number.
            if (!question.value(QStringLiteral("haschild")).toBool())
                continue;
            const QJsonArray children = question.value(QStringLiteral("childQuestionInfo")).toArray();
            for (const QJsonValue &child : children) {
                if (child.toObject().value(QStringLiteral("id")).toString() != questionId)
                    continue;
                // The panel shows the parent with only the child asked for.
                QJsonObject reduced = question;
                // Replaces the child list in a copy, so the plan in m_planList stays whole. Asked
                // for c2, a parent with c1, c2 and c3 goes out with c2 alone.
                reduced.insert(QStringLiteral("childQuestionInfo"), QJsonArray { child });
                if (raise(reduced))
                    return;
                break;
            }
        }
    }
}

QJsonObject LuCloudClassManagerAdapter::getCurrentItemBaseImage(const QJsonObject &dataObjecte, int index)
{
    qDebug() << "LuCloudClassManagerAdapter::getCurrentItemBaseImage" << dataObjecte << m_planList.size() << index;
    const QString planId = idTextOrString(dataObjecte.value(QStringLiteral("planId")));
    const QString columnId = idTextOrString(dataObjecte.value(QStringLiteral("columnId")));

    for (const QJsonObject &item : columnItems(m_planList, planId, columnId)) {
        QJsonArray contents;
        if (!itemContents(item, item.value(QStringLiteral("itemType")).toInt(), &contents))
            continue;
        // With three pages the last index accepted is 2; a larger one moves on to the next
        // matching item. An item without pages gives a limit of -1, so index 0 skips it.
        if (index > contents.size() - 1)
            continue;
        const QJsonValue baseImage = objectAt(contents, index).value(QStringLiteral("baseImage"));
        // An explicit JSON null lets a later matching item supply the image.
        if (baseImage.isNull())
            continue;
        return baseImage.toObject();
    }
    qDebug() << "LuCloudClassManagerAdapter::getCurrentItemBaseImage nothing found";
    return QJsonObject();
}

void LuCloudClassManagerAdapter::resetPageView(qint64 planId, qint64 itemId, const QJsonObject &m_AllQuestionInfo)
{
    qDebug() << "LuCloudClassManagerAdapter::resetPageView(" << planId << itemId;
    // Both ids are kept for showCurrentPage, which turns them back into text for the lookup.
    m_planId = planId;
    m_itemId = itemId;

    const int type = m_AllQuestionInfo.value(QStringLiteral("itemType")).toInt();
    // The total is taken from data that belongs to itemId. For other data the method ends here,
    // with total and index as they were and no signal.
    if (LuServiceRequest::idOf(m_AllQuestionInfo.value(QStringLiteral("itemId"))) != itemId)
        return;

    // Unlike itemContents, this does not reject unknown types: whatever is not a LearningTarget is
    // counted by questionInfos, and a missing array counts as 0.
    const bool questions = type != LearningTarget;
    m_menuTotal = m_AllQuestionInfo
                      .value(questions ? QStringLiteral("questionInfos") : QStringLiteral("resourceContents"))
                      .toArray()
                      .size();
    m_menuCurrentIndex = 0;
    qDebug() << "LuCloudClassManagerAdapter::resetPageView pages" << m_menuTotal << "questions" << questions;

    // A single page or none raises no signal. Four questions give sigShowPage(1, 4), where the
    // first number counts from 1 while m_menuCurrentIndex starts at 0.
    if (m_menuTotal > 1)
        emit sigShowPage(1, m_menuTotal);
}

void LuCloudClassManagerAdapter::showCurrentPage()
{
    getColumnPageData(QString::number(m_planId), QString::number(m_itemId), QString::number(m_menuCurrentIndex + 1));
}

void LuCloudClassManagerAdapter::nextTopic()
{
    if (m_menuCurrentIndex >= m_menuTotal)
        return;
    // The index moves first, because showCurrentPage takes it from the member and not from an
    // argument.
    ++m_menuCurrentIndex;
    showCurrentPage();
}

void LuCloudClassManagerAdapter::preTopic()
{
    // At index 0 the call changes nothing and raises no page signal.
    if (m_menuCurrentIndex < 1)
        return;
    --m_menuCurrentIndex;
    showCurrentPage();
}

void LuCloudClassManagerAdapter::jumpTopic(int page)
{
    // A page below 0 or above m_menuTotal is ignored, and the current index stays.
    if (page < 0 || page > m_menuTotal)
        return;
    m_menuCurrentIndex = page;
    showCurrentPage();
}
