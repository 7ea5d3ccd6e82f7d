// Start-up of the student classroom: its layout and icon rules, the launch
// reader, and the built program in a throw-away home and program folder.
#include "DuopupilProfile.h"
#include "HttpStub.h"
#include "ScreenLayout.h"
#include "SettingFile.h"
#include "SingleInstanceLock.h"
#include "UnusableLaunch.h"
#include "onetoone-student/StudentData.h"

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <QMutex>

#include "CrashClientRecord.h"
#include "CrashDumpServer.h"

#include <memory>

#include <csignal>

namespace {
const QString kFixtures = QStringLiteral(LUMO_FIXTURES_DIR "/onetoone-student/");
// These two values are searched for in the program's log, where they must not appear. The token is
// also expected in the address request and the crash record, so it has to agree with the launch
// fixture.
const char kToken[] = "TOKEN-ABCDEF-123456";
const char kMd5Pwd[] = "0123456789ABCDEF0123456789ABCDEF";

// An unreadable file gives an empty array, the same as an empty one; launchReader_data checks for
// that before building its rows.
QByteArray fixture(const QString &name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The valid launch text's two documents, for rows that change one value.
QJsonObject lessonOf(const QByteArray &text)
{
    // Splitting "A###B" at each '#' puts A at index 0. This works as long as the lesson document
    // itself contains no '#'.
    return QJsonDocument::fromJson(text.split('#').value(0)).object();
}
// Expects the separator to be present: everything after its three characters is the connection
// document.
QJsonObject connectionOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text.mid(text.indexOf("###") + 3)).object();
}
// Puts a launch text together from the two halves. QJsonObject keeps its keys sorted, so the key
// order may differ from the fixture's while the values stay the same.
QByteArray join(const QJsonObject &lesson, const QJsonObject &connection)
{
    return QJsonDocument(lesson).toJson(QJsonDocument::Compact) + "###"
        + QJsonDocument(connection).toJson(QJsonDocument::Compact);
}
// Changes one key inside the lesson's "data" object. An undefined value removes the key, which
// lets a row tell an absent value from a zero or empty one. The lesson is taken by value, so the
// caller's document stays untouched for the next row.
QJsonObject withData(QJsonObject lesson, const QString &key, const QJsonValue &value)
{
    QJsonObject data = lesson.value(QLatin1String("data")).toObject();
    if (value.isUndefined())
        data.remove(key);
    else
        data.insert(key, value);
    // toObject() returned a copy, so the changed object must be put back or the edit would be
    // lost.
    lesson.insert(QStringLiteral("data"), data);
    return lesson;
}
// The same edit as withData, but on the top level of a document; the rows use it for the
// connection half.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}
} // namespace

// Two kinds of cases share this class. The layout, icon, profile and launch reader cases call the
// code directly. The others copy the built program into m_app, write a launch file under m_home,
// start the process and watch its log, its standard error and the requests reaching m_stub. The
// usual order is prepareProgram, writeLaunch, start, waitForLogLine, kill, and then the checks.
class TestDuopupilStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void layout_data();
    void layout();
    void icon_data();
    void icon();
    void profile();

    void launchReader_data();
    void launchReader();
    void ownEntryStaysOutOfTheList();

    void earlyExits_data();
    void earlyExits();
    void killedFirstInstanceDoesNotBlock();
    void missingEnvironmentFileExitsOne();
    void logFileAndMaskedSecrets();
    void unusableLaunchFileIsLogged_data();
    void unusableLaunchFileIsLogged();
    void windowIcon_data();
    void windowIcon();
    void addressListAgainstTheStub_data();
    void addressListAgainstTheStub();
    void crashRecordCarriesTheBaseData();

private:
    void prepareProgram(bool withEnvironment, const QString &environmentFixture = QStringLiteral("Dodud.dll"));
    // The program looks for its launch file here because environment() points HOME at m_home.
    QString tempFolder() const { return m_home->path() + QStringLiteral("/Documents/Lumo/temp"); }
    void writeLaunch(const QByteArray &text);
    QProcessEnvironment environment() const;
    // Runs the program to its end without blocking the stub; -1 on time-out.
    int run(QString *output, int timeoutMs = 30000);
    // The name carries the day, so runs on the same day share one file. That is why some cases
    // first plant an "earlier run" in it.
    QString logPath() const
    {
        return m_app->filePath(QStringLiteral("duopupil_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    bool waitForLogLine(const QString &text, int timeoutMs = 20000);

    // Held by pointer so that init can replace all three for each row; replacing a QTemporaryDir
    // also deletes the old folder with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_app;
    std::unique_ptr<HttpStub> m_stub;
};

// Runs before every data row, so each program run begins with an empty home, an empty program
// folder and a stub without recorded requests.
void TestDuopupilStartup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_app = std::make_unique<QTemporaryDir>();
    const QString runDir = m_home->path() + QStringLiteral("/run");
    QDir().mkpath(runDir);
    // A runtime folder is expected to be accessible to its owner alone; a wider mode may be
    // refused or warned about.
    QFile::setPermissions(runDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_stub = std::make_unique<HttpStub>();
    // The general replies go in first, so that a case can then set its own answer for the path it
    // cares about.
    m_stub->setDefaultReplies();
    QVERIFY(m_stub->start());
}

// Expected values are given by property name, and a row may name just a few of them.
void TestDuopupilStartup::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVariantMap>("expected");
    // The numbers hang together: 1696 x 954 is 16:9, and centring it leaves (1920 - 1696) / 2 =
    // 112 at the side and (1080 - 954) / 2 = 63 above. The middle area is 80 percent of the
    // screen, 1536 x 864, with (1080 - 864) / 2 = 108 above it. The right column begins at 1920 -
    // 266 = 1654.
    QTest::newRow("1920 x 1080") << 1920 << 1080
                                 << QVariantMap{{"fullWidth", 1696},   {"fullHeight", 954},   {"fullWidthX", 112},
                                                {"fullHeightY", 63},   {"leftWidth", 114},    {"leftMidWidth", 88},
                                                {"leftMidHeight", 1032}, {"rightWidth", 266}, {"rightWidthX", 1654},
                                                {"midWidth", 1536},    {"midHeight", 864},    {"midWidthX", 116},
                                                {"midHeightY", 108},   {"midHeightYs", 156},  {"leftWidthX", 14},
                                                {"leftWidthY", 24},    {"fullWidths", 1920},  {"fullHeights", 1080},
                                                {"leftHeight", 1080},  {"rightHeight", 1080}, {"rightWidthY", 0}};
    // On a 16:10 screen the full width is used and the height follows from it: 1440 * 9 / 16 =
    // 810, not 900.
    QTest::newRow("1440 x 900") << 1440 << 900 << QVariantMap{{"fullWidth", 1440}, {"fullHeight", 810}};
}

void TestDuopupilStartup::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVariantMap, expected);
    const ScreenLayout l = ScreenLayout::compute(width, height);
    // The first row names all 21 properties. Adding one to ScreenLayout fails here until the
    // number, and preferably that row, is brought up to date.
    QCOMPARE(l.properties().size(), 21);
    // Name and value are compared as a pair, so that a mismatch is tied to its property.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(qMakePair(it.key(), l.value(it.key())), qMakePair(it.key(), it.value().toInt()));
}

// A test-api address decides the icon whatever the band is. Otherwise the band picks the size, and
// the rows sit on both sides of each limit: 95 and 96, 191 and 192.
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

// Besides the name, the artwork itself is looked up in the source tree: mid(9) cuts the nine
// characters of ":/images/", which leaves the bare file name.
void TestDuopupilStartup::icon()
{
    QFETCH(QString, apiBase);
    QFETCH(int, band);
    QFETCH(QString, icon);
    QCOMPARE(ScreenLayout::iconFor(band, apiBase), icon);
    // The artwork exists in the program's resources.
    QVERIFY(QFile::exists(QStringLiteral(LUMO_FIXTURES_DIR "/../../onetoone-student/qml/images/") + icon.mid(9)));
}

void TestDuopupilStartup::profile()
{
    // groupdesk's profile names the same key, so the two exclude each other.
    QCOMPARE(DuopupilProfile::make().programName, QStringLiteral("duopupil"));
    QCOMPARE(DuopupilProfile::make().lockKey, QStringLiteral("duopupil"));
    // writeLaunch and the expected messages of earlyExits use this same file name.
    QCOMPARE(DuopupilProfile::make().launchFileName, QStringLiteral("stutemp.ini"));
}

// The rows start from the valid launch text and mostly change a single value, so a failure points
// at the rule for that value. The expected map lists just the fields the row is about.
void TestDuopupilStartup::launchReader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("preferred"); // stuconfig.ini holds an "ipitem"
    QTest::addColumn<QVariantMap>("expected");

    const QByteArray valid = fixture(QStringLiteral("stutemp.ini"));
    // Without the fixture the derived rows would be built from empty documents and say nothing
    // about the reader.
    QVERIFY(!valid.isEmpty());
    const QJsonObject lesson = lessonOf(valid);
    const QJsonObject connection = connectionOf(valid);

    // From 19:00 to 19:55 gives the 55 minutes. One student is counted because the user's own
    // entry is kept out of the list, as ownEntryStaysOutOfTheList shows.
    QTest::newRow("valid") << valid << false
                           << QVariantMap{{"address", "127.0.0.1"}, {"port", 6000}, {"udpPort", 6001},
                                          {"lessonType", 10}, {"applicationType", 2}, {"subjectId", 4},
                                          {"lessonId", "123456"}, {"socketFlag", true}, {"timeRange", "19:00 - 19:55"},
                                          {"minutes", 55}, {"title", "Maths"}, {"lat", "0"}, {"lng", "116.3"},
                                          {"qqSign", "QQSIGN-5566778899"}, {"teacherId", "7001"}, {"students", 1}};
    // Without the separator neither half is read, and the record keeps its starting values, among
    // them the ports 5122 and 5120.
    QTest::newRow("no ###: nothing set") << QJsonDocument(lesson).toJson(QJsonDocument::Compact) << false
                                         << QVariantMap{{"port", 5122}, {"udpPort", 5120}, {"lessonId", ""}, {"students", 0}};
    // The connection's id has to be a string. With a number its port is still taken over, 6000,
    // but nothing from the lesson document is.
    QTest::newRow("id a number: no lesson value")
        << join(lesson, with(connection, QStringLiteral("id"), 20009)) << false
        << QVariantMap{{"port", 6000}, {"lessonId", ""}, {"title", ""}, {"students", 0}};
    // The value is a letter, not a zero; text that is not a number ends up as 0.
    QTest::newRow("lessonType o") << join(lesson, with(connection, QStringLiteral("lessonType"), QStringLiteral("o"))) << false
                                  << QVariantMap{{"lessonType", 0}};
    // A lessonType inside the data object reaches the record: 3 in place of the valid text's 10.
    QTest::newRow("data lessonType 3") << join(withData(lesson, QStringLiteral("lessonType"), 3), connection) << false
                                       << QVariantMap{{"lessonType", 3}};
    QJsonObject noTypes = withData(withData(lesson, QStringLiteral("applicationType"), QJsonValue::Undefined),
                                   QStringLiteral("subjectId"), QJsonValue::Undefined);
    // Absent types become -1, which keeps them apart from a real type 0.
    QTest::newRow("applicationType and subjectId absent") << join(noTypes, connection) << false
                                                          << QVariantMap{{"applicationType", -1}, {"subjectId", -1}};
    // Of the values tried, 2 switches the flag off, while 0 and a missing key both leave it on.
    // Reading the number as a plain boolean would turn the 0 and 2 rows around.
    QTest::newRow("socketFlag 2") << join(withData(lesson, QStringLiteral("socketFlag"), 2), connection) << false
                                  << QVariantMap{{"socketFlag", false}};
    QTest::newRow("socketFlag 0") << join(withData(lesson, QStringLiteral("socketFlag"), 0), connection) << false
                                  << QVariantMap{{"socketFlag", true}};
    QTest::newRow("socketFlag absent") << join(withData(lesson, QStringLiteral("socketFlag"), QJsonValue::Undefined), connection)
                                       << false << QVariantMap{{"socketFlag", true}};
    // The difference would be -55 minutes. The duration stops at 0, while the range text keeps the
    // two times in the order given.
    QJsonObject backwards = withData(withData(lesson, QStringLiteral("startTime"), QStringLiteral("2020-04-28 19:55:00")),
                                     QStringLiteral("endTime"), QStringLiteral("2020-04-28 19:00:00"));
    QTest::newRow("end before start: 0 minutes") << join(backwards, connection) << false
                                                 << QVariantMap{{"minutes", 0}, {"timeRange", "19:55 - 19:00"}};
    // Keeps the lesson and the separator and spoils just the second half. The lesson id stays
    // empty as well, so a readable lesson alone is not enough.
    QTest::newRow("connection not JSON") << QByteArray(valid.left(valid.indexOf("###") + 3) + "{not json")
                                         << false << QVariantMap{{"port", 5122}, {"udpPort", 5120}, {"lessonId", ""}};
    // Once the connection document parses, a missing port gives 0 and not the starting value 5122;
    // udpPort is still read from the text.
    QTest::newRow("connection without port") << join(lesson, with(connection, QStringLiteral("port"), QJsonValue::Undefined))
                                             << false << QVariantMap{{"port", 0}, {"udpPort", 6001}};
    QTest::newRow("stored ipitem wins") << valid << true << QVariantMap{{"address", "127.0.0.9"}};
    // One past the signed 32-bit range, and passed as a JSON number. It must come out in full
    // digits, neither wrapped to a negative value nor in exponent form.
    QTest::newRow("lessonId 2147483648") << join(withData(lesson, QStringLiteral("lessonId"), 2147483648.0), connection)
                                         << false << QVariantMap{{"lessonId", "2147483648"}};
}

// Builds its own record on its own settings file instead of using the shared instance, so nothing
// read in one row can reach the next.
void TestDuopupilStartup::launchReader()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, preferred);
    QFETCH(QVariantMap, expected);

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("stuconfig.ini"));
    // The file is copied before SettingFile is constructed on that path, so the stored address is
    // there from the start. The other rows run without a settings file.
    if (preferred)
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("stuconfig.ini"), settingsPath));
    SettingFile settings(settingsPath);
    onetoone_student::StudentData record(&settings);
    record.setDocumentParsing(QString::fromUtf8(text));

    // Gathers the record's fields under the names used by the rows; a new expected key needs an
    // entry here or it compares as an empty string.
    const QVariantMap actual{
        {"address", record.m_address},        {"port", record.m_port},
        {"udpPort", record.m_udpPort},        {"lessonType", record.m_lessonType},
        {"applicationType", record.m_applicationType}, {"subjectId", record.m_subjectId},
        {"lessonId", record.m_lessonId},      {"socketFlag", record.m_socketFlag},
        {"timeRange", record.m_lessonTimeRange}, {"minutes", record.m_lessonDuration},
        {"title", record.m_lessonTitle},      {"lat", record.m_lat},
        {"lng", record.m_lng},                {"qqSign", record.m_qqSign},
        {"teacherId", record.m_teacher.userId}, {"students", record.m_studentList.size()}};
    // Both sides are compared as text, so a true or a 6000 matches whatever numeric type the field
    // has.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(qMakePair(it.key(), actual.value(it.key()).toString()), qMakePair(it.key(), it.value().toString()));
}

// The launch text lists the user among the students. That entry has to fill m_selfInfo, leaving
// 20010 as the single other student.
void TestDuopupilStartup::ownEntryStaysOutOfTheList()
{
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    onetoone_student::StudentData record(&settings);
    // Besides silencing the line, this makes it a requirement: QtTest fails the case if the exact
    // message is not printed. The numbers agree with the valid row's lessonType 10,
    // applicationType 2 and subjectId 4.
    QTest::ignoreMessage(QtDebugMsg, "setDocumentParsing 10 2 4");
    record.setDocumentParsing(QString::fromUtf8(fixture(QStringLiteral("stutemp.ini"))));
    QCOMPARE(record.m_selfInfo.userId, QStringLiteral("20009"));
    QCOMPARE(record.m_selfInfo.headImage, QStringLiteral("me.png"));
    QCOMPARE(record.m_selfInfo.userName, QStringLiteral("Mei"));
    QCOMPARE(record.m_selfInfo.type, QStringLiteral("A"));
    QCOMPARE(record.m_studentList.size(), 1);
    QCOMPARE(record.m_studentList.first().userId, QStringLiteral("20010"));
    QCOMPARE(record.m_studentList.first().userName, QStringLiteral("Ben"));
}

// The program is copied so that the files it looks for beside itself, and the log it writes there,
// belong to this row alone. Leaving out the environment file is itself a case, hence the flag.
void TestDuopupilStartup::prepareProgram(bool withEnvironment, const QString &environmentFixture)
{
    const QString bin = QStringLiteral(LUMO_BIN_DIR);
    QVERIFY(QFile::copy(bin + "/duopupil", m_app->filePath("duopupil")));
    QFile::setPermissions(m_app->filePath("duopupil"), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::copy(bin + "/lumo.ini", m_app->filePath("lumo.ini")));
    if (withEnvironment) {
        QByteArray env = fixture(environmentFixture);
        // The placeholder takes the port of this row's stub, which is known because init has
        // already started it. The version is part of the base, so request paths begin with
        // "/v2.4".
        env.replace("@API@", QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub->port()).toLatin1());
        QFile f(m_app->filePath("Dodud.dll"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(env);
    }
}

// Creates the folder when needed and replaces an earlier launch file. An empty text still leaves a
// file, one of zero bytes, which differs from having none.
void TestDuopupilStartup::writeLaunch(const QByteArray &text)
{
    QDir().mkpath(tempFolder());
    QFile f(tempFolder() + QStringLiteral("/stutemp.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Starts from the real environment and redirects what would tie the program to the user's desktop:
// home, runtime folder and display.
QProcessEnvironment TestDuopupilStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->path() + QStringLiteral("/run"));
    // An inherited documents folder would lead the program away from the temporary home, where the
    // launch file is written.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // Offscreen windows and software rendering let the cases run on a machine without a display or
    // a graphics card.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}

// Returns the exit code, -1 when the program did not start or had to be stopped, and -2 when it
// crashed. The output is standard error and is filled in only when the program ended by itself.
int TestDuopupilStartup::run(QString *output, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    if (!p.waitForStarted())
        return -1;
    // The stub answers on this thread's event loop while the program runs.
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        // The process is killed and waited for, so that it does not outlive the QProcess that owns
        // it.
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

// Opens and reads the whole file again in each round, since the program may not have created it
// yet and keeps adding to it. It matches text anywhere in the file, so a line left from an earlier
// run would count as well.
bool TestDuopupilStartup::waitForLogLine(const QString &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QFile f(logPath());
        if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text))
            return true;
        // qWait keeps the event loop turning, which the stub needs to answer the program in the
        // meantime; a plain sleep would stall both.
        QTest::qWait(50);
    }
    return false;
}

// The "%1" stays open here because the data function runs before init, when the row's home folder
// does not exist yet. earlyExits fills it in.
void TestDuopupilStartup::earlyExits_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("second instance") << "lock" << "duopupil has already been running, please exit and run again.";
    QTest::newRow("no folder") << "nofolder" << "Dir: %1/ does not existed";
    QTest::newRow("no file") << "nofile" << "File: %1/stutemp.ini does not existed";
    QTest::newRow("unreadable") << "unreadable" << "Open file: %1/stutemp.ini failed.";
    // Both the launch text and Dodud.dll are missing. The exit code of 0 shows that the empty text
    // is noticed first, as a missing environment file alone ends with 1.
    QTest::newRow("zero bytes, no Dodud.dll") << "empty" << "backData.length() < 1";
}

// Every row must end with code 0, name its reason on standard error, and touch neither the day's
// log nor the network.
void TestDuopupilStartup::earlyExits()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    prepareProgram(setup != QLatin1String("empty"));
    // The "nofile" row needs the folder without the file; otherwise it would end with the message
    // for a missing folder.
    if (setup == QLatin1String("lock") || setup == QLatin1String("nofile"))
        QDir().mkpath(tempFolder());
    if (setup == QLatin1String("lock"))
        writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    if (setup == QLatin1String("unreadable"))
        QDir().mkpath(tempFolder() + QStringLiteral("/stutemp.ini")); // a folder cannot be read as a file
    if (setup == QLatin1String("empty"))
        writeLaunch(QByteArray());

    // What a running classroom of the key holds: groupdesk takes the same one.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
    // The lock must be looked up in the same runtime folder the program gets, so the variable is
    // set before this object is made. It is taken in the "lock" row alone and stays held until the
    // program has ended.
    SingleInstanceLock holder(QStringLiteral("duopupil"));
    if (setup == QLatin1String("lock"))
        QVERIFY(holder.tryLock());

    // The day's log of an earlier run stays as it is: neither uploaded nor opened.
    {
        // The inner block closes the file before the program starts, so its text is on disk by
        // then.
        QFile earlier(logPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QString err;
    QCOMPARE(run(&err), 0);
    // arg() on a text without a place marker would print a Qt warning, and two of the messages
    // have none.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(tempFolder());
    QVERIFY2(err.contains(message), qPrintable(err));
    // The message is expected with its place in the source, "main.cpp" followed by a line number.
    QVERIFY2(QRegularExpression(QStringLiteral("main\\.cpp\\S* \\d+")).match(err).hasMatch(), qPrintable(err));
    QFile log(logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("earlier run\n"));
    QCOMPARE(m_stub->count(), 0);
    // This phrase belongs to the message about a missing environment file; its absence shows that
    // the program ended before that check.
    QVERIFY(!err.contains(QString::fromUtf8("不存在")));
}

// SIGKILL leaves the first program no chance to clean up, so whatever it had locked stays behind
// as after a crash. A second start must still get through.
void TestDuopupilStartup::killedFirstInstanceDoesNotBlock()
{
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(first.waitForStarted());
    // By this line the first program is past the instance check and holds the lock; killing it
    // earlier would prove nothing.
    QVERIFY(waitForLogLine(QStringLiteral("Begin to run duopupil.")));
    ::kill(pid_t(first.processId()), SIGKILL);
    QTRY_COMPARE(first.state(), QProcess::NotRunning);
    // Otherwise the wait below would find the first program's line at once and pass without the
    // second having started.
    QFile::remove(logPath());

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(second.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("Begin to run duopupil.")));
    second.kill();
    second.waitForFinished();
}

// Here the launch file is good and just the environment file is missing: the exit code is 1, and
// no log has been created by then.
void TestDuopupilStartup::missingEnvironmentFileExitsOne()
{
    prepareProgram(false);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    QString err;
    QCOMPARE(run(&err), 1);
    QVERIFY2(err.contains(QString::fromUtf8("文件: %1, 不存在, 程序将退出.").arg(m_app->filePath("Dodud.dll"))), qPrintable(err));
    QVERIFY(!QFile::exists(logPath()));
}

void TestDuopupilStartup::logFileAndMaskedSecrets()
{
    // The upload gets a success reply before the program starts, because the earlier log is sent
    // during start-up.
    m_stub->setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success"})");
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    // An earlier run of the day left its file: it goes to the log service first.
    {
        QFile earlier(logPath());
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(p.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("============================================= Begin to run duopupil.")));
    QTRY_VERIFY(m_stub->count(QStringLiteral("/v2.4/log/logUpload")) >= 1);
    const HttpStub::Request upload = m_stub->lastRequest(QStringLiteral("/v2.4/log/logUpload"));
    QVERIFY(upload.body.contains("earlier run"));
    // The upload's lessonId joins the lesson's id and the user's own name with an underscore:
    // 123456 and Mei.
    QCOMPARE(upload.param(QStringLiteral("lessonId")), QStringLiteral("123456_Mei"));
    QVERIFY(upload.signValid);
    // Waiting for the first frame lets the log cover the whole start-up, so the searches below see
    // what each of its steps wrote.
    QVERIFY(waitForLogLine(QStringLiteral("first frame of the classroom window")));
    p.kill();
    p.waitForFinished();
    QFile f(logPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    // The old text was uploaded, and the day's file then began anew instead of being continued.
    QVERIFY(!log.contains("earlier run"));
    // The secrets of the launch text must not appear in clear in the log, whichever step wrote the
    // line.
    QVERIFY(!log.contains(kToken));
    QVERIFY(!log.contains(kMd5Pwd));
    QVERIFY(!log.contains("QQSIGN-5566778899"));
}

void TestDuopupilStartup::unusableLaunchFileIsLogged_data()
{
    // The rows come from a shared helper, which gets this program's valid launch text to work
    // from.
    unusable_launch::addRows(fixture(QStringLiteral("stutemp.ini")));
}

// The window still opens; the log says why it is empty.
void TestDuopupilStartup::unusableLaunchFileIsLogged()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, bytes);
    QFETCH(QString, problem);
    prepareProgram(true);
    // Creates the folder and an empty file first; the helper then writes the row's unusable
    // content to the same path.
    writeLaunch(QByteArray());
    QVERIFY(unusable_launch::write(tempFolder() + QStringLiteral("/stutemp.ini"), text, bytes));
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(p.waitForStarted());
    QVERIFY(waitForLogLine(QStringLiteral("first frame of the classroom window")));
    p.kill();
    p.waitForFinished();
    QFile f(logPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    QVERIFY2(unusable_launch::logged(log, problem), qPrintable(log));
}

// The two environment fixtures differ in the address they give the program, and the icon follows
// from it as in icon_data.
void TestDuopupilStartup::windowIcon_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("icon");
    // Offscreen screens reserve no band.
    QTest::newRow("formal") << "Dodud.dll" << ":/images/stu64.ico";
    QTest::newRow("test-api") << "Dodud-test-api.dll" << ":/images/lumoico_public_test_stu.ico";
}

void TestDuopupilStartup::windowIcon()
{
    QFETCH(QString, environment);
    QFETCH(QString, icon);
    prepareProgram(true, environment);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    QProcess p;
    // The column variable of the same name hides the method, hence the explicit this.
    p.setProcessEnvironment(this->environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(p.waitForStarted());
    // The result is kept and checked only after the program has been stopped, because a failing
    // QVERIFY returns at once and would skip the kill.
    const bool shown = waitForLogLine(QStringLiteral("main: window icon ") + icon);
    p.kill();
    p.waitForFinished();
    QVERIFY(shown);
}

void TestDuopupilStartup::addressListAgainstTheStub_data()
{
    QTest::addColumn<QString>("reply"); // "list", "empty", "garbage", "silence"
    QTest::newRow("list") << "list";
    QTest::newRow("empty list") << "empty";
    QTest::newRow("not JSON") << "garbage";
    QTest::newRow("silence") << "silence";
}

// Whatever the service answers, the program must ask exactly once, go on starting, and have
// deleted the old settings file beforehand.
void TestDuopupilStartup::addressListAgainstTheStub()
{
    QFETCH(QString, reply);
    const QString path = QStringLiteral("/v2.4/app/netWork/getIPList");
    if (reply == QLatin1String("list"))
        m_stub->setJson(path, R"({"result":"success","data":[{"ip":"127.0.0.7","port":"5122"},{"ip":"127.0.0.8","port":"5122"}]})");
    else if (reply == QLatin1String("empty"))
        m_stub->setJson(path, R"({"result":"success","data":[]})");
    else if (reply == QLatin1String("garbage"))
        m_stub->setStatus(path, 200, "<html>no</html>");
    else
        m_stub->setNeverAnswer(path);

    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    // Planted so that its removal can be seen. It has to follow writeLaunch, which creates the
    // folder.
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("stuconfig.ini"), tempFolder() + QStringLiteral("/stuconfig.ini")));

    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(p.waitForStarted());
    // Once the request has arrived the settings file must already be gone, so the next check needs
    // no waiting.
    QVERIFY(m_stub->waitForRequests(path, 1, 15000));
    // The settings file goes before the request.
    QVERIFY(!QFile::exists(tempFolder() + QStringLiteral("/stuconfig.ini")));
    QVERIFY(waitForLogLine(QStringLiteral("Begin to run duopupil."), 20000));
    // Measured from before the start to the "Begin to run" line, which comes after the address
    // request is finished.
    const qint64 started = t.elapsed();
    p.kill();
    p.waitForFinished();

    // One request in every row: neither an unusable answer nor silence leads to a second try.
    QCOMPARE(m_stub->count(path), 1);
    const HttpStub::Request request = m_stub->lastRequest(path);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.param(QStringLiteral("userType")), QStringLiteral("STU"));
    QCOMPARE(request.param(QStringLiteral("token")), QString::fromLatin1(kToken));
    QCOMPARE(request.param(QStringLiteral("apiVersion")), QStringLiteral("2.5"));
    QCOMPARE(request.param(QStringLiteral("appVersion")), QStringLiteral("3.0.1"));
    QVERIFY(request.signValid);
    // With no answer the start must have been held up for at least 4500 ms, which shows that the
    // program waited for a reply before going on.
    if (reply == QLatin1String("silence"))
        QVERIFY2(started >= 4500, qPrintable(QString::number(started)));
    if (reply == QLatin1String("list")) {
        QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("127.0.0.8")), qPrintable(err));
    }
}

namespace {
// The registrations a crash-dump server saw, as their entries.
struct Registrations
{
    // Guards the list between the server's callback and the test's polling, which may run on
    // different threads.
    QMutex mutex;
    QList<CrashClientRecord::Entries> seen;
    // The server takes a plain function pointer, so the object arrives as the untyped context. The
    // entries are stored and not the record's pointer, which need not stay valid after the call.
    static void connected(void *ctx, const CrashClientRecord *c)
    {
        auto *self = static_cast<Registrations *>(ctx);
        QMutexLocker lock(&self->mutex);
        self->seen.append(c->entries());
    }
};
} // namespace

void TestDuopupilStartup::crashRecordCarriesTheBaseData()
{
    prepareProgram(true);
    writeLaunch(fixture(QStringLiteral("stutemp.ini")));
    // The server listens in the folder the program's runtime variable names.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Set for this process just while the server starts, so that it listens where the launched
    // program will look; the old value, or its absence, is restored right after.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home->path() + QStringLiteral("/run")));
    QTemporaryDir dumps;
    Registrations registrations;
    CrashDumpServer::Callbacks cb;
    cb.connected = &Registrations::connected;
    cb.context = &registrations;
    auto server = std::make_unique<CrashDumpServer>(QStringLiteral("crash-services"), cb, dumps.path());
    // Kept in a variable so that the runtime folder is restored before a failed check can leave
    // the function.
    const bool started = server->start();
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(started);

    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(m_app->filePath("duopupil"), QStringList());
    QVERIFY(p.waitForStarted());
    // Registration happens at some point during start-up, so the list is polled under its lock for
    // up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(([&registrations] {
                                 QMutexLocker lock(&registrations.mutex);
                                 return !registrations.seen.isEmpty();
                             }()),
                             20000);
    p.kill();
    p.waitForFinished();
    // Stops the server before the entries are read. Registrations is declared ahead of it and so
    // also outlives it if a check returns early.
    server.reset();
    CrashClientRecord::Entries entries;
    {
        QMutexLocker lock(&registrations.mutex);
        entries = registrations.seen.first();
    }
    QMap<QString, QString> values;
    for (const auto &e : entries)
        values.insert(e.first, e.second);
    // The reporter's base data of the launch text with the student's type.
    QCOMPARE(values.value(QStringLiteral("userType")), QStringLiteral("stu"));
    QVERIFY(values.contains(QStringLiteral("appVersion")));
    QVERIFY(values.contains(QStringLiteral("deviceType")));
    // The message names this program, which tells its crashes from those of others using the same
    // crash service.
    QCOMPARE(values.value(QStringLiteral("crashMsg")), QStringLiteral("duopupil crash"));
    // Unlike the log, the crash record carries the token in full, exactly as the launch text gave
    // it.
    QCOMPARE(values.value(QStringLiteral("token")), QString::fromLatin1(kToken));
}

QTEST_MAIN(TestDuopupilStartup)
#include "tst_duopupilstartup.moc"
