// The previewer's lesson documents, media list and work orders against the
// HTTP stub: the paths and signed bodies, the empty media list that gives no
// signal, the media offered for the current document and page, the work
// order's success rule and bound.
#include "HttpStub.h"
#include "LessonValues.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/board/PreviewerNetworkAccessManagerInfor.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {
const char kDocs[] = "/v2.4/lesson/getStuLessonDocList";
const char kMedia[] = "/v2.4/lesson/getTrailAndVoice";
const char kOrder[] = "/v2.4/tea/workorder/addWorkOrder";

// One lesson-wide entry, one for document 501 and two for its pages 2 and 3, so each rule of the
// selection has something to pick or leave out. docFid is a number here, while the current
// document is held as a string.
const QByteArray kMediaList =
    "{\"result\":\"success\",\"data\":["
    "{\"mediaType\":\"LESSON\",\"docName\":\"intro.mp3\",\"fileUrl\":\"http://m/intro.mp3\"},"
    "{\"mediaType\":\"DOC\",\"docFid\":501,\"docName\":\"doc.mp3\",\"fileUrl\":\"http://m/doc.mp3\"},"
    "{\"mediaType\":\"PAGE\",\"docFid\":501,\"pageNo\":2,\"docName\":\"page2.mp3\",\"fileUrl\":\"http://m/p2.mp3\"},"
    "{\"mediaType\":\"PAGE\",\"docFid\":501,\"pageNo\":3,\"docName\":\"page3.mp3\",\"fileUrl\":\"http://m/p3.mp3\"}]}";

// Reads fileName, the key used in the offered list, whereas the service calls the same value
// docName.
QStringList namesOf(const QJsonArray &array)
{
    QStringList names;
    for (const QJsonValue &value : array)
        names << value.toObject().value("fileName").toString();
    return names;
}
} // namespace

class TestNetworkInfor : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    // Made anew for every test and row, so no media list or late reply is carried over.
    std::unique_ptr<previewer::NetworkAccessManagerInfor> m_infor;

private slots:
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        QVERIFY(m_stub.start());
        previewer::StudentData *record = previewer::StudentData::getInstance();
        record->m_lessonId = "7001";
        record->m_apiVersion = "2.5";
        record->m_appVersion = "3.1.0";
        // The characters +, / and = have a meaning in form data. An unescaped + would arrive as a
        // blank, which the token check in documentList() would notice.
        record->m_token = "tok+9/=";
        record->m_teacher.userId = "2002";
        record->m_deviceInfo = "Linux x86_64";
        const QString api = m_stub.baseUrl().mid(7) + "/v2.4";
        // The address is captured by value because the accessor outlives this function. The other
        // values are read from the record at each call, so later changes to it take effect.
        LessonValues::setAccessor([api] {
            const previewer::StudentData *r = previewer::StudentData::getInstance();
            LessonValues values;
            values.apiUrl = api;
            values.lessonId = r->m_lessonId;
            values.teacherId = r->m_teacher.userId;
            values.apiVersion = r->m_apiVersion;
            values.appVersion = r->m_appVersion;
            values.token = r->m_token;
            return values;
        });
        TemporaryParameter::gestance()->m_networkDescription = "wired";
    }

    void init()
    {
        m_stub.clearRequests();
        // The document and media requests are signed over Latin-1 bytes. workOrder() switches the
        // stub to UTF-8, so the setting is restored before each test.
        m_stub.setSignEncoding(HttpStub::SignEncoding::Latin1);
        m_infor.reset(new previewer::NetworkAccessManagerInfor);
        m_infor->setApiHost(m_stub.baseUrl().mid(7) + "/v2.4");
        m_infor->setWorkOrderTimeout(1500);
        // An empty id and page -1 mean that no document is open, the state in which only
        // lesson-wide media are offered.
        TemporaryParameter::gestance()->m_currentCoursewareId.clear();
        TemporaryParameter::gestance()->m_currentPageNo = -1;
    }

    void metaObjectOrder()
    {
        const QMetaObject &meta = previewer::NetworkAccessManagerInfor::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() leaves out what is inherited from QObject. The meta-object
        // lists signals before slots, each in the order of declaration, so moving or adding one
        // changes this list.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            names << QString::fromLatin1(meta.method(i).name());
        QCOMPARE(names, QStringList({"sendRetInfor", "sigCoursewareName", "sigVideoName", "sigGifUrlPathName",
                                     "sigSenGroundNum", "sigCoursewareNameList", "sigSendCoursewareNameInfor",
                                     "sigSendVideoNameInfor", "sigAddWorkOrder", "sigSendUrlHttp", "replyFinished",
                                     "replyGifFinished", "replyVideoFinished", "onSigGifUrlPathName",
                                     "onSigCoursewareName", "onSigVideoName", "getGifName", "getGifUrlPath",
                                     "getCoursewareNameInfor", "sendCoursewareNameInfor", "getVideoNameInfor",
                                     "setFileUrlName", "getVideoFileUrlName", "addWorkOrder"}));
        // The lookup is by full signature and gives -1 when there is no match, so this also fixes
        // the parameter type.
        QCOMPARE(meta.method(meta.indexOfSignal("sigSendVideoNameInfor(QJsonArray)")).parameterCount(), 1);
    }

    void documentList()
    {
        // The nested child document must not appear: only the name of the top-level entry is
        // expected in the list.
        m_stub.setJson(kDocs, "{\"result\":\"success\",\"data\":[{\"docName\":\"第一课\",\"docId\":\"D1\",\"childDocs\":[{\"docId\":\"C1\"}]}]}");
        QSignalSpy list(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigCoursewareNameList);
        m_infor->getCoursewareNameInfor();
        QVERIFY(list.wait(5000));
        QCOMPARE(list.first().first().value<QList<QString>>(), QList<QString>({"第一课"}));
        const HttpStub::Request r = m_stub.lastRequest(kDocs);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.param("userId"), QString("2002"));
        QCOMPARE(r.param("type"), QString("TEA"));
        QCOMPARE(r.param("lessonId"), QString("7001"));
        QCOMPARE(r.param("token"), QString("tok+9/="));
        QVERIFY(r.signValid); // over Latin-1
    }

    void emptyMediaListGivesNoSignal_data()
    {
        QTest::addColumn<QByteArray>("body");
        // In these four rows there is nothing to offer, whether the answer is valid but empty or
        // cannot be read at all.
        QTest::newRow("empty data") << QByteArray("{\"result\":\"success\",\"data\":[]}");
        QTest::newRow("no data") << QByteArray("{\"result\":\"success\"}");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
    }
    void emptyMediaListGivesNoSignal()
    {
        QFETCH(QByteArray, body);
        m_stub.setJson(kMedia, body);
        QSignalSpy video(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigVideoName);
        QSignalSpy offered(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigSendVideoNameInfor);
        m_infor->getVideoNameInfor();
        QVERIFY(m_stub.waitForRequests(kMedia));
        // A signal that should not come cannot be waited for. Once the request has arrived, 300 ms
        // give the reply time to be handled before the counts are checked.
        QTest::qWait(300);
        QCOMPARE(video.count(), 0);
        QCOMPARE(offered.count(), 0);
    }

    void mediaOfferedForDocumentAndPage()
    {
        m_stub.setJson(kMedia, kMediaList);
        QSignalSpy video(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigVideoName);
        QSignalSpy offered(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigSendVideoNameInfor);
        m_infor->getVideoNameInfor();
        QVERIFY(offered.wait(5000));
        QCOMPARE(video.count(), 1);
        // The first signal passes the reply on as plain text, unchanged; the second carries the
        // selection made from it.
        QCOMPARE(video.first().first().toString(), QString::fromUtf8(kMediaList));
        const HttpStub::Request r = m_stub.lastRequest(kMedia);
        QCOMPARE(r.param("type"), QString("TEA"));
        QVERIFY(r.signValid);
        // No current document: the lesson's media only.
        QJsonArray array = offered.first().first().toJsonArray();
        QCOMPARE(namesOf(array), QStringList({"intro.mp3"}));
        QCOMPARE(array.first().toObject().value("fileUrl").toString(), QString("http://m/intro.mp3"));
        // The current document and its page 2.
        TemporaryParameter::gestance()->m_currentCoursewareId = "501";
        TemporaryParameter::gestance()->m_currentPageNo = 2;
        // Selects again from the list already received. The result is read straight after the
        // call, without running the event loop, so no new reply can be involved.
        m_infor->setFileUrlName();
        array = offered.last().first().toJsonArray();
        // Lesson, document and page entries are added up in the order of the list; page 3 is left
        // out because page 2 is the current one.
        QCOMPARE(namesOf(array), QStringList({"intro.mp3", "doc.mp3", "page2.mp3"}));
        QCOMPARE(m_infor->getVideoFileUrlName("page2.mp3"), QString("http://m/p2.mp3"));
        // The lookup covers only what is offered at the moment. page3.mp3 is in the received list
        // but belongs to another page, so the address is empty.
        QCOMPARE(m_infor->getVideoFileUrlName("page3.mp3"), QString());
    }

    void workOrder_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::newRow("success SUCCESS") << QByteArray("{\"result\":\"success\",\"message\":\"SUCCESS\"}") << true;
        QTest::newRow("message success") << QByteArray("{\"result\":\"success\",\"message\":\"success\"}") << true;
        // The two fields are judged differently: message may be in either case, but result must be
        // lower-case, so SUCCESS there counts as a failure.
        QTest::newRow("result SUCCESS") << QByteArray("{\"result\":\"SUCCESS\",\"message\":\"SUCCESS\"}") << false;
        QTest::newRow("no message") << QByteArray("{\"result\":\"success\"}") << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
        // An empty answer makes the stub never reply, which tests the time limit.
        QTest::newRow("silent") << QByteArray() << false;
    }
    void workOrder()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        m_stub.setSignEncoding(HttpStub::SignEncoding::Utf8);
        if (answer.isEmpty())
            m_stub.setNeverAnswer(kOrder);
        else
            m_stub.setJson(kOrder, answer);
        QSignalSpy added(m_infor.get(), &previewer::NetworkAccessManagerInfor::sigAddWorkOrder);
        QElapsedTimer timer;
        timer.start();
        // The call returns only after the answer or the time limit, so the checks below need no
        // waiting. The & and = in the text would split the form body if they were not escaped.
        m_infor->addWorkOrder("2", "1", "板书&不显示=空白", "");
        // The limit was set to 1500 ms; 4000 leaves room for a slow machine and still catches a
        // call that waits much longer.
        QVERIFY(timer.elapsed() < 4000);
        QCOMPARE(added.count(), success ? 1 : 0);
        const HttpStub::Request r = m_stub.lastRequest(kOrder);
        QCOMPARE(r.param("appSysInfo"), QString("WIN"));
        QCOMPARE(r.param("appSource"), QString("LUMO"));
        QCOMPARE(r.param("appIp"), QString());
        QCOMPARE(r.param("imgUrl"), QString());
        // An empty image address must still be sent as a field. The comparison above cannot show
        // that by itself, as its expected value is an empty string.
        QVERIFY(r.hasParam("imgUrl"));
        QCOMPARE(r.param("content"), QString("板书&不显示=空白"));
        QCOMPARE(r.param("loginUserId"), QString("2002"));
        QCOMPARE(r.param("lessonFid"), QString("7001"));
        QCOMPARE(r.param("appDeviceInfo"), QString("Linux x86_64"));
        QCOMPARE(r.param("appNetwork"), QString("wired"));
        QVERIFY(r.signValid); // over UTF-8
        // Removes the reply or the silence set for this path, so that the next row starts without
        // it.
        m_stub.clearReply(kOrder);
    }
};

QTEST_MAIN(TestNetworkInfor)
#include "tst_networkinfor.moc"
