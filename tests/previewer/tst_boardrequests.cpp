// The board's lesson requests, exits, emotion pictures and the picture
// command after an upload, against the platform stub.
#include "BoardFakeLayer.h"
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "PreviewerPageImages.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QtTest>

namespace {
// The path as the stub sees it. Its "/v2.4" part comes from the API host given to the board in
// init, so the two must change together.
const QString kFinish = QStringLiteral("/v2.4/lesson/finishLesson");

// Lists the parameter names of a form body in the order sent, duplicates included, so that a test
// can check order as well as presence: "a=1&b=2" gives a, b.
QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    for (const QByteArray &pair : body.split('&'))
        keys.append(QString::fromLatin1(pair.left(pair.indexOf('='))));
    return keys;
}
} // namespace

class TestBoardRequests : public QObject
{
    Q_OBJECT

private:
    HttpStub m_stub;
    std::unique_ptr<GetOffsetImage> m_images;
    BoardFakeLayer *m_layer = nullptr;
    // Declared after the pictures it points to, so it is destroyed before them when the test
    // object goes.
    std::unique_ptr<previewer::TrailBoard> m_board;
    // Counts how often the board asked for the program to end.
    int m_ends = 0;

private slots:
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        QVERIFY(m_stub.start());
        previewer::StudentData *record = previewer::StudentData::getInstance();
        record->m_lessonId = "7001";
        record->m_appVersion = "3.1.0";
        record->m_token = "tok-9";
        record->m_teacher.userId = "2002";
        record->m_selfInfo.userId = "2002";
    }

    void init()
    {
        // The old board goes first because it holds a plain pointer to the pictures replaced
        // below.
        m_board.reset();
        // The stub serves the whole run, so its request log is emptied here to let each test count
        // from zero. Replies are kept apart from it, and tests that change the finish reply clear
        // it themselves.
        m_stub.clearRequests();
        m_images.reset(new GetOffsetImage(PreviewerPageImages::variant(false)));
        m_layer = new BoardFakeLayer;
        m_board.reset(new previewer::TrailBoard(m_images.get(), m_layer));
        m_board->setApiHost(m_stub.baseUrl().mid(7) + "/v2.4");
        // Short bounds keep the rows in which the stub never answers from holding up the run.
        m_board->setRequestTimeouts(1500, 1500, 1500);
        m_ends = 0;
        // Replaces the real end of the program with a counter, so the test process lives on and
        // can check the number of calls.
        m_board->setProgramEnd([this] { ++m_ends; });
        m_stub.setJson(kFinish, "{\"result\":\"success\"}");
    }

    void endOfLessonSignsAndLeaves_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("answered") << false;
        QTest::newRow("silent: after the bound") << true;
    }
    void endOfLessonSignsAndLeaves()
    {
        QFETCH(bool, silent);
        if (silent)
            m_stub.setNeverAnswer(kFinish);
        // Must exist before the call: the request, the texts and the signal are all checked
        // straight after it returns, with no waiting.
        QSignalSpy closed(m_board.get(), &previewer::TrailBoard::sigCloseAllWidgets);
        m_board->sendTopicContent("t1", "n1", false);
        QCOMPARE(m_stub.count(kFinish), 1);
        const HttpStub::Request r = m_stub.lastRequest(kFinish);
        // The names run in alphabetical order, with the signature added last.
        QCOMPARE(keysOf(r.body), QStringList({"apiVersion", "appVersion", "lessonId", "param1", "param2", "param3",
                                              "timestamp", "token", "type", "userId", "sign"}));
        QCOMPARE(r.param("param1"), QString("0"));
        // The type is TEA although this test sets no type for its own user, only the id.
        QCOMPARE(r.param("type"), QString("TEA"));
        QCOMPARE(r.param("apiVersion"), QString("3.0"));
        QVERIFY(r.signValid);
        // Plain values: the signature covers exactly the text before it.
        const QByteArray before = r.body.left(r.body.indexOf("&sign="));
        QCOMPARE(r.sign, HttpStub::signOf(r.params));
        // With no percent sign in the body, the encoded and the plain text are the same, so this
        // case cannot show which of them is signed. The evaluation test uses values that do need
        // encoding.
        QVERIFY(!before.contains('%'));
        // The checks from here on hold for both rows: an unanswered request delays leaving the
        // class but does not prevent it.
        QCOMPARE(m_layer->sent.size(), 1);
        QCOMPARE(m_layer->sent[0].text, QString("0#{\"command\":\"finishClass\",\"domain\":\"control\"}"));
        QCOMPARE(m_layer->sent[0].queue, false);
        QCOMPARE(m_layer->disconnects, QList<bool>{false});
        QCOMPARE(closed.size(), 1);
        m_stub.clearReply(kFinish);
    }

    void evaluationEncodesAndEnds_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("ends");
        QTest::newRow("SUCCESS ends the program") << QByteArray("{\"result\":\"SUCCESS\"}") << 1;
        QTest::newRow("fail runs on") << QByteArray("{\"result\":\"fail\"}") << 0;
        QTest::newRow("not JSON runs on") << QByteArray("<html>") << 0;
        // An empty answer stands for silence; the test turns it into a stub that never replies.
        QTest::newRow("silence runs on") << QByteArray() << 0;
    }
    void evaluationEncodesAndEnds()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, ends);
        if (answer.isEmpty())
            m_stub.setNeverAnswer(kFinish);
        else
            m_stub.setJson(kFinish, answer);
        m_board->setSendTopicContent("good work", "a&b=c", "好");
        const HttpStub::Request r = m_stub.lastRequest(kFinish);
        // A space must be sent as %20, not as the plus sign that form encoding often uses.
        QVERIFY(r.body.contains("param1=good%20work"));
        // Left unescaped, "a&b=c" would be split into param2 with the value "a" and an extra
        // parameter b.
        QVERIFY(r.body.contains("param2=a%26b%3Dc"));
        // These are the UTF-8 bytes of the first character of the titles, whose full text is
        // checked in decoded form below.
        QVERIFY(r.body.contains("titles=%E7%9F%A5"));
        QCOMPARE(r.param("param1"), QString("good work"));
        QCOMPARE(r.param("titles"), QString("知识掌握情况:#课堂表现:#老师评价:"));
        QVERIFY(r.signValid);
        // Only the SUCCESS row ends the program; a refusal, an unreadable reply or a timeout
        // leaves it running.
        QCOMPARE(m_ends, ends);
        m_stub.clearReply(kFinish);
    }

    void exitsSendTheirTexts()
    {
        QSignalSpy closed(m_board.get(), &previewer::TrailBoard::sigCloseAllWidgets);
        // All three exits run on one board, so the fake layer's lists hold their effects in call
        // order and index 1 belongs to leaveClassroom.
        m_board->finishClassRoom();
        m_board->leaveClassroom();
        m_board->disconnectSocket();
        QCOMPARE(m_layer->sent.size(), 3);
        QCOMPARE(m_layer->sent[0].text, QString("0#{\"command\":\"finishClass\",\"domain\":\"control\"}"));
        QCOMPARE(m_layer->sent[1].text, QString("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}"));
        QCOMPARE(m_layer->sent[2].text, QString("0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}"));
        // Only leaveClassroom passes true when it disconnects.
        QCOMPARE(m_layer->disconnects, (QList<bool>{false, true, false}));
        // One signal for three calls: the exits do not all close the widgets.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(m_ends, 0);
    }

    void temporaryExitEndsOnlyThisProgram()
    {
        m_board->temporaryExitWidget();
        // Compared as raw text, so key order counts. This exit uses the control domain, while the
        // exitRoom texts of the test above use system.
        QCOMPARE(m_layer->sent.last().text, QString("0#SYSTEM{\"command\":\"exitRoom\",\"domain\":\"control\"}"));
        QCOMPARE(m_layer->disconnects, QList<bool>{false});
        QCOMPARE(m_ends, 1);
    }

    void emotionPicturesAreCachedWhole()
    {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Lumo/emotion/";
        // Files from an earlier run would be taken as cached and no request would be made. This
        // removes the whole emotion folder under the user's documents location.
        QDir(folder).removeRecursively();
        HttpStub::Reply gif;
        gif.body = QByteArray("GIF89a-small-picture");
        m_stub.setReply("/e/smile_pad.gif", gif);
        // The board adds "_pad.gif" to the address it is given, for the request as well as for the
        // local file name.
        const QString local = m_board->justImageIsExisting(m_stub.url("/e/smile"));
        QCOMPARE(local, QUrl::fromLocalFile(folder + "smile_pad.gif").toString());
        QVERIFY(local.startsWith("file:///") && !local.startsWith("file:////"));
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/e/smile")), local);
        // Still one request after two calls, so the second answer came from the file on disk.
        QCOMPARE(m_stub.count("/e/smile_pad.gif"), 1);

        m_stub.setStatus("/e/gone_pad.gif", 404);
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/e/gone")), QString());
        // A default reply has an empty body. It must count as a failure like the 404, or an empty
        // file would later be served as a cached picture.
        m_stub.setReply("/e/empty_pad.gif", HttpStub::Reply());
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/e/empty")), QString());
        QVERIFY(!QFile::exists(folder + "gone_pad.gif"));
        QVERIFY(!QFile::exists(folder + "empty_pad.gif"));

        // An address ending in a slash leaves an empty name, and the file is then just the suffix.
        m_stub.setReply("/e/_pad.gif", gif);
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/e/")), QUrl::fromLocalFile(folder + "_pad.gif").toString());
        // A name that climbs stays inside the folder.
        const QString climbing = m_board->justImageIsExisting(m_stub.url("/e/.."));
        // Either outcome is accepted, no picture or a file below the folder; what is ruled out is
        // a path outside it.
        QVERIFY(climbing.isEmpty() || QUrl(climbing).toLocalFile().startsWith(folder));
        QVERIFY(m_board->justImageIsExisting("http://127.0.0.1:1/" + QString(10000, 'x')).isEmpty());
    }

    void uploadReplyBecomesAPictureCommand_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("sent");
        QTest::newRow("SUCCESS") << R"({"message":"SUCCESS","data":{"url":"https://img.example/a.png"}})" << true;
        QTest::newRow("success") << R"({"message":"success","data":{"url":"https://img.example/a.png"}})" << true;
        QTest::newRow("other message") << R"({"message":"fail","data":{"url":"x"}})" << false;
        QTest::newRow("no message") << R"({"data":{"url":"x"}})" << false;
        // The bare word is not enough: the message has to be found inside a JSON object.
        QTest::newRow("not JSON") << "success" << false;
        QTest::newRow("empty") << "" << false;
    }
    void uploadReplyBecomesAPictureCommand()
    {
        QFETCH(QString, reply);
        QFETCH(bool, sent);
        // The layer counts pages from 0 and the command from 1, so current page 2 is sent as
        // pageIndex "3".
        m_layer->current = 2;
        // The first rate becomes the width and the second the height, both sent as text.
        m_board->setPictureRate(0.5, 0.75);
        m_board->upLoadSendUrlHttp(reply);
        QCOMPARE(m_layer->sent.size(), sent ? 1 : 0);
        // With nothing sent the list is empty, and reading its first entry below would be out of
        // range.
        if (!sent)
            return;
        QCOMPARE(m_layer->sent[0].text,
                 QString("{\"command\":\"picture\",\"content\":{\"height\":\"0.75\",\"pageIndex\":\"3\","
                         "\"type\":\"picture\",\"url\":\"https://img.example/a.png\",\"width\":\"0.5\"},"
                         "\"domain\":\"draw\"}"));
        // Unlike the exit texts, which carry "0#" and skip the queue, the picture command is
        // handed over without a number, queued and with a redraw.
        QCOMPARE(m_layer->sent[0].queue, true);
        QCOMPARE(m_layer->sent[0].redraw, true);
    }
};

QTEST_MAIN(TestBoardRequests)
#include "tst_boardrequests.moc"
