// The whiteboard plug-in host: loading, the pages it hands over, the
// callbacks turned into class messages and the page queries.
#include "FakeSocketCtrl.h"
#include "GetOffsetImage.h"
#include "IWhiteBoardCtrl.h"
#include "MiniWhiteBoardCtrl.h"
#include "Msg.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Drives a SocketHandler and its whiteboard host inside one process, with a recording socket and a
// recording board in place of the real plug-ins. Pages flow from the handler's sigDrawPage through
// the host into the board's list; calls on the board's callback flow back through the host and end
// as JSON in the socket's sent or replies lists, which the tests parse with this helper. The
// loader test differs: it copies real plug-in files and judges the load by the log lines it
// captures. init() renews the lesson record before each test, while the settings, m_state and the
// GetOffsetImage singleton carry over.
QJsonObject object(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A Qt message handler is a plain function and can't capture a local list, so the list is reached
// through this pointer. It is null outside the capture in loader(), and collect() then drops the
// message.
QStringList *g_sink = nullptr;

// While installed it replaces Qt's own output, so captured warnings don't show in the test log.
// Info lines are left out.
void collect(QtMsgType type, const QMessageLogContext &, const QString &m)
{
    if (g_sink && type != QtInfoMsg)
        g_sink->append(m);
}

} // namespace

// An in-process board plug-in that records the pages it is handed.
class FakeBoardCtrl : public QObject, public IWhiteBoardCtrl
{
    Q_OBJECT
    Q_INTERFACES(IWhiteBoardCtrl)
public:
    void reserved() override {}
    void drawTrails(const QString &url, double w, double h, double offsetY, const QString &questionId) override
    {
        // Numbers are written in their shortest form, so a height of 2.0 is recorded as "2". The
        // url goes in first and later arg() calls search the result again, so test urls must not
        // hold sequences such as %2.
        pages.append(QStringLiteral("%1|%2|%3|%4|%5").arg(url).arg(w).arg(h).arg(offsetY).arg(questionId));
        // Asks for the strokes from inside the draw call, so the host is re-entered before its own
        // call to drawTrails has returned.
        if (callback)
            trails = callback->getPageTrails();
    }
    void setCallBack(IWhiteBoardCallBack *c) override { callback = c; }

    // Set by the host when the board is bound and not owned here; callbacks() uses it to act as
    // the plug-in.
    IWhiteBoardCallBack *callback = nullptr;
    QStringList pages;
    TrailEntryList trails;
};

class TestWhiteBoardHost : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loader_data();
    void loader();
    void eachPageDrawnOnce();
    void pageQueries();
    void callbacks();
    void withoutHandler();

private:
    // Needs init() to have run, because the handler works on m_record. Both out pointers are
    // borrowed: the tests read through them while the returned handler lives and never delete
    // them.
    std::unique_ptr<SocketHandler> handler(FakeSocketCtrl **socket, FakeBoardCtrl **board);

    QTemporaryDir m_dir;
    // Declared before m_record, which is built on its raw pointer: members are destroyed in
    // reverse order, so the record goes first.
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
    // Not renewed by init(), so whatever one test's handler writes here is what the next one
    // starts with.
    TemporaryParameter m_state;
    std::unique_ptr<GetOffsetImage> m_images;
};

void TestWhiteBoardHost::initTestCase()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
}

void TestWhiteBoardHost::init()
{
    // Replacing the record frees the previous one. That works because every handler using it is a
    // local of its test and is gone by now.
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->currentUserId = QStringLiteral("10001");
    m_record->liveroomId = QStringLiteral("9001");
    m_record->lessonId = QStringLiteral("9001");
    // The same four sizes go into the layout below, the middle size being half the full one;
    // change both places together. The 540 is also the base height that pageQueries() works with.
    m_record->midHeight = 540;
    m_record->midWidth = 960;
    m_record->fullWidth = 1920;
    m_record->fullHeight = 1080;
    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setLayout({960, 540, 1920, 1080});
}

std::unique_ptr<SocketHandler> TestWhiteBoardHost::handler(FakeSocketCtrl **socket, FakeBoardCtrl **board)
{
    auto h = std::make_unique<SocketHandler>(m_record.get(), &m_state, QString());
    *socket = new FakeSocketCtrl;
    h->bindSocketPlugin(*socket, QStringLiteral("in-process"));
    *board = new FakeBoardCtrl;
    // Binding is also what gives the fake its callback, which callbacks() checks before anything
    // else.
    h->whiteBoard()->bindPlugin(*board, QStringLiteral("in-process"));
    return h;
}

void TestWhiteBoardHost::loader_data()
{
    QTest::addColumn<QString>("file");    // below the folder; "" writes nothing
    QTest::addColumn<QString>("content"); // "standin", "noiface" or nothing
    // Regular expressions for the load messages, in the order they must appear.
    QTest::addColumn<QStringList>("lines");
    // Folder and file both differ in case from the usual name, yet the plug-in must bind, and the
    // log must show the name as it is on disk.
    QTest::newRow("name differing in case") << "whiteBoard/LibWhiteBoard.SO" << "standin"
                                            << QStringList{"^qobject_cast is success, pluginPathName is .*/LibWhiteBoard.SO$"};
    // The content is the same working plug-in as in the row above, so the name alone causes the
    // refusal.
    QTest::newRow("another name") << "WhiteBoard/libother.so" << "standin"
                                  << QStringList{"^plugin is invalid, pluginPathName is .*/libother.so$"};
    QTest::newRow("missing file") << "" << ""
                                  << QStringList{".*/WhiteBoard/libwhiteboard.so file is not file$",
                                                 "^load plugin is failed, pluginPathName is .*/libwhiteboard.so$"};
    // The right name with a library that lacks the board interface: it gets past the name check
    // and stops at the cast.
    QTest::newRow("no interface") << "WhiteBoard/libwhiteboard.so" << "noiface"
                                  << QStringList{"^qobject_cast is failed, pluginPathName is .*/libwhiteboard.so$"};
}

void TestWhiteBoardHost::loader()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QStringList, lines);
    QTemporaryDir folder;
    // The missing-file row still needs a path to ask for, so it takes the usual name and nothing
    // is copied there.
    const QString name = file.isEmpty() ? QStringLiteral("WhiteBoard/libwhiteboard.so") : file;
    const QString path = folder.filePath(name);
    // QFile::copy doesn't create folders, so the parent has to exist first.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (content == QLatin1String("standin"))
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/WhiteBoard/libwhiteboard.so"), path));
    else if (content == QLatin1String("noiface"))
        QVERIFY(QFile::copy(QStringLiteral(LUMO_BIN_DIR "/libgrouplead_noifaceplugin.so"), path));

    QStringList seen;
    // Sink and handler must be in place before the SocketHandler is built, since loading happens
    // in its constructor.
    g_sink = &seen;
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    SocketHandler h(m_record.get(), &m_state, QString(), path);
    const bool bound = h.whiteBoard()->whiteBoardCtrl() != nullptr;
    // Without a plug-in every page still reaches the host's copy.
    emit h.sigDrawPage(MessageModel(1, QStringLiteral("http://x/1/a.png")));
    emit h.sigDrawPage(MessageModel(1, QStringLiteral("http://x/1/b.png")));
    // Restored before the first check: a failing QCOMPARE returns at once and would leave g_sink
    // pointing at the dead local list.
    qInstallMessageHandler(previous);
    g_sink = nullptr;

    // True for the first row alone: "libother.so" has the right content but the wrong name, and
    // the other two rows have no usable plug-in.
    QCOMPARE(bound, content == QLatin1String("standin") && !file.contains(QLatin1String("other")));
    QStringList loading;
    for (const QString &line : seen) {
        // Keeps the load messages and drops the rest, such as the two draw warnings, so the count
        // below can be exact.
        if (line.contains(QLatin1String("pluginPathName")) || line.contains(QLatin1String("file is not file")))
            loading.append(line);
    }
    QCOMPARE(loading.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(QRegularExpression(lines.at(i)).match(loading.at(i)).hasMatch(), qPrintable(loading.at(i)));
    // Two pages were emitted, so an unbound host warns twice and a bound one not at all.
    QCOMPARE(seen.count(QStringLiteral("m_whiteBoardCtrl is null!, draw trails is failed")), bound ? 0 : 2);
    QCOMPARE(h.whiteBoard()->pageCopy().bgimg, QStringLiteral("http://x/1/b.png"));
}

void TestWhiteBoardHost::eachPageDrawnOnce()
{
    FakeSocketCtrl *socket = nullptr;
    FakeBoardCtrl *board = nullptr;
    auto h = handler(&socket, &board);
    // The offset comes last here but before the question id in the recorded text: 0.5, 2.0, "q9",
    // "1", 0.25 becomes "0.5|2|0.25|q9".
    MessageModel page(1, QStringLiteral("http://x/7/p.png"), 0.5, 2.0, QStringLiteral("q9"), QStringLiteral("1"), 0.25);
    emit h->sigDrawPage(page);
    // Comparing the whole list also catches a second connection to the signal, which would record
    // the page twice.
    QCOMPARE(board->pages, QStringList{"http://x/7/p.png|0.5|2|0.25|q9"});
    // A page command of the message side draws through the host as well.
    h->sendMessage(h->sendPage(1, 0, 1, QStringLiteral("000000")), true, true);
    QCOMPARE(board->pages.size(), 2);
}

void TestWhiteBoardHost::pageQueries()
{
    FakeSocketCtrl *socket = nullptr;
    FakeBoardCtrl *board = nullptr;
    auto h = handler(&socket, &board);
    MiniWhiteBoardCtrl *host = h->whiteBoard();

    // One stroke and one page command on the blank page.
    h->sendMessage(h->sendTrail(QJsonObject{{"pts", QJsonArray{500000, 250000, 600000, 260000}},
                                            {"width", 2000}, {"color", "ff0000"}, {"type", 1}}),
                   true, false);
    MessageModel *shown = h->pages().clampedPage();
    QVERIFY(shown);
    // Placed in the page's messages directly, so the query meets an entry that isn't a stroke.
    shown->addMsg(QStringLiteral("10001"), h->sendPage(2, 0, 1, QStringLiteral("000000")));
    const TrailEntryList trails = host->getPageTrails();
    QCOMPARE(trails.size(), 2);
    QCOMPARE(trails.at(0).userId, QStringLiteral("temp"));
    // The entry was added under "10001", yet the plug-in is told "temp".
    QCOMPARE(trails.at(1).userId, QStringLiteral("temp"));
    // A page command keeps its place in the list but carries no stroke text.
    QVERIFY(trails.at(1).trail.isEmpty());
    const QJsonObject board0 = object(trails.at(0).trail);
    QCOMPARE(board0.value("command").toString(), QStringLiteral("trail"));
    // Messages hold millionths as integers and the plug-in gets fractions as text with six
    // decimals: 500000 becomes "0.500000". In the same way type 1 becomes "pencil".
    QCOMPARE(board0.value("content").toObject().value("trail").toArray().at(0).toObject().value("x").toString(),
             QStringLiteral("0.500000"));
    QCOMPARE(board0.value("content").toObject().value("type").toString(), QStringLiteral("pencil"));

    // A blank page answers the base height, whatever another page's image left.
    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setImageBaseHeight(540);
    images->setCurrentImageHeight(4000);
    QCOMPARE(host->getCurrentImageHeight(), 540.0);
    QCOMPARE(host->getBoardHeight(), 540.0);
    // Set through the host this time; the blank page's answer follows at once from 540 to 600.
    host->setImageBaseHeight(600);
    QCOMPARE(host->getCurrentImageHeight(), 600.0);

    // A page index outside the list: nothing to read, no crash.
    h->pages().setCurrentPage(7);
    QVERIFY(host->getPageTrails().isEmpty());
    QCOMPARE(host->getCurrentImageHeight(), 600.0);
    h->pages().setCurrentPage(-3);
    QVERIFY(host->getPageTrails().isEmpty());
}

void TestWhiteBoardHost::callbacks()
{
    FakeSocketCtrl *socket = nullptr;
    FakeBoardCtrl *board = nullptr;
    auto h = handler(&socket, &board);
    IWhiteBoardCallBack *cb = board->callback;
    QVERIFY(cb);

    // JSON escapes control characters, so blanks are what the text can carry.
    QVERIFY(cb->drawLine(QJsonObject{{"pts", QJsonArray{1, 2}}, {"color", " ab c  def "}}));
    QCOMPARE(socket->sent.size(), 1);
    // Blanks go from the whole message, inside values too: " ab c  def " arrives as "abcdef".
    QVERIFY(!socket->sent.at(0).contains(QRegularExpression("[ \t\r\n]")));
    QCOMPARE(object(socket->sent.at(0)).value("content").toObject().value("color").toString(), QStringLiteral("abcdef"));
    // The caller passed no dockId; it is added on the way out.
    QCOMPARE(object(socket->sent.at(0)).value("content").toObject().value("dockId").toString(), QStringLiteral("000000"));
    QCOMPARE(h->pages().clampedPage()->msgCount(), 1); // applied, not drawn
    QCOMPARE(board->pages.size(), 0);

    // An empty stroke is accepted but not sent, so true doesn't mean that a message left.
    QVERIFY(cb->drawLine(QJsonObject()));
    QCOMPARE(socket->sent.size(), 1);

    // Scaled by a million and cut toward zero: 0.5 gives 500000, and -0.0000009 gives -0.9, which
    // becomes 0 and not -1. The position leaves through replies, not through sent.
    QVERIFY(cb->drawPointer(0.5, -0.0000009));
    QCOMPARE(socket->replies.size(), 1);
    const QJsonObject point = object(socket->replies.at(0));
    QCOMPARE(point.value("cmd").toString(), QStringLiteral("point"));
    QCOMPARE(point.value("content").toObject().value("x").toInt(), 500000);
    QCOMPARE(point.value("content").toObject().value("y").toInt(), 0);

    // Only the second argument reaches the message, as offsetY 500000; the 3.0 shows up in neither
    // ratio nor offsetX.
    QVERIFY(cb->drawScroll(3.0, 0.5));
    const QJsonObject zoom = object(socket->sent.last());
    QCOMPARE(zoom.value("cmd").toString(), QStringLiteral("zoom"));
    const QJsonObject zc = zoom.value("content").toObject();
    QCOMPARE(zc.value("ratio").toInt(), 0);
    QCOMPARE(zc.value("offsetX").toInt(), 0);
    QCOMPARE(zc.value("offsetY").toInt(), 500000);
    QCOMPARE(zc.value("dockId").toString(), QStringLiteral("000000"));

    // Clearing the own strokes: applied, redrawn (back to the plug-in) and sent.
    const int drawn = board->pages.size();
    QVERIFY(cb->clearTrails(1, 0, 1));
    const QJsonObject op = object(socket->sent.last());
    QCOMPARE(op.value("cmd").toString(), QStringLiteral("operation"));
    QCOMPARE(op.value("content").toObject().value("dockId").toString(), QStringLiteral("000000"));
    // The test asks for at least one redraw and leaves their number open.
    QVERIFY(board->pages.size() > drawn);
    const int redrawn = board->pages.size();

    // The whole page cleared: redrawn here, nothing leaves.
    const int sent = socket->sent.size();
    QVERIFY(cb->clearTrails());
    QCOMPARE(socket->sent.size(), sent);
    QVERIFY(board->pages.size() > redrawn);

    // These accept even empty input and answer true.
    QVERIFY(cb->drawPolygon(QJsonObject()) && cb->drawEllipse(QJsonObject()) && cb->drawExpression(QString())
            && cb->drawImage(QString(), 1, 1) && cb->reservedAction());
    QCOMPARE(cb->reservedValue(3), 0.0);
}

void TestWhiteBoardHost::withoutHandler()
{
    MiniWhiteBoardCtrl host(nullptr, QString());
    const QStringList texts{"draw line is failed, m_controlCenter is null!",
                            "draw pointer is failed, m_controlCenter is null!",
                            "scroll is failed, m_socketHandler is null!",
                            "clear trails 1 is failed, m_socketHandler is null!",
                            "clear trails is failed, m_socketHandler is null!"};
    // Qt Test fails the test if an announced message never comes, so each text proves that its
    // call warned, and the wording must match exactly.
    for (const QString &t : texts)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(t));
    QVERIFY(!host.drawLine(QJsonObject{{"pts", QJsonArray{1, 2}}}));
    QVERIFY(!host.drawPointer(0.1, 0.1));
    QVERIFY(!host.drawScroll(0, 0.5));
    QVERIFY(!host.clearTrails(1, 0, 1));
    QVERIFY(!host.clearTrails());
    // This slot returns nothing, so the warning is what shows that it stopped.
    QTest::ignoreMessage(QtWarningMsg, "draw remote line is failed, m_socketHandler is null!");
    host.onDrawRemoteLine(QStringLiteral("{}"));
    QVERIFY(host.getPageTrails().isEmpty());
}

QTEST_MAIN(TestWhiteBoardHost)
#include "tst_whiteboardhost.moc"
