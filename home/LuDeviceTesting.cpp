/*
 * Passes the device-test screen's calls on to one DeviceTestCore and relays what the core's frame
 * observer and engine handler emit as this object's own signals. Both constructors end in the same
 * wiring, so observer and handler must exist as soon as the core is constructed. Video frames take
 * a detour: the core is asked for a snapshot, and the screen is told a path when one comes back.
 */
#include "LuDeviceTesting.h"

#include "pc-common/devicetest/AgoraEngineEventHandler.h"
#include "pc-common/devicetest/AgoraPacketObserver.h"
#include "pc-common/devicetest/DeviceChoiceWriter.h"
#include "pc-common/devicetest/DeviceTestCore.h"
#include "platform/os/LumoSettings.h"

#include <QDebug>

using namespace devicetest;

LuDeviceTesting::LuDeviceTesting(QObject *parent)
    : LuDeviceTesting(LumoSettings::text(QStringLiteral("ChannelA/appId")), QString(), parent)
{
}

LuDeviceTesting::LuDeviceTesting(const QString &appId, const QString &snapshotFolder, QObject *parent)
    : QObject(parent)
    , m_core(new DeviceTestCore(appId, snapshotFolder, this))
{
    connectCore();
}

LuDeviceTesting::~LuDeviceTesting()
{
    // The core is a child and is deleted in the QObject destructor, after this class's own part is
    // gone. Cutting the connections first keeps a late frame or volume report from reaching a
    // half-destroyed object.
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
}

void LuDeviceTesting::connectCore()
{
    m_connections << connect(m_core->observer(), &AgoraPacketObserver::renderVideoFrame, this,
                             &LuDeviceTesting::renderVideoFrame)
                  << connect(m_core->handler(), &AgoraEngineEventHandler::netQuality, this,
                             &LuDeviceTesting::netQuailty)
                  << connect(m_core->handler(), &AgoraEngineEventHandler::carmerReady, this,
                             &LuDeviceTesting::carmerReady)
                  << connect(m_core->handler(), &AgoraEngineEventHandler::speakerVolume, this,
                             &LuDeviceTesting::speakerVolume);
    connect(m_core, &DeviceTestCore::noCamera, this, &LuDeviceTesting::noCarmerDevices);
}

void LuDeviceTesting::renderVideoFrame(uint, int w, int h, int y, const QByteArray &yb, int u, const QByteArray &ub,
                                       int v, const QByteArray &vb)
{
    const QString path = m_core->snapshot(w, h, y, yb, u, ub, v, vb);
    // An empty path means that this frame gave no snapshot, so the screen is not told.
    if (!path.isEmpty())
        emit imageChange(path);
}

void LuDeviceTesting::startOrStopAudioTest(bool isStart)
{
    m_core->setAudioTest(isStart);
}

void LuDeviceTesting::startOrStopNetTest(bool isStart)
{
    m_core->setNetTest(isStart);
}

void LuDeviceTesting::startOrStopVideoTest(bool isStart)
{
    m_core->setVideoTest(isStart);
}

void LuDeviceTesting::releaseDevice()
{
    m_core->release();
}

QJsonArray LuDeviceTesting::getUserDeviceList(int type)
{
    return m_core->deviceList(type);
}

void LuDeviceTesting::setCarmerDevice(const QString &deviceName)
{
    m_core->chooseDevice(DeviceTestCore::Camera, deviceName);
}

void LuDeviceTesting::setPlayerDevice(const QString &deviceName)
{
    m_core->chooseDevice(DeviceTestCore::Playback, deviceName);
}

void LuDeviceTesting::setRecorderDevice(const QString &deviceName)
{
    m_core->chooseDevice(DeviceTestCore::Recording, deviceName);
}

QString LuDeviceTesting::getChosenDevice(int type)
{
    // The stored choice is an id, so the core translates it into the name that the screen works
    // with.
    return m_core->deviceName(type, DeviceChoiceWriter::chosenId(type));
}
