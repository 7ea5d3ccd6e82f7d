/*
 * Declares the signals that views connect to and the sendSig methods that raise them. Connections
 * belong to one object: when another instance is registered, calls through getInstance() reach the
 * new one, and views connected to the old one hear nothing until they connect again. Views
 * therefore connect after the host has constructed its own instance, if it does so.
 */
#pragma once
#include "LuCoursewareManagerExport.h"
#include "MessageModel.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// A process-wide hub for courseware events between a host's classroom code
// and its courseware views: one side calls the relays, the other connects to
// the signals. It keeps no state; only sendSigDrawPage splits its page into
// several signals. An instance the host constructs becomes the registered one.
class LUCOURSEWAREMANAGER_EXPORT LuCoursewareManager : public QObject
{
    Q_OBJECT
public:
    LuCoursewareManager();
    // Qt drops the object's connections when it is destroyed, so listeners need not disconnect
    // first.
    ~LuCoursewareManager() override;

    static LuCoursewareManager *getInstance();
    // Pointers obtained earlier from getInstance() dangle after this call; fetch the instance
    // again instead of keeping it.
    static void release();

signals:
    // The ids are text here, while sigCurrentColumn carries planId and columnId as numbers; a
    // listener that compares the two must convert.
    void sigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY, bool questionBtnStatus);
    void sigCurrentCourse(QString currentCourse);
    void sigPageSaveInsert(QString currentCourse, int currentPage);
    void sigSynCoursewareType(int courseware, QString h5Url);
    void sigSynCoursewareInfo(QJsonObject jsonObj);
    void sigSynCoursewareStep(QString pageId, int step);
    void sigShowCourseware();
    void sigHideCourseware();
    void sigPlanChange(long lessonId, long planId, long itemId);
    void sigCurrentColumn(long planId, long columnId);
    // Raised by sendSigOffsetY and also at the start of sendSigDrawPage, so a listener cannot tell
    // a scroll from a new page by this signal alone.
    void sigOffsetY(double offsetY);
    void sigDrawPage(MessageModel model);
    void sigTotalPage(int totalPage);
    void sigIsCourseWare(bool isCourseware);
    void sigEnterOrSync(int sync);
    // Sent for each drawn page, with empty urls when the page has no background picture, so a view
    // must handle that case too.
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId);
    void sigCurrentPage(int currentPage);
    void sigPlayAnimation(QString pageId, int step);
    void sigH5GoPage(int pageIndex, int totalPage);
    void sigH5AddPage();
    void sigH5DelPage();
    void sigAnimationInfo(int pageNo, int step);
    void sigCurrentCourseId(QString coursewareId);
    void sigCurrentDocName(QString docName);
    void sigWindowUpdate(QJsonObject windowUpdateInfo);
    void sigDocLayout(int layoutType);

public:
    void sendSigAnimationInfo(int pageNo, int step);
    void sendSigCurrentColumn(long planId, long columnId);
    void sendSigCurrentCourseId(QString coursewareId);
    void sendSigCurrentDocName(QString docName);
    void sendSigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY,
                                  bool questionBtnStatus);
    void sendSigDocLayout(int layoutType);
    // To follow drawn pages, connect to sigOffsetY, sigSendUrl, sigCurrentPage and sigTotalPage,
    // which arrive in that order.
    void sendSigDrawPage(MessageModel model);
    void sendSigEnterOrSync(int sync);
    void sendSigH5AddPage();
    void sendSigH5DelPage();
    void sendSigH5GoPage(int pageIndex, int totalPage);
    void sendSigHideCourseware();
    void sendSigIsCourseWare(bool isCourseware);
    void sendSigOffsetY(double offsetY);
    void sendSigPlanChange(long lessonId, long planId, long itemId);
    void sendSigPlayAnimation(QString pageId, int step);
    void sendSigShowCourseware();
    void sendSigSynCoursewareInfo(QJsonObject jsonObj);
    void sendSigSynCoursewareStep(QString pageId, int step);
    void sendSigSynCoursewareType(int courseware, QString h5Url);
    void sendSigWindowUpdate(QJsonObject windowUpdateInfo);

private:
    // Set by the constructor and cleared by the destructor of the object it names. An instance
    // made by getInstance() lives until it is deleted, normally by release().
    static LuCoursewareManager *m_LuCoursewareManager;
};
