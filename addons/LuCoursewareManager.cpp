/*
 * Passes courseware events on as Qt signals through one registered instance. A caller fetches it
 * with getInstance() and calls a sendSig method, which emits the matching signal with its
 * arguments unchanged; directly connected slots have run by the time the call returns. Drawing a
 * page differs, since one model becomes four signals. After release() the next getInstance() makes
 * a new object, which has no connections yet.
 */
#include "LuCoursewareManager.h"

LuCoursewareManager *LuCoursewareManager::m_LuCoursewareManager = nullptr;

LuCoursewareManager::LuCoursewareManager()
{
    // Replaces an earlier registration without deleting that instance. The check in the destructor
    // then keeps the older one's end from clearing the newer one.
    m_LuCoursewareManager = this;
}

LuCoursewareManager::~LuCoursewareManager()
{
    // A deleted instance never stays registered.
    if (m_LuCoursewareManager == this)
        m_LuCoursewareManager = nullptr;
}

LuCoursewareManager *LuCoursewareManager::getInstance()
{
    // The constructor registers the new object itself, so the result of new needs no assignment.
    if (!m_LuCoursewareManager)
        new LuCoursewareManager;
    return m_LuCoursewareManager;
}

void LuCoursewareManager::release()
{
    // Deleting null does nothing, so a second release() has no effect. The registered instance
    // must come from new, also when the host constructed it.
    delete m_LuCoursewareManager;
    m_LuCoursewareManager = nullptr;
}

void LuCoursewareManager::sendSigAnimationInfo(int pageNo, int step) { emit sigAnimationInfo(pageNo, step); }
void LuCoursewareManager::sendSigCurrentColumn(long planId, long columnId) { emit sigCurrentColumn(planId, columnId); }
void LuCoursewareManager::sendSigCurrentCourseId(QString coursewareId) { emit sigCurrentCourseId(coursewareId); }
void LuCoursewareManager::sendSigCurrentDocName(QString docName) { emit sigCurrentDocName(docName); }

void LuCoursewareManager::sendSigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY,
                                                   bool questionBtnStatus)
{
    emit sigCurrentQuestionId(planId, columnId, questionId, offsetY, questionBtnStatus);
}

void LuCoursewareManager::sendSigDocLayout(int layoutType) { emit sigDocLayout(layoutType); }

void LuCoursewareManager::sendSigDrawPage(MessageModel model)
{
    // The offset goes first, so a directly connected view already has it when the picture arrives;
    // the page numbers follow.
    emit sigOffsetY(model.offsetY);
    // Both texts must be filled: questionId "12" with an empty bgimg gives false, and so does a
    // bgimg without a questionId.
    const bool isLongImg = !model.questionId.isEmpty() && !model.bgimg.isEmpty();
    emit sigSendUrl(model.bgimg, model.width, model.height, isLongImg, model.questionId);
    emit sigCurrentPage(model.getCurrentPage());
    emit sigTotalPage(model.getTotalPage());
}

void LuCoursewareManager::sendSigEnterOrSync(int sync) { emit sigEnterOrSync(sync); }
void LuCoursewareManager::sendSigH5AddPage() { emit sigH5AddPage(); }
void LuCoursewareManager::sendSigH5DelPage() { emit sigH5DelPage(); }
void LuCoursewareManager::sendSigH5GoPage(int pageIndex, int totalPage) { emit sigH5GoPage(pageIndex, totalPage); }
void LuCoursewareManager::sendSigHideCourseware() { emit sigHideCourseware(); }
void LuCoursewareManager::sendSigIsCourseWare(bool isCourseware) { emit sigIsCourseWare(isCourseware); }
void LuCoursewareManager::sendSigOffsetY(double offsetY) { emit sigOffsetY(offsetY); }

void LuCoursewareManager::sendSigPlanChange(long lessonId, long planId, long itemId)
{
    emit sigPlanChange(lessonId, planId, itemId);
}

void LuCoursewareManager::sendSigPlayAnimation(QString pageId, int step) { emit sigPlayAnimation(pageId, step); }
void LuCoursewareManager::sendSigShowCourseware() { emit sigShowCourseware(); }
void LuCoursewareManager::sendSigSynCoursewareInfo(QJsonObject jsonObj) { emit sigSynCoursewareInfo(jsonObj); }
void LuCoursewareManager::sendSigSynCoursewareStep(QString pageId, int step) { emit sigSynCoursewareStep(pageId, step); }

void LuCoursewareManager::sendSigSynCoursewareType(int courseware, QString h5Url)
{
    emit sigSynCoursewareType(courseware, h5Url);
}

void LuCoursewareManager::sendSigWindowUpdate(QJsonObject windowUpdateInfo) { emit sigWindowUpdate(windowUpdateInfo); }
