#pragma once
#include <QObject>
#include <QString>

#include <functional>

// The teacher's audio/video channel for QML (type ExternalCallChanncel 1.0):
// each instance relays the reports of AudioVideoCenter and forwards QML's
// requests to it; closeAlllWidget ends the program.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // Tests replace the final step of closeAlllWidget (default ProcessEnd::endOwnProcess(0)).
    static void setProcessEnd(const std::function<void()> &end);

    Q_INVOKABLE void initVideoChancel();
    Q_INVOKABLE void changeChanncel();
    Q_INVOKABLE void closeAudio(QString status);
    Q_INVOKABLE void closeVideo(QString status);
    Q_INVOKABLE void setStayInclassroom();
    Q_INVOKABLE void exitChannel();
    // Closes and uploads the log, leaves the channel and ends this process.
    Q_INVOKABLE void closeAlllWidget();

signals:
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAisleFinished(bool finished);
    void createRoomFail();
    void createRoomSucess();
    void sigJoinroom(uint uid, QString userId, int status);

public slots:
    void sloAudioQuality(QString channel, QString frameValue, QString audioDelay, QString audioQuality);
};
