// The board's contract with the view: the signals, slots and invokables in
// their order, every built class text with its sending flags, the prompt
// codes of the message layer's events and what is forwarded unchanged.
#include "BoardFakeLayer.h"
#include "previewer/board/TrailBoard.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"
#include "previewer/link/SocketHandler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using previewer::StudentData;
using previewer::TrailBoard;

namespace {

// The expected texts below spell this id out, so a change here has to be made there too.
const QString kSelf = QStringLiteral("10002487");

QStringList methodsOf(QMetaMethod::MethodType type)
{
    // Above the Qt item: every board's face, then the previewer's own.
    const QMetaObject &meta = TrailBoard::staticMetaObject;
    QStringList out;
    // Starting at the Qt item's method count skips everything inherited from Qt. The rest follows
    // in the order of the meta-object: base class before derived class, and within a class by
    // declaration.
    for (int i = QQuickPaintedItem::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        // Signals count as public, so one filter serves all three kinds; protected and private
        // slots drop out.
        if (m.methodType() == type && m.access() == QMetaMethod::Public)
            out.append(QString::fromLatin1(m.name()));
    }
    return out;
}

// The first argument of each emission, in the order they came.
QStringList prompts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toString());
    return out;
}

using Call = std::function<void(TrailBoard &)>;

} // namespace

// Lets a std::function travel through a QTest data column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Call)

class TestBoardCommands : public QObject
{
    Q_OBJECT

private:
    // Deleted by the board along with itself; good only between init() and cleanup().
    BoardFakeLayer *m_layer = nullptr;
    std::unique_ptr<TrailBoard> m_board;

    QStringList sentTexts() const
    {
        QStringList out;
        for (const BoardFakeLayer::Sent &s : m_layer->sent)
            out.append(s.text);
        return out;
    }

private slots:
    void initTestCase()
    {
        previewer::LuHttpClient::setEnvironmentFilePath(QStringLiteral(LUMO_FIXTURES_DIR "/launch/previewer/Dodud-type1.dll"));
        // Makes the type known to the meta-object system at run time, so that signals and slots
        // carrying a page can be recorded or queued.
        qRegisterMetaType<MessageModel>();
    }
    void init()
    {
        // StudentData and TemporaryParameter are singletons that live through the whole run. Every
        // field a test may change has to be set again here, or a row that switches m_supplier to
        // "2" would alter the rows after it.
        StudentData *d = StudentData::getInstance();
        d->m_selfInfo.userId = kSelf;
        d->m_audioName = QStringLiteral("7106_abc");
        previewer::Student a;
        a.userId = QStringLiteral("10");
        previewer::Student b;
        b.userId = QStringLiteral("20");
        // The order matters: studentDevices reads "20" back at index 1.
        d->m_studentList = {a, b};
        d->m_userStatus.clear();
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_supplier = QStringLiteral("1");
        t->m_videoType = QStringLiteral("1");
        t->m_classStarted = false;
        t->m_inClassroom = false;
        t->m_pagePermission = QStringLiteral("0");
        // Three different ids, so that an answer sent to the wrong requester shows up in the
        // expected text.
        t->m_pageRequestUserId = QStringLiteral("21");
        t->m_exitRequestUserId = QStringLiteral("22");
        t->m_enterRequestUserId = QStringLiteral("23");
        t->m_trailPermission.clear();
        t->m_documentMap.clear();
        m_layer = new BoardFakeLayer;
        // No page images are given: these tests look at texts, signals and shared state, not at
        // pictures.
        m_board.reset(new TrailBoard(nullptr, m_layer));
        m_board->setSize(QSizeF(1259, 708));
    }
    // The board goes before the next init() fills the singletons again, so no old board is alive
    // to see that.
    void cleanup() { m_board.reset(); }

    void contractOrder()
    {
        // Names and order are both compared, so adding, renaming or moving a public member fails
        // here until the list follows.
        QCOMPARE(methodsOf(QMetaMethod::Signal),
                 QStringList({"sigChangeCurrentPage", "sigChangeTotalPage", "sigDroppedRoomIds", "sigToolWidgetHide",
                              "sigToolWidgetShow", "sigSendHttpUrl", "sigPromptInterface", "sigStartClassTimeData",
                              "sigCloseAllWidgets", "sigEndWidget", "sigSendDocIDPageNo", "updateFileurlCOntent",
                              "sigMousePress", "sigExitRoomIds", "sigPointerPosition", "sigVideoAudioUrl",
                              "sigFocusTrailboard", "autoChangeIpResult",
                              "sigSendUrl", "sigSendUserId", "sigNetworkOnline", "sigCurrentQuestionId",
                              "sigOneStartClass", "sigCursorPointer", "sigOffsetY", "sigPlanChange", "sigCurrentColumn",
                              "sigIsOpenCorrect", "sigIsOpenAnswer", "sigSynColumn", "sigSynQuestionStatus",
                              "sigStudentAppversion", "sigCurrentImageHeight", "sigOssSignUrl", "sigMouseRelease",
                              "sigUserIdCameraMicrophone", "sigIsCourseWare", "sigCurrentLessonTimer",
                              "sigAutoConnectionNetwork", "sigAnalysisQuestionAnswer"}));
        QCOMPARE(methodsOf(QMetaMethod::Slot),
                 QStringList({"openPolygonPanel", "openEllipsePanel", "changeOperateStatus", "changePenColor",
                              "drawPage", "drawRemoteLine", "changeEraserSize", "changedWay", "changedPage",
                              "slotsStartClass",
                              "onSigAuthtrail", "onCtentsSizeChanged", "onSigEnterOrSync", "onSigUserIdCameraMicrophone",
                              "onHttpFinished", "onSigSendUrl", "onSigSendDocIDPageNo", "getOffSetImage",
                              "onStudentEndClass"}));
        // A name that stands twice, such as disconnectSocket, is two entries in the meta-object:
        // an overload, or the shorter form that moc adds for a default argument.
        QCOMPARE(methodsOf(QMetaMethod::Method),
                 QStringList({"setPictureRate", "justImageIsExisting", "setAllTrails", "setCourseware", "setPenColor",
                              "changeBrushSize", "setCursorShapeTypes", "undo", "clearScreen", "addPage", "deletePage",
                              "goPage", "drawLocalGraphic", "upLoadSendUrlHttp", "setInterfaceUrls", "startClassBegin",
                              "handlePageRequest", "leaveClassroom", "disconnectSocket", "handlLeaveClassroom",
                              "handlEnterClassroom", "temporaryExitWidget", "sendTopicContent",
                              "handlCoursewareNameInfor", "setVideoStream", "setSendStudentId", "directSendInformation",
                              "disconnectSocket", "selectWidgetType", "agreeEndLesson", "setSendTopicContent",
                              "setApplyPage", "setOperationVideoOrAudio", "setOpenSutdentVideo", "setChangeOldIpToNew",
                              "setAisle", "setSigSendIpLostDelay", "setUserAuth", "setRecoverPage", "finishClassRoom", "getCurrentCourseTotalTimer", "selectedMenuCommand",
                              "lectureCommand", "startExercise", "commitExercise", "autoConvertImage", "stopQuestion",
                              "commitAnswerPicture", "openAnswerAnalysis", "closeAnswerAnalysis", "openCorrect",
                              "correctCommand", "closeModifyPanle", "updataScrollMap", "getCursorPage",
                              "getOffsetImage", "commitAnserFail"}));
    }

    void builtTexts_data()
    {
        // One row per builder: the call, the exact text expected and its two sending flags. An
        // empty text means that nothing may be sent; the flags of such a row are not looked at.
        // Texts are compared character by character because their key order is fixed, and in many
        // of them it is not alphabetical.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("queue");
        QTest::addColumn<bool>("redraw");
        // The argument 7 leaves no trace in the text: the answer always carries the own id and
        // auth "1".
        QTest::newRow("agreeEndLesson") << Call([](TrailBoard &b) { b.agreeEndLesson(7); })
            << "{\"domain\":\"auth\",\"command\":\"finishResp\",\"content\":{\"userId\":\"10002487\",\"auth\":\"1\"}}" << true << false;
        QTest::newRow("selectWidgetType 1") << Call([](TrailBoard &b) { b.selectWidgetType(1); })
            << "{\"domain\":\"auth\",\"command\":\"exitRequest\",\"content\":{\"userId\":\"10002487\",\"auth\":\"1\"}}" << true << false;
        // Of the two types tried here, only type 1 sends an exit request.
        QTest::newRow("selectWidgetType 2") << Call([](TrailBoard &b) { b.selectWidgetType(2); }) << QString() << false << false;
        QTest::newRow("setApplyPage") << Call([](TrailBoard &b) { b.setApplyPage(); })
            << "{\"domain\":\"auth\",\"command\":\"gotoPageRequest\",\"content\":{\"userId\":\"10002487\",\"auth\":\"1\"}}" << true << false;
        // The answer goes to the stored requester, here "21", not to the own id. The bool becomes
        // "1" or "0".
        QTest::newRow("handlePageRequest no") << Call([](TrailBoard &b) { b.handlePageRequest(false); })
            << "{\"domain\":\"auth\",\"command\":\"gotoPage\",\"content\":{\"userId\":\"21\",\"auth\":\"0\"}}" << true << false;
        QTest::newRow("handlLeaveClassroom") << Call([](TrailBoard &b) { b.handlLeaveClassroom(true); })
            << "{\"domain\":\"auth\",\"command\":\"exit\",\"content\":{\"userId\":\"22\",\"auth\":\"1\"}}" << true << false;
        QTest::newRow("handlEnterClassroom") << Call([](TrailBoard &b) { b.handlEnterClassroom(false); })
            << "{\"domain\":\"auth\",\"command\":\"enterRoom\",\"content\":{\"userId\":\"23\",\"auth\":\"0\"}}" << true << false;
        // init() leaves the page permission at "0", and without the right there is nothing to give
        // back.
        QTest::newRow("setRecoverPage without the right") << Call([](TrailBoard &b) { b.setRecoverPage(); })
            << QString() << false << false;
        QTest::newRow("setRecoverPage") << Call([](TrailBoard &b) {
            TemporaryParameter::gestance()->m_pagePermission = "1";
            b.setRecoverPage();
            // Giving the right back also clears it locally. A failing QCOMPARE in a lambda leaves
            // only the lambda, so the checks in builtTexts still run after it.
            QCOMPARE(TemporaryParameter::gestance()->m_pagePermission, QStringLiteral("0"));
        }) << "{\"command\":\"gotoPage\",\"content\":{\"auth\":\"0\",\"userId\":\"21\"},\"domain\":\"auth\"}" << true << false;
        QTest::newRow("setUserAuth") << Call([](TrailBoard &b) { b.setUserAuth("10", "1"); })
            << "{\"command\":\"control\",\"content\":{\"userId\":\"10\",\"auth\":\"1\"},\"domain\":\"auth\"}" << true << false;
        // Texts for the system domain carry the word SYSTEM directly before the JSON and are
        // queued like ordinary ones.
        QTest::newRow("getCurrentCourseTotalTimer") << Call([](TrailBoard &b) { b.getCurrentCourseTotalTimer(); })
            << "SYSTEM{\"domain\":\"system\",\"command\":\"totalTime\"}" << true << false;
        QTest::newRow("setSigSendIpLostDelay") << Call([](TrailBoard &b) { b.setSigSendIpLostDelay("{\"a\":1}"); })
            << "SYSTEM{\"a\":1}" << true << false;
        // The URL holds both traps of text building: "%2" would be taken for a placeholder by a
        // later arg() call, and the quote would end the JSON string unless escaped. Texts that
        // begin with "0#" go out unqueued.
        QTest::newRow("setInterfaceUrls %2F and quote") << Call([](TrailBoard &b) { b.setInterfaceUrls("http://h/e%2Fa\"b"); })
            << "0#{\"command\":\"magicface\",\"content\":\"http://h/e%2Fa\\\"b\",\"domain\":\"control\"}" << false << false;
        QTest::newRow("setOperationVideoOrAudio") << Call([](TrailBoard &b) {
            b.setOperationVideoOrAudio("0", "1", "0");
            // The new device state is also stored, camera first and microphone second, under "10",
            // although the text names the own id.
            QCOMPARE(StudentData::getInstance()->m_userStatus.value("10"), qMakePair(QString("1"), QString("0")));
        }) << "0#{\"command\":\"settinginfo\",\"content\":{\"infos\":{\"camera\":\"1\",\"networktype\":\"1\",\"microphone\":\"0\","
              "\"volume\":\"3\",\"ishideapp\":\"0\"},\"userId\":\"10002487\"},\"domain\":\"control\"}" << false << false;
        // Redraw is asked for here and in the setCourseware and handlCoursewareNameInfor rows,
        // nowhere else in this table.
        QTest::newRow("selectedMenuCommand") << Call([](TrailBoard &b) { b.selectedMenuCommand(2, 31, 41); })
            << "{\"command\":\"column\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"2\",\"planId\":\"31\",\"columnId\":\"41\"}}"
            << true << true;
        QTest::newRow("startExercise") << Call([](TrailBoard &b) { b.startExercise("q1", 31, 41); })
            << "{\"command\":\"question\",\"domain\":\"draw\",\"content\":{\"questionId\":\"q1\",\"planId\":\"31\",\"columnId\":\"41\"}}"
            << true << false;
        QTest::newRow("commitExercise") << Call([](TrailBoard &b) { b.commitExercise("q1", 31, 41); })
            << "{\"command\":\"questionAnswer\",\"domain\":\"draw\",\"content\":{\"questionId\":\"q1\",\"planId\":\"31\",\"columnId\":\"41\"}}"
            << true << false;
        // Takes the ids as strings where commitExercise takes numbers; both end up as strings in
        // the text.
        QTest::newRow("commitAnserFail") << Call([](TrailBoard &b) { b.commitAnserFail("q1", "31", "41"); })
            << "{\"command\":\"questionAnswerFailed\",\"domain\":\"draw\",\"content\":{\"questionId\":\"q1\",\"planId\":\"31\",\"columnId\":\"41\"}}"
            << true << false;
        QTest::newRow("stopQuestion") << Call([](TrailBoard &b) { b.stopQuestion("q1"); })
            << "{\"command\":\"stopQuestion\",\"domain\":\"draw\",\"content\":{\"questionId\":\"q1\"}}" << true << false;
        // "%2F" and "q%1" must both come through unchanged. Filling the values in one after
        // another with arg() would let a later value replace them.
        QTest::newRow("autoConvertImage %2F") << Call([](TrailBoard &b) { b.autoConvertImage(3, "http://h/a%2Fb", 640, 480, "31", 41, "q%1"); })
            << "{\"command\":\"autoPicture\",\"domain\":\"draw\",\"content\":{\"pageIndex\":\"3\",\"planId\":\"31\",\"columnId\":\"41\","
               "\"imageUrl\":\"http://h/a%2Fb\",\"questionId\":\"q%1\",\"imgWidth\":\"640\",\"imgHeight\":\"480\"}}" << true << false;
        QTest::newRow("commitAnswerPicture") << Call([](TrailBoard &b) { b.commitAnswerPicture("http://h/p.png", 10, 20); })
            << "{\"command\":\"answerPicture\",\"domain\":\"draw\",\"content\":{\"questionId\":\"http://h/p.png\",\"imgWidth\":\"10\",\"imgHeight\":\"20\"}}"
            << true << false;
        QTest::newRow("openAnswerAnalysis") << Call([](TrailBoard &b) { b.openAnswerAnalysis("31", 41, "q1", "c1"); })
            << "{\"command\":\"openAnswerParsing\",\"domain\":\"control\",\"content\":{\"planId\":\"31\",\"columnId\":\"41\","
               "\"questionId\":\"q1\",\"childQuestionId\":\"c1\"}}" << true << false;
        QTest::newRow("closeAnswerAnalysis") << Call([](TrailBoard &b) { b.closeAnswerAnalysis("31", 41, "q1"); })
            << "{\"command\":\"closeAnswerParsing\",\"domain\":\"control\",\"content\":{\"planId\":\"31\",\"columnId\":\"41\",\"questionId\":\"q1\"}}"
            << true << false;
        QTest::newRow("openCorrect") << Call([](TrailBoard &b) { b.openCorrect("31", 41, "q1"); })
            << "{\"command\":\"openCorrect\",\"domain\":\"control\",\"content\":{\"planId\":\"31\",\"columnId\":\"41\",\"questionId\":\"q1\"}}"
            << true << false;
        QTest::newRow("closeModifyPanle") << Call([](TrailBoard &b) { b.closeModifyPanle(31, 41, "q1"); })
            << "{\"command\":\"closeCorrect\",\"domain\":\"control\",\"content\":{\"planId\":\"31\",\"columnId\":\"41\",\"questionId\":\"q1\"}}"
            << true << false;
        // Only the vertical offset varies; offsetX "0" and zoomRate "1" are constants of the
        // message.
        QTest::newRow("updataScrollMap") << Call([](TrailBoard &b) { b.updataScrollMap(0.25); })
            << "{\"command\":\"zoomInOut\",\"domain\":\"control\",\"content\":{\"offsetX\":\"0\",\"offsetY\":\"0.25\",\"zoomRate\":\"1\"}}"
            << true << false;
        // Courseware is parsed before it is passed on: text that is no JSON and a list without
        // URLs are both dropped, while a good one goes out exactly as it came in.
        QTest::newRow("setCourseware not JSON") << Call([](TrailBoard &b) { b.setCourseware("{urls"); }) << QString() << false << false;
        QTest::newRow("setCourseware no urls") << Call([](TrailBoard &b) { b.setCourseware("{\"content\":{\"urls\":[]}}"); })
            << QString() << false << false;
        QTest::newRow("setCourseware") << Call([](TrailBoard &b) { b.setCourseware("{\"content\":{\"urls\":[\"u\"]}}"); })
            << "{\"content\":{\"urls\":[\"u\"]}}" << true << true;
        // No check here, unlike setCourseware: any text is passed on, with redraw.
        QTest::newRow("handlCoursewareNameInfor") << Call([](TrailBoard &b) { b.handlCoursewareNameInfor("abc"); })
            << "abc" << true << true;
        QTest::newRow("setSendStudentId") << Call([](TrailBoard &b) { b.setSendStudentId("abc"); }) << "abc" << true << false;
        // The text already brings its own "0#" and is sent as it stands, unqueued.
        QTest::newRow("directSendInformation") << Call([](TrailBoard &b) { b.directSendInformation("0#abc"); })
            << "0#abc" << false << false;
        // The keys are in alphabetical order, not in the order of the arguments.
        QTest::newRow("setVideoStream sorted") << Call([](TrailBoard &b) { b.setVideoStream("audio", "play", "12", "http://h/a.mp3"); })
            << "{\"command\":\"avControl\",\"content\":{\"avType\":\"audio\",\"avUrl\":\"http://h/a.mp3\",\"controlType\":\"play\","
               "\"startTime\":\"12\"},\"domain\":\"control\"}" << true << false;
        // With supplier "1" the audio name stays empty; with "2" it is the name held in
        // StudentData. At the start of class the first case differs, see startOfClass.
        QTest::newRow("setOpenSutdentVideo way A") << Call([](TrailBoard &b) { b.setOpenSutdentVideo("2"); })
            << "SYSTEM{\"command\":\"changeAudio\",\"content\":{\"videoType\":\"2\",\"supplier\":\"1\",\"audioName\":\"\"},\"domain\":\"system\"}"
            << true << false;
        QTest::newRow("setOpenSutdentVideo way B") << Call([](TrailBoard &b) {
            TemporaryParameter::gestance()->m_supplier = "2";
            b.setOpenSutdentVideo("0");
        }) << "SYSTEM{\"command\":\"changeAudio\",\"content\":{\"supplier\":\"2\",\"audioName\":\"7106_abc\",\"videoType\":\"0\"},"
              "\"domain\":\"system\"}" << true << false;
        // The score always has one decimal, so 8.5 stays "8.5" and 10 becomes "10.0" in the next
        // row. Blanks are taken out of the reason: "two words" is sent as "twowords".
        QTest::newRow("correctCommand 8.5") << Call([](TrailBoard &b) { b.correctCommand("31", 41, "q1", "c1", 1, 8.5, "two words", 3); })
            << "{\"command\":\"correct\",\"content\":{\"childQuestionId\":\"c1\",\"columnId\":\"41\",\"correctType\":\"1\","
               "\"errorReason\":\"twowords\",\"errorTypeId\":\"3\",\"planId\":\"31\",\"questionId\":\"q1\",\"score\":\"8.5\"},"
               "\"domain\":\"control\"}" << true << false;
        QTest::newRow("correctCommand 10") << Call([](TrailBoard &b) { b.correctCommand("31", 41, "q1", "", 0, 10, "", 0); })
            << "{\"command\":\"correct\",\"content\":{\"childQuestionId\":\"\",\"columnId\":\"41\",\"correctType\":\"0\","
               "\"errorReason\":\"\",\"errorTypeId\":\"0\",\"planId\":\"31\",\"questionId\":\"q1\",\"score\":\"10.0\"},"
               "\"domain\":\"control\"}" << true << false;
        // Only columns, planId and planName are taken over; the extra key is dropped, and blanks
        // vanish from the name as well.
        QTest::newRow("lectureCommand") << Call([](TrailBoard &b) {
            b.lectureCommand(QJsonObject{{"planId", "31"}, {"planName", "Plan one"}, {"columns", QJsonArray{QJsonObject{{"columnId", "41"}}}},
                                         {"other", "x"}});
        }) << "{\"command\":\"lessonPlan\",\"content\":{\"columns\":[{\"columnId\":\"41\"}],\"planId\":\"31\",\"planName\":\"Planone\"},"
              "\"domain\":\"draw\"}" << true << false;
    }
    void builtTexts()
    {
        QFETCH(Call, call);
        QFETCH(QString, text);
        QFETCH(bool, queue);
        QFETCH(bool, redraw);
        call(*m_board);
        // The empty rows must leave the layer untouched; the joined texts show in the failure
        // message what was sent after all.
        if (text.isEmpty()) {
            QVERIFY2(m_layer->sent.isEmpty(), qPrintable(sentTexts().join('\n')));
            return;
        }
        QCOMPARE(m_layer->sent.size(), 1);
        QCOMPARE(m_layer->sent.at(0).text, text);
        QCOMPARE(m_layer->sent.at(0).queue, queue);
        QCOMPARE(m_layer->sent.at(0).redraw, redraw);
        // Whatever was pasted in, the message stays one JSON object.
        const int json = text.indexOf('{');
        // Parsing starts at the first brace, which skips a "SYSTEM" or "0#" prefix. The "abc" rows
        // have no brace and are left out.
        if (json >= 0)
            QVERIFY(QJsonDocument::fromJson(text.mid(json).toUtf8()).isObject());
    }

    void buildersNeedALayer()
    {
        // A board without a layer must take every one of these calls without using the null
        // pointer.
        TrailBoard bare(nullptr, nullptr);
        bare.setSize(QSizeF(100, 100));
        bare.startClassBegin();
        bare.setUserAuth("1", "1");
        bare.onSigEnterOrSync(6);
        // startClassBegin() stops before it changes shared state: with nobody to tell, the class
        // does not count as started.
        QCOMPARE(TemporaryParameter::gestance()->m_classStarted, false);
        QCOMPARE(bare.getCursorPage("doc7"), 1);
    }

    void startOfClass_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("startText");
        // Here supplier "1" sends a fixed word as the audio name, where setOpenSutdentVideo sends
        // an empty one. Supplier "2" uses the name from StudentData in both.
        QTest::newRow("way A") << "1"
            << "SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"1\",\"supplier\":\"1\",\"audioName\":\"shengwang\"},\"domain\":\"system\"}";
        QTest::newRow("way B") << "2"
            << "SYSTEM{\"command\":\"startClass\",\"content\":{\"videoType\":\"1\",\"supplier\":\"2\",\"audioName\":\"7106_abc\"},\"domain\":\"system\"}";
    }
    void startOfClass()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, startText);
        TemporaryParameter::gestance()->m_supplier = supplier;
        m_layer->current = 2;
        m_board->startClassBegin();
        // The page models are reset through the layer as part of starting the class; the fake
        // records the call by name.
        QCOMPARE(m_layer->calls, QStringList{"resetPageModels"});
        QVERIFY(TemporaryParameter::gestance()->m_classStarted);
        // The start message has to come before the page change. The layer's current page 2 goes
        // into the text as it is.
        QCOMPARE(sentTexts(), QStringList({startText, "{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"2\"}}"}));
        QVERIFY(m_layer->sent.at(0).queue && m_layer->sent.at(1).queue);
    }

    void promptTable_data()
    {
        QTest::addColumn<int>("sync");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("inClassroom");
        QTest::addColumn<QStringList>("expected");
        // Most codes become a prompt of the same number. The rows that differ depend on whether
        // the class has started or whether the user is in the classroom.
        QTest::newRow("0") << 0 << false << false << QStringList{"0"};
        QTest::newRow("1") << 1 << false << false << QStringList{"1"};
        // Code 2 raises two prompts in a fixed order: its own, then "23" before the start of class
        // or "22" after it.
        QTest::newRow("2 before") << 2 << false << false << QStringList{"2", "23"};
        QTest::newRow("2 after") << 2 << true << false << QStringList{"2", "22"};
        // Code 3 has three outcomes: "5" when neither flag is set, "3" when in the classroom
        // before the start, "4" when the class has started.
        QTest::newRow("3 before any") << 3 << false << false << QStringList{"5"};
        QTest::newRow("3 in classroom") << 3 << false << true << QStringList{"3"};
        QTest::newRow("3 started") << 3 << true << true << QStringList{"4"};
        QTest::newRow("4") << 4 << false << false << QStringList{"51"};
        // Code 8 is silent until the class has started; code 11 is reported either way, but under
        // another name before the start.
        QTest::newRow("8 before") << 8 << false << false << QStringList{};
        QTest::newRow("8 after") << 8 << true << false << QStringList{"8"};
        QTest::newRow("11 before") << 11 << false << false << QStringList{"b_Online"};
        QTest::newRow("11 after") << 11 << true << false << QStringList{"11"};
        QTest::newRow("18") << 18 << false << false << QStringList{"lodingCourseFail"};
        // newRow() copies its tag, so the temporary behind qPrintable() may end with the
        // statement.
        for (int code : {9, 10, 12, 13, 14, 50, 52, 61, 68, 88})
            QTest::newRow(qPrintable(QString::number(code))) << code << false << false << QStringList{QString::number(code)};
        // Unknown codes are tried with both flags set, so that a silent result cannot come from a
        // flag being off.
        for (int code : {5, 7, 15, 63, 66, 99, -1})
            QTest::newRow(qPrintable("other " + QString::number(code))) << code << true << true << QStringList{};
    }
    void promptTable()
    {
        QFETCH(int, sync);
        QFETCH(bool, started);
        QFETCH(bool, inClassroom);
        QFETCH(QStringList, expected);
        TemporaryParameter::gestance()->m_classStarted = started;
        TemporaryParameter::gestance()->m_inClassroom = inClassroom;
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        m_board->onSigEnterOrSync(sync);
        QCOMPARE(prompts(spy), expected);
        // None of these codes sends a message. Code 6 does, and is therefore tested apart.
        QVERIFY(m_layer->sent.isEmpty());
    }

    void enterRequestGrantedBeforeItsPrompt()
    {
        QStringList order;
        // Writes down how many messages had been sent at the moment of each prompt. The slot runs
        // inside the emit, so "1:6" proves that the permission went out before prompt 6.
        connect(m_board.get(), &TrailBoard::sigPromptInterface, this,
                [&](const QString &p) { order.append(QString::number(m_layer->sent.size()) + ":" + p); });
        m_board->onSigEnterOrSync(6);
        QCOMPARE(sentTexts(), QStringList{"{\"domain\":\"auth\",\"command\":\"enterRoom\",\"content\":{\"userId\":\"10002487\",\"auth\":\"1\"}}"});
        QCOMPARE(order, QStringList{"1:6"});
    }

    void otherPrompts()
    {
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        QSignalSpy times(m_board.get(), &TrailBoard::sigStartClassTimeData);
        m_board->onStudentEndClass("10");
        // Without a pending page request only the time is signalled, and no prompt follows.
        m_board->slotsStartClass("120");
        QCOMPARE(times.count(), 1);
        // The same call now also raises prompt "8", and it clears the flag so that the request is
        // announced once.
        m_layer->pageRequestPending = true;
        m_board->slotsStartClass("121");
        QCOMPARE(prompts(spy), QStringList({"65", "8"}));
        QCOMPARE(m_layer->pageRequestPending, false);
    }

    void trailPermission_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("inClassroom");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QStringList>("expected");
        // An own entry sets the permission and raises "62". Without one, a running class takes the
        // permission away ("0"), and before the start the old value stays, seen here as "kept".
        QTest::newRow("own entry") << "1" << false << true << "1" << QStringList{"62"};
        QTest::newRow("absent, started") << "" << true << false << "0" << QStringList{};
        QTest::newRow("absent, not started") << "" << false << false << "kept" << QStringList{};
    }
    void trailPermission()
    {
        QFETCH(QString, own);
        QFETCH(bool, started);
        QFETCH(bool, inClassroom);
        QFETCH(QString, permission);
        QFETCH(QStringList, expected);
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_classStarted = started;
        t->m_inClassroom = inClassroom;
        t->m_trailPermission = QStringLiteral("kept");
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        // Another student's entry is always there, so a missing own entry is not the same as an
        // empty map.
        QMap<QString, QString> map{{"10", "1"}};
        if (!own.isEmpty())
            map.insert(kSelf, own);
        m_board->onSigAuthtrail(map);
        QCOMPARE(t->m_trailPermission, permission);
        QCOMPARE(prompts(spy), expected);
        // The whole map is stored, not only the own entry.
        QCOMPARE(m_board->trailAuthMap(), map);
    }

    void supplierChange()
    {
        TemporaryParameter *t = TemporaryParameter::gestance();
        QSignalSpy spy(m_board.get(), &TrailBoard::sigPromptInterface);
        m_board->changedWay("2");
        QVERIFY(m_layer->sent.isEmpty());  // not in the classroom
        t->m_inClassroom = true;
        // This call sends its text but raises no prompt; the next one, with "2", does both. That
        // accounts for the two texts and the single prompt below.
        m_board->changedWay("1");
        QCOMPARE(prompts(spy), QStringList{});
        m_board->changedWay("2");
        QCOMPARE(prompts(spy), QStringList{"changedWay"});
        QCOMPARE(t->m_supplier, QStringLiteral("2"));
        QCOMPARE(sentTexts().size(), 2);
        QCOMPARE(sentTexts().at(1), "SYSTEM{\"command\":\"changeAudio\",\"content\":{\"supplier\":\"2\",\"audioName\":\"7106_abc\","
                                    "\"videoType\":\"1\"},\"domain\":\"system\"}");
    }

    void studentDevices()
    {
        QSignalSpy spy(m_board.get(), &TrailBoard::sigUserIdCameraMicrophone);
        m_board->onSigUserIdCameraMicrophone("20", "0", "1");
        m_board->onSigUserIdCameraMicrophone("20", "0", "0");
        // No student has this id, so nothing is signalled and the count stays at two.
        m_board->onSigUserIdCameraMicrophone("99", "0", "0");
        QCOMPARE(spy.count(), 2);
        // With the second argument "0" in both calls, the signalled number follows the last one:
        // "1" gives 16, "0" gives 15.
        QCOMPARE(spy.at(0), (QList<QVariant>{"20", 16}));
        QCOMPARE(spy.at(1), (QList<QVariant>{"20", 15}));
        QCOMPARE(StudentData::getInstance()->m_studentList.at(1).status1, QStringLiteral("0"));
    }

    void documentOfAUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("docId");
        QTest::addColumn<int>("page");
        // d2 is second in list "a" and third in list "b"; the expected page is its place in "b",
        // counted from 1.
        QTest::newRow("one docId") << "http://h/v?docId=d2" << "d2" << 3;
        // Two ids in one URL are ambiguous and give no document at all, whereas a single unknown
        // id is kept and only its page becomes -1.
        QTest::newRow("two docIds") << "http://h/v?docId=d2&docId=d3" << "" << -1;
        QTest::newRow("none") << "http://h/p.png" << "" << -1;
        QTest::newRow("unknown") << "http://h/v?docId=zz" << "zz" << -1;
    }
    void documentOfAUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, docId);
        QFETCH(int, page);
        TemporaryParameter *t = TemporaryParameter::gestance();
        t->m_documentMap.insert("a", {"d1", "d2"});
        t->m_documentMap.insert("b", {"d0", "d1", "d2"});
        QSignalSpy updated(m_board.get(), &TrailBoard::updateFileurlCOntent);
        // The board listens to its own signal, so emitting it from outside runs the same path as a
        // page change. The update signal must follow even when no document is found.
        emit m_board->sigSendUrl(url, 1, 1, false, QString());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(t->m_currentDocumentId, docId);
        QCOMPARE(t->m_currentDocumentPage, page);
    }

    void pageOperations()
    {
        QSignalSpy courseware(m_board.get(), &TrailBoard::sigIsCourseWare);
        m_board->undo();
        m_board->clearScreen();
        m_board->addPage();
        m_board->goPage(3);
        // Deleted, since no courseware is showing. The second call, with courseware shown, is
        // refused: it raises sigIsCourseWare and never reaches the layer, so "deletePage" is
        // recorded once.
        m_board->deletePage();
        m_layer->coursewareShown = true;
        m_board->deletePage();
        QCOMPARE(m_layer->calls, QStringList({"undo", "clearScreen", "addPage", "goPage 3", "deletePage"}));
        QCOMPARE(courseware.count(), 1);
        QCOMPARE(m_board->getCursorPage("doc7"), 4);
        // Only changes the supplier. Nothing is sent, as the check for an empty list a few lines
        // on shows.
        m_board->setAisle("2");
        QCOMPARE(TemporaryParameter::gestance()->m_supplier, QStringLiteral("2"));
        m_board->disconnectSocket(true);
        QCOMPARE(m_layer->disconnects, QList<bool>{true});
        // Ignored outside the classroom; the same call after m_inClassroom is set sends the
        // layer's current page.
        m_board->changedPage();
        QVERIFY(m_layer->sent.isEmpty());
        TemporaryParameter::gestance()->m_inClassroom = true;
        m_layer->current = 5;
        m_board->changedPage();
        QCOMPARE(sentTexts(), QStringList{"{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"5\"}}"});
    }

    // The real message layer's events reach the view through the board.
    void forwardedFromTheMessageLayer()
    {
        // Handed over to the board, which deletes it, so it is not freed here.
        auto *layer = new previewer::SocketHandler;
        TrailBoard board(nullptr, layer);
        board.setSize(QSizeF(100, 100));
        QSignalSpy userId(&board, &TrailBoard::sigSendUserId);
        QSignalSpy online(&board, &TrailBoard::sigNetworkOnline);
        QSignalSpy plan(&board, &TrailBoard::sigPlanChange);
        QSignalSpy av(&board, &TrailBoard::sigVideoAudioUrl);
        QSignalSpy question(&board, &TrailBoard::sigAnalysisQuestionAnswer);
        QSignalSpy prompt(&board, &TrailBoard::sigPromptInterface);
        QSignalSpy timer(&board, &TrailBoard::sigCurrentLessonTimer);
        QSignalSpy camera(&board, &TrailBoard::sigUserIdCameraMicrophone);
        // Everything lives in one thread, so each emit runs through the board and into the spy
        // before the next line.
        emit layer->sigSendUserId("10");
        emit layer->sigNetworkOnline(true);
        // 2 to the power of 32 does not fit a 32-bit integer, so a plan id narrowed to int on the
        // way would arrive as 0.
        emit layer->sigPlanChange(4294967296L, 2, 3);
        emit layer->sigAvUrl("audio", "1", "play", "u");
        emit layer->sigAnalysisQuestionAnswer(9, "q", "p", "c");
        emit layer->sigCurrentLessonTimer(77);
        emit layer->sigStudentEndClass("10");
        emit layer->sigUserIdCameraMicrophone("10", "0", "1");
        QCOMPARE(userId.value(0).at(0).toString(), QStringLiteral("10"));
        QCOMPARE(online.count(), 1);
        QCOMPARE(plan.value(0).at(0).value<long>(), 4294967296L);
        QCOMPARE(av.value(0), (QList<QVariant>{"audio", "1", "play", "u"}));
        QCOMPARE(question.count(), 1);
        QCOMPARE(timer.value(0).at(0).toInt(), 77);
        // The end of a student's class is not passed on as it is: the board turns it into prompt
        // "65".
        QCOMPARE(prompts(prompt), QStringList{"65"});
        // This only arrives because init() put "10" in the student list; an unknown id would be
        // dropped, as in studentDevices.
        QCOMPARE(camera.count(), 1);
    }
};

QTEST_MAIN(TestBoardCommands)
#include "tst_boardcommands.moc"
