// The classroom board item: prompt codes, page redraws, and the message
// texts of the student's actions with which of them reach the engine's queue.
#include "BoardFixture.h"
#include "GetOffsetImage.h"
#include "classroom/board/TrailBoard.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtQml>
#include <QtTest>

using namespace BoardTest;

namespace {

// One message as the board's tap sees it: the text and the two flags that go with it. The tap
// stores these in call order, so a test can check what the board handed over even when the engine
// queues nothing.
struct Handed
{
    QString text;
    bool append;
    bool redraw;
};

// Takes the first argument of each recorded emission, in order, so that a whole run of prompts can
// be compared with one list.
QStringList prompts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toString());
    return out;
}

} // namespace

// Every test works on a new engine and a new board. Input arrives either as a signal or message of
// the engine or as a direct call on the board, and the results are read from signal spies, from
// the tapped messages and from the engine's queue.
class TestTrailBoard : public QObject
{
    Q_OBJECT

private:
    // Started once and shared by all tests. The tests that count requests use different paths, so
    // that one test's requests do not show up in another's count.
    HttpStub m_stub;
    std::unique_ptr<Engine> m_engine;
    // Declared after the engine so that it is destroyed before it: the board was built on a
    // pointer obtained from the engine.
    std::unique_ptr<TrailBoard> m_board;
    QList<Handed> m_handed;
    // Message number for pushed messages, raised before each use, so the first one sent is 21. It
    // keeps rising from test to test although the engine is new each time.
    qint64 m_sn = 20;

private slots:
    void initTestCase()
    {
        setRecords();
        qmlRegisterType<TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
        QVERIFY(m_stub.start());
        // Set on the shared instance, so it holds for the whole run: a download that stalls ends
        // after two seconds instead of holding up the tests.
        GetOffsetImage::getInstance()->setDownloadTimeoutMs(2000);
    }

    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // influence one another.
    void init()
    {
        m_handed.clear();
        // Pictures stored by an earlier test would otherwise be found on disk, and the request
        // counts would come out too low.
        clearDocumentsFolder("Lumo/Image/9001");
        clearDocumentsFolder("Lumo/emotion");
        QDir().mkpath(GetOffsetImage::getInstance()->imagePath());
        // The old board goes first, while the engine it was built on still exists; replacing the
        // engine first would leave the board with a dangling pointer.
        m_board.reset();
        m_engine.reset(new Engine);
        m_board.reset(new TrailBoard(m_engine->get()));
        m_board->setSize(QSizeF(midWidth, midHeight));
        // Records each message with its flags in m_handed. The lambda holds this, which is fine as
        // long as the board is a member of the same object.
        m_board->setMessageTap([this](const QString &t, bool a, bool r) { m_handed.append({t, a, r}); });
        // These two objects are shared and outlive the board, so values set by an earlier test
        // have to be put back: not entered, type A.
        TemporaryParameter::gestance()->m_roomEntered = false;
        StudentData::gestance()->m_self.type = "A";
    }

    void promptCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 as it is") << 0 << false << "A" << QStringList{"0"};
        QTest::newRow("56 as it is") << 56 << false << "A" << QStringList{"56"};
        QTest::newRow("72 as it is") << 72 << false << "A" << QStringList{"72"};
        // Code 2 gives two prompts. The second is 22 only when the room was entered and the type
        // is A; the next two rows break one condition each and get 23.
        QTest::newRow("2, entered, type A") << 2 << true << "A" << QStringList{"2", "22"};
        QTest::newRow("2, entered, type B") << 2 << true << "B" << QStringList{"2", "23"};
        QTest::newRow("2, not entered") << 2 << false << "A" << QStringList{"2", "23"};
        QTest::newRow("4 becomes 51") << 4 << false << "A" << QStringList{"51"};
        // An empty list means that not a single prompt may be sent, not even the code itself.
        QTest::newRow("5 nothing") << 5 << false << "A" << QStringList{};
        QTest::newRow("3 nothing") << 3 << false << "A" << QStringList{};
        QTest::newRow("6 after the request text") << 6 << false << "A" << QStringList{"6"};
        QTest::newRow("80") << 80 << false << "A" << QStringList{"80"};
        QTest::newRow("201 opens the camera") << 201 << false << "A" << QStringList{"opencarm"};
    }
    void promptCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, entered);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        // The state has to be set before the code is emitted, because the board handles the code
        // during the emit.
        TemporaryParameter::gestance()->m_roomEntered = entered;
        StudentData::gestance()->m_self.type = type;
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        // The engine's signal is emitted but the board's is watched, so this also proves that the
        // two are connected. Nothing waits afterwards, so the prompts must be out when emit
        // returns.
        emit m_engine->get()->sigEnterOrSync(code);
        QCOMPARE(prompts(spy), expected);
        if (code == 6) {
            // A failed check leaves the function, so first() is never called on an empty list.
            QCOMPARE(m_handed.size(), 1);
            QCOMPARE(m_handed.first().text, QString("{\"domain\":\"auth\",\"command\":\"enterRoomRequest\","
                                                    "\"content\":{\"userId\":\"1001\",\"auth\":\"1\"}}"));
            QVERIFY(m_handed.first().append);
        }
    }

    void pageRedraw_data()
    {
        QTest::addColumn<QString>("image");     // path on the stub, empty: a blank page
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("zoomSignal");
        QTest::addColumn<bool>("columnSignals");
        // The three rows separate the effects: width 0.5 updates the column signals but causes no
        // request and no zoom, width 1.0 causes all of them, and an empty address causes none of
        // them.
        QTest::newRow("clipped image: not requested") << "/tb/clip.png" << 0.5 << 0.0 << 0 << false << true;
        QTest::newRow("image, offset 2.0") << "/tb/full.png" << 1.0 << 2.0 << 1 << true << true;
        QTest::newRow("blank page") << "" << 1.0 << 0.0 << 0 << false << false;
    }
    void pageRedraw()
    {
        QFETCH(QString, image);
        QFETCH(double, width);
        QFETCH(double, offset);
        QFETCH(int, requests);
        QFETCH(bool, zoomSignal);
        QFETCH(bool, columnSignals);
        QString url;
        if (!image.isEmpty()) {
            // The reply has to be in place before drawPage, which may ask for the picture at once.
            serveImage(m_stub, image, bands(768, 432, {Qt::red, Qt::green, Qt::blue}));
            url = m_stub.url(image);
        }
        MessageModel page(1, url, width, 1.0, "doc", "1", offset, false);
        // The total comes first, then the current page: 5 and 2 come back below as
        // sigChangeTotalPage and sigChangeCurrentPage.
        page.setPage(5, 2);
        QSignalSpy urls(m_board.get(), &TrailBoard::sigSendUrl);
        QSignalSpy zooms(m_board.get(), &TrailBoard::sigZoomInOut);
        QSignalSpy column(m_board.get(), &TrailBoard::sigUpdateCloumMenuIndex);
        QSignalSpy hide(m_board.get(), &TrailBoard::sigHideQuestionView);
        QSignalSpy current(m_board.get(), &TrailBoard::sigChangeCurrentPage);
        QSignalSpy total(m_board.get(), &TrailBoard::sigChangeTotalPage);
        // There is no wait after this call, so the signals and any request must have happened by
        // the time it returns.
        m_board->drawPage(page);

        // The address is announced once in every row, also for a blank page and for a picture that
        // is not requested.
        QCOMPARE(urls.count(), 1);
        QCOMPARE(urls.first().at(1).toDouble(), width);
        if (!image.isEmpty())
            QCOMPARE(m_stub.count(image), requests);
        // For a page the offset is passed unchanged in both of the first two arguments: offset 2.0
        // gives 2.0, 2.0, 1.0.
        QCOMPARE(zooms.count(), zoomSignal ? 1 : 0);
        if (zoomSignal)
            QCOMPARE(zooms.first(), (QList<QVariant>{offset, offset, 1.0}));
        QCOMPARE(column.count(), columnSignals ? 1 : 0);
        QCOMPARE(hide.count(), columnSignals ? 1 : 0);
        if (columnSignals) {
            QCOMPARE(column.first().at(0).toInt(), 0);
            QCOMPARE(hide.first().at(0).toBool(), false);
        }
        QCOMPARE(current.first().at(0).toInt(), 2);
        QCOMPARE(total.first().at(0).toInt(), 5);
        // The board remembers the page's offset in every row, even where no zoom signal was sent.
        QCOMPARE(m_board->currentOffsetY(), offset);
    }

    void enginePageReachesTheBoard()
    {
        QSignalSpy total(m_board.get(), &TrailBoard::sigChangeTotalPage);
        QSignalSpy current(m_board.get(), &TrailBoard::sigChangeCurrentPage);
        // The teacher inserts a page: the engine redraws, the board follows.
        m_engine->push("page", teacher, QJsonObject{{"type", 2}, {"pageNo", 1}, {"totalNum", 2}}, ++m_sn);
        // The push is handled before it returns, so the counts can be read at once. totalNum 2 and
        // pageNo 1 from the message arrive as the total and the current page.
        QCOMPARE(total.count(), 1);
        QCOMPARE(total.first().at(0).toInt(), 2);
        QCOMPARE(current.first().at(0).toInt(), 1);
    }

    void scrollFromTheServer()
    {
        QSignalSpy zooms(m_board.get(), &TrailBoard::sigZoomInOut);
        // The stored offset keeps its sign while the signal carries it negated: 3.0 is remembered
        // and -3.0 is sent. A page redraw, by contrast, sends its offset with the sign it has.
        m_board->getOffSetImage(0, 3.0, 1.0);
        QCOMPARE(m_board->currentOffsetY(), 3.0);
        QCOMPARE(zooms.first(), (QList<QVariant>{0.0, -3.0, 1.0}));
    }

    void documentIdOfThePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("docId");
        QTest::addColumn<int>("pageNo");
        QTest::newRow("userId and docId") << "https://h/p.png?userId=5&docId=77" << "77" << 2;
        // A repeated parameter is allowed, and the later value replaces the earlier one.
        QTest::newRow("last docId wins") << "http://h/p.png?docId=x1&docId=x2" << "x2" << 1;
        // Without an id the page number becomes -1, and the id is still announced, as an empty
        // string.
        QTest::newRow("no docId") << "http://h/p.png?userId=5" << "" << -1;
    }
    void documentIdOfThePage()
    {
        QFETCH(QString, address);
        QFETCH(QString, docId);
        QFETCH(int, pageNo);
        TemporaryParameter *tp = TemporaryParameter::gestance();
        // The id is looked up in these lists. x2 is the first entry of the first list and gives
        // page 1; 77 is the second entry of the second list and gives page 2.
        tp->m_coursewareChildren = {{"a", {"x2", "k"}}, {"b", {"x0", "77"}}};
        QSignalSpy ids(m_board.get(), &TrailBoard::sigSendDocIDPageNo);
        QSignalSpy updated(m_board.get(), &TrailBoard::updateFileurlCOntent);
        // The board listens to its own signal, so emitting it runs the address handling without
        // drawing a page.
        emit m_board->sigSendUrl(address, 1.0, 1.0);
        QCOMPARE(ids.first().at(0).toString(), docId);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(tp->m_currentPageNo, pageNo);
    }

    // The texts are compared character by character, so the order of the keys and the quotes
    // around numbers are part of what is checked. The first column only picks the call to make in
    // messageTexts.
    void messageTexts_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("redraw");
        // The scroll value is sent negated and as a string: 0.25 becomes "-0.25".
        QTest::newRow("scroll 0.25")
            << "scroll" << "{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\","
                           "\"offsetY\":\"-0.25\",\"zoomRate\":\"1\"}}" << true << false;
        QTest::newRow("column 1, 42, 7")
            << "column" << "{\"command\":\"column\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"1\","
                           "\"planId\":\"42\",\"columnId\":\"7\"}}" << true << true;
        QTest::newRow("camera and microphone of the own user")
            << "settings" << "0#{\"command\":\"settinginfo\",\"content\":{\"infos\":{\"camera\":\"0\",\"networktype\":"
                             "\"1\",\"microphone\":\"1\",\"volume\":\"3\",\"ishideapp\":\"0\"},\"userId\":\"1001\"},"
                             "\"domain\":\"control\"}" << false << false;
        QTest::newRow("room creation failed")
            << "roomFail" << "{\"command\":\"changeAudioResponse\",\"domain\":\"control\",\"content\":{\"supplier\":"
                             "\"1\",\"audioName\":\"agora\",\"videoType\":\"1\",\"responseStatus\":\"0\","
                             "\"message\":\"\"}}" << true << false;
        // The last two arguments of the call, "child" and false, leave no trace in the expected
        // text.
        QTest::newRow("close correction ignores the child question")
            << "closeCorrect" << "{\"command\":\"closeCorrect\",\"domain\":\"control\",\"content\":{\"questionId\":"
                                 "\"q\",\"planId\":\"p\",\"columnId\":\"c\"}}" << true << false;
        QTest::newRow("video stream")
            << "avControl" << "{\"command\":\"avControl\",\"content\":{\"avType\":\"audio\",\"avUrl\":\"http://m/a.mp3\","
                              "\"controlType\":\"play\",\"startTime\":\"12\"},\"domain\":\"control\"}" << true << false;
        // This text and the settings text start with 0# and are the two handed over without the
        // append flag.
        QTest::newRow("leave") << "leave" << "0#SYSTEM{\"domain\":\"system\",\"command\":\"exitRoom\"}" << false << false;
        QTest::newRow("apply for a page")
            << "applyPage" << "{\"domain\":\"auth\",\"command\":\"gotoPageRequest\",\"content\":{\"userId\":\"1001\","
                              "\"auth\":\"1\"}}" << true << false;
        // The caller's text is passed on as it is, with SYSTEM put in front.
        QTest::newRow("network values") << "ipLost" << "SYSTEM{\"lost\":\"1\"}" << true << false;
    }
    void messageTexts()
    {
        QFETCH(QString, call);
        QFETCH(QString, text);
        QFETCH(bool, append);
        QFETCH(bool, redraw);
        // The spies are created after init has built the board, so they count only what the call
        // below causes.
        QSignalSpy pages(m_engine->get(), &SocketHandler::sigDrawPage);
        QSignalSpy closeAll(m_board.get(), &TrailBoard::sigCloseAllWidgets);
        // A name that matches no branch makes no call at all, and the size check after the chain
        // then fails, so a misspelt row cannot pass unnoticed.
        if (call == "scroll")
            m_board->updataScrollMap(0.25);
        else if (call == "column")
            m_board->selectedMenuCommand(1, 42, 7);
        else if (call == "settings")
            m_board->setOperationVideoOrAudio("0", "0", "1");
        else if (call == "roomFail")
            m_board->creatRoomFail();
        else if (call == "closeCorrect")
            m_board->sendOpenCorrect("p", "c", "q", "child", false);
        else if (call == "avControl")
            m_board->setVideoStream("audio", "play", "12", "http://m/a.mp3");
        else if (call == "leave")
            m_board->leaveClassroom();
        else if (call == "applyPage")
            m_board->setApplyPage();
        else if (call == "ipLost")
            m_board->setSigSendIpLostDelay("{\"lost\":\"1\"}");
        QCOMPARE(m_handed.size(), 1);
        QCOMPARE(m_handed.first().text, text);
        QCOMPARE(m_handed.first().append, append);
        QCOMPARE(m_handed.first().redraw, redraw);
        // None of these is a compact message: the room never sees them,
        // only the redraw flag acts.
        QVERIFY(m_engine->get()->queued().isEmpty());
        QVERIFY(m_engine->transport.sent.isEmpty());
        // A set redraw flag must lead to exactly one page drawn by the engine, and a cleared one
        // to none.
        QCOMPARE(pages.count(), redraw ? 1 : 0);
        // Besides sending the text, the call records the user's own state: camera "0" and
        // microphone "1" under the user's id.
        if (call == "settings")
            QCOMPARE(StudentData::gestance()->m_avRights.value("1001"), qMakePair(QString("0"), QString("1")));
        // Leaving is the one action here that also asks for all open widgets to be closed.
        QCOMPARE(closeAll.count(), call == "leave" ? 1 : 0);
    }

    void valuesCannotMakeACommand()
    {
        // A quote in an answer's id must not turn the text into a compact "trail".
        m_board->sendStudentAnswerToTeacher(
            QJsonObject{{"questionId", "q\",\"cmd\":\"trail"}, {"planId", 7}, {"columnId", "c"}});
        QCOMPARE(m_handed.size(), 1);
        // The text is parsed back instead of compared, because what matters is that the quotes
        // inside the value were escaped and the value survives whole.
        const QJsonObject o = QJsonDocument::fromJson(m_handed.first().text.toUtf8()).object();
        QVERIFY(!o.contains("cmd"));
        // planId was given as the number 7, and only strings are taken over, so it arrives as an
        // empty string.
        QCOMPARE(o.value("content").toObject(),
                 (QJsonObject{{"questionId", "q\",\"cmd\":\"trail"}, {"planId", ""}, {"columnId", "c"}}));
        QVERIFY(m_engine->get()->queued().isEmpty());
    }

    void uploadAnswerBecomesAPicture()
    {
        // The teacher adds a page: the engine's current page index becomes 1.
        m_engine->push("page", teacher, QJsonObject{{"type", 2}, {"pageNo", 1}, {"totalNum", 2}}, ++m_sn);
        // A precondition for the text below: the page index counts from 0 while the message counts
        // from 1, so index 1 is sent as "2".
        QCOMPARE(m_engine->get()->currentPage(), 1);
        // Created after the push, so the redraw caused by the new page is not counted.
        QSignalSpy pages(m_engine->get(), &SocketHandler::sigDrawPage);
        // Has to come before the upload answer, as these two values become the width and height of
        // the picture message.
        m_board->setPictureRate(0.5, 0.3125);
        m_board->upLoadSendUrlHttp("{\"message\":\"Success\",\"data\":{\"url\":\"https://cdn.example/u/p.png\"}}");
        QCOMPARE(m_handed.size(), 1);
        // The address is sent with http although the answer gave https; the rest of it is
        // unchanged.
        QCOMPARE(m_handed.first().text,
                 QString("{\"command\":\"picture\",\"content\":{\"height\":\"0.3125\",\"pageIndex\":\"2\",\"type\":"
                         "\"picture\",\"url\":\"http://cdn.example/u/p.png\",\"width\":\"0.5\"},\"domain\":\"draw\"}"));
        QVERIFY(m_handed.first().append);
        QVERIFY(m_handed.first().redraw);
        QCOMPARE(pages.count(), 1);

        // Three answers that must be ignored: a message that is the number 1 instead of the text
        // Success, a failure without data, and an empty reply. The count stays at the one message
        // from before.
        m_board->upLoadSendUrlHttp("{\"message\":1,\"data\":{\"url\":\"https://x/p.png\"}}");
        m_board->upLoadSendUrlHttp("{\"message\":\"fail\"}");
        m_board->upLoadSendUrlHttp("");
        QCOMPARE(m_handed.size(), 1);
    }

    void responderIsQueuedByTheEngine()
    {
        // This message is in the compact form the engine accepts, so unlike the texts in
        // messageTexts it ends up in the queue.
        m_board->sendResponderMsg(1, "Li Lei");
        const QList<QJsonObject> queued = m_engine->queuedWithCmd("responder");
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.first().value("content").toObject(),
                 (QJsonObject{{"type", 1}, {"time", 0}, {"name", "Li Lei"}}));
        // The caller passes no user id; the queued message carries the student's own.
        QCOMPARE(queued.first().value("uid").toString(), QString("1001"));
        QVERIFY(m_handed.first().append);
    }

    void teacherEndsTheLesson()
    {
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        // An id that is not the teacher's gives no prompt, so the single 65 below comes from the
        // second emit.
        emit m_engine->get()->sigStudentEndClass("1003");
        emit m_engine->get()->sigStudentEndClass(teacher);
        QCOMPARE(prompts(spy), QStringList{"65"});
        StudentData::gestance()->m_self.type = "B";
        emit m_engine->get()->sigStudentEndClass(teacher);
        // The spy keeps its earlier entry, so an unchanged list means that type B got no prompt.
        QCOMPARE(prompts(spy), QStringList{"65"});
    }

    void cameraAndMicrophonePrompts()
    {
        Student other;
        other.userId = "1003";
        // Only 1003 is entered as a student, which makes 9999 an unknown user in the calls below.
        StudentData::gestance()->m_student = {other};
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        QSignalSpy relayed(m_board.get(), &TrailBoard::sigUserIdCameraMicrophone);
        m_board->onSigUserIdCameraMicrophone("1003", "0", "1");
        m_board->onSigUserIdCameraMicrophone("1003", "0", "0");
        m_board->onSigUserIdCameraMicrophone("9999", "0", "0");
        // The last argument chooses the prompt here: "1" gives 14 and "0" gives 15. The unknown
        // user gives none, yet its change is still relayed, hence three relays for two prompts.
        QCOMPARE(prompts(spy), (QStringList{"14", "15"}));
        QCOMPARE(relayed.count(), 3);
    }

    void networkKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The comparison is case-sensitive: wireless0 gives 3, while Wireless with a capital W
        // falls to 4 like any other name.
        QTest::newRow("wireless") << "wireless0" << 3;
        QTest::newRow("capital W") << "Wireless" << 4;
        QTest::newRow("cable") << "eth0" << 4;
    }
    void networkKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        TemporaryParameter::gestance()->m_networkName = name;
        QCOMPARE(m_board->getNetworkStatus(), kind);
        // This value stays 1 in every row, whatever the network is called.
        QCOMPARE(m_board->getCurrentCourwareType(), 1);
    }

    void emotionImageIsCached()
    {
        HttpStub::Reply gif;
        gif.body = QByteArray("GIF89a-smile-bytes");
        // The board appends _pad.gif to the address it is given, so /emo/smile is fetched as
        // /emo/smile_pad.gif and stored under that last name.
        m_stub.setReply("/emo/smile_pad.gif", gif);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Lumo/emotion/";
        // The call returns only when the file is there, and the result is a file URL, not a plain
        // path.
        const QString local = m_board->justImageIsExisting(m_stub.url("/emo/smile"));
        QCOMPARE(local, QUrl::fromLocalFile(folder + "smile_pad.gif").toString());
        QFile file(folder + "smile_pad.gif");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), gif.body);
        // The second call has to be answered from disk with the same URL; the request count below
        // stays at 1.
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/emo/smile")), local);
        QCOMPARE(m_stub.count("/emo/smile_pad.gif"), 1);
    }

    void brokenEmotionDownloadIsNotKept()
    {
        HttpStub::Reply gif;
        gif.body = QByteArray(4096, 'g');
        // The body is announced with 4096 bytes but breaks off after 100, which has to count as a
        // failed download.
        gif.cutBodyAt = 100;
        m_stub.setReply("/emo/cut_pad.gif", gif);
        // A snapshot of all files before the attempt, so that a partial file is noticed under
        // whatever name it was written.
        const QSet<QString> before = documentsFiles();
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/emo/cut")), QString());
        // A failure is not remembered: the second call asks the server again, which makes two
        // requests.
        QCOMPARE(m_board->justImageIsExisting(m_stub.url("/emo/cut")), QString());
        QCOMPARE(m_stub.count("/emo/cut_pad.gif"), 2);
        QCOMPARE(documentsFiles(), before);
        // A name made of parent parts stays a file of the emotion folder.
        HttpStub::Reply ok;
        ok.body = "GIF89a";
        m_stub.setReply("/emo/.._pad.gif", ok);
        const QString local = m_board->justImageIsExisting(m_stub.url("/emo/.."));
        QVERIFY(local.contains("/Lumo/emotion/"));
        // Cutting off the file name must leave exactly the emotion folder. The contains() check
        // alone would also accept a path that climbs out again after that folder.
        QCOMPARE(QUrl(local).toLocalFile().section('/', 0, -2) + "/",
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Lumo/emotion/");
    }
};

QTEST_MAIN(TestTrailBoard)
#include "tst_trailboard.moc"
