#pragma once
#include "ChannelParams.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

namespace onetoone_student {

// The student window's handle on the lesson's audio/video channel (QML type
// ExternalCallChanncel 1.0): enters the channel of the supplier the teacher
// names, the newer Tencent channel in two steps, keeps the latest audio
// figures for the quality reports, and is the program's normal end.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    // What the handle reaches outside itself; unset members take the
    // program's own (the channel switch, the quality reporter, the process end).
    struct Hooks
    {
        std::function<void(const ChannelParams &)> changeChannel;
        std::function<void(const QString &event, const QJsonObject &data)> report;
        std::function<void(int exitCode)> endProcess;
    };
    // Tests set them before making an instance.
    static void setHooks(const Hooks &hooks);
    static constexpr int kHandOverMs = 3000;

    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // The channel number of a supplier text: "1" 1, "2" 2, "3" 4, 0 for any
    // other; "2" while the peers' version is "6.0.0" asks for the two-step way.
    static int channelOf(const QString &supplier, const QString &peerVersion, bool *twoStep = nullptr);
    // The record handed to the switch for channel, role and video span.
    ChannelParams channelParams(int channel, int role, int videoSpan) const;
    // The platform's key for this lesson's channel; empty on any failure.
    QString getJoinChannelKey();
    QString channelName() const { return m_channelName; }
    QString apiAddress() const { return m_apiAddress; }

signals:
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void createRoomFail();
    void createRoomSucess();
    void sigRequestVideoSpan();

public slots:
    void sigAudioName(QString audioName);
    void getAudioVideoStatus(QString channel, QString audioLost, QString audioDelay, QString audioQuality);

public:
    Q_INVOKABLE void initVideoChancel();
    Q_INVOKABLE void changeChanncel();
    // Reports a lesson never entered, closes the log, leaves the channel,
    // hands the log upload to the process server and ends the program.
    Q_INVOKABLE void closeAlllWidget();
    Q_INVOKABLE void closeAudio(QString status);
    Q_INVOKABLE void closeVideo(QString status);
    Q_INVOKABLE void setStayInclassroom();
    Q_INVOKABLE void enterChannelV2(QString videoSpan);

private:
    void switchTo(const ChannelParams &params) const;
    // Waits until the local request has left, at most kHandOverMs.
    static void waitForHandOver();

    QString m_apiAddress;
    QString m_userId;
    QString m_lessonId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token;        // secret
    QString m_speakerId;
    QString m_microphoneId;
    QString m_cameraId;
    QString m_appPath;
    QString m_appFileName;
    QString m_channelKey;   // secret
    QString m_channelName;
};

} // namespace onetoone_student
