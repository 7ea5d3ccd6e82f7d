// The lesson plans of a lesson: which plans are kept, the comment
// configuration, and the in-memory lookups and paging over them.

#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "ServiceTestSetup.h"
#include "classroom/core/StudentData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Each of the two paths serves both to set the stub's reply and to look up the request that came
// in, so it must equal the path the adapter asks for.
const QString kListPath = QStringLiteral("/api/lessonPlan/getLessonList");
const QString kConfigPath = QStringLiteral("/lesson/getLessonCommentConfig");

// Text that is not a JSON object gives an empty object, not an error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Takes the item straight from the reply file and not from the adapter, so paging() can hand in an
// object the adapter had no part in making. The first item with the id wins; without a match the
// object is empty, which paging() checks.
QJsonObject itemOf(qint64 planId, qint64 itemId)
{
    const QJsonArray lessons = ServiceTest::replyObject(QStringLiteral("lessonplan_list.json")).value("data").toArray();
    for (const QJsonValue &lesson : lessons) {
        const QJsonObject plan = lesson.toObject().value("planInfo").toObject();
        // Compared as 64-bit numbers, because the file has ids above 32 bits. An id sent as a
        // string converts here as well, while the adapter's lookups read it as 0.
        if (plan.value("planId").toVariant().toLongLong() != planId)
            continue;
        for (const QJsonValue &item : plan.value("items").toArray())
            if (item.toObject().value("itemId").toVariant().toLongLong() == itemId)
                return item.toObject();
    }
    return QJsonObject();
}

// Every result signal of the lookups as "kind:id" in the order raised.
QStringList *recordEvents(LuCloudClassManagerAdapter *adapter)
{
    // The list lives as long as the adapter: it is deleted on destroyed(), so callers must not
    // read it after the adapter is gone.
    auto *events = new QStringList;
    QObject::connect(adapter, &QObject::destroyed, [events] { delete events; });
    // Makes one slot for each signal, with its label bound in. An object without an id is recorded
    // as the bare label, such as "target:", so an empty page differs from no signal.
    auto page = [events](const char *kind) {
        return [events, kind](const QJsonObject &o) {
            events->append(QString::fromLatin1(kind) + QLatin1Char(':') + o.value("id").toString());
        };
    };
    QObject::connect(adapter, &LuCloudClassManagerAdapter::sigLearningTarget, page("target"));
    QObject::connect(adapter, &LuCloudClassManagerAdapter::sigTypicalExample, page("example"));
    QObject::connect(adapter, &LuCloudClassManagerAdapter::sigClassroomPractice, page("practice"));
    // Page signals go into the same list, so the order between them and the content signals is
    // checked too.
    QObject::connect(adapter, &LuCloudClassManagerAdapter::sigShowPage, [events](int current, int total) {
        events->append(QStringLiteral("page:%1/%2").arg(current).arg(total));
    });
    return events;
}

} // namespace

// One stub and one folder serve the whole program, while most functions get a fresh adapter from
// loaded() for each data row. StudentData is shared and outlives the rows, so tests that look at
// its fields set them to a known value or cause the change themselves.
class TestCloudClassPlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void lessonList_data();
    void lessonList();
    void lessonListFlagIsShared();
    void commentConfig_data();
    void commentConfig();

    void columnPage_data();
    void columnPage();
    void columnItems_data();
    void columnItems();
    void questionById_data();
    void questionById();
    void childReductionKeepsThePlan();
    void baseImage_data();
    void baseImage();
    void paging_data();
    void paging();

private:
    // Private but not a slot, so QtTest does not run it as a test.
    std::unique_ptr<LuCloudClassManagerAdapter> loaded();

    HttpStub m_stub;
    QTemporaryDir m_dir;
};

void TestCloudClassPlans::initTestCase()
{
    // The stub has to run first, since its address is written into the settings and the record. If
    // either check fails, QtTest runs no test function.
    QVERIFY(m_stub.start());
    QVERIFY(ServiceTest::pointServicesAt(m_stub, m_dir));
}

void TestCloudClassPlans::init()
{
    // Runs before each data row. Clearing the requests makes sure that lastRequest() finds one
    // from this row, and the good list is set again because rows replace it with failing replies.
    m_stub.clearRequests();
    m_stub.setReplyFile(kListPath, ServiceTest::reply("lessonplan_list.json"));
}

std::unique_ptr<LuCloudClassManagerAdapter> TestCloudClassPlans::loaded()
{
    auto adapter = std::make_unique<LuCloudClassManagerAdapter>();
    // The tests look at the result right after this call without waiting, so they rely on the
    // reply being handled before it returns. Whatever reply is set in the stub at this moment
    // decides what the adapter holds.
    adapter->getLessonList();
    return adapter;
}

void TestCloudClassPlans::lessonList_data()
{
    QTest::addColumn<QString>("replyFile");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("failedFlag");
    QTest::addColumn<int>("learningPages"); // pages of plan 101, column 11 afterwards

    // The rows separate "nothing kept" from "failed": a successful reply without usable plans
    // leaves the flag false, but the old pages are gone in both cases.
    QTest::newRow("plans of type 1 are kept") << "lessonplan_list.json" << 200 << false << 3;
    QTest::newRow("type 2 only: nothing kept, still no failure") << "lessonplan_type2_only.json" << 200 << false << 0;
    QTest::newRow("empty data array") << "lessonplan_empty.json" << 200 << false << 0;
    QTest::newRow("data is an object, not an array") << "lessonplan_data_object.json" << 200 << false << 0;
    QTest::newRow("success false") << "lessonplan_fail.json" << 200 << true << 0;
    // success has to be the JSON value true; the same word as text counts as a failure.
    QTest::newRow("success as the text \"true\"") << "lessonplan_success_as_text.json" << 200 << true << 0;
    QTest::newRow("reply is not JSON") << "not_json.txt" << 200 << true << 0;
    // The body is the good list here, so only the status can cause the failure.
    QTest::newRow("server error") << "lessonplan_list.json" << 500 << true << 0;
}

void TestCloudClassPlans::lessonList()
{
    QFETCH(QString, replyFile);
    QFETCH(int, status);
    QFETCH(bool, failedFlag);
    QFETCH(int, learningPages);

    // A good list first: whatever the second reply is, it replaces it.
    auto adapter = loaded();
    // Proves that plans were there before, so that 0 pages afterwards means they were dropped and
    // not that they never arrived.
    QCOMPARE(adapter->getColumnItemNumber("101", "11").size(), 3);
    // Set to the opposite of the expected value, so a load that does not write the flag at all
    // fails the row.
    StudentData::gestance()->m_lessonListEmpty = !failedFlag;

    m_stub.setReplyFile(kListPath, ServiceTest::reply(replyFile), status);
    adapter->getLessonList();

    QCOMPARE(adapter->lessonListIsEmpty(), failedFlag);
    QCOMPARE(StudentData::gestance()->m_lessonListEmpty, failedFlag);
    QCOMPARE(adapter->getColumnItemNumber("101", "11").size(), learningPages);
    // Plan 900 is in the good list but has type 2, so it is absent after each of the replies.
    QVERIFY(adapter->getColumnItemNumber("900", "91").isEmpty());

    // Both loads used this path; the last request is the one answered by the row's reply.
    const HttpStub::Request request = m_stub.lastRequest(kListPath);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.param("lessonId"), QString::fromLatin1(ServiceTest::liveroomId()));
    QCOMPARE(request.param("userType"), QStringLiteral("TEA"));
    QCOMPARE(request.param("apiVersion"), QStringLiteral("2.5"));
    QVERIFY(request.signValid);
}

// The flag lives in the shared record and the plans in each adapter. One adapter's load therefore
// changes what lessonListIsEmpty() says on the other, but not what the other can look up.
void TestCloudClassPlans::lessonListFlagIsShared()
{
    auto engineSide = std::make_unique<LuCloudClassManagerAdapter>();
    // Set before loaded(), so that the first load of viewSide is the failing one.
    m_stub.setReplyFile(kListPath, ServiceTest::reply("lessonplan_fail.json"));
    auto viewSide = loaded();
    QVERIFY(engineSide->lessonListIsEmpty());
    // The engine's instance never loads a list: its lookups stay empty.
    m_stub.setReplyFile(kListPath, ServiceTest::reply("lessonplan_list.json"));
    viewSide->getLessonList();
    QVERIFY(!engineSide->lessonListIsEmpty());
    QVERIFY(engineSide->getColumnItemNumber("101", "11").isEmpty());
    QVERIFY(engineSide->getCurrentItemBaseImage(json(R"({"planId":"101","columnId":"11"})"), 0).isEmpty());
}

void TestCloudClassPlans::commentConfig_data()
{
    QTest::addColumn<QString>("replyFile");
    QTest::addColumn<bool>("stored");

    QTest::newRow("result SUCCESS in capitals") << "comment_config.json" << true;
    QTest::newRow("result fail") << "result_fail.json" << false;
    QTest::newRow("not JSON") << "not_json.txt" << false;
}

void TestCloudClassPlans::commentConfig()
{
    QFETCH(QString, replyFile);
    QFETCH(bool, stored);

    // A recognisable old value: it shows that a failed request leaves the stored configuration
    // alone, where an empty array could not be told from one that was cleared.
    const QJsonArray before { QJsonObject { { "paramId", 0 } } };
    StudentData::gestance()->m_lessonCommentConfig = before;
    m_stub.setReplyFile(kConfigPath, ServiceTest::reply(replyFile));
    LuCloudClassManagerAdapter adapter;
    QSignalSpy spy(&adapter, &LuCloudClassManagerAdapter::sigLessonCommentConfig);

    adapter.getLessonCommentConfig();

    // Read from the file of the good reply in every row, but compared only where the row expects
    // it to be stored.
    const QJsonArray expected = ServiceTest::replyObject("comment_config.json").value("data").toArray();
    QCOMPARE(spy.count(), stored ? 1 : 0);
    QCOMPARE(StudentData::gestance()->m_lessonCommentConfig, stored ? expected : before);
    // Guarded because the spy has no entry 0 when nothing was raised.
    if (stored)
        QCOMPARE(spy.at(0).at(0).value<QJsonArray>(), expected);

    const HttpStub::Request request = m_stub.lastRequest(kConfigPath);
    // This request asks as STU with version 3.0, unlike the list request, which sends TEA and the
    // 2.5 from the shared request values.
    QCOMPARE(request.param("type"), QStringLiteral("STU"));
    QCOMPARE(request.param("apiVersion"), QStringLiteral("3.0"));
    QVERIFY(request.signValid);
}

void TestCloudClassPlans::columnPage_data()
{
    QTest::addColumn<QString>("planId");
    QTest::addColumn<QString>("columnId");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("events");

    // The index is text, as the adapter takes it. What a row expects is the full list of events,
    // so a surplus signal fails it as well.
    QTest::newRow("learning-target page") << "101" << "11" << "0" << QStringList { "target:p0" };
    QTest::newRow("typical example") << "101" << "12" << "1" << QStringList { "example:q-composite" };
    QTest::newRow("classroom practice") << "101" << "13" << "1" << QStringList { "practice:q-judge" };
    // Column 13 has two items in plan 101, and each raises its own page 0. The row above gets a
    // single event for index 1, because the second item has no such page.
    QTest::newRow("two items with one id raise twice") << "101" << "13" << "0"
                                                       << QStringList { "practice:q-multi", "practice:q-text" };
    // Outside the range the two ends differ: -1 still raises the signal, with an empty object,
    // while 3 on three pages raises nothing.
    QTest::newRow("index -1: an empty page") << "101" << "11" << "-1" << QStringList { "target:" };
    QTest::newRow("index not a number: the first page") << "101" << "11" << "x" << QStringList { "target:p0" };
    QTest::newRow("index past the end") << "101" << "11" << "3" << QStringList();
    QTest::newRow("unknown item type") << "101" << "14" << "0" << QStringList();
    QTest::newRow("plan of type 2 was not kept") << "900" << "91" << "0" << QStringList();
    QTest::newRow("ids above 32 bits match in full") << "5000000001" << "6000000001" << "2" << QStringList { "target:wide2" };
    // These are the ids of the row above less 4294967296, for example 5000000001 - 4294967296 =
    // 705032705. A lookup that cut ids to 32 bits would find the plan here.
    QTest::newRow("ids cut to 32 bits do not match") << "705032705" << "1705032705" << "2" << QStringList();
    // The plan's id is a string in the reply, so it is found under 0 and, as the next row shows,
    // not under 77.
    QTest::newRow("plan id sent as a string reads as 0") << "0" << "71" << "0" << QStringList { "target:string-plan" };
    QTest::newRow("that string's own text does not match") << "77" << "71" << "0" << QStringList();
    QTest::newRow("beyond 64 bits and fractional ids read as 0") << "0" << "0" << "0" << QStringList { "target:beyond-range" };
}

void TestCloudClassPlans::columnPage()
{
    QFETCH(QString, planId);
    QFETCH(QString, columnId);
    QFETCH(QString, index);
    QFETCH(QStringList, events);

    auto adapter = loaded();
    // Connected after the load, so the list holds just what the lookup raises.
    QStringList *raised = recordEvents(adapter.get());
    adapter->getColumnPageData(planId, columnId, index);
    QCOMPARE(*raised, events);
}

void TestCloudClassPlans::columnItems_data()
{
    QTest::addColumn<QString>("planId");
    QTest::addColumn<QString>("columnId");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("pages of a learning target") << "101" << "11" << QStringList { "p0", "p1", "p2" };
    // Only the first item of column 13 is listed, so q-text is missing here although
    // getColumnPageData() raises it.
    QTest::newRow("first of two items with one id") << "101" << "13" << QStringList { "q-multi", "q-judge" };
    QTest::newRow("unknown item type") << "101" << "14" << QStringList();
    QTest::newRow("no such plan") << "404" << "11" << QStringList();
}

void TestCloudClassPlans::columnItems()
{
    QFETCH(QString, planId);
    QFETCH(QString, columnId);
    QFETCH(QStringList, ids);

    auto adapter = loaded();
    QStringList found;
    for (const QJsonValue &entry : adapter->getColumnItemNumber(planId, columnId))
        found.append(entry.toObject().value("id").toString());
    QCOMPARE(found, ids);
}

// sigType picks the signal: 1 sends, 2 shows the analysis, 3 the correction. An empty signal
// column means that nothing may be raised.
void TestCloudClassPlans::questionById_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<int>("sigType");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<QStringList>("children");

    QTest::newRow("string ids, answering") << QByteArray(R"({"planId":"101","columnId":"12","questionId":"q-single"})")
                                          << 1 << "send" << "q-single" << QStringList();
    QTest::newRow("numeric ids, analysis") << QByteArray(R"({"planId":101,"columnId":12,"questionId":"q-composite"})")
                                          << 2 << "analyse" << "q-composite" << QStringList { "q-fill", "q-short" };
    // The question asked for is q-short, but the object raised is its parent q-composite, with its
    // children cut down to the one asked for.
    QTest::newRow("a child id gives the parent with that child only")
        << QByteArray(R"({"planId":"101","columnId":"12","questionId":"q-short"})") << 3 << "correct" << "q-composite"
        << QStringList { "q-short" };
    // q-text belongs to the second item of column 13, so it is not found, although it exists in
    // the plan.
    QTest::newRow("only the first item of an id is searched")
        << QByteArray(R"({"planId":"101","columnId":"13","questionId":"q-text"})") << 1 << "" << "" << QStringList();
    QTest::newRow("kind 4 raises nothing") << QByteArray(R"({"planId":"101","columnId":"12","questionId":"q-single"})")
                                          << 4 << "" << "" << QStringList();
    QTest::newRow("no plan id") << QByteArray(R"({"columnId":"12","questionId":"q-single"})") << 1 << "" << ""
                               << QStringList();
    QTest::newRow("unknown question") << QByteArray(R"({"planId":"101","columnId":"12","questionId":"nope"})") << 1
                                     << "" << "" << QStringList();
}

void TestCloudClassPlans::questionById()
{
    QFETCH(QByteArray, owner);
    QFETCH(int, sigType);
    QFETCH(QString, signal);
    QFETCH(QString, questionId);
    QFETCH(QStringList, children);

    auto adapter = loaded();
    QStringList kinds;
    QJsonObject raisedOwner;
    QJsonObject raisedQuestion;
    // The inner lambda fills the locals by reference but copies kind, a parameter that is gone
    // once record() has returned.
    auto record = [&](const char *kind) {
        return [&, kind](const QJsonObject &findData, const QJsonObject &question) {
            kinds.append(QString::fromLatin1(kind));
            raisedOwner = findData;
            raisedQuestion = question;
        };
    };
    connect(adapter.get(), &LuCloudClassManagerAdapter::sigTeacherSendQuestionData, this, record("send"));
    connect(adapter.get(), &LuCloudClassManagerAdapter::sigShowAnswerAnalyseView, this, record("analyse"));
    connect(adapter.get(), &LuCloudClassManagerAdapter::sigShowCorrectView, this, record("correct"));

    const QJsonObject ownerRecord = QJsonDocument::fromJson(owner).object();
    adapter->getQuestionDataById(ownerRecord, sigType);

    // An empty name ends the row here, since there is no owner or question to compare. The message
    // lists the signals that came unexpectedly.
    if (signal.isEmpty()) {
        QVERIFY2(kinds.isEmpty(), qPrintable(kinds.join(',')));
        return;
    }
    QCOMPARE(kinds, QStringList { signal });
    // The owner object comes back as it was handed in, with its ids still text or numbers as the
    // row wrote them.
    QCOMPARE(raisedOwner, ownerRecord);
    QCOMPARE(raisedQuestion.value("id").toString(), questionId);
    QStringList childIds;
    for (const QJsonValue &child : raisedQuestion.value("childQuestionInfo").toArray())
        childIds.append(child.toObject().value("id").toString());
    QCOMPARE(childIds, children);
}

// Cutting the children down must happen on a copy. Asking for q-fill first and for the whole
// question afterwards would show one child twice if the stored plan were changed.
void TestCloudClassPlans::childReductionKeepsThePlan()
{
    auto adapter = loaded();
    QSignalSpy spy(adapter.get(), &LuCloudClassManagerAdapter::sigTeacherSendQuestionData);
    adapter->getQuestionDataById(json(R"({"planId":"101","columnId":"12","questionId":"q-fill"})"), 1);
    adapter->getQuestionDataById(json(R"({"planId":"101","columnId":"12","questionId":"q-composite"})"), 1);
    QCOMPARE(spy.count(), 2);
    // Argument 1 is the question, argument 0 the owner. The first call gives one child, the second
    // both again.
    QCOMPARE(spy.at(0).at(1).toJsonObject().value("childQuestionInfo").toArray().size(), 1);
    QCOMPARE(spy.at(1).at(1).toJsonObject().value("childQuestionInfo").toArray().size(), 2);
    // Element 1 of column 12 is q-composite; the stored plan itself still has both children.
    QCOMPARE(adapter->getColumnItemNumber("101", "12").at(1).toObject().value("childQuestionInfo").toArray().size(), 2);
}

void TestCloudClassPlans::baseImage_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("imageUrl");

    QTest::newRow("page with an image") << QByteArray(R"({"planId":"101","columnId":"11"})") << 0
                                       << "http://img.lumo.test/p0.png";
    QTest::newRow("numeric ids") << QByteArray(R"({"planId":101,"columnId":11})") << 0 << "http://img.lumo.test/p0.png";
    QTest::newRow("question of an example item") << QByteArray(R"({"planId":"101","columnId":"12"})") << 0
                                                << "http://img.lumo.test/q1.png";
    // A null image and a missing key are treated differently: null moves the search on to the next
    // item with the same id, a missing key ends it with an empty result, as the next row shows.
    QTest::newRow("null image: the next item of that id") << QByteArray(R"({"planId":"102","columnId":"21"})") << 0
                                                         << "http://img.lumo.test/second.png";
    QTest::newRow("no image key: empty at once") << QByteArray(R"({"planId":"102","columnId":"21"})") << 1 << "";
    // Page 1 has a null image too, but column 11 has no second item to move on to.
    QTest::newRow("null image and no later item") << QByteArray(R"({"planId":"101","columnId":"11"})") << 1 << "";
    QTest::newRow("index past every item") << QByteArray(R"({"planId":"102","columnId":"21"})") << 9 << "";
    QTest::newRow("no such plan") << QByteArray(R"({"planId":"5","columnId":"11"})") << 0 << "";
}

void TestCloudClassPlans::baseImage()
{
    QFETCH(QByteArray, owner);
    QFETCH(int, index);
    QFETCH(QString, imageUrl);

    auto adapter = loaded();
    const QJsonObject image = adapter->getCurrentItemBaseImage(QJsonDocument::fromJson(owner).object(), index);
    QCOMPARE(image.value("imageUrl").toString(), imageUrl);
    // Without an image the whole object must be empty, not just its URL.
    QCOMPARE(image.isEmpty(), imageUrl.isEmpty());
}

void TestCloudClassPlans::paging_data()
{
    QTest::addColumn<qint64>("planId");
    QTest::addColumn<qint64>("itemId");
    QTest::addColumn<qint64>("objectItemId"); // the item object handed in
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");

    // The page shown for index c is element c + 1.
    QTest::newRow("three pages") << qint64(103) << qint64(31) << qint64(31)
                                 << QStringList { "next", "next", "next", "next" }
                                 << QStringList { "page:1/3", "target:page-c" };
    // page-c belongs to index 1 and page-b to index 0. The four "pre" steps come back from the end
    // through both, "jump 0" shows page-b again, and 4 and -1 raise nothing.
    QTest::newRow("back and jumps") << qint64(103) << qint64(31) << qint64(31)
                                    << QStringList { "jump 3", "pre", "pre", "pre", "pre", "jump 0", "jump 4", "jump -1" }
                                    << QStringList { "page:1/3", "target:page-c", "target:page-b", "target:page-b" };
    QTest::newRow("one page: no page signal") << qint64(103) << qint64(32) << qint64(32) << QStringList { "next" }
                                              << QStringList();
    QTest::newRow("item id differs: nothing taken") << qint64(103) << qint64(31) << qint64(32)
                                                    << QStringList { "next" } << QStringList();
    QTest::newRow("ids above 32 bits") << qint64(5000000001) << qint64(6000000001) << qint64(6000000001)
                                       << QStringList { "jump 0", "next" }
                                       << QStringList { "page:1/3", "target:wide1", "target:wide2" };
    // The paging works on the item handed to resetPageView(), so a reload of the plans in between
    // changes neither position nor pages.
    QTest::newRow("a new plan list keeps the paging") << qint64(103) << qint64(31) << qint64(31)
                                                      << QStringList { "reload", "next" }
                                                      << QStringList { "page:1/3", "target:page-c" };
}

void TestCloudClassPlans::paging()
{
    QFETCH(qint64, planId);
    QFETCH(qint64, itemId);
    QFETCH(qint64, objectItemId);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);

    auto adapter = loaded();
    // Connected before resetPageView(), so that a page signal raised there is recorded as well.
    QStringList *raised = recordEvents(adapter.get());
    const QJsonObject item = itemOf(planId, objectItemId);
    // Catches a row whose ids are not in the file; with an empty item the rows that expect no
    // events would pass for the wrong reason.
    QVERIFY(!item.isEmpty());
    adapter->resetPageView(planId, itemId, item);
    // Any other word is taken as a jump, whose number is the text after the first space: "jump -1"
    // gives -1.
    for (const QString &step : steps) {
        if (step == QLatin1String("next"))
            adapter->nextTopic();
        else if (step == QLatin1String("pre"))
            adapter->preTopic();
        else if (step == QLatin1String("reload"))
            adapter->getLessonList();
        else
            adapter->jumpTopic(step.section(' ', 1).toInt());
    }
    QCOMPARE(*raised, events);
}

// The guiless main creates a QCoreApplication, which is enough for the network calls and needs no
// display.
QTEST_GUILESS_MAIN(TestCloudClassPlans)
#include "tst_cloudclassplans.moc"
