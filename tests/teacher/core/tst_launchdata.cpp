// The teacher's launch record as the launch parse fills it, and the window
// layout start-up computes.
#include "RequestValues.h"
#include "ScreenLayout.h"
#include "SettingFile.h"
#include "teacher/core/StudentData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that cannot be opened gives an empty text. parse() checks for that, since an empty launch
// text could otherwise pass for a launch without a lesson.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/teacher/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

// Each test builds its own record over a settings path in its own subfolder, so nothing one test
// leaves in its settings can change another's result. What the parse puts into RequestValues is
// not separated this way: it belongs to the process and stays until the next parse.
class TestLaunchData : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void processWideValues();
    void numbersOutOfRangeReadAsNone();
    void defaultsAndCopies();
    void rewardsAndRoom();
    void layout_data();
    void layout();
    void icon_data();
    void icon();

private:
    QTemporaryDir m_dir;
};

void TestLaunchData::parse_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("settings");       // stuconfig.ini with lost lines and a chosen address
    QTest::addColumn<QString>("serverAddress");
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("currentUserId");
    QTest::addColumn<int>("tcpPort");
    QTest::addColumn<int>("students");
    QTest::addColumn<QString>("selfId");
    QTest::addColumn<QString>("selfType");
    QTest::addColumn<int>("lessonMinutes");

    // Kept as text throughout: the id is above 2^53 and odd, so a double, the usual form of a JSON
    // number, could not hold it exactly.
    const QString room = QStringLiteral("900000000000007001");
    QTest::newRow("valid") << "launch/valid.ini" << false << "127.0.0.1" << room << "10001" << 5122 << 2 << "10001"
                           << "TEA" << 60;
    // The same launch text as above, which carries an address of its own. The one in the settings
    // takes precedence, and nothing else changes.
    QTest::newRow("settings address wins") << "launch/valid.ini" << true << "127.0.0.9" << room << "10001" << 5122 << 2
                                           << "10001" << "TEA" << 60;
    QTest::newRow("no ###: no lesson, address from settings") << "launch/no-separator.ini" << true << "127.0.0.9" << ""
                                                               << "" << 0 << 0 << "" << "" << 0;
    QTest::newRow("no ###, no settings: no address") << "launch/no-separator.ini" << false << "" << "" << "" << 0 << 0
                                                     << "" << "" << 0;
    // Losing the id empties the lesson, its users and its length, but the connection values
    // survive: address and port are still read.
    QTest::newRow("no id: lesson fields empty") << "launch/missing-id.ini" << false << "127.0.0.1" << "" << "" << 5122
                                                << 0 << "" << "" << 0;
    // A value of the wrong type counts as missing and costs only its own field. The user id is
    // empty and the port 0, while the students and the lesson are still there.
    QTest::newRow("numbers where texts belong") << "launch/numbers.ini" << false << "127.0.0.1" << room << "" << 0
                                                << 2 << "10001" << "TEA" << 60;
    // The current user id is known, yet self stays empty: the id alone does not fill it when the
    // students list is empty.
    QTest::newRow("empty students: self stays empty") << "launch/empty-students.ini" << false << "127.0.0.1" << room
                                                      << "10001" << 5122 << 0 << "" << "" << 60;
}

void TestLaunchData::parse()
{
    QFETCH(QString, launch);
    QFETCH(bool, settings);
    // One folder per row, named after the row. In a shared folder the settings file of one row
    // would still be there for the next. The folder is made first because QFile::copy does not
    // create it.
    const QString path = m_dir.filePath(QStringLiteral("%1/stuconfig.ini").arg(QTest::currentDataTag()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (settings)
        QVERIFY(QFile::copy(QStringLiteral(LUMO_FIXTURES_DIR "/teacher/stuconfig.ini"), path));
    SettingFile file(path);
    StudentData record(&file);
    const QString text = fixture(launch);
    QVERIFY(!text.isEmpty());
    // The record is filled in this one call, so the settings file has to be in place before it.
    record.setDocumentParsing(text);

    QTEST(record.serverAddress, "serverAddress");
    QTEST(record.lessonId, "lessonId");
    QTEST(record.currentUserId, "currentUserId");
    QTEST(record.tcpPort, "tcpPort");
    QTEST(record.students.size(), "students");
    QTEST(record.self.userId, "selfId");
    QTEST(record.self.type, "selfType");
    QTEST(record.lessonMinutes, "lessonMinutes");
    // The live-room id replaces the lesson id; the lesson id proper is kept apart.
    QCOMPARE(record.lessonId, record.liveroomId);
    // Rows without a lesson have none of these values. For the others the figures agree with each
    // other: end minus start is 3,600,000 ms, which is the 60 minutes of the lessonMinutes column.
    if (!record.lessonId.isEmpty()) {
        QCOMPARE(record.lessonIdText, QStringLiteral("7001"));
        QCOMPARE(record.httpPort, 5121);
        QCOMPARE(record.teacher.userId, QStringLiteral("10001"));
        QCOMPARE(record.agoraUid, QStringLiteral("10001"));
        QCOMPARE(record.channelName, QStringLiteral("room-7001"));
        QCOMPARE(record.startTime, Q_INT64_C(1600000000000));
        QCOMPARE(record.endTime, Q_INT64_C(1600003600000));
        // Only the separator is checked, not the times on either side of it.
        QVERIFY(record.lessonTimeText.contains(QStringLiteral(" - ")));
    }
}

// The parse fills two places: the record and the static RequestValues, which code without access
// to the record can read. This test checks both, then parses a second text into the same record.
void TestLaunchData::processWideValues()
{
    SettingFile file(m_dir.filePath(QStringLiteral("wide/stuconfig.ini")));
    StudentData record(&file);
    record.setDocumentParsing(fixture(QStringLiteral("launch/valid.ini")));
    QCOMPARE(RequestValues::token(), QStringLiteral("TEACHER-TOKEN-77"));
    QCOMPARE(RequestValues::appVersion(), QStringLiteral("3.1.007"));
    QCOMPARE(RequestValues::apiVersion(), QStringLiteral("2.5"));
    QCOMPARE(RequestValues::liveroomId(), QStringLiteral("900000000000007001"));
    QCOMPARE(RequestValues::currentUserId(), QStringLiteral("10001"));
    QCOMPARE(record.deviceInfo, QStringLiteral("desk-1"));
    QCOMPARE(record.userName, QStringLiteral("Teacher Wu"));
    QCOMPARE(record.lessonType, QStringLiteral("2"));

    // A reference into the list, so it is used only before the second parse, which fills the list
    // anew.
    const Student &ann = record.students.at(0);
    QCOMPARE(ann.userId, QStringLiteral("20001"));
    QCOMPARE(ann.type, QStringLiteral("A"));
    QCOMPARE(ann.uid, 20001);
    QCOMPARE(ann.phone, QStringLiteral("1"));

    // A later launch text without a key clears what an earlier one set.
    record.setDocumentParsing(fixture(QStringLiteral("launch/numbers.ini")));
    // Both keys are unusable in the second text. The values 10001 and 5122 from the first one must
    // not survive, or a record parsed twice would mix two launches.
    QCOMPARE(record.currentUserId, QString());
    QCOMPARE(record.tcpPort, 0);
}

void TestLaunchData::numbersOutOfRangeReadAsNone()
{
    // 1e300, -1e300 and 2.5 where whole numbers belong read as 0, as missing ones do.
    SettingFile file(m_dir.filePath(QStringLiteral("range/stuconfig.ini")));
    StudentData record(&file);
    record.setDocumentParsing(fixture(QStringLiteral("launch/out-of-range.ini")));
    // The text is "0" and not empty, because it is made from the number after that was read as 0.
    QCOMPARE(record.lessonIdText, QStringLiteral("0"));
    QCOMPARE(record.agoraUid, QStringLiteral("0"));
    QCOMPARE(record.startTime, Q_INT64_C(0));
    QCOMPARE(record.endTime, Q_INT64_C(0));
    QCOMPARE(record.lessonMinutes, 0);
    // A bad uid does not drop the student: both remain in the list, each with uid 0.
    QCOMPARE(record.students.size(), 2);
    QCOMPARE(record.students.at(0).uid, 0);
    QCOMPARE(record.students.at(1).uid, 0);
    // The texts around them are read as usual.
    QCOMPARE(record.channelName, QStringLiteral("room-7001"));
    QCOMPARE(record.liveroomId, QStringLiteral("900000000000007001"));
}

// Covers a record that was never parsed, and the copying of a Student. The status defaults matter
// to callers because a user whom no message has mentioned yet shows them.
void TestLaunchData::defaultsAndCopies()
{
    SettingFile file(m_dir.filePath(QStringLiteral("defaults/stuconfig.ini")));
    StudentData record(&file);
    QCOMPARE(record.roleLetter, QStringLiteral("1"));
    QCOMPARE(record.reserved1, 0);
    // Only what the text must not contain is checked, not the text itself.
    QVERIFY(!record.sysInfo.contains(QLatin1Char('#')));
    QVERIFY(!record.sysInfo.contains(QLatin1Char('\n')));
    QCOMPARE(record.teacher.status1, QStringLiteral("1"));
    QCOMPARE(record.teacher.status2, QStringLiteral("1"));

    Student s;
    QCOMPARE(s.status1, QStringLiteral("1"));
    QCOMPARE(s.status2, QStringLiteral("1"));
    QCOMPARE(s.status3, QStringLiteral("0"));
    // Every field gets a value other than its default: status1 goes from "1" to "0", status3 from
    // "0" to "1". A field left out of the copy would fall back to its default and fail the
    // comparison.
    s.userId = "u";
    s.spare = "x";
    s.headImage = "h";
    s.type = "A";
    s.userName = "n";
    s.phone = "p";
    s.status1 = "0";
    s.status2 = "0";
    s.uid = 9;
    s.status3 = "1";
    const Student c(s);
    QCOMPARE(QStringList({c.userId, c.spare, c.headImage, c.type, c.userName, c.phone, c.status1, c.status2,
                          QString::number(c.uid), c.status3}),
             QStringList({"u", "x", "h", "A", "n", "p", "0", "0", "9", "1"}));
}

void TestLaunchData::rewardsAndRoom()
{
    SettingFile file(m_dir.filePath(QStringLiteral("reward/stuconfig.ini")));
    StudentData record(&file);
    // An expected message that never comes fails the test, so these lines also prove the path
    // taken. The first reward creates the entry with 1, the second finds it and raises it to 2,
    // with a different log text.
    QTest::ignoreMessage(QtDebugMsg, "==addReward== 1");
    record.addReward(QStringLiteral("20001"));
    QTest::ignoreMessage(QtDebugMsg, "==addReward::add== 2");
    record.addReward(QStringLiteral("20001"));
    QCOMPARE(record.rewardCounts.value(QStringLiteral("20001")), 2);
    record.addUserInRoom(QStringLiteral("20002"));
    // Added twice, held once: the room is a set, so a repeated entry message cannot duplicate a
    // user.
    record.addUserInRoom(QStringLiteral("20002"));
    QCOMPARE(record.usersInRoom, QSet<QString>{QStringLiteral("20002")});
}

// The numbers depend on each other. For 1920 x 1080 the full board is 1696 x 954, a 16:9 area
// centred by (1920 - 1696) / 2 = 112 and (1080 - 954) / 2 = 63. The middle board is 80 percent of
// the width, 1536 x 864, and the right column starts at 1920 - 266 = 1654.
void TestLaunchData::layout_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QList<int>>("values"); // in publishing order
    QTest::newRow("1920 x 1080") << 1920 << 1080
                                 << QList<int>{1920, 1080, 1696, 954, 112, 63, 116, 1536, 864, 116, 108,
                                               156,  114,  1080, 88, 1032, 14, 24, 266, 1080, 1654, 0};
    // On this 16:10 screen the full board takes the whole width, 1440 x 810, so its x is 0 and its
    // y (900 - 810) / 2 = 45.
    QTest::newRow("1440 x 900") << 1440 << 900
                                << QList<int>{1440, 900, 1440, 810, 0, 45, 90, 1152, 648, 87, 126,
                                              162,  86,  900, 66, 860, 10, 20, 200, 900, 1240, 0};
}

void TestLaunchData::layout()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QList<int>, values);
    // The third argument selects the teacher's set of 22 values; left out, as at the end of this
    // test, it gives 21.
    const ScreenLayout layout = ScreenLayout::compute(w, h, true);
    const QStringList names{"fullWidths",  "fullHeights",  "fullWidth",    "fullHeight",    "fullWidthX",  "fullHeightY",
                            "fullHeightYs", "midWidth",    "midHeight",    "midWidthX",     "midHeightY",  "midHeightYs",
                            "leftWidth",   "leftHeight",   "leftMidWidth", "leftMidHeight", "leftWidthX",  "leftWidthY",
                            "rightWidth",  "rightHeight",  "rightWidthX",  "rightWidthY"};
    const auto properties = layout.properties();
    // Checked before the loop, which indexes the names and the expected values by the same
    // position. A property added or moved must be moved in both lists.
    QCOMPARE(properties.size(), 22);
    for (int i = 0; i < properties.size(); ++i) {
        QCOMPARE(properties.at(i).first, names.at(i));
        // The property's name is the failure message, since a bare index would not say which value
        // is wrong.
        QVERIFY2(properties.at(i).second == values.at(i), qPrintable(names.at(i)));
    }
    // The student's window publishes the same values without the one it lacks.
    QCOMPARE(ScreenLayout::compute(w, h).properties().size(), 21);
}

// 95 and 96 pin the first boundary: 96 already takes the larger icon. The second change lies above
// 96 and at 192 at the latest; these rows do not fix it more closely.
void TestLaunchData::icon_data()
{
    QTest::addColumn<int>("taskBar");
    QTest::addColumn<QString>("icon");
    QTest::newRow("40") << 40 << ":/images/stu64.ico";
    QTest::newRow("95") << 95 << ":/images/stu64.ico";
    QTest::newRow("96") << 96 << ":/images/stu128.ico";
    QTest::newRow("192") << 192 << ":/images/stu256.ico";
}

void TestLaunchData::icon()
{
    QFETCH(int, taskBar);
    QTEST(ScreenLayout::iconFor(taskBar), "icon");
}

QTEST_GUILESS_MAIN(TestLaunchData)
#include "tst_launchdata.moc"
