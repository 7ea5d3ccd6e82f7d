// The previewer's lesson-plan adapter after the plan list: question and
// learning-target look-ups, the fresh question detail, corrections and the
// saved answers and images, against the platform stub.
#include "HttpStub.h"
#include "PreviewerValues.h"
#include "RequestValues.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/services/LuCloudClassManagerAdapter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kList = QStringLiteral("/v2.4/api/lessonPlan/getLessonList");
const QString kDetail = QStringLiteral("/api/lessonPlan/findQuestionDetailById");
const QString kComment = QStringLiteral("/api/lessonPlan/saveTeacherComment");
const QString kAnswer = QStringLiteral("/api/lesson-plan/classwork/saveStudentAnswer");
const QString kBaseImage = QStringLiteral("/api/lessonPlan/saveBaseImage");
// Larger than 4294967295, the highest 32-bit value, so an id cut down anywhere on its way would no
// longer find the plan.
const qint64 kPlan = 5000000000123LL;

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(LUMO_FIXTURES_DIR "/previewer/cloudclass/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text that is no JSON object gives an empty object, not an error.
QJsonObject objectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

// Each test starts with the plans of plans.json already loaded and looks at what the adapter does
// with them: which signals a look-up sends and in what order, and how replies from the platform
// change the held questions.
class TestCloudClassQuestions : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    std::unique_ptr<previewer::LuCloudClassManagerAdapter> m_adapter;
    // Names of the emitted signals in order across all seven connections, so that a test can
    // compare a whole sequence at once.
    QStringList m_signals;

    void record(const char *name) { m_signals << QLatin1String(name); }

private slots:
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        QVERIFY(m_stub.start());
        PreviewerValues::lessonId() = "7001";
        PreviewerValues::miniClassFlag() = 1;
        RequestValues::token() = "tok-9";
        RequestValues::appVersion() = "3.1.0";
        RequestValues::apiVersion() = "2.5";
        // init loads this list before each test but does not set the reply again. A test that
        // swaps it must put plans.json back, as two of them do right after their own
        // getLessonList.
        m_stub.setJson(kList, fixture("plans.json"));
        m_stub.setJson("/api/lessonPlan/getErrorReasons", fixture("errorreasons.json"));
    }

    void init()
    {
        // A new adapter also means a new store, so a question replaced by one test is not seen by
        // the next.
        m_adapter.reset(new previewer::LuCloudClassManagerAdapter);
        const QString host = m_stub.baseUrl().mid(7);
        m_adapter->setBases(host, host + "/v2.4");
        // Short enough for the row of questionDetailFailures in which the platform stays silent.
        m_adapter->setDetailTimeout(400);
        m_adapter->getLessonList();
        // The list is loaded first, then the recorded requests are dropped and the signals
        // connected. A test therefore counts requests from 0 and sees no signal from the loading.
        m_stub.clearRequests();
        m_signals.clear();
        auto *a = m_adapter.get();
        connect(a, &CloudClassAdapterCore::sigLearningTarget, this, [this] { record("target"); });
        connect(a, &CloudClassAdapterCore::sigIsMenuMultiTopic, this, [this] { record("multi"); });
        connect(a, &CloudClassAdapterCore::sigIsChildTopic, this, [this] { record("child"); });
        connect(a, &CloudClassAdapterCore::sigQuestionInfo, this, [this] { record("question"); });
        connect(a, &CloudClassAdapterCore::sigTopicId, this, [this] { record("topic"); });
        connect(a, &CloudClassAdapterCore::sigShowPage, this, [this] { record("page"); });
        connect(a, &CloudClassAdapterCore::sigGetQuestionFail, this, [this] { record("fail"); });
    }

    void filterQuestionInfo_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("emitted");
        // The last two columns are the sizes of the answer list and of the image list that
        // sigQuestionInfo carries.
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("photos");
        const QString plan = QString::number(kPlan);
        QTest::newRow("learning target by resource id") << plan << "11" << "r2" << QStringList{"target"} << 0 << 0;
        // A question with parts sends the extra "child" signal. Its three parts give three
        // answers, and the second part adds two image lists.
        QTest::newRow("composite of three parts") << plan << "12" << "q6" << QStringList{"multi", "child", "question", "topic"} << 3 << 2;
        QTest::newRow("fill-in without parts") << plan << "12" << "q4" << QStringList{"multi", "question", "topic"} << 1 << 0;
        // A look-up that finds nothing, for whatever reason, sends no signal at all, not even the
        // failure signal.
        QTest::newRow("both ids empty") << "" << "" << "q6" << QStringList{} << 0 << 0;
        QTest::newRow("unknown column") << plan << "99" << "q6" << QStringList{} << 0 << 0;
        QTest::newRow("unknown question") << plan << "12" << "q0" << QStringList{} << 0 << 0;
        QTest::newRow("ids that are no numbers") << "x" << "y" << "q6" << QStringList{} << 0 << 0;
    }
    void filterQuestionInfo()
    {
        QFETCH(QString, plan);
        QFETCH(QString, column);
        QFETCH(QString, question);
        QFETCH(QStringList, emitted);
        QFETCH(int, answers);
        QFETCH(int, photos);
        QSignalSpy info(m_adapter.get(), &CloudClassAdapterCore::sigQuestionInfo);
        QSignalSpy target(m_adapter.get(), &CloudClassAdapterCore::sigLearningTarget);
        m_adapter->filterQuestionInfo(plan, column, question);
        QCOMPARE(m_signals, emitted);
        if (!target.isEmpty())
            QCOMPARE(target.first().first().toJsonObject().value("content").toString(), QStringLiteral("page two"));
        if (!info.isEmpty()) {
            const QJsonArray a = info.first().at(1).toJsonArray();
            const QJsonArray p = info.first().at(2).toJsonArray();
            QCOMPARE(a.size(), answers);
            QCOMPARE(p.size(), photos);
            // False marks a question taken from the store; questionDetailForm expects true for one
            // fetched from the platform.
            QCOMPARE(info.first().at(3).toBool(), false);
            if (question == "q6") {
                // The parts' answers, not the composite's own; the second part's images.
                QCOMPARE(a.at(0).toArray().first().toString(), QStringLiteral("A"));
                QCOMPARE(p.at(0).toArray().first().toString(), QStringLiteral("p1.png"));
                QCOMPARE(p.at(1).toArray().first().toString(), QStringLiteral("w1.png"));
            }
        }
        // These look-ups work on the loaded list alone and must not send a request.
        QCOMPARE(m_stub.count(), 0);
    }

    void findItemById_data()
    {
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("learning column, two pages") << qint64(11) << "r1" << QStringList{"target"};
        // Here "page" comes last and there is no "topic", while filterQuestionInfo sends "topic"
        // for the same question and no "page".
        QTest::newRow("question column") << qint64(12) << "q4" << QStringList{"multi", "question", "page"};
        // The column exists, but without a question id nothing is picked from it.
        QTest::newRow("empty question id") << qint64(11) << "" << QStringList{};
        QTest::newRow("unknown column") << qint64(77) << "q4" << QStringList{};
    }
    void findItemById()
    {
        QFETCH(qint64, item);
        QFETCH(QString, question);
        QFETCH(QStringList, emitted);
        QSignalSpy page(m_adapter.get(), &CloudClassAdapterCore::sigShowPage);
        m_adapter->findItemById(7001, kPlan, item, question);
        QCOMPARE(m_signals, emitted);
        if (item == 12)
            QCOMPARE(page.first(), (QList<QVariant>{1, 3}));
    }

    void findItemShowsTheFirstOfSeveralPages()
    {
        // This plan uses 0 as item id and item type, values that could be mistaken for "not
        // found", and has one resource with three contents.
        m_stub.setJson(kList, R"({"result":"success","data":[{"planType":1,"planInfo":{"planId":3,"items":[)"
                              R"({"itemId":0,"itemType":0,"resourceContents":[{"resourceId":"a","resourceContents":[)"
                              R"({"content":"one"},{"content":"two"},{"content":"three"}]}]}]}}]})");
        m_adapter->getLessonList();
        // The adapter has its list by now, so the shared reply can go back to what init of the
        // next test needs.
        m_stub.setJson(kList, fixture("plans.json"));
        QSignalSpy page(m_adapter.get(), &CloudClassAdapterCore::sigShowPage);
        QSignalSpy target(m_adapter.get(), &CloudClassAdapterCore::sigLearningTarget);
        // Item 0 counts as found, with type 0.
        m_adapter->findItemById(0, 3, 0, "a");
        QCOMPARE(m_signals, (QStringList{"page", "target"}));
        QCOMPARE(page.first(), (QList<QVariant>{1, 4}));
        // The signalled object is the first content with the item type added. The whole object is
        // compared, so no further key may appear.
        const QJsonObject first = objectOf(R"({"itemType":0,"content":"one"})");
        QCOMPARE(target.first().first().toJsonObject(), first);
    }

    void questionDetailForm()
    {
        m_stub.setJson(kDetail, fixture("questiondetail.json"));
        QSignalSpy info(m_adapter.get(), &CloudClassAdapterCore::sigQuestionInfo);
        m_adapter->findQuestionDetailById(7001, kPlan, 12, "q6");
        QCOMPARE(info.count(), 1);
        const HttpStub::Request r = m_stub.lastRequest(kDetail);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QStringList keys;
        // Takes the text before each "=" to get the field names in the order they were sent.
        for (const QByteArray &pair : r.body.split('&'))
            keys << QString::fromLatin1(pair.left(pair.indexOf('=')));
        // The fields are sent in alphabetical order, and the signature follows after them.
        QCOMPARE(keys, (QStringList{"apiVersion", "appVersion", "itemId", "lessonId", "planId", "questionId",
                                    "timestamp", "token", "userType", "sign"}));
        // The "&" after the value makes sure the id ends there and is written in plain digits, not
        // in a form with an exponent.
        QVERIFY(r.body.contains("planId=5000000000123&"));
        QVERIFY(r.body.contains("userType=TEA&"));
        QVERIFY2(r.signValid, r.body.constData());
        QCOMPARE(r.sign, r.sign.toUpper());

        // A composite: one answer per part, empty image arrays left out; the held question replaced.
        QCOMPARE(info.first().at(1).toJsonArray().size(), 3);
        // Empty image lists are left out of a fetched question, whereas a look-up in the store
        // passes them on, as questionsOfWrongTypes checks.
        QCOMPARE(info.first().at(2).toJsonArray().size(), 1);
        QCOMPARE(info.first().at(3).toBool(), true);
        // The reply's data replaces the held question as a whole; nothing of the old one is merged
        // in.
        QCOMPARE(m_adapter->itemEntries().value(12).value("q6"), objectOf(fixture("questiondetail.json")).value("data").toObject());
    }

    void questionDetailNotHeldLeavesTheStore()
    {
        // Question q9 is not in column 12. It has one filled and one empty image list, so one list
        // is expected in the signal.
        m_stub.setJson(kDetail, R"({"result":"success","data":{"id":"q9","questionType":4,"answer":["x"],"photos":["a.png"],"writeImages":[]}})");
        const auto before = m_adapter->itemEntries();
        QSignalSpy info(m_adapter.get(), &CloudClassAdapterCore::sigQuestionInfo);
        m_adapter->findQuestionDetailById(7001, kPlan, 12, "q9");
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().at(1).toJsonArray().size(), 1);
        QCOMPARE(info.first().at(2).toJsonArray().size(), 1);
        // The fetched question is shown but not added: the store replaces questions it holds and
        // takes in no new ones.
        QCOMPARE(m_adapter->itemEntries(), before);
    }

    // A rejected, an unreadable and an absent reply all end the same way, with the failure signal
    // alone and the store unchanged. The silent row ends through the 400 ms limit from init.
    void questionDetailFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::newRow("failed result") << QByteArray(R"({"result":"fail"})") << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
        QTest::newRow("silence") << QByteArray() << true;
    }
    void questionDetailFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        if (silent)
            m_stub.setNeverAnswer(kDetail);
        else
            m_stub.setJson(kDetail, body);
        const auto before = m_adapter->itemEntries();
        m_adapter->findQuestionDetailById(7001, kPlan, 12, "q6");
        QCOMPARE(m_signals, QStringList{"fail"});
        QCOMPARE(m_adapter->itemEntries(), before);
        // The silent reply would otherwise stay in force for later tests that ask for a detail.
        m_stub.clearReply(kDetail);
    }

    void correctionSentAndHeldQuestionRebuilt()
    {
        m_stub.setJson(kComment, fixture("comment-part.json"));
        QSignalSpy done(m_adapter.get(), &CloudClassAdapterCore::sigCorreSuccess);
        // The comment names both the question and one of its parts, so the platform's reply
        // describes part c2 and not the whole question.
        const QJsonObject comment = objectOf(R"({"questionId":"q6","childQuestionId":"c2","remarkUrl":"u","remarkTime":12,)"
                                             R"("errorType":2,"errorTypeId":9,"errorName":"计算错误","score":4.5,"questionStatus":2})");
        m_adapter->saveTeacherComment(7001, QString::number(kPlan), 12, comment);
        QCOMPARE(done.count(), 1);
        const HttpStub::Request r = m_stub.lastRequest(kComment);
        QVERIFY(r.signValid);
        // The score keeps its fraction when it is turned into text.
        QCOMPARE(r.param("score"), QStringLiteral("4.5"));
        QCOMPARE(r.param("planId"), QString::number(kPlan));
        QCOMPARE(r.param("errorType"), QStringLiteral("2"));
        QCOMPARE(r.param("errorName"), QStringLiteral("计算错误"));
        // The comment object holds this key, but it is not passed on: the request does not simply
        // copy every key it is given.
        QVERIFY(!r.hasParam("errorTypeId"));

        const QJsonObject held = m_adapter->itemEntries().value(12).value("q6");
        QVERIFY(!held.contains("extra"));
        // A composite is rebuilt from a fixed set of keys, so its size is known and a key outside
        // that set, such as "extra", is gone afterwards.
        QCOMPARE(held.size(), 29);
        QCOMPARE(held.value("score").toDouble(), 4.5);
        QCOMPARE(held.value("studentScore").toDouble(), 2.5);
        QCOMPARE(held.value("orderNumber").toInt(), 1);
        const QJsonArray parts = held.value("childQuestionInfo").toArray();
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).toObject().value("id").toString(), QStringLiteral("c1"));
        // The part with the matching id is replaced in its place by the reply's data. The parts
        // before and after it keep their order.
        QCOMPARE(parts.at(1).toObject(), objectOf(fixture("comment-part.json")).value("data").toObject());
        QCOMPARE(parts.at(2).toObject().value("id").toString(), QStringLiteral("c3"));
    }

    // The success signal and the change of the store are separate results. A success without data
    // is signalled but changes nothing, and a success for a question that is not held is not
    // signalled.
    void correctionOutcomes_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("successes");
        QTest::addColumn<bool>("replaced");
        // A question without parts is not rebuilt key by key; it becomes the reply's data,
        // including keys it did not have before.
        QTest::newRow("plain question becomes data") << "q4" << QByteArray(R"({"result":"success","data":{"id":"q4","questionType":4,"new":1}})") << 1 << true;
        QTest::newRow("question not held") << "q0" << QByteArray(R"({"result":"success","data":{"id":"q0"}})") << 0 << false;
        QTest::newRow("success without data") << "q4" << QByteArray(R"({"result":"success"})") << 1 << false;
        QTest::newRow("rejected") << "q4" << QByteArray(R"({"result":"fail","data":{"id":"q4"}})") << 0 << false;
        QTest::newRow("not JSON") << "q4" << QByteArray("busy") << 0 << false;
    }
    void correctionOutcomes()
    {
        QFETCH(QString, question);
        QFETCH(QByteArray, reply);
        QFETCH(int, successes);
        QFETCH(bool, replaced);
        m_stub.setJson(kComment, reply);
        const QJsonObject before = m_adapter->itemEntries().value(12).value("q4");
        QSignalSpy done(m_adapter.get(), &CloudClassAdapterCore::sigCorreSuccess);
        m_adapter->saveTeacherComment(7001, "p", 12, QJsonObject{{"questionId", question}, {"score", 3}});
        QCOMPARE(done.count(), successes);
        // The request goes out in every row, also for a question the adapter does not hold. The
        // plan id is passed as text, so "p" does not prevent it.
        QCOMPARE(m_stub.count(kComment), 1);
        const QJsonObject after = m_adapter->itemEntries().value(12).value("q4");
        if (replaced)
            QCOMPARE(after, objectOf(reply).value("data").toObject());
        else
            QCOMPARE(after, before);
    }

    void rebuildKeepsTypedKeys()
    {
        // Apart from questionType, each value has a type that does not fit its key. Qt's
        // converters then give their defaults: "yes" is no boolean and becomes false, the text "5"
        // becomes the score 0, and the number 7 becomes an empty id.
        const QJsonObject held = objectOf(R"({"questionType":6,"difficulty":2.5,"haschild":"yes","id":7,"score":"5",)"
                                          R"("knowledges":{},"childQuestionInfo":"not an array"})");
        // There is no usable list of parts, so the corrected part c1 has nothing to replace and is
        // not appended: the list stays empty.
        const QJsonObject n = CloudClassAdapterCore::rebuildComposite(held, QJsonObject{{"id", "c1"}});
        QCOMPARE(n.value("difficulty").toInt(), 0);
        QCOMPARE(n.value("haschild").toBool(), false);
        QCOMPARE(n.value("id").toString(), QString());
        QCOMPARE(n.value("score").toDouble(), 0.0);
        QVERIFY(n.value("knowledges").isArray());
        QCOMPARE(n.value("childQuestionInfo").toArray().size(), 0);
        QCOMPARE(n.value("questionType").toInt(), 6);
    }

    void questionsOfWrongTypes()
    {
        // Questions that are no objects, a question type given as text and parts of mixed types
        // must not stop the loading. The last item id is 2 to the power of 53 plus 1, the first
        // whole number a double cannot hold.
        m_stub.setJson(kList, "{\"result\":\"success\",\"data\":[{\"planType\":1,\"planInfo\":{\"planId\":4,\"items\":["
                              "{\"itemId\":41,\"itemType\":1,\"questionInfos\":[7,\"text\",{\"id\":\"b\",\"questionType\":\"6\","
                              "\"childQuestionInfo\":{\"id\":\"x\"},\"answer\":\"no\"},{\"id\":\"c\",\"questionType\":6,"
                              "\"childQuestionInfo\":[1,\"two\",{\"questionType\":5,\"photos\":\"p\"}]}]},"
                              "{\"itemId\":9007199254740993,\"itemType\":1}]}}]}");
        m_adapter->getLessonList();
        m_stub.setJson(kList, fixture("plans.json"));
        QSignalSpy info(m_adapter.get(), &CloudClassAdapterCore::sigQuestionInfo);
        m_adapter->filterQuestionInfo("4", "41", "b");
        m_adapter->filterQuestionInfo("4", "41", "c");
        m_adapter->findItemById(0, 4, 41, "c");
        // Each of the three calls sends one signal, so question "b" is shown too, in spite of its
        // text type and its parts being no array.
        QCOMPARE(info.count(), 3);
        // The composite's three parts give three answers; the type-5 part its two (empty) image lists.
        QCOMPARE(info.at(1).at(1).toJsonArray().size(), 3);
        QCOMPARE(info.at(1).at(2).toJsonArray().size(), 2);
        m_stub.setJson(kComment, "{\"result\":\"success\",\"data\":{\"id\":\"two\"}}");
        m_adapter->saveTeacherComment(0, "4", 41, QJsonObject{{"questionId", "c"}, {"score", "high"}});
        // A score that is no number is sent as 0, and the correction still goes out.
        QCOMPARE(m_stub.lastRequest(kComment).param("score"), QStringLiteral("0"));
        // The number of parts must not change, even though one of them is a bare number and
        // another a bare text.
        QCOMPARE(m_adapter->itemEntries().value(41).value("c").value("childQuestionInfo").toArray().size(), 3);
    }

    void studentAnswerAndImages()
    {
        m_stub.setJson(kAnswer, R"({"result":"success"})");
        // The values mix types on purpose. The lesson id given as a number arrives as "0" and the
        // item id given as text arrives unchanged, while the time used is taken from a number.
        m_adapter->saveStudentAnswer(objectOf(R"({"lessonId":7001,"itemId":"12","questionId":"q4","useTime":30,"photos":"a.png"})"));
        HttpStub::Request r = m_stub.lastRequest(kAnswer);
        // Unlike the corrections and the base image, saved answers are sent without a signature,
        // though the token is still included.
        QVERIFY(!r.hasParam("sign"));
        QCOMPARE(r.param("lessonId"), QStringLiteral("0"));
        QCOMPARE(r.param("itemId"), QStringLiteral("12"));
        QCOMPARE(r.param("useTime"), QStringLiteral("30"));
        QCOMPARE(r.param("childQuestionId"), QString());
        QVERIFY(r.hasParam("token"));

        m_stub.setJson(kBaseImage, R"({"result":"success"})");
        m_adapter->saveBaseImage(7001, kPlan, 11, "", "r1", "http://img/base.png", 800, 600);
        r = m_stub.lastRequest(kBaseImage);
        QVERIFY(r.signValid);
        // An empty value alone could also mean that the field is absent, so its presence is
        // checked separately: the empty question id has to be sent along.
        QVERIFY(r.hasParam("questionId"));
        QCOMPARE(r.param("questionId"), QString());
        QCOMPARE(r.param("resourceId"), QStringLiteral("r1"));
        QCOMPARE(r.param("planId"), QString::number(kPlan));
        QCOMPARE(r.param("width"), QStringLiteral("800"));
    }
};

QTEST_MAIN(TestCloudClassQuestions)
#include "tst_cloudclassquestions.moc"
