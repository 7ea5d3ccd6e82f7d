#pragma once
#include <QObject>
#include <QString>

// The classroom screen's handle on the audio/video channel (QML type
// "ExternalCallChanncel" 1.0): start, switch, mute, leave and the way out.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // "1" -> 1 (channel A), "2" -> 2, "3" -> 4; 0 for any other text.
    static int supplierNumber(const QString &supplier);
    // "T" -> 1, "L" -> 2, else 0.
    static int roleCode(const QString &role);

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
