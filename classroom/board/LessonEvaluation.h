#pragma once
#include "BoardMessageChannel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QJsonArray>

#include <functional>

class QJsonArray;
class NetRequest;
class QNetworkReply;
class SocketHandler;
class StudentData;
class TemporaryParameter;

// The end of a student's lesson: whether the lesson uses the satisfaction
// evaluation, its options, posting either evaluation, the student's end
// request and agreement, and ending the program once the platform has it.
// The board item calls it and relays its signals. GUI thread only.
class LessonEvaluation : public QObject
{
    Q_OBJECT
public:
    explicit LessonEvaluation(QObject *parent = nullptr);

    // Kept for callers; the values come from the source below or from
    // LessonValues, which the program's start-up hands in.
    void setRecords(StudentData *lesson, TemporaryParameter *state);

    // What a program with another lesson record hands in instead of it.
    struct Values
    {
        QString apiUrl;       // host[:port][/prefix]
        QString token;        // secret
        QString lessonId;
        QString ownUserId;
        QJsonArray commentConfig;
        QString appVersion;
        QString teacherId;    // the teacher's user id, for the teacher's finish
    };
    // Set: the requests read these values, and handOver replaces the board's
    // channel for the finish-class text; groupdesk's record is not read.
    void setValuesSource(const std::function<Values()> &source,
                         const std::function<void(const QString &text)> &handOver);
    // The board's way into the message engine (the board keeps it alive);
    // without one nothing is handed over.
    void setMessageChannel(const BoardMessageChannel *channel) { m_channel = channel; }
    // Told when the student asks to end the lesson or agrees to its end; the
    // program's start-up sets it for every evaluation (groupdesk marks its
    // room state, which the link-loss rules read).
    static void setEndRequestedHook(const std::function<void()> &hook);
    // Bound of every platform request (5000 ms).
    void setWaitMs(int ms) { m_waitMs = ms; }

    // The finish-class text handed to the message engine at the end.
    static QString finishClassText();
    // True for a check reply that names the satisfaction evaluation ("data":"1").
    static bool isReduceLessonReply(const QByteArray &reply);
    // The three keys of the classic finish: "param1".."param3", each replaced by
    // the "paramId" of the comment configuration's entry of that place.
    static QStringList questionKeys(const QJsonArray &commentConfig);

    Q_INVOKABLE bool checkReduceLesson();
    Q_INVOKABLE void getUnsatisfactoryOptions();
    // The same check without waiting for it: its answer, when it names the
    // evaluation, asks for the unsatisfactory options.
    Q_INVOKABLE void checkReduceLessonThenGetOptions();
    // False while the student stays in the view; on success the program ends.
    Q_INVOKABLE bool setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason);
    // Ends the program after the reply or the time-out.
    Q_INVOKABLE void setSendTopicContent(bool status1, bool status2, bool status3, QString tags);
    Q_INVOKABLE void sendTopicContent(QString tags, QString names, bool status);
    Q_INVOKABLE void setSendEndLessonRequest();
    // The student agreed to end the lesson: from now on no room event reaches
    // anything of the classroom.
    Q_INVOKABLE void agreeEndLesson();

signals:
    void sigGetUnsatisfactoryOptions(QJsonObject optionsData);
    void sigEndWidget();
    void sigCloseAllWidgets();
    void sigPromptInterface(QString code);

public slots:
    void onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply);
    void onHttpFinished();
    void onFinishedReply(QNetworkReply *reply);

private:
    using Params = QMap<QString, QVariant>;

    static void markEndRequested();
    QString address(const QString &path) const;
    // A form POST to the API with the wait of this class.
    NetRequest formRequest(const QString &path) const;
    static QByteArray signedForm(const Params &params);
    void dropUnread(QNetworkReply *reply) const;
    void handOver(const QString &text) const;
    SocketHandler *engine() const;
    void endProgram();

    Values values() const;

    std::function<Values()> m_valuesSource;
    std::function<void(const QString &)> m_handOver;
    const BoardMessageChannel *m_channel = nullptr;
    int m_waitMs = 5000;
};
