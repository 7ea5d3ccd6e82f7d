#pragma once
#include "onetoone-sitin/board/TrailBoard.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <functional>

class LessonEvaluation;

namespace onetoone_student {

class SocketHandler;

// The student's board item (QML type TrailBoard 1.0): the one-to-one board
// on the student's message handler. It sends the student's own strokes
// without lost (origin) points, answers the teacher after each audio/video
// entry, reports camera, microphone and delay, ends or rates the lesson at
// the platform and leaves without the process server.
class TrailBoard : public onetoone_sitin::TrailBoard
{
    Q_OBJECT
public:
    // The handler boards made by QML create; unset: the program's own.
    using HandlerFactory = std::function<SocketHandler *(QObject *parent)>;
    static void setHandlerFactory(const HandlerFactory &factory);

    explicit TrailBoard(QQuickItem *parent = nullptr);
    // On the given handler, which the board then owns.
    explicit TrailBoard(SocketHandler *handler, QQuickItem *parent = nullptr);
    ~TrailBoard() override;

    SocketHandler *socketHandler() const;
    QVector<QPointF> collectedPoints() const { return m_input.points(); }
    QImage surface() { return m_surface.image(); }
    LessonEvaluation *lessonEvaluation() const { return m_evaluation; }

    // The trail message of one chunk (points at exactly (0, 0) left out).
    static QString trailMessage(const QVector<QPointF> &chunk, double width, const QColor &color, bool eraser);
    // The answer after an audio/video entry.
    static QString channelAnswer(const QString &supplier, const QString &audioName, const QString &videoType,
                                 bool success);
    // The audio name of a failed entry: "2" depends on the peers' version.
    static QString failedAudioName(const QString &supplier, const QString &peerVersion);
    static QString succeededAudioName(const QString &supplier);
    static QString settingInfoFrame(const QString &camera, const QString &microphone, int delay,
                                    const QString &ownUserId);
    static QString correctMessage(bool open, const QString &planId, const QString &columnId,
                                  const QString &questionId);
    // Whether the teacher's client understands the end request: above 2.3 on
    // a system described as "Window…", above 2.11 elsewhere.
    static bool peerTakesEndRequest(const QString &appVersion, const QString &systemDescription);

public slots:
    void onPointerTimerout() override;
    void onSigUserIdCameraMicrophone(QString usrid, QString camera, QString microphone) override;
    void onStudentEndClass(QString usrid) override;
    void creatRoomFail() override;
    void creatRoomSuccess();
    // The older channel's way back is not taken by the student.
    void onSigChangeV2ToV1();

public:
    using onetoone_sitin::TrailBoard::setOperationVideoOrAudio;
    Q_INVOKABLE void setOperationVideoOrAudio(QString userId, QString videos, QString audios, int pingValue);

    void leaveClassroom() override;
    void setChangeOldIpToNew() override;
    // Uploads the logs, leaves the channel and the room, closes the windows.
    void temporaryExitWidget() override;
    void sendTopicContent(QString tags, QString names, bool status) override;
    void selectWidgetType(int types) override;
    void setSendTopicContent(bool status1, bool status2, bool status3, QString tags) override;
    bool setSaveStuEvaluationContents(QString stuSatisfiedFlag, QString optionId, QString otherReason) override;
    bool setSaveStuEvaluationContents(int stuSatisfiedFlag, const QString &optionId, const QString &otherReason);
    void setSigSendIpLostDelay(QString infor) override;
    void setSendEndLessonRequest() override;
    void sendOpenCorrect(QString planId, QString columnId, QString questionId, QString childQuestionId,
                         bool isOpen) override;
    void getUnsatisfactoryOptions() override;
    bool checkReduceLesson() override;

protected:
    QString trailMessage(const QVector<QPointF> &chunk) const override;
    // The join may end while the window is still being made (the plan fetch
    // waits in the handler's construction): the page it drew is drawn again.
    void componentComplete() override;

private:
    void initStudent();

    LessonEvaluation *m_evaluation = nullptr;
};

} // namespace onetoone_student
