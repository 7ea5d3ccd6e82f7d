#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QQuickPaintedItem>
#include <QString>

// What every classroom board tells its views, the argument names being the
// ones the views' handlers read.
class BoardFace : public QQuickPaintedItem
{
    Q_OBJECT
public:
    using QQuickPaintedItem::QQuickPaintedItem;

    // The picture's size to the page's, sent with the next uploaded picture.
    Q_INVOKABLE void setPictureRate(double widthRate, double heightRate);
    // The local file of an emotion picture, fetched once; empty when it cannot be had.
    Q_INVOKABLE virtual QString justImageIsExisting(QString urls);

    int emotionTimeoutMs() const { return m_emotionTimeoutMs; }
    void setEmotionTimeoutMs(int ms) { m_emotionTimeoutMs = ms; }

public slots:
    // The shape panels open as the tool panel.
    void openPolygonPanel(int points);
    void openEllipsePanel();

signals:
    void sigChangeCurrentPage(int currentPage);
    void sigChangeTotalPage(int totalPage);
    void sigDroppedRoomIds(QString ids);
    void sigToolWidgetHide();
    void sigToolWidgetShow();
    void sigSendHttpUrl(QString urls);
    void sigPromptInterface(QString interfaces);
    void sigStartClassTimeData(QString times);
    void sigCloseAllWidgets();
    void sigEndWidget();
    void sigSendDocIDPageNo(QString contents);
    void updateFileurlCOntent();
    void sigMousePress();
    void sigExitRoomIds(QString ids);
    void sigPointerPosition(double xPoint, double yPoint);
    void sigVideoAudioUrl(QString avType, QString startTime, QString controlType, QString avUrl);
    void sigFocusTrailboard();
    void autoChangeIpResult(QString autoChangeIpStatus);

protected:
    double m_pictureWidthRate = 1.0;
    double m_pictureHeightRate = 1.0;
    int m_emotionTimeoutMs = 5000;
};

// The boards of a lesson with courseware and questions (the classrooms and
// the one-to-one rooms) tell their views this as well.
class LessonBoardFace : public BoardFace
{
    Q_OBJECT
public:
    using BoardFace::BoardFace;

    // What these boards hand the room alike.
    Q_INVOKABLE void setInterfaceUrls(QString urls);
    Q_INVOKABLE void handlCoursewareNameInfor(QString contents);
    Q_INVOKABLE void setVideoStream(QString types, QString staues, QString times, QString address);
    Q_INVOKABLE void setSendStudentId(QString contents);
    Q_INVOKABLE void directSendInformation(QString contents);
    Q_INVOKABLE void sendOpenAnswerParse(QString planId, QString columnId, QString questionId,
                                         QString childQuestionId, bool isOpen);
    Q_INVOKABLE virtual void sendOpenCorrect(QString planId, QString columnId, QString questionId,
                                             QString childQuestionId, bool isOpen);
    Q_INVOKABLE void updataScrollMap(double scrollY);
    // Nothing to do for these rooms unless a program's board says otherwise.
    Q_INVOKABLE virtual void startClassBegin() {}
    Q_INVOKABLE virtual void setChangeOldIpToNew() {}

public slots:
    // The page scrolled or zoomed: the board follows and tells the views.
    void getOffSetImage(double offsetX, double offsetY, double zoomRate);
    void onCtentsSizeChanged();

protected:
    // A message text to the room: append keeps it on the page, redraw repaints.
    virtual void hand(const QString &text, bool append, bool redraw) = 0;
    // Paints the page afresh on a surface of the item's size; no update.
    virtual void repaintPage() = 0;
    // How far the page is scrolled, in page heights.
    double m_offsetY = 0.0;
    // The own right to draw after the room's trail rights: the own entry;
    // without one, none ("0") once in the room, else what it was.
    // The board's own page address handlers; with an engine, its page, room
    // and rights signals to the board's handlers of those names, and what it
    // tells the views passed on unchanged.
    void connectLesson(QObject *engine);
    static QString ownTrailRight(const QMap<QString, QString> &rights, const QString &ownUserId, bool inRoom,
                                 const QString &was);

signals:
    void sigSendUrl(QString urls, double width, double height);
    void sigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void justNetConnect(bool hasNetConnect);
    void sigShowNewCourseware(QJsonValue coursewareData);
    void sigShowNewCoursewareItem(QJsonValue coursewareItemData);
    void sigStarAnswerQuestion(QJsonValue questionData);
    void sigStopAnswerQuestion(QJsonValue questionData);
    void sigOpenAnswerParsing(QJsonValue questionData);
    void sigCloseAnswerParsing(QJsonValue questionData);
    void sigOpenCorrect(QJsonValue questionData, bool isVisible);
    void sigCloseCorrect(QJsonValue questionData);
    void sigCorrect(QJsonValue questionData);
    void sigAutoPicture(QJsonValue questionData);
    void sigHideQuestionView(bool hideColumnMenu);
    void sigUpdateCloumMenuIndex(int columnId);
    void sigUpdateCloudModifyPageView(QJsonObject questionData);
    void sigZoomInOut(double offsetX, double offsetY, double zoomRate);
    void sigGetLessonListFail();
    void sigCurrentImageHeight(double imageHeight);
    void sigGetUnsatisfactoryOptions(QJsonObject optionsData);
    void sigInterNetChange(int netStatus);
};
