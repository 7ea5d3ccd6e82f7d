// The teacher's board controller over the message side and an in-process
// socket plug-in: what each class-control action sends, the prompt codes,
// the page values for QML, the relayed signals and the emotion picture cache.
#include "DocumentsFolder.h"
#include "FakeSocketCtrl.h"
#include "HttpStub.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"
#include "teacher/core/TrailBoard.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Parses the newest message the board sent. The list must not be empty, as last() needs an
// element; text that is not a JSON object gives an empty object.
QJsonObject lastSent(const FakeSocketCtrl *ctrl)
{
    return QJsonDocument::fromJson(ctrl->sent.last().toUtf8()).object();
}

} // namespace

// Puts a TrailBoard on a real SocketHandler whose plug-in is a fake that keeps messages in lists.
// Calls on the board go down through the handler and are read back from the fake's sent list;
// signals emitted on the handler go up and are read from spies on the board. init() rebuilds this
// chain for a test row, while the HTTP stub and the temporary folder are shared by the whole run.
// The emotion picture tests use the stub instead of the message side.
class TestTrailBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_stub.start()); }
    void init();
    void sends();
    void videoStream_data();
    void videoStream();
    void courseware();
    void drawPage_data();
    void drawPage();
    void cursorPage();
    void withoutMessageSide();
    void prompts_data();
    void prompts();
    void relays();
    void emotionCache();
    void emotionFailures_data();
    void emotionFailures();

private:
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the board goes before the handler, and the
    // handler before the state, record and settings it was given as raw pointers. Keep this order
    // when adding members.
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
    std::unique_ptr<TemporaryParameter> m_state;
    std::unique_ptr<SocketHandler> m_handler;
    std::unique_ptr<TrailBoard> m_board;
    // A plain pointer to the plug-in bound to the current handler; the test does not delete it,
    // and init() points it at the new one.
    FakeSocketCtrl *m_ctrl = nullptr;
    HttpStub m_stub;
};

// Rebuilds the chain from the bottom up: settings, record, state, handler, plug-in, board.
void TestTrailBoard::init()
{
    // The old board and handler refer to the record and state replaced below, so they go first,
    // the board before the handler it uses.
    m_board.reset();
    m_handler.reset();
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->currentUserId = QStringLiteral("10001");
    // Makes the current user the teacher of the lesson.
    m_record->teacher.userId = m_record->currentUserId;
    m_record->liveroomId = QStringLiteral("9001");
    m_record->lessonId = m_record->liveroomId;
    m_state = std::make_unique<TemporaryParameter>();
    m_handler = std::make_unique<SocketHandler>(m_record.get(), m_state.get(), QString());
    m_handler->setClassStartPath(m_dir.filePath(QStringLiteral("teaClassBegin.dll")));
    // An empty function, so the handler's process end does nothing in the test program when an
    // action leaves the class.
    m_handler->setProcessEnd([] {});
    m_ctrl = new FakeSocketCtrl;
    // Bound before the board exists, so the board's first action already finds a plug-in to send
    // through.
    m_handler->bindSocketPlugin(m_ctrl, QStringLiteral("in-process"));
    m_board = std::make_unique<TrailBoard>(m_handler.get(), m_state.get(), nullptr);
}

// Calls the class-control actions one after another on the same board and checks selected contents
// on the way, then the order of the commands at the end. The steps build on each other: the scroll
// message names the page that the page action left on show.
void TestTrailBoard::sends()
{
    m_board->doviRerazGoPage(2, 0, 1);
    QCOMPARE(lastSent(m_ctrl).value("cmd").toString(), QStringLiteral("page"));
    QCOMPARE(lastSent(m_ctrl).value("content").toObject().value("dockId").toString(), QStringLiteral("000000"));
    QCOMPARE(m_handler->pages().pageCount(), 2);
    m_board->sendReward(QStringLiteral("20002"), QStringLiteral("Mia"));
    QCOMPARE(lastSent(m_ctrl).value("content").toObject(),
             (QJsonObject{{"uid", "20002"}, {"type", 1}, {"time", 5000}, {"name", "Mia"}}));
    m_board->updataScrollMap(0.25);
    // The offset is sent as a whole number of millionths: 0.25 becomes 250000.
    QCOMPARE(lastSent(m_ctrl).value("content").toObject().value("offsetY").toInt(), 250000);
    QCOMPARE(lastSent(m_ctrl).value("content").toObject().value("pageId").toString(), QStringLiteral("1"));
    m_board->setUserAuth(QStringLiteral("20002"), 1, 1, 0, 0);
    // The right is also noted locally, as text under the user's id.
    QCOMPARE(m_record->trailRights.value("20002"), QStringLiteral("1"));
    m_board->allMute(0);
    m_board->sendRandomSelectMsg(QStringLiteral("20002"), 1, QStringLiteral("Mia"));
    m_board->sendResponderMsg(30, 1);
    m_board->sendTimerMsg(2, 1, 60);
    QCOMPARE(lastSent(m_ctrl).value("content").toObject(), (QJsonObject{{"type", 2}, {"flag", 1}, {"time", 60}}));
    m_board->sendH5PlayAnimation(3);
    // The animation goes out by the plug-in's replies list, not by sent, which is why it is
    // missing from the command list below.
    QCOMPARE(QJsonDocument::fromJson(m_ctrl->replies.last().toUtf8()).object().value("cmd").toString(),
             QStringLiteral("playAnimation"));
    m_board->startClassBegin();
    m_board->temporaryExitWidget();
    QVERIFY(m_handler->isLeaving());
    QStringList cmds;
    for (const QString &s : m_ctrl->sent)
        cmds.append(QJsonDocument::fromJson(s.toUtf8()).object().value("cmd").toString());
    // The actions without a check of their own, such as allMute and sendResponderMsg, are covered
    // here by name and position.
    QCOMPARE(cmds, (QStringList{"page", "reward", "zoom", "auth", "muteAll", "roll", "responder", "timer", "startClass",
                                "exitRoom"}));
}

void TestTrailBoard::videoStream_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("flag");
    // The text contains both words and pause wins: the flag is 1, although "stop" alone gives 2. A
    // test for "stop" must therefore not come first.
    QTest::newRow("pause and stop") << "pause stop" << 1;
    QTest::newRow("stop") << "stop" << 2;
    QTest::newRow("play") << "play" << 0;
}

void TestTrailBoard::videoStream()
{
    QFETCH(QString, state);
    QFETCH(int, flag);
    m_board->setVideoStream(QStringLiteral("video"), state, QStringLiteral("42"), QStringLiteral("p"),
                            QStringLiteral("F1"), QStringLiteral("mp4"));
    // The time goes in as the text "42" and comes out as a number. The first argument, "video",
    // does not appear in the content.
    QCOMPARE(lastSent(m_ctrl).value("content").toObject(),
             (QJsonObject{{"flag", flag}, {"time", 42}, {"dockId", "F1"}, {"path", "p"}, {"suffix", "mp4"}}));
}

void TestTrailBoard::courseware()
{
    QSignalSpy failed(m_board.get(), &TrailBoard::sigGetCoursewareFaill);
    // A document without pages is not sent; the failure signal is all that happens.
    m_board->setCourseware(m_handler->sendDoc(0, 0, QStringLiteral("D1"), {}, QString(), 1));
    QCOMPARE(failed.count(), 1);
    QVERIFY(m_ctrl->sent.isEmpty());
    m_board->setCourseware(m_handler->sendDoc(0, 1, QStringLiteral("D1"), {"a"}, QString(), 1));
    QCOMPARE(m_ctrl->sent.size(), 1);
    QCOMPARE(m_handler->pages().currentDockId(), QStringLiteral("D1"));
    // From the cloud disk: pages first, then the "doc" at the page on show.
    m_board->insertCourseWare(QJsonArray{"x", "y"}, QStringLiteral("D2"), QStringLiteral("h"), 1);
    QCOMPARE(lastSent(m_ctrl).value("content").toObject().value("pageNo").toInt(), 1);
    QCOMPARE(m_handler->pages().currentDockId(), QStringLiteral("D2"));
    // Two inserted images give a list of three pages, with page 1 on show.
    QCOMPARE(m_handler->pages().pageCount(), 3);
}

void TestTrailBoard::drawPage_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("isLong");
    QTest::newRow("image, empty question text") << "a.png" << "" << false;
    // The fourth argument of sigSendUrl is true when there are both an image and a question text;
    // lacking either one makes it false.
    QTest::newRow("image and question text") << "a.png" << "1" << true;
    QTest::newRow("blank page") << "" << "1" << false;
}

void TestTrailBoard::drawPage()
{
    QFETCH(QString, image);
    QFETCH(QString, question);
    QFETCH(bool, isLong);
    QSignalSpy url(m_board.get(), &TrailBoard::sigSendUrl);
    QSignalSpy current(m_board.get(), &TrailBoard::sigChangeCurrentPage);
    QSignalSpy total(m_board.get(), &TrailBoard::sigChangeTotalPage);
    MessageModel page(1, image, 1.0, 0.5, question, QStringLiteral("0"), 0.25, false);
    // Four pages in total with 2 as the current one; the page signals below repeat these two
    // numbers.
    page.setPage(4, 2);
    m_board->drawPage(page);
    QCOMPARE(url.count(), 1);
    QCOMPARE(url.at(0).at(3).toBool(), isLong);
    QCOMPARE(url.at(0).at(2).toDouble(), 0.5);
    QCOMPARE(current.at(0).at(0).toInt(), 2);
    QCOMPARE(total.at(0).at(0).toInt(), 4);
}

void TestTrailBoard::cursorPage()
{
    m_board->insertCourseWare(QJsonArray{"a", "b"}, QStringLiteral("D1"), QString(), 1);
    QCOMPARE(m_board->getCursorPage(QStringLiteral("D1")), 1);
    // A document whose list the page on show lies outside: its saved page, else 1.
    QCOMPARE(m_board->getCursorPage(QStringLiteral("nowhere")), 1);
    m_board->insertCourseWare(QJsonArray{"c"}, QStringLiteral("D2"), QString(), 1);
    QCOMPARE(m_handler->pages().currentPage(), 1);
    // Page 5 lies outside the one-image document just inserted, so the question about D1 cannot be
    // answered from the page on show and falls back to 1.
    m_handler->pages().setCurrentPage(5);
    QCOMPARE(m_board->getCursorPage(QStringLiteral("D1")), 1);
}

// With no handler the actions must return quietly and the cursor page is 1. The fake plug-in
// belongs to the other board from init(), so its empty list shows that nothing leaked there
// either.
void TestTrailBoard::withoutMessageSide()
{
    TrailBoard board(nullptr, m_state.get(), nullptr);
    board.doviRerazGoPage(2, 0, 1);
    board.sendReward(QStringLiteral("1"), QStringLiteral("x"));
    board.finishClassRoom();
    QCOMPARE(board.getCursorPage(QStringLiteral("DEFAULT")), 1);
    QVERIFY(m_ctrl->sent.isEmpty());
}

void TestTrailBoard::prompts_data()
{
    QTest::addColumn<int>("sync");
    QTest::addColumn<bool>("already");
    QTest::addColumn<bool>("having");
    QTest::addColumn<QString>("prompt"); // "" : none
    // Codes 0, 1, 2 and 88 are passed on as text; 18 and 201 become words.
    QTest::newRow("0") << 0 << false << false << "0";
    QTest::newRow("1") << 1 << false << false << "1";
    QTest::newRow("2") << 2 << false << false << "2";
    // Code 3 depends on the two flags: running and begun before gives "4", running alone "3",
    // neither "5". The flag for begun before must be looked at first, or the first row would give
    // "3".
    QTest::newRow("3, begun before, running") << 3 << true << true << "4";
    QTest::newRow("3, running") << 3 << false << true << "3";
    QTest::newRow("3, not begun") << 3 << false << false << "5";
    QTest::newRow("18") << 18 << false << false << "lodingCourseFail";
    QTest::newRow("88") << 88 << false << false << "88";
    QTest::newRow("201") << 201 << false << false << "opencarm";
    // A code without a prompt raises no signal, not an empty one.
    QTest::newRow("7") << 7 << false << false << "";
}

void TestTrailBoard::prompts()
{
    QFETCH(int, sync);
    QFETCH(bool, already);
    QFETCH(bool, having);
    QFETCH(QString, prompt);
    // The flags are read when the signal arrives, so they are set before the emit.
    m_state->m_isAlreadyClass = already;
    m_state->m_isHavingClass = having;
    QSignalSpy prompts(m_board.get(), &TrailBoard::sigPromptInterface);
    emit m_handler->sigEnterOrSync(sync);
    QCOMPARE(prompts.count(), prompt.isEmpty() ? 0 : 1);
    if (!prompt.isEmpty())
        QCOMPARE(prompts.at(0).at(0).toString(), prompt);
    // The rights of a running class raise "62".
    prompts.clear();
    emit m_handler->sigAuthtrail({});
    QCOMPARE(prompts.count(), having ? 1 : 0);
}

// Emits the handler's signals directly and expects the board to pass on one for one. The names
// match except for the first: sigAvUrl leaves the board as sigVideoAudioUrl.
void TestTrailBoard::relays()
{
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // A generic lambda, because the signals differ in their arguments. The spies sit behind
    // pointers because a QSignalSpy, being a QObject, cannot be copied or moved into a vector.
    auto spy = [&](auto signal) { spies.push_back(std::make_unique<QSignalSpy>(m_board.get(), signal)); };
    // The order matters: the index names the failing spy below, and position 12 is read as
    // sigIsOnline. A spy added before that one shifts it.
    spy(&TrailBoard::sigVideoAudioUrl);
    spy(&TrailBoard::sigSendUserId);
    spy(&TrailBoard::autoChangeIpResult);
    spy(&TrailBoard::sigAutoConnectionNetwork);
    spy(&TrailBoard::sigOffsetY);
    spy(&TrailBoard::sigInterNetChange);
    spy(&TrailBoard::sigJoinClassroom);
    spy(&TrailBoard::sigIsCourseWare);
    spy(&TrailBoard::sigSynCoursewareType);
    spy(&TrailBoard::sigSynCoursewareInfo);
    spy(&TrailBoard::sigUserAuth);
    spy(&TrailBoard::sigStartResponder);
    spy(&TrailBoard::sigIsOnline);
    spy(&TrailBoard::sigSynCoursewareStep);
    spy(&TrailBoard::sigClearScreen);
    SocketHandler *h = m_handler.get();
    emit h->sigAvUrl(1, 2, QStringLiteral("F"));
    emit h->sigSendUserId(QStringLiteral("1"));
    emit h->autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
    emit h->sigAutoConnectionNetwork();
    emit h->sigOffsetY(0.5);
    emit h->sigInterNetChange(3);
    emit h->sigJoinClassroom(QStringLiteral("1"));
    emit h->sigIsCourseWare(true);
    emit h->sigSynCoursewareType(3, QStringLiteral("h"));
    emit h->sigSynCoursewareInfo(QJsonObject());
    emit h->sigUserAuth(QStringLiteral("1"), 1, 1, 1, 1, true);
    emit h->sigStartResponder(QJsonObject());
    emit h->sigIsOnline(QStringLiteral("9007199254740993"), QStringLiteral("1"));
    emit h->sigSynCoursewareStep(QStringLiteral("1"), 2);
    emit h->sigClearScreen();
    // Exactly one, so a signal connected twice fails as well as one not connected.
    for (size_t i = 0; i < spies.size(); ++i)
        QVERIFY2(spies.at(i)->count() == 1, qPrintable(QString::number(i)));
    // This id is 2 to the power of 53 plus 1; as a double it would become 9007199254740992. It has
    // to stay text all the way.
    QCOMPARE(spies.at(12)->at(0).at(0).toString(), QStringLiteral("9007199254740993"));
}

// The address comes without a suffix: "_pad.gif" is added for both the request and the cached
// file. The first call downloads and returns a local file address; the second returns the same one
// from disk, so the request count stays at 1.
void TestTrailBoard::emotionCache()
{
    m_stub.setJson(QStringLiteral("/e/smile_pad.gif"), QByteArray("GIF89a-picture"));
    m_board->setEmotionTimeoutMs(2000);
    const QString url = QStringLiteral("http://127.0.0.1:%1/e/smile").arg(m_stub.port());
    const QString path = DocumentsFolder::path() + QStringLiteral("/Lumo/emotion/smile_pad.gif");
    QFile::remove(path); // left by an earlier run in the same test home
    const QString local = m_board->justImageIsExisting(url);
    QCOMPARE(local, QStringLiteral("file:///") + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("GIF89a-picture"));
    QCOMPARE(m_stub.count(QStringLiteral("/e/smile_pad.gif")), 1);
    QCOMPARE(m_board->justImageIsExisting(url), local);
    QCOMPARE(m_stub.count(QStringLiteral("/e/smile_pad.gif")), 1);
}

void TestTrailBoard::emotionFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer"); // "404", "silence" or "ok"
    QTest::newRow("404") << "missing" << "404";
    QTest::newRow("silence") << "quiet" << "silence";
    QTest::newRow("dots") << ".." << "ok";
    // If the name were decoded before use, it would read "../../evil" and point two folders up
    // from the emotion folder.
    QTest::newRow("encoded slashes") << "..%2F..%2Fevil" << "ok";
}

// A picture that cannot be fetched leaves the caller with the remote address and no new file. For
// the odd names the test leaves the return value open and checks where a file ended up.
void TestTrailBoard::emotionFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    const QString remotePath = QStringLiteral("/f/") + name + QStringLiteral("_pad.gif");
    if (answer == QLatin1String("404"))
        m_stub.setStatus(remotePath, 404, "not here");
    else if (answer == QLatin1String("silence"))
        m_stub.setNeverAnswer(remotePath);
    else
        m_stub.setJson(remotePath, QByteArray("GIF89a"));
    m_board->setEmotionTimeoutMs(300);
    const QString documents = DocumentsFolder::path();
    // Lists files below the documents folder, subfolders included; the listing is taken before and
    // after the call, and the difference is what the call added.
    auto files = [&documents] {
        QStringList out;
        QDirIterator it(documents, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(it.next());
        return out;
    };
    const QStringList before = files();
    // The name must be filled in last: "..%2F..%2Fevil" contains "%2", which a later arg() would
    // take for a place to fill.
    const QString url = QStringLiteral("http://127.0.0.1:%1/f/%2").arg(m_stub.port()).arg(name);
    const QString got = m_board->justImageIsExisting(url);
    QStringList added = files();
    for (const QString &f : before)
        added.removeAll(f);
    if (answer != QLatin1String("ok")) {
        // The address comes back unchanged, without the "_pad.gif" that was requested.
        QCOMPARE(got, url);
        QVERIFY(added.isEmpty());
        return;
    }
    // Whatever the name, at most one file, and inside the emotion folder.
    QVERIFY(added.size() <= 1);
    for (const QString &f : added)
        QCOMPARE(QFileInfo(f).absolutePath(), QDir(documents + QStringLiteral("/Lumo/emotion")).absolutePath());
}

// Runs on a QCoreApplication: the event loop is there for sockets and timers, and no display is
// needed.
QTEST_GUILESS_MAIN(TestTrailBoard)
#include "tst_trailboard.moc"
