// The firmware's manufacturer and SKU, and the device text built from them.
#include "BiosInfo.h"
#include "DeviceDescriptors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Writes up to two small files into a temporary folder, points BiosInfo at it and checks the two
// values read back, then the text DeviceDescriptors joins from them with "|". The root folder is
// shared static state, so it is set in the test and put back after every row.
class TestBiosInfo : public QObject
{
    Q_OBJECT
private slots:
    // The row's temporary folder is deleted when the test function returns; the reset keeps
    // BiosInfo from pointing at a folder that is gone.
    void cleanup() { BiosInfo::setRootFolder(QString()); }
    void readsTheTree_data();
    void readsTheTree();
};

void TestBiosInfo::readsTheTree_data()
{
    QTest::addColumn<QByteArray>("vendor");  // "-": no file
    QTest::addColumn<QByteArray>("sku");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("systemSku");
    QTest::addColumn<QString>("deviceInfo");
    QTest::newRow("both") << QByteArray("LENOVO\n") << QByteArray("LENOVO_MT_20HR_BU_Think_FM_ThinkPad\n") << "LENOVO"
                          << "LENOVO_MT_20HR_BU_Think_FM_ThinkPad" << "LENOVO|LENOVO_MT_20HR_BU_Think_FM_ThinkPad";
    QTest::newRow("no sku file") << QByteArray("Dell Inc.\n") << QByteArray("-") << "Dell Inc." << "" << "Dell Inc.|";
    QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << "" << "" << "|";
    QTest::newRow("separators dropped") << QByteArray("A#c\"m,e:{x}\n") << QByteArray("S/K;U[1]\\\n") << "A#c\"m,e:{x}"
                                        << "S/K;U[1]\\" << "Acmex|SKU1";
}

void TestBiosInfo::readsTheTree()
{
    QFETCH(QByteArray, vendor);
    QFETCH(QByteArray, sku);
    QFETCH(QString, manufacturer);
    QFETCH(QString, systemSku);
    QFETCH(QString, deviceInfo);
    QTemporaryDir tree;
    auto put = [&](const char *name, const QByteArray &value) {
        if (value == "-")
            return;
        QFile f(tree.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(value);
    };
    put("sys_vendor", vendor);
    put("product_sku", sku);
    BiosInfo::setRootFolder(tree.path());
    QCOMPARE(BiosInfo::systemManufacturer(), manufacturer);
    QCOMPARE(BiosInfo::systemSku(), systemSku);
    QCOMPARE(DeviceDescriptors::deviceInfo(), deviceInfo);
}

QTEST_MAIN(TestBiosInfo)
#include "tst_biosinfo.moc"
