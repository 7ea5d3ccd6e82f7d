// The memory and disk figures of the device-load statistics.
#include "DeviceLoad.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestDeviceLoad : public QObject
{
    Q_OBJECT
private slots:
    void memoryPercent_data();
    void memoryPercent();
    void memoryFromFile();
    void freeSpace();
};

void TestDeviceLoad::memoryPercent_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("percent");
    QTest::newRow("half in use") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 500 kB\n") << true << 50;
    // (3 - 1) * 100 / 3 is 66.67, so this row fails if the result is rounded to 67.
    QTest::newRow("truncated") << QByteArray("MemTotal: 3 kB\nMemAvailable: 1 kB\n") << true << 66;
    QTest::newRow("all free") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 1000 kB\n") << true << 0;
    // The total does not fit in 32 bits, and multiplying by 100 makes it larger still. With one kB
    // available the share is just under 100 and is cut to 99.
    QTest::newRow("large machine") << QByteArray("MemTotal: 4294967296000 kB\nMemAvailable: 1 kB\n") << true << 99;
    // MemFree must not stand in for the absent MemAvailable.
    QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 1000 kB\nMemFree: 500 kB\n") << false << 0;
    QTest::newRow("total 0") << QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n") << false << 0;
    QTest::newRow("junk") << QByteArray("MemTotal: lots\nMemAvailable: -5 kB\n") << false << 0;
    QTest::newRow("more available than total") << QByteArray("MemTotal: 10 kB\nMemAvailable: 20 kB\n") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
}

void TestDeviceLoad::memoryPercent()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, percent);
    // Starts at -1, so the rows expecting 0 on failure show that the function stores the 0 itself.
    int value = -1;
    QCOMPARE(DeviceLoad::memoryPercent(text, &value), ok);
    QCOMPARE(value, percent);
}

void TestDeviceLoad::memoryFromFile()
{
    // The path stays set between calls, which is why it is reset further down.
    DeviceLoad::setMeminfoPath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/meminfo-sample"));
    int value = -1;
    QVERIFY(DeviceLoad::memoryPercent(&value));
    // (16303112 - 8151556) * 100 / 16303112
    QCOMPARE(value, 50);
    DeviceLoad::setMeminfoPath(QStringLiteral(LUMO_FIXTURES_DIR "/proc/no-such-file"));
    QVERIFY(!DeviceLoad::memoryPercent(&value));
    // The value was 50 before the failed call, so 0 proves it was overwritten.
    QCOMPARE(value, 0);
    DeviceLoad::setMeminfoPath(QString());
    QVERIFY(DeviceLoad::memoryPercent(&value));
    // Without the fixture the figure is not known in advance, so its range is what can be checked.
    QVERIFY(value >= 0 && value <= 100);
}

void TestDeviceLoad::freeSpace()
{
    qint64 gib = -1;
    QVERIFY(DeviceLoad::freeGiB(QDir::homePath(), &gib));
    QVERIFY(gib >= 0);
    QTemporaryDir dir;
    QVERIFY(!DeviceLoad::freeGiB(dir.filePath("missing/folder"), &gib));
    // The successful call above left a real figure here; failure has to replace it with 0.
    QCOMPARE(gib, qint64(0));
    QVERIFY(!DeviceLoad::freeGiB(QString(), &gib));
}

QTEST_GUILESS_MAIN(TestDeviceLoad)
#include "tst_deviceload.moc"
