// The previewer's homework adapter against the platform stub: its own four
// operations, the shared nine on the previewer's client, and the time-out.
#include "GlancerProfile.h"
#include "HttpStub.h"
#include "LumoSettings.h"
#include "ProgramProfile.h"
#include "RequestValues.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/services/LuHomeWorkManagerAdapter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The two paths have different roots on the one stub: the list call goes to the API base, which
// initTestCase ends in /v2.4, while the names of the other operations tested here are appended to
// kHomework.
const QString kList = QStringLiteral("/v2.4/homework/getLessonWorkList");
const QString kHomework = QStringLiteral("/api/homework/");
} // namespace

// Stub and adapter are set up once in initTestCase and serve the whole run, so a test that changes
// shared state has to put it back, as timeOutRelayed does with the client's time-out.
class TestHomework : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
    std::unique_ptr<previewer::LuHomeWorkManagerAdapter> m_adapter;

private slots:
    // The stub has to start first, because the settings file and the API base both take their
    // address from baseUrl(). The adapter is built only when the settings path, the environment
    // file and the request values are in place.
    void initTestCase()
    {
        ProgramProfile::setCurrent(GlancerProfile::make());
        QVERIFY(m_stub.start());
        QFile ini(m_dir.filePath("lumo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Services]\nhomeworkAddress=" + m_stub.baseUrl().toUtf8() + "\n");
        // Closing writes out the buffered text; until then a reader of lumo.ini could find it
        // empty.
        ini.close();
        LumoSettings::setFilePath(ini.fileName());
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        RequestValues::token() = "tok-h";
        RequestValues::appVersion() = "3.1.0";
        m_adapter.reset(new previewer::LuHomeWorkManagerAdapter);
        m_adapter->setApiBase(m_stub.baseUrl().mid(7) + "/v2.4");
    }

    // Runs before each data row too, so lastRequest() cannot hand a row the request of the one
    // before.
    void init() { m_stub.clearRequests(); }

    void lessonWorkListSignedOnTheApiBase()
    {
        m_stub.setJson(kList, R"({"result":"SUCCESS","data":{"list":[]}})");
        const QJsonObject reply = m_adapter->getLessonWorkList("2", "1");
        QCOMPARE(reply.value("result").toString(), QStringLiteral("SUCCESS"));
        const HttpStub::Request r = m_stub.lastRequest(kList);
        QCOMPARE(r.param("pageIndex"), QStringLiteral("2"));
        QCOMPARE(r.param("pageSize"), QStringLiteral("10"));
        QCOMPARE(r.param("userType"), QStringLiteral("TEA"));
        QStringList signedKeys;
        // The sign is set aside here and checked through signValid below. Sorting makes the
        // comparison independent of the order in which the parameters were sent.
        for (const auto &pair : r.params)
            if (pair.first != "sign")
                signedKeys << pair.first;
        signedKeys.sort();
        QCOMPARE(signedKeys, (QStringList{"appVersion", "lessonWorkStatus", "pageIndex", "pageSize", "timestamp", "token", "userType"}));
        QVERIFY(r.signValid);
        // The same capitals are no success for the shared check.
        m_stub.setJson(kHomework + "finishLessonWork", R"({"result":"SUCCESS"})");
        QVERIFY(!m_adapter->getFinishLessonWork("55"));
        m_stub.setJson(kHomework + "finishLessonWork", R"({"result":"success"})");
        QVERIFY(m_adapter->getFinishLessonWork("55"));
        QCOMPARE(m_stub.lastRequest(kHomework + "finishLessonWork").param("userType"), QStringLiteral("TEA"));
    }

    // "w-12" is not a number, so converting it to an integer gives 0, which the first four
    // operations must send. The last two must pass the text on as it is.
    void lessonWorkIds_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("sent");
        QTest::newRow("answer: integer") << "saveStudentAnswer" << "0";
        QTest::newRow("answer card: integer") << "getAnswerCard" << "0";
        QTest::newRow("question status: integer") << "getQuestionStatus" << "0";
        QTest::newRow("status update: integer") << "updateLessonWorkStatus" << "0";
        QTest::newRow("finish: unchanged") << "finishLessonWork" << "w-12";
        QTest::newRow("is finished: unchanged") << "isFinish" << "w-12";
    }
    void lessonWorkIds()
    {
        QFETCH(QString, operation);
        QFETCH(QString, sent);
        // One reply serves all six operations; the true in data is there for isFinish, whose
        // answer is false without it, as sharedAnswers shows.
        m_stub.setJson(kHomework + operation, R"({"result":"success","data":true})");
        const QString id = "w-12";
        if (operation == "saveStudentAnswer")
            QVERIFY(m_adapter->saveStudentAnswer(id, "q1", "A", "30", "p.png", "w.png"));
        else if (operation == "getAnswerCard")
            m_adapter->getAnswerCard(id);
        else if (operation == "getQuestionStatus")
            m_adapter->getQuestionStatus(id);
        else if (operation == "updateLessonWorkStatus")
            QVERIFY(m_adapter->updateLessonWorkStatus(id));
        else if (operation == "finishLessonWork")
            QVERIFY(m_adapter->getFinishLessonWork(id));
        else if (operation == "isFinish")
            QVERIFY(m_adapter->getStudentIsFinish(id));
        const HttpStub::Request r = m_stub.lastRequest(kHomework + operation);
        QCOMPARE(r.param("lessonWorkId"), sent);
        QVERIFY(r.signValid);
        QCOMPARE(r.param("token"), QStringLiteral("tok-h"));
        // useTime and photos are the fourth and fifth arguments of the call above; checking both
        // catches swapped arguments.
        if (operation == "saveStudentAnswer") {
            QCOMPARE(r.param("photos"), QStringLiteral("p.png"));
            QCOMPARE(r.param("useTime"), QStringLiteral("30"));
        }
    }

    void sharedAnswers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("finished");
        QTest::newRow("success without data") << QByteArray(R"({"result":"success"})") << false;
        QTest::newRow("not JSON") << QByteArray("busy") << false;
        QTest::newRow("data true") << QByteArray(R"({"result":"success","data":true})") << true;
    }
    void sharedAnswers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, finished);
        m_stub.setJson(kHomework + "isFinish", reply);
        QCOMPARE(m_adapter->getStudentIsFinish("9"), finished);
    }

    // getErrReason() returns its result directly, so it blocks until the client gives up. The 300
    // ms keep that wait short.
    void timeOutRelayed()
    {
        previewer::LuHttpClient::getInstance()->setRequestTimeout(300);
        m_stub.setNeverAnswer(kHomework + "getErrReason");
        // The spy has to exist before the call, since the signal has already been sent when the
        // call returns. It is declared in the global class of the same name, from which the
        // previewer's adapter derives.
        QSignalSpy timeOut(m_adapter.get(), &::LuHomeWorkManagerAdapter::requestTimerOut);
        QVERIFY(m_adapter->getErrReason().isEmpty());
        QCOMPARE(timeOut.count(), 1);
        // The client is a single shared instance, so the short limit would otherwise stay for
        // later requests.
        previewer::LuHttpClient::getInstance()->setRequestTimeout(previewer::LuHttpClient::kRequestTimeoutMs);
    }
};

QTEST_MAIN(TestHomework)
#include "tst_homework.moc"
