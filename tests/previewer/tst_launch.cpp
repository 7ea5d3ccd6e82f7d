// The previewer's launch record, layout, window icon and HTTP client.
#include "HttpStub.h"
#include "previewer/core/LuHttpClient.h"
#include "PreviewerLayout.h"
#include "PreviewerValues.h"
#include "RequestValues.h"
#include "previewer/core/ResetIpSettingFile.h"
#include "classroom/core/TemporaryParameter.h"
#include "DocumentsFolder.h"
#include <QCryptographicHash>
#include <QDir>
#include "SettingFile.h"
#include "previewer/core/StudentData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The trailing slash matters: test files are named by plain appending, as in kFixtures + file.
const QString kFixtures = QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/");

// Gives an empty array when the file can't be opened, so a caller that builds on the text has to
// check for that itself.
QByteArray fixture(const QString &name)
{
    QFile f(kFixtures + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// A launch text is two JSON objects with ### between them. This reads the part in front of the
// separator, parametersOf the part behind it.
QJsonObject lessonOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text.left(text.indexOf("###"))).object();
}
QJsonObject parametersOf(const QByteArray &text)
{
    // The + 3 steps over the three # characters, so the parser starts at the opening brace of the
    // second object.
    return QJsonDocument::fromJson(text.mid(text.indexOf("###") + 3)).object();
}
// Puts the halves together in the form lessonOf and parametersOf take apart, so a row can change
// one field and leave the rest of the fixture as it was.
QByteArray join(const QJsonObject &lesson, const QJsonObject &parameters)
{
    return QJsonDocument(lesson).toJson(QJsonDocument::Compact) + "###"
        + QJsonDocument(parameters).toJson(QJsonDocument::Compact);
}
// The object is taken by value, so the caller's copy stays unchanged and many rows can start from
// the same lesson or parameters.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}
// QJsonValue::toObject returns a copy, so changing the inner object alone would be lost. The
// changed "data" is therefore written back into a copy of the lesson.
QJsonObject withData(const QJsonObject &lesson, const QString &key, const QJsonValue &value)
{
    return with(lesson, QStringLiteral("data"), with(lesson.value(QLatin1String("data")).toObject(), key, value));
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a matching _data
// slot once per row of that table. The object and the process are shared by all rows, so static
// state such as the run URL cache or TemporaryParameter survives from one row to the next and has
// to be set again by the test that depends on it.
class TestLaunch : public QObject
{
    Q_OBJECT
private slots:
    void launchReader_data();
    void launchReader();
    void layout_data();
    void layout();
    void icon_data();
    void icon();
    void runUrl_data();
    void runUrl();
    void runUrlReadOncePerRun();
    void multipartParts_data();
    void multipartParts();
    void multipartFailures_data();
    void multipartFailures();
    void nestedRequestKeepsItsOwnBound();
    void serverList_data();
    void serverList();
};

// Each row lists only the keys it is about; launchReader compares those and ignores the others. A
// new key must also be added to the actual map there.
void TestLaunch::launchReader_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("preferred"); // stuconfig.ini holds an "ipitem"
    QTest::addColumn<QVariantMap>("expected");

    const QByteArray valid = fixture(QStringLiteral("courware.ini"));
    // An empty text would parse into two empty objects, and the rows below would then be built on
    // nothing. Stopping here reports the unreadable fixture instead.
    QVERIFY(!valid.isEmpty());
    const QJsonObject lesson = lessonOf(valid);
    const QJsonObject parameters = parametersOf(valid);

    // The length is in minutes: from 00:26 to 22:38 is 22 h 12 min, 22 * 60 + 12 = 1332.
    QTest::newRow("template") << valid << false
                              << QVariantMap{{"lessonId", "1234"}, {"title", "Demo"}, {"timeText", "00:26 - 22:38"},
                                             {"length", 1332}, {"address", "127.0.0.1"}, {"port", 5122},
                                             {"udpPort", 5120}, {"tcpMode", true}, {"lat", "31.2243"},
                                             {"teacherId", "7001"}, {"students", 1}, {"selfId", "7001"},
                                             {"selfType", "TEA"}, {"userName", "mei"}, {"apiVersion", "3"},
                                             {"sharedApiVersion", "3"}, {"lessonStatus", "1"},
                                             {"qqSign", "QQSIGN-SAMPLE-7788"}, {"miniClass", 1}};
    QTest::newRow("Chinese user name") << fixture(QStringLiteral("courware-zh.ini")) << false
                                       << QVariantMap{{"userName", QString::fromUtf8("梅老师")}};
    // Only the lesson half is passed. The udpPort of 5120 is thus the record's own starting value,
    // while port starts at 0.
    QTest::newRow("no ###: nothing read") << QJsonDocument(lesson).toJson(QJsonDocument::Compact) << false
                                          << QVariantMap{{"lessonId", ""}, {"port", 0}, {"udpPort", 5120}, {"students", 0}};
    // An empty id drops the lesson half only: the port still arrives from the parameters.
    QTest::newRow("empty id: no lesson") << join(lesson, with(parameters, QStringLiteral("id"), QString())) << false
                                         << QVariantMap{{"lessonId", ""}, {"students", 0}, {"title", ""}, {"port", 5122}};
    // The ports have to be JSON strings. A number reads as 0, and for udpPort that 0 even replaces
    // the starting value of 5120 seen in the row without ###.
    QTest::newRow("ports as JSON numbers") << join(lesson, with(with(parameters, QStringLiteral("port"), 5122),
                                                                 QStringLiteral("udpPort"), 5120))
                                           << false << QVariantMap{{"port", 0}, {"udpPort", 0}};
    QTest::newRow("stored ipitem wins") << valid << true << QVariantMap{{"address", "127.0.0.9"}};
    // An empty latitude becomes "0" by itself; the longitude is not reset along with it.
    QTest::newRow("empty lat") << join(lesson, with(parameters, QStringLiteral("lat"), QString())) << false
                               << QVariantMap{{"lat", "0"}, {"lng", "121.4768"}};
    // With the next row this shows that the flag is not a plain truth value: 2 and 3 are both
    // nonzero, yet only 3 gives TCP mode.
    QTest::newRow("socketFlag 2") << join(withData(lesson, QStringLiteral("socketFlag"), 2), parameters) << false
                                  << QVariantMap{{"tcpMode", false}};
    QTest::newRow("socketFlag 3") << join(withData(lesson, QStringLiteral("socketFlag"), 3), parameters) << false
                                  << QVariantMap{{"tcpMode", true}};
    // The teacher is still read from the lesson, but the own record, which equals the teacher in
    // the template row, stays empty when the student list is empty.
    QTest::newRow("no student: own record empty")
        << join(withData(lesson, QStringLiteral("student"), QJsonArray()), parameters) << false
        << QVariantMap{{"students", 0}, {"selfId", ""}, {"selfType", ""}, {"teacherId", "7001"}};
    // 4294967296 is 2^32, one more than an unsigned 32-bit integer can hold; cut to 32 bits it
    // would become 0. The id must arrive whole both in the record and in PreviewerValues.
    QTest::newRow("lessonId 4294967296") << join(withData(lesson, QStringLiteral("lessonId"), 4294967296.0), parameters)
                                         << false << QVariantMap{{"lessonId", "4294967296"}, {"sharedLessonId", "4294967296"}};
    // A fraction is not rounded to 3 or 4 but gives 0, as an id that is not a whole number.
    QTest::newRow("lessonId 3.5") << join(withData(lesson, QStringLiteral("lessonId"), 3.5), parameters) << false
                                  << QVariantMap{{"lessonId", "0"}};
    // The status is carried as text. Going through a number would turn 01 into 1, and the "true"
    // of the next row into 0.
    QTest::newRow("lessonStatus 01") << join(lesson, with(parameters, QStringLiteral("lessonStatus"), QStringLiteral("01")))
                                     << false << QVariantMap{{"lessonStatus", "01"}};
    QTest::newRow("lessonStatus true") << join(lesson, with(parameters, QStringLiteral("lessonStatus"), QStringLiteral("true")))
                                       << false << QVariantMap{{"lessonStatus", "true"}};
    QTest::newRow("title_short without the id")
        << join(withData(lesson, QStringLiteral("title_short"), QStringLiteral("Demo 00:26- 22:38")), parameters) << false
        << QVariantMap{{"title", "Demo"}};
    // The start is not in the year-first form that the endTime of the next row has, so its side of
    // the time text is empty. The title keeps 00:26 as well, because a start that wasn't parsed
    // can't be cut out of it.
    QTest::newRow("unparsable times: length 0, text keeps what parsed")
        << join(withData(lesson, QStringLiteral("startTime"), QStringLiteral("29.03.2018 00:26")), parameters) << false
        << QVariantMap{{"length", 0}, {"timeText", " - 22:38"}, {"title", "Demo00:26"}};
    // The end lies on an earlier day, so the difference would be negative and is held at 0. The
    // time text shows no dates and therefore looks the same as in the template row.
    QTest::newRow("end before start: length 0")
        << join(withData(lesson, QStringLiteral("endTime"), QStringLiteral("2018-03-28 22:38:00")), parameters) << false
        << QVariantMap{{"length", 0}, {"timeText", "00:26 - 22:38"}};
}

void TestLaunch::launchReader()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, preferred);
    QFETCH(QVariantMap, expected);

    // A new folder for each row, so a stuconfig.ini copied for one row can't supply the address in
    // another.
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("stuconfig.ini"));
    if (preferred)
        QVERIFY(QFile::copy(kFixtures + QStringLiteral("stuconfig.ini"), settingsPath));
    // Declared before the record that receives its address, so it is destroyed after it.
    SettingFile settings(settingsPath);
    previewer::StudentData record(&settings);
    record.setDocumentParsing(QString::fromUtf8(text));

    // The shared values come from static accessors, not from the record, so this map has to be
    // filled after setDocumentParsing has run.
    const QVariantMap actual{
        {"lessonId", record.m_lessonId},       {"title", record.m_lessonTitle},
        {"timeText", record.m_lessonTimeText}, {"length", record.m_lessonLength},
        {"address", record.m_address},         {"port", record.m_port},
        {"udpPort", record.m_udpPort},         {"tcpMode", record.m_tcpMode},
        {"lat", record.m_lat},                 {"lng", record.m_lng},
        {"teacherId", record.m_teacher.userId}, {"students", record.m_studentList.size()},
        {"selfId", record.m_selfInfo.userId},  {"selfType", record.m_selfInfo.type},
        {"userName", record.m_userName},       {"apiVersion", record.m_apiVersion},
        {"sharedApiVersion", RequestValues::apiVersion()}, {"sharedLessonId", PreviewerValues::lessonId()},
        {"lessonStatus", record.m_lessonStatus}, {"qqSign", record.m_qqSign},
        {"miniClass", PreviewerValues::miniClassFlag()}};
    // Both sides are compared as text, so the table need not match the member types: an int 5122
    // and a string "5122" are equal here, and a bool reads as "true" or "false".
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(qMakePair(it.key(), actual.value(it.key()).toString()), qMakePair(it.key(), it.value().toString()));
    // Some rows expect an empty list, on which first() must not be called. The rows with a student
    // all carry the same one, so its values are checked here and not in the table.
    if (!record.m_studentList.isEmpty()) {
        const previewer::Student &s = record.m_studentList.first();
        QCOMPARE(s.userId, QStringLiteral("30001"));
        QCOMPARE(s.type, QStringLiteral("A"));
        QCOMPARE(s.status1, QStringLiteral("1"));
        QCOMPARE(s.status2, QStringLiteral("1"));
    }
}

void TestLaunch::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("old");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QList<double>>("boards"); // mid height, mid width, full width, full height
    // Full area 1696 x 954 is 16:9 and centred: (1920 - 1696) / 2 = 112 and (1080 - 954) / 2 = 63.
    // The middle area is 1536 x 864 before scaling, and 0.82 of it gives 1259.52 x 708.48. The
    // full board is 0.89 of the full area: 1509.44 x 849.06. The right column ends at the screen
    // edge: 1654 + 266 = 1920.
    QTest::newRow("1920 x 1080") << 1920 << 1080 << false
                                 << QVariantMap{{"fullWidth", 1696},    {"fullHeight", 954},  {"fullWidthX", 112},
                                                {"fullHeightY", 63},    {"leftWidth", 114},   {"leftMidWidth", 88},
                                                {"leftMidHeight", 1032}, {"rightWidth", 266}, {"rightWidthX", 1654},
                                                {"midWidthX", 116},     {"midHeightY", 108},  {"midHeightYs", 156},
                                                {"leftWidthX", 14},     {"leftWidthY", 24},   {"midWidth", 1259.52},
                                                {"midHeight", 708.48},  {"fullWidths", 1920}, {"leftHeight", 1080},
                                                {"rightHeight", 1080},  {"rightWidthY", 0}}
                                 << QList<double>{708.48, 1259.52, 1509.44, 849.06};
    // The old version uses 16:10: 1728 x 1080 and 1536 x 960. The full area fills the height, so
    // fullHeightY is 0, and midHeightY is (1080 - 960) / 2 = 60.
    QTest::newRow("1920 x 1080, old version") << 1920 << 1080 << true
                                              << QVariantMap{{"fullWidth", 1728}, {"fullHeight", 1080}, {"fullWidthX", 96},
                                                             {"fullHeightY", 0},  {"midHeightY", 60},   {"midHeightYs", 108},
                                                             {"midHeight", 960 * 0.82}, {"midWidth", 1536 * 0.82}}
                                              << QList<double>{960 * 0.82, 1536 * 0.82, 1728 * 0.89, 1080 * 0.89};
    // base (900 - 90) / 9 = 90: u1 90, u2 min(90, (1440 - 200 - 86) * 0.0625 = 72.125) = 72.
    QTest::newRow("1440 x 900") << 1440 << 900 << false
                                << QVariantMap{{"fullWidth", 1440}, {"fullHeight", 810}, {"fullHeightY", 45},
                                               {"midWidthX", 86 + (1440 - 1152 - 200 - 86) / 2}, {"midHeightY", (900 - 648) / 2}}
                                << QList<double>{648 * 0.82, 1152 * 0.82, 1440 * 0.89, 810 * 0.89};
}

void TestLaunch::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, old);
    QFETCH(QVariantMap, expected);
    QFETCH(QList<double>, boards);
    const PreviewerLayout l = PreviewerLayout::compute(width, height, old);
    // No row names all the properties, so the count is what reveals one that was added or dropped.
    QCOMPARE(l.properties().size(), 21);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        const QVariant v = l.value(it.key());
        // qFuzzyCompare works relative to the size of its arguments and is of no use against 0.
        // Adding 1 to both sides keeps expected zeros such as rightWidthY comparable.
        QVERIFY2(qFuzzyCompare(v.toDouble() + 1, it.value().toDouble() + 1),
                 qPrintable(it.key() + QLatin1Char(' ') + v.toString()));
    }
    // The comparison above turns everything into double and would hide a changed type. midWidth
    // has to keep its fraction, fullWidth has to stay a whole number.
    QCOMPARE(l.value(QStringLiteral("midWidth")).type(), QVariant::Double);
    QCOMPARE(l.value(QStringLiteral("fullWidth")).type(), QVariant::Int);
    // Same order as the boards column, since the two lists are compared by index. None of the
    // expected sizes is 0, so the + 1 isn't needed here.
    const QList<double> actual{l.boardMidHeight, l.boardMidWidth, l.boardFullWidth, l.boardFullHeight};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(qFuzzyCompare(actual[i], boards[i]), qPrintable(QString::number(actual[i])));
}

void TestLaunch::icon_data()
{
    QTest::addColumn<int>("taskBar");
    QTest::addColumn<QString>("icon");
    QTest::newRow("40") << 40 << ":/images/stu64.ico";
    QTest::newRow("96") << 96 << ":/images/stu128.ico";
    QTest::newRow("192") << 192 << ":/images/stu256.ico";
}

void TestLaunch::icon()
{
    QFETCH(int, taskBar);
    QFETCH(QString, icon);
    QCOMPARE(ScreenLayout::iconFor(taskBar), icon);
    // mid(9) cuts off ":/images/", which is nine characters, and leaves a name such as stu64.ico.
    // That is looked up in the source folder, so an icon name without a file behind it fails here.
    QVERIFY(QFile::exists(QStringLiteral(LUMO_FIXTURES_DIR "/../../previewer/qml/images/") + icon.mid(9)));
}

// study is what getRunUrl(0) must return and api what getRunUrl(1) must return. A missing type
// acts like type 0, while type 2 falls back for both. An empty entry falls back alone: in the last
// row only api changes and study keeps its formal address.
void TestLaunch::runUrl_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("study");
    QTest::addColumn<QString>("api");
    const QString fallback = QStringLiteral("127.0.0.1/v2.4"); // lumo.ini [Environment] defaultApiUrl
    QTest::newRow("type 1") << "Dodud-type1.dll" << "study-formal.example" << "formal.example/v2.4";
    QTest::newRow("type 0") << "Dodud-type0.dll" << "study-stage.example" << "stage.example/v2.4";
    QTest::newRow("no type") << "Dodud-notype.dll" << "study-stage.example" << "stage.example/v2.4";
    QTest::newRow("type 2") << "Dodud-type2.dll" << fallback << fallback;
    QTest::newRow("empty V2.4 formal") << "Dodud-emptyformal.dll" << "study-formal.example" << fallback;
}

void TestLaunch::runUrl()
{
    QFETCH(QString, file);
    QFETCH(QString, study);
    QFETCH(QString, api);
    // The answers are cached in static state, so without clearing it a row would see the addresses
    // of the row before. This has to come before the first getRunUrl.
    previewer::LuHttpClient::clearRunUrlCache();
    previewer::LuHttpClient::setEnvironmentFilePath(kFixtures + file);
    QCOMPARE(previewer::LuHttpClient::getRunUrl(1), api);
    QCOMPARE(previewer::LuHttpClient::getRunUrl(0), study);
    // An index such as 7 gives the fallback whichever environment file is set, even where 0 and 1
    // have addresses of their own.
    QCOMPARE(previewer::LuHttpClient::getRunUrl(7), QStringLiteral("127.0.0.1/v2.4"));
}

// Swaps the environment file between two rounds of calls, with the path unchanged and the cache
// not cleared. The second round must still give the addresses of the first file.
void TestLaunch::runUrlReadOncePerRun()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dodud.dll"));
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("Dodud-type1.dll"), path));
    // QFile::copy takes over the permissions of its source. A read-only fixture would give a
    // read-only copy, which some platforms refuse to remove below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    previewer::LuHttpClient::clearRunUrlCache();
    previewer::LuHttpClient::setEnvironmentFilePath(path);
    QCOMPARE(previewer::LuHttpClient::getRunUrl(1), QStringLiteral("formal.example/v2.4"));
    QCOMPARE(previewer::LuHttpClient::getRunUrl(0), QStringLiteral("study-formal.example"));
    // QFile::copy doesn't overwrite an existing file, so the first one has to go before the second
    // can take its path.
    QFile::remove(path);
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("Dodud-type0.dll"), path));
    // The file now on disk has type 0 and would give stage.example/v2.4 if it were read again.
    QCOMPARE(previewer::LuHttpClient::getRunUrl(1), QStringLiteral("formal.example/v2.4"));
    QCOMPARE(previewer::LuHttpClient::getRunUrl(0), QStringLiteral("study-formal.example"));
}

void TestLaunch::multipartParts_data()
{
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QStringList>("names");
    // The keys are given out of order on purpose: a QVariantMap is sorted by key, so the parts
    // must go out as alpha, mid, zeta. The values cover a number and text outside ASCII.
    QTest::newRow("three keys") << QVariantMap{{"zeta", "z"}, {"alpha", 3}, {"mid", QString::fromUtf8("中")}}
                                << QStringList{"alpha", "mid", "zeta"};
    QTest::newRow("empty map") << QVariantMap{} << QStringList{};
}

void TestLaunch::multipartParts()
{
    QFETCH(QVariantMap, params);
    QFETCH(QStringList, names);
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setJson(QStringLiteral("/v2.4/x"), R"({"result":"success"})");
    previewer::LuHttpClient client;
    QSignalSpy timeouts(&client, &previewer::LuHttpClient::onRequstTimerOut);
    // The call blocks until the reply is there and returns its body unchanged, so the request can
    // be looked up in the stub right after it.
    QCOMPARE(client.httpPostMultipart(stub.url(QStringLiteral("/v2.4/x")), params), QByteArray(R"({"result":"success"})"));
    const HttpStub::Request r = stub.lastRequest(QStringLiteral("/v2.4/x"));
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
    QVERIFY(r.header("X-AUTH-TOKEN").isEmpty());
    QCOMPARE(r.parts.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Compared by position, so the order of the parts is checked along with their names.
        QCOMPARE(QString::fromUtf8(r.parts[i].name), names[i]);
        QVERIFY(r.parts[i].fileName.isEmpty());
        // toByteArray gives the expected wire form: the number 3 as the text "3", a string as its
        // UTF-8 bytes.
        QCOMPARE(r.parts[i].body, params.value(names[i]).toByteArray());
    }
    QCOMPARE(timeouts.count(), 0);
}

// Both cases return an empty array. Only the signal tells them apart: it is sent when the time
// runs out, not when the server answers with an error.
void TestLaunch::multipartFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signals_");
    QTest::newRow("HTTP error") << "error" << 0;
    QTest::newRow("silence") << "silence" << 1;
}

void TestLaunch::multipartFailures()
{
    QFETCH(QString, mode);
    QFETCH(int, signals_);
    HttpStub stub;
    QVERIFY(stub.start());
    const QString path = QStringLiteral("/v2.4/x");
    if (mode == QLatin1String("error"))
        stub.setStatus(path, 500, "{\"result\":\"fail\"}");
    else
        stub.setNeverAnswer(path);
    previewer::LuHttpClient client;
    // The default is checked before it is shortened, as the silent row would otherwise wait the
    // full 15 seconds.
    QCOMPARE(client.requestTimeout(), 15000);
    client.setRequestTimeout(300);
    QSignalSpy timeouts(&client, &previewer::LuHttpClient::onRequstTimerOut);
    // The 500 reply does have a body, {"result":"fail"}, but the caller must not receive it.
    QVERIFY(client.httpPostMultipart(stub.url(path), {{"a", "1"}}).isEmpty());
    QCOMPARE(timeouts.count(), signals_);
    // Exactly one request reached the server, so neither an error nor a timeout leads to a second
    // try.
    QCOMPARE(stub.count(path), 1);
}

// The outer reply takes 600 ms. At 50 ms the timer starts two more requests from within that wait:
// one is answered, the other gives up after its own 100 ms, at roughly 150 ms. The outer call must
// still get its answer, well inside its bound of 2000 ms.
void TestLaunch::nestedRequestKeepsItsOwnBound()
{
    HttpStub stub;
    QVERIFY(stub.start());
    HttpStub::Reply slow;
    slow.body = "outer";
    slow.delayMs = 600;
    stub.setReply(QStringLiteral("/outer"), slow);
    stub.setStatus(QStringLiteral("/inner"), 200, "inner");
    previewer::LuHttpClient client;
    client.setRequestTimeout(2000);
    previewer::LuHttpClient other;
    other.setRequestTimeout(100);
    stub.setNeverAnswer(QStringLiteral("/never"));
    QSignalSpy outerTimeouts(&client, &previewer::LuHttpClient::onRequstTimerOut);
    QSignalSpy innerTimeouts(&other, &previewer::LuHttpClient::onRequstTimerOut);
    QByteArray inner;
    // Starts out non-empty, so the isEmpty check at the end also proves that the nested call ran
    // and returned.
    QByteArray silent = "unset";
    // Set up before the outer call, whose wait runs the event loop that fires it. The lambda holds
    // references to locals, which is fine as long as it runs while this function is still waiting.
    QTimer::singleShot(50, &client, [&] {
        // The same client is used again while its outer request is pending, so the two must not
        // share their reply or their wait.
        inner = client.httpPostMultipart(stub.url(QStringLiteral("/inner")), {{"b", "2"}});
        // One that times out inside the wait ends neither the outer wait nor its bound.
        silent = other.httpPostMultipart(stub.url(QStringLiteral("/never")), {});
    });
    QCOMPARE(client.httpPostMultipart(stub.url(QStringLiteral("/outer")), {{"a", "1"}}), QByteArray("outer"));
    QCOMPARE(inner, QByteArray("inner"));
    QVERIFY(silent.isEmpty());
    // Each client reports only its own timeout: one for the silent request, none for the outer
    // one.
    QCOMPARE(innerTimeouts.count(), 1);
    QCOMPARE(outerTimeouts.count(), 0);
}

// The three rows without entries must end alike: an empty list, whether the server sent none, sent
// something unreadable or sent nothing.
void TestLaunch::serverList_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("entries");
    QTest::newRow("list") << "list" << 2;
    QTest::newRow("empty data") << "empty" << 0;
    QTest::newRow("not JSON") << "garbage" << 0;
    QTest::newRow("silence") << "silence" << 0;
}

void TestLaunch::serverList()
{
    QFETCH(QString, reply);
    QFETCH(int, entries);
    HttpStub stub;
    QVERIFY(stub.start());
    const QString path = QStringLiteral("/v2.4/app/netWork/getIPList");
    if (reply == QLatin1String("list"))
        stub.setJson(path, R"({"result":"success","data":[{"ip":"127.0.0.7","port":5122,"udpPort":5120},{"ip":"127.0.0.8","port":5122,"udpPort":5120}]})");
    else if (reply == QLatin1String("empty"))
        stub.setJson(path, R"({"data":[]})");
    else if (reply == QLatin1String("garbage"))
        stub.setStatus(path, 200, "<html>no</html>");
    else
        stub.setNeverAnswer(path);
    // A list of an earlier step that a failure must not leave behind.
    TemporaryParameter::gestance()->m_serverAddressItems = QVariantList{QVariantMap{{"ip", "127.0.0.99"}}};

    const QString folder = DocumentsFolder::path() + QStringLiteral("/Lumo/temp");
    QVERIFY(QDir().mkpath(folder));
    // A run that stopped early may have left the file behind, and QFile::copy would then refuse to
    // write it.
    QFile::remove(folder + QStringLiteral("/stuconfig.ini"));
    QVERIFY(QFile::copy(kFixtures + QStringLiteral("stuconfig.ini"), folder + QStringLiteral("/stuconfig.ini")));

    // The address has no scheme, like those from getRunUrl. Its /v2.4 is the start of the path
    // registered with the stub above.
    previewer::ResetIpSettingFile reset(QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port()), nullptr);
    QCOMPARE(reset.waitMs(), 5000);
    // Has to come before resetIpList, or the silent row would wait the default 5 seconds.
    reset.setWaitMs(300);
    reset.resetIpList(QString::fromUtf8(fixture(QStringLiteral("courware.ini"))));

    // The stored settings are gone in each row, also when the request brought no list.
    QVERIFY(!QFile::exists(folder + QStringLiteral("/stuconfig.ini")));
    QCOMPARE(TemporaryParameter::gestance()->m_serverAddressItems.size(), entries);
    QCOMPARE(stub.count(path), 1);
    const HttpStub::Request r = stub.lastRequest(path);
    QCOMPARE(r.method, QByteArray("POST"));
    // The parameters stand in alphabetical order and are signed exactly as sent: the sign is the
    // upper-case hex MD5 of this text, added as the last parameter. A different order would change
    // both the body and the sign.
    const QByteArray signedPart = "apiVersion=3&appVersion=2.4.001&token=TOKEN-GLANCER-556677&userType=STU";
    const QByteArray sign = QCryptographicHash::hash(signedPart, QCryptographicHash::Md5).toHex().toUpper();
    QCOMPARE(r.body, signedPart + "&sign=" + sign);
    QVERIFY(r.signValid);
    // first() must not be called on an empty list, so the content is checked only for the row that
    // expects entries.
    if (entries)
        QCOMPARE(TemporaryParameter::gestance()->m_serverAddressItems.first().toMap().value("ip").toString(),
                 QStringLiteral("127.0.0.7"));
}

// Supplies main with an application object, which the timers and network waits above need. The
// .moc include below belongs to it: the Q_OBJECT class is defined in a .cpp file, so its generated
// code has to be included after the class.
QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
