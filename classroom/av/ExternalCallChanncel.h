#pragma once
#include <QObject>
#include <QString>

struct ChannelParams;

// The classroom screen's handle on the audio/video channel (QML type
// "ExternalCallChanncel" 1.0): start, switch, mute, leave and the way out.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    // What the channel handle reads and writes of the program's lesson record.
    class Lesson
    {
    public:
        // The record's share of a channel's values: the own user's id and
        // rights, the lesson, versions, token, program and channel keys, and
        // the two fields the channel writes or reads during the lesson.
        virtual void fillChannelParams(ChannelParams &params) = 0;
        // True when uid is the lesson teacher's; userId gets the teacher's id.
        virtual bool teacherOfUid(uint uid, QString *userId) const = 0;
        // Marks the first other student with that uid as joined and in the
        // room; false when none has it.
        virtual bool markStudentJoined(uint uid, QString *userId) = 0;

    protected:
        ~Lesson() = default;
    };
    // The program hands in its record before its QML is loaded; without one
    // no channel is entered and no join is reported.
    static void setLesson(Lesson *lesson);

    // Where the classrooms differ; the defaults are the student's.
    struct Options
    {
        // The teacher's joins and leaves reach the screen too.
        bool relaysTeacher = true;
        // Every join report and the close are written to the log.
        bool logsCalls = false;
    };
    // Set once by the program before its QML is loaded.
    static void setOptions(const Options &options);

    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // "1" -> 1 (channel A), "2" -> 2, "3" -> 4; 0 for any other text.
    static int supplierNumber(const QString &supplier);
    // "T" -> 1, "L" -> 2, else 0.
    static int roleCode(const QString &role);

    // What every classroom's handle does on the way out and for its mutes.
    static void closeAndEnd();
    static void switchLocalAudio(const QString &status);
    static void switchLocalVideo(const QString &status);

    Q_INVOKABLE void initVideoChancel();
    Q_INVOKABLE void changeChanncel();
    // Uploads the logs, leaves the channel and ends this program.
    Q_INVOKABLE void closeAlllWidget();
    Q_INVOKABLE void closeAudio(QString status);
    Q_INVOKABLE void closeVideo(QString status);
    Q_INVOKABLE void setStayInclassroom();

signals:
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void createRoomFail();
    void sigAisleFinished();
    void sigCreateClassroom();
    void sigJoinroom(uint uid, QString userId, int status);

public slots:
    void sloJoinroom(uint uid, int status);
};
