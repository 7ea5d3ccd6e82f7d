/*
 * Checks the connection type, the MAC string, the manufacturer and SKU string and the session id
 * that DeviceDescriptors computes. The first three are fed interface lists or strings built by
 * hand, so their results don't depend on the machine running the test. Each has a data table of
 * inputs and expected text, and the slot of the same name without the suffix runs once per row.
 * The session id contains the current time, so it is checked by its form and a time window
 * instead.
 */
#include "DeviceDescriptors.h"

#include <QRegularExpression>
#include <QtTest>

using Interfaces = QList<DeviceDescriptors::Interface>;
// Table cells are stored by meta type, so the list must be declared before addColumn and QFETCH
// can carry it.
Q_DECLARE_METATYPE(Interfaces)

namespace {
DeviceDescriptors::Interface iface(const QString &name, bool up, bool running, bool loopback, int addresses,
                                   const QString &mac, bool wifi = false)
{
    DeviceDescriptors::Interface i;
    i.name = name;
    i.up = up;
    i.running = running;
    i.loopback = loopback;
    i.addressCount = addresses;
    i.hardwareAddress = mac;
    i.wifi = wifi;
    return i;
}
// Up, running and with addresses, so only the loopback flag can rule it out.
const auto lo = iface(QStringLiteral("lo"), true, true, true, 2, QStringLiteral("00:00:00:00:00:00"));
const auto ethDown = iface(QStringLiteral("eth1"), false, false, false, 0, QStringLiteral("AA:00:00:00:00:01"));
const auto eth = iface(QStringLiteral("eth0"), true, true, false, 1, QStringLiteral("AA:00:00:00:00:02"));
const auto wlan = iface(QStringLiteral("wlp2s0"), true, true, false, 1, QStringLiteral("AA:00:00:00:00:03"));
// The name gives no hint of wireless, so only the flag can. wlan is the reverse case, with the
// flag false and only its name to go by.
const auto wifiByType = iface(QStringLiteral("radio0"), true, true, false, 1, QStringLiteral("AA:00:00:00:00:04"), true);
const auto ethNoAddress = iface(QStringLiteral("eth2"), true, true, false, 0, QStringLiteral("AA:00:00:00:00:05"));
}

class TestDeviceDescriptors : public QObject
{
    Q_OBJECT
private slots:
    void netType_data()
    {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no interface") << Interfaces{} << "cable";
        QTest::newRow("loopback only") << Interfaces{lo} << "cable";
        QTest::newRow("wired in use") << Interfaces{lo, ethDown, eth} << "cable";
        // lo is skipped and wlan is the first running entry, so it decides and eth has no say.
        QTest::newRow("wireless listed first wins over wired") << Interfaces{lo, wlan, eth} << "wifi";
        QTest::newRow("wired listed first wins over wireless") << Interfaces{eth, wlan} << "cable";
        QTest::newRow("wireless by interface type") << Interfaces{wifiByType, eth} << "wifi";
        QTest::newRow("interfaces not running are skipped") << Interfaces{ethDown, wlan} << "wifi";
    }
    void netType()
    {
        QFETCH(Interfaces, interfaces);
        QFETCH(QString, expected);
        QCOMPARE(DeviceDescriptors::netTypeOf(interfaces), expected);
    }

    void macString_data()
    {
        QTest::addColumn<Interfaces>("interfaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << Interfaces{} << "";
        QTest::newRow("loopback only") << Interfaces{lo} << "";
        QTest::newRow("first in use") << Interfaces{lo, ethDown, eth, wlan} << "AA:00:00:00:00:02";
        QTest::newRow("running without address is not in use") << Interfaces{ethNoAddress, wlan} << "AA:00:00:00:00:03";
        // No entry is both running and addressed, so list order decides: the downed eth1 gives
        // ...01 ahead of the running eth2 with ...05.
        QTest::newRow("nothing in use: first non-loopback") << Interfaces{lo, ethDown, ethNoAddress} << "AA:00:00:00:00:01";
    }
    void macString()
    {
        QFETCH(Interfaces, interfaces);
        QFETCH(QString, expected);
        QCOMPARE(DeviceDescriptors::macStringOf(interfaces), expected);
    }

    void deviceInfo_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both missing") << "" << "" << "|";
        QTest::newRow("hashes removed") << "LENOVO#" << "#SKU#20" << "LENOVO|SKU20";
        // The comma and line break go while the space and full stop stay. In the SKU only 0, A, 1
        // and x survive.
        QTest::newRow("separators filtered, spaces kept")
            << "Dell, Inc.\r\n" << "{0A}[1];\"x\":/\\\x02" << "Dell Inc.|0A1x";
    }
    void deviceInfo()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, sku);
        QFETCH(QString, expected);
        QCOMPARE(DeviceDescriptors::deviceInfoOf(manufacturer, sku), expected);
    }

    void sessionIdForm()
    {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QString a = DeviceDescriptors::createSessionId();
        const QString b = DeviceDescriptors::createSessionId();
        const QRegularExpression form(QStringLiteral("^([0-9a-f]{16})([0-9]+)001$"));
        const auto m = form.match(a);
        QVERIFY2(m.hasMatch(), qPrintable(a));
        const qint64 secs = m.captured(2).toLongLong();
        // The clock is read before and after the id is made, so a change of second in between
        // can't fail the test.
        QVERIFY(secs >= before && secs <= QDateTime::currentSecsSinceEpoch());
        // Only the first 16 digits are compared, because ids made within the same second can share
        // the rest.
        QVERIFY(a.left(16) != b.left(16));
    }
};

QTEST_GUILESS_MAIN(TestDeviceDescriptors)
#include "tst_devicedescriptors.moc"
