/*
 * Builds the complete surroundings for a channel test and records log lines. ChannelWorld resets
 * the simulation singletons, creates an AvTestEnvironment, adds the channels' settings to its
 * lumo.ini, and finally points the API host at its own HttpStub. LogCapture is independent of it
 * and takes over Qt's message handler for as long as it lives.
 */
#pragma once
// What the tests of channels B, B2 and C share: the platform stub as the
// API host, the channels' settings, a clean simulated world and the log.
#include "AvTestEnvironment.h"

#include <HttpStub.h>
#include <RtcScript.h>
#include <RtcSentFrames.h>

#include <QMutex>
#include <QSettings>
#include <QStringList>

class ChannelWorld
{
public:
    static constexpr const char *kUmengKey = "0123456789abcdef01234567";
    static constexpr const char *kLiveBizCode = "8525";

    ChannelWorld()
    {
        AvTestEnvironment::resetWorld();
        RtcScript::instance()->reset();
        RtcSentFrames::instance()->clear();
        env = new AvTestEnvironment;
        // Works only after env exists, since its constructor sets the path read here; the new keys
        // join those already in that file.
        QSettings ini(LumoSettings::filePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ChannelB/appId"), 1400011111);
        ini.setValue(QStringLiteral("ChannelB/accountType"), 3686);
        ini.setValue(QStringLiteral("ChannelB/liveBizCode"), QString::fromLatin1(kLiveBizCode));
        ini.setValue(QStringLiteral("ChannelB/umengAppKey"), QString::fromLatin1(kUmengKey));
        ini.setValue(QStringLiteral("ChannelB2/appId"), QStringLiteral("1400022222"));
        ini.setValue(QStringLiteral("ChannelB2/appIdOther"), QStringLiteral("1400033333"));
        ini.setValue(QStringLiteral("ChannelB2/recordBizType"), 10001);
        ini.setValue(QStringLiteral("ChannelNetEase/appKey"), QStringLiteral("00112233445566778899aabbccddeeff"));
        ini.setValue(QStringLiteral("ChannelNetEase/dbEncryptKey"), QStringLiteral("Ab3dE6g"));
        ini.sync();
        stub.start();
        // Replaces the host env wrote at first. The stub has to be started before this, because
        // its port is part of the address.
        env->writeEnvironment(apiHost());
    }
    // Deleting env also clears the settings path; the stub is a member and goes after that.
    ~ChannelWorld() { delete env; }

    QString apiHost() const { return QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()); }
    static QString path(const QString &p) { return QStringLiteral("/v2.4") + p; }

    AvTestEnvironment *env = nullptr;
    HttpStub stub;
};

// The program's log lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // Set before the handler is installed and cleared after it is removed, so handler() has
        // its target. There is one pointer for the process, so keep one capture alive at a time.
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    bool contains(const QString &text) const
    {
        // Searches the copy lines() returns, so the mutex is not held during the search.
        for (const QString &line : lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static LogCapture *&current()
    {
        static LogCapture *c = nullptr;
        return c;
    }
    // Lines are stored and not passed on to the previous handler. Qt may call this from different
    // threads, hence the lock.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (LogCapture *c = current()) {
            QMutexLocker lock(&c->m_mutex);
            c->m_lines.append(message);
        }
    }
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
