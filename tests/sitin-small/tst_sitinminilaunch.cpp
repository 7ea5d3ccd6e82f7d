// sitinmini's launch file as its reader options read it, and its layout values.
#include "RequestValues.h"
#include "ScreenLayout.h"
#include "SettingFile.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Reads a launch text from the fixtures directory, whose macro must be a string literal because it
// is joined to the path at compile time. A file that won't open ends the run through qFatal, so a
// mistyped name can't pass as an empty launch text in the rows that expect empty fields.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/launch/sitinmini/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Joins the user ids in list order, so one text comparison checks membership, order and count
// together. An empty list gives an empty text, which is what the rows for unread lessons expect.
QString ids(const QList<Student> &list)
{
    QStringList out;
    for (const Student &s : list)
        out << s.userId;
    return out.join(QLatin1Char(','));
}

// Looks up a value by the name used in the data rows and returns it as text, numbers in decimal,
// so a single QString column serves every type. The "g_" names read the process-wide RequestValues
// and ignore the record passed in.
QString field(const StudentData &d, const QString &name)
{
    // The table is rebuilt on each call because its lambdas hold references to this call's record;
    // only the chosen one is run.
    const QMap<QString, std::function<QString()>> fields = {
        {"m_address", [&] { return d.m_address; }},
        {"m_tcpPort", [&] { return QString::number(d.m_tcpPort); }},
        {"m_tcpPort2", [&] { return QString::number(d.m_tcpPort2); }},
        {"m_httpPort", [&] { return QString::number(d.m_httpPort); }},
        {"m_udpPort", [&] { return QString::number(d.m_udpPort); }},
        {"m_token", [&] { return d.m_token; }},
        {"g_apiVersion", [] { return RequestValues::apiVersion(); }},
        {"g_appVersion", [] { return RequestValues::appVersion(); }},
        {"g_token", [] { return RequestValues::token(); }},
        {"g_currentUserId", [] { return RequestValues::currentUserId(); }},
        {"m_lessonId", [&] { return d.m_lessonId; }},
        {"m_liveroomId", [&] { return d.m_liveroomId; }},
        {"m_socketFlag", [&] { return QString::number(d.m_socketFlag); }},
        {"m_lessonTime", [&] { return d.m_lessonTime; }},
        {"m_lessonMinutes", [&] { return QString::number(d.m_lessonMinutes); }},
        {"m_titleShort", [&] { return d.m_titleShort; }},
        {"m_title", [&] { return d.m_title; }},
        {"m_channelName", [&] { return d.m_channelName; }},
        {"m_agoraToken", [&] { return d.m_agoraToken; }},
        {"m_agoraUid", [&] { return d.m_agoraUid; }},
        {"m_currentUserId", [&] { return d.m_currentUserId; }},
        {"teacher.userId", [&] { return d.m_teacher.userId; }},
        {"self.userId", [&] { return d.m_self.userId; }},
        {"self.type", [&] { return d.m_self.type; }},
        {"self.uid", [&] { return QString::number(d.m_self.uid); }},
        {"m_student", [&] { return ids(d.m_student); }},
        {"m_allStudents", [&] { return ids(d.m_allStudents); }},
    };
    // Must come before the lookup below: a missing name would yield an empty std::function, and
    // calling that throws instead of naming the bad field.
    if (!fields.contains(name))
        qFatal("unknown field %s", qPrintable(name));
    return fields.value(name)();
}

struct Row
{
    const char *field;
    const char *expected;
};

} // namespace

// Each case builds its own StudentData, but the program profile and RequestValues are process-wide
// and carry over from one row to the next.
class TestSitinMiniLaunch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void bothShapesGiveOneRecord();
    void studentsLogged_data();
    void studentsLogged();
    void preferredAddressWins();
    void layout_data();
    void layout();
    void icon_data();
    void icon();

private:
    QTemporaryDir m_tmp;
    // Declared after the temporary directory, so it is destroyed before the directory is removed.
    std::unique_ptr<SettingFile> m_noSettings;
};

void TestSitinMiniLaunch::initTestCase()
{
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    QVERIFY(m_tmp.isValid());
    // The "none" folder is never created, so there is no settings file behind this object and the
    // expected addresses come from the launch text alone.
    m_noSettings.reset(new SettingFile(m_tmp.filePath("none/stuconfig.ini")));
}

void TestSitinMiniLaunch::parse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Each field becomes its own row, named like "home.ini: m_tcpPort", so one wrong value fails
    // by itself and the file's other fields are still checked.
    const auto add = [](const char *file, std::initializer_list<Row> rows) {
        for (const Row &r : rows)
            QTest::newRow(qPrintable(QString::fromLatin1(file) + ": " + r.field)) << file << r.field << r.expected;
    };
    // The observer o9 is the current user but is not in this file's student list, so self.userId
    // stays empty while both current user ids are set.
    add("home.ini", {{"m_address", "10.1.2.3"}, {"m_tcpPort", "5122"}, {"m_tcpPort2", "5122"}, {"m_httpPort", "5251"},
                     {"m_udpPort", "5120"}, {"g_apiVersion", "3.0"}, {"g_appVersion", "2.9.100"}, {"g_token", "tok-secret"},
                     {"m_titleShort", "Maths"}, {"m_title", "Maths group lesson"}, {"m_lessonTime", "09:00 - 10:00"},
                     {"m_lessonMinutes", "60"}, {"m_lessonId", "880001"}, {"m_liveroomId", "880001"},
                     {"m_channelName", "ch-88"}, {"m_agoraToken", "agora-secret"}, {"m_agoraUid", "700123"},
                     {"m_currentUserId", "o9"}, {"g_currentUserId", "o9"}, {"teacher.userId", "t1"},
                     {"m_socketFlag", "0"}, {"m_student", "s1,s2,s3"}, {"m_allStudents", "s1,s2,s3"},
                     {"self.userId", ""}});
    add("part.ini", {{"m_titleShort", "Maths"}, {"m_lessonMinutes", "60"}, {"m_lessonId", "880001"},
                     {"m_student", "s1,s2,s3"}});
    // The whole text is the lesson part; no connection part, so no "id".
    add("no-separator.ini", {{"m_address", ""}, {"m_lessonId", ""}, {"m_student", ""}, {"m_allStudents", ""}});
    // Without the id the connection values are still taken, but the lesson, teacher and students
    // stay empty.
    add("no-id.ini", {{"m_address", "10.1.2.3"}, {"m_tcpPort", "5122"}, {"m_lessonId", ""}, {"teacher.userId", ""},
                      {"m_student", ""}});
    // Both TCP values drop to 0 together, while the HTTP port in the same file is still read.
    add("port-number.ini", {{"m_tcpPort", "0"}, {"m_tcpPort2", "0"}, {"m_httpPort", "5251"}});
    // The built-in defaults give way to the empty texts, as the launch data says.
    add("empty-versions.ini", {{"g_apiVersion", ""}, {"g_appVersion", ""}, {"g_token", ""}, {"m_token", ""}});
    // A listed observer fills the self record and stays in m_allStudents, but is left out of
    // m_student: four ids against three.
    add("observer-listed.ini", {{"self.userId", "o9"}, {"self.type", "B"}, {"self.uid", "99"},
                                {"m_student", "s1,s2,s3"}, {"m_allStudents", "s1,s2,s3,o9"}});
    // A time that can't be read leaves its side of the label empty and the length at 0.
    add("unparsable-times.ini", {{"m_lessonMinutes", "0"}, {"m_lessonTime", " - 10:00"}});
    // The length is held at 0 rather than going to -60, while the label keeps both times in the
    // order given.
    add("end-before-start.ini", {{"m_lessonMinutes", "0"}, {"m_lessonTime", "10:00 - 09:00"}});
    add("no-socketflag.ini", {{"m_socketFlag", "1"}});
    add("socketflag-zero.ini", {{"m_socketFlag", "1"}});
}

void TestSitinMiniLaunch::parse()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // Seeded with versions no row expects, so a parse that leaves them alone is caught, and values
    // left by the previous row can't satisfy this one.
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    RequestValues::token().clear();
    RequestValues::currentUserId().clear();
    StudentData data(m_noSettings.get());
    // The reader options have to be set before the text is handed over, since parsing happens in
    // the next call.
    data.setReaderOptions(SitinMiniProfile::launchReader());
    data.setDocumentParsing(fixture(file));
    // The leading :: is needed because the fetched local named field hides the helper function.
    QCOMPARE(::field(data, field), expected);
}

// The values of home.ini are pinned by the parse rows, so equality here extends them to part.ini.
// The "g_" names are left out: being process-wide, they would read the same for both records and
// prove nothing.
void TestSitinMiniLaunch::bothShapesGiveOneRecord()
{
    StudentData home(m_noSettings.get());
    home.setReaderOptions(SitinMiniProfile::launchReader());
    home.setDocumentParsing(fixture("home.ini"));
    StudentData part(m_noSettings.get());
    part.setReaderOptions(SitinMiniProfile::launchReader());
    part.setDocumentParsing(fixture("part.ini"));
    for (const char *name : {"m_address", "m_tcpPort", "m_lessonId", "m_liveroomId", "m_lessonTime", "m_lessonMinutes",
                             "m_titleShort", "m_title", "m_channelName", "m_agoraUid", "m_currentUserId",
                             "teacher.userId", "m_socketFlag", "m_student", "m_allStudents"})
        QCOMPARE(field(part, name), field(home, name));
}

void TestSitinMiniLaunch::studentsLogged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("three students, none the observer") << "home.ini" << "StudentData::setDocumentParsing m_student 3";
    // This file has four students in all; the logged count is 3 because it follows m_student,
    // without the observer.
    QTest::newRow("the observer among them") << "observer-listed.ini" << "StudentData::setDocumentParsing m_student 3";
}

void TestSitinMiniLaunch::studentsLogged()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    StudentData data(m_noSettings.get());
    data.setReaderOptions(SitinMiniProfile::launchReader());
    // Must be registered before parsing. QTest fails the case if this exact debug line never
    // arrives, so no further comparison is needed.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
    data.setDocumentParsing(fixture(file));
}

void TestSitinMiniLaunch::preferredAddressWins()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stuconfig.ini");
    QVERIFY(QFile::copy(QStringLiteral(LUMO_FIXTURES_DIR "/launch/sitinmini/stuconfig-preferred.ini"), path));
    SettingFile settings(path);
    StudentData data(&settings);
    data.setReaderOptions(SitinMiniProfile::launchReader());
    data.setDocumentParsing(fixture("home.ini"));
    QCOMPARE(data.m_address, QStringLiteral("10.9.9.9"));
}

void TestSitinMiniLaunch::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    const auto add = [](int w, int h, std::initializer_list<std::pair<const char *, int>> values) {
        for (const auto &v : values)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(w).arg(h).arg(QLatin1String(v.first))))
                << w << h << QString::fromLatin1(v.first) << v.second;
    };
    // The full area is 16:9 and centred: (1920 - 1696) / 2 = 112 and (1080 - 954) / 2 = 63. The
    // right column ends at the screen edge: 1920 - 266 = 1654.
    add(1920, 1080, {{"fullWidth", 1696}, {"fullHeight", 954}, {"fullWidthX", 112}, {"fullHeightY", 63},
                     {"leftWidth", 114}, {"leftMidWidth", 88}, {"leftMidHeight", 1032}, {"rightWidth", 266},
                     {"rightWidthX", 1654}, {"midWidth", 1536}, {"midHeight", 864}, {"midWidthX", 116},
                     {"midHeightY", 108}, {"midHeightYs", 156}, {"leftWidthX", 14}, {"leftWidthY", 24}});
    // Here centring doesn't divide evenly: (768 - 675) / 2 = 46.5 is expected as 46. Both area
    // widths are multiples of 16, so their 16:9 heights are whole, as in 1088 * 9 / 16 = 612.
    add(1366, 768, {{"fullWidth", 1200}, {"fullHeight", 675}, {"fullWidthX", 83}, {"fullHeightY", 46},
                    {"leftWidth", 81}, {"leftMidWidth", 62}, {"leftMidHeight", 733}, {"rightWidth", 189},
                    {"rightWidthX", 1177}, {"midWidth", 1088}, {"midHeight", 612}, {"midWidthX", 85},
                    {"midHeightY", 78}, {"midHeightYs", 112}, {"leftWidthX", 11}, {"leftWidthY", 17}});
}

void TestSitinMiniLaunch::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, name);
    QFETCH(int, value);
    const ScreenLayout layout = ScreenLayout::compute(width, height);
    QCOMPARE(layout.value(name), value);
    // The rows compare 16 names for each size; this count also catches a property being added or
    // dropped among those not compared by value.
    QCOMPARE(layout.properties().size(), 21);
}

// The rows sit on both sides of each switch: 96 and 192 already take the larger icon, 95 and 191
// still the smaller.
void TestSitinMiniLaunch::icon_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("icon");
    QTest::newRow("95") << 95 << ":/images/stu64.ico";
    QTest::newRow("96") << 96 << ":/images/stu128.ico";
    QTest::newRow("191") << 191 << ":/images/stu128.ico";
    QTest::newRow("192") << 192 << ":/images/stu256.ico";
}

void TestSitinMiniLaunch::icon()
{
    QFETCH(int, band);
    QFETCH(QString, icon);
    QCOMPARE(ScreenLayout::iconFor(band), icon);
}

// No GUI application is created, which suffices because the layout is computed from the sizes
// passed in and icons are compared as paths, not loaded.
QTEST_GUILESS_MAIN(TestSitinMiniLaunch)
#include "tst_sitinminilaunch.moc"
