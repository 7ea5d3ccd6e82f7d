// The document, media and emotion lists against the HTTP stub: the signed
// bodies the platform checks, what each answer builds, and answers that are
// late, broken or missing.

#include "GroupdeskRecords.h"
#include "HttpStub.h"
#include "NetManager.h"
#include "NetworkAccessManagerInfor.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Posts requests from a NetworkAccessManagerInfor to a local HTTP stub and checks both ends: the
// body that arrives there, and the signals, lookups and shared maps that come out of the answer.
// The lesson values and the document maps live in the StudentData and TemporaryParameter
// singletons, so they outlast a single test. initTestCase fills the lesson record once, and init
// clears the stub, the document maps and the app version before each test. A test that needs an
// answer sets it first, attaches its signal spies, sends the request and then lets the event loop
// run until the result is there.
const char kDocPath[] = "/lesson/getStuLessonDocList";
const char kMediaPath[] = "/lesson/getMediaList";
const char kGifPath[] = "/version/getEmotion";

QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Order and duplicates are kept, because the caller compares the whole list by position.
QStringList keysOf(const HttpStub::Pairs &pairs)
{
    QStringList keys;
    for (const auto &pair : pairs)
        keys.append(pair.first);
    return keys;
}

// "Unit 2" comes before "Unit 1", so a list sorted by name would differ from the reply. 4294967306
// is 2^32 + 10: an id cut to 32 bits would turn into 10.
QJsonObject docList()
{
    // Each child id gets an object of its own, which is the shape the parser has to unpack into
    // plain id strings.
    auto doc = [](const char *name, qint64 id, QList<qint64> children) {
        QJsonArray childDocs;
        for (qint64 child : children)
            childDocs.append(QJsonObject{{"docId", child}});
        return QJsonObject{{"docName", name}, {"docId", id}, {"childDocs", childDocs}};
    };
    // Reply order is not name order; ids beyond 32 bits stay whole.
    return QJsonObject{{"data", QJsonArray{doc("Unit 2", 20, {201, 202}), doc("Unit 1", 4294967306LL, {101})}}};
}

using Request = std::function<void(NetworkAccessManagerInfor &)>;

} // namespace

// Lets a std::function travel through the QVariant cells of a test table. The macro has to stand
// at global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Request)

class TestNetworkAccessManagerInfor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void signedListBodies_data();
    void signedListBodies();
    void latin1Signature();
    void emotionRequestIsSentAsGiven();
    void emotionCatalogue();
    void documentListAndCoursewareMessage();
    void unknownDocumentMessage();
    void answersThatDoNotParse_data();
    void answersThatDoNotParse();
    void mediaOfferedForThePage();
    void failedReplyKeepsData();
    void lateReplyOfAnOlderRequestIsDropped();

private:
    // Waits until every manager of the object has finished n replies.
    static bool waitFinished(NetworkAccessManagerInfor &infor, int n);

    // One server serves the whole run, so the base address written into the record by initTestCase
    // stays valid for every test.
    HttpStub m_stub;
};

void TestNetworkAccessManagerInfor::initTestCase()
{
    // Comes first because the record below copies the stub's address. If it fails, QtTest runs
    // none of the test functions.
    QVERIFY(m_stub.start());
    // Selects the encoding behind expectedSign and signValid for all later requests.
    m_stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
    // The requests take the lesson values from groupdesk's record.
    GroupdeskRecords::handOut();
    StudentData *record = StudentData::gestance();
    record->m_apiUrl = m_stub.baseUrl().mid(int(qstrlen("http://")));
    record->m_teacher.userId = QStringLiteral("9001");
    record->m_lessonId = QStringLiteral("100000000000000001");
    record->m_apiVersion = QStringLiteral("2.5");
    record->m_appVersion = QStringLiteral("2.4.001");
    record->m_token = QStringLiteral("tok-4f9a2c");
}

void TestNetworkAccessManagerInfor::init()
{
    // Without this, a wait or lastRequest could be satisfied by a request of the test before.
    m_stub.clearRequests();
    for (const QString &path : {QString(kDocPath), QString(kMediaPath), QString(kGifPath)})
        m_stub.clearReply(path);
    TemporaryParameter *state = TemporaryParameter::gestance();
    // A page index left over here would replace the default of 1 that the message tests expect.
    state->m_coursewareChildren.clear();
    state->m_coursewarePageIndex.clear();
    // latin1Signature changes this value. Restoring it here also covers a test that returned early
    // on a failed check.
    StudentData::gestance()->m_appVersion = QStringLiteral("2.4.001");
}

// Counts finished replies from the moment of the call; those that finished earlier are not
// included. Gives up after five seconds and returns false. It serves the cases where no signal of
// the object itself can be awaited, because the reply is expected to be ignored.
bool TestNetworkAccessManagerInfor::waitFinished(NetworkAccessManagerInfor &infor, int n)
{
    QList<QSignalSpy *> spies;
    // Its requests go through this thread's shared manager.
    Q_UNUSED(infor)
    spies.append(new QSignalSpy(NetManager::forThisThread(), &QNetworkAccessManager::finished));
    QElapsedTimer clock;
    clock.start();
    int total = 0;
    while (clock.elapsed() < 5000) {
        // Each spy's count is cumulative, so the sum starts again from zero on every round.
        total = 0;
        for (QSignalSpy *spy : spies)
            total += spy->count();
        if (total >= n)
            break;
        // Runs the event loop, without which no reply could finish.
        QTest::qWait(10);
    }
    // Both ways out of the loop, success and timeout, pass here, so the spies are freed in either
    // case.
    qDeleteAll(spies);
    return total >= n;
}

void TestNetworkAccessManagerInfor::signedListBodies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Request>("request");
    // The rows store the call itself, so the same body checks run for both lists.
    QTest::newRow("document list") << kDocPath << Request([](NetworkAccessManagerInfor &i) { i.getCoursewareNameInfor(); });
    QTest::newRow("media list") << kMediaPath << Request([](NetworkAccessManagerInfor &i) { i.getVideoNameInfor(); });
}

void TestNetworkAccessManagerInfor::signedListBodies()
{
    QFETCH(QString, path);
    QFETCH(Request, request);

    NetworkAccessManagerInfor infor;
    request(infor);
    // The request is asynchronous. Waiting here makes sure that there is a request for lastRequest
    // to return.
    QVERIFY(m_stub.waitForRequests(path));
    const HttpStub::Request sent = m_stub.lastRequest(path);

    QCOMPARE(sent.method, QByteArray("POST"));
    // The parameters come in alphabetical order with sign after them, and the comparison covers
    // that order as well as the names.
    QCOMPARE(keysOf(sent.params), QStringList({"apiVersion", "appVersion", "lessonId", "timestamp", "token", "type",
                                               "userId", "sign"}));
    QVERIFY2(sent.signValid, qPrintable(sent.sign + " != " + sent.expectedSign));
    // A digest of 16 bytes in upper-case hex; lower-case digits would fail.
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(sent.sign).hasMatch());
    // Looks at the raw bytes, so the signature has to be the very last thing in the body and not
    // just one of the parsed pairs.
    QVERIFY(sent.body.endsWith("&sign=" + sent.sign.toLatin1()));
    QCOMPARE(sent.param("type"), QStringLiteral("TEA"));
    QCOMPARE(sent.param("userId"), QStringLiteral("9001"));
    QCOMPARE(sent.param("token"), QStringLiteral("tok-4f9a2c"));
    // Only the shape is checked, since the value changes from run to run.
    QVERIFY(QRegularExpression("^\\d{14}$").match(sent.param("timestamp")).hasMatch());
    QCOMPARE(sent.header("Content-Length").toInt(), sent.body.size());
    QVERIFY(sent.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    // The token travels in the signed body only.
    QVERIFY(sent.header("X-AUTH-TOKEN").isEmpty());
}

void TestNetworkAccessManagerInfor::latin1Signature()
{
    // A letter whose Latin-1 and UTF-8 bytes differ tells the two digests apart.
    StudentData::gestance()->m_appVersion = QString::fromUtf8("2.4.001-\xc3\xbc");
    NetworkAccessManagerInfor infor;
    infor.getCoursewareNameInfor();
    QVERIFY(m_stub.waitForRequests(kDocPath));
    const HttpStub::Request sent = m_stub.lastRequest(kDocPath);
    // The letter itself must arrive intact; the encoding in question is only that of the digest
    // input.
    QCOMPARE(sent.param("appVersion"), QString::fromUtf8("2.4.001-\xc3\xbc"));
    QVERIFY2(sent.signValid, qPrintable(sent.sign + " != " + sent.expectedSign));
    // The letter is the two bytes C3 BC in UTF-8 but the single byte FC in Latin-1. With plain
    // ASCII values both digests would be equal and this check could not hold.
    QVERIFY(sent.sign != HttpStub::signOf(sent.params, HttpStub::SignEncoding::Utf8));
}

void TestNetworkAccessManagerInfor::emotionRequestIsSentAsGiven()
{
    NetworkAccessManagerInfor infor;
    // The argument becomes the entire body: no lesson values and no signature are added.
    infor.getGifName(QStringLiteral("currentVersion=1"));
    QVERIFY(m_stub.waitForRequests(kGifPath));
    const HttpStub::Request sent = m_stub.lastRequest(kGifPath);
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.body, QByteArray("currentVersion=1"));
    // "currentVersion" has 14 characters, and "=1" makes it 16.
    QCOMPARE(sent.header("Content-Length"), QByteArray("16"));
}

void TestNetworkAccessManagerInfor::emotionCatalogue()
{
    // The id is a QJsonValue so that one helper can build groups with text ids and with a numeric
    // one.
    auto group = [](const QJsonValue &id, QList<QPair<int, const char *>> emotions) {
        QJsonArray ets;
        for (const auto &e : emotions)
            ets.append(QJsonObject{{"id", e.first}, {"url", e.second}});
        return QJsonObject{{"groupId", id}, {"ets", ets}};
    };
    // Groups and emotions are deliberately out of order, so the sorting has to come from the code
    // under test.
    const QJsonObject catalogue{{"data", QJsonObject{{"emotions", QJsonArray{
        group("2", {{1, "b1"}}),
        group("1", {{30, "a30"}, {4, "a4"}, {12, "a12"}}),
        group("10", {{1, "j1"}}),
        group(7, {{1, "numeric id"}}),
        group("2", {{5, "b5"}})}}}}};
    m_stub.setJson(kGifPath, json(catalogue));

    NetworkAccessManagerInfor infor;
    QSignalSpy groups(&infor, &NetworkAccessManagerInfor::sigSenGroundNum);
    infor.getGifName(QStringLiteral("currentVersion=1"));
    QVERIFY(groups.wait(5000));
    // "2" twice is one group (the later wins); the numeric id reads as "".
    QCOMPARE(groups.at(0).at(0).toInt(), 4);
    // The index is one less than the group id: 0 reads group "1" and 9 reads group "10". Emotions
    // are ordered by number, giving 4, 12, 30, where text order would give 12, 30, 4.
    QCOMPARE(infor.getGifUrlPath(0), QStringList({"a4", "a12", "a30"}));
    // Only "b5" is left: the second group "2" replaces the first and is not merged with it.
    QCOMPARE(infor.getGifUrlPath(1), QStringList({"b5"}));
    QCOMPARE(infor.getGifUrlPath(9), QStringList({"j1"}));
    // An index with no group behind it, in a gap or below zero, gives an empty list.
    QCOMPARE(infor.getGifUrlPath(2), QStringList());
    QCOMPARE(infor.getGifUrlPath(-1), QStringList());
}

void TestNetworkAccessManagerInfor::documentListAndCoursewareMessage()
{
    m_stub.setJson(kDocPath, json(docList()));
    // The page index is keyed by document id, not by name. Only "Unit 1" gets one, so "Unit 2"
    // shows the default page.
    TemporaryParameter::gestance()->m_coursewarePageIndex.insert(QStringLiteral("4294967306"), 4);

    NetworkAccessManagerInfor infor;
    QSignalSpy names(&infor, &NetworkAccessManagerInfor::sigCoursewareNameList);
    QSignalSpy message(&infor, &NetworkAccessManagerInfor::sigSendCoursewareNameInfor);
    infor.getCoursewareNameInfor();
    QVERIFY(names.wait(5000));
    QCOMPARE(names.at(0).at(0).value<QList<QString>>(), QList<QString>({"Unit 2", "Unit 1"}));
    // The children are keyed by document name and held as text, although the reply carries
    // numbers.
    QCOMPARE(TemporaryParameter::gestance()->m_coursewareChildren.value("Unit 2"), QStringList({"201", "202"}));

    const QString base = m_stub.baseUrl() + QStringLiteral("/lesson/viewStuLessonDoc?userId=9001&docId=");
    infor.sendCoursewareNameInfor(QStringLiteral("Unit 1"));
    infor.sendCoursewareNameInfor(QStringLiteral("Unit 2"));
    // Read without waiting, so each message has to be emitted inside the call.
    QCOMPARE(message.count(), 2);
    const QJsonObject unit1 = QJsonDocument::fromJson(message.at(0).at(0).toString().toUtf8()).object();
    // Compares the whole object, so an extra or missing key fails. docId and pageIndex are strings
    // here, and the large id keeps all its digits.
    QCOMPARE(unit1, QJsonObject({{"command", "courware"}, {"domain", "draw"},
                                 {"content", QJsonObject{{"docId", "4294967306"}, {"pageIndex", "4"},
                                                         {"urls", QJsonArray{base + "101"}}}}}));
    const QJsonObject unit2 = QJsonDocument::fromJson(message.at(1).at(0).toString().toUtf8()).object();
    // One address per child document, in reply order, and page "1" because no index was stored for
    // id 20.
    QCOMPARE(unit2.value("content").toObject(),
             QJsonObject({{"docId", "20"}, {"pageIndex", "1"}, {"urls", QJsonArray{base + "201", base + "202"}}}));
    // Compact text, as the board sends it on.
    QVERIFY(!message.at(1).at(0).toString().contains(QLatin1Char('\n')));
}

void TestNetworkAccessManagerInfor::unknownDocumentMessage()
{
    NetworkAccessManagerInfor infor;
    QSignalSpy message(&infor, &NetworkAccessManagerInfor::sigSendCoursewareNameInfor);
    // An unknown name still sends a message, with an empty id and no addresses, and needs no
    // request beforehand.
    infor.sendCoursewareNameInfor(QStringLiteral("nothing of that name"));
    const QJsonObject content =
        QJsonDocument::fromJson(message.at(0).at(0).toString().toUtf8()).object().value("content").toObject();
    QCOMPARE(content, QJsonObject({{"docId", ""}, {"pageIndex", "1"}, {"urls", QJsonArray()}}));
}

void TestNetworkAccessManagerInfor::answersThatDoNotParse_data()
{
    QTest::addColumn<QByteArray>("body");
    // The four bodies fail at different stages: no JSON at all, no bytes, a root that is not an
    // object, and an object whose data is not a container.
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("an array") << QByteArray("[1,2]");
    QTest::newRow("data of the wrong type") << QByteArray("{\"data\":\"none\"}");
}

void TestNetworkAccessManagerInfor::answersThatDoNotParse()
{
    QFETCH(QByteArray, body);
    HttpStub::Reply reply;
    reply.body = body;
    for (const char *path : {kDocPath, kMediaPath, kGifPath})
        m_stub.setReply(path, reply);
    // Planted so that the last check can show that an unreadable answer empties the held list. A
    // failed reply, in contrast, leaves it alone.
    TemporaryParameter::gestance()->m_coursewareChildren.insert(QStringLiteral("old"), {QStringLiteral("1")});

    NetworkAccessManagerInfor infor;
    QSignalSpy names(&infor, &NetworkAccessManagerInfor::sigCoursewareNameList);
    QSignalSpy media(&infor, &NetworkAccessManagerInfor::sigSendVideoNameInfor);
    QSignalSpy groups(&infor, &NetworkAccessManagerInfor::sigSenGroundNum);
    infor.getCoursewareNameInfor();
    infor.getVideoNameInfor();
    infor.getGifName(QStringLiteral("currentVersion=1"));
    // The three answers may arrive in any order, so the sum is awaited and each signal is looked
    // at afterwards.
    QTRY_COMPARE(names.count() + media.count() + groups.count(), 3);
    QCOMPARE(names.at(0).at(0).value<QList<QString>>(), QList<QString>());
    QCOMPARE(media.at(0).at(0).toStringList(), QStringList());
    QCOMPARE(groups.at(0).at(0).toInt(), 0);
    QVERIFY(TemporaryParameter::gestance()->m_coursewareChildren.isEmpty());
}

void TestNetworkAccessManagerInfor::mediaOfferedForThePage()
{
    auto medium = [](const char *type, qint64 docFid, int pageNo, const char *name, const char *url) {
        return QJsonObject{{"mediaType", type}, {"docFid", docFid}, {"pageNo", pageNo}, {"docName", name}, {"fileUrl", url}};
    };
    // Seen from document 55, page 3, the entries for document 56 and for page 4 must drop out. So
    // must the one typed "lesson", because types are matched case-sensitively.
    const QJsonObject list{{"data", QJsonArray{
        medium("LESSON", 0, 0, "welcome.mp3", "http://m/welcome.mp3"),
        medium("DOC", 55, 0, "unit.mp4", "http://m/unit.mp4"),
        medium("DOC", 56, 0, "other unit.mp4", "http://m/other.mp4"),
        medium("PAGE", 55, 3, "page3.mp3", "http://m/page3.mp3"),
        medium("PAGE", 55, 4, "page4.mp3", "http://m/page4.mp3"),
        medium("LESSON_DOC", 55, 0, "both.mp3", "http://m/both.mp3"),
        medium("lesson", 55, 3, "lower case.mp3", "http://m/lower.mp3")}}};
    m_stub.setJson(kMediaPath, json(list));
    TemporaryParameter *state = TemporaryParameter::gestance();
    // The current document is held as text while docFid is a number in the reply, so the match has
    // to bridge the two.
    state->m_currentCoursewareId = QStringLiteral("55");
    state->m_currentPageNo = 3;

    NetworkAccessManagerInfor infor;
    QSignalSpy offered(&infor, &NetworkAccessManagerInfor::sigSendVideoNameInfor);
    infor.getVideoNameInfor();
    QVERIFY(offered.wait(5000));
    QStringList names = offered.at(0).at(0).toStringList();
    // Sorted, so the check does not depend on the order in which the kinds are collected. The five
    // names are two lesson media, two document media and one page medium.
    names.sort();
    // LESSON_DOC counts as lesson medium and as document medium.
    QCOMPARE(names, QStringList({"both.mp3", "both.mp3", "page3.mp3", "unit.mp4", "welcome.mp3"}));
    QCOMPARE(infor.getVideoFileUrlName(QStringLiteral("page3.mp3")), QStringLiteral("http://m/page3.mp3"));
    // This entry was in the reply but is not offered for document 55, so its address cannot be
    // looked up either.
    QCOMPARE(infor.getVideoFileUrlName(QStringLiteral("other unit.mp4")), QString());

    // The next page offers its own media from what is held.
    state->m_currentPageNo = 4;
    // Filters the held list again and emits at once; no new request is needed.
    infor.setFileUrlName();
    names = offered.at(1).at(0).toStringList();
    QVERIFY(names.contains("page4.mp3"));
    QVERIFY(!names.contains("page3.mp3"));
}

void TestNetworkAccessManagerInfor::failedReplyKeepsData()
{
    m_stub.setJson(kDocPath, json(docList()));
    NetworkAccessManagerInfor infor;
    QSignalSpy names(&infor, &NetworkAccessManagerInfor::sigCoursewareNameList);
    infor.getCoursewareNameInfor();
    QVERIFY(names.wait(5000));

    // The body is valid and would empty the list if it were parsed, so only the status can keep
    // the data.
    m_stub.setStatus(kDocPath, 500, "{\"data\":[]}");
    infor.getCoursewareNameInfor();
    // No list signal is expected, so the test waits for the reply itself. The count starts after
    // the first answer, which makes 1 the failed one.
    QVERIFY(waitFinished(infor, 1));
    QCOMPARE(names.count(), 1);
    QCOMPARE(TemporaryParameter::gestance()->m_coursewareChildren.size(), 2);
    QSignalSpy message(&infor, &NetworkAccessManagerInfor::sigSendCoursewareNameInfor);
    // Shows that the ids behind the names survive too; a lost entry would give an empty docId.
    infor.sendCoursewareNameInfor(QStringLiteral("Unit 2"));
    QVERIFY(message.at(0).at(0).toString().contains(QLatin1String("\"docId\":\"20\"")));
}

void TestNetworkAccessManagerInfor::lateReplyOfAnOlderRequestIsDropped()
{
    HttpStub::Reply late;
    late.body = "{\"data\":[{\"docName\":\"stale\",\"docId\":1,\"childDocs\":[]}]}";
    late.delayMs = 300;
    // The queued answer goes to the first request, and the standing one set next goes to the
    // second.
    m_stub.enqueueReply(kDocPath, late);
    m_stub.setJson(kDocPath, json(docList()));

    NetworkAccessManagerInfor infor;
    QSignalSpy names(&infor, &NetworkAccessManagerInfor::sigCoursewareNameList);
    infor.getCoursewareNameInfor();
    // The first request has to reach the stub before the second is sent, or the second might take
    // the delayed answer.
    QVERIFY(m_stub.waitForRequests(kDocPath, 1));
    infor.getCoursewareNameInfor();
    // Counting starts only here; the 300 ms delay keeps the first reply open until then. Both must
    // finish, or the stale one could still arrive after the check.
    QVERIFY(waitFinished(infor, 2));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.at(0).at(0).value<QList<QString>>(), QList<QString>({"Unit 2", "Unit 1"}));
}

// A core application is enough, since only the event loop is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestNetworkAccessManagerInfor)
#include "tst_networkaccessmanagerinfor.moc"
