// The run environment as the home application reads it from "Dodud.dll".
#include "HomeSession.h"
#include "home/LuHttpClient.h"
#include "LumoSettings.h"
#include "RunEnvironment.h"
#include "RunEnvironmentFile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Joined with "/v2.4" in derivation_data(), which gives "api.lumo.test/v2.4".
const char kApiHost[] = "api.lumo.test";
// The fallback handed to RunEnvironment::read(). It differs from every address written to the
// file, so a row that expects it shows that neither formal nor stage was used.
const char kBuiltIn[] = "api.builtin.test/v2.4";

// Writes an INI file with the given choices and three fixed page addresses. A null type or
// publicTest leaves its key out, while an empty string is still written as an empty value.
void writeEnvironment(const QString &path, const QString &type, const QString &publicTest, const QString &formal,
                      const QString &stage)
{
    // The format has to be named, because the file's ending does not say that it is INI text.
    QSettings s(path, QSettings::IniFormat);
    if (!type.isNull())
        s.setValue("EnvironmentType/type", type);
    if (!publicTest.isNull())
        s.setValue("EnvironmentType/isPublic_Test", publicTest);
    // Written even when empty, so the rows with an empty formal or stage test a key that is
    // present without a value.
    s.setValue("V2.4/formal", formal);
    s.setValue("V2.4/stage", stage);
    s.setValue("V2.4/stu_ForgetPassword", "www.lumo.test/forget");
    s.setValue("V2.4/stu_SqReport", "www.lumo.test/sq");
    s.setValue("V2.4/stu_doviRerazMiniHome", "www.lumo.test/mini");
    s.setValue("DoviReraz/miniUrl", "http://mini.lumo.test/v1.0.0");
    s.sync();
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending.
class TestHomeEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void derivation_data();
    void derivation();
    void clientPublishesTheEnvironment();
    void missingGroupsGiveTheDefaults();
};

// The first four columns are written to the file and the other six are the expected results. Each
// row must stream its values in the order of the columns.
void TestHomeEnvironment::derivation_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("publicTest");
    QTest::addColumn<QString>("formal");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("webPrefix");
    QTest::addColumn<bool>("isStage");
    QTest::addColumn<bool>("publicTestBuild");
    QTest::addColumn<QString>("sqReport");

    const QString api = QString::fromLatin1(kApiHost) + "/v2.4";
    QTest::newRow("formal") << "1" << "0" << api << "" << api << "api" << "http://" << false << false
                            << "http://www.lumo.test/sq";
    // The "test-" at the start of the address gives the name and the page prefix; publicTest "1"
    // makes it a public test build.
    QTest::newRow("formal, public test") << "1" << "1" << "test-" + api << "" << "test-" + api << "test"
                                         << "http://test-" << false << true << "http://test-www.lumo.test/sq";
    // Type 0 takes stage even though formal is filled too.
    QTest::newRow("stage2") << "0" << "0" << api << "stage2-" + api << "stage2-" + api << "stage2" << "http://stage2-"
                            << true << false << "http://stage2-www.lumo.test/sq";
    QTest::newRow("pre") << "0" << "0" << "" << "pre-" + api << "pre-" + api << "pre" << "http://pre-" << true << false
                         << "http://pre-www.lumo.test/sq";
    QTest::newRow("dev") << "0" << "0" << "" << "dev-" + api << "dev-" + api << "dev" << "http://dev-" << true << false
                         << "http://dev-www.lumo.test/sq";
    QTest::newRow("stage3") << "0" << "0" << "" << "stage3-" + api << "stage3-" + api << "stage3" << "http://stage3-"
                            << true << false << "http://stage3-www.lumo.test/sq";
    QTest::newRow("stage") << "0" << "0" << "" << "stage-" + api << "stage-" + api << "stage" << "http://stage-"
                           << true << false << "http://stage-www.lumo.test/sq";
    QTest::newRow("empty formal: built-in") << "1" << "0" << "" << "" << kBuiltIn << "api" << "http://" << false
                                            << false << "http://www.lumo.test/sq";
    // With "2" the address, webPrefix and the forget-password page stay without "test-"; the name
    // and the stu_SqReport page change.
    QTest::newRow("public test 2: test pages only") << "1" << "2" << api << "" << api << "test-api" << "http://"
                                                    << false << false << "http://test-www.lumo.test/sq";
    // Type 5 takes neither formal nor stage, although both are filled, and does not count as a
    // stage environment.
    QTest::newRow("type 5: built-in") << "5" << "0" << api << "pre-" + api << kBuiltIn << "api" << "http://" << false
                                      << false << "http://www.lumo.test/sq";
    // Read as 0, it selects the empty stage and so falls back to the built-in address, yet isStage
    // stays true.
    QTest::newRow("type not a number: read as 0") << "abc" << "0" << api << "" << kBuiltIn << "api" << "http://"
                                                  << true << false << "http://www.lumo.test/sq";
}

void TestHomeEnvironment::derivation()
{
    QFETCH(QString, type);
    QFETCH(QString, publicTest);
    QFETCH(QString, formal);
    QFETCH(QString, stage);
    QTemporaryDir dir;
    const QString path = dir.filePath("Dodud.dll");
    writeEnvironment(path, type, publicTest, formal, stage);

    const RunEnvironment env = RunEnvironment::read(RunEnvironmentFile(path), RunEnvironment::Api, kBuiltIn);
    QTEST(env.address, "address");
    QTEST(env.name, "name");
    QTEST(env.webPrefix, "webPrefix");
    QTEST(env.isStage, "isStage");
    QTEST(env.isPublicTestBuild(), "publicTestBuild");
    QTEST(env.pages.value("stu_SqReport"), "sqReport");
    QFETCH(QString, webPrefix);
    QCOMPARE(env.pages.value("stu_ForgetPassword"), webPrefix + "www.lumo.test/forget");
    // Only three pages were written, so keys missing from the file still get an entry.
    QCOMPARE(env.pages.size(), 9);
    QCOMPARE(env.miniUrl, QString("http://mini.lumo.test/v1.0.0"));
}

// Constructing the client is enough to fill the shared HomeSession; no request is sent here.
void TestHomeEnvironment::clientPublishesTheEnvironment()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dodud.dll");
    writeEnvironment(path, "0", "0", "", "pre-api.lumo.test/v2.4");

    LuHttpClient client(path);
    QCOMPARE(client.baseUrl(), QString("http://pre-api.lumo.test/v2.4"));
    QCOMPARE(client.environmentType(), 0);
    QCOMPARE(client.environmentName(), QString("pre"));
    const HomeSession &session = HomeSession::instance();
    QVERIFY(session.isStageEnvironment);
    QCOMPARE(session.pageUrls.value("URL_ForgetPassword"), QString("http://pre-www.lumo.test/forget"));
    QCOMPARE(session.pageUrls.value("URL_DoviRerazHomePage"), QString("http://pre-www.lumo.test/mini"));
    // The file has no sign-up page, so only the prefix of the "pre" environment is left.
    QCOMPARE(session.pageUrls.value("URL_SignUp"), QString("http://pre-"));
    QCOMPARE(session.miniUrl, QString("http://mini.lumo.test/v1.0.0"));

    // Read once: a later change of the file waits for the restart.
    writeEnvironment(path, "1", "0", "api.other.test/v2.4", "");
    QCOMPARE(client.getRunUrl(1), QString("pre-api.lumo.test/v2.4"));
}

void TestHomeEnvironment::missingGroupsGiveTheDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Dodud.dll");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A readable INI file with none of the expected groups, so the defaults come from missing keys
    // and not from a missing file.
    f.write("[Other]\nx=1\n");
    f.close();
    const RunEnvironment env = RunEnvironment::read(RunEnvironmentFile(path), RunEnvironment::Api, kBuiltIn);
    QCOMPARE(env.address, QString(kBuiltIn));
    QCOMPARE(env.miniUrl, QString());
    QCOMPARE(env.pages.value("stu_Plan"), QString("http://"));
}

QTEST_MAIN(TestHomeEnvironment)
#include "tst_homeenvironment.moc"
