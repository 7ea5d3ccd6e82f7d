// The start-up address-list reset: stuconfig.ini removed, the preferred
// server list asked of the platform with a signed form.
#include "HttpStub.h"
#include "LaunchFile.h"
#include "onetoone-sitin/core/ResetIpSettingFile.h"
#include "SettingFile.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

using onetoone_sitin::StudentData;
using onetoone_sitin::TemporaryParameter;

namespace {
const QString kPath = QStringLiteral("/v2.4/app/netWork/getIPList");
// The part after ### carries the token and versions. The token holds &, = and a space, so a
// missing percent-encoding would break the form, and the word "secret" can be searched for in the
// log.
const QString kLaunch = QStringLiteral(R"({"data":{}}###{"token":"T&k=1 secret","apiVersion":"2.5","appVersion":"2.4.001"})");

// Global because a Qt message handler is a plain function and cannot capture the test object.
QStringList g_lines;
void catchLine(QtMsgType, const QMessageLogContext &, const QString &m)
{
    g_lines << m;
}

enum class Answer { List, Empty, NoData, NotJson, Silence };
}
// Needed to carry the enum through addColumn and QFETCH.
Q_DECLARE_METATYPE(Answer)

class TestSitinAddressList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void reset_data();
    void reset();
    void settingsCacheDropped();

private:
    QString settingsPath() const { return SettingFile::defaultFilePath(); }
    void writeSettings();
    HttpStub m_stub;
};

void TestSitinAddressList::initTestCase()
{
    QVERIFY(m_stub.start());
    // Set after start(), when the port is known. The version part here is the beginning of kPath,
    // so the two must change together.
    StudentData::gestance()->m_apiUrl = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_stub.port());
}

void TestSitinAddressList::init()
{
    m_stub.clearRequests();
    // A leftover that must be replaced in every row. If it stayed, toMap() on this string would
    // give an empty map and the result would be one empty ip, not the expected empty list.
    TemporaryParameter::gestance()->m_preferredAddresses = {QStringLiteral("earlier")};
}

void TestSitinAddressList::writeSettings()
{
    // The folder must exist before QSettings can write there. The file itself is written at the
    // latest when s is destroyed at the end of this function.
    QDir().mkpath(LaunchFile::tempFolder());
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("ItemLost/10.1.1.1"), 1);
    s.setValue(QStringLiteral("SelectItem/ipitem"), QStringLiteral("10.1.1.1"));
}

void TestSitinAddressList::reset_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("ips");

    QTest::newRow("list") << kLaunch << true << Answer::List << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("no settings file") << kLaunch << false << Answer::List << QStringList{"10.0.0.1", "10.0.0.2"};
    // Without the separator the request is still sent and signed, just with empty values.
    QTest::newRow("no ###: empty token and versions") << QStringLiteral("{}") << true << Answer::List
                                                      << QStringList{"10.0.0.1", "10.0.0.2"};
    QTest::newRow("empty list") << kLaunch << true << Answer::Empty << QStringList();
    QTest::newRow("no data") << kLaunch << true << Answer::NoData << QStringList();
    QTest::newRow("not JSON") << kLaunch << true << Answer::NotJson << QStringList();
    QTest::newRow("silence ends at the wait") << kLaunch << true << Answer::Silence << QStringList();
}

void TestSitinAddressList::reset()
{
    QFETCH(QString, launch);
    QFETCH(bool, withSettings);
    QFETCH(Answer, answer);
    QFETCH(QStringList, ips);

    if (withSettings)
        writeSettings();
    switch (answer) {
    case Answer::List:
        // The port comes once as a string and once as a number; both entries have to end up in the
        // list.
        m_stub.setJson(kPath, R"({"result":"success","data":[{"ip":"10.0.0.1","port":"5122","udpPort":"5120"},{"ip":"10.0.0.2","port":5122,"udpPort":5120}]})");
        break;
    case Answer::Empty:
        m_stub.setJson(kPath, R"({"data":[]})");
        break;
    case Answer::NoData:
        m_stub.setJson(kPath, R"({"result":"fail"})");
        break;
    case Answer::NotJson:
        // Status 200, so only parsing the body can fail.
        m_stub.setStatus(kPath, 200, "<html>busy</html>");
        break;
    case Answer::Silence:
        m_stub.setNeverAnswer(kPath);
        break;
    }

    onetoone_sitin::ResetIpSettingFile reset;
    // Long enough for a loaded machine; silence still ends at it.
    reset.setWaitMs(answer == Answer::Silence ? 300 : 5000);
    g_lines.clear();
    // Installed just around the call, so the lines caught are those logged during the reset.
    qInstallMessageHandler(catchLine);
    // Returns only after the answer or the end of the wait, which is why the checks below need no
    // QTRY.
    reset.resetIpList(launch);
    qInstallMessageHandler(nullptr);

    // Holds for every row: the file goes even when the server gives no list, and its absence
    // beforehand is no error.
    QVERIFY(!QFile::exists(settingsPath()));
    QCOMPARE(m_stub.count(kPath), 1);
    const HttpStub::Request r = m_stub.lastRequest(kPath);
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const bool hasConnection = launch.contains(QStringLiteral("###"));
    const QString token = hasConnection ? QStringLiteral("T&k=1 secret") : QString();
    // The signature covers the plain values with the keys in alphabetical order, not the
    // percent-encoded body. The three values go in with one arg() call, so a percent sign in one
    // would not be taken for a placeholder.
    const QString raw = QStringLiteral("apiVersion=%1&appVersion=%2&token=%3&userType=STU")
                            .arg(hasConnection ? QStringLiteral("2.5") : QString(),
                                 hasConnection ? QStringLiteral("2.4.001") : QString(), token);
    const QString sign = QString::fromLatin1(QCryptographicHash::hash(raw.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    QCOMPARE(r.param(QStringLiteral("token")), token);
    QCOMPARE(r.param(QStringLiteral("userType")), QStringLiteral("STU"));
    QCOMPARE(r.sign, sign);
    QVERIFY(r.signValid);
    // The body ends with the signature; the token travels percent-encoded.
    QVERIFY(r.body.endsWith("&sign=" + sign.toLatin1()));
    // & becomes %26, = becomes %3D and the space %20, not a plus sign.
    if (hasConnection)
        QVERIFY(r.body.contains("token=T%26k%3D1%20secret"));

    QStringList got;
    for (const QVariant &v : TemporaryParameter::gestance()->m_preferredAddresses)
        got << v.toMap().value(QStringLiteral("ip")).toString();
    QCOMPARE(got, ips);

    // value(0) gives an empty string when no line matches, so the next check fails with all caught
    // lines printed.
    const QString line = g_lines.filter(QString::fromUtf8("优选ip列表：")).value(0);
    QVERIFY2(!line.isEmpty(), qPrintable(g_lines.join('\n')));
    // Looks for the token both plain and percent-encoded, as either form would reveal it in the
    // log.
    QVERIFY2(!line.contains(QStringLiteral("secret")) && !line.contains(QStringLiteral("T%26k")), qPrintable(line));
}

// Deleting the file is not enough: the shared SettingFile object lives on through the run and must
// forget what it has read.
void TestSitinAddressList::settingsCacheDropped()
{
    writeSettings();
    // The settings object of the run has already read the old lines.
    QCOMPARE(SettingFile::getInstance()->getItemLostList(), QStringList{"10.1.1.1"});
    m_stub.setJson(kPath, R"({"data":[]})");
    onetoone_sitin::ResetIpSettingFile reset;
    reset.setWaitMs(5000);
    reset.resetIpList(kLaunch);
    QVERIFY(SettingFile::getInstance()->getItemLostList().isEmpty());
    QVERIFY(SettingFile::getInstance()->getSelectItem(QStringLiteral("ipitem")).isEmpty());
    // Checked after the two reads, so it also shows that reading through the shared object does
    // not bring the file back.
    QVERIFY(!QFile::exists(settingsPath()));
}

QTEST_MAIN(TestSitinAddressList)
#include "tst_sitinaddresslist.moc"
