// The board on a live one-to-one room: the engine enters the room stand-in
// over the text-frame link, the history's courseware page is shown from the
// HTTP stub with its stroke painted over it, the teacher's live page turn,
// stroke and scroll follow, and after the brush grant the observer's stroke
// reaches the room as a trail.
#include "HttpStub.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "LumoSettings.h"
#include "OneToOneLessonScript.h"
#include "OneToOneRoomStub.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/board/TrailBoard.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using mars::stn::LongLinkKit;
using namespace onetoone_sitin;

namespace {
const double kWidth = 1536;
const double kHeight = 864;
const QString kTeacher = QStringLiteral("501");
const QString kStudent = QStringLiteral("8001");
const QString kSelf = QStringLiteral("900101");

class Board : public TrailBoard
{
public:
    using TrailBoard::TrailBoard;
    void mouse(QEvent::Type type, const QPointF &p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, p, button, buttons, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            mousePressEvent(&e);
        else if (type == QEvent::MouseMove)
            mouseMoveEvent(&e);
        else
            mouseReleaseEvent(&e);
    }
};

bool paintedAlong(const QImage &layer, const QList<QPointF> &points, double offset = 0, double pageHeights = 1)
{
    // The smoothed stroke passes through the midpoint of every two neighbours:
    // each, taken to view fractions, lies on painted pixels.
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF p = (points.at(i) + points.at(i + 1)) / 2;
        const double viewY = pageHeights * p.y() - offset;
        const QColor c = layer.pixelColor(int(p.x() * layer.width()), int(viewY * layer.height()));
        if (c.alpha() < 128 || c.red() < 200)
            return false;
    }
    return true;
}
} // namespace

class TestSitinBoardRoom : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wholeChain();

private:
    QTemporaryDir m_dir;
};

void TestSitinBoardRoom::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LongLinkKit::Timings t;
    t.firstPauseMs = 30;
    t.maxPauseMs = 200;
    LongLinkKit::setTimings(t);
    LongLinkManager::getInstance();
    LongLinkKit::onCreate();
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = kSelf;
    d->m_teacher.userId = kTeacher;
    d->m_teacher.roomTeacherId = kTeacher;
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = kStudent;
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_lessonId = QStringLiteral("7001");
    d->m_address = OneToOneRoomStub::address();
    d->midWidth = kWidth;
    d->midHeight = kHeight;
    d->m_couldUseNewBoard = true;
    GetOffsetImage *images = GetOffsetImage::getInstance();
    images->setVariant(TrailBoard::pageImageRules({}));
    images->setLessonId(QStringLiteral("7001"));
    GetOffsetImage::Layout layout;
    layout.midWidth = kWidth;
    layout.midHeight = kHeight;
    layout.fullWidth = 1696;
    layout.fullHeight = 954;
    images->setLayout(layout);
}

void TestSitinBoardRoom::cleanupTestCase()
{
    LongLinkKit::onDestroy();
}

void TestSitinBoardRoom::wholeChain()
{
    OneToOneRoomStub room;
    HttpStub pages;
    QVERIFY(room.start());
    QVERIFY(pages.start());
    const QString ini = m_dir.filePath(QStringLiteral("lumo.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[OneToOne]\nlongLinkPort=%1\n").arg(room.port()).toUtf8());
    f.close();
    LumoSettings::setFilePath(ini);
    TemporaryParameter::gestance()->m_preferredAddresses = {QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}}};

    OneToOneLessonScript script(&room, &pages, {QStringLiteral("7001"), kTeacher, kStudent, kSelf});
    SessionTiming timing;
    timing.networkPollMs = timing.audioQualityMs = 1000000;
    auto *engine = new SocketHandler(nullptr, nullptr, timing);
    BoardTiming boardTiming;
    boardTiming.videoQualityMs = 1000000;
    Board board(engine, boardTiming);
    board.setSize(QSizeF(kWidth, kHeight));
    QSignalSpy codes(&board, &TrailBoard::sigPromptInterface);

    // Entry and history: the courseware's first page with the history's stroke.
    QTRY_VERIFY_WITH_TIMEOUT(script.observerEntered(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(engine->queueOpen(), 10000);
    QTRY_VERIFY(paintedAlong(board.boardImage(), OneToOneLessonScript::historyStroke()));
    QCOMPARE(engine->pages().currentPage(), 1);
    QCOMPARE(GetOffsetImage::getInstance()->image().size(), OneToOneLessonScript::pageSize(0));
    QCOMPARE(GetOffsetImage::getInstance()->currentImageHeight(), kHeight);
    QStringList seen;
    for (const auto &args : codes)
        seen << args.first().toString();
    QVERIFY2(seen.contains("1") && seen.contains("52") && seen.contains("2") && seen.contains("51"),
             qPrintable(seen.join(',')));

    // Live: the class starts with the courseware, the teacher turns to the tall page and draws.
    QVERIFY(script.play(QStringLiteral("startClass")));
    QTRY_COMPARE(engine->pages().currentPage(), 1);
    QVERIFY(script.play(QStringLiteral("turnPage")));
    QTRY_COMPARE(engine->pages().currentPage(), 2);
    QTRY_COMPARE(GetOffsetImage::getInstance()->currentImageHeight(), 3 * kHeight);
    QVERIFY(script.play(QStringLiteral("draw")));
    QTRY_VERIFY(paintedAlong(board.boardImage(), OneToOneLessonScript::liveStroke(), 0, 3));

    // The scroll by one board height takes the stroke (at 0.2 of three boards) out of view.
    QSignalSpy zoom(&board, &TrailBoard::sigZoomInOut);
    QVERIFY(script.play(QStringLiteral("scroll")));
    QTRY_COMPARE(zoom.size(), 1);
    QCOMPARE(board.offsetY(), 1.0);
    QCOMPARE(zoom.first().at(1).toDouble(), -1.0);
    QCOMPARE(board.boardImage().pixelColor(int(0.4 * kWidth), int(0.1 * kHeight)).alpha(), 0);

    // The brush for the observer: its own stroke reaches the room as a trail.
    QVERIFY(script.play(QStringLiteral("brush")));
    QTRY_COMPARE(TemporaryParameter::gestance()->m_brushRight, QStringLiteral("1"));
    board.changeBrushSize(0.003906);
    room.clearFrames();
    board.mouse(QEvent::MouseButtonPress, QPointF(300, 400), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
        board.mouse(QEvent::MouseMove, QPointF(300 + 20 * i, 400), Qt::NoButton, Qt::LeftButton);
    board.mouse(QEvent::MouseButtonRelease, QPointF(400, 400), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(room.frames(QStringLiteral("trail")).size(), 1);
    const OneToOneRoomStub::Frame trail = room.frames(QStringLiteral("trail")).first();
    QCOMPARE(trail.content.value("trail").toArray().size(), 6);
    QCOMPARE(trail.content.value("widthType").toString(), QStringLiteral("1"));
    // Written in content fractions: (1 + 400/864) / 3.
    QCOMPARE(trail.content.value("trail").toArray().first().toObject().value("y").toString(),
             QString::number((1 + 400.0 / kHeight) / 3, 'f', 6));
    QVERIFY(trail.text.endsWith(QStringLiteral("\"userId\":\"900101\",\"lessonId\":\"7001\"}")));
}

QTEST_MAIN(TestSitinBoardRoom)
#include "tst_sitinboardroom.moc"
