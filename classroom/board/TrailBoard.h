#pragma once
#include "BoardFace.h"
#include "BoardMessageChannel.h"
#include "BoardSurface.h"
#include "classroom/core/MessageModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <functional>

class SocketHandler;

// The classroom board item: QML's face of the message engine. It relays the
// engine's room, rights, class-tool and courseware signals, redraws on every
// page the engine hands over, turns enter/sync codes into prompt codes and
// hands the student's in-class actions to the engine as message texts. It
// paints a transparent surface only; strokes are the drawing board's.
class LessonEvaluation;

class TrailBoard : public LessonBoardFace
{
    Q_OBJECT
public:
    // What the board reads and writes of the program's lesson record.
    class Lesson
    {
    public:
        virtual QString ownUserId() const = 0;
        virtual QString ownUserType() const = 0; // "A" or "B"
        virtual QString teacherUserId() const = 0;
        virtual QJsonObject cloudItem() const = 0;
        // Calls visit with the camera and microphone texts kept for each of
        // the other students with that id; visit may change them.
        virtual void visitStudentMedia(const QString &userId,
                                       const std::function<void(QString &camera, QString &microphone)> &visit) = 0;
        virtual void setAvRights(const QString &userId, const QString &video, const QString &audio) = 0;

    protected:
        ~Lesson() = default;
    };
    // The program hands in its record before its QML is loaded; without one
    // the board knows no user and keeps nothing.
    static void setLesson(Lesson *lesson);

    // The engine boards made by QML relay; the program sets it before its
    // QML is loaded.
    using EngineAccessor = std::function<SocketHandler *()>;
    static void setEngineAccessor(const EngineAccessor &accessor);

    // On the engine of the accessor (none set: as with no engine).
    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On the given engine (none: every operation that needs one does nothing).
    explicit TrailBoard(SocketHandler *engine, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    void paint(QPainter *painter) override;

    void setMessageTap(BoardMessageChannel::Tap tap) { m_channel.setTap(std::move(tap)); }
    const MessageModel &currentPage() const { return m_currentPage; }
    double currentOffsetY() const { return m_offsetY; }

    // Invokable methods in the order the board view knows them.
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void deletePage();
    Q_INVOKABLE void goPage(int pageIndex);
    Q_INVOKABLE void upLoadSendUrlHttp(QString https);
    Q_INVOKABLE void handlePageRequest(bool requests);
    Q_INVOKABLE void leaveClassroom();
    Q_INVOKABLE void disconnectSocket(bool autoReconnect);
    Q_INVOKABLE void handlLeaveClassroom(bool leaves);
    Q_INVOKABLE void handlEnterClassroom(bool enters);
    Q_INVOKABLE void temporaryExitWidget();
    Q_INVOKABLE void disconnectSocket();
    Q_INVOKABLE void selectWidgetType(int types);
    Q_INVOKABLE void setApplyPage();
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios);
    Q_INVOKABLE void setSigSendIpLostDelay(QString infor);
    Q_INVOKABLE void sendStudentAnswerToTeacher(QJsonObject questionInfo);
    Q_INVOKABLE void selectedMenuCommand(int pageIndex, int planId, int cloumnId);
    Q_INVOKABLE int getCurrentCourwareType();
    Q_INVOKABLE int getNetworkStatus();
    Q_INVOKABLE void sendResponderMsg(int types, QString userName);

    // The end of the lesson, done by the board's LessonEvaluation.
    Q_INVOKABLE bool checkReduceLesson();
    Q_INVOKABLE void getUnsatisfactoryOptions();
    Q_INVOKABLE void checkReduceLessonThenGetOptions();
    Q_INVOKABLE bool setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason);
    Q_INVOKABLE void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE void setSendEndLessonRequest();
    LessonEvaluation *lessonEvaluation() const { return m_evaluation; }

signals:
    void sigTrophy(QString userId);
    void sigAuthChange(QString userId, int up, int trail, int audio, int video, bool isSynComplete);
    void sigMuteChange(QString userId, int muteStatus);
    void sigResetTimerView(QJsonObject timerData);
    void sigPlayAv(QJsonObject avData);
    void sigStartRandomSelectView(QJsonObject randomData);
    void sigStartResponder(QJsonObject responderData);
    void sigH5Courseware(int docType, QString h5Url);
    void sigPlayAnimation(QString pageId, int step);
    void sigSynCoursewareInfo(QJsonObject jsonObj);
    void sigPageOpera(QString type);
    void sigClearScreen();
    void sigTeaOnline(QString userId, QString isOnline, bool isStartLesson);
    void sigClassBegin();

public slots:
    void reNewCloudModifyPageData(QJsonValue questionData, bool isVisible);
    void drawPage(MessageModel model);
    void onSigAuthtrail(QMap<QString, QString> contents);
    void onSigEnterOrSync(int sync);
    void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone);
    void onSigSendUrl(QString urls, double width, double height);
    void onSigSendDocIDPageNo(QString docs);
    void onStudentEndClass(QString usrid);
    void creatRoomFail();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    void freshSurface();
    // A fresh surface for a page or a new size; boards that paint their
    // pages paint them instead. The board repaints afterwards.
    void repaintPage() override;
    BoardSurface &surface() { return m_surface; }
    MessageModel &page() { return m_currentPage; }
    SocketHandler *socketHandler() const { return m_socketHandler; }
    void hand(const QString &text, bool append, bool redraw) override;
    QString ownUserId() const;

private:
    void init();
    void connectEngine();
    static Lesson *lesson();
    QString authText(const QString &command, const QString &userId, bool granted) const;

    BoardSurface m_surface;
    SocketHandler *m_socketHandler = nullptr;
    BoardMessageChannel m_channel;
    LessonEvaluation *m_evaluation = nullptr;
    QMap<QString, QString> m_authTrail;
    MessageModel m_currentPage;
};
