#pragma once
#include <QObject>
#include <QString>

#include <functional>

namespace previewer {

// The QML facade of the previewer's audio/video channel: every instance
// talks to the one OperationChannel. closeAlllWidget uploads the log and
// ends this process only.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // Ends the program after its log went up (tests replace it).
    using ProgramEnd = std::function<void()>;
    static void setProgramEnd(const ProgramEnd &end);

signals:
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAisleFinished();
    void sigCreateClassroom();
    void createRoomFail();

public:
    Q_INVOKABLE void initVideoChancel();
    Q_INVOKABLE void changeChanncel();
    Q_INVOKABLE void closeAlllWidget();
    Q_INVOKABLE void closeAudio(QString status);
    Q_INVOKABLE void closeVideo(QString status);
    Q_INVOKABLE void setStayInclassroom();
    Q_INVOKABLE void exitWayB();
};

} // namespace previewer
