/*
 * Declares courseware events as Qt signals that carry their data by value. The class has no slots
 * or methods that react to them, so whatever happens is up to the connected receivers. The
 * constructor sets up the page model; the text fields and maps start empty.
 */
#pragma once
#include "classroom/core/MessageModel.h"

#include <QMap>
#include <QObject>
#include <QString>

// Signal hub for a courseware view. The classroom registers it for QML; no
// code of the classroom raises its signals yet.
class CourseWareViewManager : public QObject
{
    Q_OBJECT
public:
    explicit CourseWareViewManager(QObject *parent = nullptr);
    ~CourseWareViewManager() override;

signals:
    void sigSendLocalSocketMessage(QString message, bool append, bool drawPage);
    void sigGetCourseWareView();
    void sigGetCoursewareFaill();
    void sigShowCourseWareView();
    void sigHideCourseWareView();
    void sigCurrentQuestionId(QString planId, QString columnId, QString questionId, double offsetY, bool questionBtnStatus);
    // The ids are long here but QString in sigCurrentQuestionId. On Windows a long has 32 bits, so
    // an id above 2147483647 does not fit.
    void sigPlanChange(long lessonId, long planId, long itemId);
    void sigCurrentColumn(long planId, long columnId);
    void sigOffsetY(double offsetY);
    // A queued connection needs MessageModel to be registered as a meta type.
    void sigDrawPage(MessageModel model);
    void sigIsCourseWare();
    void sigChangeCurrentPage(int currentPage);
    void sigChangeTotalPage(int totalPage);
    void sigSendUrl(QString urls, double width, double height, bool isLongImg, QString questionId, bool beShowedAsLongImg);

private:
    QString m_planId;
    QString m_columnId;
    QString m_questionId;
    QString m_coursewareUrl;
    QMap<QString, QString> m_columns;
    QMap<QString, QString> m_questions;
    MessageModel m_pageModel;
};
