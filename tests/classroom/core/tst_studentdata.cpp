/*
 * Feeds launch texts and settings to StudentData, LaunchFile and SettingFile and compares what
 * they hold afterwards. A launch text is two JSON documents with "###" between them, the lesson
 * first and the connection second. Most tests pass such a text to setDocumentParsing() on a new
 * StudentData and then compare single fields or the RequestValues. Those values are shared by the
 * whole process, so the test that checks them first overwrites them. The program profile has to be
 * set before the first text is parsed, which initTestCase() does.
 */
#include "GroupdeskProfile.h"
#include "LaunchFile.h"
#include "RequestValues.h"
#include "SettingFile.h"
#include "classroom/core/StudentData.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// Ends the program if the file cannot be read: an empty text would be parsed like a bad launch
// file and fail far from the cause. QVERIFY is no choice here, since it returns without a value.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/launch/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Joins the ids in list order, so one comparison covers content, order and duplicates. An empty
// list gives an empty text.
QString ids(const QList<Student> &list)
{
    QStringList out;
    for (const Student &s : list)
        out << s.userId;
    return out.join(QLatin1Char(','));
}

// Lets a data row name the field it checks. Numbers are turned into text so that one column type
// serves all fields.
QString field(const StudentData &d, const QString &name)
{
    // The lambdas refer to d and run before this function returns. The two time numbers are
    // printed with 'f' and no decimals, because the default format would turn 20240305 into
    // 2.02403e+07.
    const QMap<QString, std::function<QString()>> fields = {
        {"m_address", [&] { return d.m_address; }},
        {"m_preferredAddress", [&] { return d.m_preferredAddress; }},
        {"m_tcpPort", [&] { return QString::number(d.m_tcpPort); }},
        {"m_tcpPort2", [&] { return QString::number(d.m_tcpPort2); }},
        {"m_httpPort", [&] { return QString::number(d.m_httpPort); }},
        {"m_udpPort", [&] { return QString::number(d.m_udpPort); }},
        {"m_lessonType", [&] { return d.m_lessonType; }},
        {"m_apiVersion", [&] { return d.m_apiVersion; }},
        {"m_appVersion", [&] { return d.m_appVersion; }},
        {"m_token", [&] { return d.m_token; }},
        {"m_logTime", [&] { return d.m_logTime; }},
        {"m_userName", [&] { return d.m_userName; }},
        {"m_md5Pwd", [&] { return d.m_md5Pwd; }},
        {"m_deviceInfo", [&] { return d.m_deviceInfo; }},
        {"m_mobileNo", [&] { return d.m_mobileNo; }},
        {"m_lat", [&] { return d.m_lat; }},
        {"m_lng", [&] { return d.m_lng; }},
        {"m_qqSign", [&] { return d.m_qqSign; }},
        {"m_lessonId", [&] { return d.m_lessonId; }},
        {"m_liveroomId", [&] { return d.m_liveroomId; }},
        {"m_socketFlag", [&] { return QString::number(d.m_socketFlag); }},
        {"m_lessonTime", [&] { return d.m_lessonTime; }},
        {"m_lessonMinutes", [&] { return QString::number(d.m_lessonMinutes); }},
        {"m_titleShort", [&] { return d.m_titleShort; }},
        {"m_title", [&] { return d.m_title; }},
        {"m_courseTitle", [&] { return d.m_courseTitle; }},
        {"m_channelKey", [&] { return d.m_channelKey; }},
        {"m_channelName", [&] { return d.m_channelName; }},
        {"m_recordingKey", [&] { return d.m_recordingKey; }},
        {"m_agoraToken", [&] { return d.m_agoraToken; }},
        {"m_agoraUid", [&] { return d.m_agoraUid; }},
        {"m_currentUserId", [&] { return d.m_currentUserId; }},
        {"m_startTimeNumber", [&] { return QString::number(d.m_startTimeNumber, 'f', 0); }},
        {"m_endTimeNumber", [&] { return QString::number(d.m_endTimeNumber, 'f', 0); }},
        {"teacher.userId", [&] { return d.m_teacher.userId; }},
        {"teacher.userName", [&] { return d.m_teacher.userName; }},
        {"teacher.phone", [&] { return d.m_teacher.phone; }},
        {"teacher.uid", [&] { return QString::number(d.m_teacher.uid); }},
        {"self.userId", [&] { return d.m_self.userId; }},
        {"self.type", [&] { return d.m_self.type; }},
        {"self.userName", [&] { return d.m_self.userName; }},
        {"self.uid", [&] { return QString::number(d.m_self.uid); }},
        {"m_student", [&] { return ids(d.m_student); }},
        {"m_allStudents", [&] { return ids(d.m_allStudents); }},
        {"problem", [&] { return d.launchProblem(); }},
    };
    // A mistyped name stops the run; as an empty text it could match a row that expects nothing.
    if (!fields.contains(name))
        qFatal("unknown field %s", qPrintable(name));
    return fields.value(name)();
}

// Holds plain pointers, which is enough because the rows are written with string literals, and
// those live as long as the program.
struct Row
{
    const char *field;
    const char *expected;
};

} // namespace

class TestStudentData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void ownStudentInList();
    void requestValues_data();
    void requestValues();
    void preferredAddress_data();
    void preferredAddress();
    void secretsNotLogged();
    void launchFile_data();
    void launchFile();
    void settingFolderIsPrivate();

private:
    // Declared before m_noSettings, so it is destroyed after it and the folder outlasts the object
    // that points into it.
    QTemporaryDir m_tmp;
    // Settings without a file behind them: the address then comes from the launch text alone.
    std::unique_ptr<SettingFile> m_noSettings;
};

void TestStudentData::initTestCase()
{
    // groupdesk's record, read from groupdesk's launch file.
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    QVERIFY(m_tmp.isValid());
    // SettingFile may create the folder, as settingFolderIsPrivate() shows, but no file is written
    // there, so no setting can win over the launch text.
    m_noSettings.reset(new SettingFile(m_tmp.filePath("none/stuconfig.ini")));
}

// Each expected field becomes a row of its own, and the text is parsed anew for it. A failure
// therefore names the case and the field and does not hide the ones after it.
void TestStudentData::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The row name joins case and field, as in "valid: m_address". The names have to differ only
    // in that pair, so a field should appear once per case.
    const auto add = [](const char *name, const QString &text, std::initializer_list<Row> rows) {
        for (const Row &r : rows)
            QTest::newRow(qPrintable(QString::fromLatin1(name) + ": " + r.field)) << text << r.field << r.expected;
    };

    // Without a settings file the preferred address equals the address of the text, and an empty
    // problem means that both documents were read.
    add("valid", fixture("valid.ini"),
        {{"m_address", "10.1.2.3"}, {"m_preferredAddress", "10.1.2.3"}, {"m_tcpPort", "5200"},
         {"m_tcpPort2", "5200"}, {"m_httpPort", "5201"}, {"m_udpPort", "5202"}, {"m_lessonType", "mini"},
         {"m_apiVersion", "3.0"}, {"m_appVersion", "2.9.100"}, {"m_token", "tok-secret"},
         {"m_logTime", "2024-03-05"}, {"m_userName", "Ben"}, {"m_md5Pwd", "md5-secret"},
         {"m_deviceInfo", "laptop#1"}, {"m_mobileNo", "13800000000"}, {"m_lat", "31.2"}, {"m_lng", "121.5"},
         {"m_qqSign", "qq-sign"}, {"m_lessonId", "9001"}, {"m_liveroomId", "9001"}, {"m_socketFlag", "0"},
         {"m_lessonTime", "19:00 - 19:45"}, {"m_lessonMinutes", "45"},
         // The lesson id removed is lessonId's (1234), read before liveroomId replaces it.
         {"m_titleShort", "MathA"}, {"m_title", "Math group lesson"}, {"m_courseTitle", "Math group lesson"},
         {"m_channelKey", "ch-key"}, {"m_channelName", "ch-9001"}, {"m_recordingKey", "rec-key"},
         {"m_agoraToken", "agora-secret"}, {"m_agoraUid", "700123"}, {"m_currentUserId", "s2"},
         {"m_startTimeNumber", "0"}, {"teacher.userId", "t1"}, {"teacher.userName", "Teacher Wu"},
         {"teacher.phone", "555"}, {"teacher.uid", "42"}, {"problem", ""}});

    // Document 2 is missing, so nothing at all is read.
    add("no ###", fixture("no-separator.ini"),
        {{"m_address", ""}, {"m_tcpPort", "5122"}, {"m_udpPort", "5120"}, {"m_lat", ""}, {"m_lessonId", ""},
         {"m_currentUserId", ""}, {"m_allStudents", ""}, {"problem", "no \"###\" before the connection part"}});

    // A further part does not stop the reading: connection and lesson values still arrive.
    add("third section", fixture("three-sections.ini"),
        {{"m_address", "10.1.2.3"}, {"m_tcpPort", "5200"}, {"m_token", "tok-secret"}, {"m_lessonId", "9001"},
         {"m_title", "Third"}, {"m_lat", "0"}, {"m_lng", "0"}});

    // A value of the wrong type counts as empty or 0 and does not leave the start value: the TCP
    // port becomes 0 here, but stays 5122 where nothing is read. The lesson time is two empty
    // times around its separator.
    add("numbers for texts", fixture("numbers.ini"),
        {{"m_address", "10.1.2.3"}, {"m_tcpPort", "0"}, {"m_httpPort", "0"}, {"m_udpPort", "0"},
         {"m_token", ""}, {"m_apiVersion", ""}, {"m_userName", ""}, {"m_lat", "0"}, {"m_liveroomId", ""},
         {"m_lessonId", ""}, {"m_currentUserId", ""}, {"m_title", ""}, {"m_socketFlag", "1"},
         {"m_startTimeNumber", "20240305"}, {"m_endTimeNumber", "20240306"}, {"m_lessonTime", " - "},
         {"m_lessonMinutes", "0"}, {"teacher.userId", ""}, {"teacher.uid", "0"}, {"m_student", "s9"},
         {"self.userId", ""}});

    // Connection values are read, the lesson answer is not.
    add("missing id", fixture("missing-id.ini"),
        {{"m_address", "10.1.2.3"}, {"m_token", "tok-secret"}, {"m_lessonId", ""}, {"m_title", ""},
         {"m_allStudents", ""}, {"problem", "the connection part has no \"id\""}});

    // Valid JSON but no object. The connection part is judged before the lesson is taken, so the
    // readable title "x" is not stored either.
    add("document 2 not an object", QStringLiteral("{\"data\":{\"title\":\"x\"}}###[1,2]"),
        {{"m_address", ""}, {"m_tcpPort", "5122"}, {"m_title", ""},
         {"problem", "the connection part is not a JSON object (another JSON value)"}});

    // The other way round the connection values stay: the address is kept although the lesson part
    // cannot be read.
    add("document 1 not JSON", QStringLiteral("nonsense###{\"id\":\"s2\",\"address\":\"10.1.2.3\"}"),
        {{"m_address", "10.1.2.3"}, {"m_lessonId", ""}, {"m_title", ""}, {"m_lessonMinutes", "0"},
         {"problem", "the lesson part is no JSON object with \"data\""}});

    // The lesson id is cut out of the short title. 12.5 counts as 0 for that, so "a0b" becomes
    // "ab", while the stored lesson id stays empty.
    add("lessonId not integral",
        QStringLiteral("{\"data\":{\"lessonId\":12.5,\"title_short\":\"a0b\"}}###{\"id\":\"s\"}"),
        {{"m_titleShort", "ab"}, {"m_lessonId", ""}});

    // Beyond the 64-bit range: no undefined cast, the value is missing.
    for (const char *number : {"1e300", "-1e300", "9223372036854775808", "1e19"}) {
        // 9223372036854775808 is one more than the largest signed 64-bit value. arg() fills both
        // places marked %1, so the lesson id and the uid are tested with the same number.
        add(qPrintable(QStringLiteral("lessonId %1").arg(QLatin1String(number))),
            QStringLiteral("{\"data\":{\"lessonId\":%1,\"agoraAuth\":{\"uid\":%1}}}###{\"id\":\"1\"}")
                .arg(QLatin1String(number)),
            {{"m_lessonId", ""}, {"m_agoraUid", ""}});
    }

    // A time without its date is not understood, so the part after the separator stays empty while
    // the start is still shown.
    add("end time unreadable",
        QStringLiteral("{\"data\":{\"startTime\":\"2024-03-05 19:00:00\",\"endTime\":\"19:45\"}}###{\"id\":\"s\"}"),
        {{"m_lessonTime", "19:00 - "}});

    // The dates are part of the calculation, so the length does not turn negative at midnight.
    // 23:30:00 to 00:20:59 is 50 minutes and 59 seconds, and the seconds are dropped.
    add("lesson over midnight",
        QStringLiteral("{\"data\":{\"startTime\":\"2024-03-05 23:30:00\",\"endTime\":\"2024-03-06 00:20:59\"}}"
                       "###{\"id\":\"s\"}"),
        {{"m_lessonTime", "23:30 - 00:20"}, {"m_lessonMinutes", "50"}});
}

void TestStudentData::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // A new object for each row, so no value is left over from the text before.
    StudentData data(m_noSettings.get());
    data.setDocumentParsing(text);
    // The fetched column is also called field and hides the function of that name, hence the
    // leading colons.
    QCOMPARE(::field(data, field), expected);
}

// The own student is the entry whose id equals the connection part's "id", here s2. It goes to
// m_self and stays in m_allStudents but is left out of m_student.
void TestStudentData::ownStudentInList()
{
    StudentData data(m_noSettings.get());
    // Only the other students are counted.
    QTest::ignoreMessage(QtDebugMsg, "StudentData::setDocumentParsing m_student 2");
    data.setDocumentParsing(fixture("valid.ini"));
    QCOMPARE(ids(data.m_allStudents), QStringLiteral("s1,s2,s3"));
    QCOMPARE(ids(data.m_student), QStringLiteral("s1,s3"));
    QCOMPARE(data.m_self.userId, QStringLiteral("s2"));
    QCOMPARE(data.m_self.userName, QStringLiteral("Ben"));
    QCOMPARE(data.m_self.type, QStringLiteral("B"));
    QCOMPARE(data.m_self.uid, 12);
    // Index 1 is s3, since s2 is not in this list.
    QCOMPARE(data.m_student.at(1).headImage, QStringLiteral("c.png"));
    QCOMPARE(data.m_student.at(1).uid, 13);

    // Read again, the record holds each student once.
    data.setDocumentParsing(fixture("valid.ini"));
    // A second parse replaces the lists; appending would give s1,s2,s3,s1,s2,s3.
    QCOMPARE(ids(data.m_allStudents), QStringLiteral("s1,s2,s3"));
    QCOMPARE(ids(data.m_student), QStringLiteral("s1,s3"));
}

void TestStudentData::requestValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");  // api, app, token, user, live room
    QTest::newRow("valid") << fixture("valid.ini")
                           << QStringList{"3.0", "2.9.100", "tok-secret", "s2", "9001"};
    // A document without the versions leaves them empty, not at their start values.
    QTest::newRow("numbers") << fixture("numbers.ini") << QStringList{"", "", "", "", ""};
}

// Checks that parsing passes the values on to RequestValues, which other requests read without a
// StudentData at hand.
void TestStudentData::requestValues()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The accessors return references to shared values. With "old" in each of them, a value that
    // parsing left untouched would show, also where an empty text is expected.
    RequestValues::apiVersion() = "old";
    RequestValues::appVersion() = "old";
    RequestValues::token() = "old";
    RequestValues::currentUserId() = "old";
    RequestValues::liveroomId() = "old";
    StudentData data(m_noSettings.get());
    data.setDocumentParsing(text);
    const QStringList actual{RequestValues::apiVersion(), RequestValues::appVersion(), RequestValues::token(),
                             RequestValues::currentUserId(), RequestValues::liveroomId()};
    QCOMPARE(actual, expected);
    // The same for both texts, so it does not come from them.
    QCOMPARE(RequestValues::userType(), QStringLiteral("TEA"));
}

void TestStudentData::preferredAddress_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("address");
    QTest::newRow("item list and ipitem: settings win")
        << "[ItemLost]\n10.9.9.9=1\n[SelectItem]\nipitem=10.9.9.9\n" << "10.9.9.9";
    QTest::newRow("ipitem without item list") << "[SelectItem]\nipitem=10.9.9.9\n" << "10.1.2.3";
    QTest::newRow("item list, empty ipitem") << "[ItemLost]\n10.9.9.9=1\n[SelectItem]\nipitem=\n" << "10.1.2.3";
    QTest::newRow("no settings file") << QString() << "10.1.2.3";
    // The beginning is the same as in the first row, where the settings win, so only the size of
    // more than 1 MiB can explain the other result.
    QTest::newRow("larger than settings can be: not read")
        << "[ItemLost]\n10.9.9.9=1\n[SelectItem]\nipitem=10.9.9.9\n;" + QString(1024 * 1024, QLatin1Char('x')) + "\n"
        << "10.1.2.3";
}

void TestStudentData::preferredAddress()
{
    QFETCH(QString, ini);
    QFETCH(QString, address);
    QTemporaryDir dir;
    const QString path = dir.filePath("stuconfig.ini");
    if (!ini.isNull()) {
        // The file object ends with this block, which flushes and closes it before SettingFile
        // reads the path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    // Declared before data, which is given a pointer to it, so it is destroyed later.
    SettingFile settings(path);
    StudentData data(&settings);
    data.setDocumentParsing(fixture("valid.ini"));
    QCOMPARE(data.m_address, address);
    QCOMPARE(data.m_preferredAddress, address);
}

namespace {
// A Qt message handler is a plain function and cannot capture, so the list of the running test is
// reached through this pointer. It is valid only while capture() is installed.
QStringList *g_logged = nullptr;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_logged->append(msg);
}
}

void TestStudentData::secretsNotLogged()
{
    QStringList logged;
    g_logged = &logged;
    // Installed before the object is made, so messages from its construction are caught as well.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    StudentData data(m_noSettings.get());
    data.setDocumentParsing(fixture("valid.ini"));
    // Put back before the checks: a failing one returns at once and would leave a handler that
    // writes to a list already gone.
    qInstallMessageHandler(previous);
    // Without a single message the loop below would pass with nothing checked.
    QVERIFY(!logged.isEmpty());
    for (const QString &line : logged) {
        // The fixture's token, password hash and agora token all contain the word "secret", so one
        // search finds each of them.
        QVERIFY2(!line.contains("secret"), qPrintable(line));
    }
}

// In the messages %1 stands for the folder and %2 for the file's path; launchFile() fills them in,
// since the temporary folder is known only there.
void TestStudentData::launchFile_data()
{
    QTest::addColumn<QString>("content");  // null: no file; "<nodir>": no folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder") << "<nodir>" << int(LaunchFile::NoFolder) << "Dir: %1 does not existed";
    QTest::newRow("no file") << QString() << int(LaunchFile::NoFile) << "File: %2 does not existed";
    // An empty but non-null text, so the file is created with no bytes, unlike the row above it.
    QTest::newRow("empty file") << "" << int(LaunchFile::Empty) << "backData.length() < 1";
    QTest::newRow("valid") << fixture("valid.ini") << int(LaunchFile::Read) << "";
    // 8388608 is 8 * 1024 * 1024; the file is made one byte larger, the smallest size that is
    // refused.
    QTest::newRow("above the cap of a launch file")
        << "<large>" << int(LaunchFile::TooLarge) << "File: %2 holds 8388609 bytes, more than the 8388608 of a launch file";
}

void TestStudentData::launchFile()
{
    QFETCH(QString, content);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Ends with a slash because the file name is appended to it directly.
    QString folder = dir.filePath("Lumo/temp/");
    // The folder is not created here, so the missing folder is reported and not the missing file.
    if (content == "<nodir>") {
        content.clear();
    } else {
        QVERIFY(QDir().mkpath(folder));
        if (!content.isNull()) {
            QFile f(folder + "miniStuTemp.ini");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Starts with a valid text and is then stretched to the size, so only the size can be
            // the reason for the refusal.
            if (content == "<large>")
                QVERIFY(f.write(fixture("valid.ini").toUtf8()) > 0 && f.resize(8 * 1024 * 1024 + 1));
            else
                f.write(content.toUtf8());
        }
    }
    if (status == LaunchFile::TooLarge)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^LaunchFile::read .*miniStuTemp.ini holds 8388609 bytes"));
    // Read after the file object above has ended, so its content is on disk.
    const LaunchFile file = LaunchFile::read(folder);
    QCOMPARE(int(file.status()), status);
    QCOMPARE(file.message(), message.replace("%1", folder).replace("%2", folder + "miniStuTemp.ini"));
    // The text is handed out only with the status Read; in the other cases it is empty, also for
    // the file that is too large.
    QCOMPARE(file.text(), status == LaunchFile::Read ? content : QString());
    // Start-up goes on without the text, and says why.
    QCOMPARE(file.startsUp(), status == LaunchFile::Read || status == LaunchFile::TooLarge);
    // Only here does start-up go on without a text, so the reason has to be available as a problem
    // too.
    if (status == LaunchFile::TooLarge)
        QCOMPARE(file.problem(), file.message());
}

void TestStudentData::settingFolderIsPrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Lumo/temp");
    // Nothing creates the folder beforehand; the constructor does it, together with its
    // permissions.
    SettingFile settings(folder + "/stuconfig.ini");
    QVERIFY(QFileInfo(folder).isDir());
    // Masks out the owner's rights and looks at three others: reading for the group, and reading
    // and entering for everyone else. None of them may be set.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestStudentData)
#include "tst_studentdata.moc"
