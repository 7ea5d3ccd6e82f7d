// The player's lesson-plan adapter: where it differs from the previewer's,
// as one table, against the platform stub.
#include "HttpStub.h"
#include "player/core/LuCloudClassManagerAdapter.h"
#include "player/core/LuHttpClient.h"
#include "PlayerValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Drives the adapter through its public calls against a local HTTP stub and checks three kinds of
// effect: signals counted by spies, requests the stub recorded, and lines taken from the message
// log. One message handler, installed before the first test, gathers the messages into a shared
// list that the log checks search. Before each test or table row a new adapter is made and pointed
// at the stub, and the recorded requests and log lines are dropped. The differences form one
// table, whose operation word selects a branch of a single test body.
const QString kList = QStringLiteral("/v2.4/api/lessonPlan/getLessonList");
const QString kReasons = QStringLiteral("/api/lessonPlan/getErrorReasons");
const QString kStatus = QStringLiteral("/lessonListInfo/getLessonInfoStatus");
const QString kDetail = QStringLiteral("/api/lessonPlan/findQuestionDetailById");
const QString kComment = QStringLiteral("/api/lessonPlan/saveTeacherComment");

// An unreadable file gives an empty array instead of an error, so a wrong name surfaces later, in
// the checks of the row that used it.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/previewer/cloudclass/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Global because a Qt message handler is a bare function pointer and gets no object to write to.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

class TestPlayerCloudClass : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    // Replaced in init, which Qt Test also runs before every table row, so the retry count and the
    // caches do not carry over.
    std::unique_ptr<player::LuCloudClassManagerAdapter> m_adapter;

    // Matches part of a line, so a text ending in "::" is also found in a line that goes on with
    // "::Fail".
    bool logHas(const QString &text) const
    {
        for (const QString &line : g_log)
            if (line.contains(text))
                return true;
        return false;
    }

private slots:
    // The stub has to listen before init asks for its address. The lesson id set here, 8001, is
    // the one the type100 row expects in the list request.
    void initTestCase()
    {
        QVERIFY(m_stub.start());
        player::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/player/Dodud.dll"));
        PlayerValues::lessonId() = "8001";
        PlayerValues::token() = "tok-p";
        PlayerValues::appVersion() = "3.2.0";
        qInstallMessageHandler(collect);
    }

    void init()
    {
        m_adapter.reset(new player::LuCloudClassManagerAdapter);
        const QString host = m_stub.baseUrl().mid(7);
        m_adapter->setBases(host, host + "/v2.4");
        m_adapter->setDetailTimeout(400);
        m_stub.clearRequests();
        g_log.clear();
    }

    // Empty replies are counted across calls: the first three stay silent and the fourth emits the
    // failure signal. The caller makes every call itself; the adapter starts no timer.
    void emptyListsEndInQuestionFailWithoutATimer()
    {
        m_stub.setReply(kList, HttpStub::Reply());
        QSignalSpy fail(m_adapter.get(), &CloudClassAdapterCore::sigGetQuestionFail);
        QSignalSpy loadFail(m_adapter.get(), &CloudClassAdapterCore::sigLoadLessonFail);
        for (int i = 0; i < 3; ++i) {
            m_adapter->getLessonList();
            QVERIFY(!m_adapter->retryTimerActive());
        }
        QCOMPARE(fail.count(), 0);
        // Gives a delayed retry time to show itself. Three calls must still mean three requests
        // afterwards.
        QTest::qWait(100);
        QCOMPARE(m_stub.count(kList), 3);
        m_adapter->getLessonList();
        QCOMPARE(m_stub.count(kList), 4);
        QCOMPARE(fail.count(), 1);
        QCOMPARE(loadFail.count(), 0);

        // A list that arrives resets the count.
        m_stub.setJson(kList, R"({"result":"success","data":[]})");
        QSignalSpy handouts(m_adapter.get(), &CloudClassAdapterCore::sigHandoutInfo);
        m_adapter->getLessonList();
        QCOMPARE(handouts.count(), 1);
        QCOMPARE(m_adapter->retryCount(), 0);
        // An empty reply after the reset is the first of a new series, so the signal count stays
        // at the 1 reached above.
        m_stub.setReply(kList, HttpStub::Reply());
        m_adapter->getLessonList();
        QCOMPARE(fail.count(), 1);
    }

    // Each word must equal one compared in differences(). A word without a branch would run no
    // check and the row would pass.
    void differences_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("type 100 is a structured plan") << "type100";
        QTest::newRow("error reasons in capitals are no success") << "reasons";
        QTest::newRow("lesson status judged by message") << "status";
        QTest::newRow("composite detail with one answer") << "detail";
        QTest::newRow("score sent as a number") << "score";
        QTest::newRow("log upload sends nothing") << "upload";
    }
    void differences()
    {
        QFETCH(QString, operation);
        if (operation == "type100") {
            m_stub.setJson(kList, fixture("plans.json"));
            m_stub.setJson(kReasons, fixture("errorreasons.json"));
            m_adapter->getLessonList();
            // Plan 8 must land among the structured items and not among the images. Plan 7 is the
            // counterpart, showing that image plans still reach the other map.
            QVERIFY(m_adapter->planItems().contains(8));
            QVERIFY(!m_adapter->planImages().contains(8));
            QVERIFY(m_adapter->planImages().contains(7));
            // One list call leads to two error-reason requests.
            QCOMPARE(m_stub.count(kReasons), 2);
            QCOMPARE(m_stub.lastRequest(kList).param("lessonId"), QStringLiteral("8001"));
        } else if (operation == "reasons") {
            // The reply carries an entry, so the missing signal and the empty cache come from the
            // spelling of the result and not from a lack of data.
            m_stub.setJson(kReasons, R"({"result":"SUCCESS","data":[{"id":1}]})");
            QSignalSpy errors(m_adapter.get(), &CloudClassAdapterCore::sigErrorList);
            m_adapter->getErrorReasons(8001, 3);
            QCOMPARE(errors.count(), 0);
            QVERIFY(m_adapter->errorReasonCache().isEmpty());
            QVERIFY(logHas("LuCloudClassManagerAdapter::getErrorReasons"));
        } else if (operation == "status") {
            // The two fields contradict each other on purpose, to show which one decides. With
            // message "fail" the line is logged despite result "success"; with message "Success"
            // it is absent despite result "fail".
            m_stub.setJson(kStatus, R"({"result":"success","message":"fail"})");
            m_adapter->getLessonInfoStatus("8001");
            QVERIFY(logHas("LuCloudClassManagerAdapter::getLessonInfoStatus::"));
            // Without this the line from the first call would still be in the list and break the
            // negated check below.
            g_log.clear();
            m_stub.setJson(kStatus, R"({"result":"fail","message":"Success"})");
            m_adapter->getLessonInfoStatus("8001");
            QVERIFY(!logHas("LuCloudClassManagerAdapter::getLessonInfoStatus::"));
        } else if (operation == "detail") {
            m_stub.setJson(kDetail, fixture("questiondetail.json"));
            QSignalSpy info(m_adapter.get(), &CloudClassAdapterCore::sigQuestionInfo);
            m_adapter->findQuestionDetailById(8001, 3, 12, "q6");
            QCOMPARE(info.count(), 1);
            // Argument 1 of the signal is an array of arrays: one answer, whose own first element
            // is the text "own".
            const QJsonArray answers = info.first().at(1).toJsonArray();
            QCOMPARE(answers.size(), 1);
            QCOMPARE(answers.first().toArray().first().toString(), QStringLiteral("own"));
            QCOMPARE(info.first().at(2).toJsonArray().size(), 1);
            QVERIFY(logHas("LuCloudClassManagerAdapter::findQuestionDetailById::"));
            m_stub.setJson(kDetail, R"({"result":"fail"})");
            m_adapter->findQuestionDetailById(8001, 3, 12, "q6");
            QVERIFY(logHas("LuCloudClassManagerAdapter::findQuestionDetailById::Fail"));
        } else if (operation == "score") {
            m_stub.setJson(kComment, R"({"result":"success"})");
            // The score goes in as a JSON number and must arrive as the text "4.5".
            // QJsonValue::toString() gives an empty string for a number, so a plain string read
            // would lose it.
            m_adapter->saveTeacherComment(8001, "3", 12, QJsonObject{{"questionId", "q6"}, {"score", 4.5}});
            QCOMPARE(m_stub.lastRequest(kComment).param("score"), QStringLiteral("4.5"));
            QVERIFY(logHas("===LuCloudClassManagerAdapter::saveTeacherComment==="));
        } else if (operation == "upload") {
            m_adapter->doUpload_LogFile();
            // Leaves time for a request sent from the event loop. The count without a path covers
            // requests to any address.
            QTest::qWait(50);
            QCOMPARE(m_stub.count(), 0);
            QVERIFY(logHas("LuCloudClassManagerAdapter::doUpload_LogFile()"));
        }
    }

    // These calls run on a new adapter with no list loaded, and their results are ignored: what
    // counts is the line each one logs.
    void entryLines()
    {
        m_adapter->filterQuestionInfo("3", "12", "q6");
        m_adapter->findItemById(1, 2, 3, "q");
        m_adapter->spliceImage("a,b", "k");
        m_adapter->getIdByColumnInfo(0, 3, 0, "");
        m_adapter->getIsOneQuestion();
        // The text itself is passed as the failure message, so a failing run names the missing
        // line.
        for (const char *line : {"==LuCloudClassManagerAdapter::filterQuestionInfo==", "===LuCloudClassManagerAdapter::findItemById===",
                                 "LuCloudClassManagerAdapter::spliceImage", "LuCloudClassManagerAdapter::getIdByColumnInfo::data",
                                 "saveUserInfo:"})
            QVERIFY2(logHas(QLatin1String(line)), line);
        QVERIFY(logHas("==LuCloudClassManagerAdapter::filterQuestionInfo== 3 12"));
    }
};

QTEST_MAIN(TestPlayerCloudClass)
#include "tst_cloudclass.moc"
