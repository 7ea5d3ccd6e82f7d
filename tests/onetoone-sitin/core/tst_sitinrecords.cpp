// The one-to-one launch record, its run environment and the run-time state.
#include "MessageBox.h"
#include "RequestValues.h"
#include "SettingFile.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using onetoone_sitin::StudentData;
using onetoone_sitin::TemporaryParameter;

namespace {
// A lesson document and a connection document as the home application writes them.
QString launchText(const QString &data, const QString &connection)
{
    // The lesson document stands before the "###" and the connection document after it. Both
    // arguments go in with one arg() call, so a percent sign inside the first is not taken for a
    // placeholder.
    return QStringLiteral("{\"code\":0,\"data\":%1}###%2").arg(data, connection);
}

// Ports and ids are JSON strings here. The device text carries a '#' and a JSON line break, and
// lat is empty, each for a row of its own.
const QString kConnection = QStringLiteral(
    R"({"address":"10.0.0.5","port":"5122","udpPort":"5120","lessonType":"O2O","apiVersion":"2.6",)"
    R"("appVersion":"3.0.1","token":"tok-123456","id":"7001","logTime":"99","userName":"ann","plat":"S",)"
    R"("MD5Pwd":"md5md5md5","deviceInfo":"x86#64\nbox","mobileNo":"138","lat":"","lng":"2.5"})");
// Ids are JSON numbers here. The first student is the own user, 7001 as in the connection
// document, and the last one has no picture.
const QString kData = QStringLiteral(
    R"({"lessonId":1234,"applicationType":3,"subjectId":9,"socketFlag":0,)"
    R"("startTime":"2024-05-06 19:00:00","endTime":"2024-05-06 19:45:00","title_short":"1234 19:00-19:45 Maths",)"
    R"("teacher":{"headPicture":"t.png","realName":"Tina","teacherId":501,"mobileNo":"139"},)"
    R"("student":[{"id":7001,"headPicture":"a.png","realName":"Self","type":"A"},)"
    R"({"id":8001,"headPicture":"b.png","realName":"Bob","type":"B"},{"id":8002,"realName":"Cy","type":"C"}]})");

// Gives back a changed copy of a JSON object: the key is removed when json is empty and set to
// that value otherwise. The value is parsed inside a one-element array so that bare numbers and
// strings are accepted too; with(kConnection, "port", "5122") turns the text "5122" into the
// number 5122.
QString with(QString doc, const QString &key, const QString &json)
{
    QJsonObject o = QJsonDocument::fromJson(doc.toUtf8()).object();
    if (json.isEmpty())
        o.remove(key);
    else
        o.insert(key, QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}
} // namespace

// The tests build their own StudentData from a settings file and a launch text, and leave the
// process-wide one alone. temporaryDefaults() relies on that, as it reads the shared object's
// initial values.
class TestSitinRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void launch_data();
    void launch();
    void storedLine_data();
    void storedLine();
    void environment_data();
    void environment();
    void missingEnvironment();
    void temporaryDefaults();

private:
    // Holds the settings and environment files of the run and is deleted with the test object.
    // Files that are written carry the row's name, so rows do not see one another's entries.
    QTemporaryDir m_dir;
};

void TestSitinRecords::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSitinRecords::launch_data()
{
    QTest::addColumn<QString>("text");
    // Names the branch of launch() that turns the record into one comparable text, so one row
    // checks one aspect.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QString whole = launchText(kData, kConnection);
    QTest::newRow("address") << whole << "address" << "10.0.0.5";
    QTest::newRow("ports as text") << whole << "ports" << "5122/5120";
    // Ports count only when they are written as text; as JSON numbers both fall to 0.
    QTest::newRow("ports as JSON numbers give 0")
        << launchText(kData, with(with(kConnection, "port", "5122"), "udpPort", "5120")) << "ports" << "0/0";
    // "O2O" contains a capital O and gives 10, while "A" in the next row gives 0.
    QTest::newRow("capital O in lessonType") << whole << "lessonType" << "10";
    QTest::newRow("lessonType without O") << launchText(kData, with(kConnection, "lessonType", "\"A\"")) << "lessonType" << "0";
    // The connection document alone would give 10 here; the number in the lesson document takes
    // its place.
    QTest::newRow("numeric lesson lessonType replaces")
        << launchText(with(kData, "lessonType", "3"), kConnection) << "lessonType" << "3";
    // 7001 is the own id and drops out of the list. Cy has no picture, so his entry ends in an
    // empty part.
    QTest::newRow("students without the own id") << whole << "students" << "8001:Bob:B:b.png,8002:Cy:C:";
    // The lesson id 1234 and the time range are cut from "1234 19:00-19:45 Maths", which leaves
    // "Maths". The range is kept apart with spaces around its dash, and 19:00 to 19:45 makes 45
    // minutes.
    QTest::newRow("title, range and minutes") << whole << "lesson" << "Maths|19:00 - 19:45|45";
    QTest::newRow("an hour gives 60 minutes")
        << launchText(with(kData, "endTime", "\"2024-05-06 20:00:00\""), kConnection) << "minutes" << "60";
    // 18:00 lies an hour before the start; the duration stops at 0 and does not become -60.
    QTest::newRow("end before start gives 0 minutes")
        << launchText(with(kData, "endTime", "\"2024-05-06 18:00:00\""), kConnection) << "minutes" << "0";
    QTest::newRow("unparsable time gives 0 minutes")
        << launchText(with(kData, "endTime", "\"soon\""), kConnection) << "minutes" << "0";
    // Of the values tried, only the number 2 switches the flag off. 0, 1 and a missing key leave
    // it on, and so do the text "2" and the huge number further down.
    QTest::newRow("socketFlag 0 keeps true") << whole << "socketFlag" << "1";
    QTest::newRow("socketFlag absent keeps true") << launchText(with(kData, "socketFlag", ""), kConnection) << "socketFlag" << "1";
    QTest::newRow("socketFlag 1") << launchText(with(kData, "socketFlag", "1"), kConnection) << "socketFlag" << "1";
    QTest::newRow("socketFlag 2") << launchText(with(kData, "socketFlag", "2"), kConnection) << "socketFlag" << "0";
    // A missing id reads as 0, and that "0" must not be cut from the title: "Maths 101" would turn
    // into "Maths11". The time range and the spaces still go, which gives "Maths101".
    QTest::newRow("no lessonId: 0, zeros of the title kept")
        << launchText(with(with(kData, "lessonId", ""), "title_short", "\"Maths 101 19:00-19:45\""), kConnection)
        << "lessonIdTitle" << "0|Maths101";
    QTest::newRow("empty lat gives 0") << whole << "latlng" << "0/2.5";
    // 4294967297 is 2^32 + 1 and would shrink to 1 in 32 bits; 3000000000 is beyond a signed
    // 32-bit number. Both must come through as 64-bit values.
    QTest::newRow("ids above 2^31 keep their value")
        << launchText(with(with(kData, "lessonId", "4294967297"), "teacher", R"({"teacherId":3000000000})"), kConnection)
        << "ids" << "4294967297/3000000000";
    // launch() sets other values before the parse, so these three can only come from the document.
    QTest::newRow("process-wide values follow the launch") << whole << "requestValues" << "2.6/3.0.1/tok-123456";
    QTest::newRow("teacher") << whole << "teacher" << "501:Tina:t.png:139";
    QTest::newRow("other lesson values") << whole << "lessonValues" << "1234/3/9";
    QTest::newRow("connection texts") << whole << "connection" << "7001/99/ann/S/md5md5md5/138";
    QTest::newRow("# and line breaks gone from the device text") << whole << "deviceInfo" << "x8664box";
    // Without the separator neither half is read, not even the connection values: address and own
    // id stay empty and the list has no entries.
    QTest::newRow("no ### fills nothing") << kConnection << "unfilled" << "//0";
    // The address is taken over before the missing id ends the reading, so the lesson id stays
    // empty. In the row with an array as data it is 0, because there the lesson is read, as an
    // empty one.
    QTest::newRow("no id keeps the connection, reads no lesson")
        << launchText(kData, with(kConnection, "id", "")) << "noLesson" << "10.0.0.5||0";
    // The parts are address/port/udpPort, title, lessonType/applicationType, subject, token with
    // the student count, socketFlag, lat and the length of the teacher's id. Wrong types give
    // empty texts and zeros, and the flag keeps its default of 1.
    QTest::newRow("wrong JSON types read as defaults")
        << launchText(R"({"lessonId":"12","applicationType":"x","subjectId":[1],"socketFlag":"2","teacher":[],"student":{},"title_short":5})",
                      R"({"address":1,"port":true,"udpPort":{},"lessonType":7,"apiVersion":2,"token":null,"id":"7001","lat":0})")
        << "badTypes" << "/0/0||0/0|0|0|1|0|0";
    QTest::newRow("data an array reads as empty") << launchText("[1,2]", kConnection) << "noLesson" << "10.0.0.5|0|0";
    // 1e300 fits no integer type and gives 0 instead of an undefined conversion. The teacher's
    // 1e19 is above the 64-bit limit of about 9.2e18 and leaves that id empty.
    QTest::newRow("huge numbers")
        << launchText(R"({"lessonId":1e300,"applicationType":1e300,"subjectId":-1e300,"socketFlag":1e300,"teacher":{"teacherId":1e19}})", kConnection)
        << "huge" << "0/0/0/1/";
}

void TestSitinRecords::launch()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // No row writes to this file, so no stored line can replace the address from the launch text.
    SettingFile settings(m_dir.filePath(QStringLiteral("none.ini")));
    StudentData d(&settings);
    // These values belong to the process and would otherwise carry over from the row before.
    RequestValues::apiVersion() = QStringLiteral("2.5");
    RequestValues::appVersion() = QStringLiteral("2.4.001");
    RequestValues::token().clear();
    d.setDocumentParsing(text);

    QString actual;
    if (field == "address")
        actual = d.m_address + (d.m_preferredIp == d.m_address ? QString() : QStringLiteral(" (preferred differs)"));
    else if (field == "ports")
        actual = QStringLiteral("%1/%2").arg(d.m_port).arg(d.m_udpPort);
    else if (field == "lessonType")
        actual = QString::number(d.m_lessonType);
    else if (field == "students") {
        // The entries are joined in list order, so the order of the students is checked along with
        // their fields.
        QStringList list;
        for (const auto &s : d.m_studentList)
            list << QStringList{s.userId, s.userName, s.type, s.headImage}.join(':');
        actual = list.join(',');
    } else if (field == "lesson")
        actual = QStringLiteral("%1|%2|%3").arg(d.m_lessonTitle, d.m_lessonTimeRange).arg(d.m_lessonDuration);
    else if (field == "minutes")
        actual = QString::number(d.m_lessonDuration);
    else if (field == "socketFlag")
        actual = QString::number(d.m_socketFlag);
    else if (field == "lessonIdTitle")
        actual = d.m_lessonId + '|' + d.m_lessonTitle;
    else if (field == "latlng")
        actual = d.m_lat + '/' + d.m_lng;
    else if (field == "ids")
        actual = d.m_lessonId + '/' + d.m_teacher.userId;
    else if (field == "requestValues")
        actual = RequestValues::apiVersion() + '/' + RequestValues::appVersion() + '/' + RequestValues::token();
    else if (field == "teacher")
        actual = QStringList{d.m_teacher.userId, d.m_teacher.userName, d.m_teacher.headImage, d.m_teacher.phone}.join(':');
    else if (field == "lessonValues")
        actual = QStringLiteral("%1/%2/%3").arg(d.m_lessonId).arg(d.m_applicationType).arg(d.m_subjectId);
    else if (field == "connection")
        actual = QStringList{d.m_selfInfo.userId, d.m_logTime, d.m_userName, d.m_plat, d.m_md5Pwd, d.m_mobileNo}.join('/');
    else if (field == "deviceInfo")
        actual = d.m_deviceInfo;
    else if (field == "unfilled")
        actual = d.m_address + '/' + d.m_selfInfo.userId + '/' + QString::number(d.m_studentList.size());
    else if (field == "noLesson")
        actual = d.m_address + '|' + d.m_lessonId + '|' + QString::number(d.m_studentList.size());
    else if (field == "badTypes")
        actual = QStringList{d.m_address, QString::number(d.m_port), QString::number(d.m_udpPort)}.join('/') + '|'
            + d.m_lessonId.left(0) + d.m_lessonTitle + '|'
            + QStringList{QString::number(d.m_lessonType), QString::number(d.m_applicationType)}.join('/') + '|'
            + QString::number(d.m_subjectId) + '|' + d.m_token + QString::number(d.m_studentList.size()) + '|'
            + QString::number(d.m_socketFlag) + '|' + d.m_lat + '|' + QString::number(d.m_teacher.userId.size());
    else if (field == "huge")
        actual = QStringList{d.m_lessonId, QString::number(d.m_applicationType), QString::number(d.m_subjectId),
                             QString::number(d.m_socketFlag), d.m_teacher.userId}.join('/');
    // A field name that no branch knows leaves the text empty, and the row fails unless it expects
    // nothing.
    QCOMPARE(actual, expected);
}

void TestSitinRecords::storedLine_data()
{
    QTest::addColumn<bool>("lost");
    QTest::addColumn<QString>("ipitem");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("preferred");
    // The stored choice replaces the launch address only when there is at least one ItemLost entry
    // and ipitem is not empty; the next two rows each take one of these conditions away.
    QTest::newRow("stored line wins") << true << "10.9.9.9" << "10.9.9.9" << "10.9.9.9";
    QTest::newRow("empty ipitem: the launch address") << true << "" << "10.0.0.5" << "10.0.0.5";
    QTest::newRow("no ItemLost entries: not read") << false << "10.9.9.9" << "10.0.0.5" << "10.0.0.5";
}

void TestSitinRecords::storedLine()
{
    QFETCH(bool, lost);
    QFETCH(QString, ipitem);
    QFETCH(QString, address);
    QFETCH(QString, preferred);
    const QString path = m_dir.filePath(QStringLiteral("stuconfig-%1.ini").arg(QTest::currentDataTag()));
    {
        // The scope matters: QSettings writes its values to disk when it is destroyed, and that
        // has to happen before SettingFile opens the same path.
        QSettings s(path, QSettings::IniFormat);
        if (lost)
            s.setValue(QStringLiteral("ItemLost/10.9.9.9"), QStringLiteral("0"));
        s.setValue(QStringLiteral("SelectItem/ipitem"), ipitem);
    }
    SettingFile settings(path);
    StudentData d(&settings);
    d.setDocumentParsing(launchText(kData, kConnection));
    QCOMPARE(d.m_address, address);
    QCOMPARE(d.m_preferredIp, preferred);
}

void TestSitinRecords::environment_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("study");
    QTest::addColumn<QString>("logged");
    // Formal and stage get different values in both groups, so a mix-up of key or group shows in
    // the result.
    const QString groups = QStringLiteral("[Study]\nformal=study.f\nstage=study.s\n[V2.4]\nformal=api.f/v2.4\nstage=api.s/v2.4\n");
    QTest::newRow("type 1: formal") << "[EnvironmentType]\ntype=1\n" + groups << "api.f/v2.4" << "study.f" << "getRunUrl api.f/v2.4";
    QTest::newRow("type 0: stage") << "[EnvironmentType]\ntype=0\n" + groups << "api.s/v2.4" << "study.s" << "getRunUrl api.s/v2.4";
    // A type other than 0 and 1 picks neither key and leaves the built-in defaults, while a
    // missing type in the next row counts as stage.
    QTest::newRow("type 2: defaults") << "[EnvironmentType]\ntype=2\n" + groups << "127.0.0.1/v2.4" << "127.0.0.1" << "getRunUrl 127.0.0.1/v2.4";
    QTest::newRow("no type key: stage") << groups << "api.s/v2.4" << "study.s" << "getRunUrl api.s/v2.4";
    // A key that is present but empty is treated like a missing one, so the result is never an
    // empty host.
    QTest::newRow("type 1, empty formal: the default, not empty")
        << "[EnvironmentType]\ntype=1\n[V2.4]\nformal=\n[Study]\nformal=\n" << "127.0.0.1/v2.4" << "127.0.0.1" << "getRunUrl 127.0.0.1/v2.4";
}

namespace {
// Global because the message handler is a plain function and has no object to write into.
QStringList g_lines;
void catchLine(QtMsgType, const QMessageLogContext &, const QString &m)
{
    g_lines << m;
}
}

void TestSitinRecords::environment()
{
    QFETCH(QString, file);
    QFETCH(QString, api);
    QFETCH(QString, study);
    QFETCH(QString, logged);
    // The content is INI text in spite of the file ending.
    const QString path = m_dir.filePath(QStringLiteral("Dodud-%1.dll").arg(QTest::currentDataTag()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.toUtf8());
    // Closing writes out the buffer; getRunUrl() opens the file by its path and would otherwise
    // find it empty or cut short.
    f.close();

    SettingFile settings(m_dir.filePath(QStringLiteral("none.ini")));
    StudentData d(&settings);
    g_lines.clear();
    qInstallMessageHandler(catchLine);
    // The result is only stored here. A QVERIFY around the call would return on failure and leave
    // catchLine() installed.
    const bool ok = d.getRunUrl(path);
    qInstallMessageHandler(nullptr);
    QVERIFY(ok);
    QCOMPARE(d.m_apiUrl, api);
    QCOMPARE(d.m_studyUrl, study);
    // value() gives an empty text for a line that was not logged, where at() would stop the
    // program. The path must be logged before the address found in it.
    QCOMPARE(g_lines.value(0), QStringLiteral("datamodel getRunUrl ") + path);
    QCOMPARE(g_lines.value(1), logged);
}

void TestSitinRecords::missingEnvironment()
{
    SettingFile settings(m_dir.filePath(QStringLiteral("none.ini")));
    StudentData d(&settings);
    const QString before = d.m_apiUrl;
    // The folder itself does not exist. The call has to report this and keep the address that was
    // set before.
    QVERIFY(!d.getRunUrl(m_dir.filePath(QStringLiteral("nothing/Dodud.dll"))));
    QCOMPARE(d.m_apiUrl, before);
}

void TestSitinRecords::temporaryDefaults()
{
    // A fresh local object shows the constructor's values whatever the shared one holds.
    const TemporaryParameter t;
    QCOMPARE(t.m_supplier, QStringLiteral("1"));
    QCOMPARE(t.m_previousSupplier, QStringLiteral("1"));
    QCOMPARE(t.m_videoType, QStringLiteral("0"));
    QCOMPARE(t.m_brushRight, QStringLiteral("0"));
    QCOMPARE(t.m_pageRight, QStringLiteral("0"));
    QCOMPARE(t.m_clientVersion, QStringLiteral("6.0.0"));
    QCOMPARE(t.m_enterFlag, QStringLiteral("N"));
    QVERIFY(!t.m_lessonStarted && !t.m_classStarted && !t.m_teacherOnline && !t.m_studentOnline && !t.m_leaving);
    QVERIFY(!t.m_playSetting.playedOnce);
    QVERIFY(!t.m_networkName.contains('#'));
    // The shared object still has its initial values because no test in this program writes to it.
    // A test that did so earlier would break these checks.
    const StudentData *fresh = StudentData::gestance();
    QCOMPARE(fresh->m_applicationType, 0);
    QCOMPARE(fresh->m_lessonType, 0);
    QCOMPARE(fresh->m_subjectId, 0);
    QCOMPARE(fresh->m_plat, QStringLiteral("S"));
    QCOMPARE(fresh->m_channelText, QStringLiteral("1"));
    QVERIFY(fresh->m_couldUseNewBoard);
}

QTEST_MAIN(TestSitinRecords)
#include "tst_sitinrecords.moc"
