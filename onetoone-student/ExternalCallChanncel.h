#pragma once
#include "onetoone-sitin/av/ExternalCallChanncel.h"
#include "classroom/av/ChannelParams.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace onetoone_student {

// The student window's handle on the lesson's audio/video channel (QML type
// ExternalCallChanncel 1.0): the one-to-one handle entering as a speaker,
// with the entry's success, the latest audio figures for the quality
// reports, and the program's normal end through the process server.
class ExternalCallChanncel : public onetoone_sitin::ExternalCallChanncel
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
    QString apiAddress() const { return m_runUrl; }

signals:
    void createRoomSucess();

public slots:
    // The student keeps its own microphone and camera once in.
    void slotAisleFinished(bool isSuccess) override;
    void getAudioVideoStatus(QString channel, QString audioLost, QString audioDelay, QString audioQuality);

public:
    // Reports a lesson never entered, closes the log, leaves the channel,
    // hands the log upload to the process server and ends the program.
    Q_INVOKABLE void closeAlllWidget() override;

protected:
    int channelRole(int supplier) const override;
    void switchChannel(const ChannelParams &params) override;

private:
    // Waits until the local request has left, at most kHandOverMs.
    static void waitForHandOver();
};

} // namespace onetoone_student
