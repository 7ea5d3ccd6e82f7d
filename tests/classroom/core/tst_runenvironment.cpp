/*
 * Checks how StudentData picks its service addresses from an environment file and which
 * environment number it derives from them. Each row's ini text is written to a temporary file,
 * getRunUrl reads it, and the results are compared in two places: the fields of the StudentData
 * object and the mini bases shared through RequestValues. The ranking of the address marks is
 * tested apart through environmentTypeOf, and a last test covers a file that does not exist.
 * initTestCase has to run first, since it prepares the settings object and the default addresses
 * the others use.
 */
#include "LumoSettings.h"
#include "RequestValues.h"
#include "SettingFile.h"
#include "classroom/core/StudentData.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestRunEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void environmentFile_data();
    void environmentFile();
    void environmentType_data();
    void environmentType();
    void missingFile();

private:
    QTemporaryDir m_tmp;
    // Owned here and lent as a plain pointer to each StudentData, so it must outlive them.
    std::unique_ptr<SettingFile> m_noSettings;
    // The defaults are read from the settings and not written into the test, so a changed default
    // address does not break the rows that fall back to it.
    QString m_defaultApi;
    QString m_defaultStudy;
};

void TestRunEnvironment::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    // The folder "none" is never created, so this settings file has no values that could mix with
    // those under test.
    m_noSettings.reset(new SettingFile(m_tmp.filePath("none/stuconfig.ini")));
    m_defaultApi = LumoSettings::text("Environment/defaultApiUrl");
    m_defaultStudy = LumoSettings::text("Environment/defaultStudyUrl");
    // With an empty default, the fallback rows would also pass if getRunUrl left the address
    // empty.
    QVERIFY(!m_defaultApi.isEmpty());
    QVERIFY(!m_defaultStudy.isEmpty());
}

// Columns hold "<default api>" / "<default study>" where lumo.ini's values are expected.
void TestRunEnvironment::environmentFile_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<QString>("studyUrl");
    QTest::addColumn<int>("environmentType");
    QTest::addColumn<QString>("miniUrl");
    QTest::addColumn<QString>("miniH5");

    // A full set of keys shared by several rows. "formal" and "stage" hold different addresses, so
    // the result shows which key was read.
    const QString bases = "[Study]\nformal=study.example.test\nstage=stage-study.example.test\n"
                          "[V2.4]\nformal=api.example.test/v2.4\nstage=stage-api.example.test/v2.4\n"
                          "[DoviReraz]\nminiUrl=http://mini.example.test\nminiH5=http://h5.example.test\n";

    QTest::newRow("type 1: formal") << "[EnvironmentType]\ntype=1\n" + bases << "api.example.test/v2.4"
                                    << "study.example.test" << 1 << "http://mini.example.test"
                                    << "http://h5.example.test";
    // The expected 2 is not the file's type: it comes from the "stage-" in the chosen address. The
    // file's 0 only selects the "stage" keys.
    QTest::newRow("type 0: stage") << "[EnvironmentType]\ntype=0\n" + bases << "stage-api.example.test/v2.4"
                                   << "stage-study.example.test" << 2 << "http://mini.example.test"
                                   << "http://h5.example.test";
    QTest::newRow("no type reads as 0") << bases << "stage-api.example.test/v2.4" << "stage-study.example.test"
                                        << 2 << "http://mini.example.test" << "http://h5.example.test";
    // Neither key set is read for a type other than 0 and 1, so both addresses fall back to the
    // defaults, while the mini bases are still taken.
    QTest::newRow("type 2 selects nothing") << "[EnvironmentType]\ntype=2\n" + bases << "<default api>"
                                            << "<default study>" << 1 << "http://mini.example.test"
                                            << "http://h5.example.test";
    // The two mini bases are independent: the one that is given is used, the missing one becomes
    // empty.
    QTest::newRow("type 1 without its keys") << "[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://m\n"
                                             << "<default api>" << "<default study>" << 1 << "http://m" << "";
    QTest::newRow("no DoviReraz clears mini bases")
        << "[EnvironmentType]\ntype=1\n[V2.4]\nformal=api.example.test/v2.4\n" << "api.example.test/v2.4"
        << "<default study>" << 1 << "" << "";
    // The "formal" key was chosen, yet the number is 3, since the mark in the address decides and
    // not the key it came from.
    QTest::newRow("pre- base") << "[EnvironmentType]\ntype=1\n[V2.4]\nformal=pre-api.example.test/v2.4\n"
                               << "pre-api.example.test/v2.4" << "<default study>" << 3 << "" << "";
    QTest::newRow("dev- base") << "[EnvironmentType]\ntype=0\n[V2.4]\nstage=dev-api.example.test/v2.4\n"
                               << "dev-api.example.test/v2.4" << "<default study>" << 4 << "" << "";
    // Larger than settings can be: read as a file without values.
    QTest::newRow("above the cap of settings")
        << "[EnvironmentType]\ntype=1\n" + bases + ";" + QString(1024 * 1024, QLatin1Char('x')) + "\n"
        << "<default api>" << "<default study>" << 1 << "" << "";
}

void TestRunEnvironment::environmentFile()
{
    QFETCH(QString, ini);
    QFETCH(QString, apiUrl);
    QFETCH(QString, studyUrl);
    QFETCH(int, environmentType);
    QFETCH(QString, miniUrl);
    QFETCH(QString, miniH5);
    // Puts the real defaults in place of the placeholders. Rows that expect an address from the
    // file pass through unchanged.
    apiUrl.replace("<default api>", m_defaultApi);
    studyUrl.replace("<default study>", m_defaultStudy);

    QTemporaryDir dir;
    const QString path = dir.filePath("Dodud.dll");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    // Closing writes the buffered text out; getRunUrl opens the file by its path and might
    // otherwise find it empty.
    f.close();

    // A value left over from before would show up as "stale", so rows that expect an empty base
    // prove that it was cleared and not merely never set.
    RequestValues::miniUrl() = "stale";
    RequestValues::miniH5() = "stale";
    StudentData data(m_noSettings.get());
    // True for all rows, also where the file selects nothing or is too large to be read for
    // values: an existing file is enough.
    QVERIFY(data.getRunUrl(path));
    QCOMPARE(data.m_apiUrl, apiUrl);
    QCOMPARE(data.m_studyUrl, studyUrl);
    QCOMPARE(data.m_environmentType, environmentType);
    QCOMPARE(RequestValues::miniUrl(), miniUrl);
    QCOMPARE(RequestValues::miniH5(), miniH5);
}

// The rows fix the ranking: "pre-" gives 3, then "stage-" gives 2, then "dev-" gives 4, and an
// address without a mark gives 1. The mark may stand anywhere, so "stage-pre-api" gives 3 although
// it begins with "stage-". Case and the dash both count.
void TestRunEnvironment::environmentType_data()
{
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<int>("type");
    QTest::newRow("plain") << "api.example.test/v2.4" << 1;
    QTest::newRow("begins with pre-") << "pre-api.example.test" << 3;
    QTest::newRow("stage- and dev-: stage wins") << "dev-stage-api.example.test" << 2;
    QTest::newRow("pre- wins over stage-") << "stage-pre-api.example.test" << 3;
    QTest::newRow("case-sensitive") << "PRE-api.example.test" << 1;
    QTest::newRow("dev without dash") << "devapi.example.test" << 1;
}

void TestRunEnvironment::environmentType()
{
    QFETCH(QString, apiUrl);
    QFETCH(int, type);
    QCOMPARE(StudentData::environmentTypeOf(apiUrl), type);
}

namespace {
// A Qt message handler is a plain function and cannot capture, so the target list is reached
// through this pointer. It must be set before the handler is installed.
QStringList *g_logged = nullptr;
void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_logged->append(msg);
}
}

void TestRunEnvironment::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dodud.dll");
    StudentData data(m_noSettings.get());
    // Taken before the call, to show that a missing file leaves the address as the constructor set
    // it.
    const QString apiBefore = data.m_apiUrl;
    RequestValues::miniUrl() = "kept";

    QStringList logged;
    g_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const bool ok = data.getRunUrl(path);
    StudentData::showRunFileMissing(path);  // offscreen: reported, never blocks
    // The old handler is put back before the first check: a failed check returns at once, and
    // capture would then go on writing to a list that no longer exists.
    qInstallMessageHandler(previous);

    QVERIFY(!ok);
    QCOMPARE(data.m_apiUrl, apiBefore);
    // 0 lies outside the 1 to 4 that environmentTypeOf gives in the rows above, so no environment
    // was chosen.
    QCOMPARE(data.m_environmentType, 0);
    QCOMPARE(RequestValues::miniUrl(), QStringLiteral("kept"));
    QVERIFY2(logged.contains("datamodel getRunUrl file not exist, file: " + path), qPrintable(logged.join('\n')));
    // The message tells the user that the file does not exist and that the program will exit.
    const QString text = QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(path);
    // Searches within the lines, as the handler may get the message with other text around it.
    QVERIFY2(std::any_of(logged.cbegin(), logged.cend(), [&](const QString &l) { return l.contains(text); }),
             qPrintable(logged.join('\n')));
    QCOMPARE(StudentData::runFilePath(), QCoreApplication::applicationDirPath() + "/Dodud.dll");
}

QTEST_MAIN(TestRunEnvironment)
#include "tst_runenvironment.moc"
