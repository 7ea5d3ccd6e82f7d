/*
 * Gives the audio/video tests a temporary program folder with its own settings, and the expected
 * texts of the engine calls they compare against. Constructing AvTestEnvironment writes lumo.ini,
 * points the process-wide LumoSettings at it, then writes the API host into Dodud.dll and drops
 * the cached hosts. The static helpers need no instance: they act on the device choice file and on
 * the simulation singletons, which outlive a test. Call resetWorld() before a case starts so that
 * nothing recorded earlier is compared.
 */
#pragma once
// What the audio/video tests share: a program folder of their own with
// lumo.ini and Dodud.dll, the device choice file, and a clean simulated world.
#include <ChannelHttpUtils.h>
#include <DeviceChoiceFile.h>
#include <LumoSettings.h>
#include <RtcCallLog.h>
#include <RtcSimulation.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

class AvTestEnvironment
{
public:
    static constexpr const char *kAppId = "0123456789abcdef0123456789abcdef";
    static constexpr const char *kAppIdPre = "fedcba9876543210fedcba9876543210";

    AvTestEnvironment()
    {
        QSettings ini(m_dir.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ChannelA/appId"), QString::fromLatin1(kAppId));
        ini.setValue(QStringLiteral("ChannelA/appIdPre"), QString::fromLatin1(kAppIdPre));
        ini.setValue(QStringLiteral("Environment/defaultApiUrl"), QStringLiteral("api.lumo.test/v2.4"));
        // Written out before LumoSettings is given the path, so whoever reads the file next finds
        // these values.
        ini.sync();
        LumoSettings::setFilePath(ini.fileName());
        writeEnvironment(QStringLiteral("api.lumo.test/v2.4"));
    }
    // The path is cleared first; m_dir is destroyed after this body and takes the folder with it,
    // so the settings do not keep a path to a deleted file.
    ~AvTestEnvironment() { LumoSettings::setFilePath(QString()); }

    QString appPath() const { return m_dir.filePath(QStringLiteral("groupdesk")); }
    QString appName() const { return QStringLiteral("groupdesk"); }

    // Production environment with this API base.
    void writeEnvironment(const QString &apiBase)
    {
        // QSettings merges into an existing file, so the old one is removed to keep keys of an
        // earlier call from surviving.
        QFile::remove(m_dir.filePath(QStringLiteral("Dodud.dll")));
        QSettings env(m_dir.filePath(QStringLiteral("Dodud.dll")), QSettings::IniFormat);
        env.setValue(QStringLiteral("EnvironmentType/type"), 1);
        env.setValue(QStringLiteral("V2.4/formal"), apiBase);
        env.sync();
        // Comes after the sync: a host looked up again must be read from the new file, not from a
        // cached answer.
        ChannelHttpUtils::getInstance()->resetCaches();
    }

    static void writeDeviceChoice(const QMap<QString, QString> &values)
    {
        QDir().mkpath(DeviceChoiceFile::folderPath());
        // Removed so that the file holds exactly the given values; a key left out of the map is
        // then really missing.
        QFile::remove(DeviceChoiceFile::filePath());
        QSettings file(DeviceChoiceFile::filePath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Device"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.endGroup();
        file.sync();
    }

    static void resetWorld()
    {
        RtcSimulation::instance()->reset();
        // Set after reset().
        RtcSimulation::instance()->setFrameIntervalMs(10);
        RtcCallLog::instance()->clear();
        QFile::remove(DeviceChoiceFile::filePath());
    }

    // The engine calls that initialise channel A in live-broadcast mode.
    static QStringList liveInitCalls(const QString &appId, const QString &logPath, int clientRole = 1)
    {
        // Compared as a whole, so order and repeats count: enableAudio and enableVideo are
        // expected twice, before and after the parameter calls.
        return {QStringLiteral("create"),
                QStringLiteral("setAudioProfile 0 2"),
                QStringLiteral("initialize appId=") + appId,
                QStringLiteral("setLogFile ") + logPath,
                QStringLiteral("registerVideoFrameObserver set"),
                QStringLiteral("setChannelProfile 1"),
                QStringLiteral("setClientRole %1").arg(clientRole),
                QStringLiteral("enableAudio"),
                QStringLiteral("enableVideo"),
                QStringLiteral("setParameterInt che.audio.record.signal.volume 100"),
                QStringLiteral("setParameterInt che.audio.playout.signal.volume 100"),
                QStringLiteral("setParameterInt che.video.videoCaptureType 3"),
                QStringLiteral("enableAudio"),
                QStringLiteral("enableVideo"),
                QStringLiteral("setVideoProfile 0 false"),
                QStringLiteral("setParameterObject che.audio.volume_indication {\"interval\":300,\"smooth\":3}"),
                QStringLiteral("setParameters {\"che.video.moreFecSchemeEnable\":true}"),
                QStringLiteral("setParameters {\"rtc.video.prefer_frame_rate\":true,\"che.video.prefer_frame_rate\":true}")};
    }

    static QString audioCall(bool open)
    {
        // The engine parameter says muted, the argument says open, so the value is inverted:
        // audioCall(true) gives "rtc.audio.mute_me":false.
        const char *m = open ? "false" : "true";
        return QString::asprintf("setParameters {\"rtc.audio.mute_me\":%s,\"che.audio.mute_me\":%s}", m, m);
    }
    static QString videoCall(bool open)
    {
        // Not inverted, unlike audioCall(): open means true for all four switches.
        const char *v = open ? "true" : "false";
        return QString::asprintf("setParameters {\"rtc.video.capture\":%s,\"che.video.local.capture\":%s,"
                                 "\"che.video.local.render\":%s,\"che.video.local.send\":%s}", v, v, v, v);
    }

private:
    QTemporaryDir m_dir;
};
