#pragma once
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class IAudioVideoCtrl;
class StudentData;
class TemporaryParameter;

// The process-wide front of the audio/video plug-in: loads it once, starts
// the channel with the lesson's values and the chosen devices, forwards the
// local switches and turns the plug-in's reports into its own signals, on
// the GUI thread.
class AudioVideoCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kPluginFileName = "libLuAudioVideoManager.so";

    // Made on first use with the process-wide records; registers VideoRender 1.0.
    static AudioVideoCenter *getInstance();

    AudioVideoCenter(StudentData *record, TemporaryParameter *state, QObject *parent = nullptr);
    ~AudioVideoCenter() override;

    // Loads and wires the plug-in; a plug-in already bound is kept.
    void loadPlugin(const QString &path);
    bool isLoaded() const { return m_ctrl != nullptr; }
    IAudioVideoCtrl *ctrl() const { return m_ctrl; }
    QObject *plugin() const { return m_plugin; }

    // The 21 channel-start values in order; built even without a plug-in.
    void initChannel();
    void closeVideo(const QString &status);
    void closeAudio(const QString &status);
    void exitChannel();
    void setStayInclassroom();
    int enableBeauty(int on);
    bool getBeautyIsOn();

    // "deviceInfo.dll" below the Documents folder's "Lumo/temp", group "Device".
    static QString readDeviceSetting(const QString &key);
    // Channel text of the lesson to channel type: "1" 1, "2" 2, "3" 4.
    static int channelType(const QString &channel);
    // The microphone text the mute map holds for the user, "1" when absent.
    QString getMuteValue(const QString &userId) const;
    QMap<QString, QString> muteMap() const;

signals:
    void renderVideoFrameImage(uint uid, QImage image, int rotation);
    void hideBeautyButton();
    void sigJoinroom(uint uid, QString userId, int status);
    void sigAudioVolumeIndication(uint uid, int totalVolume);
    void sigAisleFinished(bool finished);
    void createRoomFail();
    void createRoomSucess();
    void pushAudioQualityToQos(QString channel, QString audioLost, QString audioDelay, QString audioQuality);

public slots:
    void slotJoinroom(uint uid, int status);

private:
    StudentData *m_record = nullptr;
    TemporaryParameter *m_state = nullptr;
    IAudioVideoCtrl *m_ctrl = nullptr;
    QObject *m_plugin = nullptr;
};
