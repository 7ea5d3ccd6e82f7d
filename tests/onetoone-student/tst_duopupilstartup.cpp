// Start-up rules of the student classroom: its layout, its window icon and
// its profile.
#include "DuopupilProfile.h"
#include "ScreenLayout.h"

#include <QFile>
#include <QtTest>

class TestDuopupilStartup : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void icon_data();
    void icon();
    void profile();
};

void TestDuopupilStartup::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("1920 x 1080") << 1920 << 1080
                                 << QVariantMap{{"fullWidth", 1696},   {"fullHeight", 954},   {"fullWidthX", 112},
                                                {"fullHeightY", 63},   {"leftWidth", 114},    {"leftMidWidth", 88},
                                                {"leftMidHeight", 1032}, {"rightWidth", 266}, {"rightWidthX", 1654},
                                                {"midWidth", 1536},    {"midHeight", 864},    {"midWidthX", 116},
                                                {"midHeightY", 108},   {"midHeightYs", 156},  {"leftWidthX", 14},
                                                {"leftWidthY", 24},    {"fullWidths", 1920},  {"fullHeights", 1080},
                                                {"leftHeight", 1080},  {"rightHeight", 1080}, {"rightWidthY", 0}};
    QTest::newRow("1440 x 900") << 1440 << 900 << QVariantMap{{"fullWidth", 1440}, {"fullHeight", 810}};
}

void TestDuopupilStartup::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVariantMap, expected);
    const ScreenLayout l = ScreenLayout::compute(width, height);
    QCOMPARE(l.properties().size(), 21);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(qMakePair(it.key(), l.value(it.key())), qMakePair(it.key(), it.value().toInt()));
}

void TestDuopupilStartup::icon_data()
{
    QTest::addColumn<QString>("apiBase");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("icon");
    const QString test = QStringLiteral(":/images/lumoico_public_test_stu.ico");
    QTest::newRow("test-api, band 0") << "test-api.example/v2.4" << 0 << test;
    QTest::newRow("test-api, band 200") << "test-api.example/v2.4" << 200 << test;
    QTest::newRow("band 95") << "127.0.0.1/v2.4" << 95 << ":/images/stu64.ico";
    QTest::newRow("band 96") << "127.0.0.1/v2.4" << 96 << ":/images/stu128.ico";
    QTest::newRow("band 191") << "127.0.0.1/v2.4" << 191 << ":/images/stu128.ico";
    QTest::newRow("band 192") << "127.0.0.1/v2.4" << 192 << ":/images/stu256.ico";
}

void TestDuopupilStartup::icon()
{
    QFETCH(QString, apiBase);
    QFETCH(int, band);
    QFETCH(QString, icon);
    QCOMPARE(ScreenLayout::iconFor(band, apiBase), icon);
    // The artwork is there for the program to take.
    QVERIFY(QFile::exists(QStringLiteral(LUMO_FIXTURES_DIR "/../../onetoone-student/qml/images/") + icon.mid(9)));
}

void TestDuopupilStartup::profile()
{
    // groupdesk's profile names the same key, so the two exclude each other.
    QCOMPARE(DuopupilProfile::make().programName, QStringLiteral("duopupil"));
    QCOMPARE(DuopupilProfile::make().lockKey, QStringLiteral("duopupil"));
    QCOMPARE(DuopupilProfile::make().launchFileName, QStringLiteral("stutemp.ini"));
}

QTEST_MAIN(TestDuopupilStartup)
#include "tst_duopupilstartup.moc"
