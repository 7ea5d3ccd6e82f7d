#pragma once
#include <QObject>
#include <QString>

struct ChannelParams;

namespace onetoone_sitin {

// The video bar's handle on the lesson's audio/video channel: fetches the
// channel key, enters the supplier's channel as an observer (local audio and
// video closed once in), takes the two-step way into channel B2 with the
// server's video span, mutes, leaves and ends the program.
class ExternalCallChanncel : public QObject
{
    Q_OBJECT
public:
    explicit ExternalCallChanncel(QObject *parent = nullptr);

    // The key of the lesson's channel from the platform; empty on any failure.
    QString getJoinChannelKey();
    // The record handed to the channel switch (supplier, span, key).
    ChannelParams channelParams(int supplier, int videoSpan) const;
    QString channelKey() const { return m_channelKey; }
    QString channelName() const { return m_channelName; }
    // Bound of the key request (15000 ms).
    void setKeyTimeoutMs(int ms) { m_keyTimeoutMs = ms; }

signals:
    void sigAudioVolumeIndication(unsigned int uid, int totalVolume);
    void createRoomFail();
    void sigRequestVideoSpan();

public slots:
    void sigAudioName(QString audioName);
    virtual void slotAisleFinished(bool isSuccess);

public:
    Q_INVOKABLE void initVideoChancel();
    Q_INVOKABLE void changeChanncel();
    Q_INVOKABLE virtual void closeAlllWidget();
    Q_INVOKABLE void closeAudio(QString status);
    Q_INVOKABLE void closeVideo(QString status);
    Q_INVOKABLE void setStayInclassroom();
    Q_INVOKABLE void enterChannelV2(QString videoSpan);

protected:
    // The channel role of the own user (the observer's 2).
    virtual int channelRole(int supplier) const;
    // Hands the record to the channel switch.
    virtual void switchChannel(const ChannelParams &params);

    QString m_runUrl;
    QString m_userId;
    QString m_lessonId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token;
    QString m_playerDevice;
    QString m_recorderDevice;
    QString m_cameraDevice;
    QString m_programPath;
    QString m_programName;
    QString m_channelKey;
    QString m_channelName;
    int m_keyTimeoutMs = 15000;
};

} // namespace onetoone_sitin
